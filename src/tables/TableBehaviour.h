#pragma once
// The two optional table behaviours, as decisions the view applies. Both read the program
// settings at the moment of the event, so a change in Software Options takes effect at once.

#include "tables/Grid.h"

namespace tarvex {

struct ProgramSettings;

struct CellPos {
    int row = -1;
    int column = -1;
    bool operator==(const CellPos&) const = default;
};

struct EnterResult {
    bool consumed = false; // the table must not see the key
    CellPos next; // the new current cell (the old one when it does not move)
};

// Enter moves to the next shown column of the row, or to the first shown data column of the
// next row (row 1 after the last row). Acts only when JumpFieldTables is on and key is
// Qt::Key_Return or Qt::Key_Enter; then the key is always consumed, even where the cell stays.
EnterResult nextCellOnEnter(const Grid& table, CellPos current, int key, const ProgramSettings& settings);

// True when a double click at clickedRow should fit the column: DoubleClickAutoSize is on and
// the click was on the header row 0. The fitting itself is done by the view (it needs fonts).
bool autoSizeApplies(const ProgramSettings& settings, int clickedRow);

} // namespace tarvex
