#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

// The one program-wide copied table row: the cells of columns 1 upward, with a mark per entry
// telling whether the copied cell was a check box (only the Set Access row routines use the marks).
struct RowClipboard {
    QStringList cells;
    QList<bool> checkBoxMarks;
    // The copied rule's kept attributes (the hidden cell of keptToCell), which a paste gives the
    // row it overwrites; empty from a table without them.
    QString kept;

    void clear()
    {
        cells.clear();
        checkBoxMarks.clear();
        kept.clear();
    }
};

} // namespace tarvex
