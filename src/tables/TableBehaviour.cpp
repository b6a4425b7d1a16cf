/*
 * Turns a key press or a double click, together with the program settings, into a decision,
 * changing neither the grid nor any state.
 */
#include "tables/TableBehaviour.h"

#include "program/ProgramSettings.h"

#include <Qt>

namespace tarvex {

EnterResult nextCellOnEnter(const Grid& table, CellPos current, int key, const ProgramSettings& settings)
{
    EnterResult result{false, current};
    if (!settings.jumpFieldTables || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return result;
    result.consumed = true;
    // A default CellPos (-1, -1) stops here too, with the key already consumed.
    if (current.row <= 0 || current.column <= 0 || current.row >= table.rowCount())
        return result;
    const QList<int> shown = table.shownDataColumns();
    if (shown.isEmpty())
        return result;
    for (int c : shown) {
        if (c > current.column) {
            result.next = {current.row, c};
            return result;
        }
    }
    // With rowCount() 5, row 3 leads to 4 and row 4 wraps to 1, which exists because the check
    // above rejected a header-only table.
    const int nextRow = current.row + 1 < table.rowCount() ? current.row + 1 : 1;
    result.next = {nextRow, shown.first()};
    return result;
}

bool autoSizeApplies(const ProgramSettings& settings, int clickedRow)
{
    return settings.doubleClickAutoSize && clickedRow == 0;
}

} // namespace tarvex
