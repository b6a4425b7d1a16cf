// Import EDE from Set BACnet Access: the file chosen, the objects marked and filtered in the
// import window, and the rows it adds to the tables.
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "support/BACnetRows.h"
#include "support/BACnetWindows.h"
#include "support/EdeFiles.h"
#include "support/Files.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// The data folder is a string literal set by the build and is joined to the path while compiling;
// only the file name is added at run time.
QString edeFixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/ede/") + QLatin1String(name);
}

// Messages are compared as whole texts, so the singular and plural forms have to follow the
// wording of the program exactly. One added write rule gives this text, several give the one built
// by writeRulesWait.
const QString kOneWriteRuleWaits = QStringLiteral("1 write rule was added without a Position and is not enabled: "
                                                  "pick in its Position column the place it sends, then enable it.");
QString writeRulesWait(int count)
{
    return QStringLiteral("%1 write rules were added without a Position and are not enabled: pick in their Position "
                          "column the place each one sends, then enable them.")
        .arg(count);
}

} // namespace

// Each test creates its own BACnetAccessProgram, with its own folder and recorded messages, so no
// test depends on the rows or texts of another. Most replace the file chooser, arm a callback for
// the import window and then click the import button.
class TestBACnetImportWindow : public QObject {
    Q_OBJECT
private slots:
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
};

void TestBACnetImportWindow::importAddsRowsAfterExistingOnes()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")}; // last one ends at 20 + 4
    data.WriteRows = {validWriteRow("10.0.0.1")};
    // A place far above the read rows. The imported read row must still start at 24, because
    // places of write rows do not count for it.
    data.WriteRows[0].Position = QStringLiteral("100");
    data.WriteRows[0].NumByte = QStringLiteral("2");
    // The rows have to be in the file before the window is shown, as that is where its tables get
    // them from.
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    QStringList asked;
    // Stands in for the file dialog and notes what it was asked with, as folder, bar and filter.
    // The list is captured by reference so that both imports of this test are recorded in it.
    w.setFileChooser([&asked](QWidget*, const QString& folder, const QString& filter) {
        asked.append(folder + QLatin1Char('|') + filter);
        return edeFixture("standard.csv");
    });
    showAndWait(w);

    // The callback is set up before the click because it works on the window that the click opens.
    // The tables are looked at only after the click has returned.
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        QCOMPARE(d.objects().size(), 6);
        // Row 0 of the grid holds the headings, so six objects make seven rows. Grid rows count
        // from 1 and objects() from 0: row 2 is objects().at(1).
        QCOMPARE(d.grid().rowCount(), 7);
        QCOMPARE(d.grid().text(1, EdeCol::Name), QStringLiteral("Temp Room"));
        QCOMPARE(d.grid().text(1, EdeCol::ObjectType), QStringLiteral("0 - Analog Input"));
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        QVERIFY(d.grid().isChecked(2, EdeCol::Write));
        // Only Setpoint Day (row 2) is imported, for read and write.
        d.Btn_Unselect_AllClick();
        // Sets the tick through the model with the check state role, the way a view does, so the
        // object behind the row has to change too and not only the cell.
        d.table()->model()->setData(d.table()->indexOf(2, EdeCol::Import), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(!d.objects().at(0).import);
        QVERIFY(d.objects().at(1).import);
        find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        d.Btn_OKClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    QCOMPARE(f.messages.texts(), QStringList{kOneWriteRuleWaits});
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    // Cleared so that the check after OK below sees only messages that OK itself causes.
    f.messages.clear();
    // Nothing stands before the bar: no EDE file was chosen yet, so the dialog is given no folder.
    QCOMPARE(asked, QStringList{QStringLiteral("|BACnet EDE File (*.csv)")});

    const Grid& rg = w.readGrid();
    QCOMPARE(rg.text(3, ReadCol::Address), QStringLiteral("192.168.0.50"));
    QCOMPARE(rg.text(3, ReadCol::ObjectType), QStringLiteral("Analog Value"));
    // The second read row starts at 20 and has 4 bytes, so 24 is the first place after it.
    QCOMPARE(rg.text(3, ReadCol::Position), QStringLiteral("24"));
    QCOMPARE(rg.text(3, ReadCol::Mnemonic), QStringLiteral("Setpoint Day - Sollwert für Tag"));
    // An empty address in the next row shows that the five objects without a mark added nothing.
    QCOMPARE(rg.text(4, ReadCol::Address), QString());
    const Grid& wg = w.writeGrid();
    QCOMPARE(wg.text(2, WriteCol::DataType), QStringLiteral("Real"));
    // A read rule is given its place, a write rule is not. It stays disabled until the user has
    // picked the place it sends.
    QCOMPARE(wg.text(2, WriteCol::Position), QString());
    QCOMPARE(wg.text(2, WriteCol::Enable), QStringLiteral("N"));
    QCOMPARE(wg.text(3, WriteCol::Address), QString());
    QCOMPARE(w.edeFolder(), QFileInfo(edeFixture("standard.csv")).absolutePath());

    // The imported rows pass the checks and are saved with the rest.
    click(find(w, QStringLiteral("Btn_OK")));
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const BACnetAccessLoad load = loadBACnetAccess(f.bacnetFile());
    QCOMPARE(load.data.ReadRows.size(), 3);
    QCOMPARE(load.data.WriteRows.size(), 2);

    // The address box keeps its text, the dialog its folder.
    showAndWait(w);
    // The address typed for the first import is still in the box, although the file is chosen and
    // read again.
    whileImportWindowShows(w, [](TFImportEDEFile& d) { QCOMPARE(d.address(), QStringLiteral("192.168.0.50")); });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    QCOMPARE(asked.last(),
        QFileInfo(edeFixture("standard.csv")).absolutePath() + QStringLiteral("|BACnet EDE File (*.csv)"));
}

void TestBACnetImportWindow::importRefusesWriteOfReadOnlyObject()
{
    BACnetAccessProgram f;
    f.setType("1");
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("utf8-bom.csv"); });
    showAndWait(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        // Type 1 addresses a device by slave ID, so the label beside the box has to change with
        // the type.
        QCOMPARE(find<QLabel>(d, QStringLiteral("L_ID_IP"))->text(), QStringLiteral("Slave ID"));
        QAbstractItemModel* model = d.table()->model();
        // Row 1 is the Analog Input, not commandable.
        model->setData(d.table()->indexOf(1, EdeCol::Write), Qt::Checked, Qt::CheckStateRole);
        // The refusal must do both: show the message, and leave the tick off in the grid and in
        // the object.
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error line 1!! The Variable is only in read")});
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        QVERIFY(!d.objects().at(0).write);
        // The commandable column is the file's, not the user's.
        QVERIFY(!model->setData(d.table()->indexOf(1, EdeCol::Commandable), Qt::Checked, Qt::CheckStateRole));
        // Write of a commandable object can be cleared and set again.
        model->setData(d.table()->indexOf(2, EdeCol::Write), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!d.objects().at(1).write);
        model->setData(d.table()->indexOf(2, EdeCol::Read), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!d.objects().at(1).read);
        // The refused tick left its message in the list; it is removed before the window is
        // confirmed.
        f.messages.clear();
        find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("12"));
        d.Btn_OKClick();
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // Objects 1..6 for read, except the one whose read box was cleared; writes for the commandable ones.
    const Grid& rg = w.readGrid();
    QCOMPARE(rg.text(1, ReadCol::ObjectType), QStringLiteral("Analog Input"));
    // The slave ID from the box becomes the address of each imported row.
    QCOMPARE(rg.text(1, ReadCol::Address), QStringLiteral("12"));
    QCOMPARE(rg.text(2, ReadCol::Instance), QStringLiteral("2")); // Setpoint Night: Setpoint Day was not read
    // Six objects less the one whose read box was cleared make five rows, so row 6 is the first
    // free one.
    QCOMPARE(rg.text(6, ReadCol::Address), QString());
    const Grid& wg = w.writeGrid();
    // Setpoint Day lost its write tick as well, so the write table also begins with Setpoint
    // Night.
    QCOMPARE(wg.text(1, WriteCol::Instance), QStringLiteral("2"));
    QCOMPARE(wg.text(3, WriteCol::ObjectType), QStringLiteral("Binary Output"));
    QCOMPARE(wg.text(3, WriteCol::DataType), QStringLiteral("Enumerated"));
    // The number of bytes follows from the object type: a Binary Output is sent as Enumerated in
    // one byte, whereas the Analog Value of the first test takes four places.
    QCOMPARE(wg.text(3, WriteCol::NumByte), QStringLiteral("1"));
    QCOMPARE(wg.text(3, WriteCol::Position), QString()); // the user picks it
    QCOMPARE(wg.text(3, WriteCol::Enable), QStringLiteral("N"));
    QCOMPARE(wg.text(5, WriteCol::Address), QString());
}

void TestBACnetImportWindow::importChecksAddress()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("standard.csv"); });
    showAndWait(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        auto* box = find<QLineEdit>(d, QStringLiteral("E_ID_IP"));
        // The last part is above 255, so this is no IP address. The window has to stay open after
        // the message so that the text can be corrected.
        box->setText(QStringLiteral("192.168.0.300"));
        d.Btn_OKClick();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error!! IP Address is not correct")});
        QVERIFY(d.isVisible());
        // Changes the type while the window is open. The same box is now checked as a slave ID,
        // and 255 is the first number past the allowed range.
        d.setBACnetType(1);
        f.messages.clear();
        box->setText(QStringLiteral("255"));
        d.Btn_OKClick();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error!! Slave ID must be between 0 and 254")});
        QVERIFY(d.isVisible());
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString()); // the dialog was cancelled
}

void TestBACnetImportWindow::importOfShortFileShowsMessage()
{
    BACnetAccessProgram f;
    f.setType("0");
    const QString shortFile = f.dir.filePath(QStringLiteral("short.csv"));
    writeFile(shortFile, "a;b\nc;d\n");
    const QString noMarker = f.dir.filePath(QStringLiteral("nomarker.csv"));
    // Eight lines, so the check for seven lines passes and the missing header word is what gets
    // reported. The last line looks like an object but must not be taken for one.
    writeFile(noMarker, "1\n2\n3\n4\n5\n6\n7\nk;1;N;0;1\n");
    // The chooser captures this variable by reference. Changing it at the end of the first pass
    // makes the second click open the other file.
    QString chosen = shortFile;
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&chosen](QWidget*, const QString&, const QString&) { return chosen; });
    showAndWait(w);
    for (const QString& expected : {QStringLiteral("Error!! The EDE file has fewer than seven lines"),
             QStringLiteral("Error!! The EDE file has no \"mandatory\" header line: no object is listed")}) {
        f.messages.clear();
        whileImportWindowShows(w, [&f, expected](TFImportEDEFile& d) {
            // The message is already there when the callback starts, so it comes from reading the
            // file and not from a button in the window.
            QCOMPARE(f.messages.texts(), QStringList{expected});
            QVERIFY(d.objects().isEmpty());
            // Without any object the grid still has one blank row below the headings. Confirming
            // with a valid address must not turn that row into a rule.
            QCOMPARE(d.grid().rowCount(), 2);
            find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("1.2.3.4"));
            d.Btn_OKClick();
        });
        click(find(w, QStringLiteral("Btn_Import_CSV")));
        QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
        chosen = noMarker;
    }
    // The folder is remembered from the chosen path even though the file held nothing to import.
    QCOMPARE(w.edeFolder(), QFileInfo(noMarker).absolutePath());
}

void TestBACnetImportWindow::importCancelledDialogAddsNothing()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    bool asked = false;
    // An empty path is the answer of a cancelled dialog. The flag proves that the chooser was
    // asked at all, since the checks after it would also hold if the click had done nothing.
    w.setFileChooser([&asked](QWidget*, const QString&, const QString&) {
        asked = true;
        return QString();
    });
    showAndWait(w);
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    QVERIFY(asked);
    QVERIFY(!w.importWindow()->isVisible());
    QCOMPARE(w.edeFolder(), QString());

    // A path that does not exist opens no import window but moves the dialog's folder.
    w.setFileChooser(
        [&f](QWidget*, const QString&, const QString&) { return f.dir.filePath(QStringLiteral("none.csv")); });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // The path of the temporary folder names the folder itself, so absoluteFilePath is the right
    // call for the expected value; absolutePath would give its parent.
    QCOMPARE(w.edeFolder(), QFileInfo(f.dir.path()).absoluteFilePath());
    QVERIFY(f.messages.texts().isEmpty());
}

// Where Qt draws the file dialog itself, its buttons and labels are those of the chosen language;
// Cancel there adds nothing.
void TestBACnetImportWindow::importFileDialogSpeaksTheLanguage()
{
    BACnetAccessProgram f;
    f.setType("0");
    // The language has to be loaded before the window is created and shown, so that the dialog
    // texts come from it. A result above 0 is taken as proof that the file was read.
    QVERIFY(f.ctx.lang.loadLanguageFile(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/Italiano.lng")) > 0);
    // No chooser is set here, so the click opens the program's own file dialog.
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QString title;
    QStringList buttons;
    QStringList labels;
    bool shown = false;
    // The dialog blocks the click below until it is closed. The timer is started first and fires
    // inside the dialog's own event loop, where it reads the texts and then closes it.
    QTimer::singleShot(100, &w, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return; // a desktop's own dialog: nothing of ours to see, and the test fails below
        shown = true;
        title = dialog->windowTitle();
        // Only visible buttons count, since the dialog may hold others that it does not show. The
        // ampersand marks the shortcut letter and is no part of the visible word.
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
        // If no button carries the Italian word, the dialog is rejected all the same. The click
        // can then return and the comparisons below fail, where the test would otherwise hang.
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            dialog->reject();
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    QVERIFY(shown);
    QCOMPARE(title, QStringLiteral("Importa file EDE BACnet"));
    // The order in which child widgets are found is not the order on the screen, so the texts are
    // sorted before they are compared.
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
    // The fields are type, instance, name, description, commandable and unit. The texts overlap on
    // purpose: 12 occurs in the description of object 3, is the instance of object 4 and is part
    // of instance 112 of object 5. Objects 1 and 3 are not commandable and so cannot be written.
    return edeFile(
        {"0;1;Room temp 1;Office north;N;62", "2;2;Setpoint 1;Room setpoint;Y;62", "3;3;Window;Contact room 12;N;",
            "5;12;Occupied;Presence;Y;", "4;112;Fan;Supply fan;Y;", "19;7;Mode;Operating mode;Y;"});
}

// Starts at row 1 to leave out the headings. With a filter set, the texts are those of the rows
// left, from top to bottom.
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
    auto* filter = find<QLineEdit>(d, QStringLiteral("E_Filter"));
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, text, Qt::NoModifier, 20);
}

void clearFilter(TFImportEDEFile& d)
{
    auto* filter = find<QLineEdit>(d, QStringLiteral("E_Filter"));
    // Selects the whole text and deletes it with the keyboard, so the window gets the same change
    // events as from a user.
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(filter, Qt::Key_Backspace);
}

// The texts of count table rows from row from.
QStringList column(const Grid& g, int col, int from, int count)
{
    QStringList texts;
    for (int r = from; r < from + count; ++r)
        texts.append(g.text(r, col));
    return texts;
}

void clickCheckBox(TFImportEDEFile& d, int row, int column)
{
    RuleTableView* table = d.table();
    // A mouse event only reaches a cell inside the visible part of the table, so the row is
    // scrolled into view before its rectangle is asked for.
    table->scrollTo(table->indexOf(row, column));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // table widget.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->visualRect(table->indexOf(row, column)).center(), 30);
}

// An overload for buttons given by object name. The empty point makes Qt Test click the middle of
// the button, and the short delay before it lets pending events run first.
void click(QWidget& window, const char* button)
{
    QTest::mouseClick(find<QPushButton>(window, QLatin1String(button)), Qt::LeftButton, {}, QPoint(), 30);
}

} // namespace

void TestBACnetImportWindow::importFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("numbers"); // the objects' numbers of the rows shown
    QTest::addColumn<QString>("shown");

    // Object 1 matches by its name, objects 2 and 3 by their descriptions.
    QTest::newRow("name or description") << "room" << QStringList{"1", "2", "3"} << "3 of 6 objects shown";
    // Only object 1 has a t after the word and the blank. In object 3 a digit follows, so the
    // blank inside the typed text is part of the search.
    QTest::newRow("letter case ignored") << "ROOM T" << QStringList{"1"} << "1 of 6 objects shown";
    QTest::newRow("instance or description") << "12" << QStringList{"3", "4", "5"} << "3 of 6 objects shown";
    QTest::newRow("type name") << "binary" << QStringList{"3", "4", "5"} << "3 of 6 objects shown";
    // Matches the type column as it is displayed, with the number, a dash and then the name.
    QTest::newRow("type number") << "19 -" << QStringList{"6"} << "1 of 6 objects shown";
    // Blanks at both ends are dropped before the search.
    QTest::newRow("blanks around") << "  fan  " << QStringList{"5"} << "1 of 6 objects shown";
    QTest::newRow("nothing matches") << "xyz" << QStringList{} << "0 of 6 objects shown";
}

void TestBACnetImportWindow::importFilter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, numbers);
    QFETCH(QString, shown);
    BACnetAccessProgram f;
    f.setType("0");
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    showAndWait(w);
    whileImportWindowShows(w, [&](TFImportEDEFile& d) {
        // The count before any typing is the baseline: an empty filter shows each object.
        QCOMPARE(find<QLabel>(d, QStringLiteral("L_Shown"))->text(), QStringLiteral("6 of 6 objects shown"));
        typeFilter(d, typed);
        // For a text that matches nothing the expected list is empty, so no blank row may be left
        // below the headings, unlike after a file without objects.
        QCOMPARE(shownColumn(d, EdeCol::Number), numbers);
        QCOMPARE(find<QLabel>(d, QStringLiteral("L_Shown"))->text(), shown);
        // Each row shows its object whole.
        for (int r = 1; r < d.grid().rowCount(); ++r)
            QCOMPARE(d.grid().text(r, EdeCol::Name), d.objects().at(d.shownObject(r)).objectName);
        // An emptied filter has to bring back all six objects, which with the headings makes seven
        // rows.
        clearFilter(d);
        QCOMPARE(d.grid().rowCount(), 7);
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // The import window was not confirmed, so the import has nothing to report.
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
}

void TestBACnetImportWindow::importFilterKeepsHiddenMarks()
{
    BACnetAccessProgram f;
    f.setType("0");
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    showAndWait(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        // Unselect All acts on the rows shown only.
        typeFilter(d, QStringLiteral("room"));
        click(d, "Btn_Unselect_All");
        clearFilter(d);
        // The filter left objects 1 to 3 in view and they lost their marks. Objects 4 to 6 were
        // hidden and keep theirs.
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
        // Of the objects shown for 12, only Window had lost its mark and gets it back. Objects 1
        // and 2 were hidden during Select All and stay unmarked.
        QCOMPARE(shownColumn(d, EdeCol::Import), (QStringList{"N", "N", "Y", "Y", "Y", "Y"}));
        QCOMPARE(shownColumn(d, EdeCol::Read), (QStringList{"Y", "Y", "Y", "Y", "N", "Y"}));

        // OK imports every marked object, also those the filter hides.
        typeFilter(d, QStringLiteral("mode"));
        // The headings and Mode are all that is visible when OK is clicked, while four objects are
        // marked.
        QCOMPARE(d.grid().rowCount(), 2);
        find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        f.messages.clear();
        click(d, "Btn_OK");
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // Occupied, Fan and Mode become write rules. Window is marked too but is an input, and the
    // commandable Setpoint 1 is not marked.
    QCOMPARE(f.messages.texts(), QStringList{writeRulesWait(3)});
    // Instance 112 is missing because the read tick of Fan was cleared through the filtered grid.
    // In the write table it is there.
    QCOMPARE(column(w.readGrid(), ReadCol::Instance, 1, 4), (QStringList{"3", "12", "7", ""}));
    QCOMPARE(column(w.writeGrid(), WriteCol::Instance, 1, 4), (QStringList{"12", "112", "7", ""}));
}

void TestBACnetImportWindow::importAsksAboutObjectsAlreadyInTables_data()
{
    QTest::addColumn<bool>("again");
    QTest::addColumn<QStringList>("readInstances"); // of the rows added
    QTest::addColumn<QStringList>("writeInstances");

    // All six objects are read and the four commandable ones written, beside the rows that already
    // exist.
    QTest::newRow("Yes: all") << true << QStringList{"1", "2", "3", "12", "112", "7"}
                              << QStringList{"2", "12", "112", "7"};
    // AV 2 has a write row but no read row: it gets its read row.
    QTest::newRow("No: only the new ones")
        << false << QStringList{"2", "3", "12", "112", "7"} << QStringList{"12", "112", "7"};
}

void TestBACnetImportWindow::importAsksAboutObjectsAlreadyInTables()
{
    QFETCH(bool, again);
    QFETCH(QStringList, readInstances);
    QFETCH(QStringList, writeInstances);
    BACnetAccessProgram f;
    f.setType("0");
    // AI 1 is read and AV 2 written at the address; BI 3 is read at another one.
    BACnetAccessData data;
    // The second row has the same type and instance as an object of the file but another address,
    // so it must not count as already there.
    data.ReadRows = {validReadRow(QStringLiteral("192.168.0.50")), validReadRow(QStringLiteral("192.168.0.51"))};
    data.ReadRows[0].Instance = QStringLiteral("1");
    data.ReadRows[1].Object_Type = QStringLiteral("Binary Input");
    data.WriteRows = {validWriteRow(QStringLiteral("192.168.0.50"))};
    data.WriteRows[0].Instance = QStringLiteral("2");
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    showAndWait(w);
    // The answer to the question is laid ready before the window opens, as the question comes up
    // while OK is being handled.
    f.messages.answers = {again};
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        QTest::keyClicks(
            find<QLineEdit>(d, QStringLiteral("E_ID_IP")), QStringLiteral("192.168.0.50"), Qt::NoModifier, 10);
        click(d, "Btn_OK");
        // The count is 2 although each object is in only one table: AI 1 has a read row and AV 2 a
        // write row. A row in either table is enough.
        QCOMPARE(f.messages.texts(),
            QStringList{QStringLiteral(
                "2 of the chosen objects are already in the tables for this address. Import them again?\n\n"
                "Yes: import them again, beside the rows that are there.\n"
                "No: import only the objects that are not in the tables yet.")});
        QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Question);
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // The read table began with two rows and the write table with one, so the new rows start at 3
    // and at 2. The empty address after the last expected row shows that no more were added.
    QCOMPARE(column(w.readGrid(), ReadCol::Instance, 3, readInstances.size()), readInstances);
    QCOMPARE(w.readGrid().text(3 + readInstances.size(), ReadCol::Address), QString());
    QCOMPARE(column(w.writeGrid(), WriteCol::Instance, 2, writeInstances.size()), writeInstances);
    QCOMPARE(w.writeGrid().text(2 + writeInstances.size(), WriteCol::Address), QString());
    // Then only what the import says about the write rules it added.
    QCOMPARE(f.messages.texts().mid(1), QStringList{writeRulesWait(int(writeInstances.size()))});

    // A second import of the same file with Yes finds every object there now.
    f.messages.clear();
    // The address box still holds the text of the first import, so OK is enough.
    whileImportWindowShows(w, [](TFImportEDEFile& d) { click(d, "Btn_OK"); });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // After either answer each of the six objects has a row in at least one table, so both runs
    // expect 6. Asking with value(0) gives an empty text instead of an invalid access if there was
    // no message.
    QCOMPARE(f.messages.texts().value(0),
        QStringLiteral("6 of the chosen objects are already in the tables for this address. Import them again?\n\n"
                       "Yes: import them again, beside the rows that are there.\n"
                       "No: import only the objects that are not in the tables yet."));
}

void TestBACnetImportWindow::importReadOnlyTypes()
{
    BACnetAccessProgram f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("export-utf8.csv"); });
    showAndWait(w);
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        // Pins which objects the fixture lists and in what order. The row numbers used in the
        // clicks below rely on it.
        QCOMPARE(shownColumn(d, EdeCol::ObjectType),
            (QStringList{
                "0 - Analog Input", "2 - Analog Value", "1 - Analog Output", "3 - Binary Input", "23 - Accumulator"}));
        QCOMPARE(shownColumn(d, EdeCol::Unit), (QStringList{"°C", "°C", "%", "no units", "kWh"}));
        QCOMPARE(shownColumn(d, EdeCol::Commandable), (QStringList{"N", "Y", "Y", "Y", "N"}));
        // The settable binary input is only read: the write table does not take inputs.
        QCOMPARE(shownColumn(d, EdeCol::Write), (QStringList{"N", "Y", "Y", "N", "N"}));
        // Row 4 is commandable in the file but is an input, so the refusal has to give the object
        // type as the reason. The accumulator in row 5 is not commandable and gets the general
        // text.
        clickCheckBox(d, 4, EdeCol::Write);
        QCOMPARE(f.messages.texts(),
            QStringList{QStringLiteral("Error line 4!! Objects of type Binary Input are only read: the write table "
                                       "does not take this object type")});
        QVERIFY(!d.grid().isChecked(4, EdeCol::Write));
        QVERIFY(!d.objects().at(3).write);
        f.messages.clear();
        clickCheckBox(d, 5, EdeCol::Write);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Error line 5!! The Variable is only in read")});
        f.messages.clear();
        find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("10.0.0.12"));
        click(d, "Btn_OK");
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // Only the Analog Value and the Analog Output are written, which gives the count of 2 and an
    // empty third row.
    QCOMPARE(f.messages.texts(), QStringList{writeRulesWait(2)});
    f.messages.clear();
    QCOMPARE(column(w.writeGrid(), WriteCol::ObjectType, 1, 3), (QStringList{"Analog Value", "Analog Output", ""}));
    // The rows pass the checks at OK.
    click(w, "Btn_OK");
    // Read rows of types that cannot be written have to pass the checks as well, and so do the
    // write rules that still lack a Position.
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
}

void TestBACnetImportWindow::importSaysWhatWasNotAdded()
{
    BACnetAccessProgram f;
    f.setType("0");
    BACnetAccessData data;
    // 510 used rows leave two free ones of the 512. Their address differs from the one imported
    // to, so no question about existing objects comes up.
    for (int i = 0; i < 510; ++i)
        data.ReadRows.append(validReadRow(QStringLiteral("10.0.0.1")));
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 0).ok);
    const QString file = f.dir.filePath(QStringLiteral("six.csv"));
    writeFile(file, sixObjects());
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    showAndWait(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        click(d, "Btn_OK");
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // Two of the six objects find a read row, so 4 are not added for reading. The write table is
    // empty and takes all four commandable objects, including those without a read row. The notice
    // about what is missing comes before the one about the write rules.
    QCOMPARE(f.messages.texts(),
        (QStringList{QStringLiteral("Not every chosen object was added: a table holds 512 rows, and read rows take "
                                    "places 0 to 1440 of the data array. Not added for reading: 4, for writing: 0"),
            writeRulesWait(4)}));
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    // Objects are placed in the order of the file: object 1 takes row 511 and object 2, with
    // instance 2, takes the last one.
    QCOMPARE(w.readGrid().text(512, ReadCol::Instance), QStringLiteral("2"));
    QCOMPARE(w.writeGrid().text(4, WriteCol::Instance), QStringLiteral("7"));
}

void TestBACnetImportWindow::importReadRowsLeaveDali2PlacesFree()
{
    BACnetAccessProgram f;
    f.setType("0");
    // An enabled sensor fills places 0 and 1; a disabled rule at 4 fills nothing.
    writeFile(f.ctx.folders.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"0\" NumBytes=\"2\"/>"
        "<row Enable=\"N\" DeviceSensor=\"Sensor\" Position=\"4\" NumBytes=\"1\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    const QString file = f.dir.filePath(QStringLiteral("two.csv"));
    // The Analog Value needs four places and the Binary Value follows it, so the two positions
    // show where the first rule starts and ends.
    writeFile(file, edeFile({"2;1;Setpoint;Room;Y;62", "5;2;Occupied;Room;Y;"}));
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    showAndWait(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        find<QLineEdit>(d, QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        click(d, "Btn_OK");
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    // Places 0 and 1 are filled, so the first rule takes 2 to 5 and the second starts at 6. If the
    // disabled rule counted, place 4 would be taken, the gap at 2 and 3 would be too small, and
    // the positions would be 5 and 9.
    QCOMPARE(column(w.readGrid(), ReadCol::Position, 1, 2), (QStringList{"2", "6"}));
    QCOMPARE(column(w.writeGrid(), WriteCol::Position, 1, 2), (QStringList{"", ""}));
}

void TestBACnetImportWindow::importHeadingsFitEveryLanguage_data()
{
    QTest::addColumn<QString>("language"); // empty: the built-in English
    QTest::newRow("English") << QString();
    // Each language file in the folder becomes a row of its own, so a new translation is tested
    // without a change here.
    for (const QString& name : QDir(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE")).entryList({"*.lng"}))
        QTest::newRow(qPrintable(name)) << QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/") + name;
}

void TestBACnetImportWindow::importHeadingsFitEveryLanguage()
{
    QFETCH(QString, language);
    BACnetAccessProgram f;
    // English is built in and has no file to load. For the others a result of 0 or less would
    // leave the test measuring English headings.
    if (!language.isEmpty())
        QVERIFY(f.ctx.lang.loadLanguageFile(language) > 0);
    TFImportEDEFile d(f.ctx);
    // Puts the texts of the loaded language into the window, which is created here directly and
    // without an EDE file. The headings have to be set before they are measured.
    d.Set_Lang();
    QHeaderView* header = d.table()->horizontalHeader();
    // The size hint is the width a heading needs with the current font and style. A column
    // narrower than that would cut its text; the failure message names the heading, the width it
    // has and the width it needs.
    for (int c = 0; c < EdeCol::Count; ++c) {
        QVERIFY2(header->sectionSizeHint(c) <= d.table()->columnWidth(c),
            qPrintable(QStringLiteral("%1: %2 < %3")
                           .arg(d.grid().header(c))
                           .arg(d.table()->columnWidth(c))
                           .arg(header->sectionSizeHint(c))));
    }
}

// The tests show real widgets and click them, so they need a full QApplication, which this macro
// creates. The moc file is included since the test class is defined in this source file.
QTEST_MAIN(TestBACnetImportWindow)
#include "test_bacnet_import_window.moc"
