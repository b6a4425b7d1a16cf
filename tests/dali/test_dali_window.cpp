/*
 * Drives the DALI Access window in a temporary program folder and checks what its grids show, what
 * it asks and what it leaves in its two XML files. A test usually plants files, shows the window,
 * edits cells through the table models or with simulated keys, presses a button and then compares
 * grids, recorded message boxes and bytes on disk. Files must be planted before the window is
 * shown, because the showing reads them, and scripted answers must be set before the click that
 * raises the question. One window object serves a whole test, so a second showing meets the state
 * the first left behind.
 */
#include "dali/DaliAccessFiles.h"
#include "dali/DaliGrids.h"
#include "dali/gui/TFDALI_Access.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/ScriptedMessages.h"
#include "support/TemporaryProgram.h"
#include "support/VirtualScreen.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableHistory.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Every cell of a grid, row by row.
QStringList cells(const Grid& grid)
{
    // Runs row by row from index 0 and includes hidden columns, so attributes kept out of sight
    // are compared too. The shape is lost in the flat list: use it to compare one grid with itself
    // at two moments, not grids of different sizes.
    QStringList all;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            all.append(grid.text(r, c));
    return all;
}

// What a file is on disk: its bytes, and the inode and time a rewrite would change.
struct FileState {
    // Catches a save that changes the content.
    QByteArray bytes;
    // Changes when a save writes a new file and renames it over the old one, even if the bytes are
    // equal. Zero means the file could not be examined.
    ino_t inode = 0;
    // Catches a rewrite in place, which keeps the inode and may keep the bytes. Counted in
    // nanoseconds, so that two writes within one second still differ.
    qint64 mtimeNs = 0;
    // Compares the three fields together, so a field added here joins the check without further
    // work.
    bool operator==(const FileState&) const = default;
};

// Takes a snapshot for a later comparison. A path that stat cannot reach gives the zero state, so
// two missing files would compare equal; a caller that needs a real file must check that the inode
// is not 0. A symbolic link is followed to its target.
FileState fileState(const QString& path)
{
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Seconds are widened to 64 bits before the multiplication, so the product cannot overflow a
    // narrower type. For example, 2 s and 5 ns give 2000000005.
    return {readBytes(path), st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Written by hand as another program might: a rule whose label names its function by an older
// mnemonic, a second rule on function 2, an element no table shows and odd spacing.
const QByteArray kHandDevices = "<?xml version=\"1.0\"?>\n<DALI_Access>\n  <DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3>\n"
                                "  <DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>\n"
                                "</DALI_Access>\n";
// The number at the start of a label still matches its function, but the text does not: function 1
// is Hall and its rule says "1 - corridor (old)"; function 2 is Stairs and its rule says "2 - my
// stairs". Loading and relabelling blindly would therefore change the file. The second table uses
// rule elements where the first uses row, and both are read as rules.
const QByteArray kHandRules
    = "<DALI2_Access>\n<DALI2_Functions_Rules>\n"
      "  <row Function=\"Toggle\" Condition=\"No Condition\" Value=\"1\" Channel=\"DALI Channel 3\" Val=\"0\" "
      "Next_Function=\"0\" Mnemonic=\"Hall\"/>\n"
      "  <row Function=\"Set Out\" Condition=\"No Condition\" Value=\"1\" Channel=\"DALI Channel 3\" Val=\"0\" "
      "Next_Function=\"0\" Mnemonic=\"Stairs\"/>\n"
      "</DALI2_Functions_Rules>\n<DALI2_SetAccess_Rules>\n"
      "  <rule Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Dimmer\" ChannelNumber=\"3\" Instance=\"0\" Command=\"0\" "
      "TimeSend=\"0\" TimeOut=\"0\" Function=\"1 - corridor (old)\" Position=\"1\" NumBytes=\"1\" Event=\"Short "
      "Press\"/>\n"
      "  <rule Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Dimmer\" ChannelNumber=\"4\" Instance=\"0\" Command=\"0\" "
      "TimeSend=\"0\" TimeOut=\"0\" Function=\"2 - my stairs\" Position=\"2\" NumBytes=\"1\"/>\n"
      "</DALI2_SetAccess_Rules>\n</DALI2_Access>\n";

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of its
// data table, so no test sees another's files or window. A slot ending in _data only supplies rows
// to the slot of the same name without the ending.
class TestDaliWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndTexts();
    void resizesLargerNotSmaller();
    void roundTripKeepsEveryCell();
    void failedCheckWritesNothing();
    void writeFailureKeepsWindowOpen();
    void badFilesOpenWithWhatCouldBeRead();
    void specialFilesOpenWithoutRules();
    void okKeepsUnreadableAndAsksAboutChanged();
    void cancelAndCloseWriteNothing();
    void escapeAndCloseBoxAskAfterAChange_data();
    void escapeAndCloseBoxAskAfterAChange();
    void failedCheckSelectsTheCell_data();
    void failedCheckSelectsTheCell();
    void copyFlagsLifetimes();
    void activePageAndButtonsKept();
    void mnemonicReachesFunctionDropDown();
    void pickingAnEventSetsCondition();
    void okKeepsWhatNoColumnShows();
    void rowCommandsActOnActivePage();
    void functionReferencesFollowRowCommands();
    void gapIsAskedAboutAtOk_data();
    void gapIsAskedAboutAtOk();
    void deviceBulkCommands();
    void tableOptionsFollowSettingsAtOnce();
    void undoCoversEveryCommand();
    void pasteTakesTheListsOfItsRow();
    void findOnEveryPage();
    void dali2OffWarnsAtOkAndSaves_data();
    void dali2OffWarnsAtOkAndSaves();
    void openedUnchangedLeavesFilesAlone_data();
    void openedUnchangedLeavesFilesAlone();
    void changedMnemonicRewritesItsLabelsAtOk();

private:
    // Valid only between init() and cleanup(); outside them window_ is null.
    TFDALI_Access& window() { return *window_; }
    // Looks a table up by object name: "ACG_DALI_Device" holds the devices, "ASG" the Set Access
    // rules and "ACG" the functions. It also finds a table on a page that is not shown, so tests
    // can fill it without turning the page.
    RuleTableView* view(const char* name) { return find<RuleTableView>(*window_, QLatin1String(name)); }
    QPushButton* button(const char* name) { return find<QPushButton>(*window_, QLatin1String(name)); }
    QTabWidget* pages() { return find<QTabWidget>(*window_, QStringLiteral("PC_DALI")); }
    // Refuses a hidden button, since several buttons show only on certain pages and a person could
    // not press them there. A failed check returns from this helper alone: the test is marked as
    // failed but its next lines still run. The helper hides the free function of the same name,
    // hence the qualified call inside.
    void click(const char* name)
    {
        QVERIFY2(button(name)->isVisible(), name);
        testing::click(button(name));
    }
    // Each showing reads the files again, so calling this after the window was closed also tests
    // loading.
    void open() { showAndWait(*window_); }
    // Shown and active, as a person has it: its shortcuts work.
    void openActive() { showActive(*window_); }
    // Writes through the model's edit role and fails if the model refuses the value. Rows are grid
    // rows, whose data starts at 1; indexOf() turns them into a model index. Neither the current
    // cell nor the page changes.
    void setCell(RuleTableView* v, int row, int column, const QString& text)
    {
        QVERIFY(v->model()->setData(v->indexOf(row, column), text, Qt::EditRole));
    }
    // Sets the check state rather than a text, as ticking the box in the table does.
    void setBox(RuleTableView* v, int row, int column, bool on)
    {
        QVERIFY(v->model()->setData(v->indexOf(row, column), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    // A valid enabled rule in a row of the Set Access table.
    void fillRule(int row, const QString& mnemonic)
    {
        RuleTableView* asg = view("ASG");
        // Eleven texts for the eleven columns from DeviceSensor to Mnemonic, in column order; a
        // column moved or inserted between them means changing this list. Enable is left out
        // because an unused row already holds "Y".
        const QStringList texts{
            "Sensor", "Light Sensor", "3", "1", "7", "1000", "5000", "0 - None", "12", "2", mnemonic};
        // Goes from left to right because the list a Type is taken from depends on the Dev/Sen of
        // its row, which therefore has to be in place first.
        for (int i = 0; i < texts.size(); ++i)
            setCell(asg, row, RuleCol::DeviceSensor + i, texts.at(i));
    }

    // Declared before window_, so that it is destroyed after it: the window works on this
    // program's context.
    std::unique_ptr<TemporaryProgram> program_;
    // The program's context and message boxes.
    ProgramContext* ctx_ = nullptr;
    // Points into program_ and is valid only as long as that is. It records each box in shown and
    // takes replies from answers; where a test sets none, it counts on the reply being Yes.
    ScriptedMessages* messages_ = nullptr;
    // Reused for each showing within a test, which is what lets tests check the state that
    // outlives a closing, such as the active page.
    std::unique_ptr<TFDALI_Access> window_;
};

// Builds the window but does not show it, so a test can still put files into the configuration
// folder before open() reads them.
void TestDaliWindow::init()
{
    program_ = std::make_unique<TemporaryProgram>();
    program_->openConfiguration();
    ctx_ = &program_->ctx;
    messages_ = &program_->messages;
    window_ = std::make_unique<TFDALI_Access>(*ctx_);
}

void TestDaliWindow::cleanup()
{
    // The window goes first, since it uses the context that program_ owns.
    window_.reset();
    program_.reset();
}

// Pins the window as first shown: sizes, captions, table shapes and the place of the buttons. The
// numbers are exact where the layout is fixed and lower bounds where the font decides.
void TestDaliWindow::layoutAndTexts()
{
    open();
    QCOMPARE(window().size(), QSize(1200, 496));
    QCOMPARE(window().windowTitle(), QStringLiteral("DALI Access"));
    QCOMPARE(find<QLabel>(window(), "L_SW_Code")->text(), QStringLiteral("SW40917"));
    QCOMPARE(
        find<QLabel>(window(), "L_SW_Desc")->text(), QStringLiteral("Select the DALI Device Present in the  Network"));
    QCOMPARE(pages()->count(), 3);
    QCOMPARE(pages()->widget(0)->objectName(), QStringLiteral("TS_Select_Device"));
    QCOMPARE(pages()->widget(1)->objectName(), QStringLiteral("TS_Set_Access"));
    QCOMPARE(pages()->widget(2)->objectName(), QStringLiteral("TS_Functions"));
    QCOMPARE(pages()->tabText(2), QStringLiteral("Functions"));
    QCOMPARE(view("ACG_DALI_Device")->model()->columnCount(), 4);
    // One row for each address from 0 to 63. Data rows start at 1, so address 0 is in row 1 and
    // address 63 in row 64.
    QCOMPARE(view("ACG_DALI_Device")->model()->rowCount(), 64);
    // A last, hidden column of each rule table keeps the attributes no column shows.
    QCOMPARE(view("ASG")->model()->columnCount(), 14);
    QVERIFY(view("ASG")->isColumnHidden(RuleCol::Kept));
    QCOMPARE(view("ASG")->model()->rowCount(), 256);
    QCOMPARE(view("ACG")->model()->columnCount(), 9);
    QVERIFY(view("ACG")->isColumnHidden(FunCol::Kept));
    // 250 functions, which is why the drop-down that picks one has 251 entries: "0 - None" comes
    // first.
    QCOMPARE(view("ACG")->model()->rowCount(), 250);
    // The given widths, wider only where a header or a fixed list text would be cut.
    QCOMPARE(view("ASG")->columnWidth(RuleCol::Mnemonic), 130);
    QCOMPARE(view("ACG")->columnWidth(FunCol::Mnemonic), 200);
    // A lower bound, because the column grows with the font to fit its longest list text.
    QVERIFY(view("ACG_DALI_Device")->columnWidth(DeviceCol::Recall) >= 190);
    QVERIFY(view("ASG")->columnWidth(RuleCol::Type) >= 120);
    const QFontMetrics metrics = view("ACG_DALI_Device")->fontMetrics();
    // The column must be wider than the bare text, so that the text is not cut by the cell's own
    // margins.
    QVERIFY(view("ACG_DALI_Device")->columnWidth(DeviceCol::Recall) > metrics.horizontalAdvance(kRecallOldValue));
    QVERIFY(view("ACG_DALI_Device")->columnWidth(DeviceCol::MinMax)
        >= view("ACG_DALI_Device")->horizontalHeader()->sectionSizeHint(DeviceCol::MinMax));
    QCOMPARE(view("ASG")->gridModel()->columnColor(RuleCol::Command), QColor(0xA8, 0xFF, 0xA8));
    QCOMPARE(view("ASG")->model()->headerData(RuleCol::NumBytes, Qt::Horizontal, Qt::ToolTipRole).toString(),
        QStringLiteral("Select the Number of Bytes, only for Sensor"));
    QCOMPARE(button("Btn_OK")->geometry(), QRect(16, 6, 110, 28));
    // The button's place is relative to this bar. The bar starts at 456 and is 40 high, which ends
    // at 496, the lower edge of the window.
    QCOMPARE(button("Btn_OK")->parentWidget()->geometry(), QRect(0, 456, 1200, 40));
    QCOMPARE(button("Btn_OK")->toolTip(), QStringLiteral("Confirm and save the DeviceNet Slaves List"));

    // A language change reaches the window through Set_Lang.
    ctx_->lang.setText(2556, QStringLiteral("Zugriff"));
    ctx_->lang.setText(2510, QStringLiteral("Befehl"));
    // The two checks after this cover a tab caption (text 2556) and a column header (text 2510),
    // so relabelling only one of the two kinds fails.
    window().Set_Lang();
    QCOMPARE(pages()->tabText(1), QStringLiteral("Zugriff"));
    QCOMPARE(view("ASG")->model()->headerData(RuleCol::Command, Qt::Horizontal).toString(), QStringLiteral("Befehl"));
}

// The window may be made larger, for longer views of the tables; its laid-out size is the least.
void TestDaliWindow::resizesLargerNotSmaller()
{
    open();
    QCOMPARE(window().minimumSize(), QSize(1200, 496));
    QVERIFY(window().isSizeGripEnabled());
    window().resize(1500, 800);
    // Waits, because the window system may apply a new size only after events have been handled.
    QTRY_COMPARE(window().size(), QSize(1500, 800));
    // The pages take up what the window gains. They are 1500 - 2 * 4 = 1492 wide and 800 - 69 - 40
    // - 4 = 687 high; 73 + 687 = 760 is just where the button bar begins.
    QCOMPARE(pages()->geometry(), QRect(4, 73, 1492, 800 - 69 - 40 - 4));
    // Mapped to the window, because the button's own geometry counts from its bar and would not
    // show that the bar moved down: 800 - 40 + 6 = 766.
    QCOMPARE(button("Btn_OK")->mapTo(window_.get(), QPoint(0, 0)), QPoint(16, 800 - 40 + 6));
    // The added height must reach the table itself and not only the page around it.
    QVERIFY(view("ACG_DALI_Device")->viewport()->height() > 550);
    // Smaller than the minimum both ways, so the window must settle at its laid-out size.
    window().resize(900, 300);
    QTRY_COMPARE(window().size(), QSize(1200, 496));
}

// Fills the three tables with awkward values, saves, empties the grids and shows the window again
// to compare cell by cell. It then saves once more and expects the same bytes, so loading and
// saving must be exact inverses here.
void TestDaliWindow::roundTripKeepsEveryCell()
{
    open();
    RuleTableView* dev = view("ACG_DALI_Device");
    setBox(dev, 1, DeviceCol::Enable, true);
    // Together with row 1 this covers the first and the last device, where a shift between row and
    // address by one would show.
    setBox(dev, 64, DeviceCol::MinMax, true);
    // Neither this device nor the next is enabled: a recall level has to be kept for a device that
    // is off as well.
    setCell(dev, 5, DeviceCol::Recall, kRecallMinMax);
    setCell(dev, 6, DeviceCol::Recall, kRecallOldValue);

    RuleTableView* acg = view("ACG");
    // The mnemonic holds &, < and >, which XML must escape on writing and restore on reading.
    const QStringList fun1{
        "Set Out", "When Equal to Value", "Short Press", "DALI Group 16", "254", "2", "Hall & <Stairs>"};
    // Empty texts and a single blank must come back as they are, neither trimmed nor replaced by a
    // default.
    const QStringList fun2{"Toggle", "No Condition", "1,5", "", " ", "", ""};
    // Both lists hold seven texts for the seven columns from Function to Mnemonic, so one index
    // serves both rows.
    for (int i = 0; i < fun1.size(); ++i) {
        setCell(acg, 1, FunCol::Function + i, fun1.at(i));
        setCell(acg, 2, FunCol::Function + i, fun2.at(i));
    }

    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    fillRule(1, "");
    fillRule(2, " two ");
    // Function 2 has no mnemonic, so its label ends after the dash. Bringing labels up to date
    // therefore gives this same text.
    setCell(view("ASG"), 2, RuleCol::Function, "2 - ");
    // A disabled rule is not held to the checks made at OK, so this row may stay mostly empty and
    // the save still succeeds.
    setBox(view("ASG"), 3, RuleCol::Enable, false);
    setCell(view("ASG"), 3, RuleCol::DeviceSensor, "Device");
    setCell(view("ASG"), 3, RuleCol::ChannelNumber, "99"); // disabled: stored as typed

    // A mnemonic typed into the cell editor, left open when OK is pressed.
    RuleTableView* asg = view("ASG");
    // Only an active window has a focus widget, and the lines below find the cell editor through
    // the keyboard focus.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    asg->setFocus();
    asg->setCurrentCell(1, RuleCol::Mnemonic);
    QTest::keyClick(asg, 'D'); // opens the editor with its first key
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Proves that the key opened an editor inside this table, so the next keys do not go to some
    // other field.
    QVERIFY(editor && asg->isAncestorOf(editor));
    QTest::keyClicks(editor, "oor");
    QCOMPARE(editor->text(), QStringLiteral("Door"));

    // The middle entry stays empty because the mnemonic is still in the open editor and not yet in
    // the grid; the Set Access cells are taken after OK instead.
    const QStringList before[] = {cells(window().deviceGrid()), QStringList(), cells(window().functionGrid())};
    // OK has to commit the open editor before it reads the grids, or "Door" would be lost; the
    // checks on the grid and on the file prove that it does.
    click("Btn_OK");
    QVERIFY2(messages_->shown.isEmpty(), qPrintable(messages_->texts().join('\n')));
    QVERIFY(!window().isVisible());
    QCOMPARE(window().result(), int(QDialog::Accepted));
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Mnemonic), QStringLiteral("Door"));
    const QStringList setAccessBefore = cells(window().setAccessGrid());

    const QByteArray devicesFile = readBytes(ctx_->folders.daliAccessFile);
    const QByteArray rulesFile = readBytes(ctx_->folders.dali2AccessFile);
    QVERIFY(!devicesFile.isEmpty());
    QVERIFY(rulesFile.contains("Mnemonic=\"Door\""));

    // Emptied in between, so the showing must really read the files.
    fillSetAccessGrid(window().setAccessGrid(), {});
    fillFunctionGrid(window().functionGrid(), {});
    open();
    QCOMPARE(cells(window().deviceGrid()), before[0]);
    QCOMPARE(cells(window().setAccessGrid()), setAccessBefore);
    QCOMPARE(cells(window().functionGrid()), before[2]);

    // With both files gone, the second OK has to write them afresh, so the byte comparison cannot
    // pass on what the first OK left.
    QFile::remove(ctx_->folders.daliAccessFile);
    QFile::remove(ctx_->folders.dali2AccessFile);
    click("Btn_OK");
    QVERIFY(messages_->shown.isEmpty());
    QCOMPARE(readBytes(ctx_->folders.daliAccessFile), devicesFile);
    QCOMPARE(readBytes(ctx_->folders.dali2AccessFile), rulesFile);
}

// The check must come before any write: neither file exists at the start, so if one exists after
// the refusal, the order is broken.
void TestDaliWindow::failedCheckWritesNothing()
{
    open();
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    fillRule(1, "a");
    // One above the largest position allowed; 1440 is accepted further down, so both sides of the
    // limit are tried.
    setCell(view("ASG"), 1, RuleCol::Position, "1441");
    click("Btn_OK");
    QCOMPARE(messages_->texts(), QStringList{"Set Access - Error Row 1!! Position Must be Between 0 and 1440"});
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY(window().isVisible());
    QVERIFY(!QFile::exists(ctx_->folders.daliAccessFile));
    QVERIFY(!QFile::exists(ctx_->folders.dali2AccessFile));
    // The table keeps what the user typed, so the row can be corrected.
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Position), QStringLiteral("1441"));
    setCell(view("ASG"), 1, RuleCol::Position, "1440");
    // Drops the earlier error, so that the empty list after the second OK speaks for that click
    // alone.
    messages_->clear();
    click("Btn_OK");
    QVERIFY(messages_->shown.isEmpty());
    QVERIFY(QFile::exists(ctx_->folders.dali2AccessFile));
}

// DALI2_Access.xml cannot be written: DALI_Access.xml was replaced all the same, the message named
// only the second file and Cancel then left new devices beside old rules. Now neither file
// changes, the message says so, and the window keeps the user's values.
void TestDaliWindow::writeFailureKeepsWindowOpen()
{
    // Gives the device file known content first. Device 9 is enabled there and device 3 in the
    // window, so the old and the new file would differ.
    DaliDevices old{};
    old[9].Enable = true;
    QVERIFY(saveDaliDevices(ctx_->folders.daliAccessFile, old).ok);
    const QByteArray oldDevices = readBytes(ctx_->folders.daliAccessFile);
    QVERIFY(QDir().mkpath(ctx_->folders.dali2AccessFile)); // a folder where the file should be
    open();
    // The folder cannot be read either: said once at the showing.
    QTRY_COMPARE(messages_->shown.size(), 1);
    QVERIFY(messages_->shown.first().text.contains(QDir::toNativeSeparators(ctx_->folders.dali2AccessFile)));
    messages_->clear();
    // Without this edit there would be nothing new for the device file, and its unchanged bytes
    // would prove nothing.
    setBox(view("ACG_DALI_Device"), 3, DeviceCol::Enable, true);
    click("Btn_OK");
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Error);
    const QString text = messages_->shown.first().text;
    // The message starts with the path that failed, followed by the reason, so the user learns
    // which of the two files it is.
    QVERIFY2(text.startsWith(QDir::toNativeSeparators(ctx_->folders.dali2AccessFile) + ": "), qPrintable(text));
    QVERIFY2(text.endsWith("\n\nNeither of the two files was changed: both still hold what they held before."),
        qPrintable(text));
    QVERIFY(window().isVisible());
    QCOMPARE(readBytes(ctx_->folders.daliAccessFile), oldDevices);
    QVERIFY(window().deviceGrid().isChecked(3, DeviceCol::Enable));
    click("Btn_Cancel"); // asks first, and the answer is Yes
    QVERIFY(!window().isVisible());
    QCOMPARE(readBytes(ctx_->folders.daliAccessFile), oldDevices);
    QVERIFY(QFileInfo(ctx_->folders.dali2AccessFile).isDir());
}

void TestDaliWindow::badFilesOpenWithWhatCouldBeRead()
{
    // The root element is not closed, so the document is not well formed and its reading ends in
    // an error with a line number.
    const QByteArray badDevices = "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>";
    // Well formed, but the table DALI2_SetAccess_Rules is absent. This is another kind of fault
    // than the one in the device file: the part that is there can still be used.
    const QByteArray noRules = "<DALI2_Access><DALI2_Functions_Rules><row Function=\"Toggle\" Mnemonic=\"kept\"/>"
                               "</DALI2_Functions_Rules></DALI2_Access>";
    writeFile(ctx_->folders.daliAccessFile, badDevices);
    writeFile(ctx_->folders.dali2AccessFile, noRules);
    open();
    // Two faulty files, one message: both are named in the same box.
    QTRY_COMPARE(messages_->shown.size(), 1);
    const QString text = messages_->shown.first().text;
    QVERIFY(text.contains(QDir::toNativeSeparators(ctx_->folders.daliAccessFile) + ": line "));
    QVERIFY(text.contains(QDir::toNativeSeparators(ctx_->folders.dali2AccessFile)));
    QVERIFY(text.contains("DALI2_SetAccess_Rules"));
    // Device 0 is set to 1 before the place where the file breaks off, yet its row stays off:
    // nothing is taken from a document that could not be read to its end.
    QVERIFY(!window().deviceGrid().isChecked(1, DeviceCol::Enable));
    QCOMPARE(window().deviceGrid().text(1, DeviceCol::Recall), kRecallNone);
    QCOMPARE(window().functionGrid().text(1, FunCol::Mnemonic), QStringLiteral("kept"));
    // A table without rules shows its usual unused rows, which have Enable at "Y".
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Enable), QStringLiteral("Y"));
    // Entry n of the list belongs to function n, as entry 0 stands for no function.
    QCOMPARE(window().selFunct().at(1), QStringLiteral("1 - kept"));

    click("Btn_Cancel");
    // Cancel must leave even faulty files byte for byte as they were, so that they can still be
    // mended by hand.
    QCOMPARE(readBytes(ctx_->folders.daliAccessFile), badDevices);
    QCOMPARE(readBytes(ctx_->folders.dali2AccessFile), noRules);
}

// The window once blocked for good on a FIFO and read /dev/zero without end: it now opens at once
// without devices and rules, naming each file and why.
void TestDaliWindow::specialFilesOpenWithoutRules()
{
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ctx_->folders.daliAccessFile));
    // Opening a FIFO for reading waits until someone opens it for writing, and here nobody does.
    // The window has to look at the kind of file before it opens it.
    QVERIFY(::mkfifo(QFile::encodeName(ctx_->folders.dali2AccessFile).constData(), 0644) == 0);
    open();
    QTRY_COMPARE(messages_->shown.size(), 1);
    const QString text = messages_->shown.first().text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(ctx_->folders.daliAccessFile)
                 + QStringLiteral(": is a device, not a regular file")),
        qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(ctx_->folders.dali2AccessFile)
                 + QStringLiteral(": is a named pipe (FIFO), not a regular file")),
        qPrintable(text));
    QVERIFY(!window().deviceGrid().isChecked(1, DeviceCol::Enable));
    QCOMPARE(window().functionGrid().text(1, FunCol::Mnemonic), QString());
    click("Btn_Cancel");
    // The link is still a link, so nothing was written over it.
    QVERIFY(QFileInfo(ctx_->folders.daliAccessFile).isSymLink());
}

// The rules file could not be read (one stray "&" in a mnemonic), and another program changed the
// device file meanwhile. OK asks about the device file first: No writes and keeps nothing. Yes
// keeps the 506 rules' bytes beside their file, writes both and says where they are.
void TestDaliWindow::okKeepsUnreadableAndAsksAboutChanged()
{
    QByteArray rules = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>";
    // Rule 300 gets the text "R&D" unescaped, which starts an entity that does not exist and makes
    // the whole document malformed. The other 505 rules are sound, so there is real content that a
    // careless save would destroy.
    for (int i = 0; i < 506; ++i)
        rules += "<row Enable=\"Y\" Mnemonic=\"rule " + QByteArray::number(i) + (i == 300 ? " R&D" : "") + "\"/>";
    rules += "</DALI2_SetAccess_Rules></DALI2_Access>\n";
    writeFile(ctx_->folders.dali2AccessFile, rules);
    QVERIFY(saveDaliDevices(ctx_->folders.daliAccessFile, DaliDevices{}).ok);
    open();
    QTRY_COMPARE(messages_->shown.size(), 1); // the rules file's fault
    messages_->clear();
    // This save comes after the showing and so plays the other program: the file on disk no longer
    // matches what the window loaded.
    QVERIFY(saveDaliDevices(ctx_->folders.daliAccessFile,
        [] {
            DaliDevices d{};
            d[5].Enable = true;
            return d;
        }())
                .ok);
    const QByteArray theirs = readBytes(ctx_->folders.daliAccessFile);
    // The window's own change is at address 0, the other program's at address 5, so the bytes tell
    // whose version is on disk.
    setBox(view("ACG_DALI_Device"), 1, DeviceCol::Enable, true);

    messages_->answers = {false};
    click("Btn_OK");
    QCOMPARE(messages_->shown.size(), 1);
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Question);
    QVERIFY(messages_->shown.first().text.contains(QDir::toNativeSeparators(ctx_->folders.daliAccessFile)));
    QVERIFY(window().isVisible());
    QCOMPARE(readBytes(ctx_->folders.daliAccessFile), theirs);
    QCOMPARE(readBytes(ctx_->folders.dali2AccessFile), rules);
    const QDir config(ctx_->folders.activeConfigDir);
    // No copy may exist after No: the question has to come before the first thing is put on disk.
    QCOMPARE(config.entryList({"*.unreadable-*"}, QDir::Files), QStringList());

    messages_->clear();
    messages_->answers = {true};
    click("Btn_OK");
    // The same question again, now answered Yes, and then the notice that names the copy.
    QCOMPARE(messages_->shown.size(), 2);
    QCOMPARE(messages_->shown.at(1).kind, ScriptedMessages::Kind::Warning);
    const QStringList kept = config.entryList({"DALI2_Access.xml.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    // The copy holds the unreadable bytes exactly, so the rules in it can still be rescued.
    QCOMPARE(readBytes(config.filePath(kept.first())), rules);
    QVERIFY(messages_->shown.at(1).text.contains(QDir::toNativeSeparators(config.filePath(kept.first()))));
    QVERIFY(!window().isVisible());
    // After Yes the window's version replaces the other program's.
    QVERIFY(loadDaliDevices(ctx_->folders.daliAccessFile).devices[0].Enable);
    // The rules file can be read again, as it now holds what the window has.
    QCOMPARE(loadDali2Rules(ctx_->folders.dali2AccessFile).status, XmlLoad::Status::Ok);
}

// Leaves a changed window twice, once by the button and once by closing it, with a new showing in
// between.
void TestDaliWindow::cancelAndCloseWriteNothing()
{
    open();
    setBox(view("ACG_DALI_Device"), 1, DeviceCol::Enable, true);
    click("Btn_Cancel"); // asks first, and the answer is Yes
    QVERIFY(!window().isVisible());
    QCOMPARE(window().result(), int(QDialog::Rejected));
    open();
    QVERIFY(!window().deviceGrid().isChecked(1, DeviceCol::Enable)); // reloaded
    setBox(view("ACG_DALI_Device"), 1, DeviceCol::Enable, true);
    window().close(); // asks first, and the answer is Yes
    QVERIFY(!window().isVisible());
    QVERIFY(!QFile::exists(ctx_->folders.daliAccessFile));
    QVERIFY(!QFile::exists(ctx_->folders.dali2AccessFile));
    // The list holds the question twice, once for each way of leaving.
    QCOMPARE(messages_->texts(), QStringList(2, QStringLiteral("Do you want to exit without saving changes?")));
}

// Escape, the close box and Cancel ask text 424's question once something was changed; No keeps
// the window and the edits.
void TestDaliWindow::escapeAndCloseBoxAskAfterAChange_data()
{
    QTest::addColumn<QString>("how"); // Escape, close box, Cancel
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("asks");

    // The one row without an edit: it guards against asking when there is nothing to lose.
    QTest::newRow("Escape, nothing changed") << "Escape" << false << false;
    QTest::newRow("Escape after a typed mnemonic") << "Escape" << true << true;
    QTest::newRow("close box after a typed mnemonic") << "close box" << true << true;
    QTest::newRow("Cancel after a typed mnemonic") << "Cancel" << true << true;
}

void TestDaliWindow::escapeAndCloseBoxAskAfterAChange()
{
    QFETCH(QString, how);
    QFETCH(bool, edit);
    QFETCH(bool, asks);

    // The keys sent below go to the active window, so being visible is not enough here.
    openActive();
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    RuleTableView* acg = view("ACG");
    clickCell(acg, acg->indexOf(2, FunCol::Mnemonic));
    if (edit) {
        QVERIFY(person::type(QStringLiteral("Hall")));
        // Closes the cell editor, so that a later Escape is meant for the window and does not just
        // cancel the typing.
        QVERIFY(person::press(Qt::Key_Return));
        QTRY_COMPARE(window().functionGrid().text(2, FunCol::Mnemonic), QStringLiteral("Hall"));
    }
    // Leaves the window in the way the data row names. A failed check inside returns from the
    // lambda only.
    auto leave = [&] {
        if (how == QLatin1String("Escape"))
            QVERIFY(person::press(Qt::Key_Escape));
        else if (how == QLatin1String("close box"))
            window().close();
        else
            click("Btn_Cancel");
    };
    const QStringList question{QStringLiteral("Do you want to exit without saving changes?")};
    // A row that asks leaves twice: first with No, which must keep the window and the typed text,
    // then with Yes, which must close it.
    if (asks) {
        messages_->answers = {false};
        leave();
        QCOMPARE(messages_->texts(), question);
        QVERIFY(window().isVisible());
        QCOMPARE(window().functionGrid().text(2, FunCol::Mnemonic), QStringLiteral("Hall"));
        messages_->clear();
        messages_->answers = {true};
    }
    leave();
    // With nothing changed the list must be empty; otherwise it holds the one question of the
    // second attempt, as the first was cleared.
    QCOMPARE(messages_->texts(), asks ? question : QStringList());
    QVERIFY(!window().isVisible());
    QCOMPARE(window().result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(ctx_->folders.dali2AccessFile));
}

// A failed check shows the page and selects the cell its message is about.
void TestDaliWindow::failedCheckSelectsTheCell_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");

    // One value outside its range and, in the next two rows, texts that are not numbers, spread
    // over two pages and different rows, so a fixed selection cannot pass.
    QTest::newRow("Set Access position") << int(TFDALI_Access::SetAccessPage) << 3 << int(RuleCol::Position) << "1441";
    QTest::newRow("Set Access time") << int(TFDALI_Access::SetAccessPage) << 2 << int(RuleCol::TimeSend) << "x";
    QTest::newRow("function value") << int(TFDALI_Access::FunctionsPage) << 4 << int(FunCol::Value) << "x";
}

void TestDaliWindow::failedCheckSelectsTheCell()
{
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, value);

    open();
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    // Three valid rules without a gap, so that the cell spoiled below is the only thing OK can
    // object to.
    for (int r = 1; r <= 3; ++r)
        fillRule(r, QStringLiteral("rule %1").arg(r));
    if (page == TFDALI_Access::FunctionsPage) {
        // Rows 1 to 3 are filled as well, since an empty row above row 4 would bring up the
        // question about gaps.
        for (int r = 1; r <= 4; ++r) {
            setCell(view("ACG"), r, FunCol::Function, "Toggle");
            setCell(view("ACG"), r, FunCol::Condition, "No Condition");
            setCell(view("ACG"), r, FunCol::Value, "0");
            setCell(view("ACG"), r, FunCol::Next_Function, "0 - None");
        }
        setCell(view("ACG"), row, column, value);
    } else {
        setCell(view("ASG"), row, column, value);
    }
    // The user looks at the other table when pressing OK.
    pages()->setCurrentIndex(
        page == TFDALI_Access::FunctionsPage ? TFDALI_Access::SetAccessPage : TFDALI_Access::FunctionsPage);
    click("Btn_OK");
    QCOMPARE(messages_->shown.size(), 1);
    QVERIFY2(
        messages_->texts().first().contains(QStringLiteral("Row %1").arg(row)), qPrintable(messages_->texts().first()));
    // OK has to turn back from the other page to the one with the fault.
    QCOMPARE(pages()->currentIndex(), page);
    RuleTableView* shown = view(page == TFDALI_Access::FunctionsPage ? "ACG" : "ASG");
    QCOMPARE(shown->currentRow(), row);
    QCOMPARE(shown->currentColumn(), column);
    // Being selected is not enough: the cell must also be scrolled into the visible part of the
    // table. Both rectangles are in viewport coordinates.
    QVERIFY(shown->viewport()->rect().intersects(shown->visualRect(shown->indexOf(row, column))));
}

// The pages have a copy flag each but share one copied row. The test shows what a paste says when
// flag and row do not match, and which flag outlives a closing.
void TestDaliWindow::copyFlagsLifetimes()
{
    open();
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    fillRule(1, "first");
    view("ASG")->setCurrentCell(1, RuleCol::Enable);
    click("Btn_CopyRow");
    QVERIFY(window().doCopy());
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    setCell(view("ACG"), 1, FunCol::Function, "Toggle");
    setCell(view("ACG"), 1, FunCol::Mnemonic, "fun");
    view("ACG")->setCurrentCell(1, FunCol::Function);
    click("Btn_CopyRow");
    QVERIFY(window().doCopyFun());

    // A Functions row pasted on Set Access: the copy has the wrong shape.
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    view("ASG")->setCurrentCell(5, RuleCol::Enable);
    click("Btn_PasteRow");
    // The Set Access flag is still on, so this is the message about a copy that does not fit. With
    // the flag off, as after the next showing, the text is a different one.
    QCOMPARE(messages_->texts(), QStringList{"Error in the Copy values!!! Copy a valid row before Paste it"});
    QCOMPARE(window().setAccessGrid().text(5, RuleCol::DeviceSensor), QString());

    // Next showing: the Set Access flag is reset, the Functions flag is kept.
    click("Btn_Cancel");
    open();
    messages_->clear();
    // Only the Set Access flag is checked here; that the Functions flag is still on shows below,
    // where a paste works without a new copy.
    QVERIFY(!window().doCopy());
    view("ASG")->setCurrentCell(5, RuleCol::Enable);
    click("Btn_PasteRow");
    QCOMPARE(messages_->texts(), QStringList{"Error!!! Copy a valid row before Paste it"});

    messages_->clear();
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    // The current column does not matter: a paste replaces the whole row from its first column.
    view("ACG")->setCurrentCell(4, FunCol::Condition);
    click("Btn_PasteRow");
    QVERIFY(messages_->shown.isEmpty());
    // The copied row is kept apart from the grid. The edits were dropped by Cancel and the grid
    // loaded again, and still the paste brings the function back.
    QCOMPARE(window().functionGrid().text(4, FunCol::Function), QStringLiteral("Toggle"));
    QCOMPARE(window().functionGrid().text(4, FunCol::Mnemonic), QStringLiteral("fun"));
}

void TestDaliWindow::activePageAndButtonsKept()
{
    open();
    QCOMPARE(pages()->currentIndex(), int(TFDALI_Access::SelectDevicePage));
    // Select All and Clear All stand at 252 and 370, the same places as Delete Row and Insert Row
    // on the other pages. The two pairs must therefore not be visible together.
    QCOMPARE(button("Btn_SelectAll")->x(), 252);
    QCOMPARE(button("Btn_ClearAll")->x(), 370);
    QVERIFY(button("Btn_SelectAll")->isVisible());
    QVERIFY(!button("Btn_DelRow")->isVisible());

    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    QVERIFY(!button("Btn_SelectAll")->isVisible());
    QVERIFY(!button("Btn_ClearAll")->isVisible());
    // The left edges are 118 apart: a width of 110 and a gap of 8.
    const QList<std::pair<const char*, int>> positions{{"Btn_OK", 16}, {"Btn_Cancel", 134}, {"Btn_DelRow", 252},
        {"Btn_InsRow", 370}, {"Btn_CopyRow", 488}, {"Btn_PasteRow", 606}};
    for (const auto& [name, left] : positions) {
        QVERIFY2(button(name)->isVisible(), name);
        QCOMPARE(button(name)->geometry(), QRect(left, 6, 110, 28));
    }
    QCOMPARE(button("Btn_DelRow")->text(), QStringLiteral("Delete Row"));

    click("Btn_Cancel");
    open();
    // The page is remembered by the window object from one showing to the next, and the visible
    // buttons must follow it at once.
    QCOMPARE(pages()->currentIndex(), int(TFDALI_Access::FunctionsPage));
    QVERIFY(button("Btn_PasteRow")->isVisible());
    QVERIFY(!button("Btn_SelectAll")->isVisible());
}

void TestDaliWindow::mnemonicReachesFunctionDropDown()
{
    open();
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    setCell(view("ACG"), 2, FunCol::Mnemonic, "Kitchen");
    QCOMPARE(window().selFunct().at(2), QStringLiteral("2 - ")); // not before a page change
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    RuleTableView* asg = view("ASG");
    asg->edit(asg->indexOf(1, RuleCol::Function));
    auto* combo = find<QComboBox>(*asg, QStringLiteral("GridComboEditor"));
    // "0 - None" and one entry for each of the 250 functions, empty ones included, so the position
    // in the list is the function's number.
    QCOMPARE(combo->count(), 251);
    QCOMPARE(combo->itemText(0), QStringLiteral("0 - None"));
    QCOMPARE(combo->itemText(2), QStringLiteral("2 - Kitchen"));
}

void TestDaliWindow::pickingAnEventSetsCondition()
{
    open();
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    RuleTableView* acg = view("ACG");
    setCell(acg, 3, FunCol::Condition, "No Condition");
    acg->edit(acg->indexOf(3, FunCol::Value));
    auto* combo = find<QComboBox>(*acg, QStringLiteral("GridComboEditor"));
    // Editable, because the cell takes a typed number as well as an event from the list.
    QVERIFY(combo->isEditable());
    const int vacant = combo->findText("Vacant");
    QVERIFY(vacant >= 0);
    combo->setCurrentIndex(vacant);
    // Qt sends activated only when a person picks an entry, not when the index is set by code, so
    // the test sends it itself.
    emit combo->activated(vacant);
    QCOMPARE(window().functionGrid().text(3, FunCol::Value), QStringLiteral("Vacant"));
    // The condition was "No Condition" before; picking the event replaces it without a further
    // step.
    QCOMPARE(window().functionGrid().text(3, FunCol::Condition), QStringLiteral("NAND Logic with Value"));
}

void TestDaliWindow::functionReferencesFollowRowCommands()
{
    open();
    for (int k = 1; k <= 3; ++k) {
        setCell(view("ACG"), k, FunCol::Function, "Toggle");
        setCell(view("ACG"), k, FunCol::Mnemonic, QStringLiteral("f%1").arg(k));
    }
    // A function refers to its successor by the bare number, while a rule uses the number with the
    // mnemonic. Both forms have to follow when rows move.
    setCell(view("ACG"), 1, FunCol::Next_Function, "3");
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    fillRule(1, "r1");
    setCell(view("ASG"), 1, RuleCol::Function, "3 - f3");

    // Delete function 2: function 3 becomes 2, and its references with it.
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    view("ACG")->setCurrentCell(2, FunCol::Function);
    click("Btn_DelRow");
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Function), QStringLiteral("2 - f3"));
    QCOMPARE(window().functionGrid().text(1, FunCol::Next_Function), QStringLiteral("2"));
    // A row command brings the list up to date at once; a typed mnemonic waits for a change of
    // page.
    QVERIFY(window().selFunct().contains(QStringLiteral("2 - f3")));

    // Insert at 1: every function moves down, and so do the references.
    view("ACG")->setCurrentCell(1, FunCol::Function);
    click("Btn_InsRow");
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Function), QStringLiteral("3 - f3"));
    // Function 1 has moved to row 2, so its reference is looked up there. It counts 3 again, as f3
    // has moved down as well.
    QCOMPARE(window().functionGrid().text(2, FunCol::Next_Function), QStringLiteral("3"));

    // Delete the function the rule runs: the rule runs none.
    view("ACG")->setCurrentCell(3, FunCol::Function);
    click("Btn_DelRow");
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Function), QStringLiteral("0 - None"));
    // No successor is written as "0", where the rule says "0 - None".
    QCOMPARE(window().functionGrid().text(2, FunCol::Next_Function), QStringLiteral("0"));

    // A renamed function's label follows at the next page change.
    setCell(view("ACG"), 2, FunCol::Mnemonic, "hall");
    setCell(view("ACG"), 2, FunCol::Next_Function, "0");
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    // Out of date on purpose: function 2 is called "hall" by now. The next change of page must
    // find it by its number and replace the text.
    setCell(view("ASG"), 1, RuleCol::Function, "2 - f1");
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Function), QStringLiteral("2 - hall"));
}

void TestDaliWindow::gapIsAskedAboutAtOk_data()
{
    QTest::addColumn<bool>("closeGap");
    QTest::newRow("Yes closes the gap and saves") << true;
    QTest::newRow("No goes back to the table") << false;
}

void TestDaliWindow::gapIsAskedAboutAtOk()
{
    QFETCH(bool, closeGap);
    open();
    // Functions 1 and 3 with row 2 empty; rules 1 and 3 with row 2 empty, rule 3 running function 3.
    for (int k : {1, 3}) {
        setCell(view("ACG"), k, FunCol::Function, "Toggle");
        setCell(view("ACG"), k, FunCol::Condition, "No Condition");
        setCell(view("ACG"), k, FunCol::Value, "1");
        setCell(view("ACG"), k, FunCol::Mnemonic, QStringLiteral("f%1").arg(k));
    }
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    fillRule(1, "r1");
    fillRule(3, "r3");
    setCell(view("ASG"), 3, RuleCol::Function, "3 - f3");
    // The window stands on the page without a gap, so that the jump to the Functions page in the
    // No case can be seen.
    pages()->setCurrentIndex(TFDALI_Access::SelectDevicePage);

    // One answer for each of the two tables. After No to the first question the second is not
    // asked.
    messages_->answers = {closeGap, closeGap};
    click("Btn_OK");
    const QString choice
        = QStringLiteral("\n\nYes: close the gap (the rules below it move up) and save.\nNo: go back to the table.");
    if (!closeGap) {
        QCOMPARE(messages_->texts(),
            QStringList{"Functions: row 2 has no \"Function\", so 1 rule below it would not be saved." + choice});
        QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Question);
        QVERIFY(window().isVisible());
        QVERIFY(!QFile::exists(ctx_->folders.dali2AccessFile));
        QCOMPARE(pages()->currentIndex(), int(TFDALI_Access::FunctionsPage));
        // The empty row is selected, ready to be filled.
        QCOMPARE(view("ACG")->currentRow(), 2);
        QCOMPARE(window().functionGrid().text(3, FunCol::Mnemonic), QStringLiteral("f3")); // nothing moved
        return;
    }
    QCOMPARE(messages_->texts(),
        (QStringList{"Functions: row 2 has no \"Function\", so 1 rule below it would not be saved." + choice,
            "Set Access: row 2 has no \"Dev/Sen\", so 1 rule below it would not be saved." + choice}));
    QVERIFY(!window().isVisible());
    const Dali2RulesRead saved = loadDali2Rules(ctx_->folders.dali2AccessFile);
    // Two functions are left: f3 moved from row 3 to row 2 when the gap was closed. The label of
    // its rule has to change from "3 - f3" to "2 - f3" in the same step, or the rule would point
    // to an empty function.
    QCOMPARE(saved.functions.size(), 2);
    QCOMPARE(saved.functions.at(1).Mnemonic, QStringLiteral("f3"));
    QCOMPARE(saved.rules.size(), 2);
    QCOMPARE(saved.rules.at(1).Mnemonic, QStringLiteral("r3"));
    QCOMPARE(saved.rules.at(1).Function, QStringLiteral("2 - f3")); // it still runs f3
}

void TestDaliWindow::okKeepsWhatNoColumnShows()
{
    writeFile(ctx_->folders.daliAccessFile,
        "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>"
        "<DALI_ID_DEVICE_7_DIMMING_MODE>Start Break</DALI_ID_DEVICE_7_DIMMING_MODE></DALI_Access>");
    writeFile(ctx_->folders.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Dimmer\" ChannelNumber=\"1\" Instance=\"0\" Command=\"0\" "
        "TimeSend=\"0\" TimeOut=\"0\" Function=\"0 - None\" Position=\"1\" NumBytes=\"1\" Mnemonic=\"first\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Dimmer\" ChannelNumber=\"2\" Instance=\"0\" Command=\"0\" "
        "TimeSend=\"0\" TimeOut=\"0\" Function=\"0 - None\" Position=\"2\" NumBytes=\"1\" Mnemonic=\"second\" "
        "Event=\"Button Stuck\"/></DALI2_SetAccess_Rules></DALI2_Access>");
    open();
    // The first rule deleted: the Event moves up with its rule.
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    // The first of two rules goes, so the extra attribute of the second has to move from row 2 to
    // row 1 with it. Attributes kept by row number would be lost or end up on the wrong rule.
    view("ASG")->setCurrentCell(1, RuleCol::Mnemonic);
    messages_->answers = {true};
    click("Btn_DelRow");
    click("Btn_OK");
    QVERIFY2(!window().isVisible(), qPrintable(messages_->texts().join('\n')));
    QVERIFY(readBytes(ctx_->folders.daliAccessFile)
                .contains("<DALI_ID_DEVICE_7_DIMMING_MODE>Start Break</DALI_ID_DEVICE_7_DIMMING_MODE>"));
    const Dali2RulesRead rules = loadDali2Rules(ctx_->folders.dali2AccessFile);
    QCOMPARE(rules.rules.size(), 1);
    QCOMPARE(rules.rules.at(0).Mnemonic, QStringLiteral("second"));
    QCOMPARE(setAccessEvent(rules.rules.at(0)), QStringLiteral("Button Stuck"));
}

// The same buttons serve two tables, so each command is also checked for leaving the table of the
// other page alone.
void TestDaliWindow::rowCommandsActOnActivePage()
{
    open();
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    fillRule(1, "r1");
    fillRule(2, "r2");
    setCell(view("ACG"), 1, FunCol::Function, "Toggle");
    setCell(view("ACG"), 2, FunCol::Function, "Dim Up");

    view("ASG")->setCurrentCell(1, RuleCol::Type);
    // First a No, which must leave the row where it is, then a Yes to the same question.
    messages_->answers = {false};
    click("Btn_DelRow");
    QCOMPARE(messages_->texts(), QStringList{"Are you sure to delete the Row number 1"});
    QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Question);
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Mnemonic), QStringLiteral("r1"));
    messages_->clear();
    click("Btn_DelRow"); // Yes
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Mnemonic), QStringLiteral("r2"));
    // Deleting moves the rows up, and the last one must become a fresh unused row: its mnemonic is
    // locked and its Enable is "Y".
    QVERIFY(window().setAccessGrid().isLocked(256, RuleCol::Mnemonic));
    QCOMPARE(window().setAccessGrid().text(256, RuleCol::Enable), QStringLiteral("Y"));
    QCOMPARE(window().functionGrid().text(1, FunCol::Function), QStringLiteral("Toggle")); // other page untouched

    // The current row is still 1 after the deletion, so the new row goes in above r2 and pushes it
    // to row 2.
    click("Btn_InsRow");
    QCOMPARE(window().setAccessGrid().text(2, RuleCol::Mnemonic), QStringLiteral("r2"));
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Mnemonic), QString());
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Enable), QStringLiteral("Y"));

    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    view("ACG")->setCurrentCell(1, FunCol::Function);
    messages_->clear();
    click("Btn_DelRow");
    QCOMPARE(messages_->texts(), QStringList{"Are you sure to delete the Row number 1"});
    QCOMPARE(window().functionGrid().text(1, FunCol::Function), QStringLiteral("Dim Up"));
    // The number belongs to the place and not to the function: "Dim Up" came from row 2 and still
    // shows 1 here.
    QCOMPARE(window().functionGrid().text(1, FunCol::Number), QStringLiteral("1"));
    click("Btn_InsRow");
    QCOMPARE(window().functionGrid().text(1, FunCol::Function), QString());
    QCOMPARE(window().functionGrid().text(2, FunCol::Function), QStringLiteral("Dim Up"));
    QCOMPARE(window().setAccessGrid().text(2, RuleCol::Mnemonic), QStringLiteral("r2"));
}

// Sets whole columns by buttons and header menus, looking at row 64 to see that the last device is
// reached, then takes it all back and checks the saved file.
void TestDaliWindow::deviceBulkCommands()
{
    open();
    click("Btn_SelectAll");
    for (int r = 1; r <= 64; ++r)
        QVERIFY(window().deviceGrid().isChecked(r, DeviceCol::Enable));
    RuleTableView* dev = view("ACG_DALI_Device");
    QMenu* minMax = dev->headerMenu(DeviceCol::MinMax);
    QMenu* recall = dev->headerMenu(DeviceCol::Recall);
    QVERIFY(minMax && recall);
    QCOMPARE(minMax->actions().size(), 2);
    QCOMPARE(recall->actions().at(2)->text(), QStringLiteral("Select All Recall Old Value Level for Switch"));
    minMax->actions().at(0)->trigger();
    recall->actions().at(2)->trigger();
    QCOMPARE(window().deviceGrid().text(64, DeviceCol::MinMax), QStringLiteral("Y"));
    QCOMPARE(window().deviceGrid().text(64, DeviceCol::Recall), kRecallOldValue);
    // The second entry clears what the first one set, and the first recall entry brings back
    // "None", as the counts in the file confirm.
    minMax->actions().at(1)->trigger();
    recall->actions().at(0)->trigger();
    click("Btn_ClearAll");
    click("Btn_OK");
    QVERIFY(messages_->shown.isEmpty());
    const QByteArray bytes = readBytes(ctx_->folders.daliAccessFile);
    QCOMPARE(bytes.count("_MIN_MAN_VALUE>0<"), 64);
    QCOMPARE(bytes.count("_RECALL_LEVEL>None<"), 64);
    // With devices and min/max both off, no element may hold a 1 any more.
    QVERIFY(!bytes.contains(">1<"));
}

void TestDaliWindow::tableOptionsFollowSettingsAtOnce()
{
    open();
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    RuleTableView* acg = view("ACG");
    // The last cell of the table: with the option on, Return goes on from here to the first cell.
    acg->setCurrentCell(250, FunCol::Mnemonic);
    ctx_->settings.jumpFieldTables = true;
    QTest::keyClick(acg, Qt::Key_Return);
    QCOMPARE(acg->currentRow(), 1);
    QCOMPARE(acg->currentColumn(), 1);
    // Changed while the window is open, and the next key must already obey. A copy of the setting
    // taken at the showing would fail here.
    ctx_->settings.jumpFieldTables = false;
    QTest::keyClick(acg, Qt::Key_Return);
    QCOMPARE(acg->currentRow(), 1);
    QCOMPARE(acg->currentColumn(), 1);

    // A header double click fits the column only while the option is on.
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    RuleTableView* asg = view("ASG");
    // Sixty wide letters need far more than the 130 the column has, so fitting it makes a clear
    // difference.
    setCell(asg, 7, RuleCol::Mnemonic, QString(60, QChar('W')));
    QHeaderView* header = asg->horizontalHeader();
    // Twenty pixels into the column, away from its border, where a double click has a meaning of
    // its own.
    const QPoint centre(header->sectionViewportPosition(RuleCol::Mnemonic) + 20, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(asg->columnWidth(RuleCol::Mnemonic), 130);
    ctx_->settings.doubleClickAutoSize = true;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, centre);
    QVERIFY(asg->columnWidth(RuleCol::Mnemonic) > asg->fontMetrics().horizontalAdvance(QString(60, QChar('W'))));
}

// Every command of the window is one step of undo, whichever tables it changes; picking an
// event and the condition it sets are one step too.
void TestDaliWindow::undoCoversEveryCommand()
{
    openActive();
    TableHistory* history = window().history();
    // Filling the grids from the files at the showing must not count as a step.
    QVERIFY(history && !history->canUndo());
    RuleTableView* acg = view("ACG");
    setCell(acg, 1, FunCol::Function, "Toggle");
    setCell(acg, 2, FunCol::Function, "Dim Up");
    setCell(acg, 2, FunCol::Mnemonic, "second");
    fillRule(1, "r1");
    // Taken after the preparing edits, which change cells too. Three commands follow, so three
    // undos must lead back to just this state.
    const DaliAccessData before
        = dataFromGrids(window().deviceGrid(), window().setAccessGrid(), window().functionGrid());

    click("Btn_SelectAll");
    QVERIFY(window().deviceGrid().isChecked(64, DeviceCol::Enable));
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    acg->setCurrentCell(1, FunCol::Function);
    messages_->answers = {true};
    click("Btn_DelRow");
    QCOMPARE(window().functionGrid().text(1, FunCol::Mnemonic), QStringLiteral("second"));
    acg->setCurrentCell(3, FunCol::Value);
    acg->setFocus();
    acg->edit(acg->indexOf(3, FunCol::Value));
    auto* combo = find<QComboBox>(*acg, QStringLiteral("GridComboEditor"));
    const int vacant = combo->findText("Vacant");
    combo->setCurrentIndex(vacant);
    emit combo->activated(vacant);
    QCOMPARE(window().functionGrid().text(3, FunCol::Condition), QStringLiteral("NAND Logic with Value"));
    // The pick leaves the focus with the editor; the table needs it back for Ctrl+Z to reach the
    // window's history.
    acg->setFocus();

    // One press must take back both cells, the picked value and the condition that came with it.
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the pick and its condition
    QCOMPARE(window().functionGrid().text(3, FunCol::Value), QString());
    QCOMPARE(window().functionGrid().text(3, FunCol::Condition), QString());
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // the deleted row
    QCOMPARE(window().functionGrid().text(1, FunCol::Function), QStringLiteral("Toggle"));
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier)); // Select All
    // Compares the three tables as a whole, so a cell left over anywhere fails.
    QVERIFY(dataFromGrids(window().deviceGrid(), window().setAccessGrid(), window().functionGrid()) == before);
    // One redo brings back the oldest of the three commands, which is Select All.
    QVERIFY(person::press(Qt::Key_Y, Qt::ControlModifier));
    QVERIFY(window().deviceGrid().isChecked(64, DeviceCol::Enable));
}

// A pasted Type is taken from the list that the pasted Dev/Sen of its row offers.
void TestDaliWindow::pasteTakesTheListsOfItsRow()
{
    openActive();
    pages()->setCurrentIndex(TFDALI_Access::SetAccessPage);
    RuleTableView* asg = view("ASG");
    asg->setCurrentCell(1, RuleCol::DeviceSensor);
    asg->setFocus();
    // Tabs part the cells and the line end closes the row, so this fills Dev/Sen, Type and the
    // channel. The lower-case texts must come out in the spelling of the lists.
    QApplication::clipboard()->setText(QStringLiteral("sensor\tlight sensor\t3\n"));
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QVERIFY(messages_->texts().isEmpty());
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::DeviceSensor), QStringLiteral("Sensor"));
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Type), QStringLiteral("Light Sensor"));

    asg->setCurrentCell(2, RuleCol::DeviceSensor);
    // "Push Button" is not in the list that goes with "Device", although "Device" itself would be
    // accepted.
    QApplication::clipboard()->setText(QStringLiteral("Device\tPush Button\n"));
    QVERIFY(person::press(Qt::Key_V, Qt::ControlModifier));
    QCOMPARE(messages_->texts(),
        QStringList{"Nothing was pasted: row 2, column \"Type\" takes only a value of its list, not \"Push Button\""});
    // A paste is taken whole or not at all: the valid first cell stays empty too.
    QCOMPARE(window().setAccessGrid().text(2, RuleCol::DeviceSensor), QString());
}

// The find field searches the table of the page shown, the device names included.
void TestDaliWindow::findOnEveryPage()
{
    openActive();
    pages()->setCurrentIndex(TFDALI_Access::SelectDevicePage);
    view("ACG_DALI_Device")->setFocus();
    QVERIFY(person::press(Qt::Key_F, Qt::ControlModifier));
    auto* findBox = find<QLineEdit>(window(), QStringLiteral("E_Find"));
    QVERIFY(findBox->isVisible());
    QVERIFY(person::type(QStringLiteral("device 12")));
    // Address 12 is in row 13, because address 0 is in row 1. The search follows the typing, and
    // the last letter decides between "device 1" and "device 12".
    QCOMPARE(view("ACG_DALI_Device")->currentRow(), 13);
    QCOMPARE(view("ACG_DALI_Device")->currentColumn(), int(DeviceCol::Label));

    setCell(view("ACG"), 4, FunCol::Mnemonic, "Stairs light");
    pages()->setCurrentIndex(TFDALI_Access::FunctionsPage);
    QVERIFY(findBox->isVisible());
    // There is one find field for the three pages. It is moved beside the table of the page shown,
    // so its bar and the table then have the same parent.
    QCOMPARE(findBox->parentWidget()->parentWidget(), view("ACG")->parentWidget());
    findBox->setFocus();
    findBox->selectAll();
    // Found as "Stairs light" in row 4, so case does not matter and part of the text is enough.
    QVERIFY(person::type(QStringLiteral("STAIRS")));
    QCOMPARE(view("ACG")->currentRow(), 4);
    QVERIFY(person::press(Qt::Key_Escape));
    // This Escape closes the find field only; the window must stay open.
    QVERIFY(!findBox->isVisible());
    QVERIFY(window().isVisible());
}

// A screen with room for the window as laid out.
// Opened on files whose labels a rewrite would change, and left at once: no question, and both
// files stay exactly as they were, not even rewritten with the same bytes.
void TestDaliWindow::openedUnchangedLeavesFilesAlone_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
    QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
    // Changing pages refreshes labels, so this row shows that merely looking around does not touch
    // labels whose function was left alone.
    QTest::newRow("OK after a look at every page") << "pages then OK" << int(QDialog::Accepted);
}

void TestDaliWindow::openedUnchangedLeavesFilesAlone()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    writeFile(ctx_->folders.daliAccessFile, kHandDevices);
    writeFile(ctx_->folders.dali2AccessFile, kHandRules);
    const FileState devices = fileState(ctx_->folders.daliAccessFile);
    const FileState rules = fileState(ctx_->folders.dali2AccessFile);
    // A file that could not be examined has inode 0, and two such states are equal; without this
    // check the comparison at the end could pass on missing files.
    QVERIFY(devices.inode != 0 && rules.inode != 0);

    openActive();
    QVERIFY(!window().isChanged());
    // The label is shown as it stands in the file, although function 1 is called Hall there.
    QCOMPARE(window().setAccessGrid().text(1, RuleCol::Function), QStringLiteral("1 - corridor (old)"));
    if (how == QLatin1String("Escape")) {
        QVERIFY(person::press(Qt::Key_Escape));
    } else {
        if (how == QLatin1String("pages then OK")) {
            for (const int page : {TFDALI_Access::SetAccessPage, TFDALI_Access::FunctionsPage})
                clickTab(pages(), page);
            QCOMPARE(pages()->currentIndex(), int(TFDALI_Access::FunctionsPage));
        }
        click("Btn_OK");
    }
    QVERIFY2(messages_->shown.isEmpty(), qPrintable(messages_->texts().join('\n')));
    QVERIFY(!window().isVisible());
    QCOMPARE(window().result(), result);
    QCOMPARE(window().setAccessGrid().text(2, RuleCol::Function), QStringLiteral("2 - my stairs"));
    // Bytes, inode and time must all agree, which rules out even a rewrite with the same content.
    QVERIFY(fileState(ctx_->folders.daliAccessFile) == devices);
    QVERIFY(fileState(ctx_->folders.dali2AccessFile) == rules);
}

// A mnemonic typed on the Functions page reaches the labels of that function's rules at OK, with
// no page change in between; the hand-written label of a function left alone stays.
void TestDaliWindow::changedMnemonicRewritesItsLabelsAtOk()
{
    writeFile(ctx_->folders.daliAccessFile, kHandDevices);
    writeFile(ctx_->folders.dali2AccessFile, kHandRules);
    openActive();
    clickTab(pages(), TFDALI_Access::FunctionsPage);
    RuleTableView* acg = view("ACG");
    // The cell holds "Hall" and is selected but not being edited, so the typing replaces the text
    // and does not add to it.
    clickCell(acg, acg->indexOf(1, FunCol::Mnemonic));
    QVERIFY(person::type(QStringLiteral("Corridor")));
    QVERIFY(person::press(Qt::Key_Return));
    QTRY_COMPARE(window().functionGrid().text(1, FunCol::Mnemonic), QStringLiteral("Corridor"));
    click("Btn_OK");
    QVERIFY2(messages_->shown.isEmpty(), qPrintable(messages_->texts().join('\n')));
    QVERIFY(!window().isVisible());

    const Dali2RulesRead saved = loadDali2Rules(ctx_->folders.dali2AccessFile);
    QCOMPARE(saved.functions.at(0).Mnemonic, QStringLiteral("Corridor"));
    QCOMPARE(saved.rules.size(), 2);
    // The label said "1 - corridor (old)" and is rebuilt from the number and the new mnemonic.
    QCOMPARE(saved.rules.at(0).Function, QStringLiteral("1 - Corridor"));
    // Function 2 kept its mnemonic, so this label stays as written, though it does not match
    // "Stairs".
    QCOMPARE(saved.rules.at(1).Function, QStringLiteral("2 - my stairs"));
    // The attribute without a column must survive although its rule was rewritten.
    QCOMPARE(setAccessEvent(saved.rules.at(0)), QStringLiteral("Short Press"));
    QVERIFY(readBytes(ctx_->folders.daliAccessFile)
                .contains("<DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"));
}

// The screen must be larger than the 1500 by 800 that the resizing test asks for, or the window
// might not get that size.
TARVEX_TEST_MAIN_ON_SCREEN(TestDaliWindow, 1600, 1000)
#include "test_dali_window.moc"

void TestDaliWindow::dali2OffWarnsAtOkAndSaves_data()
{
    QTest::addColumn<bool>("dali2On");
    QTest::addColumn<bool>("withRules");
    QTest::addColumn<bool>("warned");
    QTest::newRow("on, with rules") << true << true << false;
    QTest::newRow("off, with rules") << false << true << true;
    // Only rules make the warning worthwhile: with DALI 2 off and no rules, OK stays silent.
    QTest::newRow("off, no rules") << false << false << false;
}

void TestDaliWindow::dali2OffWarnsAtOkAndSaves()
{
    QFETCH(bool, dali2On);
    QFETCH(bool, withRules);
    QFETCH(bool, warned);
    // A complete valid rule with the same values as fillRule(), but put into the file before the
    // showing, so the window loads it.
    SetAccessRule rule;
    rule.DeviceSensor = kDaliSensor;
    rule.Type = QStringLiteral("Light Sensor");
    rule.ChannelNumber = QStringLiteral("3");
    rule.Instance = QStringLiteral("1");
    rule.Command = QStringLiteral("7");
    rule.TimeSend = QStringLiteral("1000");
    rule.TimeOut = QStringLiteral("5000");
    rule.Function = kNoFunction;
    rule.Position = QStringLiteral("12");
    rule.NumBytes = QStringLiteral("2");
    QVERIFY(saveDali2Rules(
        ctx_->folders.dali2AccessFile, {}, withRules ? QList<SetAccessRule>{rule} : QList<SetAccessRule>{})
                .ok);
    int asked = 0;
    // Stands in for the setting in Set Communication and counts how often it is read. It refers to
    // variables of this test, so it may be called only while the test runs.
    window().setDali2Enabled([&] {
        ++asked;
        return dali2On;
    });
    openActive();
    QCOMPARE(asked, 0); // asked at OK, not at the opening

    // The user types a mnemonic into the first Set Access row (or its first, empty row) and presses OK.
    clickTab(pages(), TFDALI_Access::SetAccessPage);
    QCOMPARE(pages()->currentIndex(), int(TFDALI_Access::SetAccessPage));
    RuleTableView* asg = view("ASG");
    clickCell(asg, asg->indexOf(1, RuleCol::Mnemonic));
    QVERIFY(person::type(QStringLiteral("Hall")));
    QVERIFY(person::press(Qt::Key_Return));
    click("Btn_OK");

    // Asked exactly once, in the rows without a warning too.
    QCOMPARE(asked, 1);
    if (warned) {
        QCOMPARE(messages_->shown.size(), 1);
        QCOMPARE(messages_->shown.first().kind, ScriptedMessages::Kind::Warning);
        QCOMPARE(messages_->shown.first().text,
            QStringLiteral("There are DALI-2 rules, but \"Enable DALI 2\" is off in Set Communication: the device then "
                           "runs no DALI-2 protocol and does not use them.\n\nThe rules are saved all the same."));
    } else {
        QVERIFY2(messages_->shown.isEmpty(), qPrintable(messages_->texts().join('\n')));
    }
    // A warning, not a refusal: the window saved and closed.
    QVERIFY(!window().isVisible());
    QCOMPARE(window().result(), int(QDialog::Accepted));
    // Without rules, row 1 has no Dev/Sen, so it does not count as a rule and "Hall" does not
    // reach the file.
    QCOMPARE(readBytes(ctx_->folders.dali2AccessFile).contains("Mnemonic=\"Hall\""), withRules);

    // For a person to look at: the warning as the message box shows it.
    if (const QString folder = qEnvironmentVariable("TARVEX_WINDOW_PICTURES"); warned && !folder.isEmpty()) {
        // The test's messages are recorded and not drawn, so a real box is built from the recorded
        // text to have something to picture.
        QMessageBox box(QMessageBox::Warning, window().windowTitle(), messages_->shown.first().text, QMessageBox::Ok);
        showAndWait(box);
        QVERIFY(box.grab().save(QDir(folder).filePath(QStringLiteral("29b-dali2-off-warning.png"))));
    }
}
