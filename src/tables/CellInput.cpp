/*
 * Decides what a cell would store for a text that comes from outside the editor, or why it takes
 * nothing. The grid is only read, so writing the returned text is left to the caller. Checks that
 * hold for every column come first, then the column's kind picks the rule, and the first check
 * that applies settles the result.
 */
#include "tables/CellInput.h"

#include "common/text.h"
#include "common/xml.h"

#include <algorithm>

namespace tarvex {

std::optional<bool> checkBoxValue(const QString& text)
{
    const QString t = trimBlanks(text).toUpper();
    if (t == QLatin1String("Y") || t == QLatin1String("1") || t == QLatin1String("X") || t == QLatin1String("TRUE"))
        return true;
    if (t == QLatin1String("N") || t == QLatin1String("0") || t.isEmpty() || t == QLatin1String("FALSE"))
        return false;
    return std::nullopt;
}

CellInput cellInput(const Grid& grid, int row, int column, const QString& text)
{
    // Tested before the lock, so a block pasted over locked cells that already hold the same texts
    // is not refused. The contains() test is needed because text() gives an empty text outside the
    // grid, which would equal an empty input.
    if (grid.contains(row, column) && grid.text(row, column) == text && grid.isDataRow(row) && column >= 1)
        return {CellRefusal::None, text};
    if (!grid.isEditable(row, column))
        return {CellRefusal::NotEditable, {}};
    if (xmlSafe(text) != text)
        return {CellRefusal::UnstorableCharacter, {}};
    switch (grid.columnKind(column)) {
    case ColumnKind::CheckBox: {
        const std::optional<bool> ticked = checkBoxValue(text);
        if (!ticked)
            return {CellRefusal::NotCheckBoxValue, {}};
        return {CellRefusal::None, *ticked ? QStringLiteral("Y") : QStringLiteral("N")};
    }
    case ColumnKind::PickList: {
        // Blanks alone are stored as an empty text, not as typed.
        if (trimBlanks(text).isEmpty())
            return {CellRefusal::None, QString()};
        // The exact match goes first, so entries that differ only in letter case can still be told
        // apart.
        const QStringList items = grid.itemsFor(row, column);
        if (items.contains(text))
            return {CellRefusal::None, text};
        const QString wanted = trimBlanks(text);
        for (const QString& item : items) {
            if (trimBlanks(item).compare(wanted, Qt::CaseInsensitive) == 0)
                return {CellRefusal::None, item};
        }
        // A number takes the entry it numbers: "1" is "1 - Hall" of a function list.
        const bool number = !wanted.isEmpty() && std::all_of(wanted.cbegin(), wanted.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (number) {
            for (const QString& item : items) {
                // The separator belongs to the comparison: "1" finds "1 - Hall" but not "12 -
                // Attic". The first such entry wins.
                if (item.startsWith(wanted + QStringLiteral(" - ")))
                    return {CellRefusal::None, item};
            }
        }
        // A value the column already holds elsewhere (one the file brought, such as a data-array
        // place in a Position column) may be copied to another row.
        for (int r = 1; r < grid.rowCount(); ++r) {
            // Compared untrimmed and in exact case. The cell's own row is left out, since its
            // unchanged text was already taken at the top.
            if (r != row && grid.text(r, column) == text)
                return {CellRefusal::None, text};
        }
        return {CellRefusal::NotInList, {}};
    }
    default:
        return {CellRefusal::None, text};
    }
}

} // namespace tarvex
