// Set BACnet Access and its EDE import with files that passed through spreadsheets and with EDE
// files that list several devices, driven with the mouse and the keys.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "common/xlsx.h"
#include "support/BACnetRows.h"
#include "support/BACnetWindows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableFileButtons.h"
#include "tables/gui/TableHistory.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

QString edeFixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/ede/") + QLatin1String(name);
}

struct Fixture : TemporaryProgram {
    Fixture()
    {
        openConfiguration();
        writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>");
    }
    QString bacnetFile() const { return ctx.folders.bacnetMasterAccessFile; }
};

QStringList shownColumn(TFImportEDEFile& d, int column)
{
    QStringList texts;
    for (int r = 1; r < d.grid().rowCount(); ++r)
        texts.append(d.grid().text(r, column));
    return texts;
}

// Picks an entry of a closed list with the keys, as a person does: a click into it, then Down.
void pickWithKeys(QComboBox* box, int index)
{
    click(box);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the list that the click opened
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
}

void typeAddress(TFImportEDEFile& d, const QString& text)
{
    auto* edit = find<QLineEdit>(d, QStringLiteral("E_ID_IP"));
    click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text, Qt::NoModifier, 20);
}

// Saves what the window shows for a person to look at (the notes of the change keep it).
void savePicture(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("TARVEX_PNG_DIR");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name));
}

} // namespace

class TestBACnetSpreadsheets : public QObject {
    Q_OBJECT
private slots:
    void severalDevicesImportOneUnderItsAddress();
    void oneDeviceOffersNoChoice();
    void exportAndImportTheTableShown();
};

// Export... writes the table shown as the window holds it, edits included; Import... replaces it
// by the file's rows after the checks of OK, or names the line and column of the first refusal
// and changes nothing; Undo takes an import back in one step.
void TestBACnetSpreadsheets::exportAndImportTheTableShown()
{
    Fixture f; // BACnet MS/TP
    BACnetAccessData data;
    BACnetReadRow read = validReadRow(QStringLiteral("7"));
    read.Enable_Destination = QStringLiteral("Y");
    read.Destination_Network = QStringLiteral("5");
    read.Destination_Length = QStringLiteral("M3");
    read.Destination_Address = QStringLiteral("15,105,195");
    read.Mnemonic = QStringLiteral("Hall");
    data.ReadRows = {read};
    data.WriteRows = {validWriteRow(QStringLiteral("7"))};
    QVERIFY(saveBACnetAccess(f.bacnetFile(), data, 1).ok);
    TFBACnetAccess w(f.ctx);
    QStringList asked;
    QString answer;
    w.tableFiles()->setChooser([&](bool save, const QString& suggested) {
        // A name to save under, a folder to open in.
        asked.append(
            save ? QStringLiteral("save ") + QFileInfo(suggested).fileName() : QStringLiteral("open ") + suggested);
        return answer;
    });
    showAndWait(w);
    RuleTableView* table = w.readTable();
    Grid& grid = w.readGrid();

    // An edit not saved yet goes into the export.
    setCell(table, table->indexOf(1, ReadCol::Mnemonic), QStringLiteral("Hall east"));
    answer = f.ctx.folders.activeConfigDir + QStringLiteral("/points.xlsx");
    click(find<QPushButton>(w, QStringLiteral("Btn_Export_Table")));
    QCOMPARE(asked.last(), QStringLiteral("save ") + f.ctx.folders.activeConfigName + "_BACnet_Read.xlsx");
    const XlsxRead exported = readXlsxSheet(readBytes(answer));
    QVERIFY2(exported.ok(), qPrintable(exported.detail));
    QCOMPARE(exported.rows.size(), 2);
    QCOMPARE(exported.rows.at(1).at(9), QStringLiteral("15,105,195"));
    QCOMPARE(exported.rows.at(1).at(16), QStringLiteral("Hall east"));
    savePicture(w, QStringLiteral("34-bacnet-access.png"));

    // More edits, then the file: the table is the file's again, and Undo brings the edits back.
    setCell(table, table->indexOf(1, ReadCol::Mnemonic), QStringLiteral("typed"));
    setCell(table, table->indexOf(2, ReadCol::Address), QStringLiteral("8"));
    setCell(table, table->indexOf(2, ReadCol::ObjectType), QStringLiteral("Analog Value"));
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QVERIFY2(f.messages.texts().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(asked.last(), QStringLiteral("open ") + QFileInfo(answer).absolutePath()); // where the export went
    QCOMPARE(grid.text(1, ReadCol::Mnemonic), QStringLiteral("Hall east"));
    QCOMPARE(grid.text(1, ReadCol::DAdd), QStringLiteral("15,105,195"));
    QCOMPARE(grid.text(2, ReadCol::Address), QString());
    QCOMPARE(grid.text(2, ReadCol::Enable), QStringLiteral("Y"));
    table->setFocus();
    QVERIFY(person::press(Qt::Key_Z, Qt::ControlModifier));
    QCOMPARE(grid.text(1, ReadCol::Mnemonic), QStringLiteral("typed"));
    QCOMPARE(grid.text(2, ReadCol::Address), QStringLiteral("8"));
    QVERIFY(person::press(Qt::Key_Y, Qt::ControlModifier));
    QCOMPARE(grid.text(1, ReadCol::Mnemonic), QStringLiteral("Hall east"));

    // A file the checks refuse: the message names its line and column; nothing changes.
    const QStringList before = grid.dataTexts();
    const int steps = w.history()->stack().count();
    QByteArray csv = readBytes(answer.chopped(5) + QStringLiteral(".csv"));
    QVERIFY(csv.isEmpty());
    answer = f.ctx.folders.activeConfigDir + QStringLiteral("/points.csv");
    click(find<QPushButton>(w, QStringLiteral("Btn_Export_Table")));
    csv = readBytes(answer);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "Enable,"));
    writeFile(answer, csv + "Y,300,Analog Input,1,Present Value (85),4,N,,,,1000,0,Device 2,0,N,None,x\r\n");
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QCOMPARE(f.messages.texts(),
        QStringList{
            QDir::toNativeSeparators(answer) + ": line 3: Error in Read, row 2!! Slave ID must be between 0 and 254"});
    QCOMPARE(grid.dataTexts(), before);
    QCOMPARE(w.history()->stack().count(), steps);
    writeFile(answer, csv + "Y,3,Analog Input,1,Present Value (85),4,N,,,,1000,0,Device 64,0,N,None,x\r\n");
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QCOMPARE(f.messages.texts().last(),
        QDir::toNativeSeparators(answer)
            + ": line 3, column 13 (Position): \"Device 64\" is not a value of this column's list");
    QCOMPARE(grid.dataTexts(), before);

    // The write page shown: its table goes out, under its own name.
    clickTab(w.pages(), 1);
    answer = f.ctx.folders.activeConfigDir + QStringLiteral("/write.xlsx");
    click(find<QPushButton>(w, QStringLiteral("Btn_Export_Table")));
    QCOMPARE(asked.last(), QStringLiteral("save ") + f.ctx.folders.activeConfigName + "_BACnet_Write.xlsx");
    const XlsxRead written = readXlsxSheet(readBytes(answer));
    QVERIFY(written.ok());
    QCOMPARE(written.rows.first().at(3), QStringLiteral("Data_Type"));
    QCOMPARE(written.rows.size(), 2);

    // A cancelled dialog does nothing.
    answer.clear();
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_Table")));
    QCOMPARE(f.messages.texts().size(), 2);

    // OK stores the imported table.
    click(find<QPushButton>(w, QStringLiteral("Btn_OK")));
    QCOMPARE(loadBACnetAccess(f.bacnetFile()).data.ReadRows.at(0).Mnemonic, QStringLiteral("Hall east"));
}

void TestBACnetSpreadsheets::severalDevicesImportOneUnderItsAddress()
{
    Fixture f;
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("two-devices.csv"); });
    showAndWait(w);

    // With every object marked, OK refuses: two devices cannot share one slave ID.
    whileImportWindowShows(w, [&f](TFImportEDEFile& d) {
        QCOMPARE(shownColumn(d, EdeCol::Device), (QStringList{"10", "10", "12", "12", "12"}));
        QCOMPARE(shownColumn(d, EdeCol::Keyname), (QStringList{"RC10.T", "RC10.SP", "RC12.T", "RC12.SP", "RC12.FAN"}));
        QCOMPARE(d.table()->model()->headerData(EdeCol::Device, Qt::Horizontal).toString(), QStringLiteral("Device"));
        auto* devices = find<QComboBox>(d, QStringLiteral("CB_Device"));
        QVERIFY(devices->isVisible());
        QCOMPARE(devices->count(), 3);
        QCOMPARE(devices->itemText(0), QStringLiteral("All devices"));
        QCOMPARE(devices->itemText(2), QStringLiteral("Device 12 (3 objects)"));
        typeAddress(d, QStringLiteral("7"));
        click(find<QPushButton>(d, QStringLiteral("Btn_OK")));
        QCOMPARE(f.messages.texts(),
            QStringList{"Error!! The chosen objects belong to 2 devices, but all would be imported under the one "
                        "address above. Choose one device in the list and import each device under its own address"});
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget(), devices);

        // Device 12 chosen: the list shows its objects, and OK imports them under slave 7.
        pickWithKeys(devices, 2);
        QCOMPARE(d.chosenDevice(), 12);
        QCOMPARE(shownColumn(d, EdeCol::Keyname), (QStringList{"RC12.T", "RC12.SP", "RC12.FAN"}));
        click(find<QPushButton>(d, QStringLiteral("Btn_OK")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_CSV")));
    QCOMPARE(f.messages.texts().size(), 2); // the refusal, then that the write rule waits for its place
    const Grid& read = w.readGrid();
    QCOMPARE(read.text(1, ReadCol::Mnemonic), QStringLiteral("RoomTemperature - Room 1.02 temperature"));
    QCOMPARE(read.text(2, ReadCol::Mnemonic), QStringLiteral("Setpoint - Room 1.02 setpoint"));
    QCOMPARE(read.text(3, ReadCol::Mnemonic), QStringLiteral("Fan - Room 1.02 fan coil"));
    QCOMPARE(read.text(4, ReadCol::Address), QString());
    for (int r = 1; r <= 3; ++r)
        QCOMPARE(read.text(r, ReadCol::Address), QStringLiteral("7"));

    // The filter takes the device too; the choice starts at "All devices" at each showing.
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        QCOMPARE(d.chosenDevice(), -2);
        QCOMPARE(d.shownCount(), 5);
        auto* filter = find<QLineEdit>(d, QStringLiteral("E_Filter"));
        click(filter);
        QTest::keyClicks(filter, QStringLiteral("RC10"), Qt::NoModifier, 20);
        QCOMPARE(shownColumn(d, EdeCol::Name), (QStringList{"RoomTemperature", "Setpoint"}));
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Backspace);
        // Unmarking device 12's objects leaves one device: OK takes it.
        d.chooseDevice(12);
        click(find<QPushButton>(d, QStringLiteral("Btn_Unselect_All")));
        d.chooseDevice(-2);
        QCOMPARE(d.shownCount(), 5);
        typeAddress(d, QStringLiteral("9"));
        click(find<QPushButton>(d, QStringLiteral("Btn_OK")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    });
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_CSV")));
    QCOMPARE(f.messages.texts().size(), 3); // and again that a write rule waits for its place
    QCOMPARE(read.text(4, ReadCol::Mnemonic), QStringLiteral("RoomTemperature - Room 1.01 temperature"));
    QCOMPARE(read.text(4, ReadCol::Address), QStringLiteral("9"));
    QCOMPARE(read.text(5, ReadCol::Address), QStringLiteral("9"));
    QCOMPARE(read.text(6, ReadCol::Address), QString());
}

void TestBACnetSpreadsheets::oneDeviceOffersNoChoice()
{
    Fixture f;
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([](QWidget*, const QString&, const QString&) { return edeFixture("standard.csv"); });
    showAndWait(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        QVERIFY(!find<QComboBox>(d, QStringLiteral("CB_Device"))->isVisible());
        QCOMPARE(d.devices(), QList<int>{1200});
        QCOMPARE(shownColumn(d, EdeCol::Device).first(), QStringLiteral("1200"));
    });
    click(find<QPushButton>(w, QStringLiteral("Btn_Import_CSV")));
}

QTEST_MAIN(TestBACnetSpreadsheets)
#include "test_bacnet_spreadsheets.moc"
