#pragma once
// A rule table of its own in a window, for the tests of the table view and its pictures.

#include "program/ProgramSettings.h"
#include "tables/gui/RuleTableView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace tarvex::testing {

// 8 rows, columns: 1 Enable (check box), 2 Dev/Sen (list), 3 Type (list by column 2),
// 4 Value (list or text), 5 Mnemonic (text). Shown, active, the table holding the focus.
struct DemoTable {
    DemoTable();

    QRect cellRect(int row, int column) const { return view->visualRect(view->indexOf(row, column)); }
    QComboBox* comboEditor() const { return view->viewport()->findChild<QComboBox*>(); }
    QLineEdit* lineEditor() const { return view->viewport()->findChild<QLineEdit*>(); }
    // The drop button of a list cell: the right end of the cell.
    QPoint dropButton(int row, int column) const
    {
        const QRect cell = cellRect(row, column);
        return QPoint(cell.right() - 6, cell.center().y());
    }
    void click(int row, int column);

    ProgramSettings settings;
    QWidget window;
    RuleTableView* view;
};

// A table of the size of the largest rule table (512 rows, 21 columns of 80 pixels, 500 x 300),
// Enter moving on; the headings read "Col <column>", the cells "r<row>c<column>". Not shown yet.
struct WideTable {
    WideTable();

    ProgramSettings settings;
    RuleTableView view;
};

} // namespace tarvex::testing
