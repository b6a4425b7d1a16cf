// The three readings the program has of a configuration must tell one story: the editor's grid
// (which rows it shows ticked, which it would save), the editor's checks on that grid, and the
// compiler on the file. Each odd Enable text, element name, gap and out-of-range value below goes
// through all three. Expected image bytes are written out by hand.

#include "ImageTestSupport.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetGrids.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "dali/DaliGrids.h"
#include "pargen/ParGenChecks.h"
#include "support/Languages.h"

#include <QtTest>

using namespace tarvex;
using namespace imagetest;
using tarvex::testing::english;

namespace {

// The row the cases look for: a rule the check refuses (NumByte 999, Command 300, brightness
// 300) and the compiler without the checks would still compile, marked by a value no other row
// has. With the checks, as Step 5 and tarvex-cli compile run it, such a rule stops the compile.
const QStringList kProbeRead{"Instance=77", "NumByte=999"};
// Position 77 is 4D hex, so the compiled rule carries the bytes 4D 00 that readDali looks for, and
// Command 300 is the value the check refuses with text index 2536.
const QStringList kProbeRule{"Position=77", "Command=300"};
// A Mnemonic does not reach the image, so the grid finds this function by its Mnemonic and the
// image by its brightness: 300 is 12C hex and leaves the low byte 2C.
const QStringList kProbeFunction{"Val=300", "Mnemonic=probe"};

// A count of zero or less gives an empty text. The cases use it to fill a table up to its last row
// or one beyond.
QString repeated(const QString& text, int times)
{
    QString all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// What the three readings made of the probe.
struct Readings {
    bool gridRule = false; // shown, ticked where the table has a tick, and within the saved rows
    bool checked = false; // the check refused it, at its row
    bool compiled = false; // it is in the image
    bool fileFault = false; // the editor reports the file or a gap (a message, tarvex-cli fails)
    bool compileRefused = false; // without the checks: the file itself
    bool checkedCompileRefused = false; // as Step 5 compiles
};

Readings readBACnet(const QString& readRows)
{
    Readings r;
    Config config;
    config.write(QStringLiteral("BACnet_Master_Access.xml"), bacnetFile(readRows, QString()));
    const BACnetAccessLoad load = loadBACnetAccess(config.file(QStringLiteral("BACnet_Master_Access.xml")));
    Grid read(kBACnetGridRows, ReadCol::Count);
    Grid write(kBACnetGridRows, WriteCol::Count);
    setUpReadGrid(read);
    setUpWriteGrid(write);
    fillReadGrid(read, load.data.ReadRows);
    fillWriteGrid(write, load.data.WriteRows);
    const BACnetAccessData shown = bacnetDataFromGrids(read, write);
    int probe = 0;
    for (int row = 1; row < read.rowCount(); ++row) {
        if (read.text(row, ReadCol::Instance) == QLatin1String("77"))
            probe = row;
    }
    r.gridRule = probe > 0 && read.isChecked(probe, ReadCol::Enable) && probe <= bacnetRuleCount(shown.ReadRows, 0);
    const CheckResult check = checkBACnetAccess(shown, 0, english());
    r.checked = check && check->row == probe && check->textIndex == 1443;
    r.fileFault = !load.clean() || !bacnetGaps(shown, 0, english()).isEmpty();
    r.checkedCompileRefused = !config.compile().ok;
    const CompileResult image = config.compileUnchecked();
    r.compileRefused = !image.ok;
    for (int record = 0; image.ok && record < image.bacnetRecords; ++record)
        r.compiled = r.compiled || image.bank2.mid(record * 48 + 28, 4) == hx("4D 00 00 00");
    return r;
}

Readings readDali(const QString& functionRows, const QString& ruleRows, bool probeIsFunction)
{
    Readings r;
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(functionRows, ruleRows));
    const Dali2RulesRead load = loadDali2Rules(config.file(QStringLiteral("DALI2_Access.xml")));
    Grid devices(kDeviceGridRows, DeviceCol::Count);
    Grid setAccess(kSetAccessGridRows, RuleCol::Count);
    Grid functions(kFunctionGridRows, FunCol::Count);
    setUpDeviceGrid(devices);
    setUpSetAccessGrid(setAccess);
    setUpFunctionGrid(functions);
    fillSetAccessGrid(setAccess, load.rules);
    fillFunctionGrid(functions, load.functions);
    const DaliAccessData shown = dataFromGrids(devices, setAccess, functions);
    int probe = 0;
    if (probeIsFunction) {
        for (int row = 1; row < functions.rowCount(); ++row) {
            if (functions.text(row, FunCol::Mnemonic) == QLatin1String("probe"))
                probe = row;
        }
        r.gridRule = probe > 0 && probe <= storedFunctionCount(shown.Functions);
    } else {
        for (int row = 1; row < setAccess.rowCount(); ++row) {
            if (setAccess.text(row, RuleCol::Position) == QLatin1String("77"))
                probe = row;
        }
        r.gridRule = probe > 0 && setAccess.isChecked(probe, RuleCol::Enable)
            && probe <= storedSetAccessCount(shown.SetAccessRules);
    }
    const CheckResult check = checkDaliAccess(shown, english(), QLatin1Char('.'));
    r.checked = check && check->row == probe && check->textIndex == (probeIsFunction ? 2570 : 2536);
    r.fileFault = load.failed() || !daliGaps(shown, english()).isEmpty();
    r.checkedCompileRefused = !config.compile().ok;
    const CompileResult image = config.compileUnchecked();
    r.compileRefused = !image.ok;
    if (image.ok && probeIsFunction) {
        for (int k = 1; k <= image.functionRules; ++k)
            r.compiled = r.compiled || image.bank2.mid(0xD400 + k * 12 + 9, 1) == hx("2C"); // 300, low byte
    } else if (image.ok) {
        for (int i = 0; i < image.inputRules; ++i)
            r.compiled = r.compiled || image.bank2.mid(0xC000 + i * 20 + 12, 2) == hx("4D 00");
    }
    return r;
}

void compareReadings(const Readings& r, bool rule, bool fault)
{
    QCOMPARE(r.gridRule, rule);
    QCOMPARE(r.checked, rule);
    QCOMPARE(r.compiled, rule);
    QCOMPARE(r.fileFault, fault);
    QCOMPARE(r.compileRefused, fault);
    // The probe is a rule the check refuses: the images are made only when neither stops them.
    QCOMPARE(r.checkedCompileRefused, rule || fault);
}

} // namespace

class TestImageAgreement : public QObject {
    Q_OBJECT
private slots:
    void bacnetRows_data();
    void bacnetRows();
    void daliRows_data();
    void daliRows();
    void values_data();
    void values();
};

void TestImageAgreement::bacnetRows_data()
{
    QTest::addColumn<QString>("rows"); // the children of BACnet_Read
    QTest::addColumn<bool>("rule"); // the probe is a rule that takes part
    QTest::addColumn<bool>("fault"); // the file holds rules the editor would not keep

    const QString first = row(with(readRow(), {"Instance=1"}));
    auto probe = [](const QStringList& more, const QString& element = QStringLiteral("row")) {
        return row(with(readRow(), kProbeRead + more), element);
    };
    // Enable texts: "Y" in either case with blanks around is a rule; absent means "Y".
    for (const char* text : {"Y", "y", " Y ", " y"})
        QTest::addRow("Enable \"%s\"", text) << first + probe({QStringLiteral("Enable=") + text}) << true << false;
    QTest::newRow("Enable absent") << first + probe({"-Enable"}) << true << false;
    for (const char* text : {"N", "n", " N ", "", "Yes", "X", "1", "YY"})
        QTest::addRow("Enable \"%s\"", text) << first + probe({QStringLiteral("Enable=") + text}) << false << false;
    // Element names: every child of the list is a rule, whatever its name.
    QTest::newRow("element rule") << first + probe({}, QStringLiteral("rule")) << true << false;
    QTest::newRow("element Row") << first + probe({}, QStringLiteral("Row")) << true << false;
    // Gaps: a row without its key ends the rules; the ones below are no rules, and a fault.
    QTest::newRow("below an empty address")
        << first + row(with(readRow(), {"IP_Address_Slave_ID="})) + probe({}) << false << true;
    QTest::newRow("below a blank address")
        << first + row(with(readRow(), {"IP_Address_Slave_ID=  "})) + probe({}) << false << true;
    QTest::newRow("below a disabled empty row")
        << first + row(with(readRow(), {"IP_Address_Slave_ID=", "Enable=N"})) + probe({}) << false << true;
    QTest::newRow("a trailing empty row is no fault")
        << first + probe({}) + row(with(readRow(), {"IP_Address_Slave_ID="})) << true << false;
    // Beyond the table.
    QTest::newRow("row 512") << repeated(first, 511) + probe({}) << true << false;
    QTest::newRow("row 513") << repeated(first, 512) + probe({}) << false << true;
}

void TestImageAgreement::bacnetRows()
{
    QFETCH(QString, rows);
    QFETCH(bool, rule);
    QFETCH(bool, fault);
    compareReadings(readBACnet(rows), rule, fault);
}

void TestImageAgreement::daliRows_data()
{
    QTest::addColumn<QString>("functions");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("probeIsFunction");
    QTest::addColumn<bool>("rule");
    QTest::addColumn<bool>("fault");

    const QString functions = repeated(row(functionRule()), 3);
    const QString first = row(with(sensorRule(), {"Position=1"}));
    auto probe = [](const QStringList& more, const QString& element = QStringLiteral("row")) {
        return row(with(sensorRule(), kProbeRule + more), element);
    };
    for (const char* text : {"Y", "y", " Y "})
        QTest::addRow("Enable \"%s\"", text)
            << functions << first + probe({QStringLiteral("Enable=") + text}) << false << true << false;
    QTest::newRow("Enable absent") << functions << first + probe({"-Enable"}) << false << true << false;
    for (const char* text : {"N", " n ", "", "Yes", "X"})
        QTest::addRow("Enable \"%s\"", text)
            << functions << first + probe({QStringLiteral("Enable=") + text}) << false << false << false;
    QTest::newRow("element rule") << functions << first + probe({}, QStringLiteral("rule")) << false << true << false;
    QTest::newRow("below an empty Dev/Sen")
        << functions << first + row(with(sensorRule(), {"DeviceSensor= "})) + probe({}) << false << false << true;
    QTest::newRow("rule 257") << functions << repeated(first, 256) + probe({}) << false << false << true;

    // Functions: every row down to the first empty Function is a function, the k-th function k.
    const QString function = row(with(functionRule(), kProbeFunction));
    QTest::newRow("function 4") << functions + function << QString() << true << true << false;
    QTest::newRow("function below an empty one")
        << functions + row(with(functionRule(), {"Function="})) + function << QString() << true << false << true;
    QTest::newRow("function element other than row")
        << functions + row(with(functionRule(), kProbeFunction), QStringLiteral("function")) << QString() << true
        << true << false;
    // Beyond the image's 255 records a function is neither shown nor compiled, and the file is refused.
    QTest::newRow("function 256") << repeated(row(functionRule()), 255) + function << QString() << true << false
                                  << true;
}

void TestImageAgreement::daliRows()
{
    QFETCH(QString, functions);
    QFETCH(QString, rules);
    QFETCH(bool, probeIsFunction);
    QFETCH(bool, rule);
    QFETCH(bool, fault);
    compareReadings(readDali(functions, rules, probeIsFunction), rule, fault);
}

void TestImageAgreement::values_data()
{
    // A value the check accepts compiles as itself; the others are refused by the check.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("refusal"); // the check's text index, 0 when it accepts
    QTest::addColumn<bool>("bank1");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes"); // compiled, when the check accepts

    const QString bacnet = QStringLiteral("BACnet_Master_Access.xml");
    auto read = [&](const char* name, const QStringList& o, int refusal, int offset, const char* bytes) {
        QTest::newRow(name) << bacnet << bacnetFile(row(with(readRow(), o)), QString()) << refusal << false << offset
                            << hx(bytes);
    };
    auto write = [&](const char* name, const QStringList& o, int refusal, int offset, const char* bytes) {
        QTest::newRow(name) << bacnet << bacnetFile(QString(), row(with(writeRow(), o))) << refusal << false << offset
                            << hx(bytes);
    };
    read("instance 2147483648", {"Instance=2147483648"}, 0, 28, "00 00 00 80");
    read("instance 4294967295", {"Instance=4294967295"}, 0, 28, "FF FF FF FF");
    read("instance 4294967296", {"Instance=4294967296"}, 1441, 28, "");
    read("property 65535", {"Property=65535"}, 0, 16, "FF FF");
    read("property 65536", {"Property=65536"}, 1442, 16, "");
    read("position place 1440", {"Position=1440"}, 0, 22, "04 06");
    read("position Group 16", {"Position=Group 16"}, 0, 22, "4F 00");
    read("position empty", {"Position="}, 1492, 22, "");
    read("position place 1441", {"Position=1441"}, 1492, 22, "");
    read("destination flag trimmed", {"Enable_Destination= y ", "Destination_Length=M3", "Destination_Address=1,2,3"},
        0, 14, "02");
    write("data type not listed", {"Object_Type=300", "Property=600", "Data_Type=whatever"}, 1452, 9, "");
    write("data type listed", {"Object_Type=300", "Property=600", "Data_Type=Octet String"}, 0, 9, "06");
    write("timer with blanks", {"OnTimer= Y", "PollTime=500"}, 0, 24, "F4 01 00 00");
    write("timer with blanks, poll time checked", {"OnTimer= Y", "PollTime=x"}, 1455, 24, "");
    write("write position group", {"Position=Group 1"}, 1492, 22, "");

    const QString dali2 = QStringLiteral("DALI2_Access.xml");
    auto function = [&](const char* name, const QStringList& o, int refusal, int offset, const char* bytes) {
        QTest::newRow(name) << dali2
                            << dali2File(row(with(functionRule(), QStringList{"Next_Function=0"} + o)), QString())
                            << refusal << false << 0xD40C + offset << hx(bytes);
    };
    auto rule = [&](const char* name, const QStringList& o, int refusal, int offset, const char* bytes) {
        QTest::newRow(name) << dali2
                            << dali2File(repeated(row(with(functionRule(), {"Next_Function=0"})), 3),
                                   row(with(sensorRule(), o)))
                            << refusal << false << 0xC000 + offset << hx(bytes);
    };
    function("value beyond a float", {"Value=1e39", "Condition=No Condition"}, 2551, 4, "");
    function("value at the float limit", {"Value=3.4e38", "Condition=No Condition"}, 0, 4, "9E C9 7F 7F");
    function("value with a decimal comma", {"Value=1,5", "Condition=No Condition"}, 0, 4, "00 00 C0 3F");
    function("channel not listed", {"Channel=DALI Channel 64"}, 2569, 8, "");
    function("channel trimmed", {"Channel= DALI Group 16 "}, 0, 8, "4F");
    function("brightness 256", {"Val=256"}, 2570, 9, "");
    function("brightness 255", {"Val=255"}, 0, 9, "FF");
    function("operation not listed", {"Function=set out"}, 2567, 1, "");
    function("operation trimmed", {"Function= Set Out "}, 0, 1, "11");
    function("condition not listed", {"Condition=Equal"}, 2568, 2, "");
    rule("dev/sen not listed", {"DeviceSensor=sensor"}, 2571, 0, "");
    rule("dev/sen trimmed", {"DeviceSensor= Sensor "}, 0, 0, "02 45 04 20");
    rule("type in any letter case", {"DeviceSensor=Device", "Type= led LAMP "}, 0, 0, "02 85 01 00");
    rule("num bytes 3", {"NumBytes=3"}, 2572, 0, "");
    rule("num bytes trimmed", {"NumBytes=2 "}, 0, 0, "02 45 04 20");
    rule("num bytes empty is one byte", {"NumBytes="}, 0, 0, "02 45 04 00");
    rule("function after leading blanks", {"Function= 3 - Kitchen"}, 0, 16, "03 00 00 00");

    const QString parGen = QStringLiteral("ParGen.xml");
    auto par = [&](const char* name, const QString& keys, int refusal, int offset, const char* bytes) {
        QTest::newRow(name) << parGen << QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(keys) << refusal << true << offset
                            << hx(bytes);
    };
    par("name of 16 characters", "<BACnet_NAME_STA>ABCDEFGHIJKLMNOP</BACnet_NAME_STA>", 443, 0x050, "");
    par("name of 15 characters", "<BACnet_NAME_STA>ABCDEFGHIJKLMNO</BACnet_NAME_STA>", 0, 0x050,
        "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 00");
    par("MS/TP name of blanks", "<BACnet_Type>1</BACnet_Type><BACnet_Ser_NAME_STA> </BACnet_Ser_NAME_STA>", 0, 0x050,
        "20 00");
    par("MS/TP name beyond one byte",
        QString::fromUtf8("<BACnet_Type>1</BACnet_Type><BACnet_Ser_NAME_STA>dev€</BACnet_Ser_NAME_STA>"), 0, 0x050,
        "64 65 76 AC 00");
    par("type outside the list", "<BACnet_Type>2</BACnet_Type>", 440, 0x061, "");
    par("gateway flag other than 1", "<BACnet_EN_GAT>true</BACnet_EN_GAT><BACnet_GAT1>x</BACnet_GAT1>", 0, 0x030,
        "FF FF FF FF");
    par("baud rate not an index", "<BACnet_Type>1</BACnet_Type><BACnet_Ser_Baudrate>x</BACnet_Ser_Baudrate>", 0, 0x190,
        "00 E1 00 00");
    par("parity outside the list", "<BACnet_Type>1</BACnet_Type><BACnet_Ser_Parity>3</BACnet_Ser_Parity>", 442, 0x1A8,
        "");
}

void TestImageAgreement::values()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(int, refusal);
    QFETCH(bool, bank1);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Config config;
    config.write(file, content);
    // The check of the editor of that file, on what the editor reads.
    CheckResult check;
    if (file == QLatin1String("ParGen.xml")) {
        check = checkParGen(readParGenFile(config.file(file)).data, english());
    } else if (file == QLatin1String("DALI2_Access.xml")) {
        const Dali2RulesRead read = loadDali2Rules(config.file(file));
        DaliAccessData data;
        data.Functions = read.functions;
        data.SetAccessRules = read.rules;
        check = checkDaliAccess(data, english(), QLatin1Char('.'));
    } else {
        check = checkBACnetAccess(loadBACnetAccess(config.file(file)).data, 0, english());
    }
    QCOMPARE(check ? check->textIndex : 0, refusal);
    const CompileResult image = config.compile();
    if (refusal != 0) {
        // The compile stops with the check's message, naming the file.
        QVERIFY(!image.ok);
        QVERIFY(image.bank1.isEmpty() && image.bank2.isEmpty());
        QVERIFY2(
            image.error.startsWith(QDir::toNativeSeparators(config.file(file)) + QStringLiteral(": ") + check->message),
            qPrintable(image.error));
        QVERIFY2(image.error.endsWith(QLatin1String("no image was written.")), qPrintable(image.error));
        return;
    }
    QVERIFY2(image.ok, qPrintable(image.error));
    QCOMPARE((bank1 ? image.bank1 : image.bank2).mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

QTEST_GUILESS_MAIN(TestImageAgreement)
#include "test_image_agreement.moc"
