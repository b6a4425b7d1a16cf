#pragma once
// Row commands of the rule tables. They work on the Grid only; the editors call them from their
// buttons at the table's current row and keep their own "a row was copied" flags.
// A row outside 1 .. rowCount() - 1 (no current row, the header) changes nothing.

#include "program/RowClipboard.h"
#include "tables/Grid.h"

namespace tarvex {

class LanguageTable;
class Messages;

enum class PasteResult {
    Pasted,
    NotCopied, // message 902 shown
    WrongShape, // message 901 shown: the copy came from a table with another column count
    Declined, // question 900 answered No
    NoRow, // row outside the data rows: nothing shown, nothing changed
};

inline constexpr int kTextRowInUse = 900;
inline constexpr int kTextCopyMismatch = 901;
inline constexpr int kTextNothingCopied = 902;

// --- Plain row routines (BACnet tables, DALI functions table) ---------------------------------

// Empties the clipboard and stores the row's texts of the shown columns 1 .. shown - 1, in order.
// The check-box marks are left as they are. keptColumn, when the table has one, is the hidden
// column of the rule's kept attributes: they go along in clipboard.kept.
void copyGridRow(const Grid& table, int row, RowClipboard& clipboard, int keptColumn = -1);

// Writes the clipboard into the shown columns of the row, after the checks: copied flag (902),
// size == shown columns - 1 (901), and when any shown non-check-box cell is not blank, question 900.
// The row's keptColumn takes clipboard.kept: the rule pasted over goes with all it kept, and the
// copy is the copied rule whole.
PasteResult pasteGridRow(Grid& table, int row, bool copied, const RowClipboard& clipboard, Messages& messages,
    const LanguageTable& lang, int keptColumn = -1);

// Later rows move up one, in every data column (hidden ones too); the last row is emptied.
// Column 0 keeps its numbers.
void deleteGridRow(int row, Grid& table);

// Rows row .. last - 1 move down one (the last row's content is lost) in every data column; the
// row is emptied, and with mark its column 1 becomes "Y".
void insertGridRow(int row, Grid& table, bool mark);

// --- Set Access routines: cells move with their check state and edit lock --------------------
// They act on every data column 1 .. columnCount() - 1.

// Later rows move up one (text or check state, and lock). The last row is emptied: text cells
// empty, the column 1 check box ticked when tickNewRow, other check boxes unticked, all locked.
void deleteRuleRow(Grid& table, int row, bool tickNewRow);

// Rows move down one from row (the last row's content is lost); the row is emptied as by
// deleteRuleRow, but unlocked.
void insertRuleRow(Grid& table, int row, bool tickNewRow);

// Empties the clipboard and stores every data column: "Y"/"N" marked as a check box for a
// check-box cell, the text otherwise.
void copyRuleRow(const Grid& table, int row, RowClipboard& clipboard);

// Checks as pasteGridRow, against columnCount() - 1 values; check-box cells are never "in use".
// A column marked as a check box (or a check-box column) is ticked for "Y", unticked otherwise;
// other columns take the text. Locks stay as they are.
PasteResult pasteRuleRow(
    Grid& table, int row, bool copied, const RowClipboard& clipboard, Messages& messages, const LanguageTable& lang);

} // namespace tarvex
