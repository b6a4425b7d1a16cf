// The write Position list of Set BACnet Access as the user opens it in a cell: the 64 DALI
// devices, then the places the enabled DALI-2 rules fill, in the rules file's order, each named
// by what fills it. The list is built anew at every opening of the window.
#include "bacnet/BACnetColumns.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "support/BACnetWindows.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

QByteArray rulesFile(const QByteArray& setAccessRows)
{
    return "<DALI2_Access><DALI2_Functions_Rules><row Function=\"1\" Mnemonic=\"Lamp on\"/></DALI2_Functions_Rules>"
           "<DALI2_SetAccess_Rules>"
        + setAccessRows + "</DALI2_SetAccess_Rules></DALI2_Access>";
}

// A rule of a light sensor at a place, with a mnemonic; more attributes go into extra.
QByteArray sensor(const QByteArray& extra)
{
    return "<row DeviceSensor=\"Sensor\" Type=\"Light Sensor\" NumBytes=\"2\" " + extra + "/>";
}

struct PickList {
    QStringList items; // what a pick stores in the cell
    QStringList labels; // what the list shows
};

// Opens write row 1's Position cell with a double click, as a person does, and reads the list.
PickList openWritePositionList(TFBACnetAccess& w)
{
    auto* pages = find<QTabWidget>(w, QStringLiteral("PC_BACnet"));
    QTabBar* tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    PickList list;
    if (pages->currentIndex() != 1)
        return list;
    RuleTableView* table = w.writeTable();
    auto* combo = qobject_cast<QComboBox*>(openCellEditor(table, table->indexOf(1, WriteCol::Position)));
    if (!combo)
        return list;
    for (int i = 0; i < combo->count(); ++i) {
        list.items.append(combo->itemData(i).toString());
        list.labels.append(combo->itemText(i));
    }
    QTest::keyClick(combo, Qt::Key_Escape);
    person::waitPastDoubleClick();
    return list;
}

QStringList devices()
{
    QStringList names;
    for (int n = 0; n < 64; ++n)
        names.append(QStringLiteral("Device %1").arg(n));
    return names;
}

const QByteArray kNoFile = "none";

} // namespace

class TestBACnetPositionList : public QObject {
    Q_OBJECT
private slots:
    void writePositionList_data();
    void writePositionList();
    void builtAtEachOpening();
};

void TestBACnetPositionList::writePositionList_data()
{
    QTest::addColumn<QByteArray>("dali2"); // DALI2_Access.xml; kNoFile: none
    QTest::addColumn<QByteArray>("devices"); // DALI_Access.xml; kNoFile: none
    QTest::addColumn<QStringList>("places"); // the items after the 64 devices
    QTest::addColumn<QStringList>("labels"); // ... as the list shows them
    QTest::addColumn<bool>("told"); // a message at the opening names DALI2_Access.xml

    QTest::newRow("no rules file") << kNoFile << kNoFile << QStringList{} << QStringList{} << false;
    // The devices are the 64 short addresses, whichever the device table uses.
    QTest::newRow("devices in use do not narrow the list")
        << kNoFile
        << QByteArray("<DALI_Access><DALI_ID_DEVICE_2>1</DALI_ID_DEVICE_2><DALI_ID_DEVICE_9>0</DALI_ID_DEVICE_9>"
                      "</DALI_Access>")
        << QStringList{} << QStringList{} << false;
    QTest::newRow("file order, not the order of the places")
        << rulesFile(sensor("Position=\"9\" Mnemonic=\"Hall lux\"") + sensor("Position=\"2\" Mnemonic=\"Door\"")
               + sensor("Position=\"5\""))
        << kNoFile << QStringList{"9", "2", "5"} << QStringList{"9 - Hall lux", "2 - Door", "5"} << false;
    // Texts as they are: a place twice, an empty one, one with blanks.
    QTest::newRow("duplicate, empty and blank texts kept")
        << rulesFile(sensor("Position=\"3\" Mnemonic=\"A\"") + sensor("Position=\"\"") + sensor("Position=\"3\"")
               + sensor("Position=\" 4 \" Mnemonic=\"  \""))
        << kNoFile << QStringList{"3", "", "3", " 4 "} << QStringList{"3 - A", "", "3", " 4 "} << false;
    QTest::newRow("Enable N left out, Enable absent counted") << rulesFile(
        sensor("Enable=\"N\" Position=\"12\"") + sensor("Position=\"13\"") + sensor("Enable=\"Y\" Position=\"14\""))
                                                              << kNoFile << QStringList{"13", "14"}
                                                              << QStringList{"13", "14"} << false;
    // Enable has one meaning in every reader: the check box's, as the compiler takes the rule.
    QTest::newRow("Enable read as the check box reads it")
        << rulesFile(sensor("Enable=\"y\" Position=\"1\"") + sensor("Enable=\" Y \" Position=\"2\"")
               + sensor("Enable=\"Yes\" Position=\"3\"") + sensor("Enable=\"\" Position=\"4\""))
        << kNoFile << QStringList{"1", "2"} << QStringList{"1", "2"} << false;
    QTest::newRow("a rule without Position adds nothing")
        << rulesFile(sensor("Position=\"6\"") + sensor("Mnemonic=\"nowhere\"") + sensor("Position=\"7\"")) << kNoFile
        << QStringList{"6", "7"} << QStringList{"6", "7"} << false;
    QTest::newRow("rules whatever their element name")
        << rulesFile("<rule DeviceSensor=\"Device\" Position=\"20\"/><Rule_2 DeviceSensor=\"Sensor\" Position=\"21\"/>")
        << kNoFile << QStringList{"20", "21"} << QStringList{"20", "21"} << false;
    // Below a rule without DeviceSensor, nothing is shown, saved or compiled: no place of theirs.
    QTest::newRow("the rules end at the first without DeviceSensor")
        << rulesFile(sensor("Position=\"1\"") + "<row DeviceSensor=\" \" Position=\"2\"/>" + sensor("Position=\"3\""))
        << kNoFile << QStringList{"1"} << QStringList{"1"} << false;
    QTest::newRow("rules file that cannot be read")
        << QByteArray("<DALI2_Access><DALI2_SetAccess_Rules>" + sensor("Position=\"1\"")) << kNoFile << QStringList{}
        << QStringList{} << true;
    QTest::newRow("rules file without its set-access list")
        << QByteArray("<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>") << kNoFile << QStringList{}
        << QStringList{} << true;

    // The set-access table holds 256 rules; a 257th is neither shown nor compiled.
    QByteArray many;
    QStringList first256;
    for (int i = 0; i < 257; ++i) {
        many += sensor("Position=\"" + QByteArray::number(1000 + i) + "\"");
        if (i < 256)
            first256.append(QString::number(1000 + i));
    }
    QTest::newRow("257 rules, the first 256") << rulesFile(many) << kNoFile << first256 << first256 << false;
}

void TestBACnetPositionList::writePositionList()
{
    QFETCH(QByteArray, dali2);
    QFETCH(QByteArray, devices);
    QFETCH(QStringList, places);
    QFETCH(QStringList, labels);
    QFETCH(bool, told);

    BACnetAccessProgram f;
    f.setType("0");
    if (dali2 != kNoFile)
        writeFile(f.ctx.folders.dali2AccessFile, dali2);
    if (devices != kNoFile)
        writeFile(f.ctx.folders.daliAccessFile, devices);
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QCOMPARE(f.messages.shown.size(), told ? 1 : 0);
    if (told)
        QVERIFY2(f.messages.texts().first().contains(QStringLiteral("DALI2_Access.xml")),
            qPrintable(f.messages.texts().first()));

    const PickList list = openWritePositionList(w);
    QCOMPARE(list.items, ::devices() + places);
    QCOMPARE(list.labels, ::devices() + labels);
}

// A rule added in DALI Access shows in the list at the next opening, without a new program.
void TestBACnetPositionList::builtAtEachOpening()
{
    BACnetAccessProgram f;
    f.setType("0");
    writeFile(f.ctx.folders.dali2AccessFile, rulesFile(sensor("Position=\"2\" Mnemonic=\"Door\"")));
    TFBACnetAccess w(f.ctx);
    showAndWait(w);
    QCOMPARE(openWritePositionList(w).labels.mid(64), QStringList{"2 - Door"});
    click(find(w, QStringLiteral("Btn_Cancel")));
    QVERIFY(!w.isVisible());

    writeFile(f.ctx.folders.dali2AccessFile,
        rulesFile(sensor("Position=\"2\" Mnemonic=\"Door\"") + sensor("Position=\"0\" Mnemonic=\"Lux\"")));
    showAndWait(w);
    QCOMPARE(openWritePositionList(w).labels.mid(64), (QStringList{"2 - Door", "0 - Lux"}));
    click(find(w, QStringLiteral("Btn_Cancel")));

    QVERIFY(QFile::remove(f.ctx.folders.dali2AccessFile));
    showAndWait(w);
    QCOMPARE(openWritePositionList(w).items, devices());
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));
}

QTEST_MAIN(TestBACnetPositionList)
#include "test_bacnet_position_list.moc"
