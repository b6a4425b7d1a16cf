/*
 * Tests the validation of a DALI configuration: what is accepted, which fault is reported first
 * and with what text. In checks() each data row is a list of small edit strings; applyEdit() turns
 * them into changes to a fresh validData(), and checkDaliAccess() must then pass or return the
 * expected text index and message. The other tests look at single functions: number parsing, event
 * conditions, recall levels and the word lists. The message table lang_ is shared by the tests and
 * must be filled by initTestCase() before the first of them runs.
 */
#include "dali/DaliChecks.h"
#include "support/DaliRows.h"

#include <QtTest>

#include <functional>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Three valid functions and one valid enabled rule; every case changes one field.
DaliAccessData validData()
{
    DaliAccessData d;
    // Cases lean on the make-up of these rows: row 1 holds a button event with When Equal, row 2
    // an event of the NAND group, row 3 a plain number that no event condition applies to. Other
    // support rows would shift the expected results of checks_data().
    d.Functions = validFunctions();
    // Two equal rules let a case break row 1 or row 2 and see the row number follow in the
    // message. Both are sensors: giving S1 a lamp type fails as 2530, and S2 needs only
    // DeviceSensor=Device to fail as 2529.
    d.SetAccessRules = {validSetAccessRule(), validSetAccessRule()};
    return d;
}

// A field by its attribute name, through the rows' field tables.
QString* functionField(FunctionRule& f, const QString& name)
{
    // attributeNames() and field() share one index, so the position of the name found is the
    // position of the field. The returned pointer goes into f itself and is good only while f
    // stays in place.
    for (int i = 0; i < FunctionRule::kFieldCount; ++i) {
        if (FunctionRule::attributeNames()[std::size_t(i)] == name)
            return &f.field(i);
    }
    // An unknown name gives null, which applyEdit() turns into a test failure, so a misspelt edit
    // cannot pass as a case that changed nothing.
    return nullptr;
}

QString* ruleField(SetAccessRule& r, const QString& name)
{
    for (int i = 0; i < SetAccessRule::kTextFieldCount; ++i) {
        if (SetAccessRule::textAttributeNames()[std::size_t(i)] == name)
            return &r.textField(i);
    }
    return nullptr;
}

// "F3.Value=x" or "S2.Command=256": table (F functions, S set access), 1-based row, field, text.
// Rows past the end of a list are added (empty) first. "S2.Enable=N" unticks a rule.
void applyEdit(DaliAccessData& d, const QString& edit)
{
    // The first dot and the first equals sign split the edit, so the value may hold either sign
    // again: F3.Value=-2.5e1 has its first dot at 2, which gives row 3, field Value and the text
    // -2.5e1. Blanks in the value are kept, since several cases are about trimming.
    const qsizetype dot = edit.indexOf('.');
    const qsizetype eq = edit.indexOf('=');
    const int row = edit.mid(1, dot - 1).toInt();
    const QString field = edit.mid(dot + 1, eq - dot - 1);
    const QString value = edit.mid(eq + 1);
    if (edit.startsWith('F')) {
        // Filling up to the row makes the index row - 1 valid. F4.Function=Toggle on three rows
        // adds one empty row and then fills its Function.
        while (d.Functions.size() < row)
            d.Functions.append(FunctionRule());
        QString* target = functionField(d.Functions[row - 1], field);
        // By default a failure here returns from applyEdit() only: the test is marked failed, but
        // the calling test function goes on with its next statement.
        QVERIFY2(target, qPrintable(edit));
        *target = value;
    } else {
        while (d.SetAccessRules.size() < row)
            d.SetAccessRules.append(SetAccessRule());
        SetAccessRule& r = d.SetAccessRules[row - 1];
        if (field == "Enable") {
            r.Enable = value == "Y";
            return;
        }
        if (field == "Event") { // no column shows it: kept with the rule's other attributes
            r.kept.append({field, value});
            return;
        }
        QString* target = ruleField(r, field);
        QVERIFY2(target, qPrintable(edit));
        *target = value;
    }
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs each test with the slot of the
// same name ending in _data, if there is one, calling the test once per row of that data.
class TestDaliChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void decimalSeparatorOfEitherSystem_data();
    void decimalSeparatorOfEitherSystem();
    void floats_data();
    void floats();
    void eventConditions_data();
    void eventConditions();
    void recallLevel_data();
    void recallLevel();
    void functionList();
    void vocabulary();

private:
    LanguageTable lang_;
};

void TestDaliChecks::initTestCase()
{
    // The expected messages in the data rows are the default texts, so the table must be at its
    // defaults before any message is compared.
    lang_.resetToDefaults();
    QCOMPARE(lang_.text(2564),
        QStringLiteral("Function - Error Row %d!! Condition for this Event / Value must be \"When Equal to Value\""));
}

void TestDaliChecks::checks_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("index"); // 0: everything passes
    QTest::addColumn<QString>("message");

    QTest::newRow("valid") << QStringList{} << 0 << QString();

    // Functions
    QTest::newRow("condition empty") << QStringList{"F2.Condition=  "} << 2550
                                     << "Functions - Error Row 2!! Condition cannot be empty";
    QTest::newRow("no condition, empty value")
        << QStringList{"F3.Value="} << 2551 << "Functions - Error Row 3!! Value must be a valid float value";
    // Event names are compared exactly. vacant is no event, so it falls through to the number test
    // and gives 2551, not the condition message 2565.
    QTest::newRow("event in lower case is a number")
        << QStringList{"F2.Value=vacant"} << 2551 << "Functions - Error Row 2!! Value must be a valid float value";
    QTest::newRow("button event needs When Equal")
        << QStringList{"F1.Condition=AND Logic with Value"} << 2564
        << "Function - Error Row 1!! Condition for this Event / Value must be \"When Equal to Value\"";
    QTest::newRow("Vacant needs NAND")
        << QStringList{"F2.Condition=When Equal to Value"} << 2565
        << "Function - Error Row 2!! Condition for this Event / Value must be \"NAND Logic with Value\"";
    QTest::newRow("Occupied needs AND")
        << QStringList{"F2.Value=Occupied"} << 2566
        << "Function - Error Row 2!! Condition for this Event / Value must be \"AND Logic with Value\"";
    // A condition outside the list would compile as "No Condition"; the compare is exact.
    QTest::newRow("condition compare is exact") << QStringList{"F2.Condition=nand logic with value"} << 2568
                                                << "Functions - Error Row 2!! Condition must be one from the list";
    QTest::newRow("condition not listed, number value") << QStringList{
        "F3.Condition=Sometimes"} << 2568 << "Functions - Error Row 3!! Condition must be one from the list";
    // Every text that reaches the image is one the compiler knows.
    QTest::newRow("operation not listed")
        << QStringList{"F1.Function=set out"} << 2567 << "Functions - Error Row 1!! Function must be one from the list";
    QTest::newRow("operation trimmed") << QStringList{"F1.Function= Set Out "} << 0 << QString();
    // 1e39 fits a double but not a float, whose largest value is about 3.4028e38; 3.4e38 in the
    // next case is just below it.
    QTest::newRow("value beyond a single float")
        << QStringList{"F3.Value=1e39"} << 2551 << "Functions - Error Row 3!! Value must be a valid float value";
    QTest::newRow("value at the float limit") << QStringList{"F3.Value=3.4e38"} << 0 << QString();
    QTest::newRow("channel not listed") << QStringList{"F1.Channel=DALI Channel 64"} << 2569
                                        << "Functions - Error Row 1!! Channel must be one from the list";
    QTest::newRow("channel empty passes") << QStringList{"F1.Channel="} << 0 << QString();
    QTest::newRow("channel trimmed") << QStringList{"F1.Channel= DALI Group 16 "} << 0 << QString();
    QTest::newRow("brightness 256") << QStringList{"F2.Val=256"} << 2570
                                    << "Functions - Error Row 2!! Brightness must be between 0 and 255";
    QTest::newRow("brightness not a number")
        << QStringList{"F2.Val=full"} << 2570 << "Functions - Error Row 2!! Brightness must be between 0 and 255";
    QTest::newRow("brightness 255 and empty") << QStringList{"F2.Val=255", "F3.Val= "} << 0 << QString();
    // Blanks and a tab around the texts are removed before the event lookup. conditionForEvent()
    // itself is exact, as the case "with blank" in eventConditions_data() shows, so the trimming
    // has to happen before it is asked.
    QTest::newRow("value and condition are trimmed")
        << QStringList{"F2.Value= Vacant ", "F2.Condition= NAND Logic with Value\t"} << 0 << QString();
    QTest::newRow("number with exponent") << QStringList{"F3.Value=-2.5e1"} << 0 << QString();
    // A blank Function ends the list, so row 5, which has neither condition nor value, is not
    // looked at.
    QTest::newRow("functions after an empty row are not checked")
        << QStringList{"F4.Function= ", "F5.Function=Toggle"} << 0 << QString();

    // Next function against N, the number of function rows
    QTest::newRow("next = N passes") << QStringList{"F1.Next_Function=3"} << 0 << QString();
    QTest::newRow("next = own row passes") << QStringList{"F2.Next_Function=2"} << 0 << QString();
    QTest::newRow("next blank passes") << QStringList{"F2.Next_Function=  "} << 0 << QString();
    QTest::newRow("next = N+1") << QStringList{"F1.Next_Function=4"} << 2552
                                << "Functions - Error Row 1!! Next Function must be between 0 and 3";
    QTest::newRow("next negative") << QStringList{"F3.Next_Function=-1"} << 2552
                                   << "Functions - Error Row 3!! Next Function must be between 0 and 3";
    QTest::newRow("next not a number") << QStringList{"F2.Next_Function=2a"} << 2552
                                       << "Functions - Error Row 2!! Next Function must be between 0 and 3";
    // Row 3 is emptied, so N is 2 although row 4 holds a function again. Next Function 3 is then
    // out of range, and the message names the new limit 2.
    QTest::newRow("N stops at the first empty function") << QStringList{"F3.Function=", "F4.Function=Toggle",
        "F2.Next_Function=3"} << 2552 << "Functions - Error Row 2!! Next Function must be between 0 and 2";
    // Two faults are present: 9 in row 1 and the empty condition in row 3. The later row wins,
    // which shows that next numbers are compared in a second pass, after the rows' own fields.
    QTest::newRow("next checked only after every row passed") << QStringList{
        "F1.Next_Function=9", "F3.Condition="} << 2550 << "Functions - Error Row 3!! Condition cannot be empty";
    QTest::newRow("functions before set access") << QStringList{"F3.Next_Function=9", "S1.Command=x"} << 2552
                                                 << "Functions - Error Row 3!! Next Function must be between 0 and 3";

    // Set access, in check order
    QTest::newRow("device with a sensor type")
        << QStringList{"S2.DeviceSensor=Device"} << 2529
        << "Set Access - Error Row 2!! The Type selected is not compatible with the Device";
    QTest::newRow("sensor with a device type") << QStringList{
        "S1.Type=Led Lamp"} << 2530 << "Set Access - Error Row 1!! The Type selected is not compatible with the Sensor";
    // Type is trimmed and compared without case, while DeviceSensor is trimmed but compared with
    // case, as the next case shows.
    QTest::newRow("type ignores case") << QStringList{"S1.DeviceSensor=Device", "S1.Type= led LAMP "} << 0 << QString();
    // Dev/Sen decides the type list and the compiled device/sensor bit: only the two names.
    QTest::newRow("device in lower case is refused") << QStringList{"S1.DeviceSensor=device",
        "S1.Type=Led Lamp"} << 2571 << "Set Access - Error Row 1!! Dev/Sen must be Device or Sensor";
    QTest::newRow("sensor num bytes 3") << QStringList{"S1.NumBytes=3"} << 2572
                                        << "Set Access - Error Row 1!! Num Bytes must be 1 or 2";
    QTest::newRow("sensor num bytes empty or trimmed") << QStringList{"S1.NumBytes=", "S2.DeviceSensor=Sensor",
        "S2.Type=Push Button", "S2.NumBytes= 2 "} << 0 << QString();
    QTest::newRow("device num bytes not checked")
        << QStringList{"S1.DeviceSensor=Device", "S1.Type=Dimmer", "S1.NumBytes=x"} << 0 << QString();
    QTest::newRow("device trimmed") << QStringList{"S1.DeviceSensor= Device ", "S1.Type=Dimmer"} << 0 << QString();
    QTest::newRow("channel 63") << QStringList{"S1.ChannelNumber=63"} << 0 << QString();
    QTest::newRow("channel 64") << QStringList{"S1.ChannelNumber=64"} << 2531
                                << "Set Access - Error Row 1!! Channel Number Must be Between 0 and 63";
    QTest::newRow("channel empty") << QStringList{"S2.ChannelNumber="} << 2531
                                   << "Set Access - Error Row 2!! Channel Number Must be Between 0 and 63";
    QTest::newRow("instance 32") << QStringList{"S1.Instance=32"} << 2532
                                 << "Set Access - Error Row 1!! Instance Must be Between 0 and 31";
    QTest::newRow("command 255") << QStringList{"S1.Command=255"} << 0 << QString();
    QTest::newRow("command 256") << QStringList{"S1.Command=256"} << 2536
                                 << "Set Access - Error Row 1!! Command Must be Between 0 and 255";
    QTest::newRow("time send empty") << QStringList{
        "S1.TimeSend="} << 2533 << "Set Access - Error Row 1!! Time Send Must be Between 0 and 100000000 milliseconds";
    QTest::newRow("time send top") << QStringList{"S1.TimeSend=100000000"} << 0 << QString();
    QTest::newRow("time send above")
        << QStringList{"S1.TimeSend=100000001"} << 2533
        << "Set Access - Error Row 1!! Time Send Must be Between 0 and 100000000 milliseconds";
    QTest::newRow("time out above")
        << QStringList{"S2.TimeOut=100000001"} << 2534
        << "Set Access - Error Row 2!! TimeOut Must be Between 0 and 100000000 milliseconds";
    // The number at the front is what counts, and nothing needs to follow it, as the bare 2 below
    // shows. A text such as None has no number and fails.
    QTest::newRow("function = N") << QStringList{"S1.Function=3 - Stairs"} << 0 << QString();
    QTest::newRow("function none") << QStringList{"S1.Function=0 - None"} << 0 << QString();
    QTest::newRow("function empty") << QStringList{"S1.Function=  "} << 0 << QString();
    QTest::newRow("function bare number") << QStringList{"S1.Function= 2"} << 0 << QString();
    QTest::newRow("function N+1") << QStringList{"S1.Function=4 - "} << 2553
                                  << "Set Access - Error Row 1!! Function Must be between 0 and 3";
    QTest::newRow("function not a number")
        << QStringList{"S2.Function=None"} << 2553 << "Set Access - Error Row 2!! Function Must be between 0 and 3";
    // Emptying row 1 makes N 0 even though rows 2 and 3 still hold functions, so the largest
    // number accepted becomes 0.
    QTest::newRow("no functions: 1 - fails against 0") << QStringList{"F1.Function=", "S1.Function=1 - "} << 2553
                                                       << "Set Access - Error Row 1!! Function Must be between 0 and 0";
    QTest::newRow("no functions: 0 - None passes")
        << QStringList{"F1.Function=", "S1.Function=0 - None", "S2.Function="} << 0 << QString();
    QTest::newRow("position 1440") << QStringList{"S1.Position=1440"} << 0 << QString();
    QTest::newRow("position 1441") << QStringList{"S1.Position=1441"} << 2535
                                   << "Set Access - Error Row 1!! Position Must be Between 0 and 1440";
    // Position is not trimmed: a 7 with a blank behind it fails although 7 is in range.
    QTest::newRow("position with trailing blank")
        << QStringList{"S2.Position=7 "} << 2535 << "Set Access - Error Row 2!! Position Must be Between 0 and 1440";
    // Both fields are wrong, and Instance is reported because it is checked before Position.
    QTest::newRow("first failing field wins") << QStringList{"S1.Position=x", "S1.Instance=x"} << 2532
                                              << "Set Access - Error Row 1!! Instance Must be Between 0 and 31";
    QTest::newRow("disabled rule is not checked")
        << QStringList{"S1.Enable=N", "S1.ChannelNumber=99", "S1.Type=x"} << 0 << QString();
    // The Event no column shows: a button event of the list, exactly, or a code of ten bits.
    const QString event = QStringLiteral("Set Access - Error Row 1!! Event must be a button event of the list or a "
                                         "number from 0 to 1023");
    QTest::newRow("event name") << QStringList{"S1.Event=Long Press Stop"} << 0 << QString();
    QTest::newRow("event number 1023") << QStringList{"S1.Event=1023"} << 0 << QString();
    QTest::newRow("event empty is event 0") << QStringList{"S1.Event="} << 0 << QString();
    QTest::newRow("event number 1024") << QStringList{"S1.Event=1024"} << 720 << event;
    QTest::newRow("event negative") << QStringList{"S1.Event=-1"} << 720 << event;
    QTest::newRow("event in lower case") << QStringList{"S1.Event=short press"} << 720 << event;
    // Vacant is one of daliEvents() and valid as a function's value, but the event of a rule takes
    // button events only.
    QTest::newRow("occupancy event has no code") << QStringList{"S1.Event=Vacant"} << 720 << event;
    QTest::newRow("event of a disabled rule is not checked")
        << QStringList{"S1.Enable=N", "S1.Event=x"} << 0 << QString();
    // Row 3 has a blank DeviceSensor, which ends the list, so channel 99 in row 4 is not seen.
    QTest::newRow("rule after an empty row is not checked")
        << QStringList{"S3.DeviceSensor= ", "S4.DeviceSensor=Device", "S4.ChannelNumber=99"} << 0 << QString();
}

void TestDaliChecks::checks()
{
    QFETCH(QStringList, edits);
    QFETCH(int, index);
    QFETCH(QString, message);
    DaliAccessData data = validData();
    for (const QString& edit : edits)
        applyEdit(data, edit);
    // Both separators are tried on the same data, as the outcome must not depend on the user's
    // system settings.
    for (const QChar separator : {QChar('.'), QChar(',')}) {
        const CheckResult failure = checkDaliAccess(data, lang_, separator);
        QCOMPARE(failure.has_value(), index != 0);
        if (failure) {
            QCOMPARE(failure->textIndex, index);
            QCOMPARE(failure->message, message);
        }
    }
}

void TestDaliChecks::decimalSeparatorOfEitherSystem_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("valid");
    QTest::newRow("comma") << "1,5" << true;
    QTest::newRow("point") << "1.5" << true;
    QTest::newRow("grouped") << "1.234,5" << false;
}

void TestDaliChecks::decimalSeparatorOfEitherSystem()
{
    QFETCH(QString, value);
    QFETCH(bool, valid);
    DaliAccessData data = validData();
    data.Functions[2].Value = value;
    // A value with a single separator of either kind passes on both systems; a number that also
    // has a grouping sign passes on neither.
    for (const QChar separator : {QChar('.'), QChar(',')})
        QCOMPARE(!checkDaliAccess(data, lang_, separator).has_value(), valid);
}

void TestDaliChecks::floats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid"); // the same on both kinds of system
    QTest::newRow("integer") << "12" << true;
    QTest::newRow("point") << "0.25" << true;
    QTest::newRow("comma") << "-0,25" << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("blanks around") << " 2,5 " << true;
    QTest::newRow("plus sign") << "+3" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("word") << "abc" << false;
    QTest::newRow("two separators") << "1,2.3" << false;
    QTest::newRow("point then comma") << "1.234,5" << false;
    QTest::newRow("comma then point") << "1,234.5" << false;
    QTest::newRow("inner blank") << "1 000" << false;
    QTest::newRow("inf") << "inf" << false;
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("overflow") << "1e999" << false;
    QTest::newRow("hex") << "0x10" << false;
}

void TestDaliChecks::floats()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(isValidFloat(text, '.'), valid);
    QCOMPARE(isValidFloat(text, ','), valid);
    // The real setting differs between machines, so the test can only ask that the answer is one
    // of the two separators the other tests use.
    const QChar separator = userDecimalSeparator();
    QVERIFY(separator == '.' || separator == ',');
}

void TestDaliChecks::eventConditions_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("condition"); // empty: none
    const QString equal = "When Equal to Value";
    const QString nand = "NAND Logic with Value";
    const QString andLogic = "AND Logic with Value";
    // Each event name is also the row name, so a failure tells which event broke. The three groups
    // add up to 9 + 3 + 5 = 17, the size of daliEvents() asked for in vocabulary().
    for (const char* e : {"Button Released", "Button Pressed", "Short Press", "Double Press", "Long Press Start",
             "Long Press Repeat", "Long Press Stop", "Button Free", "Button Stuck"})
        QTest::newRow(e) << QString(e) << equal;
    for (const char* e : {"No Movement", "Vacant", "Presence Sensor"})
        QTest::newRow(e) << QString(e) << nand;
    for (const char* e : {"Movement", "Still Vacant", "Occupied", "Still Occupied", "Movement Sensor"})
        QTest::newRow(e) << QString(e) << andLogic;
    QTest::newRow("lower case") << "short press" << QString();
    QTest::newRow("with blank") << "Vacant " << QString();
    QTest::newRow("number") << "3" << QString();
}

void TestDaliChecks::eventConditions()
{
    QFETCH(QString, event);
    QFETCH(QString, condition);
    // No condition and an empty one compare equal here, which lets one text column stand for both
    // outcomes.
    QCOMPARE(conditionForEvent(event).value_or(QString()), condition);
    if (!condition.isEmpty())
        QVERIFY(daliEvents().contains(event));
}

void TestDaliChecks::recallLevel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("level");
    QTest::newRow("min-max") << kRecallMinMax << kRecallMinMax;
    QTest::newRow("old value") << kRecallOldValue << kRecallOldValue;
    QTest::newRow("none") << "None"
                          << "None";
    QTest::newRow("empty") << ""
                           << "None";
    QTest::newRow("case differs") << "Recall Old Value Level For Switch"
                                  << "None";
    QTest::newRow("blank after") << "Recall Min-Max Level for Switch "
                                 << "None";
}

void TestDaliChecks::recallLevel()
{
    QFETCH(QString, text);
    QFETCH(QString, level);
    QCOMPARE(recallLevelOrNone(text), level);
}

void TestDaliChecks::functionList()
{
    QList<FunctionRule> functions(3);
    functions[0].Mnemonic = "Hall";
    functions[2].Mnemonic = " two words ";
    const QStringList list = functionChoices(functions);
    // The list has 251 choices, 0 for none and 1 to 250, although only three functions are given,
    // so numbers without a function still get an entry.
    QCOMPARE(list.size(), 251);
    // A mnemonic is used as it is: its leading blank follows the blank after the dash, giving two
    // blanks in entry 3. A function without one leaves the text after the dash empty.
    QCOMPARE(list.mid(0, 4), QStringList({"0 - None", "1 - Hall", "2 - ", "3 -  two words "}));
    QCOMPARE(list.at(250), QStringLiteral("250 - "));
}

void TestDaliChecks::vocabulary()
{
    // The lists the drop-downs offer and the checks compare against.
    QCOMPARE(daliFunctionNames().size(), 11);
    QCOMPARE(daliConditions().size(), 9);
    QCOMPARE(daliEvents().size(), 17);
    // 64 channels at 0 to 63, 16 groups at 64 to 79 and the broadcast at 80 make 81, so group n
    // stands at index 63 + n. There is no channel 64, the text checks_data() uses as unlisted.
    QCOMPARE(daliChannels().size(), 81);
    QCOMPARE(daliChannels().at(63), QStringLiteral("DALI Channel 63"));
    QCOMPARE(daliChannels().at(64), QStringLiteral("DALI Group 1"));
    QCOMPARE(daliChannels().at(79), QStringLiteral("DALI Group 16"));
    QCOMPARE(daliChannels().at(80), QStringLiteral("DALI Broadcast"));
    QCOMPARE(daliDeviceTypes().size(), 10);
    QCOMPARE(daliSensorTypes().size(), 7);
}

QTEST_GUILESS_MAIN(TestDaliChecks)
#include "test_dali_checks.moc"
