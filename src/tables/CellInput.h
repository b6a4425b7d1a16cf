#pragma once
// What a cell takes when a text is put into it from outside the editor: pasted from the clipboard
// or read from a CSV file. The rules are those of typing: a locked or read-only cell takes
// nothing, a list that accepts no typed text takes one of its entries, a check box Y or N.

#include "tables/Grid.h"

#include <QString>
#include <optional>

namespace tarvex {

enum class CellRefusal {
    None,
    NotEditable, // locked, read-only or outside the data cells
    NotInList, // a pick-only list whose entries do not hold the text
    NotCheckBoxValue, // a check box given a text that is neither yes nor no
    UnstorableCharacter, // a character the configuration files cannot carry
};

struct CellInput {
    CellRefusal refusal = CellRefusal::None;
    QString text; // what the cell stores when it is not refused

    bool accepted() const { return refusal == CellRefusal::None; }
};

// The ways spreadsheets and people write a ticked and an unticked box, trimmed and in any letter
// case: "Y"/"N", "1"/"0", "x"/"" and "true"/"false"; nullopt for anything else.
std::optional<bool> checkBoxValue(const QString& text);

// The text a cell takes for text, or why it refuses it:
// - a text equal to what the cell holds is always taken (it changes nothing);
// - the cell must be editable (Grid::isEditable);
// - check box: checkBoxValue() stored as "Y"/"N";
// - pick-only list: an empty or blank text (an emptied cell), or an entry of Grid::itemsFor(), taken
//   exactly or, failing that, after trimming and in any letter case, stored as the entry reads;
//   or a text another cell of the column holds exactly (copied within the table);
// - other columns: the text as it is; no column takes a character that XML cannot carry.
CellInput cellInput(const Grid& grid, int row, int column, const QString& text);

} // namespace tarvex
