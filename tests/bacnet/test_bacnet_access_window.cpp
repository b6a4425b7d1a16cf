// Set BACnet Access: its headings and lists by BACnet type, the row commands, OK and Cancel
// with their checks and questions, and files it cannot read.
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "support/BACnetRows.h"
#include "support/BACnetWindows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Goes through the model with the table's own indexOf, so row and column use the same numbering as
// the grid (row 1 holds the first rule). A cell without a tip gives an invalid variant, which
// turns into an empty string, so callers compare with QString().
QString cellTip(RuleTableView* table, int row, int column)
{
    return table->model()->data(table->indexOf(row, column), Qt::ToolTipRole).toString();
}

} // namespace

// Each test builds its own BACnetAccessProgram and declares the window after it, so the window is
// destroyed first. Qt Test runs the private slots in the order declared here and calls a slot
// ending in _data to supply the rows for the slot of the same name.
class TestBACnetAccessWindow : public QObject {
    Q_OBJECT
private slots:
    void headingsByType_data();
    void headingsByType();
    void windowSize();
    void positionLists();
    void copyReadPasteWriteIsRefused();
    void pasteWithinTable();
    void insertAtRow3();
    void deleteAsks();
    void rowCommandsActOnTheRowOfAClickedBox();
    void hiddenColumnsSurviveRoundTrip();
    void gapIsAskedAboutAtOk();
    void okShowsFirstFailureAndWritesNothing();
    void writeFailureKeepsWindowOpen();
    void malformedFileOpensEmptyWithOneMessage();
    void specialFileOpensEmpty_data();
    void specialFileOpensEmpty();
    void okKeepsUnreadableAndAsksAboutChanged();
    void cancelDiscardsEdits();
    void escapeAndCloseBoxAskAfterAChange_data();
    void escapeAndCloseBoxAskAfterAChange();
    void handEnteredRulesAreStoredLikeImportedOnes();
    void propertyHint();
};

// The type decides the Address column in both tables: shown as "IP Address", shown as "Slave ID",
// or hidden. The message is expected only where the type file is absent.
void TestBACnetAccessWindow::headingsByType_data()
{
    QTest::addColumn<QByteArray>("type"); // empty: no ParGen.xml
    QTest::addColumn<bool>("message1457");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("no ParGen.xml") << QByteArray() << true << "IP Address" << false;
    QTest::newRow("BACnet/IP") << QByteArray("0") << false << "IP Address" << false;
    QTest::newRow("MS/TP") << QByteArray("1") << false << "Slave ID" << false;
    QTest::newRow("other type") << QByteArray("2") << false << "IP Address" << true;
    // Text that is no number ends as type 0, like a missing file, but without the message.
    QTest::newRow("not a number") << QByteArray("x") << false << "IP Address" << false;
}

void TestBACnetAccessWindow::headingsByType()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, message1457);
    QFETCH(QString, heading);
    QFETCH(bool, hidden);
    BACnetAccessProgram f;
    // Has to come before the window is shown, because the type is read at opening. The empty case
    // leaves the file out.
    if (!type.isEmpty())
        f.setType(type);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    // The whole list of texts is compared, so a second or different message at opening fails the
    // test as well.
    const QStringList expected = message1457
        ? QStringList{QStringLiteral("Select the BACnet Type in the \"Set Communication\" section")}
        : QStringList{};
    QCOMPARE(f.messages.texts(), expected);
    QCOMPARE(w.readGrid().header(ReadCol::Address), heading);
    // The heading is checked even where the column is hidden: type 2 still carries "IP Address"
    // under the hidden column.
    QCOMPARE(w.writeGrid().header(WriteCol::Address), heading);
    QCOMPARE(w.readTable()->isColumnHidden(ReadCol::Address), hidden);
    QCOMPARE(w.writeTable()->isColumnHidden(WriteCol::Address), hidden);
    // These three are hidden whatever the type. Their values still take part in insert, save and
    // load, which insertAtRow3 and hiddenColumnsSurviveRoundTrip check.
    for (int c : {ReadCol::StartBit, ReadCol::Swap, ReadCol::Conversion})
        QVERIFY(w.readTable()->isColumnHidden(c));
    for (int c : {WriteCol::StartBit, WriteCol::Swap, WriteCol::Conversion})
        QVERIFY(w.writeTable()->isColumnHidden(c));
    // Types 1 and 2 come back as they are. No file, "0" and "x" give 0.
    QCOMPARE(w.bacnetType(), type == "1" ? 1 : type == "2" ? 2 : 0);

    // A type file written later is read at the next opening.
    w.reject();
    // Texts pile up in the list, and the case without ParGen.xml has already left one there.
    // Without the clear, the check for no message at the second opening would fail for that case.
    f.messages.clear();
    f.setType("1");
    showAndWait(w);
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(w.readGrid().header(ReadCol::Address), QStringLiteral("Slave ID"));
    QVERIFY(!w.readTable()->isColumnHidden(ReadCol::Address));
}

// Sizes depend on the screen the test runs on, so the exact width is compared only where the
// screen has room for it. The other limits hold on any screen.
void TestBACnetAccessWindow::windowSize()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QCOMPARE(w.minimumHeight(), 337);
    // As tall as the screen leaves room for, and no taller.
    QVERIFY(w.height() > 337);
    // frameGeometry includes the title bar and borders, so the window has to fit with its frame
    // and clear of panels, not just with its contents.
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    // The layout is chosen by the full width of the primary screen, while the fit is judged by the
    // available area. A screen 1280 wide therefore gets the 1305 layout, although the window
    // itself must then be narrower.
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    const int laidOut = screenWidth < 1271 ? 1000 : 1305;
    // A screen narrower than that gets a narrower window.
    QVERIFY(w.width() <= laidOut);
    // The 50 pixels leave room for the frame. With 1920 available, 1920 > 1355 and the width must
    // be exactly 1305; with 1280 only the upper bound above is checked.
    if (w.screen()->availableGeometry().width() > laidOut + 50)
        QCOMPARE(w.width(), laidOut);
    QCOMPARE(w.windowTitle(), QStringLiteral("Set BACnet Access"));
    QCOMPARE(find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->tabText(1), QStringLiteral("BACnet Write"));
    QCOMPARE(w.readTable()->columnWidth(ReadCol::Mnemonic), 345);
    QCOMPARE(w.writeTable()->columnWidth(WriteCol::DataType), 100);
}

// The two Position lists differ: the read list is fixed at 97 entries, while the write list has
// the 64 devices followed by the enabled sensor rules of the DALI2 file, read again at each
// opening.
void TestBACnetAccessWindow::positionLists()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QStringList devices;
    for (int i = 0; i < 64; ++i)
        devices.append(QStringLiteral("Device %1").arg(i));
    QCOMPARE(w.writeGrid().columnItems(WriteCol::Position), devices);
    const QStringList read = w.readGrid().columnItems(ReadCol::Position);
    // Devices take indexes 0 to 63, the groups start at 64, Broadcast is at 80 and the scenes fill
    // 81 to 96: 64 + 16 + 1 + 16 = 97. A shift in one block moves the entries checked below.
    QCOMPARE(read.size(), 97);
    QCOMPARE(read.at(64), QStringLiteral("Group 1"));
    QCOMPARE(read.at(80), QStringLiteral("Broadcast"));
    QCOMPARE(read.last(), QStringLiteral("Scene 16"));

    // Seven rows give five entries. "N" drops 12; a missing Enable keeps 7 and a small "y" keeps
    // 8. The two rows with a missing and an empty Position yield one empty entry between them, and
    // the second 5 stays, so entries are neither merged nor sorted.
    writeFile(f.ctx.folders.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"5\"/>"
        "<row Enable=\"N\" DeviceSensor=\"Sensor\" Position=\"12\"/>"
        "<row DeviceSensor=\"Sensor\" Position=\"7\"/>"
        "<row Enable=\"y\" DeviceSensor=\"Sensor\" Position=\"8\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"5\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    w.reject();
    showAndWait(w);
    QVERIFY(f.messages.texts().isEmpty());
    // The enabled rules as the compiler takes them: Enable "Y" in either case, or absent.
    QCOMPARE(w.writeGrid().columnItems(WriteCol::Position), devices + QStringList({"5", "7", "8", "", "5"}));
    // The DALI2 rules do not reach the read list.
    QCOMPARE(w.readGrid().columnItems(ReadCol::Position).size(), 97);

    // A rules file that cannot be read leaves the devices only, and says so once.
    writeFile(f.ctx.folders.dali2AccessFile, "<DALI2_Access><DALI2_SetAccess_Rules>");
    w.reject();
    showAndWait(w);
    // Nothing was shown up to here, so a count of 1 means one message for this opening. The text
    // written above lacks its closing tags.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(QStringLiteral("DALI2_Access.xml")));
    QCOMPARE(w.writeGrid().columnItems(WriteCol::Position), devices);
}

// Copy and paste keep one flag per table, and the buttons act on the table of the page in front. A
// row copied from Read therefore does not count as a copy for Write.
void TestBACnetAccessWindow::copyReadPasteWriteIsRefused()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    w.readGrid().setText(1, ReadCol::Address, QStringLiteral("10.0.0.1"));
    w.readTable()->setCurrentCell(1, ReadCol::Address);
    click(find(w, QStringLiteral("Btn_CopyRow")));
    QVERIFY(w.rowCopied(BACnetTable::Read));
    QVERIFY(!w.rowCopied(BACnetTable::Write));

    // Brings the write table to the front, which makes it the target of Btn_PasteRow although the
    // copy was taken on the other page.
    find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    w.writeTable()->setCurrentCell(2, WriteCol::ObjectType);
    click(find(w, QStringLiteral("Btn_PasteRow")));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error!!! Copy a valid row before Paste it")});
    // The refused paste must leave the target row as it was, here empty.
    QCOMPARE(w.writeGrid().text(2, WriteCol::Address), QString());

    // The flags do not survive a new opening.
    w.reject();
    showAndWait(w);
    QVERIFY(!w.rowCopied(BACnetTable::Read) && !w.rowCopied(BACnetTable::Write));
}

void TestBACnetAccessWindow::pasteWithinTable()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    // Three rules fill rows 1 to 3, so the row copied below is the last filled one and row 7 is
    // empty.
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2"), validReadRow("10.0.0.3")};
    data.ReadRows[2].Mnemonic = QStringLiteral("third");
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    // Only the row of the current cell matters: the copy is started from Instance and the paste
    // from Enable, yet the whole row is carried over.
    w.readTable()->setCurrentCell(3, ReadCol::Instance);
    click(find(w, QStringLiteral("Btn_CopyRow")));
    w.readTable()->setCurrentCell(7, ReadCol::Enable);
    click(find(w, QStringLiteral("Btn_PasteRow")));
    QVERIFY(f.messages.texts().isEmpty()); // row 7 was free: no question
    // Starts at Enable because the Number column counts the rows and so differs between 3 and 7.
    for (int c = ReadCol::Enable; c < ReadCol::Count; ++c) {
        if (!w.readGrid().isColumnHidden(c))
            QCOMPARE(w.readGrid().text(7, c), w.readGrid().text(3, c));
    }
    // The loop above would also pass if both rows were empty. The mnemonic proves that row 3 was
    // loaded and really reached row 7.
    QCOMPARE(w.readGrid().text(7, ReadCol::Mnemonic), QStringLiteral("third"));
}

void TestBACnetAccessWindow::insertAtRow3()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    Grid& g = w.readGrid();
    for (int r = 1; r <= 512; ++r) {
        g.setText(r, ReadCol::Address, QStringLiteral("10.0.%1.%2").arg(r / 256).arg(r % 256));
        g.setText(r, ReadCol::Instance, QString::number(r));
        g.setText(r, ReadCol::StartBit, QString::number(r % 8));
        // "N" throughout, so the "Y" expected in the inserted row can only come from the new row
        // and not from a shifted one.
        g.setText(r, ReadCol::Enable, QStringLiteral("N"));
    }
    w.readTable()->setCurrentCell(3, ReadCol::Instance);
    click(find(w, QStringLiteral("Btn_InsRow")));
    QVERIFY(f.messages.texts().isEmpty()); // not confirmed
    QCOMPARE(g.text(3, ReadCol::Enable), QStringLiteral("Y"));
    QCOMPARE(g.text(3, ReadCol::Instance), QString());
    QCOMPARE(g.text(3, ReadCol::StartBit), QStringLiteral("0")); // hidden columns take part: a new rule
    // Rows above the insert stay put and those from row 3 on move down by one, with their hidden
    // cells: the old row 3, start bit 3, is now row 4.
    QCOMPARE(g.text(2, ReadCol::Instance), QStringLiteral("2"));
    QCOMPARE(g.text(4, ReadCol::Instance), QStringLiteral("3"));
    QCOMPARE(g.text(4, ReadCol::StartBit), QStringLiteral("3"));
    // Rule 511 has moved into the last row, and the rule that was there has dropped out of the
    // table.
    QCOMPARE(g.text(512, ReadCol::Instance), QStringLiteral("511"));
    // Number belongs to the position and does not travel with the rule.
    QCOMPARE(g.text(512, ReadCol::Number), QStringLiteral("512"));
}

void TestBACnetAccessWindow::deleteAsks()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.WriteRows = {validWriteRow("10.0.0.1"), validWriteRow("10.0.0.2"), validWriteRow("10.0.0.3")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    w.writeTable()->setCurrentCell(2, WriteCol::Instance);
    // The answer has to be in place before the click, because the question is asked and answered
    // while the click is being handled.
    f.messages.answers = {false};
    click(find(w, QStringLiteral("Btn_DelRow")));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Are you sure to delete the Row number 2")});
    QCOMPARE(w.writeGrid().text(2, WriteCol::Address), QStringLiteral("10.0.0.2"));

    f.messages.answers = {true};
    click(find(w, QStringLiteral("Btn_DelRow")));
    QCOMPARE(w.writeGrid().text(2, WriteCol::Address), QStringLiteral("10.0.0.3"));
    QCOMPARE(w.writeGrid().text(3, WriteCol::Address), QString());
    // An empty row has Enable "Y", so this is the state the read table opened with.
    QCOMPARE(w.readGrid().text(1, ReadCol::Enable), QStringLiteral("Y")); // the other table is untouched
}

// A click on a row's Enable box makes that row the one the row commands act on, not the row of
// the text cell clicked before.
void TestBACnetAccessWindow::rowCommandsActOnTheRowOfAClickedBox()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    // Each rule has its row number in its address, so the checks at the end can tell which rule
    // ended up where.
    for (int i = 1; i <= 14; ++i)
        data.ReadRows.append(validReadRow(QStringLiteral("10.0.0.%1").arg(i)));
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    RuleTableView* table = w.readTable();
    // The clicks below are aimed at cells by position, so rows 2 and 6 have to be in view.
    table->scrollToTop();
    // Makes row 6 current first. If the click on the box in row 2 did not move the current row,
    // the question below would name row 6.
    clickCell(table, table->indexOf(6, ReadCol::Instance));
    clickCell(table, table->indexOf(2, ReadCol::Enable));
    QCOMPARE(w.readGrid().text(2, ReadCol::Enable), QStringLiteral("N")); // the click unticked it
    // Without the pause the next click could be taken as the second half of a double click.
    person::waitPastDoubleClick();

    // Answered No, so the rule stays and Btn_InsRow can be tried on the same row afterwards. The
    // question's row number shows which row was meant.
    f.messages.answers = {false};
    click(find(w, QStringLiteral("Btn_DelRow")));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Are you sure to delete the Row number 2")});
    click(find(w, QStringLiteral("Btn_InsRow")));
    QCOMPARE(w.readGrid().text(2, ReadCol::Address), QString());
    QCOMPARE(w.readGrid().text(3, ReadCol::Address), QStringLiteral("10.0.0.2"));
    QCOMPARE(w.readGrid().text(15, ReadCol::Address), QStringLiteral("10.0.0.14"));
}

void TestBACnetAccessWindow::hiddenColumnsSurviveRoundTrip()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    BACnetReadRow r = validReadRow("10.0.0.1");
    // These values differ from the "0", "N" and "None" of a new rule, so a save that fell back to
    // those texts for hidden columns would show up in the comparison.
    r.StartBit = QStringLiteral("5");
    r.Swap = QStringLiteral("Y");
    r.ConvertFrom = QStringLiteral("(Float to Int) * 100");
    BACnetWriteRow wr = validWriteRow("10.0.0.1");
    wr.StartBit = QStringLiteral("7");
    wr.Swap = QStringLiteral("Y");
    wr.ConvertFrom = QStringLiteral("(Int to Float) / 10");
    // The second read rule keeps the values of validReadRow, so a value leaking from one row into
    // the next would be noticed.
    data.ReadRows = {r, validReadRow("10.0.0.2")};
    data.WriteRows = {wr};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);

    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QVERIFY(w.readTable()->isColumnHidden(ReadCol::Swap));
    // OK with nothing edited still writes the file from the tables, so the load below sees what
    // the window held.
    click(find(w, QStringLiteral("Btn_OK")));
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const BACnetAccessLoad load = loadBACnetAccess(f.bacnetFile());
    QVERIFY(load.clean());
    // Compares both lists in full, including the columns the user cannot see.
    QCOMPARE(load.data, data);
}

void TestBACnetAccessWindow::okShowsFirstFailureAndWritesNothing()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    Grid& g = w.writeGrid();
    const BACnetWriteRow row = validWriteRow("10.0.0.1");
    // Column 0 is the row number, so grid column c takes field c - 1. The loop ends before
    // WriteCol::Kept.
    for (int r : {1, 2}) {
        for (int c = WriteCol::Enable; c < WriteCol::Kept; ++c)
            g.setText(r, c, row.field(c - 1));
    }
    // One above the highest priority allowed. The row is otherwise valid, so this is the one
    // failure to report.
    g.setText(2, WriteCol::Priority, QStringLiteral("17"));
    click(find(w, QStringLiteral("Btn_OK")));
    QCOMPARE(
        f.messages.texts(), QStringList{QStringLiteral("Error in Write, row 2!! Priority must be between 0 and 16")});
    QVERIFY(w.isVisible());
    // There was no file before, so its absence proves that OK stopped before writing, even though
    // row 1 was valid.
    QVERIFY(!QFile::exists(f.bacnetFile()));
    // The offending cell is shown.
    QCOMPARE(find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->currentIndex(), 1);
    QCOMPARE(w.writeTable()->currentRow(), 2);
    QCOMPARE(w.writeTable()->currentColumn(), int(WriteCol::Priority));
    QCOMPARE(g.text(2, WriteCol::Priority), QStringLiteral("17")); // nothing is changed

    f.messages.clear();
    // 16 is the upper limit itself and passes. Correcting that cell is enough to save, and the two
    // equal rules are accepted side by side.
    g.setText(2, WriteCol::Priority, QStringLiteral("16"));
    click(find(w, QStringLiteral("Btn_OK")));
    QVERIFY(f.messages.texts().isEmpty());
    QVERIFY(!w.isVisible());
    QCOMPARE(loadBACnetAccess(f.bacnetFile()).data.WriteRows.size(), 2);
}

void TestBACnetAccessWindow::gapIsAskedAboutAtOk()
{
    // Insert Row in a full table, then OK: the rules below the new empty row would be lost.
    BACnetAccessProgram f;
    // With type 1 the Address column is headed "Slave ID", which the question below quotes. The
    // addresses are therefore plain slave numbers.
    f.setType("1");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    Grid& g = w.readGrid();
    // The instance equals the row number, so the order of the rules can be checked after the save.
    for (int r = 1; r <= 512; ++r) {
        BACnetReadRow row = validReadRow(QStringLiteral("5"));
        row.Instance = QString::number(r);
        for (int c = ReadCol::Enable; c < ReadCol::Kept; ++c)
            g.setText(r, c, row.field(c - 1));
    }
    // After the insert, rule 1 is in row 1, row 2 is empty and rules 2 to 511 fill rows 3 to 512.
    // That makes the 510 rules the question counts.
    w.readTable()->setCurrentCell(2, ReadCol::Enable);
    click(find(w, QStringLiteral("Btn_InsRow")));
    const QString question
        = QStringLiteral("BACnet Read: row 2 has no \"Slave ID\", so the 510 rules below it would not be saved.\n\n"
                         "Yes: close the gap (the rules below it move up) and save.\nNo: go back to the table.");

    f.messages.answers = {false};
    click(find(w, QStringLiteral("Btn_OK")));
    QCOMPARE(f.messages.texts(), QStringList{question});
    QVERIFY(w.isVisible());
    QVERIFY(!QFile::exists(f.bacnetFile()));
    // No leads the user to the cell whose missing text makes the gap, not just to the row.
    QCOMPARE(w.readTable()->currentRow(), 2);
    QCOMPARE(w.readTable()->currentColumn(), int(ReadCol::Address));

    f.messages.clear();
    // The tables did not change after No, so the same question returns word for word before Yes
    // takes effect.
    f.messages.answers = {true};
    click(find(w, QStringLiteral("Btn_OK")));
    QCOMPARE(f.messages.texts(), QStringList{question});
    QVERIFY(!w.isVisible());
    // 511 rules saved in their order; only the last one, pushed out by the insert, is gone.
    const QList<BACnetReadRow> saved = loadBACnetAccess(f.bacnetFile()).data.ReadRows;
    // Rule 1 plus the 510 moved up gives 511. Instance 2 at index 1 shows that the gap closed
    // without leaving an empty rule.
    QCOMPARE(saved.size(), 511);
    QCOMPARE(saved.at(1).Instance, QStringLiteral("2"));
    QCOMPARE(saved.last().Instance, QStringLiteral("511"));
}

void TestBACnetAccessWindow::writeFailureKeepsWindowOpen()
{
    BACnetAccessProgram f;
    f.setType("0");
    // Nothing here creates the folder "gone", so the file can be neither read at opening nor
    // created at OK.
    f.ctx.folders.bacnetMasterAccessFile = f.dir.filePath(QStringLiteral("gone/BACnet_Master_Access.xml"));
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    w.readGrid().setText(1, ReadCol::Mnemonic, QStringLiteral("kept"));
    click(find(w, QStringLiteral("Btn_OK")));
    // The count also covers the opening: a rules file that does not exist is no reason for a
    // message, so the one text comes from the failed write.
    QCOMPARE(f.messages.shown.size(), 1);
    // The message has to begin with the path in the platform's own notation, so the user sees
    // which file failed.
    QVERIFY(f.messages.texts().first().startsWith(QDir::toNativeSeparators(f.ctx.folders.bacnetMasterAccessFile)));
    QVERIFY(w.isVisible());
    // After a failed write the typed text is still in the table, and OK can be tried again.
    QCOMPARE(w.readGrid().text(1, ReadCol::Mnemonic), QStringLiteral("kept"));
}

void TestBACnetAccessWindow::malformedFileOpensEmptyWithOneMessage()
{
    BACnetAccessProgram f;
    f.setType("0");
    // The row itself is complete, but the elements around it are not closed. The table must stay
    // empty and not show the part read before the error.
    const QByteArray broken = "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"1.2.3.4\"/>";
    writeFile(f.bacnetFile(), broken);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(f.bacnetFile()));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
    click(find(w, QStringLiteral("Btn_Cancel")));
    // Cancel leaves the damaged file byte for byte, so its contents can still be repaired by hand.
    QCOMPARE(readBytes(f.bacnetFile()), broken);

    // A file without its write list shows the read rows and says so.
    f.messages.clear();
    // Well-formed XML this time, with the write list missing. What can be read is shown, unlike
    // the malformed file above.
    writeFile(f.bacnetFile(),
        "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"1.2.3.4\"/>"
        "</BACnet_Read></BACnet_Master_Access>");
    showAndWait(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(QStringLiteral("BACnet_Write")));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QStringLiteral("1.2.3.4"));
}

// The reason is the part of the message that follows the file's path and a colon.
void TestBACnetAccessWindow::specialFileOpensEmpty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo"
                            << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("a link to /dev/zero") << "zero"
                                         << "is a device, not a regular file";
}

// A rules file that is a FIFO or a device once blocked the window for good or filled the memory: it
// now opens at once with empty tables, naming the file and why, and Cancel leaves the file be.
void TestBACnetAccessWindow::specialFileOpensEmpty()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    BACnetAccessProgram f;
    f.setType("0");
    // Opening a FIFO for reading normally waits for a writer, and there is none here. /dev/zero
    // has no end, so reading it whole would not finish.
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(f.bacnetFile()).constData(), 0644) == 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), f.bacnetFile()));
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    // That this line is reached at all shows that the opening did not wait on the file.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(
        f.messages.texts().first().contains(QDir::toNativeSeparators(f.bacnetFile()) + QStringLiteral(": ") + reason),
        qPrintable(f.messages.texts().first()));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
    click(find(w, QStringLiteral("Btn_Cancel")));
    // QFileInfo follows links, so isFile() is false for the FIFO and for the link to the device. A
    // regular file put in its place would make it true. isSymLink() looks at the link itself.
    const QFileInfo after(f.bacnetFile());
    QVERIFY(after.exists() && !after.isFile());
    QCOMPARE(after.isSymLink(), kind == QLatin1String("zero"));
}

// 1,024 rules with merge-conflict markers around one row: OK keeps the file's bytes beside it
// before the rules the window could show replace it; a file another program changed meanwhile
// is overwritten only on Yes.
void TestBACnetAccessWindow::okKeepsUnreadableAndAsksAboutChanged()
{
    BACnetAccessProgram f;
    f.setType("0");
    QByteArray rows;
    for (int i = 0; i < 1024; ++i) {
        const QByteArray row = "<row IP_Address_Slave_ID=\"10.0.0.1\" Instance=\"" + QByteArray::number(i) + "\"/>\n";
        // At index 700 the row appears twice between the markers, as in an unresolved merge. The
        // "<" signs of the marker are not valid XML, so the file cannot be parsed in full.
        rows += i == 700 ? "<<<<<<< HEAD\n" + row + "=======\n" + row + ">>>>>>> theirs\n" : row;
    }
    const QByteArray broken
        = "<BACnet_Master_Access><BACnet_Read>\n" + rows + "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>\n";
    writeFile(f.bacnetFile(), broken);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QCOMPARE(f.messages.shown.size(), 1);
    // Drops the message of the opening, so the counts below concern OK alone.
    f.messages.clear();
    click(find(w, QStringLiteral("Btn_OK")));
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    const QDir config = QFileInfo(f.bacnetFile()).dir();
    // The end of the kept file's name varies, hence the pattern. Exactly one match means that a
    // single OK makes a single copy.
    const QStringList kept = config.entryList({"BACnet_Master_Access.xml.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readBytes(config.filePath(kept.first())), broken);
    // The warning informs but does not hold the save back: the window closes.
    QVERIFY(!w.isVisible());

    // Opened again; meanwhile a "git pull" brings other rules.
    f.messages.clear();
    showAndWait(w);
    const QByteArray pulled = "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"10.0.0.9\"/></BACnet_Read>"
                              "<BACnet_Write/></BACnet_Master_Access>\n";
    // Written after the window has loaded its rules and before OK, which is the moment the change
    // has to be noticed.
    writeFile(f.bacnetFile(), pulled);
    f.messages.answers = {false};
    click(find(w, QStringLiteral("Btn_OK")));
    // The list was cleared before reopening, so this count also shows that the file written by the
    // first OK opens without a message.
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Question);
    QVERIFY(w.isVisible());
    // After No the other program's rules are still on disk, and the window keeps its own for a
    // later decision.
    QCOMPARE(readBytes(f.bacnetFile()), pulled);
}

void TestBACnetAccessWindow::cancelDiscardsEdits()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    // One edit changes a loaded rule and the other fills an empty row. Reopening has to restore
    // the first and clear the second.
    w.readGrid().setText(1, ReadCol::Address, QStringLiteral("9.9.9.9"));
    w.readGrid().setText(5, ReadCol::Address, QStringLiteral("9.9.9.9"));
    click(find(w, QStringLiteral("Btn_Cancel")));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // The same window object is shown again, so its tables must be filled from the file anew and
    // not keep their earlier contents.
    showAndWait(w);
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QStringLiteral("10.0.0.1"));
    QCOMPARE(w.readGrid().text(5, ReadCol::Address), QString());
    QCOMPARE(w.readGrid().text(5, ReadCol::Enable), QStringLiteral("Y"));
    QCOMPARE(loadBACnetAccess(f.bacnetFile()).data, data);
}

// Escape (also the one meant for a list that had already closed), the close box and Cancel ask
// text 424's question once a table was changed; No keeps the edits.
void TestBACnetAccessWindow::escapeAndCloseBoxAskAfterAChange_data()
{
    // The end of "how" picks the way out and its start picks the preparation. "list, Escape"
    // matches both: the list is opened and closed first, then Escape is pressed for the window.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("asks");

    QTest::newRow("Escape, nothing changed") << "Escape" << false << false;
    QTest::newRow("Escape after a typed instance") << "Escape" << true << true;
    QTest::newRow("Escape after a list closed with Escape") << "list, Escape" << true << true;
    QTest::newRow("close box after a typed instance") << "close box" << true << true;
    QTest::newRow("Cancel after a typed instance") << "Cancel" << true << true;
}

void TestBACnetAccessWindow::escapeAndCloseBoxAskAfterAChange()
{
    QFETCH(QString, how);
    QFETCH(bool, edit);
    QFETCH(bool, asks);

    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    // Kept as bytes, so that even a rewrite with equal rules but different formatting would be
    // noticed at the end.
    const QByteArray before = readBytes(f.bacnetFile());
    QVERIFY(!before.isEmpty());
    TFBACnetAccess w(f.ctx);
    // The typed keys below name no widget, so they need an active window to reach the cell.
    showActive(w);
    RuleTableView* table = w.readTable();
    clickCell(table, table->indexOf(1, ReadCol::Instance));
    if (edit) {
        QVERIFY(person::type(QStringLiteral("12")));
        // Return commits the cell editor. The grid is then polled, since the text may arrive there
        // a little later.
        QVERIFY(person::press(Qt::Key_Return));
        QTRY_COMPARE(w.readGrid().text(1, ReadCol::Instance), QStringLiteral("12"));
    }
    if (how.startsWith(QLatin1String("list"))) {
        // The Position list opened and closed with Escape: the next Escape is the window's.
        person::waitPastDoubleClick();
        QVERIFY(table->openList(1, ReadCol::Position));
        auto* combo = qobject_cast<QComboBox*>(cellEditor(table));
        QVERIFY(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        // Sent to the list itself, so this Escape closes only the list and the window must remain
        // open.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(w.isVisible());
        QTest::qWait(150); // the user sees the list close
    }
    // Called twice where a question is expected, first answered No and then Yes, and once where
    // none is.
    auto leave = [&] {
        if (how.endsWith(QLatin1String("Escape")))
            QVERIFY(person::press(Qt::Key_Escape));
        else if (how == QLatin1String("close box"))
            w.close();
        else
            click(find(w, QStringLiteral("Btn_Cancel")));
    };
    const QStringList question{QStringLiteral("Do you want to exit without saving changes?")};
    if (asks) {
        f.messages.answers = {false};
        leave();
        QCOMPARE(f.messages.texts(), question);
        QVERIFY(w.isVisible());
        // No must keep the window open with the typed instance still in its cell.
        QCOMPARE(w.readGrid().text(1, ReadCol::Instance), QStringLiteral("12"));
        f.messages.clear();
        f.messages.answers = {true};
    }
    leave();
    // After the clear above, one question belongs to the second attempt. With nothing changed the
    // window closes without asking.
    QCOMPARE(f.messages.texts(), asks ? question : QStringList());
    QVERIFY(!w.isVisible());
    QCOMPARE(readBytes(f.bacnetFile()), before);
}

// A rule typed into an empty row, or into a row that Insert Row made, is stored with the texts an
// imported rule has: unticked boxes "N", Start Bit "0", Swap "N", Convertion "None".
void TestBACnetAccessWindow::handEnteredRulesAreStoredLikeImportedOnes()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    const BACnetReadRow read = validReadRow("10.0.0.7");
    const BACnetWriteRow write = validWriteRow("10.0.0.7");
    // Fills in what a user would type and skips hidden columns, tick boxes and empty cells, so
    // those keep what the grid put there. That is what the checks after OK are about. Column 0 is
    // the row number, hence c - 1.
    auto typeRow = [](Grid& grid, int row, const QStringList& cells) {
        for (int c = 1; c < grid.columnCount(); ++c) {
            if (!grid.isColumnHidden(c) && !grid.isCheckBoxColumn(c) && !cells.at(c - 1).isEmpty())
                grid.setText(row, c, cells.at(c - 1));
        }
    };
    typeRow(w.readGrid(), 1, read.cells());
    typeRow(w.writeGrid(), 1, write.cells());
    // Row 2 of each table is made by Insert Row, then typed.
    for (int page : {0, 1}) {
        // Btn_InsRow works on the page in front, so the page has to be switched before the row is
        // chosen.
        find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->setCurrentIndex(page);
        RuleTableView* table = page == 0 ? w.readTable() : w.writeTable();
        table->setCurrentCell(2, page == 0 ? int(ReadCol::Address) : int(WriteCol::Address));
        click(find(w, QStringLiteral("Btn_InsRow")));
        typeRow(table->grid(), 2, page == 0 ? read.cells() : write.cells());
    }
    click(find(w, QStringLiteral("Btn_OK")));
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));

    // Row 1 of each list was typed into an untouched row and row 2 into an inserted one. The loops
    // below expect the same texts from both.
    const BACnetAccessData saved = loadBACnetAccess(f.bacnetFile()).data;
    QCOMPARE(saved.ReadRows.size(), 2);
    QCOMPARE(saved.WriteRows.size(), 2);
    for (const BACnetReadRow& r : saved.ReadRows) {
        QCOMPARE(r.Enable, QStringLiteral("Y"));
        QCOMPARE(r.Enable_Destination, QStringLiteral("N"));
        QCOMPARE(r.StartBit, QStringLiteral("0"));
        QCOMPARE(r.Swap, QStringLiteral("N"));
        QCOMPARE(r.ConvertFrom, QStringLiteral("None"));
        // An empty text cell is stored empty: no default is filled in for the length.
        QCOMPARE(r.Destination_Length, QString());
    }
    for (const BACnetWriteRow& r : saved.WriteRows) {
        QCOMPARE(r.Enable, QStringLiteral("Y"));
        QCOMPARE(r.Enable_Destination, QStringLiteral("N"));
        QCOMPARE(r.OnChange, QStringLiteral("N"));
        QCOMPARE(r.OnTimer, QStringLiteral("N"));
        QCOMPARE(r.StartBit, QStringLiteral("0"));
        QCOMPARE(r.Swap, QStringLiteral("N"));
        QCOMPARE(r.ConvertFrom, QStringLiteral("None"));
    }

    // An imported rule carries the same texts in those cells, but for a write rule's Enable: it
    // waits until the user picks the place it sends.
    EdeObject object;
    object.objectType = 2;
    object.objectInstance = 5;
    object.commandable = true;
    // With both read and write set, the one object has to yield a rule in each list, as the two
    // first() calls below require.
    object.import = object.read = object.write = true;
    BACnetAccessData imported;
    addEdeRows(imported, {object}, QStringLiteral("10.0.0.7"), 0);
    const BACnetReadRow& r = imported.ReadRows.first();
    const BACnetWriteRow& wr = imported.WriteRows.first();
    // The extra parentheses keep the commas of the braced lists from being taken as separators of
    // the macro's arguments.
    QCOMPARE((QStringList{r.Enable, r.Enable_Destination, r.StartBit, r.Swap, r.ConvertFrom}),
        (QStringList{"Y", "N", "0", "N", "None"}));
    QCOMPARE(
        (QStringList{wr.Enable, wr.Enable_Destination, wr.OnChange, wr.OnTimer, wr.StartBit, wr.Swap, wr.ConvertFrom}),
        (QStringList{"N", "N", "N", "N", "0", "N", "None"}));
    // The imported write rule has no Position yet, which is why its Enable starts as "N", while
    // the hand-entered one above has "Y".
    QCOMPARE(wr.Position, QString());
}

void TestBACnetAccessWindow::propertyHint()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    Grid& g = w.readGrid();
    // The hint depends on type and property together: Present Value has one for Binary Input but
    // not for Analog Value, and Status Flags has one for Analog Input but not while the type is
    // empty.
    const QList<std::tuple<QString, QString, QString>> cases = {
        {"Binary Input", "Present Value (85)", "1"},
        {"Analog Value", "Present Value (85)", ""},
        {"Analog Input", "Status Flags (111)", "1"},
        {"", "Status Flags (111)", ""},
    };
    int row = 1;
    for (const auto& [type, property, hint] : cases) {
        // Both cells are set before the tip is read, since either one alone does not settle it. A
        // row per case keeps earlier cases from playing a part.
        g.setText(row, ReadCol::ObjectType, type);
        g.setText(row, ReadCol::Property, property);
        QCOMPARE(cellTip(w.readTable(), row, ReadCol::Property), hint);
        QCOMPARE(cellTip(w.readTable(), row, ReadCol::ObjectType), QString()); // only the Property column
        ++row;
    }
    // A binary type with Present Value, much like the first case above, gives no tip here: the
    // hint belongs to the read table.
    w.writeGrid().setText(1, WriteCol::ObjectType, QStringLiteral("Binary Value"));
    w.writeGrid().setText(1, WriteCol::Property, QStringLiteral("Present Value (85)"));
    QCOMPARE(cellTip(w.writeTable(), 1, WriteCol::Property), QString());
}

// Supplies main() with the application object the windows need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestBACnetAccessWindow)
#include "test_bacnet_access_window.moc"
