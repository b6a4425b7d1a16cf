#include "dali/DaliGrids.h"
#include "lang/LanguageTable.h"

#include <QtTest>

using namespace tarvex;

class TestDaliGrids : public QObject {
    Q_OBJECT
private slots:
    void setAccessDropDowns_data();
    void setAccessDropDowns();
    void pickingAnEventSetsTheCondition_data();
    void pickingAnEventSetsTheCondition();
    void showingReplacesEverything();
    void cellsMapToTheModel();
    void texts();
};

void TestDaliGrids::setAccessDropDowns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("deviceSensor");
    QTest::addColumn<QStringList>("items");
    const QStringList selFunct{"0 - None", "1 - A"};
    QTest::newRow("dev/sen") << int(RuleCol::DeviceSensor) << "" << daliDevSen();
    QTest::newRow("type of device") << int(RuleCol::Type) << "Device" << daliDeviceTypes();
    QTest::newRow("type of sensor") << int(RuleCol::Type) << "Sensor" << daliSensorTypes();
    QTest::newRow("type, lower case") << int(RuleCol::Type) << "sensor" << QStringList();
    QTest::newRow("type, blank after") << int(RuleCol::Type) << "Device " << QStringList();
    QTest::newRow("type, empty") << int(RuleCol::Type) << "" << QStringList();
    QTest::newRow("function") << int(RuleCol::Function) << "" << selFunct;
    QTest::newRow("num bytes") << int(RuleCol::NumBytes) << "Device" << daliNumBytes();
    QTest::newRow("text column") << int(RuleCol::Position) << "Device" << QStringList();
}

void TestDaliGrids::setAccessDropDowns()
{
    QFETCH(int, column);
    QFETCH(QString, deviceSensor);
    QFETCH(QStringList, items);
    Grid grid(kSetAccessGridRows, RuleCol::Count);
    Init_Table(grid);
    grid.setText(7, RuleCol::DeviceSensor, deviceSensor);
    QCOMPARE(setAccessItems(grid, 7, column, {"0 - None", "1 - A"}), items);
}

void TestDaliGrids::pickingAnEventSetsTheCondition_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition");
    QTest::newRow("button") << "Long Press Stop"
                            << "When Equal to Value";
    QTest::newRow("absent") << "No Movement"
                            << "NAND Logic with Value";
    QTest::newRow("present") << "Still Occupied"
                             << "AND Logic with Value";
    QTest::newRow("number keeps the condition") << "12"
                                                << "OR Logic with Value";
}

void TestDaliGrids::pickingAnEventSetsTheCondition()
{
    QFETCH(QString, event);
    QFETCH(QString, condition);
    Grid grid(kFunctionGridRows, FunCol::Count);
    Init_Function_Grid(grid);
    grid.setText(4, FunCol::Condition, "OR Logic with Value");
    SetConditionOnEvent(grid, event, 4);
    QCOMPARE(grid.text(4, FunCol::Condition), condition);
    QCOMPARE(grid.text(3, FunCol::Condition), QString());
}

void TestDaliGrids::showingReplacesEverything()
{
    Grid grid(kSetAccessGridRows, RuleCol::Count);
    Init_Table(grid);
    // Left over from an earlier showing: text, an unticked box, a lock.
    grid.setText(200, RuleCol::Mnemonic, "old");
    grid.setChecked(200, RuleCol::Enable, false);
    grid.setRowLocked(256, true);
    SetAccessRule rule;
    rule.Enable = false;
    rule.DeviceSensor = "Sensor";
    rule.Mnemonic = " m ";
    fillSetAccessGrid(grid, {rule});
    QCOMPARE(grid.text(1, RuleCol::Enable), QStringLiteral("N"));
    QCOMPARE(grid.text(1, RuleCol::Mnemonic), QStringLiteral(" m "));
    QCOMPARE(grid.text(200, RuleCol::Mnemonic), QString());
    QCOMPARE(grid.text(200, RuleCol::Enable), QStringLiteral("Y"));
    QCOMPARE(grid.text(256, RuleCol::Number), QStringLiteral("256"));
    QVERIFY(grid.isEditable(256, RuleCol::Mnemonic));
}

void TestDaliGrids::cellsMapToTheModel()
{
    DaliAccessData data;
    data.Devices[0] = {true, false, kRecallMinMax};
    data.Devices[63] = {false, true, kRecallOldValue};
    data.Functions = {{"Set Out", "When Equal to Value", "Short Press", "DALI Channel 3", "7", "0", "a"}, {},
        {"Toggle", "c", "v", "ch", "v2", "n", "m"}};
    SetAccessRule rule;
    rule.DeviceSensor = "Device";
    rule.Type = "Dimmer";
    rule.ChannelNumber = "1";
    rule.Instance = "2";
    rule.Command = "3";
    rule.TimeSend = "4";
    rule.TimeOut = "5";
    rule.Function = "1 - a";
    rule.Position = "6";
    rule.NumBytes = "2";
    rule.Mnemonic = "x";
    data.SetAccessRules = {rule};

    Grid devices(kDeviceGridRows, DeviceCol::Count);
    Grid setAccess(kSetAccessGridRows, RuleCol::Count);
    Grid functions(kFunctionGridRows, FunCol::Count);
    Init_Device_Grid(devices);
    Init_Table(setAccess);
    Init_Function_Grid(functions);
    fillDeviceGrid(devices, data.Devices);
    fillSetAccessGrid(setAccess, data.SetAccessRules);
    fillFunctionGrid(functions, data.Functions);
    QCOMPARE(setAccess.text(1, RuleCol::Type), QStringLiteral("Dimmer"));
    QCOMPARE(setAccess.text(1, RuleCol::Position), QStringLiteral("6"));
    QCOMPARE(functions.text(3, FunCol::Val), QStringLiteral("v2"));

    const DaliAccessData back = dataFromGrids(devices, setAccess, functions);
    QVERIFY(back.Devices == data.Devices);
    QCOMPARE(back.SetAccessRules.size(), kDaliSetAccessRows);
    QCOMPARE(back.SetAccessRules.first(), rule);
    QCOMPARE(back.SetAccessRules.at(1), SetAccessRule()); // empty, enabled
    QCOMPARE(back.Functions.size(), kDaliFunctionRows);
    QCOMPARE(back.Functions.mid(0, 3), data.Functions);

    // A ticked cell is "Y" in any case and with blanks.
    devices.setText(5, DeviceCol::Enable, " y ");
    QVERIFY(devicesFromGrid(devices)[4].Enable);
}

void TestDaliGrids::texts()
{
    LanguageTable lang;
    lang.resetToDefaults();
    Grid devices(kDeviceGridRows, DeviceCol::Count);
    setDeviceGridTexts(devices, lang);
    QCOMPARE(devices.text(0, DeviceCol::MinMax), QStringLiteral("Min-Max Value"));
    QCOMPARE(devices.text(1, DeviceCol::Label), QStringLiteral("DALI ID Device 0"));
    QCOMPARE(devices.text(64, DeviceCol::Label), QStringLiteral("DALI ID Device 63"));
    Grid setAccess(kSetAccessGridRows, RuleCol::Count);
    setSetAccessHeaders(setAccess, lang);
    QCOMPARE(setAccess.text(0, RuleCol::Command), QStringLiteral("Command"));
    QCOMPARE(setAccess.text(0, RuleCol::NumBytes), QStringLiteral("Num Bytes"));
    QCOMPARE(setAccessHints(lang).at(RuleCol::Command), QStringLiteral("Insert the DALI Commond, from 0 to 255"));
    QCOMPARE(functionHints(lang).at(FunCol::Channel), QStringLiteral("Select the DALI Channel"));
    Grid functions(kFunctionGridRows, FunCol::Count);
    setFunctionHeaders(functions, lang);
    QCOMPARE(functions.text(0, FunCol::Val), QStringLiteral("Brightness"));
    QCOMPARE(functions.text(0, FunCol::Next_Function), QStringLiteral("Next Function"));
}

QTEST_GUILESS_MAIN(TestDaliGrids)
#include "test_dali_grids.moc"
