// tarvex-cli check and ede end to end: configurations written by the editors' own writers, the
// messages the windows would show, and what the import would list from an EDE file.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetChecks.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenChecks.h"
#include "pargen/ParGenData.h"
#include "support/BACnetRows.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "CliRun.h"

#include <sys/stat.h>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// TARVEX_TEST_DATA is a string literal from the build, joined with "/fixtures/" by the compiler.
// The name must be plain Latin-1.
QString fixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/fixtures/") + QLatin1String(name);
}

// What the windows would save for a small working converter: BACnet MS/TP, one DALI-2 push
// button driving one function, one value read from and one written to slave 5.
struct Config {
    // The type in parGen decides how the addresses in bacnet are read, as slave IDs or as IP
    // addresses. The two must change together; useBACnetIp does both.
    ParGenData parGen;
    DaliAccessData dali;
    BACnetAccessData bacnet;

    // Builds a configuration that passes the checks, so that a test can spoil one value and know
    // that the message comes from it. Keep it that way when adding to it: savedByTheEditorsPasses
    // expects four plain OK lines, with no note, and other tests count on the numbers of rules
    // here, two functions, one set-access rule, two read rows and one write row.
    static Config working()
    {
        Config c;
        // 1 is MS/TP and 0 BACnet/IP.
        c.parGen.BACnet_Type = 1;
        c.parGen.BACnet_Ser_ID = QStringLiteral("12");
        c.parGen.BACnet_Ser_Max_Master = QStringLiteral("127");
        // With DALI 2 off, the rules below would bring a note into the output of check.
        c.parGen.DALI_ENABLE_DALI_2 = true;
        c.dali.Devices[0].Enable = true;
        c.dali.Devices[1].Enable = true;
        c.dali.Devices[1].ReCall_Level = kRecallMinMax;
        // Two rows, so a next function may be numbered up to 2; firstFailureOfEachFile uses 3 to
        // go one beyond.
        c.dali.Functions
            = {{"Set Out", "When Equal to Value", "Button Pressed", "DALI Channel 0", "254", "2", "Light on"},
                {"Dim Up", "No Condition", "12,5", "DALI Group 1", "10", "0", "Brighter"}};
        SetAccessRule rule;
        rule.DeviceSensor = QStringLiteral("Device");
        rule.Type = QStringLiteral("Led Lamp");
        rule.ChannelNumber = QStringLiteral("1");
        rule.Instance = QStringLiteral("0");
        rule.Command = QStringLiteral("144");
        rule.TimeSend = QStringLiteral("1000");
        rule.TimeOut = QStringLiteral("5000");
        // Points at the first function by its number from 1 and its name; a rule with this entry
        // fails when the function list is empty, as missingFiles shows.
        rule.Function = QStringLiteral("1 - Light on");
        rule.Position = QStringLiteral("0");
        rule.NumBytes = QStringLiteral("1");
        c.dali.SetAccessRules = {rule};

        BACnetReadRow read = validReadRow(QStringLiteral("5"));
        read.Position = QStringLiteral("10");
        read.StartBit = QStringLiteral("0");
        BACnetWriteRow written = validWriteRow(QStringLiteral("5"));
        written.Object_Type = QStringLiteral("Analog Output");
        written.Priority = QStringLiteral("8");
        written.Position = QStringLiteral("20");
        written.StartBit = QStringLiteral("0");
        // Two read rows that differ in the instance, so messages can be tested for the row they
        // name: a mistake in ReadRows[1] is reported as row 2.
        c.bacnet.ReadRows = {read, read};
        c.bacnet.ReadRows[1].Instance = QStringLiteral("4");
        c.bacnet.WriteRows = {written};
        return c;
    }

    // The same on BACnet/IP, where the slaves are IP addresses.
    void useBACnetIp()
    {
        parGen.BACnet_Type = 0;
        // A slave ID such as 5 is no IP address, so all rows get one along with the type;
        // otherwise the first of them would fail the check.
        for (BACnetReadRow& r : bacnet.ReadRows)
            r.IP_Address_Slave_ID = QStringLiteral("192.168.0.5");
        for (BACnetWriteRow& r : bacnet.WriteRows)
            r.IP_Address_Slave_ID = QStringLiteral("192.168.0.5");
    }

    // Saved with the writers the windows use.
    void save(const QString& dir) const
    {
        // QVERIFY returns from save and not from the test that called it: the test is marked as
        // failed but runs on with the files written so far.
        const QDir d(dir);
        QVERIFY(writeParGenFile(d.filePath(QStringLiteral("ParGen.xml")), parGen).ok);
        QVERIFY(saveDaliDevices(d.filePath(QStringLiteral("DALI_Access.xml")), dali.Devices).ok);
        QVERIFY(saveDali2Rules(d.filePath(QStringLiteral("DALI2_Access.xml")), dali.Functions, dali.SetAccessRules).ok);
        QVERIFY(
            saveBACnetAccess(d.filePath(QStringLiteral("BACnet_Master_Access.xml")), bacnet, parGen.BACnet_Type).ok);
    }
};

// The message each window would show for this configuration; empty when its check passes.
QMap<QString, QString> windowMessages(const Config& c, const LanguageTable& lang)
{
    // Runs the checks directly on the data, without files or the executable, which gives the tests
    // an expectation that does not come from the output they test. DALI_Access.xml gets no entry
    // of its own: the DALI data is covered by one check, whose message is reported under
    // DALI2_Access.xml. A CheckResult tests as true when it holds a failure.
    QMap<QString, QString> m;
    if (const CheckResult r = checkParGen(c.parGen, lang))
        m.insert(QStringLiteral("ParGen.xml"), r->message);
    if (const CheckResult r = checkDaliAccess(c.dali, lang))
        m.insert(QStringLiteral("DALI2_Access.xml"), r->message);
    if (const CheckResult r = checkBACnetAccess(c.bacnet, c.parGen.BACnet_Type, lang))
        m.insert(QStringLiteral("BACnet_Master_Access.xml"), r->message);
    return m;
}

// In the order in which check reports the files and compile looks for the first failure. Tests use
// the position too: entry 2 is DALI2_Access.xml.
const QStringList kFiles{QStringLiteral("ParGen.xml"), QStringLiteral("DALI_Access.xml"),
    QStringLiteral("DALI2_Access.xml"), QStringLiteral("BACnet_Master_Access.xml")};

QStringList okLines()
{
    QStringList lines;
    for (const QString& f : kFiles)
        lines << f + QStringLiteral(": OK");
    return lines;
}

QStringList lines(const QString& text)
{
    // Dropping empty parts removes the one after the last line break, and would also hide blank
    // lines in the output.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using Breakage = void (*)(Config&);

} // namespace

// QTest columns hold values known to the meta-type system; the macro must stand outside the
// unnamed namespace. The lambdas used as breakages capture nothing, which is what lets them turn
// into plain function pointers.
Q_DECLARE_METATYPE(Breakage)

class TestCliCheck : public QObject {
    Q_OBJECT
private slots:
    void help();
    void usageErrors_data();
    void usageErrors();
    void unreadableLanguageFileFails_data();
    void unreadableLanguageFileFails();

    void savedByTheEditorsPasses();
    void firstFailureOfEachFile_data();
    void firstFailureOfEachFile();
    void notesDoNotStopTheCompile();
    void bacnetTypeAsTheWindowReadsIt();
    void languageFile();
    void missingFiles();
    void unreadableFiles_data();
    void unreadableFiles();
    void incompleteFiles();
    void rulesTheEditorsWouldNotKeep();
    void functionsBeyondTheWindow();
    void dali2RulesWhileDali2IsOff_data();
    void dali2RulesWhileDali2IsOff();

    void edeLists();
    void edeListsTheDeviceOfEachObject();
    void edeLeavesOutInstancesBeyondBACnet();
    void edeWithoutKnownObjects();
    void edeErrors_data();
    void edeErrors();
};

void TestCliCheck::help()
{
    const Run all = cli({QStringLiteral("--help")});
    QCOMPARE(all.code, 0);
    // The command must stand at the start of a line, indented by two spaces and followed by its
    // description; the bare word check could occur anywhere in the text.
    QVERIFY2(all.out.contains(QRegularExpression(QStringLiteral("\\n  check +run"))), qPrintable(all.out));
    QVERIFY2(all.out.contains(QRegularExpression(QStringLiteral("\\n  ede +list"))), qPrintable(all.out));
    const struct {
        const char* command;
        const char* usage;
    } cases[] = {{"check", "Usage: tarvex-cli check CONFIG_DIR [--lang FILE]\n"},
        {"ede", "Usage: tarvex-cli ede FILE [--json]\n"}};
    for (const auto& c : cases) {
        const Run one = cli({QLatin1String(c.command), QStringLiteral("--help")});
        QCOMPARE(one.code, 0);
        QVERIFY2(one.out.startsWith(QLatin1String(c.usage)), qPrintable(one.out));
        QCOMPARE(cli({QStringLiteral("help"), QLatin1String(c.command)}).out, one.out);
    }
}

void TestCliCheck::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("check without folder") << QStringList{"check"};
    QTest::newRow("check with two folders") << QStringList{"check", "@DIR", "@DIR"};
    // --json belongs to ede and --lang to check; an option of another command is refused like an
    // unknown one.
    QTest::newRow("check with unknown option") << QStringList{"check", "@DIR", "--json"};
    QTest::newRow("--lang without value") << QStringList{"check", "@DIR", "--lang"};
    QTest::newRow("ede without file") << QStringList{"ede", "--json"};
    QTest::newRow("ede with two files") << QStringList{"ede", "a.csv", "b.csv"};
    QTest::newRow("ede with unknown option") << QStringList{"ede", "a.csv", "--lang", "x"};
}

void TestCliCheck::usageErrors()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("plain.txt")), "not a language file\n");
    args.replaceInStrings(QStringLiteral("@DIR"), dir.path());
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    // The usage must be that of the command that was called, which is the first argument in all
    // rows.
    QVERIFY2(r.err.contains(QLatin1String("Usage: tarvex-cli ") + args.first()), qPrintable(r.err));
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
}

void TestCliCheck::unreadableLanguageFileFails_data()
{
    // @DIR stands for the test's temporary folder in both columns, because the messages repeat the
    // path as it was given.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QStringList{"check", "@DIR", "--lang", "@DIR/none.lng"}
                             << "tarvex-cli check: the language file @DIR/none.lng does not exist\n";
    QTest::newRow("without texts") << QStringList{"check", "@DIR", "--lang=@DIR/plain.txt"}
                                   << "tarvex-cli check: the language file @DIR/plain.txt holds no texts\n";
    QTest::newRow("a folder") << QStringList{"check", "@DIR", "--lang", "@DIR"}
                              << "tarvex-cli check: the language file @DIR cannot be read: is a folder, not a file\n";
    // map and report take --lang as well and must give the same texts under their own names.
    QTest::newRow("a FIFO") << QStringList{"map", "@DIR", "--lang", "@DIR/pipe.lng"}
                            << "tarvex-cli map: the language file @DIR/pipe.lng cannot be read: is a named pipe "
                               "(FIFO), not a regular file\n";
    QTest::newRow("for a report") << QStringList{"report", "@DIR", "--out", "@DIR/r.html", "--lang", "@DIR/none.lng"}
                                  << "tarvex-cli report: the language file @DIR/none.lng does not exist\n";
}

// The command line is right and the file cannot serve: a failure of the work (1), as a folder that
// does not exist is, with the reason and no usage; nothing is written.
void TestCliCheck::unreadableLanguageFileFails()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("plain.txt")), "not a language file\n");
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.lng"))).constData(), 0644) == 0);
    args.replaceInStrings(QStringLiteral("@DIR"), dir.path());
    const Run r = cli(args);
    QCOMPARE(r.code, 1);
    // replace changes the string it is called on, so a copy is filled in. The whole of standard
    // error is compared: no usage may follow.
    QCOMPARE(r.err, QString(message).replace(QStringLiteral("@DIR"), dir.path()));
    QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("r.html"))));
}

void TestCliCheck::savedByTheEditorsPasses()
{
    QTemporaryDir dir;
    Config::working().save(dir.path());
    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(lines(r.out), okLines());
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
}

void TestCliCheck::firstFailureOfEachFile_data()
{
    // A row spoils one or more values of the working configuration and names the file that must
    // complain. An empty file name means that three files are spoiled at once. With an empty text
    // the expectation comes from windowMessages alone; a written one also ties it to the exact
    // English words.
    QTest::addColumn<Breakage>("breakage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("english"); // written out by hand; empty: the check's own text only

    QTest::newRow("ParGen: address byte before console port")
        << Breakage([](Config& c) {
               // Two mistakes in one file: check reports the first in its own order, here the
               // address byte, and says nothing of the port.
               c.useBACnetIp();
               c.parGen.BACnet_IP1.clear();
               c.parGen.DALI_CONSOLE_PORT = QStringLiteral("10000");
           })
        << "ParGen.xml"
        << "Error BACnet!! IP Address 1 must be between 0 and 255";
    // The type stays MS/TP, so the same field is announced as Ethernet Update and not as BACnet.
    QTest::newRow("ParGen: MS/TP wording")
        << Breakage([](Config& c) { c.parGen.BACnet_IP1 = QStringLiteral("x"); }) << "ParGen.xml"
        << "Error Ethernet Update!! IP Address 1 must be between 0 and 255";
    QTest::newRow("ParGen: MS/TP network")
        << Breakage([](Config& c) { c.parGen.BACnet_Ser_Network = QStringLiteral("65535"); }) << "ParGen.xml"
        << "";
    QTest::newRow("ParGen: BACnet/IP device name") << Breakage([](Config& c) {
        c.useBACnetIp();
        c.parGen.BACnet_NAME_STA = QStringLiteral("room_1");
    }) << "ParGen.xml"
                                                   << "";

    QTest::newRow("DALI: functions before set-access rules")
        << Breakage([](Config& c) {
               // Vacant asks for the NAND condition, so row 2 of the functions is wrong; channel
               // 64 is a second mistake in the set-access rules, which come later and must stay
               // unmentioned.
               c.dali.Functions[1].Value = QStringLiteral("Vacant");
               c.dali.Functions[1].Condition = QStringLiteral("When Equal to Value");
               c.dali.SetAccessRules[0].ChannelNumber = QStringLiteral("64");
           })
        << "DALI2_Access.xml"
        << "Function - Error Row 2!! Condition for this Event / Value must be \"NAND Logic with Value\"";
    QTest::newRow("DALI: next function beyond the last")
        << Breakage([](Config& c) { c.dali.Functions[0].Next_Function = QStringLiteral("3"); }) << "DALI2_Access.xml"
        << "Functions - Error Row 1!! Next Function must be between 0 and 2";
    QTest::newRow("DALI: function name not in the list")
        << Breakage([](Config& c) { c.dali.Functions[1].Function = QStringLiteral("Bogus"); }) << "DALI2_Access.xml"
        << "Functions - Error Row 2!! Function must be one from the list";
    QTest::newRow("DALI: set-access position")
        << Breakage([](Config& c) { c.dali.SetAccessRules[0].Position = QStringLiteral("1441"); }) << "DALI2_Access.xml"
        << "";

    QTest::newRow("BACnet: read before write") << Breakage([](Config& c) {
        // 4294967296 is 2 to the power of 32, one beyond the highest value. The priority 17 in the
        // write row is wrong as well but comes after the read rows.
        c.bacnet.ReadRows[1].Instance = QStringLiteral("4294967296");
        c.bacnet.WriteRows[0].Priority = QStringLiteral("17");
    }) << "BACnet_Master_Access.xml"
                                               << "Error in Read, row 2!! Instance must be between 0 and 4294967295";
    // The object type changes and the data type stays, so each is valid by itself and the pair is
    // not.
    QTest::newRow("BACnet: expected data type")
        << Breakage([](Config& c) { c.bacnet.WriteRows[0].Object_Type = QStringLiteral("Positive Integer Value"); })
        << "BACnet_Master_Access.xml"
        << "Error in Write, row 1!! Data Type is not correct. Aspected Data Type is Unsigned Int";
    QTest::newRow("BACnet: NByte bound") << Breakage([](Config& c) {
        // Object type and data type are changed together so that they fit each other and the 5
        // bytes are the one mistake.
        c.bacnet.WriteRows[0].Object_Type = QStringLiteral("Binary Output");
        c.bacnet.WriteRows[0].Data_Type = QStringLiteral("Enumerated");
        c.bacnet.WriteRows[0].NumByte = QStringLiteral("5");
    }) << "BACnet_Master_Access.xml"
                                         << "";

    // One mistake in each of three files, to see that check goes on after a failure while compile
    // stops at the first.
    QTest::newRow("every file at once") << Breakage([](Config& c) {
        c.parGen.BACnet_Ser_ID = QStringLiteral("128");
        c.dali.SetAccessRules[0].TimeSend.clear();
        c.bacnet.ReadRows[0].MaxError = QStringLiteral("65536");
    }) << ""
                                        << "";
}

// Compares three views of the same mistake: the check functions called here, the check command on
// the saved files, and the compile command, which must refuse the configuration with the first of
// these messages.
void TestCliCheck::firstFailureOfEachFile()
{
    QFETCH(Breakage, breakage);
    QFETCH(QString, file);
    QFETCH(QString, english);

    Config config = Config::working();
    breakage(config);
    LanguageTable lang;
    lang.resetToDefaults();
    const QMap<QString, QString> messages = windowMessages(config, lang);
    if (!file.isEmpty()) {
        // Proves that the breakage touches the named file and no other, before the executable is
        // asked.
        QCOMPARE(messages.keys(), QStringList{file});
        if (!english.isEmpty())
            QCOMPARE(messages.value(file), english);
    } else {
        QCOMPARE(messages.size(), 3);
    }

    QTemporaryDir dir;
    config.save(dir.path());
    const Run r = cli({QStringLiteral("check"), dir.path()});
    QStringList expected;
    // A file without a message is expected as OK, so the comparison covers all four lines and
    // their order.
    for (const QString& f : kFiles)
        expected << f + QStringLiteral(": ") + messages.value(f, QStringLiteral("OK"));
    QCOMPARE(lines(r.out), expected);
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.isEmpty());

    // compile stops at the first of those failures, as Step 5 does, and leaves bin as it was.
    const QDir folder(dir.path());
    // mkdir fails on a folder that exists, so this also shows that check made no bin.
    QVERIFY(folder.mkdir(QStringLiteral("bin")));
    const QString bank1 = folder.filePath(QStringLiteral("bin/bank1.bin"));
    const QString bank2 = folder.filePath(QStringLiteral("bin/bank2.bin"));
    QVERIFY(writeFile(bank1, "old bank1") && writeFile(bank2, "old bank2"));
    const Run compiled = cli({QStringLiteral("compile"), dir.path()});
    QCOMPARE(compiled.code, 1);
    QVERIFY2(compiled.out.isEmpty(), qPrintable(compiled.out));
    // Takes the first file in kFiles order, since the map is sorted by name. The search cannot run
    // off the end: each row produced at least one message, as checked above.
    const QString first
        = *std::find_if(kFiles.cbegin(), kFiles.cend(), [&](const QString& f) { return messages.contains(f); });
    const QString prefix
        = QDir::toNativeSeparators(folder.filePath(first)) + QStringLiteral(": ") + messages.value(first);
    QVERIFY2(compiled.err.startsWith(prefix), qPrintable(compiled.err));
    QVERIFY2(compiled.err.contains(QLatin1String("no image was written")), qPrintable(compiled.err));
    QCOMPARE(lines(compiled.err).size(), 1);
    QCOMPARE(readBytes(bank1), QByteArray("old bank1"));
    QCOMPARE(readBytes(bank2), QByteArray("old bank2"));
    QCOMPARE(QDir(folder.filePath(QStringLiteral("bin"))).count(), 4u); // ".", "..", the two images
}

void TestCliCheck::notesDoNotStopTheCompile()
{
    // Check-box texts other than "Y" and "N" and a ParGen.xml without BACnet_Type are notes: check
    // passes and compile makes the images.
    QTemporaryDir dir;
    Config config = Config::working();
    // The new ParGen.xml below gives no type, and check then falls back to 0, so the rows need IP
    // addresses to pass.
    config.useBACnetIp();
    config.save(dir.path());
    const QDir folder(dir.path());
    writeFile(folder.filePath(QStringLiteral("ParGen.xml")), "<Par_Gen><BACnet_PORT>47808</BACnet_PORT></Par_Gen>\n");
    const QString bacnet = folder.filePath(QStringLiteral("BACnet_Master_Access.xml"));
    QByteArray text = readBytes(bacnet);
    // replace changes all matching rows, here the two read rows and the write row.
    text.replace("<row Enable=\"Y\"", "<row Enable=\" y\"");
    QVERIFY(writeFile(bacnet, text));
    const QString dali2 = folder.filePath(QStringLiteral("DALI2_Access.xml"));
    text = readBytes(dali2);
    text.replace("<row Enable=\"Y\"", "<row Enable=\"yes\"");
    QVERIFY(writeFile(dali2, text));

    const Run checked = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(checked.code, 0);
    // The type, four rules, and DALI 2 off (the new ParGen.xml does not turn it on).
    QCOMPARE(checked.out.count(QLatin1String(": note: ")), 6);
    QVERIFY(folder.mkdir(QStringLiteral("bin")));
    const Run compiled = cli({QStringLiteral("compile"), dir.path()});
    QVERIFY2(compiled.code == 0, qPrintable(compiled.err));
    // The three BACnet rules, two read and one write, are all counted in spite of their changed
    // check-box text.
    QVERIFY2(
        compiled.out.contains(QLatin1String("3 BACnet rule records, 0 DALI-2 input rules")), qPrintable(compiled.out));
    QCOMPARE(readBytes(folder.filePath(QStringLiteral("bin/bank1.bin"))).size(), 2048);
}

void TestCliCheck::bacnetTypeAsTheWindowReadsIt()
{
    // Slave ID 5 is an address for MS/TP and not one for BACnet/IP: the rules file is checked
    // with the type of ParGen.xml, and with type 0 when ParGen.xml cannot give it.
    QTemporaryDir dir;
    Config config = Config::working();
    config.save(dir.path());
    const QString parGen = QDir(dir.path()).filePath(QStringLiteral("ParGen.xml"));
    const QString ipMessage
        = QStringLiteral("BACnet_Master_Access.xml: Error in Read, row 1!! IP Address is not correct");
    const QString noType
        = QStringLiteral("BACnet_Master_Access.xml: note: Select the BACnet Type in the \"Set Communication\" "
                         "section (checked as BACnet type 0)");

    config.parGen.BACnet_Type = 0;
    QVERIFY(writeParGenFile(parGen, config.parGen).ok);
    Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(lines(r.out).last(), ipMessage);
    // The type is in the file, even though it is 0, so there is no note about a type not chosen.
    QVERIFY(!r.out.contains(QLatin1String("note:")));

    QVERIFY(QFile::remove(parGen));
    r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(lines(r.out),
        (QStringList{"ParGen.xml: missing: the window would show its defaults", "DALI_Access.xml: OK",
            "DALI2_Access.xml: OK", noType, ipMessage}));

    // A ParGen.xml without the key: its own check passes on the default type, the BACnet
    // window still says the type is not set.
    writeFile(
        parGen, "<Par_Gen><BACnet_Ser_ID>3</BACnet_Ser_ID><DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2></Par_Gen>\n");
    // DALI 2 is turned on in this file, or a note about the DALI-2 rules would stand among the
    // lines compared.
    r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(lines(r.out).mid(2), (QStringList{"DALI2_Access.xml: OK", noType, ipMessage}));
    QCOMPARE(lines(r.out).first(), QStringLiteral("ParGen.xml: OK"));
}

void TestCliCheck::languageFile()
{
    QTemporaryDir dir;
    Config config = Config::working();
    // 101 is one above the limit of 100, and the instance 32 below is one above 31. The language
    // file translates the first message and not the second.
    config.parGen.BACnet_Ser_Max_Info_Frames = QStringLiteral("101");
    config.dali.SetAccessRules[0].Instance = QStringLiteral("32");
    config.save(dir.path());
    // In the text written below, the literal is split after \xb6 because the B of BACnet is a
    // hexadecimal digit and would be taken into the escape.
    const QString lng = QDir(dir.path()).filePath(QStringLiteral("Deutsch.lng"));
    // Windows-1252, as language files without a byte order mark are.
    writeFile(lng,
        "[1200 - 1299]\r\nSTR1214 = Fehler BACnet!! Max Info Frames muss zwischen 1 und 100 liegen \xb7 \r\n"
        "STR1457 = \xb6"
        "BACnet-Typ fehlt \xb6\r\n");

    const Run r = cli({QStringLiteral("check"), dir.path(), QStringLiteral("--lang"), lng});
    QCOMPARE(r.code, 1);
    const QStringList out = lines(r.out);
    // The byte 0xB7 arrives as U+00B7, which shows that it was read as Windows-1252 and not as
    // UTF-8; the blank at the end of the line in the file is gone.
    QCOMPARE(out.value(0),
        QString::fromUtf8("ParGen.xml: Fehler BACnet!! Max Info Frames muss zwischen 1 und 100 liegen \u00b7"));
    // Texts the file does not hold stay English.
    QCOMPARE(
        out.value(2), QStringLiteral("DALI2_Access.xml: Set Access - Error Row 1!! Instance Must be Between 0 and 31"));

    // Without ParGen.xml the BACnet check has no type and prints the note whose text the file
    // replaces.
    QVERIFY(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("ParGen.xml"))));
    const Run noType = cli({QStringLiteral("check"), QStringLiteral("--lang=") + lng, dir.path()});
    // Neither \xb6 mark shows in the output. The two blanks are the one before the second mark and
    // the one before the bracket.
    QVERIFY2(noType.out.contains(QLatin1String("BACnet_Master_Access.xml: note: BACnet-Typ fehlt  (checked")),
        qPrintable(noType.out));
}

void TestCliCheck::missingFiles()
{
    QTemporaryDir dir;
    // An empty folder passes: four missing files are reported, with code 0, as the windows have
    // defaults for them.
    Run r = cli({QStringLiteral("check"), dir.path()});
    QStringList expected;
    for (const QString& f : kFiles)
        expected << f + QStringLiteral(": missing: the window would show its defaults");
    QCOMPARE(lines(r.out), expected);
    QCOMPARE(r.code, 0);

    // Only the rules file: the device file is missing, the rules still checked.
    const Config config = Config::working();
    // The rule names function 1 while the saved list of functions is empty, which leaves 0 as the
    // one valid number.
    QVERIFY(
        saveDali2Rules(QDir(dir.path()).filePath(QStringLiteral("DALI2_Access.xml")), {}, config.dali.SetAccessRules)
            .ok);
    r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 1);
    expected[2] = QStringLiteral("DALI2_Access.xml: Set Access - Error Row 1!! Function Must be between 0 and 0");
    QCOMPARE(lines(r.out), expected);
}

void TestCliCheck::unreadableFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
    QTest::addColumn<QString>("pattern");

    // The patterns give the line where the mistake was put and leave open the column and the
    // parser's wording.
    QTest::newRow("ParGen.xml") << "ParGen.xml" << QByteArray("<Par_Gen>\n <BACnet_IP1>192</BACnet_IP2>\n</Par_Gen>\n")
                                << "line 2, column \\d+: .+";
    QTest::newRow("DALI_Access.xml") << "DALI_Access.xml"
                                     << QByteArray("<DALI_Access>\n\n <DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>\n <<\n")
                                     << "line 4, column \\d+: .+";
    // The quote is not closed, so the value runs on to the end of the text and the line where the
    // parser gives up is left open too.
    QTest::newRow("DALI2_Access.xml") << "DALI2_Access.xml"
                                      << QByteArray(
                                             "<DALI2_Access><DALI2_Functions_Rules>\n<row Function=\"Set Out/>\n")
                                      << "line \\d+, column \\d+: .+";
    QTest::newRow("BACnet_Master_Access.xml")
        << "BACnet_Master_Access.xml" << QByteArray("\n\n\n<BACnet_Master_Access><BACnet_Read></BACnet_Write>")
        << "line 4, column \\d+: .+";
    // One blank and not nothing, because an empty content stands for a folder.
    QTest::newRow("empty file") << "ParGen.xml" << QByteArray(" ") << "line \\d+, column \\d+: .+";
    QTest::newRow("folder in place of a file")
        << "BACnet_Master_Access.xml" << QByteArray() << "is a folder, not a file";
}

void TestCliCheck::unreadableFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, pattern);

    QTemporaryDir dir;
    // On BACnet/IP, the type the BACnet check falls back to when ParGen.xml cannot be read.
    Config config = Config::working();
    config.useBACnetIp();
    config.save(dir.path());
    const QString path = QDir(dir.path()).filePath(file);
    QVERIFY(QFile::remove(path));
    if (content.isEmpty())
        QVERIFY(QDir().mkpath(path));
    else
        writeFile(path, content);

    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 1);
    const QStringList out = lines(r.out);
    QStringList failing;
    for (const QString& line : out) {
        // Lines are sorted into those of the broken file, notes, which are let through, and the
        // rest, which must say OK.
        if (line.startsWith(file + QStringLiteral(": ")))
            failing << line;
        else if (!line.contains(QLatin1String("note:")))
            QVERIFY2(line.endsWith(QLatin1String(": OK")), qPrintable(r.out)); // the other files are still checked
    }
    // One line for the broken file: neither a second message nor an OK after it.
    QCOMPARE(failing.size(), 1);
    // \Q and \E make the file name literal, so its dot matches a dot; the pattern itself stays a
    // regular expression. The two-argument arg fills both places in one pass and leaves anything
    // in the pattern alone.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\Q%1: \\E%2$").arg(file, pattern)).match(failing.first()).hasMatch(),
        qPrintable(failing.first()));
}

void TestCliCheck::incompleteFiles()
{
    // Well-formed files that the windows complain about on opening: the complaint is a failure,
    // and the rules that could be read are checked all the same.
    QTemporaryDir dir;
    Config::working().save(dir.path());
    // The functions list is there but empty, the set-access list missing: an empty list is
    // accepted, a missing one is not.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("DALI2_Access.xml")),
        "<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>\n");
    // The write list is missing, and the one read rule has a property that is not offered. Both
    // must be reported, the structure first.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("BACnet_Master_Access.xml")),
        "<BACnet_Master_Access><BACnet_Read><row IP_Address_Slave_ID=\"5\" Object_Type=\"Binary Input\" Instance=\"1\" "
        "Property=\"Units (117)\"/></BACnet_Read></BACnet_Master_Access>\n");

    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(lines(r.out),
        (QStringList{"ParGen.xml: OK", "DALI_Access.xml: OK",
            "DALI2_Access.xml: the element DALI2_SetAccess_Rules is missing from DALI2_Access",
            "BACnet_Master_Access.xml: the list BACnet_Write is missing",
            "BACnet_Master_Access.xml: Error in Read, row 1!! Property is not correct. Select one from the list"}));
}

void TestCliCheck::rulesTheEditorsWouldNotKeep()
{
    // Rules below an empty key fail, as the windows would not keep them; a rule is any element of
    // its list, whatever its name (the trailing "rule" below is an empty row); a check-box text
    // other than "Y" or "N" passes, with a note of what it was taken for.
    QTemporaryDir dir;
    Config::working().save(dir.path());
    // The part the three read rules share; they differ in the address, and the first in its Enable
    // text.
    const QString rule = QStringLiteral("Object_Type=\"Analog Input\" Instance=\"3\" Property=\"Present Value (85)\" "
                                        "NumByte=\"4\" PollTime=\"1000\" MaxError=\"0\" Position=\"Device 1\"");
    // The second row has a blank as its address, which counts as empty. The row with address 6
    // comes after it and is the "1 rule below it".
    writeFile(QDir(dir.path()).filePath(QStringLiteral("BACnet_Master_Access.xml")),
        QStringLiteral("<BACnet_Master_Access><BACnet_Read><row Enable=\"y\" IP_Address_Slave_ID=\"5\" %1/>"
                       "<row IP_Address_Slave_ID=\" \" %1/><row IP_Address_Slave_ID=\"6\" %1/></BACnet_Read>"
                       "<BACnet_Write/></BACnet_Master_Access>\n")
            .arg(rule)
            .toUtf8());
    writeFile(QDir(dir.path()).filePath(QStringLiteral("DALI2_Access.xml")),
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules><row Enable=\"yes\" DeviceSensor=\"Device\"/>"
        "<rule/></DALI2_SetAccess_Rules></DALI2_Access>\n");

    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 1);
    // A failure takes the place of the OK line while a note stands beside it: DALI2_Access.xml has
    // both a note and OK, BACnet_Master_Access.xml a failure and a note.
    QCOMPARE(lines(r.out),
        (QStringList{"ParGen.xml: OK", "DALI_Access.xml: OK",
            "DALI2_Access.xml: note: set-access rule 1: Enable \"yes\" is read as N", "DALI2_Access.xml: OK",
            "BACnet_Master_Access.xml: BACnet Read: row 2 has no \"Slave ID\", so 1 rule below it would not be saved.",
            "BACnet_Master_Access.xml: note: BACnet_Read rule 1: Enable \"y\" is read as Y"}));
}

void TestCliCheck::functionsBeyondTheWindow()
{
    // 253 functions: the device takes them all, so the check passes, with a note that the window
    // shows only 250 of them.
    QTemporaryDir dir;
    Config::working().save(dir.path());
    QByteArray functions;
    // Three more than the 250 the window shows, so the note speaks of functions 251 to 253.
    for (int i = 1; i <= 253; ++i)
        functions += "<row Function=\"Toggle\" Condition=\"When Equal to Value\" Value=\"1\"/>";
    writeFile(QDir(dir.path()).filePath(QStringLiteral("DALI2_Access.xml")),
        "<DALI2_Access><DALI2_Functions_Rules>" + functions
            + "</DALI2_Functions_Rules><DALI2_SetAccess_Rules/></DALI2_Access>\n");

    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 0);
    QVERIFY(lines(r.out).contains(QStringLiteral("DALI2_Access.xml: note: functions 251 to 253 are compiled, but the "
                                                 "DALI Access window shows only the first 250 and its OK drops the "
                                                 "rest")));
    QVERIFY(lines(r.out).contains(QStringLiteral("DALI2_Access.xml: OK")));
}

void TestCliCheck::dali2RulesWhileDali2IsOff_data()
{
    QTest::addColumn<bool>("dali2On");
    QTest::addColumn<bool>("withParGen");
    QTest::addColumn<bool>("setAccessRules");
    QTest::addColumn<bool>("functions");
    // The expected result; the four columns before it describe the configuration. The note is due
    // when ParGen.xml exists, DALI 2 is off and at least one rule of either kind is there.
    QTest::addColumn<bool>("noted");
    QTest::newRow("on, with rules") << true << true << true << true << false;
    QTest::newRow("off, with rules") << false << true << true << true << true;
    QTest::newRow("off, functions only") << false << true << false << true << true;
    QTest::newRow("off, set-access rules only") << false << true << true << false << true;
    QTest::newRow("off, no rules") << false << true << false << false << false;
    // A missing ParGen.xml has its own line; its defaults are nobody's choice to turn DALI 2 off.
    QTest::newRow("no ParGen.xml, with rules") << false << false << true << true << false;
}

void TestCliCheck::dali2RulesWhileDali2IsOff()
{
    QFETCH(bool, dali2On);
    QFETCH(bool, withParGen);
    QFETCH(bool, setAccessRules);
    QFETCH(bool, functions);
    QFETCH(bool, noted);
    QTemporaryDir dir;
    Config config = Config::working();
    config.parGen.DALI_ENABLE_DALI_2 = dali2On;
    if (!functions) {
        config.dali.Functions.clear();
        // The rule pointed at function 1, which is gone now; left as it was, it would fail the
        // check and hide what is tested.
        config.dali.SetAccessRules.first().Function = kNoFunction;
    }
    if (!setAccessRules)
        config.dali.SetAccessRules.clear();
    config.save(dir.path());
    if (!withParGen) { // and no BACnet file, which would fail without the type
        QVERIFY(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("ParGen.xml"))));
        QVERIFY(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("BACnet_Master_Access.xml"))));
    }

    const Run r = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(r.code, 0); // a note, never a failure
    const QString note
        = QStringLiteral("DALI2_Access.xml: note: There are DALI-2 rules, but \"Enable DALI 2\" is off in "
                         "Set Communication: the device then runs no DALI-2 protocol and does not use them.");
    QCOMPARE(lines(r.out).contains(note), noted);
    QVERIFY2(lines(r.out).contains(QStringLiteral("DALI2_Access.xml: OK")), qPrintable(r.out));
    // Counts all notes, so no other one may slip in, for example about the BACnet type.
    QCOMPARE(r.out.count(QLatin1String("note:")), noted ? 1 : 0);
}

void TestCliCheck::edeLists()
{
    const QString file = fixture("boiler.csv");
    Run r = cli({QStringLiteral("ede"), file});
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
    // The device object (type 8) is not listed; the file is Windows-1252. A settable binary input
    // is not marked for writing: the write table does not take inputs.
    QCOMPARE(r.out,
        QString::fromUtf8(
            "N  Device  Name          Object Type    Instance  Unit  Commandable  Write  Description\n"
            "1  4711    Flow temp     Analog Input   3         \u00b0C    N            N      Flow temperature "
            "\u00b0C\n"
            "2  4711    Pump 1        Binary Output  1               Y            Y      Circulation pump\n"
            "3  4711    Setpoint      Analog Value   12        \u00b0C    Y            Y      Flow setpoint\n"
            "4  4711    Burner fault  Binary Input   2               Y            N      Burner alarm\n"));

    r = cli({QStringLiteral("ede"), QStringLiteral("--json"), file});
    QCOMPARE(r.code, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray objects = doc.array();
    QCOMPARE(objects.size(), 4);
    // The whole object is compared, so a new or renamed key breaks this test. The number of the
    // EDE type is given beside the name used in the rules.
    QCOMPARE(objects.at(0).toObject(),
        (QJsonObject{{"row", 1}, {"name", "Flow temp"}, {"objectType", "Analog Input"}, {"edeObjectType", 0},
            {"instance", 3}, {"device", 4711}, {"keyname", "BR.T1"},
            {"description", QString::fromUtf8("Flow temperature \u00b0C")}, {"unit", QString::fromUtf8("\u00b0C")},
            {"commandable", false}, {"write", false}}));
    QCOMPARE(objects.at(2).toObject().value("objectType").toString(), QStringLiteral("Analog Value"));
    QCOMPARE(objects.at(2).toObject().value("edeObjectType").toInt(), 2);
    QCOMPARE(objects.at(2).toObject().value("commandable").toBool(), true); // "y" counts
    QCOMPARE(objects.at(2).toObject().value("write").toBool(), true);
    // The binary input is settable in the file, so commandable is true, and still write is false:
    // the two answer different questions.
    QCOMPARE(objects.at(3).toObject().value("commandable").toBool(), true);
    QCOMPARE(objects.at(3).toObject().value("write").toBool(), false);
}

void TestCliCheck::edeListsTheDeviceOfEachObject()
{
    // One file, two devices, each with an object of the same name.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("site.csv"));
    // Seven lines stand before the first object: five of any content, the line with "mandatory"
    // and the column names. Type 8 marks the device objects, which are not listed, so three of the
    // five entries remain, numbered without gaps.
    writeFile(file,
        "a\nb\nc\nd\ne\n#mandatory;mandatory\n# keyname;device obj.-instance\n"
        "D10;10;Room 1 controller;8;10\nR1.T;10;RoomTemperature;0;1\n"
        "D12;12;Room 2 controller;8;12\nR2.T;12;RoomTemperature;0;1\nR2.SP;12;Setpoint;2;3;;;;;Y\n");
    const Run r = cli({QStringLiteral("ede"), file});
    QCOMPARE(r.code, 0);
    // Without a description the lines end right after the Write value, with no blanks at the end.
    QCOMPARE(r.out,
        QStringLiteral("N  Device  Name             Object Type   Instance  Unit  Commandable  Write  Description\n"
                       "1  10      RoomTemperature  Analog Input  1               N            N\n"
                       "2  12      RoomTemperature  Analog Input  1               N            N\n"
                       "3  12      Setpoint         Analog Value  3               Y            Y\n"));
    const Run json = cli({QStringLiteral("ede"), QStringLiteral("--json"), file});
    const QJsonArray objects = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects.at(0).toObject().value("device").toInt(), 10);
    QCOMPARE(objects.at(1).toObject().value("device").toInt(), 12);
    QCOMPARE(objects.at(1).toObject().value("keyname").toString(), QStringLiteral("R2.T"));
}

// 4194304 was listed as a valid instance and a number beyond 32 bits as -1: both are left out now,
// named by their lines, and the run fails, so a build notices.
void TestCliCheck::edeLeavesOutInstancesBeyondBACnet()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("slave.csv"));
    writeFile(file,
        "a\nb\nc\nd\ne\n#mandatory;mandatory\n# keyname;device obj.-instance\n"
        "R1;10;Good;0;4194303\nR2;10;Beyond;0;4194304\nR3;10;Overflow;0;99999999999\n");
    const Run r = cli({QStringLiteral("ede"), file});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(QLatin1String("Good")) && !r.out.contains(QLatin1String("Beyond"))
            && !r.out.contains(QLatin1String("Overflow")) && !r.out.contains(QLatin1String("-1")),
        qPrintable(r.out));
    QCOMPARE(r.err,
        QStringLiteral("tarvex-cli ede: These objects of the EDE file are left out, because their instance is not a "
                       "number from 0 to 4194303:\nline 9: instance \"4194304\"\nline 10: instance \"99999999999\"\n"));
    // The good object is still written as a complete array, so a caller has to look at the exit
    // code to notice that some were left out.
    const Run json = cli({QStringLiteral("ede"), QStringLiteral("--json"), file});
    QCOMPARE(json.code, 1);
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array().size(), 1);
}

void TestCliCheck::edeWithoutKnownObjects()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("devices.csv"));
    // The one entry is a device object, type 8, so the file is valid and yet has nothing to list;
    // that is no failure.
    writeFile(file, "a\nb\nc\nd\ne\n# mandatory;mandatory\n#keyname;x\nD;1;Controller;8;1;;;;;N;N\n");
    Run r = cli({QStringLiteral("ede"), file});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("no object of a known type is listed\n"));
    r = cli({QStringLiteral("ede"), file, QStringLiteral("--json")});
    QCOMPARE(r.code, 0);
    // Checked apart from being empty: array() of a document that failed to parse is empty as well.
    QVERIFY(QJsonDocument::fromJson(r.out.toUtf8()).isArray());
    QVERIFY(QJsonDocument::fromJson(r.out.toUtf8()).array().isEmpty());
}

void TestCliCheck::edeErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no such file
    QTest::addColumn<QString>("message"); // the import window's text (the start of it when unreadable)

    QTest::newRow("six lines") << QByteArray("PROJECT_NAME;x\n2\n3\n4\n#mandatory;mandatory\n#keyname\n")
                               << "Error!! The EDE file has fewer than seven lines";
    // Eight lines are enough; the word "mandatory" is what this one lacks.
    QTest::newRow("no header line") << QByteArray("1\n2\n3\n4\n5\n#optional\n#names\nK;1;Temp;0;3;;;;;N;N\n")
                                    << "Error!! The EDE file has no \"mandatory\" header line: no object is listed";
    QTest::newRow("no such file") << QByteArray() << "Error!! The EDE file cannot be read: ";
}

void TestCliCheck::edeErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("slave.csv"));
    // With an empty content the file is not made, which is the row for a file that does not exist.
    if (!content.isEmpty())
        writeFile(file, content);

    const Run text = cli({QStringLiteral("ede"), file});
    QCOMPARE(text.code, 1);
    QVERIFY(text.out.isEmpty());
    QVERIFY2(text.err.startsWith(QStringLiteral("tarvex-cli ede: ") + message), qPrintable(text.err));

    const Run json = cli({QStringLiteral("ede"), file, QStringLiteral("--json")});
    QCOMPARE(json.code, 1);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // On failure the JSON is an object with this one key in place of the array, so a reader can
    // tell the two apart by the outer type.
    QCOMPARE(o.keys(), QStringList{"error"});
    QVERIFY2(o.value("error").toString().startsWith(message), qPrintable(json.out));
    // Both forms must carry the same sentence; the text form adds the program's name before it and
    // a line break after it.
    QCOMPARE(QStringLiteral("tarvex-cli ede: ") + o.value("error").toString() + QLatin1Char('\n'), text.err);
}

QTEST_GUILESS_MAIN(TestCliCheck)
#include "test_cli_check.moc"
