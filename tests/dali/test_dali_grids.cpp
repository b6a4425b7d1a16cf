/*
 * These tests check the DALI grid helpers in both directions: model data shown in a Grid and read
 * back, and the references between functions kept right while rows move. Most tests build fresh
 * grids, set some cells, call one helper and compare cell text. Row 0 of a grid holds the headers,
 * so the entry at index i of the model stands in row i + 1. The chain tests share one fixture,
 * ChainTables, in which a rule names its first function by row number and each function names the
 * next. Checks on the device column table run at compile time, so a failure there stops the build.
 */
#include "dali/DaliAccessData.h"
#include "dali/DaliGrids.h"
#include "lang/LanguageTable.h"

#include <QtTest>

using namespace tarvex;

// QtTest runs the private slots as tests. A slot ending in _data is no test itself: it fills the
// table for the slot of the same name, which then runs once per row and reads its values with
// QFETCH. The two names must stay paired.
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
    void chainFollowsRowCommands_data();
    void chainFollowsRowCommands();
    void deletedFunctionIsReferredToNoMore();
    void labelsNameTheirFunction();
    void closingAGapKeepsTheChains();
};

namespace {

// The device table's declaration is held to its enum and to the file at compile time: each way it
// can drift is refused.
constexpr DeviceColumn kEnableColumn = kDeviceColumns[0];
constexpr DeviceColumn kMinMaxColumn = kDeviceColumns[1];
constexpr DeviceColumn kRecallColumn = kDeviceColumns[2];
using DeviceTable = std::array<DeviceColumn, 3>;
// The unchanged table has to pass first, or the refusals below would prove nothing. The columns
// are held one by one so that each assert can rebuild the table with a single thing altered.
static_assert(deviceColumnsAreSound(DeviceTable{kEnableColumn, kMinMaxColumn, kRecallColumn}, DeviceCol::Count));
// A column left out is refused: two entries do not cover the columns up to DeviceCol::Count.
static_assert(!deviceColumnsAreSound(std::array<DeviceColumn, 2>{kEnableColumn, kMinMaxColumn}, DeviceCol::Count));
// The same three columns in another order are refused too, so the table must follow the order of
// the enum.
static_assert(!deviceColumnsAreSound(DeviceTable{kMinMaxColumn, kEnableColumn, kRecallColumn}, DeviceCol::Count));
// This helper and the two after it take the column by value and return the changed copy, so the
// constants above stay as declared. They are constexpr because static_assert can only use constant
// expressions.
constexpr DeviceColumn withElement(DeviceColumn c, QLatin1String element)
{
    c.element = element;
    return c;
}
constexpr DeviceColumn withCsvName(DeviceColumn c, QLatin1String name)
{
    c.csvName = name;
    return c;
}
constexpr DeviceColumn asKind(DeviceColumn c, ColumnKind kind)
{
    c.kind = kind;
    return c;
}
// An element name without the address would name one element for all 64 addresses.
static_assert(!deviceColumnsAreSound(
    DeviceTable{kEnableColumn, withElement(kMinMaxColumn, QLatin1String("MIN_MAN_VALUE")), kRecallColumn},
    DeviceCol::Count));
// Two columns must not share an element name; here the second takes that of the first.
static_assert(!deviceColumnsAreSound(
    DeviceTable{kEnableColumn, withElement(kMinMaxColumn, kEnableColumn.element), kRecallColumn}, DeviceCol::Count));
// The names used in the CSV must differ as well; here the second column takes that of the third.
static_assert(!deviceColumnsAreSound(
    DeviceTable{kEnableColumn, withCsvName(kMinMaxColumn, kRecallColumn.csvName), kRecallColumn}, DeviceCol::Count));
// A bool field is shown as a check box, and a check box needs a bool field.
static_assert(!deviceColumnsAreSound(
    DeviceTable{kEnableColumn, asKind(kMinMaxColumn, ColumnKind::PickList), kRecallColumn}, DeviceCol::Count));
// This is the reverse case: the recall field is no bool, so it cannot be a check box.
static_assert(!deviceColumnsAreSound(
    DeviceTable{kEnableColumn, kMinMaxColumn, asKind(kRecallColumn, ColumnKind::CheckBox)}, DeviceCol::Count));

// Functions table: X, c1 (next 4), Y, c2 (next 5), c3 (next 7), Z, c4 (next 8), c5 (next 0):
// a chain of five, c1 .. c5, with functions that are no part of it between them. Set Access rule
// 1 starts the chain at c1, rule 2 at c3, rule 3 runs none.
struct ChainTables {
    // Both grids are sized with the header row included, and the constructor sets them up before
    // writing any cell.
    Grid functions{kFunctionGridRows, FunCol::Count};
    Grid setAccess{kSetAccessGridRows, RuleCol::Count};

    ChainTables()
    {
        setUpFunctionGrid(functions);
        setUpSetAccessGrid(setAccess);
        // Every row gets a Function text below, so the table starts without gaps; the gap test
        // relies on this. Y has an empty Next_Function where X and Z have "0": both mean no next
        // function, but they are different texts and the tests tell them apart.
        const struct {
            const char* mnemonic;
            const char* next;
        } rows[] = {{"X", "0"}, {"c1", "4"}, {"Y", ""}, {"c2", "5"}, {"c3", "7"}, {"Z", "0"}, {"c4", "8"}, {"c5", "0"}};
        // Rows are filled from 1 because row 0 is the header. The last setText of each pass moves
        // r on, so it has to stay last.
        int r = 1;
        for (const auto& row : rows) {
            functions.setText(r, FunCol::Function, "Toggle");
            functions.setText(r, FunCol::Next_Function, row.next);
            functions.setText(r++, FunCol::Mnemonic, row.mnemonic);
        }
        const char* rules[] = {"2 - c1", "5 - c3", "0 - None"};
        r = 1;
        for (const char* function : rules) {
            setAccess.setText(r, RuleCol::DeviceSensor, "Device");
            setAccess.setText(r++, RuleCol::Function, function);
        }
    }

    // The mnemonics of the functions a rule runs, following Next_Function (a loop would stop).
    QStringList chainOf(int rule) const
    {
        // Rule 1 holds "2 - c1", so k starts at 2 and goes 4, 5, 7, 8, collecting c1 to c5, and
        // the "0" of c5 ends the walk. An empty cell ends it as well, since toInt() gives 0 for
        // it. The limit of 10 is twice the full chain, so a loop yields a list that fails the
        // comparison instead of hanging the test.
        QStringList run;
        int k = setAccessFunctionNumber(setAccess.text(rule, RuleCol::Function));
        while (k > 0 && k < functions.rowCount() && run.size() < 10) {
            run.append(functions.text(k, FunCol::Mnemonic));
            k = functions.text(k, FunCol::Next_Function).toInt();
        }
        return run;
    }
};

const QStringList kChain{"c1", "c2", "c3", "c4", "c5"};

} // namespace

// Only the Type list depends on the Device/Sensor cell, and that text must match exactly: another
// case, a trailing blank or an empty cell gives no items. The Function list is the one the caller
// passes in, and a plain text column has none.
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
    setUpSetAccessGrid(grid);
    grid.setText(7, RuleCol::DeviceSensor, deviceSensor);
    QCOMPARE(setAccessItems(grid, 7, column, {"0 - None", "1 - A"}), items);
}

// The expected condition depends on the kind of event picked: button, absent or present. A plain
// number as event leaves the condition that was there.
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
    setUpFunctionGrid(grid);
    // None of the named events in the table sets this condition, so a change is visible and so is
    // its absence. Row 3 is checked afterwards to show that only the given row is written.
    grid.setText(4, FunCol::Condition, "OR Logic with Value");
    setConditionForEvent(grid, event, 4);
    QCOMPARE(grid.text(4, FunCol::Condition), condition);
    QCOMPARE(grid.text(3, FunCol::Condition), QString());
}

void TestDaliGrids::showingReplacesEverything()
{
    Grid grid(kSetAccessGridRows, RuleCol::Count);
    setUpSetAccessGrid(grid);
    // Left over from an earlier showing: text, an unticked box, a lock.
    grid.setText(200, RuleCol::Mnemonic, "old");
    // The row is unticked because a cleared row must come back ticked: an empty rule counts as
    // enabled, so "Y" is expected in row 200 below.
    grid.setChecked(200, RuleCol::Enable, false);
    grid.setRowLocked(256, true);
    SetAccessRule rule;
    rule.Enable = false;
    rule.DeviceSensor = "Sensor";
    // The blanks around the text must survive, as showing a rule does not trim it.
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
    // The first and the last address are set, so a shift by one between index and grid row would
    // show at either end.
    data.Devices[0] = {true, false, kRecallMinMax};
    data.Devices[63] = {false, true, kRecallOldValue};
    // The empty second function must keep its place. If it were skipped, the third would land in
    // row 2 and all references by number would be wrong.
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
    setUpDeviceGrid(devices);
    setUpSetAccessGrid(setAccess);
    setUpFunctionGrid(functions);
    fillDeviceGrid(devices, data.Devices);
    fillSetAccessGrid(setAccess, data.SetAccessRules);
    fillFunctionGrid(functions, data.Functions);
    QCOMPARE(setAccess.text(1, RuleCol::Type), QStringLiteral("Dimmer"));
    QCOMPARE(setAccess.text(1, RuleCol::Position), QStringLiteral("6"));
    QCOMPARE(functions.text(3, FunCol::Val), QStringLiteral("v2"));

    // Reading back gives one entry for every grid row, not just for the filled ones: one rule goes
    // in and kDaliSetAccessRows come out. That is why only the first three functions are compared
    // with the input.
    const DaliAccessData back = dataFromGrids(devices, setAccess, functions);
    QVERIFY(back.Devices == data.Devices);
    QCOMPARE(back.SetAccessRules.size(), kDaliSetAccessRows);
    QCOMPARE(back.SetAccessRules.first(), rule);
    QCOMPARE(back.SetAccessRules.at(1), SetAccessRule()); // empty, enabled
    QCOMPARE(back.Functions.size(), kDaliFunctionRows);
    QCOMPARE(back.Functions.mid(0, 3), data.Functions);

    // A ticked cell is "Y" in any case and with blanks.
    devices.setText(5, DeviceCol::Enable, " y ");
    // Grid row 5 is index 4, since the header takes row 0.
    QVERIFY(devicesFromGrid(devices)[4].Enable);
}

void TestDaliGrids::texts()
{
    LanguageTable lang;
    lang.resetToDefaults();
    Grid devices(kDeviceGridRows, DeviceCol::Count);
    setDeviceGridTexts(devices, lang);
    QCOMPARE(devices.text(0, DeviceCol::MinMax), QStringLiteral("Min-Max Value"));
    // Labels count devices from 0 while rows count from 1, so row 64 shows device 63.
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

// Each position is a different case for the renumbering: references to rows above the change must
// stay, those at or below it must move. The deletions here hit only rows outside the chain;
// deleting a member is tested separately.
void TestDaliGrids::chainFollowsRowCommands_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("row");
    QTest::newRow("insert before the chain") << true << 1;
    QTest::newRow("insert at its first function") << true << 2;
    QTest::newRow("insert inside it") << true << 5;
    QTest::newRow("insert at its last function") << true << 8;
    QTest::newRow("insert after it") << true << 9;
    QTest::newRow("delete before it") << false << 1;
    QTest::newRow("delete inside it, no part of it") << false << 3;
    QTest::newRow("delete between its last two") << false << 6;
    QTest::newRow("delete an empty row after it") << false << 20;
}

// Taking "delete inside it" with row 3: Y goes and c2 to c5 move up by one. The next numbers of c1
// to c4 turn from 4, 5, 7, 8 into 3, 4, 6, 7. Rule 1 stays "2 - c1" and rule 2 becomes "4 - c3",
// so both rules run the same functions as before.
void TestDaliGrids::chainFollowsRowCommands()
{
    QFETCH(bool, insert);
    QFETCH(int, row);
    ChainTables t;
    QCOMPARE(t.chainOf(1), kChain);
    if (insert)
        insertFunctionRow(t.functions, t.setAccess, row);
    else
        deleteFunctionRow(t.functions, t.setAccess, row);
    QCOMPARE(t.chainOf(1), kChain);
    QCOMPARE(t.chainOf(2), kChain.mid(2));
    QVERIFY(t.chainOf(3).isEmpty());
    QCOMPARE(t.setAccess.text(3, RuleCol::Function), QStringLiteral("0 - None"));
    // The shown label names the function the rule runs.
    for (int rule : {1, 2}) {
        // Comparing the whole label catches a number that was moved while the text behind it was
        // left, or the other way round.
        const int k = setAccessFunctionNumber(t.setAccess.text(rule, RuleCol::Function));
        QCOMPARE(t.setAccess.text(rule, RuleCol::Function),
            QString::number(k) + " - " + t.functions.text(k, FunCol::Mnemonic));
    }
}

void TestDaliGrids::deletedFunctionIsReferredToNoMore()
{
    ChainTables t;
    deleteFunctionRow(t.functions, t.setAccess, 5); // c3
    QCOMPARE(t.setAccess.text(2, RuleCol::Function), QStringLiteral("0 - None"));
    // The reference has to become 0 and not stay 5, because Z has moved up into row 5 and c2 would
    // run it instead.
    QCOMPARE(t.chainOf(1), (QStringList{"c1", "c2"})); // c2 ran c3, and now runs none
    QCOMPARE(t.functions.text(4, FunCol::Next_Function), QStringLiteral("0"));
    QCOMPARE(t.functions.text(5, FunCol::Mnemonic), QStringLiteral("Z")); // the rows below moved up
    QCOMPARE(t.functions.text(6, FunCol::Next_Function), QStringLiteral("7")); // c4 still runs c5
    QCOMPARE(t.functions.text(3, FunCol::Next_Function), QString()); // an empty reference stays empty

    // Inserting at the last row drops the function there: its references become none.
    ChainTables last;
    last.functions.setText(250, FunCol::Function, "Toggle");
    last.functions.setText(250, FunCol::Mnemonic, "end");
    // Function 250 is now referred to from both sides: by c5 as its next function and by rule 3.
    // After the insert c5 stands in row 9. A "250" left in place would name the row that moved
    // down from 249.
    last.functions.setText(8, FunCol::Next_Function, "250");
    last.setAccess.setText(3, RuleCol::Function, "250 - end");
    insertFunctionRow(last.functions, last.setAccess, 1);
    QCOMPARE(last.functions.text(9, FunCol::Next_Function), QStringLiteral("0"));
    QCOMPARE(last.setAccess.text(3, RuleCol::Function), QStringLiteral("0 - None"));
    QCOMPARE(last.chainOf(1), kChain);
}

void TestDaliGrids::labelsNameTheirFunction()
{
    ChainTables t;
    t.functions.setText(2, FunCol::Mnemonic, "hall"); // c1 renamed
    t.setAccess.setText(4, RuleCol::DeviceSensor, "Device");
    t.setAccess.setText(4, RuleCol::Function, "2"); // a bare number is no label
    t.setAccess.setText(5, RuleCol::DeviceSensor, "Device");
    t.setAccess.setText(5, RuleCol::Function, "9 - old"); // an empty row's label
    // Without a set of functions all labels are rewritten from the current mnemonics. An empty row
    // gives a label with nothing after the dash.
    relabelFunctionReferences(t.functions, t.setAccess);
    QCOMPARE(t.setAccess.text(1, RuleCol::Function), QStringLiteral("2 - hall"));
    QCOMPARE(t.setAccess.text(2, RuleCol::Function), QStringLiteral("5 - c3"));
    QCOMPARE(t.setAccess.text(4, RuleCol::Function), QStringLiteral("2"));
    QCOMPARE(t.setAccess.text(5, RuleCol::Function), QStringLiteral("9 - "));

    // Limited to some functions: the labels of the others stay as written.
    t.setAccess.setText(1, RuleCol::Function, "2 - by hand");
    t.setAccess.setText(2, RuleCol::Function, "5 - by hand");
    // An empty set means no function at all, which is not the same as leaving the argument out.
    relabelFunctionReferences(t.functions, t.setAccess, QSet<int>{});
    QCOMPARE(t.setAccess.text(1, RuleCol::Function), QStringLiteral("2 - by hand"));
    relabelFunctionReferences(t.functions, t.setAccess, QSet<int>{5});
    QCOMPARE(t.setAccess.text(1, RuleCol::Function), QStringLiteral("2 - by hand"));
    QCOMPARE(t.setAccess.text(2, RuleCol::Function), QStringLiteral("5 - c3"));
    // A bare number follows its function too, and stays bare.
    insertFunctionRow(t.functions, t.setAccess, 1);
    // Rule 4 held "2"; the insert at row 1 moves that function to row 3.
    QCOMPARE(t.setAccess.text(4, RuleCol::Function), QStringLiteral("3"));
}

void TestDaliGrids::closingAGapKeepsTheChains()
{
    ChainTables t;
    // Rows 3 and 6 lose their function: gaps a save would close by losing everything below row 3.
    t.functions.setText(3, FunCol::Function, "");
    // A Function of blanks only counts as empty, just like "".
    t.functions.setText(6, FunCol::Function, " ");
    QCOMPARE(functionGap(functionsFromGrid(t.functions)).emptyRow, 3);
    // The rows below the gap that still have a function are 4, 5, 7 and 8; row 6 was blanked and
    // does not count.
    QCOMPARE(functionGap(functionsFromGrid(t.functions)).rulesBelow, 4);
    closeFunctionGap(t.functions, t.setAccess);
    QVERIFY(!functionGap(functionsFromGrid(t.functions)).found());
    // Six of the eight functions remain: X and c1 keep rows 1 and 2, and c2 to c5 close up into
    // rows 3 to 6. So rule 1 keeps its number and rule 2 goes from 5 to 4.
    QCOMPARE(storedFunctionCount(functionsFromGrid(t.functions)), 6);
    QCOMPARE(t.chainOf(1), kChain);
    QCOMPARE(t.chainOf(2), kChain.mid(2));
    QCOMPARE(t.setAccess.text(1, RuleCol::Function), QStringLiteral("2 - c1"));
    QCOMPARE(t.setAccess.text(2, RuleCol::Function), QStringLiteral("4 - c3"));
}

// The guiless main creates no GUI application, so the grids under test have to work without one.
// The moc file is included after it because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDaliGrids)
#include "test_dali_grids.moc"
