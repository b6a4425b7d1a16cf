// Set BACnet Access as a person uses it after a refusal and after an import: where the keys go,
// what the write Position list offers, and how large the window opens.
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "support/BACnetRows.h"
#include "support/BACnetWindows.h"
#include "support/EdeFiles.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/TemporaryProgram.h"
#include "support/VirtualScreen.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

struct Fixture : TemporaryProgram {
    Fixture()
    {
        openConfiguration();
        writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    }
};

void fillWriteRow(Grid& g, int r, const BACnetWriteRow& row)
{
    for (int c = 1; c < WriteCol::Kept; ++c)
        g.setText(r, c, row.field(c - 1));
}

} // namespace

class TestBACnetAccessUse : public QObject {
    Q_OBJECT
private slots:
    void keysGoToTheRefusedCell_data();
    void keysGoToTheRefusedCell();
    void importedWriteRulesWaitForTheirPlace();
};

// OK pressed with the mouse refuses a cell: the next keys edit that cell, not the OK button.
void TestBACnetAccessUse::keysGoToTheRefusedCell_data()
{
    QTest::addColumn<QString>("refusal"); // a failed check, or a gap left in place
    QTest::addColumn<QString>("keys"); // typed digits, or F2 and then digits
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("failed check, typing") << "check"
                                          << "type" << 2 << int(WriteCol::Priority);
    QTest::newRow("failed check, F2") << "check"
                                      << "F2" << 2 << int(WriteCol::Priority);
    QTest::newRow("gap kept, typing") << "gap"
                                      << "type" << 2 << int(WriteCol::Address);
}

void TestBACnetAccessUse::keysGoToTheRefusedCell()
{
    QFETCH(QString, refusal);
    QFETCH(QString, keys);
    QFETCH(int, row);
    QFETCH(int, column);

    Fixture f;
    TFBACnetAccess w(f.ctx);
    showActive(w);
    Grid& g = w.writeGrid();
    BACnetWriteRow rule = validWriteRow(QStringLiteral("10.0.0.1"));
    fillWriteRow(g, 1, rule);
    if (refusal == QLatin1String("check")) {
        rule.Priority = QStringLiteral("17");
        fillWriteRow(g, 2, rule);
        f.messages.answers = {};
    } else {
        fillWriteRow(g, 3, rule); // row 2 left empty: the rule below it would be lost
        f.messages.answers = {false};
    }
    QTest::mouseClick(find(w, QStringLiteral("Btn_OK")), Qt::LeftButton);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(w.isVisible());
    QCOMPARE(w.writeTable()->currentRow(), row);
    QCOMPARE(w.writeTable()->currentColumn(), column);

    if (keys == QLatin1String("F2")) {
        QVERIFY(person::press(Qt::Key_F2));
        QVERIFY(cellEditor(w.writeTable()));
        QVERIFY(person::press(Qt::Key_End));
        QVERIFY(person::press(Qt::Key_Backspace));
        QVERIFY(person::type(QStringLiteral("6"))); // "17" becomes "16"
        QVERIFY(person::press(Qt::Key_Return));
        QTRY_COMPARE(g.text(row, column), QStringLiteral("16"));
    } else {
        QVERIFY(person::type(QStringLiteral("8")));
        QVERIFY(person::press(Qt::Key_Return));
        QTRY_COMPARE(g.text(row, column), QStringLiteral("8"));
    }
}

// An EDE import after DALI-2 rules at places 0 to 3 picks no place for its write rules: they
// wait, not enabled, and the import says so. The Position list names each DALI-2 place by what
// fills it; picking one stores the place, and the rule then passes OK.
void TestBACnetAccessUse::importedWriteRulesWaitForTheirPlace()
{
    Fixture f;
    writeFile(f.ctx.folders.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" Position=\"0\" NumBytes=\"1\" Mnemonic=\"Lamp level\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"1\" NumBytes=\"1\" Mnemonic=\"Door button\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"2\" NumBytes=\"1\" Mnemonic=\"Presence\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Position=\"3\" NumBytes=\"1\" Mnemonic=\"Daylight lux\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    const QString file = f.dir.filePath(QStringLiteral("room.csv"));
    writeFile(file, edeFile({"2;1;Setpoint;Room setpoint;Y;62", "5;2;Occupied;Room occupied;Y;"}));
    TFBACnetAccess w(f.ctx);
    w.setFileChooser([&file](QWidget*, const QString&, const QString&) { return file; });
    showActive(w);
    whileImportWindowShows(w, [](TFImportEDEFile& d) {
        auto* address = find<QLineEdit>(d, QStringLiteral("E_ID_IP"));
        click(address);
        QTest::keyClicks(address, QStringLiteral("10.0.0.5"));
        click(find(d, QStringLiteral("Btn_OK")));
    });
    click(find(w, QStringLiteral("Btn_Import_CSV")));
    QCOMPARE(f.messages.texts(),
        QStringList{QStringLiteral("2 write rules were added without a Position and are not enabled: pick in their "
                                   "Position column the place each one sends, then enable them.")});
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    f.messages.clear();
    const Grid& g = w.writeGrid();
    for (int row : {1, 2}) {
        QCOMPARE(g.text(row, WriteCol::Position), QString());
        QCOMPARE(g.text(row, WriteCol::Enable), QStringLiteral("N"));
    }
    QCOMPARE(g.text(1, WriteCol::Mnemonic), QStringLiteral("Setpoint - Room setpoint"));

    // The list as the user opens it on row 1: the devices, then each DALI-2 place named.
    find<QTabWidget>(w, QStringLiteral("PC_BACnet"))->setCurrentIndex(1);
    RuleTableView* table = w.writeTable();
    auto* list = qobject_cast<QComboBox*>(openCellEditor(table, table->indexOf(1, WriteCol::Position)));
    QVERIFY(list);
    QStringList shown;
    for (int i = 64; i < list->count(); ++i)
        shown.append(list->itemText(i));
    QCOMPARE(shown, (QStringList{"0 - Lamp level", "1 - Door button", "2 - Presence", "3 - Daylight lux"}));
    QCOMPARE(list->itemText(0), QStringLiteral("Device 0"));
    QTRY_VERIFY(list->view()->isVisible());
    QTest::keyClick(list->view(), Qt::Key_End);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_COMPARE(g.text(1, WriteCol::Position), QStringLiteral("3"));

    // Enabled with its place, it is saved; the other one waits, and OK lets it.
    w.activateWindow(); // the closed list gives the window back
    QVERIFY(QTest::qWaitForWindowActive(&w));
    clickCell(table, table->indexOf(1, WriteCol::Mnemonic));
    table->setCurrentCell(1, WriteCol::Enable);
    QVERIFY(person::press(Qt::Key_Space));
    QTRY_COMPARE(g.text(1, WriteCol::Enable), QStringLiteral("Y"));
    click(find(w, QStringLiteral("Btn_OK")));
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QVERIFY(!w.isVisible());
    const QList<BACnetWriteRow> saved = loadBACnetAccess(f.ctx.folders.bacnetMasterAccessFile).data.WriteRows;
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(0).Position, QStringLiteral("3"));
    QCOMPARE(saved.at(0).Enable, QStringLiteral("Y"));
    QCOMPARE(saved.at(1).Enable, QStringLiteral("N"));
}

TARVEX_TEST_MAIN_ON_SCREEN(TestBACnetAccessUse, 1920, 1080)
#include "test_bacnet_access_use.moc"
