#pragma once
// Finding a text in a rule table: the cells searched and their order.

#include "tables/Grid.h"
#include "tables/TableBehaviour.h"

#include <QString>

namespace tarvex {

struct FindOptions {
    bool forward = true;
    // Start with the cell itself (typing more letters stays on a cell that still matches), or
    // with the one after it (Enter, F3).
    bool includeStart = false;
    // Column 0 is searched only where it holds names rather than row numbers.
    bool searchNumberColumn = false;
};

// The next cell, in reading order from start and round past the end, whose text contains text,
// ignoring letter case. Searched: the data rows, the shown columns, not the check boxes. A start
// outside the data cells begins before the first (forward) or after the last cell. {-1, -1}
// when no cell matches or text is empty.
CellPos findCell(const Grid& grid, CellPos start, const QString& text, const FindOptions& options);

} // namespace tarvex
