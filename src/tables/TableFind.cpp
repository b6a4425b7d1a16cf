/*
 * Looks through a grid for a text by giving the searched cells one running index, so that moving
 * on, moving back and wrapping round are plain arithmetic on it.
 */
#include "tables/TableFind.h"

namespace tarvex {

CellPos findCell(const Grid& grid, CellPos start, const QString& text, const FindOptions& options)
{
    if (text.isEmpty() || grid.rowCount() < 2)
        return {};
    QList<int> columns;
    if (options.searchNumberColumn && !grid.isColumnHidden(0))
        columns.append(0);
    for (int c : grid.shownDataColumns()) {
        if (!grid.isCheckBoxColumn(c))
            columns.append(c);
    }
    if (columns.isEmpty())
        return {};
    // Cells numbered in reading order: 0 .. count - 1.
    const qsizetype width = columns.size();
    const qsizetype count = (grid.rowCount() - 1) * width;
    qsizetype at = -1;
    if (grid.isDataRow(start.row)) {
        const qsizetype inRow = columns.indexOf(start.column);
        if (inRow >= 0) {
            // With 3 searched columns, row 2 and the second of them give index 4.
            at = (start.row - 1) * width + inRow;
        } else {
            // A cell not searched (a check box): between its neighbours.
            qsizetype before = 0;
            while (before < width && columns.at(before) < start.column)
                ++before;
            at = (start.row - 1) * width + before;
            if (options.forward)
                at -= 1; // the search goes on with the next searched cell
        }
    }
    qsizetype step = options.forward ? 1 : -1;
    qsizetype i = at;
    // One place outside the range, so that the loop's first step lands on cell 0 or on count - 1.
    if (at < 0)
        i = options.forward ? -1 : count;
    else if (options.includeStart && grid.isDataRow(start.row) && columns.contains(start.column))
        i -= step;
    // Without includeStart a searched start cell comes last, so a sole match there is still found.
    for (qsizetype n = 0; n < count; ++n) {
        // Adding count keeps the remainder from going negative when stepping back from 0.
        i = (i + step + count) % count;
        const int row = int(i / width) + 1;
        const int column = columns.at(i % width);
        if (grid.text(row, column).contains(text, Qt::CaseInsensitive))
            return {row, column};
    }
    return {};
}

} // namespace tarvex
