/*
 * Drives a table view over a grid with mouse, keyboard and direct calls, then checks the grid
 * text, the current cell, the open editor or the painted pixels. Tests speak in grid coordinates,
 * where row 0 is the header; the model behind the view has no such row, so grid row 5 is model row
 * 4. Most tests build a fresh fixture, whose settings they may change while the view is alive.
 * Editors close through the event loop, so their end is awaited with QTRY_VERIFY, and clicks that
 * must stay single are kept apart by waiting past the double-click time.
 */
#include "program/ProgramSettings.h"
#include "support/DemoTable.h"
#include "support/PersonInput.h"
#include "support/WindowDriver.h"
#include "tables/RowRoutines.h"
#include "tables/gui/GridDelegate.h"
#include "tables/gui/RuleTableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::person;
using tarvex::testing::DemoTable;
using tarvex::testing::setCell;
using tarvex::testing::WideTable;

namespace {

using Fixture = DemoTable;

// The pixels of a rectangle of the view's viewport as it is painted now.
QImage viewportPixels(RuleTableView* view, const QRect& rect)
{
    // grab paints the rectangle afresh into a pixmap, so the result does not depend on what covers
    // the window. The rectangle is in viewport coordinates, the same ones cellRect is used with
    // for mouse clicks.
    return view->viewport()->grab(rect).toImage();
}

} // namespace

class TestView : public QObject {
    Q_OBJECT
private slots:
    void modelMapsGridCoordinates();
    void checkBox_data();
    void checkBox();
    void pickListOffersItemsOfTheCell_data();
    void pickListOffersItemsOfTheCell();
    void pickedItemIsStoredThenReported();
    void listKeepsTextNotOffered();
    void listAcceptingTextStoresTypedText();
    void lockedCellsAreNotEditable();
    void numberColumnSelectsRow();
    void headerDoubleClick_data();
    void headerDoubleClick();
    void enterKey_data();
    void enterKey();
    void enterNeverReachesDialogButton();
    void hintsOnHeaderOnly();
    void headerMenuOpensOnRightClick();
    void hiddenColumnsFollowGrid();
    void numbersStayWhenScrolledSideways();
    void rowCountChanges();
    void typingGoesIntoTheClickedCell_data();
    void typingGoesIntoTheClickedCell();
    void checkBoxPressMakesItsRowCurrent_data();
    void checkBoxPressMakesItsRowCurrent();
    void dropButtonOnlyWhereTheListCanOpen_data();
    void dropButtonOnlyWhereTheListCanOpen();
    void listOpensAtOnce_data();
    void listOpensAtOnce();
    void listFitsItsTexts();
    void pickListClosedWithoutAPickLeavesAPlainCell();
    void autoSizeShowsTheWidestTextWhole_data();
    void autoSizeShowsTheWidestTextWhole();
    void enteredThroughTheEditor_data();
    void enteredThroughTheEditor();
};

void TestView::modelMapsGridCoordinates()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(3, 5, QStringLiteral("third"));
    // The grid's header row is not a model row: it is served through headerData instead. indexOf
    // takes the grid row and does the shift, so (3, 5) is model row 2.
    QCOMPARE(f.view->model()->rowCount(), 7);
    QCOMPARE(f.view->model()->columnCount(), 6);
    QCOMPARE(f.view->indexOf(3, 5).data().toString(), QStringLiteral("third"));
    QCOMPARE(f.view->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    QCOMPARE(f.view->indexOf(3, 0).data().toString(), QStringLiteral("3"));

    // A row routine on the grid shows at once, and rows are never added.
    QSignalSpy changed(f.view->model(), &QAbstractItemModel::dataChanged);
    // Inserting at row 1 pushes "third" from row 3 to row 4 and leaves a ticked check box in the
    // new row 1. The whole shift has to arrive as one dataChanged, although many cells move.
    insertGridRow(1, g, true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.view->indexOf(4, 5).data().toString(), QStringLiteral("third"));
    QCOMPARE(f.view->indexOf(1, 1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QCOMPARE(f.view->model()->rowCount(), 7);
}

void TestView::checkBox_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("after");

    QTest::newRow("click ticks") << "click" << false << "Y";
    QTest::newRow("two clicks untick") << "click click" << false << "N";
    QTest::newRow("space ticks") << "space" << false << "Y";
    // The point lies 3 pixels inside the cell's corner, so it hits the cell but not the box, and
    // the tick must stay as it is.
    QTest::newRow("click beside the box") << "edge" << false << "N";
    QTest::newRow("locked: click") << "click" << true << "N";
    QTest::newRow("locked: space") << "space" << true << "N";
}

void TestView::checkBox()
{
    QFETCH(QString, action);
    QFETCH(bool, locked);
    QFETCH(QString, after);

    Fixture f;
    Grid& g = f.view->grid();
    // Column 5 is a text column in the fixture and becomes a check box column for this test. The
    // kind is changed on a live view, so painting and clicking must follow the grid and not a
    // state kept from creation.
    g.setColumnKind(5, ColumnKind::CheckBox);
    g.setText(2, 5, QStringLiteral("N"));
    g.setLocked(2, 5, locked);
    f.view->setCurrentCell(2, 5);
    const QPoint centre = f.cellRect(2, 5).center();
    // An action is a list of steps parted by spaces: "click click" ticks and then unticks, which
    // brings N back.
    for (const QString& step : action.split(QLatin1Char(' '))) {
        if (step == QLatin1String("click"))
            QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, centre);
        else if (step == QLatin1String("edge"))
            QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.cellRect(2, 5).topLeft() + QPoint(3, 3));
        else
            QTest::keyClick(f.view, Qt::Key_Space);
    }
    QCOMPARE(g.text(2, 5), after);
    // A check box cell is changed in place, so neither kind of editor may be left open by a click
    // or by the space key.
    QVERIFY(!f.comboEditor() && !f.lineEditor());
}

void TestView::pickListOffersItemsOfTheCell_data()
{
    QTest::addColumn<QString>("devSen");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("device") << "Device" << QStringList{"Switch", "Dimmer"};
    QTest::newRow("sensor") << "Sensor" << QStringList{"Light", "Occupancy", "Temperature"};
    // Without items the editor still opens, as an empty combo box; the test checks for the combo
    // before it compares the items.
    QTest::newRow("empty: no items") << "" << QStringList();
}

void TestView::pickListOffersItemsOfTheCell()
{
    QFETCH(QString, devSen);
    QFETCH(QStringList, items);

    Fixture f;
    // Column 2 of the same row decides what column 3 offers, so it has to be filled before the
    // editor opens.
    f.view->grid().setText(4, 2, devSen);
    f.view->setCurrentCell(4, 3);
    f.view->edit(f.view->indexOf(4, 3));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    // Collected in the order of the combo, so the comparison covers the order of the items as well
    // as their texts.
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered.append(combo->itemText(i));
    QCOMPARE(offered, items);
}

void TestView::pickedItemIsStoredThenReported()
{
    Fixture f;
    Grid& g = f.view->grid();
    QString seen;
    // A failed QCOMPARE in here leaves the lambda and not the test function. seen then stays
    // empty, and the comparison after the signal fails too.
    connect(f.view, &RuleTableView::itemPicked, f.view, [&](int row, int column, const QString& text) {
        QCOMPARE(row, 3);
        QCOMPARE(column, 4);
        // The first half is read from the grid while the signal is being handled. If the view
        // reported before it stored, this half would still show the old text and the result could
        // not be "Vacant/Vacant".
        seen = g.text(row, column) + QLatin1Char('/') + text; // the cell already holds the pick
    });
    f.view->setCurrentCell(3, 4);
    f.view->edit(f.view->indexOf(3, 4));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand with the same index.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCOMPARE(seen, QStringLiteral("Vacant/Vacant"));
    QTRY_VERIFY(!f.comboEditor());
}

// A list cell whose text is not among the items (an old function mnemonic) keeps it when the
// editor is opened and left without a pick.
void TestView::listKeepsTextNotOffered()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(2, 2, QStringLiteral("Device"));
    g.setText(2, 3, QStringLiteral("Old Type"));
    f.view->setCurrentCell(2, 3);
    f.view->edit(f.view->indexOf(2, 3));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    // At index -1 a combo that cannot be edited has an empty current text. An editor that simply
    // wrote this text back on leaving would wipe "Old Type".
    QCOMPARE(combo->currentIndex(), -1);
    combo->hidePopup();
    f.view->setCurrentCell(2, 5); // leaves the cell: the editor commits
    QTRY_VERIFY(!f.comboEditor());
    QCOMPARE(g.text(2, 3), QStringLiteral("Old Type"));
}

void TestView::listAcceptingTextStoresTypedText()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(5, 4, QStringLiteral("Vacant"));
    f.view->setCurrentCell(5, 4);
    f.view->edit(f.view->indexOf(5, 4));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), QStringLiteral("Vacant"));
    // The editor opens with the cell's text in it. Selecting it makes the keys replace "Vacant"
    // instead of adding to it.
    combo->lineEdit()->selectAll();
    // The text starts like the item "Button Pressed", and the cell must end with what was typed,
    // not with the item it resembles.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Butt 12,5"));
    QTest::keyClick(combo, Qt::Key_Return);
    QTRY_VERIFY(!f.comboEditor());
    QCOMPARE(g.text(5, 4), QStringLiteral("Butt 12,5"));
}

void TestView::lockedCellsAreNotEditable()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(6, 5, QStringLiteral("keep"));
    // Locked after the text is set, so that "keep" is there to be protected. The loop then takes
    // one column of each editor type: lists in 2 and 4, text in 5.
    g.setRowLocked(6, true);
    for (int column : {2, 4, 5}) {
        f.view->setCurrentCell(6, column);
        // The item view prints this warning when edit is refused. Qt Test fails a function whose
        // announced message does not come, so the line also proves the refusal, and it has to
        // stand before the call.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        f.view->edit(f.view->indexOf(6, column));
        QVERIFY(!f.comboEditor() && !f.lineEditor());
        QTest::keyClicks(f.view, QStringLiteral("x"));
        QVERIFY(!f.lineEditor());
    }
    // The model refuses as well, so a write that goes past the editors cannot change a locked cell
    // either.
    QVERIFY(!f.view->model()->setData(f.view->indexOf(6, 5), QStringLiteral("new")));
    QCOMPARE(g.text(6, 5), QStringLiteral("keep"));
    // Column 0 is never edited.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    f.view->edit(f.view->indexOf(6, 0));
    QVERIFY(!f.lineEditor());

    // The counter-check: the same key on the same cell opens an editor once the lock is gone.
    // Without it the checks above would also pass if the key did not reach the view at all.
    g.setRowLocked(6, false);
    f.view->setCurrentCell(6, 5);
    QTest::keyClicks(f.view, QStringLiteral("x"));
    QVERIFY(f.lineEditor());
}

void TestView::numberColumnSelectsRow()
{
    Fixture f;
    QSignalSpy clicked(f.view, &RuleTableView::cellClicked);
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.cellRect(5, 0).center());
    QCOMPARE(f.view->currentRow(), 5);
    const QModelIndexList selected = f.view->selectionModel()->selectedIndexes();
    // Six indexes are the whole row, number column included. Their row is 4 because they count
    // model rows, while currentRow and the cellClicked signal give the grid row 5.
    QCOMPARE(selected.size(), 6);
    for (const QModelIndex& index : selected)
        QCOMPARE(index.row(), 4);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().at(0).toInt(), 5);
    QCOMPARE(clicked.first().at(1).toInt(), 0);
}

void TestView::headerDoubleClick_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("onHeader");
    QTest::addColumn<bool>("fits");

    // Fitting needs both the option and the header; each of the other two cases takes away one of
    // them and expects the old width.
    QTest::newRow("on, header") << true << true << true;
    QTest::newRow("on, data cell") << true << false << false;
    QTest::newRow("off, header") << false << true << false;
}

void TestView::headerDoubleClick()
{
    QFETCH(bool, option);
    QFETCH(bool, onHeader);
    QFETCH(bool, fits);

    Fixture f;
    const QString longText = QStringLiteral("A rather long mnemonic that does not fit");
    // The longest text stands in the last row and a short one in row 2, so the fitted width has to
    // come from a search through the rows and not from the first text found.
    f.view->grid().setText(7, 5, longText);
    f.view->grid().setText(2, 5, QStringLiteral("short"));
    f.view->grid().setLocked(7, 5, true); // no editor opens on the data-cell double click
    f.settings.doubleClickAutoSize = option; // read at the event, not at creation
    QHeaderView* header = f.view->horizontalHeader();
    const int before = f.view->columnWidth(5);
    if (onHeader) {
        // The middle of the section keeps clear of its edges, where the header takes the mouse for
        // resizing.
        const QPoint middle(header->sectionViewportPosition(5) + before / 2, header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, middle);
    } else {
        QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.cellRect(7, 5).center());
    }
    const int textWidth = f.view->fontMetrics().horizontalAdvance(longText);
    if (fits) {
        // The upper bound matters as much as the lower one: up to 12 pixels of margin are fine,
        // while a column that is merely made very wide fails.
        QVERIFY2(f.view->columnWidth(5) >= textWidth && f.view->columnWidth(5) <= textWidth + 12,
            qPrintable(QString::number(f.view->columnWidth(5))));
    } else {
        QCOMPARE(f.view->columnWidth(5), before);
    }
}

void TestView::enterKey_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");

    // Enter goes to the right, from the last column to column 1 of the next row, and from the last
    // cell back to the top: (2,4) to (2,5), (3,5) to (4,1), (7,5) to (1,1). The number column is
    // not a stop.
    QTest::newRow("on: right") << true << false << 2 << 4 << 2 << 5;
    QTest::newRow("on: last cell to row 1") << true << false << 7 << 5 << 1 << 1;
    QTest::newRow("on, editing: commits and moves") << true << true << 3 << 5 << 4 << 1;
    QTest::newRow("off: stays") << false << false << 2 << 4 << 2 << 4;
    QTest::newRow("off, editing: commits and stays") << false << true << 3 << 5 << 3 << 5;
}

void TestView::enterKey()
{
    QFETCH(bool, option);
    QFETCH(bool, editing);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);

    Fixture f;
    f.settings.jumpFieldTables = option;
    f.view->setFocus();
    f.view->setCurrentCell(row, column);
    if (editing) {
        // This key also has to arrive in the editor it opens: "t" and the "yped" sent afterwards
        // make the "typed" expected below. A lost first key would leave "yped".
        QTest::keyClick(f.view, Qt::Key_T); // the first key opens the editor
        QLineEdit* editor = f.lineEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("yped"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor is removed through the event loop, not inside the key press, so its end is
        // waited for before the grid is read.
        QTRY_VERIFY(!f.lineEditor());
        QCOMPARE(f.view->grid().text(row, column), QStringLiteral("typed"));
    } else {
        QTest::keyClick(f.view, Qt::Key_Return);
    }
    QCOMPARE(f.view->currentRow(), nextRow);
    QCOMPARE(f.view->currentColumn(), nextColumn);
}

void TestView::enterNeverReachesDialogButton()
{
    // Declared before the dialog, so it is destroyed after the view that reads it at each key
    // press.
    ProgramSettings settings;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new RuleTableView(4, 3, settings, &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A dialog presses its default button on a Return that its child lets through, so the view has
    // to take the key even when it has nothing to do with it.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(view);
    layout->addWidget(ok);
    testing::showAndWait(dialog);
    view->setFocus();
    view->setCurrentCell(1, 1);
    // Both settings count: with the jump off, Return changes no cell and is the easier one to pass
    // on by mistake. A press of OK would hide the dialog and set its result to Accepted.
    for (bool jump : {false, true}) {
        settings.jumpFieldTables = jump;
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

void TestView::hintsOnHeaderOnly()
{
    Fixture f;
    // Three hints for six columns: column 0 has an empty one and column 4 none at all, and both
    // must answer with an invalid value, so that no empty tip appears.
    f.view->setHeaderHints({"", "Enable/Disable the DALI Rule", "Select the DALI object"});
    QAbstractItemModel* m = f.view->model();
    QCOMPARE(
        m->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Enable/Disable the DALI Rule"));
    QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!m->headerData(4, Qt::Horizontal, Qt::ToolTipRole).isValid());
    // The hint of column 1 belongs to its header and must not show up on the cells below it.
    QVERIFY(!f.view->indexOf(2, 1).data(Qt::ToolTipRole).isValid());

    // A cell hint answers per cell; an empty answer shows none.
    f.view->setCellHint([](int row, int column) { return row == 2 && column == 5 ? QStringLiteral("4") : QString(); });
    QCOMPARE(f.view->indexOf(2, 5).data(Qt::ToolTipRole).toString(), QStringLiteral("4"));
    QVERIFY(!f.view->indexOf(3, 5).data(Qt::ToolTipRole).isValid());
}

void TestView::headerMenuOpensOnRightClick()
{
    Fixture f;
    QMenu menu;
    menu.addAction(QStringLiteral("Select All"));
    f.view->setHeaderMenu(3, &menu);
    QHeaderView* header = f.view->horizontalHeader();
    // Sends the context menu event to the header's viewport directly, with the local position that
    // selects the column and the global one where a menu would open.
    auto rightClick = [&](int column) {
        const QPoint pos(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, header->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(header->viewport(), &event);
    };
    // Column 2 has no menu of its own, so a right click there must not open the one set for column
    // 3.
    rightClick(2);
    QVERIFY(!menu.isVisible());
    rightClick(3);
    QTRY_VERIFY(menu.isVisible());
    menu.close();
}

void TestView::hiddenColumnsFollowGrid()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(1, 3, QStringLiteral("kept"));
    g.setColumnHidden(3, true);
    QVERIFY(f.view->isColumnHidden(3));
    // Hiding leaves the column in the model with its index and text, so the numbers of the columns
    // after it do not shift.
    QCOMPARE(f.view->indexOf(1, 3).data().toString(), QStringLiteral("kept"));
    f.settings.jumpFieldTables = true;
    f.view->setCurrentCell(1, 2);
    // From column 2 the jump has to pass over the hidden column 3 and land in 4, or the current
    // cell would vanish from sight.
    QTest::keyClick(f.view, Qt::Key_Return);
    QCOMPARE(f.view->currentColumn(), 4);
    g.setColumnHidden(3, false);
    QVERIFY(!f.view->isColumnHidden(3));
}

// A wide table (the size of the largest rule table) scrolled sideways keeps its row numbers.
void TestView::numbersStayWhenScrolledSideways()
{
    WideTable wide;
    RuleTableView& view = wide.view;
    testing::showAndWait(view);
    auto* numbers = testing::find<QTableView>(view, QStringLiteral("NumberColumn"));
    // Before any scrolling the view's own column 0 is in sight, and the separate number column
    // stays away.
    QVERIFY(!numbers->isVisible());

    // Making a cell in the last column current scrolls the view sideways, which is what brings the
    // floating numbers up.
    view.setCurrentCell(300, 21);
    QVERIFY(numbers->isVisible());
    // Looks up the number 5 pixels from the left at the height of row 300. It must be model row
    // 299, so the floating column has followed the vertical scrolling too.
    QCOMPARE(numbers->indexAt(QPoint(5, numbers->visualRect(view.indexOf(300, 0)).center().y())).row(), 299);

    // Clicking a number selects that row even while the number column floats.
    const QPoint onNumber = numbers->visualRect(view.indexOf(301, 0)).center();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, onNumber);
    QCOMPARE(view.currentRow(), 301);
    // Columns 0 to 21 make 22 cells, the whole row, as for a click on the number in the view
    // itself.
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 22);

    view.setCurrentCell(300, 21);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.currentRow(), 301);
    QCOMPARE(view.currentColumn(), 1);
    // Being inside the viewport is not enough: the floating numbers cover its left edge, so column
    // 1 has to start to the right of them after the jump back.
    QVERIFY(view.visualRect(view.indexOf(301, 1)).left() >= view.columnWidth(0));
}

// Clicking a cell and typing at once edits that cell: the first key never moves to a row whose
// text starts with it, also when the click was a second click on the current cell, whose editor
// waits out the double-click time.
void TestView::typingGoesIntoTheClickedCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("secondClick"); // the cell was current already
    QTest::addColumn<bool>("waitForEditor"); // typing after the click's editor opened
    QTest::addColumn<QString>("keys");

    QTest::newRow("text cell, second click, typed at once") << 5 << true << false << "4x";
    QTest::newRow("text cell, first click") << 5 << false << false << "4x";
    QTest::newRow("text cell, second click, typed later") << 5 << true << true << "4x";
    QTest::newRow("list taking text, second click, typed at once") << 4 << true << false << "4 Up";
}

void TestView::typingGoesIntoTheClickedCell()
{
    QFETCH(int, column);
    QFETCH(bool, secondClick);
    QFETCH(bool, waitForEditor);
    QFETCH(QString, keys);

    Fixture f;
    Grid& g = f.view->grid();
    // Texts that begin with the typed key, above and below the clicked row.
    for (int row : {1, 6})
        g.setText(row, column, QStringLiteral("4 Hall %1").arg(row));
    g.setText(3, column, QStringLiteral("Stairs"));
    const QStringList before = [&] {
        QStringList texts;
        for (int r = 1; r < g.rowCount(); ++r)
            texts.append(g.text(r, column));
        return texts;
    }();

    // Starts in another cell, so that the first click on row 3 really changes the current cell.
    f.view->setCurrentCell(1, 1);
    if (secondClick) {
        f.click(3, column);
        // Without the pause the next click would join this one into a double click, which is a
        // different way to open the editor.
        waitPastDoubleClick();
    }
    f.click(3, column);
    if (waitForEditor)
        waitPastDoubleClick();
    QVERIFY(type(keys));
    // Gives an editor start still pending from the click the time to come due. If it opened the
    // editor anew, the keys already typed could be lost, and the comparison below would show it.
    waitPastDoubleClick();
    QVERIFY(press(Qt::Key_Return));
    QTRY_VERIFY(!f.lineEditor() && !f.comboEditor());

    QCOMPARE(g.text(3, column), keys);
    QCOMPARE(f.view->currentRow(), 3);
    // Row 3 is left out because it was meant to change; the rest of the column must read as
    // before, so no key went to another row.
    for (int r = 1; r < g.rowCount(); ++r) {
        if (r != 3)
            QCOMPARE(g.text(r, column), before.at(r - 1));
    }
}

// The row commands act at the current row, so a press on a check box must make its row current
// (the box takes the press for its tick).
void TestView::checkBoxPressMakesItsRowCurrent_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("after");
    QTest::newRow("box") << false << "Y";
    QTest::newRow("locked box") << true << "N";
}

void TestView::checkBoxPressMakesItsRowCurrent()
{
    QFETCH(bool, locked);
    QFETCH(QString, after);

    Fixture f;
    Grid& g = f.view->grid();
    g.setText(2, 1, QStringLiteral("N"));
    g.setLocked(2, 1, locked);
    // Row 7 is made current first. Otherwise the check for row 2 could pass without the press
    // having moved anything.
    f.click(7, 5);
    QCOMPARE(f.view->currentRow(), 7);
    waitPastDoubleClick();
    f.click(2, 1);
    // On a locked box the press changes no text, but the checks that follow are the same: it still
    // moves the current cell and selects it.
    QCOMPARE(g.text(2, 1), after);
    QCOMPARE(f.view->currentRow(), 2);
    QCOMPARE(f.view->currentColumn(), 1);
    QVERIFY(f.view->selectionModel()->isSelected(f.view->indexOf(2, 1)));
}

// A list cell shows its drop button when its list can open, and a cell whose list cannot open
// shows none (no items, locked, or no list at all).
void TestView::dropButtonOnlyWhereTheListCanOpen_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("devSen"); // column 2, which chooses the items of column 3
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("button");

    QTest::newRow("list with items") << 3 << "Device" << false << true;
    // Column 2 is empty here, so column 3 has nothing to offer and its button would open an empty
    // list.
    QTest::newRow("list without items") << 3 << "" << false << false;
    QTest::newRow("locked list") << 3 << "Device" << true << false;
    QTest::newRow("list taking text") << 4 << "" << false << true;
    QTest::newRow("text cell") << 5 << "" << false << false;
}

void TestView::dropButtonOnlyWhereTheListCanOpen()
{
    QFETCH(int, column);
    QFETCH(QString, devSen);
    QFETCH(bool, locked);
    QFETCH(bool, button);

    Fixture f;
    Grid& g = f.view->grid();
    g.setText(2, 2, devSen);
    // The lock is set on the cell under test, not on column 2, so the "locked list" case still has
    // items and lacks the button because of the lock alone.
    g.setLocked(2, column, locked);
    f.view->setCurrentCell(2, column);
    QCoreApplication::processEvents();
    // The right end of the empty current cell, where the button stands, against the cell's own
    // background at the left end (the selection shade runs from top to bottom).
    const QRect cell = f.cellRect(2, column);
    const QImage pixels = viewportPixels(f.view, cell);
    // Each line is compared with its own pixel at x = 3, so the vertical shade does not count.
    // Sixteen columns are looked at, from width - 17 to width - 2, without the outer lines: a cell
    // 20 pixels high gives 16 * 18 = 288 comparisons.
    int differing = 0;
    for (int y = 1; y < pixels.height() - 1; ++y) {
        const QRgb background = pixels.pixel(3, y);
        for (int x = pixels.width() - 17; x < pixels.width() - 1; ++x)
            differing += pixels.pixel(x, y) != background ? 1 : 0;
    }
    // More than 20 differing pixels count as a button; the margin keeps a few stray ones from
    // being taken for it.
    QCOMPARE(differing > 20, button);
}

// One press on the drop button, or F4, or Alt+Down, opens the list; the release of the press does
// not close it, and a click on an entry puts it in the cell.
void TestView::listOpensAtOnce_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("picked");

    QTest::newRow("pick list, drop button") << 3 << "button"
                                            << "Dimmer";
    QTest::newRow("pick list, F4") << 3 << "F4"
                                   << "Dimmer";
    QTest::newRow("pick list, Alt+Down") << 3 << "Alt+Down"
                                         << "Dimmer";
    QTest::newRow("list taking text, drop button") << 4 << "button"
                                                   << "Vacant";
    QTest::newRow("list taking text, F4") << 4 << "F4"
                                          << "Vacant";
}

void TestView::listOpensAtOnce()
{
    QFETCH(int, column);
    QFETCH(QString, how);
    QFETCH(QString, picked);

    Fixture f;
    Grid& g = f.view->grid();
    g.setText(4, 2, QStringLiteral("Device"));
    // Makes a cell in another row current, so the press on the drop button hits a cell that is not
    // current yet and still has to open the list at once.
    f.click(1, 5);
    waitPastDoubleClick();
    if (how == QLatin1String("button")) {
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, f.dropButton(4, column));
        // Holds the button for a moment, as a hand does. The list opens under the pressed mouse,
        // and the release must not be taken as a pick or as a click outside.
        QTest::qWait(120);
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, f.dropButton(4, column));
    } else {
        f.view->setCurrentCell(4, column);
        if (how == QLatin1String("F4"))
            QTest::keyClick(f.view, Qt::Key_F4);
        else
            QTest::keyClick(f.view, Qt::Key_Down, Qt::AltModifier);
    }
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    // Visible once is not enough: a list that opens and closes again right away would pass the
    // wait above, so it is looked at again after 100 ms.
    QTest::qWait(100);
    QVERIFY(combo->view()->isVisible());
    QCOMPARE(f.view->currentRow(), 4);
    QCOMPARE(f.view->currentColumn(), column);

    const int entry = combo->findText(picked);
    // findText gives -1 for a missing text; stopping here keeps an invalid index from turning into
    // a click at a meaningless place.
    QVERIFY(entry >= 0);
    QAbstractItemView* list = combo->view();
    // The rectangle is in the coordinates of the list's viewport, so the click has to go to that
    // viewport and not to the combo or the table.
    const QRect item = list->visualRect(list->model()->index(entry, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!f.comboEditor());
    QCOMPARE(g.text(4, column), picked);
}

// A list is as wide as its widest entry, shows at most 20 lines and scrolls, and opens at the
// entry the cell holds.
void TestView::listFitsItsTexts()
{
    Fixture f;
    Grid& g = f.view->grid();
    // The widest entry comes first and 96 scenes follow, 97 entries in all. That puts "Scene 80"
    // at index 80, far outside the first 20 lines.
    QStringList items{QStringLiteral("Object Identifier (75)")};
    for (int i = 1; i <= 96; ++i)
        items.append(QStringLiteral("Scene %1").arg(i));
    g.setItemsProvider([items](int, int column) { return column == 2 ? items : QStringList(); });
    g.setText(5, 2, QStringLiteral("Scene 80"));
    // Far narrower than the widest entry, so a list that took its width from the column would cut
    // the texts and fail the check below.
    f.view->setColumnWidth(2, 45);
    doubleClick(f.view->viewport(), f.cellRect(5, 2).center());
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());

    // Wide enough for the widest entry as the list's own items measure it.
    QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0),
        qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(list->sizeHintForColumn(0))));
    // The division drops a partly shown line. The lower bound of 10 catches a list squeezed to a
    // few lines, which would satisfy the limit of 20 as well.
    const int lines = list->viewport()->height() / list->sizeHintForRow(0);
    QVERIFY2(lines <= 20 && lines >= 10, qPrintable(QString::number(lines)));
    QVERIFY(list->verticalScrollBar()->isVisible());
    const QModelIndex current = list->currentIndex();
    QCOMPARE(current.data().toString(), QStringLiteral("Scene 80"));
    // Being the current entry does not put it in sight; the list must also have scrolled to index
    // 80.
    QVERIFY(list->viewport()->rect().contains(list->visualRect(current)));
    combo->hidePopup();
}

// Escape on an open pick list closes the list and its editor: the cell reads as a cell again, and
// the next Escape is the window's. The cell keeps its text.
void TestView::pickListClosedWithoutAPickLeavesAPlainCell()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(2, 2, QStringLiteral("Sensor"));
    f.view->setCurrentCell(2, 2);
    QVERIFY(press(Qt::Key_F4));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    // The highlight leaves "Sensor" here, so Escape has a different entry to throw away. If
    // closing committed the highlighted one, the text check below would fail.
    QTest::keyClick(combo->view(), Qt::Key_Down); // moves in the list, picks nothing yet
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTRY_VERIFY(!f.comboEditor());
    QCOMPARE(g.text(2, 2), QStringLiteral("Sensor"));
    // The focus has to be back on the view itself; left on a closing editor or popup, the next key
    // would not reach the table.
    QCOMPARE(QApplication::focusWidget(), f.view);
}

// A header double click fits the column so that its widest text is painted whole, in a text
// column and in a list column (where the current cell also shows its drop button).
void TestView::autoSizeShowsTheWidestTextWhole_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("current");
    QTest::newRow("text column") << 5 << false;
    QTest::newRow("list column") << 4 << false;
    QTest::newRow("list column, current cell") << 4 << true;
}

void TestView::autoSizeShowsTheWidestTextWhole()
{
    QFETCH(int, column);
    QFETCH(bool, current);

    Fixture f;
    // Widened before anything is measured, since both pictures below are taken from what lies
    // inside the viewport.
    f.window.resize(900, 300);
    f.settings.doubleClickAutoSize = true;
    Grid& g = f.view->grid();
    const QString widest = QStringLiteral("1 - Toggle hall group");
    g.setText(3, column, widest);
    g.setText(4, column, QStringLiteral("2 - None"));
    // Row 3 holds the widest text. Making it current adds the drop button to that cell; otherwise
    // row 6 is current and row 3 is painted plain.
    f.view->setCurrentCell(current ? 3 : 6, column);
    QHeaderView* header = f.view->horizontalHeader();
    const QPoint middle(
        header->sectionViewportPosition(column) + f.view->columnWidth(column) / 2, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, middle);
    QCoreApplication::processEvents();
    const QRect fitted = f.cellRect(3, column);
    // Where the text may stand: the cell without the drop button of the current cell.
    const QRect textZone = fitted.adjusted(0, 0, current ? -18 : -1, 0);
    const QImage asFitted = viewportPixels(f.view, textZone);

    // The same cell with room to spare: the text is painted whole there.
    f.view->setColumnWidth(column, 400);
    QCoreApplication::processEvents();
    // The two pictures can be compared only if the cell has not moved, for instance by scrolling
    // when the column grew.
    QCOMPARE(f.cellRect(3, column).topLeft(), fitted.topLeft());
    // A text cut short in the fitted column would differ here from the one painted with room to
    // spare.
    QCOMPARE(viewportPixels(f.view, textZone), asFitted);
}

void TestView::enteredThroughTheEditor_data()
{
    QTest::addColumn<QString>("devSen"); // column 2, which decides the items of column 3
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("current"); // the cell is the current one already
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entered");

    QTest::newRow("text typed over the old text") << "" << 5 << false << "old name"
                                                  << "Hall switch";
    QTest::newRow("text of the current cell") << "" << 5 << true << "old name"
                                              << "Hall switch";
    QTest::newRow("list taking text: typed") << "" << 4 << false << "Vacant"
                                             << "12,5";
    QTest::newRow("list taking text: an item typed") << "" << 4 << false << ""
                                                     << "Button Pressed";
    // "Light" is the first and "Temperature" the last of the sensor items, so this case and the
    // next walk the list in both directions from the entry it opens at.
    QTest::newRow("fixed list: picked further down") << "Sensor" << 3 << false << "Light"
                                                     << "Temperature";
    QTest::newRow("fixed list: picked further up") << "Sensor" << 3 << true << "Temperature"
                                                   << "Light";
    QTest::newRow("fixed list: first pick") << "Device" << 3 << false << ""
                                            << "Dimmer";
}

// A cell filled as a user fills it, through its own editor with the mouse and the keys, holds
// exactly what was entered, and the editor is gone afterwards.
void TestView::enteredThroughTheEditor()
{
    QFETCH(QString, devSen);
    QFETCH(int, column);
    QFETCH(bool, current);
    QFETCH(QString, before);
    QFETCH(QString, entered);

    Fixture f;
    Grid& g = f.view->grid();
    // Column 2 goes first because it decides the list of column 3. In the cases without a list it
    // is simply empty.
    g.setText(3, 2, devSen);
    g.setText(3, column, before);
    // The row below gets a text of its own, so an entry that lands one row too low, or a key that
    // moves on and overwrites, is noticed.
    g.setText(4, column, QStringLiteral("neighbour"));
    f.view->setFocus();
    if (current)
        f.view->setCurrentCell(3, column);
    setCell(f.view, f.view->indexOf(3, column), entered);
    QCOMPARE(g.text(3, column), entered);
    QCOMPARE(g.text(4, column), QStringLiteral("neighbour"));
    QVERIFY(!f.comboEditor() && !f.lineEditor());
}

void TestView::rowCountChanges()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(3, 5, QStringLiteral("kept"));
    g.setText(6, 5, QStringLiteral("cut"));
    g.setLocked(3, 5, true);
    QSignalSpy resets(f.view->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(&g, &Grid::cellsChanged);

    // Changes collected in a batch report only the rows that are left.
    {
        // The batch holds the grid's signal back until its destructor runs at the closing brace,
        // so the block must end before the counts are checked.
        Grid::Batch batch(g);
        g.setText(2, 1, QStringLiteral("Y"));
        g.setText(6, 1, QStringLiteral("Y"));
        // The count includes the header row, so 5 leaves data rows 1 to 4, and the change just
        // made in row 6 lies outside the grid when the batch ends.
        g.setRowCount(5);
    }
    QCOMPARE(resets.size(), 1);
    QCOMPARE(changes.size(), 1);
    // First row and column, then last row and column. The changes in rows 2 and 6 would span 2 to
    // 6; with the rows cut, the range ends at row 4.
    QCOMPARE(changes.first(), (QVariantList{2, 1, 4, 1}));
    QCOMPARE(f.view->model()->rowCount(), 4);
    QCOMPARE(f.view->indexOf(3, 5).data().toString(), QStringLiteral("kept"));
    QVERIFY(g.isLocked(3, 5));
    QVERIFY(!g.isDataRow(6));

    // Row 6 exists again from here on. It must come back empty and editable, without the "cut"
    // that stood there before the rows were removed.
    g.setRowCount(9);
    QCOMPARE(resets.size(), 2);
    QCOMPARE(f.view->model()->rowCount(), 8);
    QCOMPARE(g.text(6, 5), QString()); // a new row is empty
    QVERIFY(g.isEditable(6, 5));
    QCOMPARE(g.text(0, 5), QStringLiteral("Mnemonic")); // the headers stay
    // The same count again is no change, so the model must not reset; a reset would close editors
    // and drop the selection for nothing.
    g.setRowCount(9);
    QCOMPARE(resets.size(), 2);
}

// These tests show widgets and send them mouse and key events, so they need the full QApplication
// that this macro creates.
QTEST_MAIN(TestView)
#include "test_view.moc"
