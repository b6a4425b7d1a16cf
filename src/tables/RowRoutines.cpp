/*
 * Copies, pastes, deletes and inserts rows in a table whose row count stays the same: a delete
 * frees the last row, and an insert pushes the last row's contents out. The grid-row routines copy
 * the shown columns and leave locks where they are, while the rule-row routines take every data
 * column and move locks along with the texts. Both pastes pass checkPaste() before they write, and
 * the caller's RowClipboard carries the texts from copy to paste.
 */
#include "tables/RowRoutines.h"

#include "common/messages.h"
#include "common/text.h"
#include "lang/LanguageTable.h"

namespace tarvex {

namespace {

bool blank(const QString& text)
{
    return trimBlanks(text).isEmpty();
}

// The checks shared by both paste routines; true when the paste may go ahead.
PasteResult checkPaste(const Grid& table, int row, bool copied, qsizetype expected, qsizetype held,
    const QList<int>& columns, Messages& messages, const LanguageTable& lang)
{
    // Without a data row the paste ends silently; the next two refusals show an error.
    if (!table.isDataRow(row))
        return PasteResult::NoRow;
    if (!copied) {
        messages.error(lang.text(kTextNothingCopied));
        return PasteResult::NotCopied;
    }
    // The callers index the clipboard by column position, so unequal counts would read past its
    // end or leave texts over. Five copied cells do not fit a table that now shows four columns.
    if (held != expected) {
        messages.error(lang.text(kTextCopyMismatch));
        return PasteResult::WrongShape;
    }
    bool inUse = false;
    // Check boxes do not count as use: an unticked one holds "N", which is not blank and would
    // make an empty row look filled.
    for (int c : columns)
        if (!table.isCheckBoxColumn(c) && !blank(table.text(row, c)))
            inUse = true;
    if (inUse && !messages.question(lang.text(kTextRowInUse)))
        return PasteResult::Declined;
    // Nothing has been written yet; this result only tells the caller to go ahead.
    return PasteResult::Pasted;
}

QList<int> allDataColumns(const Grid& table)
{
    QList<int> list;
    for (int c = 1; c < table.columnCount(); ++c)
        list.append(c);
    return list;
}

void moveRow(Grid& table, int from, int to, bool withLocks)
{
    // Starts at 1, so row numbers stay with their place. The source row keeps its contents until
    // the caller overwrites or empties it.
    for (int c = 1; c < table.columnCount(); ++c) {
        table.setText(to, c, table.text(from, c));
        if (withLocks)
            table.setLocked(to, c, table.isLocked(from, c));
    }
}

void emptyRuleRow(Grid& table, int row, bool tickNewRow, bool locked)
{
    for (int c = 1; c < table.columnCount(); ++c) {
        // An emptied check box holds "N" rather than an empty text, and only column 1 can start
        // out ticked.
        if (table.isCheckBoxColumn(c))
            table.setChecked(row, c, c == 1 && tickNewRow);
        else
            table.setText(row, c, QString());
        table.setLocked(row, c, locked);
    }
}

} // namespace

void copyGridRow(const Grid& table, int row, RowClipboard& clipboard, int keptColumn)
{
    if (!table.isDataRow(row))
        return;
    clipboard.cells.clear();
    for (int c : table.shownDataColumns())
        clipboard.cells.append(table.text(row, c));
    // text() also reads hidden columns, so the kept column can be one that the loop above passes
    // over.
    clipboard.kept = keptColumn > 0 ? table.text(row, keptColumn) : QString();
}

PasteResult pasteGridRow(Grid& table, int row, bool copied, const RowClipboard& clipboard, Messages& messages,
    const LanguageTable& lang, int keptColumn)
{
    const QList<int> columns = table.shownDataColumns();
    const PasteResult result
        = checkPaste(table, row, copied, columns.size(), clipboard.cells.size(), columns, messages, lang);
    if (result != PasteResult::Pasted)
        return result;
    Grid::Batch batch(table);
    // Texts and columns are paired by position among the shown columns; hidden ones keep their
    // contents, apart from the kept column below.
    for (qsizetype i = 0; i < columns.size(); ++i)
        table.setText(row, columns.at(i), clipboard.cells.at(i));
    if (keptColumn > 0)
        table.setText(row, keptColumn, clipboard.kept);
    return result;
}

void deleteGridRow(int row, Grid& table)
{
    if (!table.isDataRow(row))
        return;
    Grid::Batch batch(table);
    const int last = table.rowCount() - 1;
    // Runs downward so each row is read before it is overwritten. Deleting row 2 of a grid with
    // rows 0 to 4 copies 3 to 2 and 4 to 3, then clears 4. For the last row the loop does nothing.
    for (int r = row; r < last; ++r)
        moveRow(table, r + 1, r, false);
    table.clearRow(last);
}

void insertGridRow(int row, Grid& table, bool mark)
{
    if (!table.isDataRow(row))
        return;
    Grid::Batch batch(table);
    // Runs from the bottom up; the other way round, the first row would be copied into all those
    // below. Inserting at row 2 with rows 0 to 4 copies 3 to 4 and 2 to 3, and the old row 4 is
    // lost.
    for (int r = table.rowCount() - 2; r >= row; --r)
        moveRow(table, r, r + 1, false);
    table.clearRow(row);
    if (mark)
        table.setText(row, 1, QStringLiteral("Y"));
}

void deleteRuleRow(Grid& table, int row, bool tickNewRow)
{
    if (!table.isDataRow(row))
        return;
    Grid::Batch batch(table);
    const int last = table.rowCount() - 1;
    for (int r = row; r < last; ++r)
        moveRow(table, r + 1, r, true);
    // The freed last row ends up locked, whereas insertRuleRow() leaves its new row unlocked so
    // that it can be filled in.
    emptyRuleRow(table, last, tickNewRow, true);
}

void insertRuleRow(Grid& table, int row, bool tickNewRow)
{
    if (!table.isDataRow(row))
        return;
    Grid::Batch batch(table);
    // Locks move with their rows here, so a rule keeps its locked cells at its new place.
    for (int r = table.rowCount() - 2; r >= row; --r)
        moveRow(table, r, r + 1, true);
    emptyRuleRow(table, row, tickNewRow, false);
}

void copyRuleRow(const Grid& table, int row, RowClipboard& clipboard)
{
    if (!table.isDataRow(row))
        return;
    clipboard.clear();
    for (int c = 1; c < table.columnCount(); ++c) {
        // A box is stored as plain "Y" or "N", so an empty box cell is copied as "N". The marks
        // list grows in step with the cells, one entry per data column.
        const bool box = table.isCheckBoxColumn(c);
        clipboard.cells.append(
            box ? (table.isChecked(row, c) ? QStringLiteral("Y") : QStringLiteral("N")) : table.text(row, c));
        clipboard.checkBoxMarks.append(box);
    }
}

PasteResult pasteRuleRow(
    Grid& table, int row, bool copied, const RowClipboard& clipboard, Messages& messages, const LanguageTable& lang)
{
    // Hidden columns are included, as in copyRuleRow(), so the counts agree. A row from
    // copyGridRow() passes the count check only if it was copied with as many shown columns as
    // this table has data columns.
    const QList<int> columns = allDataColumns(table);
    const PasteResult result
        = checkPaste(table, row, copied, columns.size(), clipboard.cells.size(), columns, messages, lang);
    if (result != PasteResult::Pasted)
        return result;
    Grid::Batch batch(table);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        // The marks can be stale after a plain copyGridRow; the target's own kind keeps a check-box
        // cell holding "Y" or "N" whatever the clipboard says.
        const bool marked = i < clipboard.checkBoxMarks.size() && clipboard.checkBoxMarks.at(i);
        if (marked || table.isCheckBoxColumn(c))
            table.setChecked(row, c, clipboard.cells.at(i) == QLatin1String("Y"));
        else
            table.setText(row, c, clipboard.cells.at(i));
    }
    return result;
}

} // namespace tarvex
