/*
 * Turns grid cells into tab-separated lines and back. A paste is all or nothing: pasteRows first
 * checks that the block fits, then writes cell by cell under a recorder, and the first value that
 * cellInput refuses takes back everything written so far and names the cell. Clearing is lenient
 * instead and passes over cells that may not be edited.
 */
#include "tables/TableClipboard.h"

#include "common/csv.h"
#include "lang/LanguageTable.h"
#include "tables/CellInput.h"
#include "tables/GridRecorder.h"
#include "tables/TablesTexts.h"

#include <algorithm>

namespace tarvex {

namespace {
constexpr QChar kTab = u'\t';
}

QString copyCellsText(const Grid& grid, const QList<int>& rows, const QList<int>& columns)
{
    QString text;
    QStringList fields;
    for (int r : rows) {
        fields.clear();
        for (int c : columns) {
            // Written as "Y" or "N" from the check state, so an empty check-box cell is copied as
            // "N".
            if (grid.isCheckBoxColumn(c))
                fields.append(grid.isChecked(r, c) ? QStringLiteral("Y") : QStringLiteral("N"));
            else
                fields.append(grid.text(r, c));
        }
        text += delimitedLine(fields, kTab);
        text += QLatin1Char('\n');
    }
    return text;
}

QList<QStringList> clipboardRows(const QString& text)
{
    const DelimitedRead read = readDelimited(text, kTab, false);
    QList<QStringList> rows;
    rows.reserve(read.records.size());
    for (const DelimitedRecord& record : read.records)
        rows.append(record.fields);
    return rows;
}

QString cellName(const Grid& grid, int row, int column, const LanguageTable& lang)
{
    return fillTexts(fillNumbers(lang.text(TableText::CellName), {row}), {grid.header(column)});
}

PasteOutcome pasteRows(Grid& grid, CellPos anchor, const QList<QStringList>& rows, const LanguageTable& lang)
{
    PasteOutcome outcome;
    if (rows.isEmpty() || !grid.isDataRow(anchor.row))
        return outcome;
    const QList<int> shown = grid.shownDataColumns();
    const int startColumn = std::max(anchor.column, 1);
    const qsizetype first = shown.indexOf(startColumn);
    // An anchor in a hidden column, or beyond the last one, pastes nothing and leaves the message
    // empty.
    if (first < 0)
        return outcome;
    // The widest row decides whether the block fits; a shorter row leaves the cells to its right
    // as they are.
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    // With 10 rows and the anchor at row 8, 2 rows are left. With columns 1, 2 and 4 shown and the
    // anchor in 2, first is 1 and 2 columns are left.
    const qsizetype rowsLeft = grid.rowCount() - anchor.row;
    if (rows.size() > rowsLeft || width > shown.size() - first) {
        outcome.message = fillTexts(fillNumbers(lang.text(TableText::PasteDoesNotFit), {rows.size(), width}),
            {cellName(grid, anchor.row, startColumn, lang)});
        return outcome;
    }

    // Needed because later values are checked only after earlier ones are in the grid. An outer
    // recorder still sees every write.
    GridRecorder recorder({&grid});
    Grid::Batch batch(grid);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = anchor.row + int(i);
        const QStringList& values = rows.at(i);
        for (qsizetype k = 0; k < values.size(); ++k) {
            // Steps through the shown columns, so hidden ones keep their cells.
            const int column = shown.at(first + k);
            // Left to right, so that a list that depends on another cell of the row sees the
            // value just pasted there.
            const CellInput input = cellInput(grid, row, column, values.at(k));
            if (input.accepted()) {
                grid.setText(row, column, input.text);
                continue;
            }
            // Runs while the Batch is still open, so the half-done paste and its removal reach the
            // views as one signal on return.
            recorder.revert();
            const QString cell = cellName(grid, row, column, lang);
            switch (input.refusal) {
            case CellRefusal::NotInList:
                outcome.message = fillTexts(lang.text(TableText::PasteNotInList), {cell, values.at(k)});
                break;
            case CellRefusal::NotCheckBoxValue:
                outcome.message = fillTexts(lang.text(TableText::PasteNotCheckBox), {cell, values.at(k)});
                break;
            case CellRefusal::UnstorableCharacter:
                outcome.message = fillTexts(lang.text(TableText::PasteUnstorable), {cell, values.at(k)});
                break;
            default:
                outcome.message = fillTexts(lang.text(TableText::PasteNotEditable), {cell});
                break;
            }
            return outcome;
        }
    }
    // The returned edit is dropped on purpose of keeping the new cells: finishing only stops the
    // recording, and undo is left to an outer recorder.
    recorder.finish();
    outcome.pasted = true;
    return outcome;
}

void clearCells(Grid& grid, const QList<CellPos>& cells)
{
    Grid::Batch batch(grid);
    for (const CellPos& cell : cells) {
        if (!grid.isEditable(cell.row, cell.column))
            continue;
        // A cleared check box becomes "N", not empty as with Grid::clearRow.
        if (grid.isCheckBoxColumn(cell.column))
            grid.setChecked(cell.row, cell.column, false);
        else
            grid.setText(cell.row, cell.column, QString());
    }
}

} // namespace tarvex
