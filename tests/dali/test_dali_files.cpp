/*
 * Tests how the two DALI settings files are read and written: one XML file with three elements per
 * device address, and one with a list of functions and a list of set-access rules. Most tests
 * write a file by hand or through a save call, load it and compare the model; some compare exact
 * bytes. A load can return rows together with an error or a note, so tests look at both. The files
 * live in one temporary folder shared by the tests and data rows, so a test must replace or remove
 * what an earlier row left behind.
 */
#include "dali/DaliAccessFiles.h"
#include "support/Files.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Defaults that differ from the built-in ones, so a test can tell "kept the default" apart.
DaliDeviceDefaults unusualDefaults()
{
    // A device made without any defaults is saved as 0, 0 and None, which
    // deviceFileWritesAll192Elements() shows for address 1. Both values here differ from that, so
    // a loader that ignored the defaults passed to it would be caught.
    DaliDeviceDefaults d;
    d.MinMax_Value = true;
    d.ReCall_Level = kRecallOldValue;
    return d;
}

} // namespace

class TestDaliFiles : public QObject {
    Q_OBJECT
private slots:
    void deviceElements_data();
    void deviceElements();
    void deviceFileMissingOrBroken_data();
    void deviceFileMissingOrBroken();
    void deviceFileWritesAll192Elements();

    void rulesWrittenUpToFirstEmptyKey_data();
    void rulesWrittenUpToFirstEmptyKey();
    void rulesFileExactBytes();
    void rulesTextsRoundTripUnchanged();
    void enableAttribute_data();
    void enableAttribute();
    void rulesFileFaults_data();
    void rulesFileFaults();
    void surplusRowsAreLeftOut();

    void unshownTextsAreWrittenBack();
    void enabledPositions();
    void bothFilesSavedTogether_data();
    void bothFilesSavedTogether();

private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void TestDaliFiles::deviceElements_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("minMax");
    QTest::addColumn<QString>("recall");
    // Address 5 is the one looked at; the defaults are Min-Max on, "Recall Old Value ...".
    QTest::newRow("nothing: unused, defaults") << QByteArray() << false << true << kRecallOldValue;
    // Use is on for the exact text 1 only. Y and a 1 with a blank in front count as off, as no
    // trimming takes place.
    QTest::newRow("use 1") << QByteArray("<DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5>") << true << true << kRecallOldValue;
    QTest::newRow("use Y is not 1") << QByteArray("<DALI_ID_DEVICE_5>Y</DALI_ID_DEVICE_5>") << false << true
                                    << kRecallOldValue;
    QTest::newRow("use blank 1") << QByteArray("<DALI_ID_DEVICE_5> 1</DALI_ID_DEVICE_5>") << false << true
                                 << kRecallOldValue;
    // Address 50 begins with the same characters as address 5, so this guards against matching
    // only the start of an element name.
    QTest::newRow("other address") << QByteArray("<DALI_ID_DEVICE_50>1</DALI_ID_DEVICE_50>") << false << true
                                   << kRecallOldValue;
    QTest::newRow("min-max 0") << QByteArray("<DALI_ID_DEVICE_5_MIN_MAN_VALUE>0</DALI_ID_DEVICE_5_MIN_MAN_VALUE>")
                               << false << false << kRecallOldValue;
    QTest::newRow("min-max true is not 1")
        << QByteArray("<DALI_ID_DEVICE_5_MIN_MAN_VALUE>true</DALI_ID_DEVICE_5_MIN_MAN_VALUE>") << false << false
        << kRecallOldValue;
    // Present but empty is not the same as absent: an empty element gives off, while a missing one
    // gives the default, which is on here. The recall element follows the same rule, with None for
    // empty.
    QTest::newRow("min-max empty") << QByteArray("<DALI_ID_DEVICE_5_MIN_MAN_VALUE/>") << false << false
                                   << kRecallOldValue;
    // The element is spelled MIN_MAN, and saving writes it so too. A change of spelling on one
    // side only would lose the setting between save and load.
    QTest::newRow("MAX spelling is not read")
        << QByteArray("<DALI_ID_DEVICE_5_MIN_MAX_VALUE>0</DALI_ID_DEVICE_5_MIN_MAX_VALUE>") << false << true
        << kRecallOldValue;
    QTest::newRow("recall min-max") << QByteArray(
        "<DALI_ID_DEVICE_5_RECALL_LEVEL>Recall Min-Max Level for Switch</DALI_ID_DEVICE_5_RECALL_LEVEL>")
                                    << false << true << kRecallMinMax;
    QTest::newRow("recall lower case") << QByteArray(
        "<DALI_ID_DEVICE_5_RECALL_LEVEL>recall min-max level for switch</DALI_ID_DEVICE_5_RECALL_LEVEL>")
                                       << false << true << kRecallNone;
    QTest::newRow("recall none lower case")
        << QByteArray("<DALI_ID_DEVICE_5_RECALL_LEVEL>none</DALI_ID_DEVICE_5_RECALL_LEVEL>") << false << true
        << kRecallNone;
    QTest::newRow("recall empty") << QByteArray("<DALI_ID_DEVICE_5_RECALL_LEVEL></DALI_ID_DEVICE_5_RECALL_LEVEL>")
                                  << false << true << kRecallNone;
    QTest::newRow("order does not matter")
        << QByteArray("<DALI_ID_DEVICE_5_RECALL_LEVEL>Recall Min-Max Level for Switch</DALI_ID_DEVICE_5_RECALL_LEVEL>"
                      "<DALI_ID_DEVICE_5_MIN_MAN_VALUE>1</DALI_ID_DEVICE_5_MIN_MAN_VALUE>"
                      "<DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5>")
        << true << true << kRecallMinMax;
}

void TestDaliFiles::deviceElements()
{
    QFETCH(QByteArray, children);
    QFETCH(bool, enable);
    QFETCH(bool, minMax);
    QFETCH(QString, recall);
    // A declaration first and a root of another name: the root is the first element, unnamed.
    const QString file = path(QStringLiteral("devices.xml"));
    writeFile(file, "<?xml version=\"1.0\"?><Other>" + children + "</Other><!--SW_VERSION = 1.000-->");
    const DaliDevicesRead read = loadDaliDevices(file, unusualDefaults());
    QVERIFY2(!read.failed(), qPrintable(read.error));
    QCOMPARE(read.devices[5].Enable, enable);
    QCOMPARE(read.devices[5].MinMax_Value, minMax);
    QCOMPARE(read.devices[5].ReCall_Level, recall);
}

void TestDaliFiles::deviceFileMissingOrBroken_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("fault"); // part of the error text; empty: no error
    // A missing file is no error and gives the defaults, while a file that is there but cannot be
    // parsed gives the same defaults and an error.
    QTest::newRow("missing") << QByteArray() << QString();
    // The root is not closed, but address 0 is set to 1 before the break. The test expects all
    // addresses off, so nothing read before the fault may be taken over.
    QTest::newRow("not well-formed") << QByteArray("<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>")
                                     << QStringLiteral("line ");
    QTest::newRow("not XML") << QByteArray("hello") << QStringLiteral("line 1");
}

void TestDaliFiles::deviceFileMissingOrBroken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    const QString file = path(QStringLiteral("broken.xml"));
    // The rows share one file name, so the file of an earlier row must go before the missing case
    // can be tested, whatever the order of the rows.
    QFile::remove(file);
    if (!bytes.isEmpty())
        writeFile(file, bytes);
    const DaliDevicesRead read = loadDaliDevices(file, unusualDefaults());
    for (const DaliDeviceSettings& d : read.devices) {
        QCOMPARE(d.Enable, false);
        QCOMPARE(d.MinMax_Value, true);
        QCOMPARE(d.ReCall_Level, kRecallOldValue);
    }
    QCOMPARE(read.failed(), !fault.isEmpty());
    if (!fault.isEmpty()) {
        QVERIFY(read.error.contains(file));
        QVERIFY2(read.error.contains(fault), qPrintable(read.error));
    }
}

void TestDaliFiles::deviceFileWritesAll192Elements()
{
    DaliDevices devices{};
    devices[0] = {true, true, kRecallMinMax};
    devices[4] = {false, true, kRecallOldValue}; // unused addresses keep and store their options
    devices[63] = {true, false, kRecallNone};
    const QString file = path(QStringLiteral("DALI_Access.xml"));
    QVERIFY(saveDaliDevices(file, devices).ok);

    const QByteArray bytes = readBytes(file);
    QVERIFY(bytes.startsWith("<DALI_Access>"));
    // The version comment stands after the closing root tag, so it is outside the root element and
    // the loop below does not meet it among the children.
    QVERIFY(bytes.trimmed().endsWith("</DALI_Access>\n<!--SW_VERSION = 1.000-->"));

    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    QStringList names;
    QStringList texts;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        names.append(e.tagName());
        texts.append(e.text());
    }
    // 64 addresses with three elements each make 192, in address order, so address n starts at
    // index 3 * n: 12 for address 4 and 189 for address 63.
    QCOMPARE(names.size(), 192);
    QCOMPARE(names.mid(0, 3),
        QStringList({"DALI_ID_DEVICE_0", "DALI_ID_DEVICE_0_MIN_MAN_VALUE", "DALI_ID_DEVICE_0_RECALL_LEVEL"}));
    QCOMPARE(texts.mid(0, 3), QStringList({"1", "1", "Recall Min-Max Level for Switch"}));
    QCOMPARE(names.mid(12, 3),
        QStringList({"DALI_ID_DEVICE_4", "DALI_ID_DEVICE_4_MIN_MAN_VALUE", "DALI_ID_DEVICE_4_RECALL_LEVEL"}));
    QCOMPARE(texts.mid(12, 3), QStringList({"0", "1", "Recall Old Value Level for Switch"}));
    QCOMPARE(texts.mid(3, 3), QStringList({"0", "0", "None"}));
    QCOMPARE(names.mid(189, 3),
        QStringList({"DALI_ID_DEVICE_63", "DALI_ID_DEVICE_63_MIN_MAN_VALUE", "DALI_ID_DEVICE_63_RECALL_LEVEL"}));
    QCOMPARE(texts.mid(189, 3), QStringList({"1", "0", "None"}));

    // The defaults passed here differ from several saved values, and the result must still equal
    // devices: as each element is in the file, no default is used.
    const DaliDevicesRead read = loadDaliDevices(file, unusualDefaults());
    QVERIFY(read.devices == devices);
}

void TestDaliFiles::rulesWrittenUpToFirstEmptyKey_data()
{
    QTest::addColumn<QStringList>("functionKeys"); // Function text per table row
    QTest::addColumn<QStringList>("ruleKeys"); // DeviceSensor text per table row
    QTest::addColumn<int>("functionRows");
    QTest::addColumn<int>("ruleRows");
    QTest::newRow("rule gap at row 3") << QStringList{"Set Out"} << QStringList{"Device", "Sensor", "", "Device"} << 1
                                       << 2;
    QTest::newRow("blank-only key ends the list")
        << QStringList{"Set Out", "  ", "Toggle"} << QStringList{"Device", "\t"} << 1 << 1;
    QTest::newRow("first function empty") << QStringList{"", "Toggle"} << QStringList{"Sensor"} << 0 << 1;
    QTest::newRow("nothing") << QStringList{} << QStringList{} << 0 << 0;
    // Blanks are ignored only when asking whether a key is empty; the key itself is saved with
    // them.
    QTest::newRow("key with blanks is kept") << QStringList{" Dim Up "} << QStringList{" Device"} << 1 << 1;
}

void TestDaliFiles::rulesWrittenUpToFirstEmptyKey()
{
    QFETCH(QStringList, functionKeys);
    QFETCH(QStringList, ruleKeys);
    QFETCH(int, functionRows);
    QFETCH(int, ruleRows);
    QList<FunctionRule> functions;
    for (const QString& key : functionKeys)
        functions.append({key, "No Condition", "1", "", "", "", "m"});
    QList<SetAccessRule> rules;
    for (const QString& key : ruleKeys) {
        SetAccessRule r;
        r.DeviceSensor = key;
        rules.append(r);
    }
    const QString file = path(QStringLiteral("DALI2_Access.xml"));
    QVERIFY(saveDali2Rules(file, functions, rules).ok);

    QDomDocument doc;
    QVERIFY(doc.setContent(readBytes(file)));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("DALI2_Access"));
    // The functions list must come first and the rules list second, and both are written even when
    // empty, as the data row with no keys at all needs.
    const QDomElement f = root.firstChildElement();
    const QDomElement s = f.nextSiblingElement();
    QCOMPARE(f.tagName(), QStringLiteral("DALI2_Functions_Rules"));
    QCOMPARE(s.tagName(), QStringLiteral("DALI2_SetAccess_Rules"));
    QCOMPARE(int(f.elementsByTagName("row").size()), functionRows);
    QCOMPARE(int(s.elementsByTagName("row").size()), ruleRows);

    const Dali2RulesRead read = loadDali2Rules(file);
    QVERIFY2(!read.failed(), qPrintable(read.error));
    QCOMPARE(read.functions, functions.mid(0, functionRows));
    QCOMPARE(read.rules, rules.mid(0, ruleRows));
}

void TestDaliFiles::rulesFileExactBytes()
{
    const QList<FunctionRule> functions{
        {"Set Out", "When Equal to Value", "Short Press", "DALI Group 2", "200", "0", "Hall"}};
    SetAccessRule rule;
    rule.Enable = false;
    rule.DeviceSensor = "Sensor";
    rule.Type = "Push Button";
    rule.ChannelNumber = "5";
    rule.Instance = "2";
    // An empty field is still written, as an attribute without text. That keeps it apart from an
    // absent attribute, which for Function and NumBytes can be a fault on loading.
    rule.Command = "";
    rule.TimeSend = "1000";
    rule.TimeOut = "5000";
    rule.Function = "1 - Hall";
    rule.Position = "10";
    rule.NumBytes = "2";
    rule.Mnemonic = "Door";
    const QString file = path(QStringLiteral("exact.xml"));
    QVERIFY(saveDali2Rules(file, functions, {rule}).ok);
    // This fixes the order of the attributes, the indentation of one blank per level, the comment
    // after the root and the lack of an XML declaration. A change to any of these is a change of
    // the file format and shows here.
    const QByteArray expected
        = "<DALI2_Access>\n"
          " <DALI2_Functions_Rules>\n"
          "  <row Function=\"Set Out\" Condition=\"When Equal to Value\" Value=\"Short Press\" Channel=\"DALI Group 2\""
          " Val=\"200\" Next_Function=\"0\" Mnemonic=\"Hall\"/>\n"
          " </DALI2_Functions_Rules>\n"
          " <DALI2_SetAccess_Rules>\n"
          "  <row Enable=\"N\" DeviceSensor=\"Sensor\" Type=\"Push Button\" ChannelNumber=\"5\" Instance=\"2\" "
          "Command=\"\""
          " TimeSend=\"1000\" TimeOut=\"5000\" Function=\"1 - Hall\" Position=\"10\" NumBytes=\"2\" "
          "Mnemonic=\"Door\"/>\n"
          " </DALI2_SetAccess_Rules>\n"
          "</DALI2_Access>\n"
          "<!--SW_VERSION = 1.000-->\n";
    QCOMPARE(readBytes(file), expected);
}

void TestDaliFiles::rulesTextsRoundTripUnchanged()
{
    // An XML parser turns a literal line break or tab inside an attribute into a blank, so the two
    // in this mnemonic survive only if they are written as character references. The angle
    // bracket, the ampersand and the double quote need escaping, and the accented letter tests the
    // encoding.
    const QList<FunctionRule> functions{{"Toggle", " No Condition", " 1,5 ", "", "  ", "", "a<b & \"c\" 'd'\n\tè"}};
    SetAccessRule rule;
    // Blanks at the ends are part of the text and come back as they were. Trimming is left to the
    // checks and must not happen here.
    rule.DeviceSensor = "Device ";
    rule.Mnemonic = "  ";
    rule.Position = " 7";
    const QString file = path(QStringLiteral("texts.xml"));
    QVERIFY(saveDali2Rules(file, functions, {rule}).ok);
    const Dali2RulesRead read = loadDali2Rules(file);
    QVERIFY(!read.failed());
    QCOMPARE(read.functions, functions);
    QCOMPARE(read.rules, QList<SetAccessRule>{rule});
}

void TestDaliFiles::enableAttribute_data()
{
    // One meaning for the window, the BACnet position list and the compiler: "Y" in either case,
    // blanks ignored, is enabled; absent is "Y"; every other text is not. An odd text is noted.
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("noted");
    QTest::newRow("absent") << QByteArray() << true << false;
    QTest::newRow("Y") << QByteArray("Enable=\"Y\"") << true << false;
    QTest::newRow("N") << QByteArray("Enable=\"N\"") << false << false;
    // A different case or added blanks lead to a note even where the meaning is clear: a
    // lower-case y is enabled yet noted, as only the exact texts Y and N and an absent attribute
    // pass without one.
    QTest::newRow("lower n") << QByteArray("Enable=\"n\"") << false << true;
    QTest::newRow("lower y") << QByteArray("Enable=\"y\"") << true << true;
    QTest::newRow("Y with blanks") << QByteArray("Enable=\" Y \"") << true << true;
    QTest::newRow("empty") << QByteArray("Enable=\"\"") << false << true;
    QTest::newRow("N with blank") << QByteArray("Enable=\"N \"") << false << true;
    QTest::newRow("Yes") << QByteArray("Enable=\"Yes\"") << false << true;
    QTest::newRow("other text") << QByteArray("Enable=\"X\"") << false << true;
}

void TestDaliFiles::enableAttribute()
{
    QFETCH(QByteArray, attribute);
    QFETCH(bool, enabled);
    QFETCH(bool, noted);
    const QString file = path(QStringLiteral("enable.xml"));
    // This row has no Function attribute, which is a fault for an enabled rule. The rules come
    // back in spite of it, so the test compares them and the notes and does not ask for failed().
    writeFile(file,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules><row " + attribute
            + " DeviceSensor=\"Device\" Position=\"12\"/></DALI2_SetAccess_Rules></DALI2_Access>");
    const Dali2RulesRead read = loadDali2Rules(file);
    QCOMPARE(read.rules.size(), 1);
    QCOMPARE(read.rules.first().Enable, enabled);
    QCOMPARE(read.rules.first().Position, QStringLiteral("12"));
    QCOMPARE(read.rules.first().Type, QString()); // absent attribute: empty cell
    QCOMPARE(readDali2Positions(file).positions, enabled ? QStringList{"12"} : QStringList{});
    QCOMPARE(read.notes.size(), noted ? 1 : 0);
    if (noted)
        QVERIFY2(
            read.notes.first().endsWith(enabled ? " is read as Y" : " is read as N"), qPrintable(read.notes.first()));
}

void TestDaliFiles::rulesFileFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("functions");
    QTest::addColumn<int>("rules");
    const QByteArray f = "<DALI2_Functions_Rules><row Function=\"Toggle\"/></DALI2_Functions_Rules>";
    // The second set-access row is empty, yet two rules are expected: loading keeps rows without a
    // key, while saving stops at them.
    const QByteArray s
        = "<DALI2_SetAccess_Rules><row DeviceSensor=\"Device\" Function=\"0 - None\"/><row/></DALI2_SetAccess_Rules>";
    QTest::newRow("whole") << "<DALI2_Access>" + f + s + "</DALI2_Access>" << QString() << 1 << 2;
    QTest::newRow("lists in either order") << "<DALI2_Access>" + s + f + "</DALI2_Access>" << QString() << 1 << 2;
    // The name of the root matters in this file, unlike the device file, which deviceElements()
    // loads from a root called Other. Nothing is taken from a wrong root.
    QTest::newRow("other root") << "<DALI_Access>" + f + s + "</DALI_Access>" << QStringLiteral("DALI2_Access") << 0
                                << 0;
    QTest::newRow("no functions list") << "<DALI2_Access>" + s + "</DALI2_Access>"
                                       << QStringLiteral("DALI2_Functions_Rules") << 0 << 2;
    QTest::newRow("no set-access list") << "<DALI2_Access>" + f + "</DALI2_Access>"
                                        << QStringLiteral("DALI2_SetAccess_Rules") << 1 << 0;
    // The lists must be direct children of the root. One level deeper neither is found, and the
    // error names both.
    QTest::newRow("lists one level too deep")
        << "<DALI2_Access><x>" + f + s + "</x></DALI2_Access>"
        << QStringLiteral("DALI2_Functions_Rules and DALI2_SetAccess_Rules") << 0 << 0;
    QTest::newRow("not well-formed") << "<DALI2_Access>" + f + s << QStringLiteral("line 1") << 0 << 0;
    // Every child element of a list is a rule, whatever its name.
    QTest::newRow("rules whatever their element name")
        << "<DALI2_Access><DALI2_Functions_Rules><x/><row/><!--c--><Row Function=\"A\"/></DALI2_Functions_Rules>" + s
            + "</DALI2_Access>"
        << QString() << 3 << 2;
    // What the device cannot do without: the function an enabled rule runs, the size of an
    // enabled sensor's value. A disabled rule, a device and a rule below the first empty key
    // need neither.
    const QByteArray f0 = "<DALI2_Functions_Rules/>";
    // Rule 1 has the attribute and rule 2 does not, so the error must name row 2, counted from 1.
    // The rules are returned all the same.
    QTest::newRow("enabled rule without Function")
        << "<DALI2_Access>" + f0
            + "<DALI2_SetAccess_Rules><row DeviceSensor=\"Device\" Function=\"0 - None\"/>"
              "<row DeviceSensor=\"Device\"/></DALI2_SetAccess_Rules></DALI2_Access>"
        << QStringLiteral("set-access rule 2 has no Function attribute") << 0 << 2;
    // The blank in front of Sensor does not hide the sensor, and an empty Function is enough: only
    // a missing attribute is a fault.
    QTest::newRow("enabled sensor without NumBytes")
        << "<DALI2_Access>" + f0
            + "<DALI2_SetAccess_Rules><row DeviceSensor=\" Sensor\" Function=\"\"/>"
              "</DALI2_SetAccess_Rules></DALI2_Access>"
        << QStringLiteral("set-access rule 1 is a sensor without a NumBytes attribute") << 0 << 1;
    // Rule 1 is a disabled sensor, rule 2 a device, rule 3 has the empty key and rule 4 comes
    // after it, so none of them is a fault although three lack Function. All four are still
    // returned.
    QTest::newRow("neither needed where nothing is compiled") << "<DALI2_Access>" + f0
            + "<DALI2_SetAccess_Rules><row Enable=\"N\" DeviceSensor=\"Sensor\"/>"
              "<row DeviceSensor=\"Device\" Function=\"0 - None\"/><row DeviceSensor=\"\"/><row "
              "DeviceSensor=\"Sensor\"/>"
              "</DALI2_SetAccess_Rules></DALI2_Access>" << QString()
                                                              << 0 << 4;
}

void TestDaliFiles::rulesFileFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fault);
    QFETCH(int, functions);
    QFETCH(int, rules);
    const QString file = path(QStringLiteral("faults.xml"));
    writeFile(file, bytes);
    const Dali2RulesRead read = loadDali2Rules(file);
    QCOMPARE(read.failed(), !fault.isEmpty());
    if (!fault.isEmpty()) {
        QVERIFY(read.error.startsWith(file));
        QVERIFY2(read.error.contains(fault), qPrintable(read.error));
    }
    QCOMPARE(int(read.functions.size()), functions);
    QCOMPARE(int(read.rules.size()), rules);
}

void TestDaliFiles::surplusRowsAreLeftOut()
{
    QByteArray bytes = "<DALI2_Access><DALI2_Functions_Rules>";
    // Each row carries its own number, so the last one kept shows that the first rows stay and the
    // surplus is cut at the end.
    for (int i = 1; i <= 256; ++i)
        bytes += "<row Function=\"Toggle\" Mnemonic=\"" + QByteArray::number(i) + "\"/>";
    bytes += "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>";
    for (int i = 1; i <= 257; ++i)
        bytes += "<row DeviceSensor=\"Device\" Position=\"" + QByteArray::number(i) + "\"/>";
    bytes += "</DALI2_SetAccess_Rules></DALI2_Access>";
    const QString file = path(QStringLiteral("surplus.xml"));
    writeFile(file, bytes);
    const Dali2RulesRead read = loadDali2Rules(file);
    QCOMPARE(read.functions.size(), 255); // as many as the device's table holds
    QCOMPARE(read.functions.last().Mnemonic, QStringLiteral("255"));
    // The rules' limit is one higher: 256 of 257 stay, against 255 of 256 functions.
    QCOMPARE(read.rules.size(), 256);
    QCOMPARE(read.rules.last().Position, QStringLiteral("256"));
    QVERIFY(read.error.contains("256 function rows"));
    QVERIFY(read.error.contains("257 set-access rows"));
}

void TestDaliFiles::unshownTextsAreWrittenBack()
{
    // What no window shows comes back as it was read: the device file's other elements (a dimming
    // rewrite among them), the rules' other attributes (an Event among them). A rule of any element
    // name is saved as a "row". A key in other letters is not kept: it would double the key.
    const QString devices = path(QStringLiteral("kept_devices.xml"));
    const QString rules = path(QStringLiteral("kept_rules.xml"));
    // Nested has a child element and is not among the kept elements compared below, and neither is
    // the lower-case twin of address 3.
    writeFile(devices,
        "<DALI_Access><DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"
        "<DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3><Site>Hall &amp; stairs</Site><Nested><x/></Nested>"
        "<dali_id_device_3>0</dali_id_device_3></DALI_Access>");
    // FUNCTION is the twin of Function and is dropped, while Note is kept. Extra is empty and is
    // kept too, so an empty text does not count as absent.
    writeFile(rules,
        "<DALI2_Access version=\"2\"><Project>P &amp; Q</Project><DALI2_Functions_Rules scan=\"on\">"
        "<function Function=\"Toggle\" Note=\"a\" FUNCTION=\"b\"/>"
        "</DALI2_Functions_Rules>"
        "<DALI2_SetAccess_Rules><rule Event=\"Short Press\" Enable=\"Y\" DeviceSensor=\"Device\" "
        "Function=\"0 - None\" Extra=\"\"/></DALI2_SetAccess_Rules><dali2_functions_rules/></DALI2_Access>");
    const DaliAccessRead read = loadDaliAccess(devices, rules);
    QVERIFY2(read.errors.isEmpty(), qPrintable(read.errors.join('\n')));
    QCOMPARE(read.data.OtherDeviceElements,
        (XmlKept{{"DALI_ID_DEVICE_3_DIMMING_MODE", "Start Break"}, {"Site", "Hall & stairs"}}));
    QCOMPARE(setAccessEvent(read.data.SetAccessRules.at(0)), QStringLiteral("Short Press"));
    // Saving goes over the two files just read, so whatever the model did not hold is gone from
    // here on.
    QVERIFY(saveDaliAccess(devices, rules, read.data).ok);

    const QByteArray deviceBytes = readBytes(devices);
    QVERIFY2(deviceBytes.contains(" <DALI_ID_DEVICE_63_RECALL_LEVEL>None</DALI_ID_DEVICE_63_RECALL_LEVEL>\n"
                                  " <DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>\n"
                                  " <Site>Hall &amp; stairs</Site>\n"
                                  "</DALI_Access>"),
        deviceBytes.constData());
    const QByteArray ruleBytes = readBytes(rules);
    // Around the rules: the root's and a list's attributes in place, the other element after the
    // lists; the list named in other letters is not written a second time.
    QVERIFY2(ruleBytes.startsWith("<DALI2_Access version=\"2\">\n <DALI2_Functions_Rules scan=\"on\">\n"),
        ruleBytes.constData());
    // Project stood before the lists in the file read and comes after them now; its place against
    // the lists is not preserved.
    QVERIFY2(ruleBytes.contains(" </DALI2_SetAccess_Rules>\n <Project>P &amp; Q</Project>\n</DALI2_Access>"),
        ruleBytes.constData());
    QVERIFY(!ruleBytes.contains("dali2_functions_rules"));
    // The function element is now a row. Its own attributes come first in fixed order, those that
    // were absent as empty texts, and Note follows.
    QVERIFY2(ruleBytes.contains("<row Function=\"Toggle\" Condition=\"\" Value=\"\" Channel=\"\" Val=\"\" "
                                "Next_Function=\"\" Mnemonic=\"\" Note=\"a\"/>"),
        ruleBytes.constData());
    QVERIFY2(ruleBytes.contains("<row Enable=\"Y\" DeviceSensor=\"Device\" Type=\"\" ChannelNumber=\"\" "
                                "Instance=\"\" Command=\"\" TimeSend=\"\" TimeOut=\"\" Function=\"0 - None\" "
                                "Position=\"\" NumBytes=\"\" Mnemonic=\"\" Event=\"Short Press\" Extra=\"\"/>"),
        ruleBytes.constData());
    // Read again, the same model.
    QCOMPARE(loadDaliAccess(devices, rules).data, read.data);
}

void TestDaliFiles::enabledPositions()
{
    const QString file = path(QStringLiteral("positions.xml"));
    // The enabled rules count, in file order, down to the first row without DeviceSensor; a rule
    // is any child element. Empty and duplicate positions are kept.
    writeFile(file,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" Position=\"3\"/>"
        "<row Enable=\"N\" DeviceSensor=\"Device\" Position=\"12\" NumBytes=\"2\"/>"
        "<rule DeviceSensor=\"Device\" Position=\"13\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" NumBytes=\"1\"/>"
        "<row DeviceSensor=\"Sensor\" Position=\"\" NumBytes=\"1\"/>"
        "<row DeviceSensor=\"Device\" Enable=\"y\" Position=\"3\" NumBytes=\"2\"/>"
        "<row DeviceSensor=\" \" Position=\"20\"/>"
        "<row DeviceSensor=\"Device\" Position=\"21\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    const Dali2PositionsRead read = readDali2Positions(file);
    QVERIFY(!read.failed());
    // Five enabled rules stand above the blank key and four positions come back. The empty
    // Position is kept, so the rule without the attribute is the one left out; the disabled rule
    // with 12 is skipped, and 20 and 21 lie at or below the end of the list.
    QCOMPARE(read.positions, QStringList({"3", "13", "", "3"}));
    // The two lists run in step, so entry i of both comes from the same rule. The 2 of the
    // disabled rule is missing here just as its 12 is above.
    QCOMPARE(read.numBytes, QStringList({"", "", "1", "2"})); // the same rows' counts

    const Dali2PositionsRead missing = readDali2Positions(path(QStringLiteral("none.xml")));
    QVERIFY(!missing.failed());
    QVERIFY(missing.positions.isEmpty());
}

void TestDaliFiles::bothFilesSavedTogether_data()
{
    QTest::addColumn<QString>("blocked"); // the file that cannot be written
    // Both sides are covered: whichever file is written first, one of the two rows lets that one
    // through and blocks the other.
    QTest::newRow("the rules file") << "DALI2_Access.xml";
    QTest::newRow("the device file") << "DALI_Access.xml";
}

// One OK writes both files or neither: a file that cannot be written leaves the other one as it
// was, and the result names the one that failed.
void TestDaliFiles::bothFilesSavedTogether()
{
    QFETCH(QString, blocked);
    QDir().mkpath(path(QStringLiteral("config")));
    const QString devices = path(QStringLiteral("config/DALI_Access.xml"));
    const QString rules = path(QStringLiteral("config/DALI2_Access.xml"));
    DaliAccessData old;
    // Address 7 is set in the old data, address 2 and a rule in the new, so the bytes of either
    // file would differ if the failed save had reached it.
    old.Devices[7].Enable = true;
    QVERIFY(saveDaliAccess(devices, rules, old).ok);
    const QString blockedPath = path(QStringLiteral("config/") + blocked);
    const QString otherPath = blockedPath == devices ? rules : devices;
    const QByteArray otherBefore = readBytes(otherPath);
    QVERIFY(QFile::remove(blockedPath));
    // A folder cannot be opened as a file, even by a user whom permission bits do not stop.
    QVERIFY(QDir().mkpath(blockedPath)); // a folder where the file should be

    DaliAccessData data;
    data.Devices[2].Enable = true;
    SetAccessRule rule;
    rule.DeviceSensor = "Device";
    data.SetAccessRules = {rule};
    const DaliAccessSave saved = saveDaliAccess(devices, rules, data);
    QVERIFY(!saved.ok);
    QVERIFY(!saved.incomplete);
    QCOMPARE(saved.failedFile, blockedPath);
    QVERIFY2(saved.error.startsWith(blockedPath + ": is a folder"), qPrintable(saved.error));
    QCOMPARE(readBytes(otherPath), otherBefore);
    // Hidden entries are listed too, so a temporary or backup file left behind by the failed save
    // would show.
    QCOMPARE(QDir(path(QStringLiteral("config"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList({"DALI2_Access.xml", "DALI_Access.xml"}));

    // With the folder gone the same save must succeed. The next data row needs this as well, since
    // it uses the same config folder and first saves both files there.
    QVERIFY(QDir(blockedPath).removeRecursively());
    QVERIFY(saveDaliAccess(devices, rules, data).ok);
    const DaliAccessRead read = loadDaliAccess(devices, rules);
    // The rule was given no Function, yet loading finds no fault, because saving writes the
    // attribute even when it is empty.
    QVERIFY(read.errors.isEmpty());
    QVERIFY(read.data == data);
}

QTEST_GUILESS_MAIN(TestDaliFiles)
#include "test_dali_files.moc"
