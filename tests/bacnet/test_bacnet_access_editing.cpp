// Set BACnet Access edited as a person does: the system clipboard, undo and redo, and the find
// field, driven by keys and clicks.
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "support/BACnetRows.h"
#include "support/BACnetWindows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableHistory.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

class TestBACnetAccessEditing : public QObject {
    Q_OBJECT
private slots:
    void clipboardCopyPasteCutDelete();
    void pasteRefusedWhole_data();
    void pasteRefusedWhole();
    void pasteRowsFromSpreadsheet();
    void undoAndRedo();
    void findField();
};

namespace {

// The shown cells of a row, as the clipboard carries them.
QStringList shownCells(const Grid& grid, int row)
{
    QStringList cells;
    for (int c : grid.shownDataColumns())
        cells.append(grid.text(row, c));
    return cells;
}

} // namespace

void TestBACnetAccessEditing::clipboardCopyPasteCutDelete()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")};
    data.ReadRows[0].Mnemonic = QStringLiteral("Hall; \"east\"");
    data.ReadRows[1].StartBit = QStringLiteral("3"); // a hidden column
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showActive(w);
    RuleTableView* t = w.readTable();
    Grid& g = w.readGrid();

    // Rows 1 and 2 picked by their numbers, then Ctrl+C: every shown column, as a spreadsheet reads it.
    clickCell(t, t->indexOf(1, ReadCol::Number));
    clickCell(t, t->indexOf(2, ReadCol::Number), Qt::ShiftModifier);
    QVERIFY(person::press(Qt::Key_C, Qt::ControlModifier));
    QStringList first = shownCells(g, 1);
    first.last() = QStringLiteral("\"Hall; \"\"east\"\"\"");
    QCOMPARE(QApplication::clipboard()->text(),
        first.join(QLatin1Char('\t')) + QLatin1Char('\n') + shownCells(g, 2).join(QLatin1Char('\t'))
            + QLatin1Char('\n'));

    // Ctrl+V on row 5's number: the two rows land in rows 5 and 6; hidden cells stay as they were.
    clickCell(t, t->indexOf(5, ReadCol::Number));
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(shownCells(g, 5), shownCells(g, 1));
    QCOMPARE(shownCells(g, 6), shownCells(g, 2));
    QCOMPARE(g.text(6, ReadCol::StartBit), QStringLiteral("0")); // as a new rule holds it, not row 2's "3"

    // Ctrl+X on a cell: its text on the clipboard, the cell empty.
    clickCell(t, t->indexOf(6, ReadCol::Instance));
    QVERIFY(person::press(Qt::Key_X, Qt::ControlModifier));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3\n"));
    QCOMPARE(g.text(6, ReadCol::Instance), QString());

    // Delete on a range of cells: texts emptied, the check box unticked.
    clickCell(t, t->indexOf(5, ReadCol::Address));
    clickCell(t, t->indexOf(5, ReadCol::Instance), Qt::ShiftModifier);
    QVERIFY(person::press(Qt::Key_Delete));
    QCOMPARE(g.text(5, ReadCol::Address), QString());
    QCOMPARE(g.text(5, ReadCol::ObjectType), QString());
    QCOMPARE(g.text(5, ReadCol::Instance), QString());
    QCOMPARE(g.text(5, ReadCol::Property), QStringLiteral("Present Value (85)"));
    clickCell(t, t->indexOf(1, ReadCol::Number)); // row 1 whole
    clickCell(t, t->indexOf(6, ReadCol::EnDest));
    QVERIFY(person::press(Qt::Key_Delete));
    QCOMPARE(g.text(6, ReadCol::EnDest), QStringLiteral("N"));
}

// A paste that does not fit or that a pick-only list refuses changes no cell and names the cell.
void TestBACnetAccessEditing::pasteRefusedWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("below the last row") << 511 << int(ReadCol::Mnemonic) << "a\nb\nc"
                                        << "Nothing was pasted: the copied cells (rows: 3, columns: 1) do not fit into "
                                           "the table from row 511, column \"Mnemonic\"";
    QTest::newRow("position not in its list")
        << 1 << int(ReadCol::MaxErr) << "0\tDevice 7\n5\tDevice 99\n"
        << "Nothing was pasted: row 2, column \"Position\" takes only a value of its list, not \"Device 99\"";
    QTest::newRow("text from another program")
        << 1 << int(ReadCol::Enable) << "Dear customer,\nplease find attached"
        << "Nothing was pasted: row 1, column \"Enable\" is a check box and takes Y or N (also 1 or 0, x or empty, "
           "true or false), not \"Dear customer,\"";
}

void TestBACnetAccessEditing::pasteRefusedWhole()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showActive(w);
    const BACnetAccessData before = w.Get_Data();
    w.readTable()->setCurrentCell(row, column);
    w.readTable()->setFocus();
    QApplication::clipboard()->setText(text);
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(f.messages.texts(), QStringList{message});
    QVERIFY(w.Get_Data() == before);
    QVERIFY(!w.history()->canUndo());
}

// Rows copied from a sheet that LibreOffice Calc saved (calc_read_rows.fods in tests/cli/fixtures,
// its rows as Calc puts them on the clipboard: soffice --convert-to with tab-separated text).
void TestBACnetAccessEditing::pasteRowsFromSpreadsheet()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showActive(w);
    QString text = QString::fromUtf8(readBytes(QStringLiteral(TARVEX_TEST_DATA "/spreadsheet/calc_read_rows.txt")));
    QVERIFY(!text.isEmpty());
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1); // the three rows below the header
    // The sheet has every column, the hidden ones too; the table's clipboard has the shown ones.
    QApplication::clipboard()->setText(shownReadColumns(text));
    RuleTableView* t = w.readTable();
    clickCell(t, t->indexOf(1, ReadCol::Number));
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const BACnetAccessData data = w.Get_Data();
    QCOMPARE(data.ReadRows.at(0).Mnemonic, QStringLiteral("Hall; temperature °C"));
    QCOMPARE(data.ReadRows.at(1).Enable, QStringLiteral("Y")); // "y" in the sheet
    QCOMPARE(data.ReadRows.at(1).Mnemonic, QStringLiteral("Door \"north\""));
    QCOMPARE(data.ReadRows.at(2).Enable_Destination, QStringLiteral("Y"));
    QCOMPARE(data.ReadRows.at(2).Position, QStringLiteral("Scene 4"));
    QCOMPARE(data.ReadRows.at(2).Mnemonic, QStringLiteral("  Größe, Büro"));
}

// A cell edit, a check box, a paste and a row command are one step each; Ctrl+Z takes them back in
// turn, Ctrl+Shift+Z and Ctrl+Y make them again, and a new opening has nothing to undo.
void TestBACnetAccessEditing::undoAndRedo()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showActive(w);
    RuleTableView* t = w.readTable();
    Grid& g = w.readGrid();
    const BACnetAccessData opened = w.Get_Data();

    // A cell edit typed into the cell's own editor.
    setCell(t, t->indexOf(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    QCOMPARE(g.text(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    clickCell(t, t->indexOf(2, ReadCol::EnDest)); // ticks the box
    QCOMPARE(g.text(2, ReadCol::EnDest), QStringLiteral("Y"));
    QApplication::clipboard()->setText(QStringLiteral("a\nb\nc\n"));
    clickCell(t, t->indexOf(4, ReadCol::Mnemonic));
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(g.text(6, ReadCol::Mnemonic), QStringLiteral("c"));
    clickCell(t, t->indexOf(1, ReadCol::Instance));
    click(find(w, QStringLiteral("Btn_InsRow")));
    QCOMPARE(g.text(2, ReadCol::Mnemonic), QStringLiteral("Fan"));
    t->setFocus();

    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the insert
    QCOMPARE(g.text(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    QCOMPARE(g.text(7, ReadCol::Mnemonic), QString());
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the paste, all three cells
    for (int r : {4, 5, 6})
        QCOMPARE(g.text(r, ReadCol::Mnemonic), QString());
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the box
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the typing
    QVERIFY(w.Get_Data() == opened);
    QVERIFY(!w.history()->canUndo());

    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(g.text(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    QVERIFY(person::press(Qt::Key_Y, Qt::ControlModifier));
    QCOMPARE(g.text(2, ReadCol::EnDest), QStringLiteral("Y"));

    // Cancel discards everything, and the next opening has nothing to undo.
    click(find(w, QStringLiteral("Btn_Cancel")));
    showAndWait(w);
    QVERIFY(w.Get_Data() == opened);
    QVERIFY(!w.history()->canUndo());
    QVERIFY(!w.history()->canRedo());
}

void TestBACnetAccessEditing::findField()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2"), validReadRow("10.0.0.3")};
    data.ReadRows[1].Mnemonic = QStringLiteral("Office temp");
    data.ReadRows[2].Mnemonic = QStringLiteral("TEMP outside");
    data.WriteRows = {validWriteRow("10.0.0.9")};
    data.WriteRows[0].Mnemonic = QStringLiteral("Valve");
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showActive(w);
    RuleTableView* t = w.readTable();
    clickCell(t, t->indexOf(1, ReadCol::Address));

    QVERIFY(person::press(Qt::Key_F, Qt::ControlModifier));
    auto* findBox = find<QLineEdit>(w, QStringLiteral("E_Find"));
    QVERIFY(findBox->isVisible());
    QCOMPARE(QApplication::focusWidget(), findBox);
    // Above the table, on its page.
    QCOMPARE(findBox->window(), &w);
    QVERIFY(findBox->mapTo(&w, QPoint(0, findBox->height())).y() <= t->mapTo(&w, QPoint(0, 0)).y());

    QVERIFY(person::type(QStringLiteral("temp")));
    QCOMPARE(t->currentRow(), 2);
    QCOMPARE(t->currentColumn(), int(ReadCol::Mnemonic));
    QVERIFY(person::press(Qt::Key_Return)); // next: letter case does not matter
    QCOMPARE(t->currentRow(), 3);
    QVERIFY(person::press(Qt::Key_F3)); // round past the end
    QCOMPARE(t->currentRow(), 2);
    QVERIFY(person::press(Qt::Key_F3, Qt::ShiftModifier));
    QCOMPARE(t->currentRow(), 3);
    QVERIFY(w.isVisible()); // Enter did not press OK

    QVERIFY(person::type(QStringLiteral("zz")));
    auto* status = find<QLabel>(w, QStringLiteral("L_Find_Status"));
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("No match"));
    QCOMPARE(t->currentRow(), 3);

    // The field follows the page shown.
    find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    QVERIFY(findBox->isVisible());
    QCOMPARE(findBox->parentWidget()->parentWidget(), w.writeTable()->parentWidget());
    findBox->clear();
    QVERIFY(person::type(QStringLiteral("valve")));
    QCOMPARE(w.writeTable()->currentRow(), 1);
    QCOMPARE(w.writeTable()->currentColumn(), int(WriteCol::Mnemonic));

    // Escape closes the field only: the window stays, asks nothing, and the table has the focus.
    QVERIFY(person::press(Qt::Key_Escape));
    QVERIFY(!findBox->isVisible());
    QVERIFY(w.isVisible());
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w.writeTable());
}

QTEST_MAIN(TestBACnetAccessEditing)
#include "test_bacnet_access_editing.moc"
