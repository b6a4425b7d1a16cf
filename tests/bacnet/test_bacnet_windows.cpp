/*
 * Drives the Set BACnet Access window and its EDE import window against a temporary configuration
 * folder, through buttons, cells, mouse clicks and key presses. A typical test writes its input
 * files, opens the window, acts on it, and then compares the grids, the messages collected in the
 * fixture and the rules file on disk. Answers to questions are put into the fixture before the
 * action that asks, and files are written before the opening that reads them. The import window
 * runs its own event loop inside the click that starts it, so code for it is queued with
 * whileImportWindowShows before that click.
 */
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "support/BACnetRows.h"
#include "support/EdeFiles.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableHistory.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// The type goes into the element as it is, so a test can also write a text that is no number, such
// as "x". The address element beside it gives the reader a neighbour to skip.
QByteArray parGen(const QByteArray& type)
{
    return "<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_Type>" + type + "</BACnet_Type></Par_Gen>";
}

// The path is joined by the compiler from adjacent string literals, so TARVEX_TEST_DATA must be
// defined as a quoted string. The fixture name is appended as Latin-1.
QString edeFixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/ede/") + QLatin1String(name);
}

// A configuration folder with the program-wide state the window needs.
struct Fixture : TemporaryProgram {
    // Each test makes its own Fixture, so no file, message or scripted answer passes from one
    // test, or from one data row, to the next.
    Fixture() { openConfiguration(); }
    // Call this before open(): the window takes the type from the file when it opens.
    // headingsByType shows that a type written later counts from the next opening.
    void setType(const QByteArray& type) { writeFile(ctx.folders.parGenFile, parGen(type)); }
    // Taken from the context at each call, not stored, so a test that points the context at
    // another path gets that path here too.
    QString bacnetFile() const { return ctx.folders.bacnetMasterAccessFile; }
};

// Shows the window as exec() would and lets the deferred messages appear.
void open(TFBACnetAccess& w)
{
    w.show();
    // show() returns at once, unlike exec(), so the events have to be run by hand. Without this
    // line the tests would compare the message list before the deferred messages of the opening
    // are in it.
    QCoreApplication::processEvents();
}

// Wording for exactly one added write rule. For larger counts the sentence changes in several
// places, not just in its number, so writeRulesWait below builds that form.
const QString kOneWriteRuleWaits = QStringLiteral("1 write rule was added without a Position and is not enabled: "
                                                  "pick in its Position column the place it sends, then enable it.");
// Plural form, used here with counts from 2 to 4. A count of 1 would give a sentence the window
// does not show; use kOneWriteRuleWaits for that.
QString writeRulesWait(int count)
{
    return QStringLiteral("%1 write rules were added without a Position and are not enabled: pick in their Position "
                          "column the place each one sends, then enable them.")
        .arg(count);
}

// Asks the model for its tooltip text instead of hovering, so no timing is involved. A cell
// without a tip gives an invalid variant, whose text is empty, and compares equal to QString().
QString cellTip(RuleTableView* table, int row, int column)
{
    return table->model()->data(table->indexOf(row, column), Qt::ToolTipRole).toString();
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name without that ending, which then runs once
// for each row.
class TestBACnetWindows : public QObject {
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
    void importAddsRowsAfterExistingOnes();
    void importRefusesWriteOfReadOnlyObject();
    void importChecksAddress();
    void importOfShortFileShowsMessage();
    void importCancelledDialogAddsNothing();
    void importFileDialogSpeaksTheLanguage();
    void importFilter_data();
    void importFilter();
    void importFilterKeepsHiddenMarks();
    void importAsksAboutObjectsAlreadyInTables_data();
    void importAsksAboutObjectsAlreadyInTables();
    void importReadOnlyTypes();
    void importSaysWhatWasNotAdded();
    void importReadRowsLeaveDali2PlacesFree();
    void importHeadingsFitEveryLanguage_data();
    void importHeadingsFitEveryLanguage();

    void clipboardCopyPasteCutDelete();
    void pasteRefusedWhole_data();
    void pasteRefusedWhole();
    void pasteRowsFromSpreadsheet();
    void undoAndRedo();
    void findField();
};

// The first row and the "0" row expect the same heading and visible column. They differ in the
// message alone, which shows that a missing file falls back to type 0 but is reported.
void TestBACnetWindows::headingsByType_data()
{
    QTest::addColumn<QByteArray>("type"); // empty: no ParGen.xml
    QTest::addColumn<bool>("message1457");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("no ParGen.xml") << QByteArray() << true << "IP Address" << false;
    QTest::newRow("BACnet/IP") << QByteArray("0") << false << "IP Address" << false;
    QTest::newRow("MS/TP") << QByteArray("1") << false << "Slave ID" << false;
    // The one row with a hidden address column: for type 2 the heading keeps its IP wording, but
    // column 2 is out of sight in both tables.
    QTest::newRow("other type") << QByteArray("2") << false << "IP Address" << true;
    // A type that is no number counts as 0, without a message; the bacnetType() check in the test
    // expects 0 for this row too.
    QTest::newRow("not a number") << QByteArray("x") << false << "IP Address" << false;
}

// Opens the window twice. The first opening checks what the data row expects, the second that the
// same window object takes a changed type, so headings and hidden columns must be set at each
// opening and not once in the constructor.
void TestBACnetWindows::headingsByType()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, message1457);
    QFETCH(QString, heading);
    QFETCH(bool, hidden);
    Fixture f;
    // An empty type stands for no file at all, which is a different case from a file with an empty
    // element.
    if (!type.isEmpty())
        f.setType(type);
    TFBACnetAccess w(f.ctx);
    open(w);
    const QStringList expected = message1457
        ? QStringList{QStringLiteral("Select the BACnet Type in the \"Set Communication\" section")}
        : QStringList{};
    QCOMPARE(f.messages.texts(), expected);
    QCOMPARE(w.readGrid().header(2), heading);
    QCOMPARE(w.writeGrid().header(2), heading);
    QCOMPARE(w.readTable()->isColumnHidden(2), hidden);
    QCOMPARE(w.writeTable()->isColumnHidden(2), hidden);
    // Columns 14 to 16 of the read table are Start Bit, Swap and the conversion, between Position
    // (13) and Mnemonic (17). They are hidden whatever the type; in the write table the same three
    // are 18 to 20.
    for (int c : {14, 15, 16})
        QVERIFY(w.readTable()->isColumnHidden(c));
    for (int c : {18, 19, 20})
        QVERIFY(w.writeTable()->isColumnHidden(c));
    QCOMPARE(w.bacnetType(), type == "1" ? 1 : type == "2" ? 2 : 0);

    // A type file written later is read at the next opening.
    w.reject();
    // The first data row has left its message about the missing type file in the list. Cleared
    // here, the list shows what the second opening says and nothing older.
    f.messages.clear();
    f.setType("1");
    open(w);
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(w.readGrid().header(2), QStringLiteral("Slave ID"));
    // For the "other type" row this column was hidden a moment ago. The check fails if the window
    // hides the column for type 2 but does not show it again for another type.
    QVERIFY(!w.readTable()->isColumnHidden(2));
}

// The checks have to hold on whatever screen the tests run on, so most of them are bounds. The
// exact width is compared where the screen has ample room for it.
void TestBACnetWindows::windowSize()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    QCOMPARE(w.minimumHeight(), 337);
    // As tall as the screen leaves room for, and no taller.
    QVERIFY(w.height() > 337);
    // frameGeometry() includes the title bar and borders, so the whole window with its frame has
    // to lie in the area that panels and docks leave free.
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The width the layout aims at depends on the screen: below 1271 pixels it is 1000, otherwise
    // 1305. On a screen 1280 wide the aim is 1305, more than there is, so the bounds here allow a
    // smaller window.
    const int laidOut = screenWidth < 1271 ? 1000 : 1305;
    // A screen narrower than that gets a narrower window.
    QVERIFY(w.width() <= laidOut);
    // The 50 pixels leave room for the frame and its surroundings. With 1920 pixels available,
    // 1920 is more than 1355 and the width must be exactly 1305; with 1340 available the upper
    // bound above is all that is asked.
    if (w.screen()->availableGeometry().width() > laidOut + 50)
        QCOMPARE(w.width(), laidOut);
    QCOMPARE(w.windowTitle(), QStringLiteral("Set BACnet Access"));
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->tabText(1), QStringLiteral("BACnet Write"));
    QCOMPARE(w.readTable()->columnWidth(17), 345);
    QCOMPARE(w.writeTable()->columnWidth(4), 100);
}

// Opens the window three times: without a DALI-2 rules file, with one, and with one that cannot be
// read. The write list follows the file at each opening, while the read list keeps its fixed
// entries.
void TestBACnetWindows::positionLists()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    QStringList devices;
    for (int i = 0; i < 64; ++i)
        devices.append(QStringLiteral("Device %1").arg(i));
    QCOMPARE(w.writeGrid().columnItems(17), devices);
    const QStringList read = w.readGrid().columnItems(13);
    // 64 devices, 16 groups, Broadcast and 16 scenes make 97. Counted from 0, the groups take 64
    // to 79, Broadcast is 80 and the scenes take 81 to 96, which the next three checks pin down.
    QCOMPARE(read.size(), 97);
    QCOMPARE(read.at(64), QStringLiteral("Group 1"));
    QCOMPARE(read.at(80), QStringLiteral("Broadcast"));
    QCOMPARE(read.last(), QStringLiteral("Scene 16"));

    // Each row is a case of its own: enabled, disabled, Enable absent, Enable in lower case, no
    // Position attribute, an empty Position, and a place that occurs twice. The row without the
    // attribute adds nothing, but the empty one adds an empty entry.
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
    // The window has to be closed and shown again: its lists are built at an opening, so a file
    // written while it is open changes nothing in them.
    w.reject();
    open(w);
    QVERIFY(f.messages.texts().isEmpty());
    // The enabled rules as the compiler takes them: Enable "Y" in either case, or absent.
    QCOMPARE(w.writeGrid().columnItems(17), devices + QStringList({"5", "7", "8", "", "5"}));
    // The DALI-2 places belong to the write list alone. The read list must not grow by them.
    QCOMPARE(w.readGrid().columnItems(13).size(), 97);

    // A rules file that cannot be read leaves the devices only, and says so once.
    writeFile(f.ctx.folders.dali2AccessFile, "<DALI2_Access><DALI2_SetAccess_Rules>");
    w.reject();
    open(w);
    // No message has come up to here, so a count of 1 belongs to this opening. The file holds two
    // unclosed elements and is not well-formed XML.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(QStringLiteral("DALI2_Access.xml")));
    QCOMPARE(w.writeGrid().columnItems(17), devices);
}

// Read and write rows have different columns, so a row copied in one table must not be pasted into
// the other. The window keeps one "row copied" flag for each table, and Paste looks at the flag of
// the page shown.
void TestBACnetWindows::copyReadPasteWriteIsRefused()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readGrid().setText(1, 2, QStringLiteral("10.0.0.1"));
    // The row commands act on the current row, so it must be set before the button is pressed.
    // Writing text into the grid does not select anything.
    w.readTable()->setCurrentCell(1, 2);
    w.findChild<QPushButton*>(QStringLiteral("Btn_CopyRow"))->click();
    QVERIFY(w.rowCopied(BACnetTable::Read));
    QVERIFY(!w.rowCopied(BACnetTable::Write));

    // The buttons are shared by both pages and serve the one that is shown. Without the change of
    // page, Paste would work on the read table, where a copied row is waiting.
    w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    w.writeTable()->setCurrentCell(2, 3);
    w.findChild<QPushButton*>(QStringLiteral("Btn_PasteRow"))->click();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error!!! Copy a valid row before Paste it")});
    QCOMPARE(w.writeGrid().text(2, 2), QString());

    // The flags do not survive a new opening.
    w.reject();
    open(w);
    QVERIFY(!w.rowCopied(BACnetTable::Read) && !w.rowCopied(BACnetTable::Write));
}

// Copies row 3 to the free row 7 of the same table. The saved file gives the window real rows to
// start from, so the test also covers a row that was loaded and not typed.
void TestBACnetWindows::pasteWithinTable()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2"), validReadRow("10.0.0.3")};
    data.ReadRows[2].Mnemonic = QStringLiteral("third");
    // The last argument is the BACnet type the file is written for and matches setType("0") above.
    // A refused save would leave no file and an empty table, so the result is checked first.
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readTable()->setCurrentCell(3, 4);
    w.findChild<QPushButton*>(QStringLiteral("Btn_CopyRow"))->click();
    w.readTable()->setCurrentCell(7, 1);
    w.findChild<QPushButton*>(QStringLiteral("Btn_PasteRow"))->click();
    QVERIFY(f.messages.texts().isEmpty()); // row 7 was free: no question
    // Column 0 holds the row number, which differs between rows 3 and 7, so the comparison starts
    // at 1. Hidden columns are passed over: the test makes no statement on what Paste Row does
    // with them.
    for (int c = 1; c < ReadCol::Count; ++c) {
        if (!w.readGrid().isColumnHidden(c))
            QCOMPARE(w.readGrid().text(7, c), w.readGrid().text(3, c));
    }
    QCOMPARE(w.readGrid().text(7, ReadCol::Mnemonic), QStringLiteral("third"));
}

// Fills the whole table first, so that the insert has to push a rule out at the bottom. Each row
// carries its own number as Instance, which shows afterwards where it went.
void TestBACnetWindows::insertAtRow3()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    Grid& g = w.readGrid();
    for (int r = 1; r <= 512; ++r) {
        g.setText(r, ReadCol::Address, QStringLiteral("10.0.%1.%2").arg(r / 256).arg(r % 256));
        g.setText(r, ReadCol::Instance, QString::number(r));
        g.setText(r, ReadCol::StartBit, QString::number(r % 8));
        g.setText(r, ReadCol::Enable, QStringLiteral("N"));
    }
    w.readTable()->setCurrentCell(3, ReadCol::Instance);
    w.findChild<QPushButton*>(QStringLiteral("Btn_InsRow"))->click();
    QVERIFY(f.messages.texts().isEmpty()); // not confirmed
    // The rows were filled with "N", so a "Y" here can come from nothing but the defaults of a new
    // row, not from a neighbour that was copied.
    QCOMPARE(g.text(3, ReadCol::Enable), QStringLiteral("Y"));
    QCOMPARE(g.text(3, ReadCol::Instance), QString());
    QCOMPARE(g.text(3, ReadCol::StartBit), QStringLiteral("0")); // hidden columns take part: a new rule
    QCOMPARE(g.text(2, ReadCol::Instance), QStringLiteral("2"));
    QCOMPARE(g.text(4, ReadCol::Instance), QStringLiteral("3"));
    QCOMPARE(g.text(4, ReadCol::StartBit), QStringLiteral("3"));
    // Row 511 has moved to 512, and the rule that was there, Instance 512, is gone. The insert
    // says nothing about that loss.
    QCOMPARE(g.text(512, ReadCol::Instance), QStringLiteral("511"));
    // The row number in column 0 belongs to the place and not to the rule, so it must not move
    // down with the other cells.
    QCOMPARE(g.text(512, 0), QStringLiteral("512"));
}

// Presses Delete Row twice on row 2, first answering No, then Yes. The current row has to survive
// the refused delete, as the second press does not select it again.
void TestBACnetWindows::deleteAsks()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.WriteRows = {validWriteRow("10.0.0.1"), validWriteRow("10.0.0.2"), validWriteRow("10.0.0.3")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    w.writeTable()->setCurrentCell(2, 5);
    // The answer has to be in place before the click, because the question is asked and answered
    // inside it. False stands for No.
    f.messages.answers = {false};
    w.findChild<QPushButton*>(QStringLiteral("Btn_DelRow"))->click();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Are you sure to delete the Row number 2")});
    QCOMPARE(w.writeGrid().text(2, 2), QStringLiteral("10.0.0.2"));

    f.messages.answers = {true};
    w.findChild<QPushButton*>(QStringLiteral("Btn_DelRow"))->click();
    QCOMPARE(w.writeGrid().text(2, 2), QStringLiteral("10.0.0.3"));
    QCOMPARE(w.writeGrid().text(3, 2), QString());
    QCOMPARE(w.readGrid().text(1, 1), QStringLiteral("Y")); // the other table is untouched
}

// A click on a row's Enable box makes that row the one the row commands act on, not the row of
// the text cell clicked before.
void TestBACnetWindows::rowCommandsActOnTheRowOfAClickedBox()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    for (int i = 1; i <= 14; ++i)
        data.ReadRows.append(validReadRow(QStringLiteral("10.0.0.%1").arg(i)));
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    // Real mouse events need a window that is on the screen and laid out. Before that, the cell
    // rectangles used for the clicks could be those of another size.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    RuleTableView* table = w.readTable();
    table->scrollToTop();
    auto cellCentre = [table](int row, int column) { return table->visualRect(table->indexOf(row, column)).center(); };
    // Makes row 6 current by a click on a text cell. If the click on the box in row 2 did not move
    // the current row, Delete would name row 6 and the test would fail.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(6, ReadCol::Instance));
    // Two clicks in quick succession can be taken as a double click, which has another meaning in
    // a table cell. The pause makes each click count singly.
    person::waitPastDoubleClick();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(2, ReadCol::Enable));
    QCOMPARE(w.readGrid().text(2, ReadCol::Enable), QStringLiteral("N")); // the click unticked it
    person::waitPastDoubleClick();

    // Answering No keeps all fourteen rules, so the insert that follows can be checked against an
    // unchanged table. The number in the question already tells which row the command would have
    // used.
    f.messages.answers = {false};
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_DelRow")), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Are you sure to delete the Row number 2")});
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_InsRow")), Qt::LeftButton);
    QCOMPARE(w.readGrid().text(2, ReadCol::Address), QString());
    QCOMPARE(w.readGrid().text(3, ReadCol::Address), QStringLiteral("10.0.0.2"));
    QCOMPARE(w.readGrid().text(15, ReadCol::Address), QStringLiteral("10.0.0.14"));
}

// Opens a file and presses OK without an edit. Whatever the window drops or resets between loading
// and saving shows up as a difference in the data.
void TestBACnetWindows::hiddenColumnsSurviveRoundTrip()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    BACnetReadRow r = validReadRow("10.0.0.1");
    // These values differ from what a new rule holds ("0", "N" and "None"), so cells replaced by
    // the defaults would be noticed. The second read row keeps the ordinary values beside them.
    r.StartBit = QStringLiteral("5");
    r.Swap = QStringLiteral("Y");
    r.ConvertFrom = QStringLiteral("(Float to Int) * 100");
    BACnetWriteRow wr = validWriteRow("10.0.0.1");
    wr.StartBit = QStringLiteral("7");
    wr.Swap = QStringLiteral("Y");
    wr.ConvertFrom = QStringLiteral("(Int to Float) / 10");
    data.ReadRows = {r, validReadRow("10.0.0.2")};
    data.WriteRows = {wr};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);

    TFBACnetAccess w(f.ctx);
    open(w);
    QVERIFY(w.readTable()->isColumnHidden(ReadCol::Swap));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const BACnetAccessLoad load = loadBACnetAccess(f.bacnetFile());
    QVERIFY(load.clean());
    // Compares both tables whole, not just the three hidden fields, so a column that shifts or a
    // rule that is lost fails here too.
    QCOMPARE(load.data, data);
}

// Two write rules, the second with one bad value, are refused as a whole: no file comes into
// being, not even with the good first rule. The same window then saves once the value is
// corrected.
void TestBACnetWindows::okShowsFirstFailureAndWritesNothing()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    Grid& g = w.writeGrid();
    const BACnetWriteRow row = validWriteRow("10.0.0.1");
    for (int r : {1, 2}) {
        // Grid columns count from 1, as column 0 is the row number, while the fields of a rule
        // count from 0. Hence field(c - 1), which also fills the hidden columns.
        for (int c = 1; c < WriteCol::Count; ++c)
            g.setText(r, c, row.field(c - 1));
    }
    // One above the highest priority allowed. Further down the same cell gets 16, the limit
    // itself, which has to pass, so both sides of the limit are tested.
    g.setText(2, WriteCol::Priority, QStringLiteral("17"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(
        f.messages.texts(), QStringList{QStringLiteral("Error in Write, row 2!! Priority must be between 0 and 16")});
    QVERIFY(w.isVisible());
    QVERIFY(!QFile::exists(f.bacnetFile()));
    // The offending cell is shown.
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->currentIndex(), 1);
    // The read page was shown when OK was pressed. The window therefore has to change the page as
    // well as the cell to bring the user to the fault.
    QCOMPARE(w.writeTable()->currentRow(), 2);
    QCOMPARE(w.writeTable()->currentColumn(), int(WriteCol::Priority));
    QCOMPARE(g.text(2, WriteCol::Priority), QStringLiteral("17")); // nothing is changed

    f.messages.clear();
    g.setText(2, WriteCol::Priority, QStringLiteral("16"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY(f.messages.texts().isEmpty());
    QVERIFY(!w.isVisible());
    QCOMPARE(loadBACnetAccess(f.bacnetFile()).data.WriteRows.size(), 2);
}

void TestBACnetWindows::gapIsAskedAboutAtOk()
{
    // Insert Row in a full table, then OK: the rules below the new empty row would be lost.
    Fixture f;
    // With type 1 the address is a slave ID, so "5" is a valid address and the question speaks of
    // "Slave ID" rather than of an IP address.
    f.setType("1");
    TFBACnetAccess w(f.ctx);
    open(w);
    Grid& g = w.readGrid();
    // Every rule has the same slave ID and its own Instance, so the Instance tells which rules
    // were kept and in what order.
    for (int r = 1; r <= 512; ++r) {
        BACnetReadRow row = validReadRow(QStringLiteral("5"));
        row.Instance = QString::number(r);
        for (int c = 1; c < ReadCol::Count; ++c)
            g.setText(r, c, row.field(c - 1));
    }
    // The insert at row 2 pushes out Instance 512. Row 1 stays, row 2 is empty, and Instances 2 to
    // 511 lie in rows 3 to 512: these are the 510 rules that the question counts.
    w.readTable()->setCurrentCell(2, 1);
    w.findChild<QPushButton*>(QStringLiteral("Btn_InsRow"))->click();
    const QString question
        = QStringLiteral("BACnet Read: row 2 has no \"Slave ID\", so the 510 rules below it would not be saved.\n\n"
                         "Yes: close the gap (the rules below it move up) and save.\nNo: go back to the table.");

    // No must leave everything as it was: the window open, no file written, and the empty address
    // cell selected, so that the user sees where the gap is.
    f.messages.answers = {false};
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(f.messages.texts(), QStringList{question});
    QVERIFY(w.isVisible());
    QVERIFY(!QFile::exists(f.bacnetFile()));
    QCOMPARE(w.readTable()->currentRow(), 2);
    QCOMPARE(w.readTable()->currentColumn(), int(ReadCol::Address));

    f.messages.clear();
    // On Yes the gap is closed before saving: rule 1 and the 510 below the gap make 511, and
    // Instance 2 is now second in the file.
    f.messages.answers = {true};
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(f.messages.texts(), QStringList{question});
    QVERIFY(!w.isVisible());
    // 511 rules saved in their order; only the last one, pushed out by the insert, is gone.
    const QList<BACnetReadRow> saved = loadBACnetAccess(f.bacnetFile()).data.ReadRows;
    QCOMPARE(saved.size(), 511);
    QCOMPARE(saved.at(1).Instance, QStringLiteral("2"));
    QCOMPARE(saved.last().Instance, QStringLiteral("511"));
}

// A save that fails on disk must not cost the user the edits. The window stays open with the typed
// text and one message that starts with the file's path.
void TestBACnetWindows::writeFailureKeepsWindowOpen()
{
    Fixture f;
    f.setType("0");
    // The folder "gone" is not created, so writing there fails without any change of permissions.
    // The path has to be set before the window opens.
    f.ctx.folders.bacnetMasterAccessFile = f.dir.filePath(QStringLiteral("gone/BACnet_Master_Access.xml"));
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readGrid().setText(1, ReadCol::Mnemonic, QStringLiteral("kept"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    // The count covers the opening as well as OK, so a rules file that does not exist yet must
    // open without a message.
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().startsWith(QDir::toNativeSeparators(f.ctx.folders.bacnetMasterAccessFile)));
    QVERIFY(w.isVisible());
    QCOMPARE(w.readGrid().text(1, ReadCol::Mnemonic), QStringLiteral("kept"));
}

// Treats two degrees of damage differently. A file that is not well-formed gives empty tables,
// whereas one that merely lacks its write list gives the read rules it has. Each is reported with
// a single message.
void TestBACnetWindows::malformedFileOpensEmptyWithOneMessage()
{
    Fixture f;
    f.setType("0");
    // Both lists' outer elements are left open, so the text ends too early. The row before that
    // point must not appear in the table either, as the check of row 1 shows.
    const QByteArray broken = "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"1.2.3.4\"/>";
    writeFile(f.bacnetFile(), broken);
    TFBACnetAccess w(f.ctx);
    open(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(f.bacnetFile()));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
    w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    // Opening and cancelling must leave the damaged bytes as they are, so that the user can still
    // repair the file by hand.
    QCOMPARE(readBytes(f.bacnetFile()), broken);

    // A file without its write list shows the read rows and says so.
    f.messages.clear();
    writeFile(f.bacnetFile(),
        "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"1.2.3.4\"/>"
        "</BACnet_Read></BACnet_Master_Access>");
    open(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(QStringLiteral("BACnet_Write")));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QStringLiteral("1.2.3.4"));
}

// Each row pairs a kind of special file with the reason the message gives. The test creates the
// file from the kind, as the data function has no configuration folder to put it in.
void TestBACnetWindows::specialFileOpensEmpty_data()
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
void TestBACnetWindows::specialFileOpensEmpty()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    f.setType("0");
    // encodeName turns the path into the bytes the file system expects, which the C call needs.
    // Nothing writes to the pipe, so a plain read would wait without end; /dev/zero, in the other
    // case, never comes to an end.
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(f.bacnetFile()).constData(), 0644) == 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), f.bacnetFile()));
    TFBACnetAccess w(f.ctx);
    open(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY2(
        f.messages.texts().first().contains(QDir::toNativeSeparators(f.bacnetFile()) + QStringLiteral(": ") + reason),
        qPrintable(f.messages.texts().first()));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
    w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    const QFileInfo after(f.bacnetFile());
    // exists() follows a link, so this holds for the pipe itself and for the device behind the
    // link. A file that had been replaced by an ordinary one would fail on isFile().
    QVERIFY(after.exists() && !after.isFile());
    // Tells the two cases apart: the link must still be a link, not replaced by something else at
    // its path.
    QCOMPARE(after.isSymLink(), kind == QLatin1String("zero"));
}

// 1,024 rules with merge-conflict markers around one row: OK keeps the file's bytes beside it
// before the rules the window could show replace it; a file another program changed meanwhile
// is overwritten only on Yes.
void TestBACnetWindows::okKeepsUnreadableAndAsksAboutChanged()
{
    Fixture f;
    f.setType("0");
    QByteArray rows;
    for (int i = 0; i < 1024; ++i) {
        // Row 700 is written twice between the marker lines, as in a merge that was not finished.
        // A "<" followed by another "<" is not well-formed XML, so reading stops in the middle of
        // the list.
        const QByteArray row = "<row IP_Address_Slave_ID=\"10.0.0.1\" Instance=\"" + QByteArray::number(i) + "\"/>\n";
        rows += i == 700 ? "<<<<<<< HEAD\n" + row + "=======\n" + row + ">>>>>>> theirs\n" : row;
    }
    const QByteArray broken
        = "<BACnet_Master_Access><BACnet_Read>\n" + rows + "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>\n";
    writeFile(f.bacnetFile(), broken);
    TFBACnetAccess w(f.ctx);
    open(w);
    // The message of the opening. It is cleared before OK, so that the warning counted next is
    // known to come from the save.
    QCOMPARE(f.messages.shown.size(), 1);
    f.messages.clear();
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    const QDir config = QFileInfo(f.bacnetFile()).dir();
    // The ending of the copy's name is not fixed, so the test looks for the pattern. Exactly one
    // match is expected, with the same bytes as the damaged file.
    const QStringList kept = config.entryList({"BACnet_Master_Access.xml.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readBytes(config.filePath(kept.first())), broken);
    QVERIFY(!w.isVisible());

    // Opened again; meanwhile a "git pull" brings other rules.
    f.messages.clear();
    // This opening reads the file that OK has just written, which is in order. The question below
    // is therefore about the later change and not about damage.
    open(w);
    const QByteArray pulled = "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"10.0.0.9\"/></BACnet_Read>"
                              "<BACnet_Write/></BACnet_Master_Access>\n";
    // Written after the window has read the file, so the disk now holds something the window has
    // not seen. Done before open(), it would be loaded like any other file and nothing would be
    // asked.
    writeFile(f.bacnetFile(), pulled);
    f.messages.answers = {false};
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Question);
    QVERIFY(w.isVisible());
    // After No, the other program's rules are on disk unchanged and the window is still open with
    // its own, so neither side has been lost.
    QCOMPARE(readBytes(f.bacnetFile()), pulled);
}

// Edits a loaded rule and a free row, cancels, and opens the same window object again. The tables
// must come from the file anew and not from what the grid held.
void TestBACnetWindows::cancelDiscardsEdits()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readGrid().setText(1, ReadCol::Address, QStringLiteral("9.9.9.9"));
    w.readGrid().setText(5, ReadCol::Address, QStringLiteral("9.9.9.9"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    open(w);
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QStringLiteral("10.0.0.1"));
    QCOMPARE(w.readGrid().text(5, ReadCol::Address), QString());
    // "Y" is what Enable shows in a free row. The opening thus has to restore the defaults of the
    // rows below the rules, not just empty their cells.
    QCOMPARE(w.readGrid().text(5, ReadCol::Enable), QStringLiteral("Y"));
    QCOMPARE(loadBACnetAccess(f.bacnetFile()).data, data);
}

// Escape (also the one meant for a list that had already closed), the close box and Cancel ask
// text 424's question once a table was changed; No keeps the edits.
void TestBACnetWindows::escapeAndCloseBoxAskAfterAChange_data()
{
    // The text in "how" steers the test by its beginning and its end: "list, Escape" starts with
    // "list" and so opens the list first, and ends in "Escape" and so leaves with that key. A new
    // row has to fit this scheme.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("asks");

    // Without a change the window closes at once. The click that the test makes on a cell before
    // leaving must not count as one.
    QTest::newRow("Escape, nothing changed") << "Escape" << false << false;
    QTest::newRow("Escape after a typed instance") << "Escape" << true << true;
    QTest::newRow("Escape after a list closed with Escape") << "list, Escape" << true << true;
    QTest::newRow("close box after a typed instance") << "close box" << true << true;
    QTest::newRow("Cancel after a typed instance") << "Cancel" << true << true;
}

// Where a question is expected the test leaves twice, first with No and then with Yes; otherwise
// once. In each case the file must end with the bytes it had at the start.
void TestBACnetWindows::escapeAndCloseBoxAskAfterAChange()
{
    QFETCH(QString, how);
    QFETCH(bool, edit);
    QFETCH(bool, asks);

    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    const QByteArray before = readBytes(f.bacnetFile());
    QVERIFY(!before.isEmpty());
    TFBACnetAccess w(f.ctx);
    open(w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    RuleTableView* table = w.readTable();
    auto centre = [table](int row, int column) { return table->visualRect(table->indexOf(row, column)).center(); };
    // Makes the Instance cell current and gives the table the focus, so that the digits typed next
    // go into this cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(1, ReadCol::Instance));
    if (edit) {
        QVERIFY(person::type(QStringLiteral("12")));
        QVERIFY(person::press(Qt::Key_Return));
        // Waits for the text instead of comparing at once, since the editor may hand it over a
        // little after the Return key.
        QTRY_COMPARE(w.readGrid().text(1, ReadCol::Instance), QStringLiteral("12"));
    }
    if (how.startsWith(QLatin1String("list"))) {
        // The Position list opened and closed with Escape: the next Escape is the window's.
        person::waitPastDoubleClick();
        QVERIFY(table->openList(1, ReadCol::Position));
        // Item views put a cell's editor on their viewport, so the combo box is looked for there
        // and not among the window's named controls.
        auto* combo = table->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QTRY_VERIFY(combo->view()->isVisible());
        // The key goes to the open list itself. The window must stay open, as this Escape is used
        // up by closing the list; the one sent later by leave() is for the window.
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(w.isVisible());
        QTest::qWait(150); // the user sees the list close
    }
    // Three ways out under one name, so the No and the Yes round do exactly the same. The first
    // branch serves both "Escape" and "list, Escape".
    auto leave = [&] {
        if (how.endsWith(QLatin1String("Escape")))
            QVERIFY(person::press(Qt::Key_Escape));
        else if (how == QLatin1String("close box"))
            w.close();
        else
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel")), Qt::LeftButton);
    };
    const QStringList question{QStringLiteral("Do you want to exit without saving changes?")};
    if (asks) {
        f.messages.answers = {false};
        leave();
        QCOMPARE(f.messages.texts(), question);
        QVERIFY(w.isVisible());
        // After No the typed text must still be in the table. Each row that asks also edits, so
        // "12" is there to be found.
        QCOMPARE(w.readGrid().text(1, ReadCol::Instance), QStringLiteral("12"));
        f.messages.clear();
        f.messages.answers = {true};
    }
    leave();
    // The list was cleared after the No round, so one question is expected here as well. A window
    // that asked twice, or that asked without a change, would fail.
    QCOMPARE(f.messages.texts(), asks ? question : QStringList());
    QVERIFY(!w.isVisible());
    QCOMPARE(readBytes(f.bacnetFile()), before);
}

// A rule typed into an empty row, or into a row that Insert Row made, is stored with the texts an
// imported rule has: unticked boxes "N", Start Bit "0", Swap "N", Convertion "None".
void TestBACnetWindows::handEnteredRulesAreStoredLikeImportedOnes()
{
    // Enters the same rule in two ways in each table, into a free row and into an inserted one,
    // saves, and compares the cells nobody typed. The last part compares them with a rule made by
    // the EDE import.
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    const BACnetReadRow read = validReadRow("10.0.0.7");
    const BACnetWriteRow write = validWriteRow("10.0.0.7");
    // Types just what a person would: shown cells with a text. Check boxes and hidden columns are
    // passed over on purpose, so that their stored values come from the table's own defaults.
    // Cells count from 0, columns from 1.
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
        w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->setCurrentIndex(page);
        RuleTableView* table = page == 0 ? w.readTable() : w.writeTable();
        // Row 2 is the first free row after the rule typed into row 1. The insert there gives a
        // new row directly below it, so the two rules follow each other without a gap.
        table->setCurrentCell(2, 2);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_InsRow")), Qt::LeftButton);
        typeRow(table->grid(), 2, page == 0 ? read.cells() : write.cells());
    }
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));

    const BACnetAccessData saved = loadBACnetAccess(f.bacnetFile()).data;
    QCOMPARE(saved.ReadRows.size(), 2);
    QCOMPARE(saved.WriteRows.size(), 2);
    for (const BACnetReadRow& r : saved.ReadRows) {
        QCOMPARE(r.Enable, QStringLiteral("Y"));
        QCOMPARE(r.Enable_Destination, QStringLiteral("N"));
        QCOMPARE(r.StartBit, QStringLiteral("0"));
        QCOMPARE(r.Swap, QStringLiteral("N"));
        QCOMPARE(r.ConvertFrom, QStringLiteral("None"));
        // The destination length is picked from a list and was left alone. Unlike the boxes it has
        // no default text and is stored empty.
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
    // Type 2 is an Analog Value and is marked commandable, so the import makes a read row and a
    // write row from this one object.
    object.objectType = 2;
    object.objectInstance = 5;
    object.commandable = true;
    object.import = object.read = object.write = true;
    BACnetAccessData imported;
    addEdeRows(imported, {object}, QStringLiteral("10.0.0.7"), 0);
    const BACnetReadRow& r = imported.ReadRows.first();
    const BACnetWriteRow& wr = imported.WriteRows.first();
    QCOMPARE((QStringList{r.Enable, r.Enable_Destination, r.StartBit, r.Swap, r.ConvertFrom}),
        (QStringList{"Y", "N", "0", "N", "None"}));
    // The first "N" is the write rule's Enable, where a rule entered by hand has "Y". The other
    // six texts are the same in both.
    QCOMPARE(
        (QStringList{wr.Enable, wr.Enable_Destination, wr.OnChange, wr.OnTimer, wr.StartBit, wr.Swap, wr.ConvertFrom}),
        (QStringList{"N", "N", "N", "N", "0", "N", "None"}));
    QCOMPARE(wr.Position, QString());
}

// The tip on the Property cell depends on the object type beside it: Present Value has a tip for a
// Binary Input but none for an Analog Value, and without a type there is none at all.
void TestBACnetWindows::propertyHint()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    Grid& g = w.readGrid();
    // Each case holds the object type, the property and the tip expected for them. They go into
    // rows of their own, so no case can leave something behind for the next.
    const QList<std::tuple<QString, QString, QString>> cases = {
        {"Binary Input", "Present Value (85)", "1"},
        {"Analog Value", "Present Value (85)", ""},
        {"Analog Input", "Status Flags (111)", "1"},
        {"", "Status Flags (111)", ""},
    };
    int row = 1;
    for (const auto& [type, property, hint] : cases) {
        g.setText(row, ReadCol::ObjectType, type);
        g.setText(row, ReadCol::Property, property);
        QCOMPARE(cellTip(w.readTable(), row, ReadCol::Property), hint);
        QCOMPARE(cellTip(w.readTable(), row, ReadCol::ObjectType), QString()); // only the Property column
        ++row;
    }
    // The write table gives no tip, though the object is of a binary type and the property is the
    // one that has a tip in the read table's first case.
    w.writeGrid().setText(1, WriteCol::ObjectType, QStringLiteral("Binary Value"));
    w.writeGrid().setText(1, WriteCol::Property, QStringLiteral("Present Value (85)"));
    QCOMPARE(cellTip(w.writeTable(), 1, WriteCol::Property), QString());
}

// Runs code against the import window while its exec() runs, after the messages of its showing.
void whileImportWindowShows(TFBACnetAccess& w, std::function<void(TFImportEDEFile&)> act)
{
    // Call this before the click that starts the import. The first timer fires in the event loop
    // of exec(); the second queues the code behind the messages that the showing has put off, so
    // act finds them in the list. act is copied, because this function returns long before it
    // runs.
    QTimer::singleShot(0, &w, [&w, act] {
        QTimer::singleShot(0, &w, [&w, act] {
            TFImportEDEFile* dialog = w.importWindow();
            QVERIFY(dialog->isVisible());
            act(*dialog);
            // Closes the window if act has not, or exec() would not return and the click would
            // hang. A check that fails inside act leaves act alone, so this line is still reached.
            if (dialog->isVisible())
                dialog->reject();
        });
    });
}

// Follows one import from the file choice to the saved file: one object of six, read and write, is
// added below the rules already there. A second import then shows what the window remembers.
void TestBACnetWindows::importAddsRowsAfterExistingOnes()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")}; // last one ends at 20 + 4
    data.WriteRows = {validWriteRow("10.0.0.1")};
    // A write rule at place 100 does not move the imported read row, which goes to 24, directly
    // after the last read rule's 20 + 4.
    data.WriteRows[0].Position = QStringLiteral("100");
    data.WriteRows[0].NumByte = QStringLiteral("2");
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    QStringList asked;
    w.setFileChooser([&asked](QWidget*, const QString& folder, const QString& filter) {
        // Records folder and filter in one text, so that one comparison covers both. The first
        // call has nothing before the bar, as no folder has been used yet.
        asked.append(folder + QLatin1Char('|') + filter);
        return edeFixture("standard.csv");
    });
    open(w);

    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        QCOMPARE(d.objects().size(), 6);
        // Row 0 holds the headings, so six objects make seven rows. As long as no filter is set,
        // grid row r shows objects().at(r - 1).
        QCOMPARE(d.grid().rowCount(), 7);
        QCOMPARE(d.grid().text(1, EdeCol::Name), QStringLiteral("Temp Room"));
        QCOMPARE(d.grid().text(1, EdeCol::ObjectType), QStringLiteral("0 - Analog Input"));
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        QVERIFY(d.grid().isChecked(2, EdeCol::Write));
        // Only Setpoint Day (row 2) is imported, for read and write.
        d.Btn_Unselect_AllClick();
        // Ticks the box through the model, the way the view does for a click. The object behind
        // the row has to change as well as the cell, which the next two lines check.
        d.table()->model()->setData(d.table()->indexOf(2, EdeCol::Import), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(!d.objects().at(0).import);
        QVERIFY(d.objects().at(1).import);
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        d.Btn_OKClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    // The click returns when the import window has closed. The code queued above has run by then,
    // so the tables can be checked directly below.
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(f.messages.texts(), QStringList{kOneWriteRuleWaits});
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    f.messages.clear();
    QCOMPARE(asked, QStringList{QStringLiteral("|BACnet EDE File (*.csv)")});

    const Grid& rg = w.readGrid();
    QCOMPARE(rg.text(3, ReadCol::Address), QStringLiteral("192.168.0.50"));
    QCOMPARE(rg.text(3, ReadCol::ObjectType), QStringLiteral("Analog Value"));
    QCOMPARE(rg.text(3, ReadCol::Position), QStringLiteral("24"));
    QCOMPARE(rg.text(3, ReadCol::Mnemonic), QStringLiteral("Setpoint Day - Sollwert für Tag"));
    QCOMPARE(rg.text(4, ReadCol::Address), QString());
    const Grid& wg = w.writeGrid();
    QCOMPARE(wg.text(2, WriteCol::DataType), QStringLiteral("Real"));
    // A read row gets its place from the import, but a write row waits for the user's choice. It
    // therefore comes without a Position and with Enable "N".
    QCOMPARE(wg.text(2, WriteCol::Position), QString());
    QCOMPARE(wg.text(2, WriteCol::Enable), QStringLiteral("N"));
    QCOMPARE(wg.text(3, WriteCol::Address), QString());
    QCOMPARE(w.edeFolder(), QFileInfo(edeFixture("standard.csv")).absolutePath());

    // The imported rows pass the checks and are saved with the rest.
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const BACnetAccessLoad load = loadBACnetAccess(f.bacnetFile());
    // Two read rules and one write rule were there, and one of each was added. OK takes the write
    // rule although it has no Position yet, as it is not enabled.
    QCOMPARE(load.data.ReadRows.size(), 3);
    QCOMPARE(load.data.WriteRows.size(), 2);

    // The address box keeps its text, the dialog its folder.
    open(w);
    // The address is still there after the main window was closed by OK and opened again. This
    // code leaves the import window open, and the helper closes it.
    whileImportWindowShows(w, [](TFImportEDEFile& d) { QCOMPARE(d.address(), QStringLiteral("192.168.0.50")); });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(asked.last(),
        QFileInfo(edeFixture("standard.csv")).absolutePath() + QStringLiteral("|BACnet EDE File (*.csv)"));
}

// Tries to tick Write for an object the file does not mark as commandable, then clears both boxes
// of a commandable one. The second object stays marked for import but must add no row to either
// table.
void TestBACnetWindows::importRefusesWriteOfReadOnlyObject()
{
    Fixture f;
    f.setType("1");
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("utf8-bom.csv"); });
    open(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("L_ID_IP"))->text(), QStringLiteral("Slave ID"));
        QAbstractItemModel* model = d.table()->model();
        // Row 1 is the Analog Input, not commandable.
        model->setData(d.table()->indexOf(1, EdeCol::Write), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error line 1!! The Variable is only in read")});
        // The refusal has to undo the tick in both places. A grid that said "N" above an object
        // that said write would import a rule the user does not see.
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        QVERIFY(!d.objects().at(0).write);
        // The commandable column is the file's, not the user's.
        QVERIFY(!model->setData(d.table()->indexOf(1, EdeCol::Commandable), Qt::Checked, Qt::CheckStateRole));
        // Write of a commandable object can be cleared and set again.
        model->setData(d.table()->indexOf(2, EdeCol::Write), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!d.objects().at(1).write);
        model->setData(d.table()->indexOf(2, EdeCol::Read), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!d.objects().at(1).read);
        f.messages.clear();
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("12"));
        d.Btn_OKClick();
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    // Objects 1..6 for read, except the one whose read box was cleared; writes for the commandable ones.
    const Grid& rg = w.readGrid();
    QCOMPARE(rg.text(1, ReadCol::ObjectType), QStringLiteral("Analog Input"));
    QCOMPARE(rg.text(1, ReadCol::Address), QStringLiteral("12"));
    QCOMPARE(rg.text(2, ReadCol::Instance), QStringLiteral("2")); // Setpoint Night: Setpoint Day was not read
    // Six objects less the one with its Read box cleared make five rows, so row 6 is free.
    QCOMPARE(rg.text(6, ReadCol::Address), QString());
    const Grid& wg = w.writeGrid();
    // Setpoint Day is the first commandable object, but its Write box was cleared. The first write
    // row is therefore the next one, Instance 2.
    QCOMPARE(wg.text(1, WriteCol::Instance), QStringLiteral("2"));
    QCOMPARE(wg.text(3, WriteCol::ObjectType), QStringLiteral("Binary Output"));
    QCOMPARE(wg.text(3, WriteCol::DataType), QStringLiteral("Enumerated"));
    QCOMPARE(wg.text(3, WriteCol::NumByte), QStringLiteral("1"));
    QCOMPARE(wg.text(3, WriteCol::Position), QString()); // the user picks it
    QCOMPARE(wg.text(3, WriteCol::Enable), QStringLiteral("N"));
    QCOMPARE(wg.text(5, WriteCol::Address), QString());
}

// The check follows the BACnet type: 300 is too large for an octet of an IP address, and 255 is
// one above the last slave ID. A refusal keeps the import window open for a correction.
void TestBACnetWindows::importChecksAddress()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("standard.csv"); });
    open(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        auto* box = d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"));
        box->setText(QStringLiteral("192.168.0.300"));
        d.Btn_OKClick();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error!! IP Address is not correct")});
        QVERIFY(d.isVisible());
        // Changes the type while the window is shown, so that both rules can be tested in one
        // showing. The message list is cleared first, as the refusal of the IP address is still in
        // it.
        d.setBACnetType(1);
        f.messages.clear();
        box->setText(QStringLiteral("255"));
        d.Btn_OKClick();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error!! Slave ID must be between 0 and 254")});
        QVERIFY(d.isVisible());
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString()); // the dialog was cancelled
}

void TestBACnetWindows::importOfShortFileShowsMessage()
{
    Fixture f;
    f.setType("0");
    const QString shortFile = f.dir.filePath(QStringLiteral("short.csv"));
    writeFile(shortFile, "a;b\nc;d\n");
    const QString noMarker = f.dir.filePath(QStringLiteral("nomarker.csv"));
    // Eight lines, enough to pass the length check, and the last one looks like an object. Without
    // the "mandatory" line nothing tells where the objects start, so it must not be listed.
    writeFile(noMarker, "1\n2\n3\n4\n5\n6\n7\nk;1;N;0;1\n");
    QString chosen = shortFile;
    TFBACnetAccess w(f.ctx);
    // The chooser holds a reference to chosen. The assignment at the end of the first pass
    // therefore changes the file for the second one without a new chooser.
    w.setFileChooser([&chosen](QWidget*, const QString&, const QString&) { return chosen; });
    open(w);
    for (const QString& expected : {QStringLiteral("Error!! The EDE file has fewer than seven lines"),
             QStringLiteral("Error!! The EDE file has no \"mandatory\" header line: no object is listed")}) {
        f.messages.clear();
        // expected is captured by value and f by reference. The message is already in the list at
        // this point because of the helper's second timer.
        whileImportWindowShows(w, [&f, expected](TFImportEDEFile& d) {
            QCOMPARE(f.messages.texts(), QStringList{expected});
            QVERIFY(d.objects().isEmpty());
            // With no objects the grid keeps one blank row below its headings, hence 2 and not 1.
            QCOMPARE(d.grid().rowCount(), 2);
            d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("1.2.3.4"));
            // OK with a valid address and an empty object list is not refused for the address. The
            // check after the click makes sure that the blank row does not become a rule.
            d.Btn_OKClick();
        });
        w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
        QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
        chosen = noMarker;
    }
    QCOMPARE(w.edeFolder(), QFileInfo(noMarker).absolutePath());
}

// Two ways in which no import window opens: the file dialog is cancelled, or it returns a path
// that does not exist. They differ in whether the folder is remembered.
void TestBACnetWindows::importCancelledDialogAddsNothing()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    bool asked = false;
    w.setFileChooser([&asked](QWidget*, const QString&, const QString&) {
        asked = true;
        // An empty path is what a cancelled file dialog returns.
        return QString();
    });
    open(w);
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QVERIFY(asked);
    QVERIFY(!w.importWindow()->isVisible());
    QCOMPARE(w.edeFolder(), QString());

    // A path that does not exist opens no import window but moves the dialog's folder.
    w.setFileChooser(
        [&f](QWidget*, const QString&, const QString&) { return f.dir.filePath(QStringLiteral("none.csv")); });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    // The folder moves to that of the missing file. Cancelling, checked above, has left it empty.
    QCOMPARE(w.edeFolder(), QFileInfo(f.dir.path()).absoluteFilePath());
    QVERIFY(f.messages.texts().isEmpty());
}

// Where Qt draws the file dialog itself, its buttons and labels are those of the chosen language;
// Cancel there adds nothing.
void TestBACnetWindows::importFileDialogSpeaksTheLanguage()
{
    Fixture f;
    f.setType("0");
    // Loaded before the window is made, so the window and its dialogs have these texts from the
    // start. The check on the result keeps a missing language file from looking like a fault of
    // the dialog.
    QVERIFY(f.ctx.lang.loadLanguageFile(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/Italiano.lng")) > 0);
    TFBACnetAccess w(f.ctx);
    open(w);
    QString title;
    QStringList buttons;
    QStringList labels;
    bool shown = false;
    // The dialog blocks the click below, so a timer has to do the looking. It fires in the
    // dialog's own event loop, 100 milliseconds after it was set.
    QTimer::singleShot(100, &w, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return; // a desktop's own dialog: nothing of ours to see, and the test fails below
        shown = true;
        title = dialog->windowTitle();
        // The "&" that marks a shortcut letter is removed before the texts are compared. Hidden
        // buttons are left out, since their texts do not matter to the user.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible())
                buttons.append(b->text().remove(QLatin1Char('&')));
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                labels.append(l->text().remove(QLatin1Char('&')));
        QPushButton* cancel = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Annulla"))
                cancel = b;
        // One of the two must close the dialog, or the click that opened it would not return. If
        // the button is not found by its Italian text, the dialog is closed anyway and the
        // comparison of the buttons tells why the test failed.
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            dialog->reject();
    });
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV")), Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(title, QStringLiteral("Importa file EDE BACnet"));
    // The order in which child widgets are found is not the order on the screen, so the list is
    // sorted before it is compared.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Annulla"), QStringLiteral("Apri")}));
    for (const char* label : {"Nome file:", "Tipo file:", "Cerca in:"})
        QVERIFY2(labels.contains(QString::fromUtf8(label)), qPrintable(labels.join(QStringLiteral(" | "))));
    QVERIFY(!w.importWindow()->isVisible());
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
    QVERIFY(f.messages.texts().isEmpty());
}

namespace {

// Six objects: 1 AI, 2 AV, 3 BI, 4 BV, 5 BO, 6 MSV.
QByteArray sixObjects()
{
    // The fields are type, instance, name, description and commandable. The texts overlap on
    // purpose: "12" is the instance of Occupied, part of the instance 112 of Fan and part of the
    // description of Window, so one filter text tests several fields.
    return edeFile(
        {"0;1;Room temp 1;Office north;N;62", "2;2;Setpoint 1;Room setpoint;Y;62", "3;3;Window;Contact room 12;N;",
            "5;12;Occupied;Presence;Y;", "4;112;Fan;Supply fan;Y;", "19;7;Mode;Operating mode;Y;"});
}

// Reads what is shown, so with a filter set it returns fewer texts than there are objects. It
// starts at row 1, below the headings.
QStringList shownColumn(TFImportEDEFile& d, int column)
{
    QStringList texts;
    for (int r = 1; r < d.grid().rowCount(); ++r)
        texts.append(d.grid().text(r, column));
    return texts;
}

// Types into the filter box as a person does: a click into it, then the keys one by one.
void typeFilter(TFImportEDEFile& d, const QString& text)
{
    // The keys add to what the box holds and do not replace it. Call clearFilter first when
    // another text is still in it.
    auto* filter = d.findChild<QLineEdit*>(QStringLiteral("E_Filter"));
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, text, Qt::NoModifier, 20);
}

void clearFilter(TFImportEDEFile& d)
{
    // Empties the box with keys, Ctrl+A and Backspace, so the filter is reset by the same signals
    // that a person's typing causes.
    auto* filter = d.findChild<QLineEdit*>(QStringLiteral("E_Filter"));
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(filter, Qt::Key_Backspace);
}

// The texts of count table rows from row from.
QStringList column(const Grid& g, int col, int from, int count)
{
    QStringList texts;
    // The end is not included: from 1 with count 4 reads rows 1 to 4. Tests ask for one row more
    // than they expect, so that the final empty text proves that nothing else was added.
    for (int r = from; r < from + count; ++r)
        texts.append(g.text(r, col));
    return texts;
}

// The row is the one on the screen, not the object's number: with the filter "12", row 1 is object
// 3. Scrolling comes first, because the click needs the cell's rectangle inside the visible part
// of the table.
void clickCheckBox(TFImportEDEFile& d, int row, int column)
{
    RuleTableView* table = d.table();
    table->scrollTo(table->indexOf(row, column));
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->visualRect(table->indexOf(row, column)).center(), 30);
}

void click(QWidget& window, const char* button)
{
    // An empty QPoint makes Qt Test click the middle of the button. The button is found by its
    // object name, not by its text, so the language does not matter.
    QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton, {}, QPoint(), 30);
}

} // namespace

void TestBACnetWindows::importFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("numbers"); // the objects' numbers of the rows shown
    QTest::addColumn<QString>("shown");

    // "room" is in the name of object 1 and in the descriptions of 2 and 3, so this row needs both
    // fields. The comparison ignores case here as well: two of the three have a capital R.
    QTest::newRow("name or description") << "room" << QStringList{"1", "2", "3"} << "3 of 6 objects shown";
    QTest::newRow("letter case ignored") << "ROOM T" << QStringList{"1"} << "1 of 6 objects shown";
    QTest::newRow("instance or description") << "12" << QStringList{"3", "4", "5"} << "3 of 6 objects shown";
    QTest::newRow("type name") << "binary" << QStringList{"3", "4", "5"} << "3 of 6 objects shown";
    // Matches the text of the type column, which puts the number before the name as in "0 - Analog
    // Input". The blank and the hyphen are part of what is searched.
    QTest::newRow("type number") << "19 -" << QStringList{"6"} << "1 of 6 objects shown";
    QTest::newRow("blanks around") << "  fan  " << QStringList{"5"} << "1 of 6 objects shown";
    // An empty list means that no row is left below the headings. A single blank row, such as a
    // file without objects shows, would already fail this case.
    QTest::newRow("nothing matches") << "xyz" << QStringList{} << "0 of 6 objects shown";
}

void TestBACnetWindows::importFilter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, numbers);
    QFETCH(QString, shown);
    Fixture f;
    f.setType("0");
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    open(w);
    whileImportWindowShows(w, [&](TFImportEDEFile& d) {
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("L_Shown"))->text(), QStringLiteral("6 of 6 objects shown"));
        typeFilter(d, typed);
        QCOMPARE(shownColumn(d, EdeCol::Number), numbers);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("L_Shown"))->text(), shown);
        // Each row shows its object whole.
        for (int r = 1; r < d.grid().rowCount(); ++r)
            QCOMPARE(d.grid().text(r, EdeCol::Name), d.objects().at(d.shownObject(r)).objectName);
        clearFilter(d);
        // All six objects and the heading row are back once the box is empty. The window is then
        // left open, and the helper closes it without an import.
        QCOMPARE(d.grid().rowCount(), 7);
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
}

// Marks are kept with the objects and not with the rows, so filtering must neither lose them nor
// apply a command to rows out of sight. The steps build on each other, and the marks expected at
// each point come from all the steps before.
void TestBACnetWindows::importFilterKeepsHiddenMarks()
{
    Fixture f;
    f.setType("0");
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    open(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        // Unselect All acts on the rows shown only.
        typeFilter(d, QStringLiteral("room"));
        click(d, "Btn_Unselect_All");
        clearFilter(d);
        // "room" showed objects 1 to 3, which are now unmarked. 4 to 6 were hidden and keep the
        // mark they had from the start.
        QCOMPARE(shownColumn(d, EdeCol::Import), (QStringList{"N", "N", "N", "Y", "Y", "Y"}));

        // So does Select All; a refused write tick names the object's number, not the row's.
        typeFilter(d, QStringLiteral("12"));
        click(d, "Btn_Select_All");
        QCOMPARE(shownColumn(d, EdeCol::Name), (QStringList{"Window", "Occupied", "Fan"}));
        clickCheckBox(d, 1, EdeCol::Write);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error line 3!! The Variable is only in read")});
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        clickCheckBox(d, 3, EdeCol::Read); // Fan: write only
        clearFilter(d);
        // Select All under "12" marked objects 3 to 5. Object 6 was still marked, and 1 and 2 stay
        // unmarked from the step before.
        QCOMPARE(shownColumn(d, EdeCol::Import), (QStringList{"N", "N", "Y", "Y", "Y", "Y"}));
        QCOMPARE(shownColumn(d, EdeCol::Read), (QStringList{"Y", "Y", "Y", "Y", "N", "Y"}));

        // OK imports every marked object, also those the filter hides.
        typeFilter(d, QStringLiteral("mode"));
        // One row besides the headings: Mode is the only object shown when OK is pressed, while
        // four are marked.
        QCOMPARE(d.grid().rowCount(), 2);
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        f.messages.clear();
        click(d, "Btn_OK");
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(f.messages.texts(), QStringList{writeRulesWait(3)});
    // Of the four marked objects Fan has its Read box cleared, so 3, 12 and 7 are read. Window is
    // not commandable, so 12, 112 and 7 are written, which are the three write rules in the
    // message.
    QCOMPARE(column(w.readGrid(), ReadCol::Instance, 1, 4), (QStringList{"3", "12", "7", ""}));
    QCOMPARE(column(w.writeGrid(), WriteCol::Instance, 1, 4), (QStringList{"12", "112", "7", ""}));
}

void TestBACnetWindows::importAsksAboutObjectsAlreadyInTables_data()
{
    QTest::addColumn<bool>("again");
    QTest::addColumn<QStringList>("readInstances"); // of the rows added
    QTest::addColumn<QStringList>("writeInstances");

    // With Yes all six objects are read again and the four commandable ones written again,
    // although rows for two of them exist already.
    QTest::newRow("Yes: all") << true << QStringList{"1", "2", "3", "12", "112", "7"}
                              << QStringList{"2", "12", "112", "7"};
    // AV 2 has a write row but no read row: it gets its read row.
    QTest::newRow("No: only the new ones")
        << false << QStringList{"2", "3", "12", "112", "7"} << QStringList{"12", "112", "7"};
}

// Looks at objects that have rows at the chosen address. Reading and writing are judged
// separately, so an object with one kind of row can still receive the other. A second import then
// finds all six objects in the tables.
void TestBACnetWindows::importAsksAboutObjectsAlreadyInTables()
{
    QFETCH(bool, again);
    QFETCH(QStringList, readInstances);
    QFETCH(QStringList, writeInstances);
    Fixture f;
    f.setType("0");
    // AI 1 is read and AV 2 written at the address; BI 3 is read at another one.
    BACnetAccessData data;
    data.ReadRows = {validReadRow(QStringLiteral("192.168.0.50")), validReadRow(QStringLiteral("192.168.0.51"))};
    data.ReadRows[0].Instance = QStringLiteral("1");
    // The same object at another address is another object. It must not be counted, so the
    // question speaks of 2 and not of 3.
    data.ReadRows[1].Object_Type = QStringLiteral("Binary Input");
    data.WriteRows = {validWriteRow(QStringLiteral("192.168.0.50"))};
    data.WriteRows[0].Instance = QStringLiteral("2");
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    open(w);
    // Put in place before the import starts, because the question comes up inside the click on OK
    // in the import window.
    f.messages.answers = {again};
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        QTest::keyClicks(
            d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP")), QStringLiteral("192.168.0.50"), Qt::NoModifier, 10);
        click(d, "Btn_OK");
        QCOMPARE(f.messages.texts(),
            QStringList{QStringLiteral(
                "2 of the chosen objects are already in the tables for this address. Import them again?\n\n"
                "Yes: import them again, beside the rows that are there.\n"
                "No: import only the objects that are not in the tables yet.")});
        QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Question);
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    // Two read rules were there, so the new ones start at row 3; with one write rule, the new
    // write rows start at row 2. The row after the last new one has to be empty.
    QCOMPARE(column(w.readGrid(), ReadCol::Instance, 3, readInstances.size()), readInstances);
    QCOMPARE(w.readGrid().text(3 + readInstances.size(), ReadCol::Address), QString());
    QCOMPARE(column(w.writeGrid(), WriteCol::Instance, 2, writeInstances.size()), writeInstances);
    QCOMPARE(w.writeGrid().text(2 + writeInstances.size(), WriteCol::Address), QString());
    // Then only what the import says about the write rules it added.
    QCOMPARE(f.messages.texts().mid(1), QStringList{writeRulesWait(int(writeInstances.size()))});

    // A second import of the same file with Yes finds every object there now.
    f.messages.clear();
    // No address is typed this time: the box still holds the one from the first import. Whether
    // that was answered with Yes or No, each object now has its rows there.
    whileImportWindowShows(w, [](TFImportEDEFile& d) { click(d, "Btn_OK"); });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(f.messages.texts().value(0),
        QStringLiteral("6 of the chosen objects are already in the tables for this address. Import them again?\n\n"
                       "Yes: import them again, beside the rows that are there.\n"
                       "No: import only the objects that are not in the tables yet."));
}

// A tick on Write can be refused for two reasons, each with a message of its own: the type is
// never written, or the file says this object is not commandable. What passes has to pass the
// checks of OK as well.
void TestBACnetWindows::importReadOnlyTypes()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("export-utf8.csv"); });
    open(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        QCOMPARE(shownColumn(d, EdeCol::ObjectType),
            (QStringList{
                "0 - Analog Input", "2 - Analog Value", "1 - Analog Output", "3 - Binary Input", "23 - Accumulator"}));
        QCOMPARE(shownColumn(d, EdeCol::Unit), (QStringList{"°C", "°C", "%", "no units", "kWh"}));
        // Compare the fourth entry with that of the Write column below: the file calls the Binary
        // Input commandable, yet it starts without a write mark.
        QCOMPARE(shownColumn(d, EdeCol::Commandable), (QStringList{"N", "Y", "Y", "Y", "N"}));
        // The settable binary input is only read: the write table does not take inputs.
        QCOMPARE(shownColumn(d, EdeCol::Write), (QStringList{"N", "Y", "Y", "N", "N"}));
        clickCheckBox(d, 4, EdeCol::Write);
        QCOMPARE(f.messages.texts(),
            QStringList{QStringLiteral("Error line 4!! Objects of type Binary Input are only read: the write table "
                                       "does not take this object type")});
        QVERIFY(!d.grid().isChecked(4, EdeCol::Write));
        QVERIFY(!d.objects().at(3).write);
        f.messages.clear();
        // An Accumulator that the file does not mark as commandable. The message names that
        // reason, not the object type.
        clickCheckBox(d, 5, EdeCol::Write);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error line 5!! The Variable is only in read")});
        f.messages.clear();
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("10.0.0.12"));
        click(d, "Btn_OK");
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(f.messages.texts(), QStringList{writeRulesWait(2)});
    f.messages.clear();
    // Two of the five objects may be written, and the empty third entry shows that neither of the
    // refused ticks has added a row.
    QCOMPARE(column(w.writeGrid(), WriteCol::ObjectType, 1, 3), (QStringList{"Analog Value", "Analog Output", ""}));
    // The rows pass the checks at OK.
    click(w, "Btn_OK");
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
}

// Starts with 510 read rules, so two rows are free. Of the six objects two fit for reading and
// four do not, while the write table is empty and takes all four of its rules.
void TestBACnetWindows::importSaysWhatWasNotAdded()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    for (int i = 0; i < 510; ++i)
        data.ReadRows.append(validReadRow(QStringLiteral("10.0.0.1")));
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    open(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        click(d, "Btn_OK");
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(f.messages.texts(),
        (QStringList{QStringLiteral("Not every chosen object was added: a table holds 512 rows, and read rows take "
                                    "places 0 to 1440 of the data array. Not added for reading: 4, for writing: 0"),
            writeRulesWait(4)}));
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    // The second object took the last row. The import thus fills what room there is, in the order
    // of the file, and does not give up as a whole.
    QCOMPARE(w.readGrid().text(512, ReadCol::Instance), QStringLiteral("2"));
    QCOMPARE(w.writeGrid().text(4, WriteCol::Instance), QStringLiteral("7"));
}

// Read rows are placed where nothing else writes. Here a DALI-2 rule is in the way at the start of
// the data array, and a disabled one must not be.
void TestBACnetWindows::importReadRowsLeaveDali2PlacesFree()
{
    Fixture f;
    f.setType("0");
    // An enabled sensor fills places 0 and 1; a disabled rule at 4 fills nothing.
    writeFile(f.ctx.folders.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"0\" NumBytes=\"2\"/>"
        "<row Enable=\"N\" DeviceSensor=\"Sensor\" Position=\"4\" NumBytes=\"1\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    const QString file = f.dir.filePath(QStringLiteral("two.csv"));
    writeFile(file, edeFile({"2;1;Setpoint;Room;Y;62", "5;2;Occupied;Room;Y;"}));
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    open(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        click(d, "Btn_OK");
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    // The first object starts at 2, after the sensor's two places, and its four bytes take 2 to 5,
    // across place 4 of the disabled rule. The next starts at 2 + 4 = 6.
    QCOMPARE(column(w.readGrid(), ReadCol::Position, 1, 2), (QStringList{"2", "6"}));
    QCOMPARE(column(w.writeGrid(), WriteCol::Position, 1, 2), (QStringList{"", ""}));
}

void TestBACnetWindows::importHeadingsFitEveryLanguage_data()
{
    QTest::addColumn<QString>("language"); // empty: the built-in English
    QTest::newRow("English") << QString();
    // Each language file in the folder becomes a row of its own, so a new translation is tested
    // without a change here. The English row is added separately, because it needs no file.
    for (const QString& name : QDir(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE")).entryList({"*.lng"}))
        QTest::newRow(qPrintable(name)) << QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/") + name;
}

// Guards the fixed column widths against longer translations: a heading that needs more room than
// its column has would be cut off.
void TestBACnetWindows::importHeadingsFitEveryLanguage()
{
    QFETCH(QString, language);
    Fixture f;
    if (!language.isEmpty())
        QVERIFY(f.ctx.lang.loadLanguageFile(language) > 0);
    // The import window is made on its own, without the main window and without being shown.
    // Set_Lang puts the loaded texts into the headings before they are measured.
    TFImportEDEFile d(f.ctx);
    d.Set_Lang();
    QHeaderView* header = d.table()->horizontalHeader();
    for (int c = 0; c < EdeCol::Count; ++c) {
        // sectionSizeHint is the width the heading asks for. On failure the text names the
        // heading, its column's width and the width needed, so the translation to shorten is known
        // at once.
        QVERIFY2(header->sectionSizeHint(c) <= d.table()->columnWidth(c),
            qPrintable(QStringLiteral("%1: %2 < %3")
                           .arg(d.grid().header(c))
                           .arg(d.table()->columnWidth(c))
                           .arg(header->sectionSizeHint(c))));
    }
}

// ---- The system clipboard, undo and find, driven by keys and clicks as a person uses them.

namespace {

// The point is in viewport coordinates, so it has to be used with the table's viewport and after
// any scrolling.
QPoint cellCentre(RuleTableView* table, int row, int column)
{
    return table->visualRect(table->indexOf(row, column)).center();
}

// A click of its own on a cell (not part of a double click).
void clickCell(RuleTableView* table, int row, int column, Qt::KeyboardModifiers modifiers = {})
{
    // Scrolling comes before the rectangle is read, since it moves the cell. A click on column 0,
    // the row number, picks the whole row, and Shift extends the choice from the row or cell
    // clicked before.
    table->scrollTo(table->indexOf(row, column));
    person::waitPastDoubleClick();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cellCentre(table, row, column));
}

// The shown cells of a row, as the clipboard carries them.
QStringList shownCells(const Grid& grid, int row)
{
    // Returns the texts as the grid holds them, without the quoting that the clipboard adds. A
    // text with quotes or tabs must therefore be adapted before it is compared with the clipboard.
    QStringList cells;
    for (int c : grid.shownDataColumns())
        cells.append(grid.text(row, c));
    return cells;
}

// Shown and active, as a person has it: its shortcuts work.
void openActive(TFBACnetAccess& w)
{
    open(w);
    w.activateWindow();
    // Shortcuts go to the active window, so the tests that press Ctrl+C or Ctrl+Z need this and
    // not just open().
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

} // namespace

// One run through copy, paste, cut and delete. Rows 5 and 6 are filled by the paste and then serve
// as material for the cut and the deletes, so the order of the steps matters.
void TestBACnetWindows::clipboardCopyPasteCutDelete()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")};
    data.ReadRows[0].Mnemonic = QStringLiteral("Hall; \"east\"");
    data.ReadRows[1].StartBit = QStringLiteral("3"); // a hidden column
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    openActive(w);
    RuleTableView* t = w.readTable();
    Grid& g = w.readGrid();

    // Rows 1 and 2 picked by their numbers, then Ctrl+C: every shown column, as a spreadsheet reads it.
    clickCell(t, 1, 0);
    clickCell(t, 2, 0, Qt::ShiftModifier);
    QVERIFY(person::press(Qt::Key_C, Qt::ControlModifier));
    QStringList first = shownCells(g, 1);
    // Mnemonic is the last shown column. Its text contains quotes, so on the clipboard it stands
    // in quotes with the inner ones doubled, the way spreadsheets write such a cell.
    first.last() = QStringLiteral("\"Hall; \"\"east\"\"\"");
    // Tabs between the cells and a line break after each row, the last one included. The hidden
    // Start Bit "3" of row 2 must not appear.
    QCOMPARE(QApplication::clipboard()->text(),
        first.join(QLatin1Char('\t')) + QLatin1Char('\n') + shownCells(g, 2).join(QLatin1Char('\t'))
            + QLatin1Char('\n'));

    // Ctrl+V on row 5's number: the two rows land in rows 5 and 6; hidden cells stay as they were.
    clickCell(t, 5, 0);
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(shownCells(g, 5), shownCells(g, 1));
    QCOMPARE(shownCells(g, 6), shownCells(g, 2));
    QCOMPARE(g.text(6, ReadCol::StartBit), QStringLiteral("0")); // as a new rule holds it, not row 2's "3"

    // Ctrl+X on a cell: its text on the clipboard, the cell empty.
    clickCell(t, 6, ReadCol::Instance);
    QVERIFY(person::press(Qt::Key_X, Qt::ControlModifier));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3\n"));
    QCOMPARE(g.text(6, ReadCol::Instance), QString());

    // Delete on a range of cells: texts emptied, the check box unticked.
    clickCell(t, 5, ReadCol::Address);
    // The range runs from Address to Instance and takes in the object type between them. Property
    // lies just outside it and has to keep its text.
    clickCell(t, 5, ReadCol::Instance, Qt::ShiftModifier);
    QVERIFY(person::press(Qt::Key_Delete));
    QCOMPARE(g.text(5, ReadCol::Address), QString());
    QCOMPARE(g.text(5, ReadCol::ObjectType), QString());
    QCOMPARE(g.text(5, ReadCol::Instance), QString());
    QCOMPARE(g.text(5, ReadCol::Property), QStringLiteral("Present Value (85)"));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellCentre(t, 1, 0)); // row 1 whole
    person::waitPastDoubleClick();
    // The click ticks the box, which was "N", and makes it the chosen cell in place of row 1. The
    // "N" found afterwards therefore comes from the Delete key.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellCentre(t, 6, ReadCol::EnDest));
    QVERIFY(person::press(Qt::Key_Delete));
    QCOMPARE(g.text(6, ReadCol::EnDest), QStringLiteral("N"));
}

// A paste that does not fit or that a pick-only list refuses changes no cell and names the cell.
void TestBACnetWindows::pasteRefusedWhole_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Three lines from row 511 would need rows 511 to 513, and the table ends at 512. The message
    // gives the size of the copied block and the cell where it was to start.
    QTest::newRow("below the last row") << 511 << int(ReadCol::Mnemonic) << "a\nb\nc"
                                        << "Nothing was pasted: the copied cells (rows: 3, columns: 1) do not fit into "
                                           "the table from row 511, column \"Mnemonic\"";
    // The first line is valid and lands in Max Error and Position, which are neighbours. It must
    // not be written either, since the second line's "Device 99" is not in the list.
    QTest::newRow("position not in its list")
        << 1 << int(ReadCol::MaxErr) << "0\tDevice 7\n5\tDevice 99\n"
        << "Nothing was pasted: row 2, column \"Position\" takes only a value of its list, not \"Device 99\"";
    QTest::newRow("text from another program")
        << 1 << int(ReadCol::Enable) << "Dear customer,\nplease find attached"
        << "Nothing was pasted: row 1, column \"Enable\" is a check box and takes Y or N (also 1 or 0, x or empty, "
           "true or false), not \"Dear customer,\"";
}

// Whatever the reason for the refusal, three things must hold: one message, the same data as
// before, and no step to undo.
void TestBACnetWindows::pasteRefusedWhole()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    openActive(w);
    const BACnetAccessData before = w.Get_Data();
    w.readTable()->setCurrentCell(row, column);
    // The paste is done with the shortcut, so the table itself needs the focus. Setting the
    // current cell only tells where the block starts.
    w.readTable()->setFocus();
    QApplication::clipboard()->setText(text);
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(f.messages.texts(), QStringList{message});
    QVERIFY(w.Get_Data() == before);
    // An empty step left behind by a refused paste would make the first Ctrl+Z seem to do nothing.
    QVERIFY(!w.history()->canUndo());
}

// Rows copied from a sheet that LibreOffice Calc saved (calc_read_rows.fods in tests/cli/fixtures,
// its rows as Calc puts them on the clipboard: soffice --convert-to with tab-separated text).
void TestBACnetWindows::pasteRowsFromSpreadsheet()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    openActive(w);
    QString text = QString::fromUtf8(readBytes(QStringLiteral(TARVEX_TEST_DATA "/spreadsheet/calc_read_rows.txt")));
    QVERIFY(!text.isEmpty());
    // Cuts off all up to and including the first line break, which is the header line. Left in, it
    // would be pasted as a rule, and the Enable column would refuse its text.
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1); // the three rows below the header
    // The sheet has every column, the hidden ones too; the table's clipboard has the shown ones.
    QApplication::clipboard()->setText(shownReadColumns(text));
    // The click on the row number starts the paste at the first shown column, so the columns of
    // the text and those of the table correspond.
    RuleTableView* t = w.readTable();
    clickCell(t, 1, 0);
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const BACnetAccessData data = w.Get_Data();
    QCOMPARE(data.ReadRows.at(0).Mnemonic, QStringLiteral("Hall; temperature °C"));
    QCOMPARE(data.ReadRows.at(1).Enable, QStringLiteral("Y")); // "y" in the sheet
    QCOMPARE(data.ReadRows.at(1).Mnemonic, QStringLiteral("Door \"north\""));
    QCOMPARE(data.ReadRows.at(2).Enable_Destination, QStringLiteral("Y"));
    QCOMPARE(data.ReadRows.at(2).Position, QStringLiteral("Scene 4"));
    // The two leading blanks have to come through: a paste must not trim what the user has in the
    // sheet.
    QCOMPARE(data.ReadRows.at(2).Mnemonic, QStringLiteral("  Größe, Büro"));
}

// A cell edit, a check box, a paste and a row command are one step each; Ctrl+Z takes them back in
// turn, Ctrl+Shift+Z and Ctrl+Y make them again, and a new opening has nothing to undo.
void TestBACnetWindows::undoAndRedo()
{
    // Makes four changes of different kinds, undoes them one by one back to the state of the
    // opening, and then makes two of them again with the two shortcuts for it.
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    openActive(w);
    RuleTableView* t = w.readTable();
    Grid& g = w.readGrid();
    // Taken before the first edit. After the last undo the whole data must equal it, including the
    // cells this test does not look at one by one.
    const BACnetAccessData opened = w.Get_Data();

    // A cell edit typed into the cell's own editor.
    setCell(t, t->indexOf(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    QCOMPARE(g.text(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    clickCell(t, 2, ReadCol::EnDest); // ticks the box
    QCOMPARE(g.text(2, ReadCol::EnDest), QStringLiteral("Y"));
    // Three lines of one column: pasted at row 4 they fill rows 4 to 6. They count as a single
    // step, so one Ctrl+Z further down has to empty all three.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\nc\n"));
    clickCell(t, 4, ReadCol::Mnemonic);
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(g.text(6, ReadCol::Mnemonic), QStringLiteral("c"));
    clickCell(t, 1, ReadCol::Instance);
    w.findChild<QPushButton*>(QStringLiteral("Btn_InsRow"))->click();
    // The new row 1 has pushed each rule down by one, so "Fan" is now in row 2 and the pasted "c"
    // in row 7.
    QCOMPARE(g.text(2, ReadCol::Mnemonic), QStringLiteral("Fan"));
    // The undo keys below are meant for the table, so it is given the focus after the row command.
    t->setFocus();

    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the insert
    QCOMPARE(g.text(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    // Row 7 held "c" as long as the insert stood. That it is empty again shows that the rows below
    // moved back as well.
    QCOMPARE(g.text(7, ReadCol::Mnemonic), QString());
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the paste, all three cells
    for (int r : {4, 5, 6})
        QCOMPARE(g.text(r, ReadCol::Mnemonic), QString());
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the box
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the typing
    QVERIFY(w.Get_Data() == opened);
    QVERIFY(!w.history()->canUndo());

    // Redo starts with the change that was undone last, the typed text; the check box comes next.
    // Each of the two shortcuts is used for one of them.
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(g.text(1, ReadCol::Mnemonic), QStringLiteral("Fan"));
    QVERIFY(person::press(Qt::Key_Y, Qt::ControlModifier));
    QCOMPARE(g.text(2, ReadCol::EnDest), QStringLiteral("Y"));

    // Cancel discards everything, and the next opening has nothing to undo.
    w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    // The insert and the paste were still waiting to be made again when Cancel was pressed. They
    // must not be on offer after the new opening, which is why canRedo is checked too.
    open(w);
    QVERIFY(w.Get_Data() == opened);
    QVERIFY(!w.history()->canUndo());
    QVERIFY(!w.history()->canRedo());
}

// Takes the find field through its whole use: opening, searching while typing, next and previous,
// no match, the change of page, and closing. The searches move the current cell of the table,
// which is where the results are read.
void TestBACnetWindows::findField()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2"), validReadRow("10.0.0.3")};
    data.ReadRows[1].Mnemonic = QStringLiteral("Office temp");
    data.ReadRows[2].Mnemonic = QStringLiteral("TEMP outside");
    data.WriteRows = {validWriteRow("10.0.0.9")};
    data.WriteRows[0].Mnemonic = QStringLiteral("Valve");
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    openActive(w);
    RuleTableView* t = w.readTable();
    clickCell(t, 1, ReadCol::Address);

    QVERIFY(person::press(Qt::Key_F, Qt::ControlModifier));
    auto* find = w.findChild<QLineEdit*>(QStringLiteral("E_Find"));
    QVERIFY(find && find->isVisible());
    QCOMPARE(QApplication::focusWidget(), find);
    // Above the table, on its page.
    QCOMPARE(find->window(), &w);
    // Both positions are converted to the window's coordinates, as the two widgets may have
    // different parents. The field's lower edge must not be below the table's upper edge.
    QVERIFY(find->mapTo(&w, QPoint(0, find->height())).y() <= t->mapTo(&w, QPoint(0, 0)).y());

    QVERIFY(person::type(QStringLiteral("temp")));
    // The table jumps to the match while the text is typed, without Enter. Row 1 has no "temp", so
    // row 2 is the first hit.
    QCOMPARE(t->currentRow(), 2);
    QCOMPARE(t->currentColumn(), int(ReadCol::Mnemonic));
    QVERIFY(person::press(Qt::Key_Return)); // next: letter case does not matter
    QCOMPARE(t->currentRow(), 3);
    QVERIFY(person::press(Qt::Key_F3)); // round past the end
    // From row 3 the search goes on at the top, where row 2 is the next match. Shift+F3 then goes
    // the other way round, from row 2 past the start to row 3.
    QCOMPARE(t->currentRow(), 2);
    QVERIFY(person::press(Qt::Key_F3, Qt::ShiftModifier));
    QCOMPARE(t->currentRow(), 3);
    QVERIFY(w.isVisible()); // Enter did not press OK

    // The letters are added to what is in the field, so the search is for "tempzz". Without a
    // match the current row stays where it was.
    QVERIFY(person::type(QStringLiteral("zz")));
    auto* status = w.findChild<QLabel*>(QStringLiteral("L_Find_Status"));
    QVERIFY(status && status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("No match"));
    QCOMPARE(t->currentRow(), 3);

    // The field follows the page shown.
    w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    QVERIFY(find->isVisible());
    // The field now sits on the write table's page. Both are compared by the page that holds them,
    // since the field has a small container of its own in between.
    QCOMPARE(find->parentWidget()->parentWidget(), w.writeTable()->parentWidget());
    // Emptied first, as the field has kept "tempzz" over the change of page and the new letters
    // would be added to it.
    find->clear();
    QVERIFY(person::type(QStringLiteral("valve")));
    QCOMPARE(w.writeTable()->currentRow(), 1);
    QCOMPARE(w.writeTable()->currentColumn(), int(WriteCol::Mnemonic));

    // Escape closes the field only: the window stays, asks nothing, and the table has the focus.
    QVERIFY(person::press(Qt::Key_Escape));
    // Escape pressed in the field must stop there. If it went on to the window, the window would
    // close or ask about changes, which the next lines rule out.
    QVERIFY(!find->isVisible());
    QVERIFY(w.isVisible());
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w.writeTable());
}

// Makes the main function with a QApplication, which the widgets need. The .moc include below it
// has to stay, because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestBACnetWindows)
#include "test_bacnet_windows.moc"
