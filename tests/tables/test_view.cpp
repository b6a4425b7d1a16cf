#include "program/ProgramSettings.h"
#include "tables/RowRoutines.h"
#include "tables/gui/GridDelegate.h"
#include "tables/gui/RuleTableView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace tarvex;

namespace {

// 8 rows, columns: 1 Enable (check box), 2 Dev/Sen (list), 3 Type (list by column 2),
// 4 Value (list or text), 5 Mnemonic (text).
struct Fixture {
    ProgramSettings settings;
    QWidget window;
    RuleTableView* view;

    Fixture()
    {
        view = new RuleTableView(8, 6, settings, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        Grid& g = view->grid();
        g.setHeaders({"N", "Enable", "Dev/Sen", "Type", "Event / Value", "Mnemonic"});
        g.numberRows();
        g.setColumnKind(1, ColumnKind::CheckBox);
        g.setColumnKind(2, ColumnKind::PickList);
        g.setColumnKind(3, ColumnKind::PickList);
        g.setColumnKind(4, ColumnKind::PickListText);
        g.setItemsProvider([&g](int row, int column) -> QStringList {
            if (column == 2)
                return {"Device", "Sensor"};
            if (column == 3 && g.text(row, 2) == QLatin1String("Device"))
                return {"Switch", "Dimmer"};
            if (column == 3 && g.text(row, 2) == QLatin1String("Sensor"))
                return {"Light", "Occupancy", "Temperature"};
            if (column == 4)
                return {"Button Pressed", "Vacant"};
            return {};
        });
        view->setColumnWidths({32, 45, 90, 110, 120, 140});
        window.resize(620, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QRect cellRect(int row, int column) const { return view->visualRect(view->indexOf(row, column)); }
    QComboBox* comboEditor() const { return view->viewport()->findChild<QComboBox*>(); }
    QLineEdit* lineEditor() const { return view->viewport()->findChild<QLineEdit*>(); }
};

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
    void demoPicture();
};

void TestView::modelMapsGridCoordinates()
{
    Fixture f;
    Grid& g = f.view->grid();
    g.setText(3, 5, QStringLiteral("third"));
    QCOMPARE(f.view->model()->rowCount(), 7);
    QCOMPARE(f.view->model()->columnCount(), 6);
    QCOMPARE(f.view->indexOf(3, 5).data().toString(), QStringLiteral("third"));
    QCOMPARE(f.view->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    QCOMPARE(f.view->indexOf(3, 0).data().toString(), QStringLiteral("3"));

    // A row routine on the grid shows at once, and rows are never added.
    QSignalSpy changed(f.view->model(), &QAbstractItemModel::dataChanged);
    Insert_Row(1, g, true);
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
    g.setColumnKind(5, ColumnKind::CheckBox);
    g.setText(2, 5, QStringLiteral("N"));
    g.setLocked(2, 5, locked);
    f.view->setCurrentCell(2, 5);
    const QPoint centre = f.cellRect(2, 5).center();
    for (const QString& step : action.split(QLatin1Char(' '))) {
        if (step == QLatin1String("click"))
            QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, centre);
        else if (step == QLatin1String("edge"))
            QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, f.cellRect(2, 5).topLeft() + QPoint(3, 3));
        else
            QTest::keyClick(f.view, Qt::Key_Space);
    }
    QCOMPARE(g.text(2, 5), after);
    QVERIFY(!f.comboEditor() && !f.lineEditor());
}

void TestView::pickListOffersItemsOfTheCell_data()
{
    QTest::addColumn<QString>("devSen");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("device") << "Device" << QStringList{"Switch", "Dimmer"};
    QTest::newRow("sensor") << "Sensor" << QStringList{"Light", "Occupancy", "Temperature"};
    QTest::newRow("empty: no items") << "" << QStringList();
}

void TestView::pickListOffersItemsOfTheCell()
{
    QFETCH(QString, devSen);
    QFETCH(QStringList, items);

    Fixture f;
    f.view->grid().setText(4, 2, devSen);
    f.view->setCurrentCell(4, 3);
    f.view->edit(f.view->indexOf(4, 3));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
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
    connect(f.view, &RuleTableView::itemPicked, f.view, [&](int row, int column, const QString& text) {
        QCOMPARE(row, 3);
        QCOMPARE(column, 4);
        seen = g.text(row, column) + QLatin1Char('/') + text; // the cell already holds the pick
    });
    f.view->setCurrentCell(3, 4);
    f.view->edit(f.view->indexOf(3, 4));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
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
    combo->lineEdit()->selectAll();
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
    g.setRowLocked(6, true);
    for (int column : {2, 4, 5}) {
        f.view->setCurrentCell(6, column);
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        f.view->edit(f.view->indexOf(6, column));
        QVERIFY(!f.comboEditor() && !f.lineEditor());
        QTest::keyClicks(f.view, QStringLiteral("x"));
        QVERIFY(!f.lineEditor());
    }
    QVERIFY(!f.view->model()->setData(f.view->indexOf(6, 5), QStringLiteral("new")));
    QCOMPARE(g.text(6, 5), QStringLiteral("keep"));
    // Column 0 is never edited.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    f.view->edit(f.view->indexOf(6, 0));
    QVERIFY(!f.lineEditor());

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
    f.view->grid().setText(7, 5, longText);
    f.view->grid().setText(2, 5, QStringLiteral("short"));
    f.view->grid().setLocked(7, 5, true); // no editor opens on the data-cell double click
    f.settings.doubleClickAutoSize = option; // read at the event, not at creation
    QHeaderView* header = f.view->horizontalHeader();
    const int before = f.view->columnWidth(5);
    if (onHeader) {
        const QPoint middle(header->sectionViewportPosition(5) + before / 2, header->height() / 2);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, middle);
    } else {
        QTest::mouseDClick(f.view->viewport(), Qt::LeftButton, {}, f.cellRect(7, 5).center());
    }
    const int textWidth = f.view->fontMetrics().horizontalAdvance(longText);
    if (fits) {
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
        QTest::keyClick(f.view, Qt::Key_T); // the first key opens the editor
        QLineEdit* editor = f.lineEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("yped"));
        QTest::keyClick(editor, Qt::Key_Return);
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
    ProgramSettings settings;
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new RuleTableView(4, 3, settings, &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(view);
    layout->addWidget(ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    view->setFocus();
    view->setCurrentCell(1, 1);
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
    f.view->setHeaderHints({"", "Enable/Disable the DALI Rule", "Select the DALI object"});
    QAbstractItemModel* m = f.view->model();
    QCOMPARE(
        m->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Enable/Disable the DALI Rule"));
    QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QVERIFY(!m->headerData(4, Qt::Horizontal, Qt::ToolTipRole).isValid());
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
    auto rightClick = [&](int column) {
        const QPoint pos(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, header->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(header->viewport(), &event);
    };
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
    QCOMPARE(f.view->indexOf(1, 3).data().toString(), QStringLiteral("kept"));
    f.settings.jumpFieldTables = true;
    f.view->setCurrentCell(1, 2);
    QTest::keyClick(f.view, Qt::Key_Return);
    QCOMPARE(f.view->currentColumn(), 4);
    g.setColumnHidden(3, false);
    QVERIFY(!f.view->isColumnHidden(3));
}

// A wide table (the size of the largest rule table) scrolled sideways keeps its row numbers.
void TestView::numbersStayWhenScrolledSideways()
{
    ProgramSettings settings;
    settings.jumpFieldTables = true;
    RuleTableView view(513, 22, settings);
    Grid& g = view.grid();
    g.numberRows();
    for (int c = 1; c < 22; ++c) {
        g.setText(0, c, QStringLiteral("Col %1").arg(c));
        view.setColumnWidth(c, 80);
        for (int r = 1; r < 513; ++r)
            g.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* numbers = view.findChild<QTableView*>(QStringLiteral("NumberColumn"));
    QVERIFY(numbers);
    QVERIFY(!numbers->isVisible());

    view.setCurrentCell(300, 21);
    QVERIFY(numbers->isVisible());
    QCOMPARE(numbers->indexAt(QPoint(5, numbers->visualRect(view.indexOf(300, 0)).center().y())).row(), 299);

    // Clicking a number selects that row even while the number column floats.
    const QPoint onNumber = numbers->visualRect(view.indexOf(301, 0)).center();
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, onNumber);
    QCOMPARE(view.currentRow(), 301);
    QCOMPARE(view.selectionModel()->selectedIndexes().size(), 22);

    view.setCurrentCell(300, 21);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.currentRow(), 301);
    QCOMPARE(view.currentColumn(), 1);
    QVERIFY(view.visualRect(view.indexOf(301, 1)).left() >= view.columnWidth(0));

    const QString dir = qEnvironmentVariable("TARVEX_PNG_DIR");
    if (!dir.isEmpty()) {
        view.setCurrentCell(310, 12);
        QDir().mkpath(dir);
        QVERIFY(view.grab().save(QDir(dir).filePath(QStringLiteral("tables-scrolled.png"))));
    }
}

// Writes a picture of a demo table with an open drop-down when TARVEX_PNG_DIR is set.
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
        Grid::Batch batch(g);
        g.setText(2, 1, QStringLiteral("Y"));
        g.setText(6, 1, QStringLiteral("Y"));
        g.setRowCount(5);
    }
    QCOMPARE(resets.size(), 1);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first(), (QVariantList{2, 1, 4, 1}));
    QCOMPARE(f.view->model()->rowCount(), 4);
    QCOMPARE(f.view->indexOf(3, 5).data().toString(), QStringLiteral("kept"));
    QVERIFY(g.isLocked(3, 5));
    QVERIFY(!g.isDataRow(6));

    g.setRowCount(9);
    QCOMPARE(resets.size(), 2);
    QCOMPARE(f.view->model()->rowCount(), 8);
    QCOMPARE(g.text(6, 5), QString()); // a new row is empty
    QVERIFY(g.isEditable(6, 5));
    QCOMPARE(g.text(0, 5), QStringLiteral("Mnemonic")); // the headers stay
    g.setRowCount(9);
    QCOMPARE(resets.size(), 2);
}

void TestView::demoPicture()
{
    const QString dir = qEnvironmentVariable("TARVEX_PNG_DIR");
    if (dir.isEmpty())
        QSKIP("TARVEX_PNG_DIR not set");
    Fixture f;
    Grid& g = f.view->grid();
    f.view->setColumnColors(
        {QColor(), QColor(0xFFD8B0), QColor(0xE0FAFE), QColor(0xE0FAFE), QColor(0xA8FFA8), QColor()});
    const QStringList devSen{"Device", "Sensor", "Sensor", "Device", "", "", ""};
    const QStringList types{"Switch", "Occupancy", "Light", "Dimmer", "", "", ""};
    const QStringList values{"Button Pressed", "Vacant", "12,5", "Short Press", "", "", ""};
    const QStringList names{"Hall switch", "Office presence", "Window light", "Stairs", "", "", ""};
    for (int r = 1; r <= 7; ++r) {
        g.setChecked(r, 1, r != 3 && r <= 4);
        g.setText(r, 2, devSen.at(r - 1));
        g.setText(r, 3, types.at(r - 1));
        g.setText(r, 4, values.at(r - 1));
        g.setText(r, 5, names.at(r - 1));
    }
    g.setRowLocked(7, true);
    g.setChecked(7, 1, true);
    f.window.resize(600, 240);
    f.view->setCurrentCell(2, 3);
    f.view->edit(f.view->indexOf(2, 3));
    QComboBox* combo = f.comboEditor();
    QVERIFY(combo);
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    QTRY_VERIFY(popup->isVisible());
    QTest::qWait(50);

    QPixmap shot = f.window.grab();
    const QPoint at = f.window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
    QPixmap canvas(shot.width(), std::max(shot.height(), at.y() + popup->height() + 4));
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, shot);
    painter.drawPixmap(at, popup->grab());
    painter.end();
    QDir().mkpath(dir);
    QVERIFY(canvas.save(QDir(dir).filePath(QStringLiteral("tables-demo.png"))));
    combo->hidePopup();
    f.view->setCurrentCell(2, 5); // closes the editor
    f.view->selectGridRow(4);
    QVERIFY(f.window.grab().save(QDir(dir).filePath(QStringLiteral("tables-row-selected.png"))));
}

QTEST_MAIN(TestView)
#include "test_view.moc"
