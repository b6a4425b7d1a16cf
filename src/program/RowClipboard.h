#pragma once
#include <QList>
#include <QStringList>

namespace tarvex {

// The one program-wide copied table row: the cells of columns 1 upward, with a mark per entry
// telling whether the copied cell was a check box (only the Set Access row routines use the marks).
struct RowClipboard {
    QStringList cells;
    QList<bool> checkBoxMarks;

    void clear()
    {
        cells.clear();
        checkBoxMarks.clear();
    }
};

} // namespace tarvex
