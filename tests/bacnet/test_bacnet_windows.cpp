#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "common/messages.h"
#include "program/ProgramContext.h"
#include "tables/gui/RuleTableView.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace tarvex;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray parGen(const QByteArray& type)
{
    return "<Par_Gen><BACnet_IP1>192</BACnet_IP1><BACnet_Type>" + type + "</BACnet_Type></Par_Gen>";
}

QString edeFixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/ede/") + QLatin1String(name);
}

BACnetReadRow validReadRow(const QString& address)
{
    BACnetReadRow r;
    r.IP_Address_Slave_ID = address;
    r.Object_Type = QStringLiteral("Analog Input");
    r.Instance = QStringLiteral("3");
    r.Property = QStringLiteral("Present Value (85)");
    r.NumByte = QStringLiteral("4");
    r.PollTime = QStringLiteral("1000");
    r.MaxError = QStringLiteral("0");
    r.Position = QStringLiteral("20");
    return r;
}

BACnetWriteRow validWriteRow(const QString& address)
{
    BACnetWriteRow w;
    w.IP_Address_Slave_ID = address;
    w.Object_Type = QStringLiteral("Analog Value");
    w.Data_Type = QStringLiteral("Real");
    w.Instance = QStringLiteral("1");
    w.Property = QStringLiteral("Present Value (85)");
    w.Priority = QStringLiteral("0");
    w.NumByte = QStringLiteral("4");
    w.PollTime = QStringLiteral("1000");
    w.MaxError = QStringLiteral("0");
    w.Position = QStringLiteral("Device 1");
    return w;
}

// A configuration folder with the program-wide state the window needs.
struct Fixture {
    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramContext ctx;

    Fixture()
    {
        ctx.lang.resetToDefaults();
        ctx.messages = &messages;
        ctx.folders.activeConfigDir = dir.path();
        ctx.folders.Set_Files();
    }
    void setType(const QByteArray& type) { writeFile(ctx.folders.parGenFile, parGen(type)); }
    QString bacnetFile() const { return ctx.folders.bacnetMasterAccessFile; }
};

// Shows the window as exec() would and lets the deferred messages appear.
void open(TFBACnetAccess& w)
{
    w.show();
    QCoreApplication::processEvents();
}

QString cellTip(RuleTableView* table, int row, int column)
{
    return table->model()->data(table->indexOf(row, column), Qt::ToolTipRole).toString();
}

} // namespace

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
    void hiddenColumnsSurviveRoundTrip();
    void okShowsFirstFailureAndWritesNothing();
    void writeFailureKeepsWindowOpen();
    void malformedFileOpensEmptyWithOneMessage();
    void cancelDiscardsEdits();
    void propertyHint();
    void importAddsRowsAfterExistingOnes();
    void importRefusesWriteOfReadOnlyObject();
    void importChecksAddress();
    void importOfShortFileShowsMessage();
    void importCancelledDialogAddsNothing();
    void renderPictures();
};

void TestBACnetWindows::headingsByType_data()
{
    QTest::addColumn<QByteArray>("type"); // empty: no ParGen.xml
    QTest::addColumn<bool>("message1457");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("no ParGen.xml") << QByteArray() << true << "IP Address" << false;
    QTest::newRow("BACnet/IP") << QByteArray("0") << false << "IP Address" << false;
    QTest::newRow("MS/TP") << QByteArray("1") << false << "Slave ID" << false;
    QTest::newRow("other type") << QByteArray("2") << false << "IP Address" << true;
    QTest::newRow("not a number") << QByteArray("x") << false << "IP Address" << false;
}

void TestBACnetWindows::headingsByType()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, message1457);
    QFETCH(QString, heading);
    QFETCH(bool, hidden);
    Fixture f;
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
    for (int c : {14, 15, 16})
        QVERIFY(w.readTable()->isColumnHidden(c));
    for (int c : {18, 19, 20})
        QVERIFY(w.writeTable()->isColumnHidden(c));
    QCOMPARE(w.bacnetType(), type == "1" ? 1 : type == "2" ? 2 : 0);

    // A type file written later is read at the next opening.
    w.reject();
    f.messages.clear();
    f.setType("1");
    open(w);
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(w.readGrid().header(2), QStringLiteral("Slave ID"));
    QVERIFY(!w.readTable()->isColumnHidden(2));
}

void TestBACnetWindows::windowSize()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    QCOMPARE(w.minimumHeight(), 337);
    QCOMPARE(w.height(), 337);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    QCOMPARE(w.width(), screenWidth < 1271 ? 1000 : 1305);
    QCOMPARE(w.windowTitle(), QStringLiteral("Set BACnet Access"));
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->tabText(1), QStringLiteral("BACnet Write"));
    QCOMPARE(w.readTable()->columnWidth(17), 345);
    QCOMPARE(w.writeTable()->columnWidth(4), 100);
}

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
    QCOMPARE(read.size(), 97);
    QCOMPARE(read.at(64), QStringLiteral("Group 1"));
    QCOMPARE(read.at(80), QStringLiteral("Broadcast"));
    QCOMPARE(read.last(), QStringLiteral("Scene 16"));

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
    open(w);
    QVERIFY(f.messages.texts().isEmpty());
    QCOMPARE(w.writeGrid().columnItems(17), devices + QStringList({"5", "7", "", "5"}));
    QCOMPARE(w.readGrid().columnItems(13).size(), 97);

    // A rules file that cannot be read leaves the devices only, and says so once.
    writeFile(f.ctx.folders.dali2AccessFile, "<DALI2_Access><DALI2_SetAccess_Rules>");
    w.reject();
    open(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(QStringLiteral("DALI2_Access.xml")));
    QCOMPARE(w.writeGrid().columnItems(17), devices);
}

void TestBACnetWindows::copyReadPasteWriteIsRefused()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readGrid().setText(1, 2, QStringLiteral("10.0.0.1"));
    w.readTable()->setCurrentCell(1, 2);
    w.findChild<QPushButton*>(QStringLiteral("Btn_CopyRow"))->click();
    QVERIFY(w.rowCopied(BACnetTable::Read));
    QVERIFY(!w.rowCopied(BACnetTable::Write));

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

void TestBACnetWindows::pasteWithinTable()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2"), validReadRow("10.0.0.3")};
    data.ReadRows[2].Mnemonic = QStringLiteral("third");
    QVERIFY(Save_BACnet_Access(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readTable()->setCurrentCell(3, 4);
    w.findChild<QPushButton*>(QStringLiteral("Btn_CopyRow"))->click();
    w.readTable()->setCurrentCell(7, 1);
    w.findChild<QPushButton*>(QStringLiteral("Btn_PasteRow"))->click();
    QVERIFY(f.messages.texts().isEmpty()); // row 7 was free: no question
    for (int c = 1; c < ReadCol::Count; ++c) {
        if (!w.readGrid().isColumnHidden(c))
            QCOMPARE(w.readGrid().text(7, c), w.readGrid().text(3, c));
    }
    QCOMPARE(w.readGrid().text(7, ReadCol::Mnemonic), QStringLiteral("third"));
}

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
    QCOMPARE(g.text(3, ReadCol::Enable), QStringLiteral("Y"));
    QCOMPARE(g.text(3, ReadCol::Instance), QString());
    QCOMPARE(g.text(3, ReadCol::StartBit), QString()); // hidden columns take part
    QCOMPARE(g.text(2, ReadCol::Instance), QStringLiteral("2"));
    QCOMPARE(g.text(4, ReadCol::Instance), QStringLiteral("3"));
    QCOMPARE(g.text(4, ReadCol::StartBit), QStringLiteral("3"));
    QCOMPARE(g.text(512, ReadCol::Instance), QStringLiteral("511"));
    QCOMPARE(g.text(512, 0), QStringLiteral("512"));
}

void TestBACnetWindows::deleteAsks()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.WriteRows = {validWriteRow("10.0.0.1"), validWriteRow("10.0.0.2"), validWriteRow("10.0.0.3")};
    QVERIFY(Save_BACnet_Access(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    w.writeTable()->setCurrentCell(2, 5);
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

void TestBACnetWindows::hiddenColumnsSurviveRoundTrip()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    BACnetReadRow r = validReadRow("10.0.0.1");
    r.StartBit = QStringLiteral("5");
    r.Swap = QStringLiteral("Y");
    r.ConvertFrom = QStringLiteral("(Float to Int) * 100");
    BACnetWriteRow wr = validWriteRow("10.0.0.1");
    wr.StartBit = QStringLiteral("7");
    wr.Swap = QStringLiteral("Y");
    wr.ConvertFrom = QStringLiteral("(Int to Float) / 10");
    data.ReadRows = {r, validReadRow("10.0.0.2")};
    data.WriteRows = {wr};
    QVERIFY(Save_BACnet_Access(f.bacnetFile(), data, 0).ok);

    TFBACnetAccess w(f.ctx);
    open(w);
    QVERIFY(w.readTable()->isColumnHidden(ReadCol::Swap));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const BACnetAccessLoad load = Load_BACnet_Access(f.bacnetFile());
    QVERIFY(load.clean());
    QCOMPARE(load.data, data);
}

void TestBACnetWindows::okShowsFirstFailureAndWritesNothing()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    Grid& g = w.writeGrid();
    const BACnetWriteRow row = validWriteRow("10.0.0.1");
    for (int r : {1, 2}) {
        for (int c = 1; c < WriteCol::Count; ++c)
            g.setText(r, c, row.field(c - 1));
    }
    g.setText(2, WriteCol::Priority, QStringLiteral("17"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(
        f.messages.texts(), QStringList{QStringLiteral("Error in Write, row 2!! Priority must be between 0 and 16")});
    QVERIFY(w.isVisible());
    QVERIFY(!QFile::exists(f.bacnetFile()));
    // The offending cell is shown.
    QCOMPARE(w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->currentIndex(), 1);
    QCOMPARE(w.writeTable()->currentRow(), 2);
    QCOMPARE(w.writeTable()->currentColumn(), int(WriteCol::Priority));
    QCOMPARE(g.text(2, WriteCol::Priority), QStringLiteral("17")); // nothing is changed

    f.messages.clear();
    g.setText(2, WriteCol::Priority, QStringLiteral("16"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY(f.messages.texts().isEmpty());
    QVERIFY(!w.isVisible());
    QCOMPARE(Load_BACnet_Access(f.bacnetFile()).data.WriteRows.size(), 2);
}

void TestBACnetWindows::writeFailureKeepsWindowOpen()
{
    Fixture f;
    f.setType("0");
    f.ctx.folders.bacnetMasterAccessFile = f.dir.filePath(QStringLiteral("gone/BACnet_Master_Access.xml"));
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readGrid().setText(1, ReadCol::Mnemonic, QStringLiteral("kept"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().startsWith(QDir::toNativeSeparators(f.ctx.folders.bacnetMasterAccessFile)));
    QVERIFY(w.isVisible());
    QCOMPARE(w.readGrid().text(1, ReadCol::Mnemonic), QStringLiteral("kept"));
}

void TestBACnetWindows::malformedFileOpensEmptyWithOneMessage()
{
    Fixture f;
    f.setType("0");
    const QByteArray broken = "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"1.2.3.4\"/>";
    writeFile(f.bacnetFile(), broken);
    TFBACnetAccess w(f.ctx);
    open(w);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.texts().first().contains(f.bacnetFile()));
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
    w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    QFile file(f.bacnetFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken);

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

void TestBACnetWindows::cancelDiscardsEdits()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1")};
    QVERIFY(Save_BACnet_Access(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    open(w);
    w.readGrid().setText(1, ReadCol::Address, QStringLiteral("9.9.9.9"));
    w.readGrid().setText(5, ReadCol::Address, QStringLiteral("9.9.9.9"));
    w.findChild<QPushButton*>(QStringLiteral("Btn_Cancel"))->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    open(w);
    QCOMPARE(w.readGrid().text(1, ReadCol::Address), QStringLiteral("10.0.0.1"));
    QCOMPARE(w.readGrid().text(5, ReadCol::Address), QString());
    QCOMPARE(w.readGrid().text(5, ReadCol::Enable), QStringLiteral("Y"));
    QCOMPARE(Load_BACnet_Access(f.bacnetFile()).data, data);
}

void TestBACnetWindows::propertyHint()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    open(w);
    Grid& g = w.readGrid();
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
    w.writeGrid().setText(1, WriteCol::ObjectType, QStringLiteral("Binary Value"));
    w.writeGrid().setText(1, WriteCol::Property, QStringLiteral("Present Value (85)"));
    QCOMPARE(cellTip(w.writeTable(), 1, WriteCol::Property), QString());
}

// Runs code against the import window while its exec() runs, after the messages of its showing.
void whileImportWindowShows(TFBACnetAccess& w, std::function<void(TFImportEDEFile&)> act)
{
    QTimer::singleShot(0, &w, [&w, act] {
        QTimer::singleShot(0, &w, [&w, act] {
            TFImportEDEFile* dialog = w.importWindow();
            QVERIFY(dialog->isVisible());
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    });
}

void TestBACnetWindows::importAddsRowsAfterExistingOnes()
{
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("10.0.0.1"), validReadRow("10.0.0.2")}; // last one ends at 20 + 4
    data.WriteRows = {validWriteRow("10.0.0.1")};
    data.WriteRows[0].Position = QStringLiteral("100");
    data.WriteRows[0].NumByte = QStringLiteral("2");
    QVERIFY(Save_BACnet_Access(f.bacnetFile(), data, 0).ok);
    TFBACnetAccess w(f.ctx);
    QStringList asked;
    w.setFileChooser([&asked](QWidget*, const QString& folder, const QString& filter) {
        asked.append(folder + QLatin1Char('|') + filter);
        return edeFixture("standard.csv");
    });
    open(w);

    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        QCOMPARE(d.vars().size(), 6);
        QCOMPARE(d.grid().rowCount(), 7);
        QCOMPARE(d.grid().text(1, EdeCol::Name), QStringLiteral("Temp Room"));
        QCOMPARE(d.grid().text(1, EdeCol::ObjectType), QStringLiteral("0"));
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        QVERIFY(d.grid().isChecked(2, EdeCol::Write));
        // Only Setpoint Day (row 2) is imported, for read and write.
        d.Btn_Unselect_AllClick();
        d.table()->model()->setData(d.table()->indexOf(2, EdeCol::Import), Qt::Checked, Qt::CheckStateRole);
        QVERIFY(!d.vars().at(0).import);
        QVERIFY(d.vars().at(1).import);
        d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
        d.Btn_OKClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(asked, QStringList{QStringLiteral("|BACnet EDE File (*.csv)")});

    const Grid& rg = w.readGrid();
    QCOMPARE(rg.text(3, ReadCol::Address), QStringLiteral("192.168.0.50"));
    QCOMPARE(rg.text(3, ReadCol::ObjectType), QStringLiteral("Analog Value"));
    QCOMPARE(rg.text(3, ReadCol::Position), QStringLiteral("24"));
    QCOMPARE(rg.text(3, ReadCol::Mnemonic), QStringLiteral("Setpoint Day - Sollwert für Tag"));
    QCOMPARE(rg.text(4, ReadCol::Address), QString());
    const Grid& wg = w.writeGrid();
    QCOMPARE(wg.text(2, WriteCol::DataType), QStringLiteral("Real"));
    QCOMPARE(wg.text(2, WriteCol::Position), QStringLiteral("102"));
    QCOMPARE(wg.text(3, WriteCol::Address), QString());
    QCOMPARE(w.edeFolder(), QFileInfo(edeFixture("standard.csv")).absolutePath());

    // The imported rows pass the checks and are saved with the rest.
    w.findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const BACnetAccessLoad load = Load_BACnet_Access(f.bacnetFile());
    QCOMPARE(load.data.ReadRows.size(), 3);
    QCOMPARE(load.data.WriteRows.size(), 2);

    // The address box keeps its text, the dialog its folder.
    open(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) { QCOMPARE(d.address(), QStringLiteral("192.168.0.50")); });
    w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
    QCOMPARE(asked.last(),
        QFileInfo(edeFixture("standard.csv")).absolutePath() + QStringLiteral("|BACnet EDE File (*.csv)"));
}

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
        QVERIFY(!d.grid().isChecked(1, EdeCol::Write));
        QVERIFY(!d.vars().at(0).write);
        // The commandable column is the file's, not the user's.
        QVERIFY(!model->setData(d.table()->indexOf(1, EdeCol::Commandable), Qt::Checked, Qt::CheckStateRole));
        // Write of a commandable object can be cleared and set again.
        model->setData(d.table()->indexOf(2, EdeCol::Write), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!d.vars().at(1).write);
        model->setData(d.table()->indexOf(2, EdeCol::Read), Qt::Unchecked, Qt::CheckStateRole);
        QVERIFY(!d.vars().at(1).read);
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
    QCOMPARE(rg.text(6, ReadCol::Address), QString());
    const Grid& wg = w.writeGrid();
    QCOMPARE(wg.text(1, WriteCol::Instance), QStringLiteral("2"));
    QCOMPARE(wg.text(3, WriteCol::ObjectType), QStringLiteral("Binary Output"));
    QCOMPARE(wg.text(3, WriteCol::DataType), QStringLiteral("Enumerated"));
    QCOMPARE(wg.text(3, WriteCol::NumByte), QStringLiteral("1"));
    QCOMPARE(wg.text(3, WriteCol::Position), QStringLiteral("5")); // after Setpoint Night (4) and Occupied (1)
    QCOMPARE(wg.text(5, WriteCol::Address), QString());
}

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
    writeFile(noMarker, "1\n2\n3\n4\n5\n6\n7\nk;1;N;0;1\n");
    QString chosen = shortFile;
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&chosen](QWidget*, const QString&, const QString&) { return chosen; });
    open(w);
    for (const QString& expected : {QStringLiteral("Error!! The EDE file has fewer than seven lines"),
             QStringLiteral("Error!! The EDE file has no \"mandatory\" header line: no object is listed")}) {
        f.messages.clear();
        whileImportWindowShows(w, [&f, expected](TFImportEDEFile& d) {
            QCOMPARE(f.messages.texts(), QStringList{expected});
            QVERIFY(d.vars().isEmpty());
            QCOMPARE(d.grid().rowCount(), 2);
            d.findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("1.2.3.4"));
            d.Btn_OKClick();
        });
        w.findChild<QPushButton*>(QStringLiteral("Btn_Import_CSV"))->click();
        QCOMPARE(w.readGrid().text(1, ReadCol::Address), QString());
        chosen = noMarker;
    }
    QCOMPARE(w.edeFolder(), QFileInfo(noMarker).absolutePath());
}

void TestBACnetWindows::importCancelledDialogAddsNothing()
{
    Fixture f;
    f.setType("0");
    TFBACnetAccess w(f.ctx);
    bool asked = false;
    w.setFileChooser([&asked](QWidget*, const QString&, const QString&) {
        asked = true;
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
    QCOMPARE(w.edeFolder(), QFileInfo(f.dir.path()).absoluteFilePath());
    QVERIFY(f.messages.texts().isEmpty());
}

void TestBACnetWindows::renderPictures()
{
    const QString folder = qEnvironmentVariable("TARVEX_PNG_DIR");
    if (folder.isEmpty())
        QSKIP("set TARVEX_PNG_DIR to render the windows");
    QDir().mkpath(folder);
    Fixture f;
    f.setType("0");
    BACnetAccessData data;
    data.ReadRows = {validReadRow("192.168.0.20"), validReadRow("192.168.0.20"), validReadRow("192.168.0.21")};
    data.ReadRows[1].Object_Type = QStringLiteral("Binary Input");
    data.ReadRows[1].NumByte = QStringLiteral("1");
    data.ReadRows[1].Enable_Destination = QStringLiteral("Y");
    data.ReadRows[1].Destination_Network = QStringLiteral("5");
    data.ReadRows[1].Destination_Length = QStringLiteral("M4");
    data.ReadRows[1].Destination_Address = QStringLiteral("10,0,0,1");
    data.ReadRows[2].Enable = QStringLiteral("N");
    data.ReadRows[2].Position = QStringLiteral("Group 2");
    data.ReadRows[0].Mnemonic = QStringLiteral("Room temperature °C");
    data.WriteRows = {validWriteRow("192.168.0.20"), validWriteRow("192.168.0.21")};
    data.WriteRows[1].Object_Type = QStringLiteral("Binary Output");
    data.WriteRows[1].Data_Type = QStringLiteral("Enumerated");
    data.WriteRows[1].OnTimer = QStringLiteral("Y");
    data.WriteRows[1].Mnemonic = QStringLiteral("Fan");
    QVERIFY(Save_BACnet_Access(f.bacnetFile(), data, 0).ok);

    TFBACnetAccess w(f.ctx);
    open(w);
    w.resize(1305, 337);
    QCoreApplication::processEvents();
    QVERIFY(w.grab().save(folder + QStringLiteral("/bacnet-read.png")));

    // The hint over a Property cell, drawn onto the window picture.
    RuleTableView* read = w.readTable();
    const QRect cell = read->visualRect(read->indexOf(2, ReadCol::Property));
    const QPoint at = read->viewport()->mapToGlobal(cell.center());
    QToolTip::showText(at, cellTip(read, 2, ReadCol::Property), read->viewport());
    QCoreApplication::processEvents();
    QPixmap picture = w.grab();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(w.mapFromGlobal(top->pos()), top->grab());
        }
    }
    QToolTip::hideText();
    QVERIFY(picture.save(folder + QStringLiteral("/bacnet-hint.png")));

    w.findChild<QTabWidget*>(QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QVERIFY(w.grab().save(folder + QStringLiteral("/bacnet-write.png")));

    TFImportEDEFile* import = w.importWindow();
    import->setEdeFile(edeFixture("standard.csv"));
    import->setBACnetType(0);
    import->show();
    import->findChild<QLineEdit*>(QStringLiteral("E_ID_IP"))->setText(QStringLiteral("192.168.0.50"));
    QCoreApplication::processEvents();
    QVERIFY(import->grab().save(folder + QStringLiteral("/bacnet-import.png")));
    import->hide();
}

QTEST_MAIN(TestBACnetWindows)
#include "test_bacnet_windows.moc"
