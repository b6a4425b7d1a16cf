// Set BACnet Access and its EDE import with files that passed through spreadsheets and with EDE
// files that list several devices, driven with the mouse and the keys.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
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

// Runs act while the import window that the next click opens is shown; closes it if act did not.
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

} // namespace

class TestBACnetSpreadsheets : public QObject {
    Q_OBJECT
private slots:
    void severalDevicesImportOneUnderItsAddress();
    void oneDeviceOffersNoChoice();
};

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
    QCOMPARE(f.messages.texts().size(), 1);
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
    QCOMPARE(f.messages.texts().size(), 1);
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
