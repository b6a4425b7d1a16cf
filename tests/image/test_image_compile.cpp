// The configuration compiler: every expected image byte below is written out by hand from the
// image layout, never taken from the compiler itself.

#include "ImageTestSupport.h"

#include "image/Compiler.h"
#include "lang/LanguageTable.h"

#include <QFileInfo>
#include <QtEndian>
#include <QtTest>

using namespace tarvex;
using namespace imagetest;

namespace {

// Wraps the given elements as a ParGen.xml. With an empty text the file exists but has no keys,
// which is not the same as no file: the compiler then works with its defaults for missing keys.
QString P(const QString& children)
{
    return QStringLiteral("<Par_Gen>%1</Par_Gen><!--SW_VERSION = 1.000-->").arg(children);
}

// The text is read as UTF-8 and put in without escaping, so it has to be valid XML content. The
// key fills both tags, as %1 stands twice in the pattern.
QString E(const char* key, const char* text)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(key), QString::fromUtf8(text));
}

QString parGenType(const QString& type)
{
    return P(QStringLiteral("<BACnet_Type>%1</BACnet_Type>").arg(type));
}

// Places in bank2. The BACnet records come first, 1024 of 48 bytes, and end at 49152 = 0xC000.
// Then 256 rule records of 20 bytes reach 0xD400, 256 function records of 12 bytes reach 0xE000,
// and 256 bytes for the devices end the bank at 57600. Bank1 holds the same places counted from
// 0x80000, such as 0x8C000 for the rules.
constexpr int kRules = 0xC000;
// Record 0 of this table stays empty, so function k lies at kFunctions + 12 * k and function 1 at
// 0xD40C.
constexpr int kFunctions = 0xD400;
// Two bytes per address, after two empty words: address n lies at kDevices + 4 + 2 * n, which puts
// address 63 at offset 0x82.
constexpr int kDevices = 0xE000;

} // namespace

// Qt Test runs the private slots as tests, and one with a _data partner once per row of that
// partner's table. Each run makes its own Config, so no files pass from one case to the next.
// Tests that call compile() also need the editor checks to pass; compileUnchecked() shows what the
// compiler makes of texts those checks may refuse.
class TestImageCompile : public QObject {
    Q_OBJECT
private slots:
    void emptyConfiguration();
    void parGenFields_data();
    void parGenFields();
    void bacnetExampleRecords();
    void bacnetFields_data();
    void bacnetFields();
    void bacnetRowSelection();
    void rulesEndAtTheFirstEmptyKey();
    void bacnetTableLimit();
    void inputRuleRecords();
    void inputRuleFields_data();
    void inputRuleFields();
    void dataArraySize_data();
    void dataArraySize();
    void inputRuleSelectionAndLimit();
    void functionRecord();
    void functionFields_data();
    void functionFields();
    void functionTableLimit();
    void deviceWords();
    void messagesFollowTheLanguage_data();
    void messagesFollowTheLanguage();
    void failuresLeaveOldImages_data();
    void failuresLeaveOldImages();
    void faultsOnlyWhereTheRuleIsCompiled();
    void unreadableFileStops();
    void repeatableAndBlindToUnusedTexts();
    void writeImages();
    void writeFailures();
};

void TestImageCompile::emptyConfiguration()
{
    // No file is written, so both banks can be compared whole. Nothing comes from a rule or a key
    // here: bank2 is all zero and bank1 holds its start values, among them the table addresses.
    Config config;
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank1, emptyBank1());
    QCOMPARE(r.bank2, QByteArray(57600, '\0'));
    QCOMPARE(r.bacnetRecords, 0);
    QCOMPARE(r.inputRules, 0);
}

void TestImageCompile::parGenFields_data()
{
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    // The file is there but has no keys. Its defaults differ from those of a missing file: the
    // address is C0 A8 00 05 here and C0 A8 02 CD in emptyBank1().
    const QString none = P(QString());
    QTest::newRow("no keys: IP address") << none << 0x028 << hx("C0 A8 00 05");
    QTest::newRow("no keys: mask") << none << 0x02C << hx("FF FF FF 00");
    QTest::newRow("no keys: gateway off") << none << 0x030 << hx("FF FF FF FF");
    QTest::newRow("no keys: port") << none << 0x03A << hx("C0 BA");
    QTest::newRow("no keys: name") << none << 0x050 << hx("64 65 76 69 63 65 6E 61 6D 65 31 00 00 00 00 00");
    QTest::newRow("no keys: type flags") << none << 0x060 << hx("04 00");
    // From 0x100 on: the MAC, which is 0 for type 0, then max master and max info frames, both 1
    // by default.
    QTest::newRow("no keys: MS/TP bytes") << none << 0x100 << hx("00 01 01 00");
    // A key the file lacks means what the window shows for it: baud index 3, device identifier 1.
    QTest::newRow("no keys: baud") << none << 0x190 << hx("00 E1 00 00"); // 57600
    QTest::newRow("no keys: device identifier") << none << 0x134 << hx("01 00 00 00");
    QTest::newRow("no keys: fixed bytes") << none << 0x1AE << hx("00 01 00 00 00 00 08 08 08 08 08 08 08 08");
    QTest::newRow("no keys: checksum") << none << 0x7FC << hx("B9 1A 00 00"); // 6841
    // BACnet_IP4 goes from its default 5 to 6, so the sum goes from 6841 to 6842 = 0x1ABA. The
    // checksum is the plain sum of the bank's other bytes.
    QTest::newRow("one byte more, checksum one more") << P(E("BACnet_IP4", "6")) << 0x7FC << hx("BA 1A 00 00");

    // Bank1 keeps the address in its written order, IP1 first. The BACnet records in bank2 hold
    // theirs the other way round, last part first.
    QTest::newRow("address bytes") << P(
        E("BACnet_IP1", "10") + E("BACnet_IP2", "1") + E("BACnet_IP3", "2") + E("BACnet_IP4", "3"))
                                   << 0x028 << hx("0A 01 02 03");
    QTest::newRow("address byte not a number") << P(E("BACnet_IP3", "x")) << 0x028 << hx("C0 A8 00 05");
    QTest::newRow("address byte keeps low 8 bits") << P(E("BACnet_IP1", "300")) << 0x028 << hx("2C A8 00 05");
    const QString mask3 = E("BACnet_SM1", "255") + E("BACnet_SM2", "255") + E("BACnet_SM3", "255");
    // A missing SM4 and an unreadable one give different masks: missing reads 00, a text that is
    // no number reads FF. The first three bytes are set to 255, so the fourth is the one that
    // tells.
    QTest::newRow("SM4 missing") << P(mask3) << 0x02C << hx("FF FF FF 00");
    QTest::newRow("SM4 not a number") << P(mask3 + E("BACnet_SM4", "x")) << 0x02C << hx("FF FF FF FF");
    // The same gateway address goes into the cases with the flag on and off, so FF FF FF FF comes
    // from the flag and not from a missing address.
    const QString gateway
        = E("BACnet_GAT1", "10") + E("BACnet_GAT2", "0") + E("BACnet_GAT3", "0") + E("BACnet_GAT4", "1");
    QTest::newRow("gateway on") << P(E("BACnet_EN_GAT", "1") + gateway) << 0x030 << hx("0A 00 00 01");
    QTest::newRow("gateway off") << P(E("BACnet_EN_GAT", "0") + gateway) << 0x030 << hx("FF FF FF FF");
    // The window takes only "1" for on: any other text leaves the gateway off.
    QTest::newRow("gateway flag other text is off")
        << P(E("BACnet_EN_GAT", "true") + gateway) << 0x030 << hx("FF FF FF FF");
    // 70000 - 65536 = 4464 = 0x1170, stored low byte first. A text that is no number gives the
    // default instead, 47808 = 0xBAC0.
    QTest::newRow("port modulo 65536") << P(E("BACnet_PORT", "70000")) << 0x03A << hx("70 11");
    QTest::newRow("port not a number") << P(E("BACnet_PORT", "x")) << 0x03A << hx("C0 BA");
    // Twenty letters are cut to fifteen, A to O, because the last of the 16 bytes stays zero and
    // ends the text.
    QTest::newRow("name of 20 characters") << P(E("BACnet_NAME_STA", "ABCDEFGHIJKLMNOPQRST")) << 0x050
                                           << hx("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 00");
    // A key that is there but empty gives an empty name; the default name belongs to a missing
    // key.
    QTest::newRow("empty name") << P(E("BACnet_NAME_STA", "")) << 0x050 << QByteArray(16, '\0');
    // Blanks are kept as name bytes, so the XML reader must not drop a text that holds nothing but
    // blanks. Type 1 is set because that type takes the name from BACnet_Ser_NAME_STA.
    QTest::newRow("name of blanks only") << P(E("BACnet_Type", "1") + E("BACnet_Ser_NAME_STA", "  ")) << 0x050
                                         << hx("20 20 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("name byte is the character's low byte")
        << P(E("BACnet_NAME_STA", "A\xC3\xA9")) << 0x050 << hx("41 E9 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    QTest::newRow("MS/TP name for type 1")
        << P(E("BACnet_Type", "1") + E("BACnet_NAME_STA", "ipname") + E("BACnet_Ser_NAME_STA", "mstp")) << 0x050
        << hx("6D 73 74 70 00 00 00 00 00 00 00 00 00 00 00 00");

    // The three keys get different numbers, so each result shows which one was read. Type 1 takes
    // 12 = 0x0C as MAC, and types 1 and 2 take 5000 = 0x1388 as instance. Type 0 takes 777 =
    // 0x0309 as instance and writes MAC 0.
    const QString identity = E("BACnet_Ser_ID", "12") + E("BACnet_Ser_DEV_IDE", "5000") + E("BACnet_DEV_IDE", "777");
    QTest::newRow("type 1: MAC") << P(E("BACnet_Type", "1") + identity) << 0x100 << hx("0C");
    QTest::newRow("type 1: instance") << P(E("BACnet_Type", "1") + identity) << 0x134 << hx("88 13 00 00");
    // One flag per type in the 16-bit word at 0x060: type 0 sets 0x0004, type 1 0x2000, type 2
    // 0x0200. Type 5 sets none, and an unreadable type counts as 0.
    QTest::newRow("type 1: flags") << P(E("BACnet_Type", "1") + identity) << 0x060 << hx("00 20");
    QTest::newRow("type 0: MAC") << P(E("BACnet_Type", "0") + identity) << 0x100 << hx("00");
    QTest::newRow("type 0: instance") << P(E("BACnet_Type", "0") + identity) << 0x134 << hx("09 03 00 00");
    QTest::newRow("type 0: flags") << P(E("BACnet_Type", "0") + identity) << 0x060 << hx("04 00");
    QTest::newRow("type 2: flags") << P(E("BACnet_Type", "2") + identity) << 0x060 << hx("00 02");
    QTest::newRow("type 2: instance") << P(E("BACnet_Type", "2") + identity) << 0x134 << hx("88 13 00 00");
    QTest::newRow("type 5: no flag") << P(E("BACnet_Type", "5")) << 0x060 << hx("00 00");
    QTest::newRow("type not a number is BACnet/IP") << P(E("BACnet_Type", "x")) << 0x060 << hx("04 00");
    QTest::newRow("instance -1") << P(E("BACnet_DEV_IDE", "-1")) << 0x134 << hx("FF FF FF FF");

    // The key holds an index into a list of rates: 0 gives 9600 = 0x2580, 3 gives 57600, 4 gives
    // 76800 and 5 gives 115200. A number outside the list, such as 9 or -1, falls back to 9600,
    // while a text that is no number falls back to index 3.
    QTest::newRow("baud index 0") << P(E("BACnet_Ser_Baudrate", "0")) << 0x190 << hx("80 25 00 00");
    QTest::newRow("baud not an index is the window's default")
        << P(E("BACnet_Ser_Baudrate", "x")) << 0x190 << hx("00 E1 00 00");
    QTest::newRow("baud index 4") << P(E("BACnet_Ser_Baudrate", "4")) << 0x190 << hx("00 2C 01 00");
    QTest::newRow("baud index 5") << P(E("BACnet_Ser_Baudrate", "5")) << 0x190 << hx("00 C2 01 00");
    QTest::newRow("baud index 9") << P(E("BACnet_Ser_Baudrate", "9")) << 0x190 << hx("80 25 00 00");
    QTest::newRow("baud index -1") << P(E("BACnet_Ser_Baudrate", "-1")) << 0x190 << hx("80 25 00 00");
    QTest::newRow("parity 2") << P(E("BACnet_Ser_Parity", "2")) << 0x1A8 << hx("02");
    QTest::newRow("max master and info frames")
        << P(E("BACnet_Ser_Max_Master", "127") + E("BACnet_Ser_Max_Info_Frames", "100")) << 0x101 << hx("7F 64");
    QTest::newRow("max master not a number") << P(E("BACnet_Ser_Max_Master", "x")) << 0x101 << hx("01");
    QTest::newRow("console port") << P(E("DALI_CONSOLE_PORT", "10002")) << 0x038 << hx("12 27");
    QTest::newRow("console port not a number") << P(E("DALI_CONSOLE_PORT", "x")) << 0x038 << hx("11 27");
    // Both flags share the third byte from 0x764: the scan key sets 01 and the DALI 2 key 02,
    // together 03. Blanks are not trimmed here, so " 1" leaves the flag off, unlike the Enable of
    // a rule, where " Y " counts.
    QTest::newRow("DALI flags") << P(E("DALI_DISABLE_SCAN", "1") + E("DALI_ENABLE_DALI_2", "1")) << 0x764
                                << hx("00 00 03 00");
    QTest::newRow("DALI scan only") << P(E("DALI_DISABLE_SCAN", "1") + E("DALI_ENABLE_DALI_2", "0")) << 0x764
                                    << hx("00 00 01 00");
    QTest::newRow("DALI flags only exactly 1")
        << P(E("DALI_DISABLE_SCAN", " 1") + E("DALI_ENABLE_DALI_2", "true")) << 0x764 << hx("00 00 00 00");

    QTest::newRow("declaration before the root") << QStringLiteral(
        "<?xml version=\"1.0\"?><!-- saved elsewhere --><Par_Gen><BACnet_IP1>10</BACnet_IP1></Par_Gen>")
                                                 << 0x028 << hx("0A A8 00 05");
    // The root name of ParGen.xml plays no part, while DALI2_Access.xml is refused when its root
    // is not DALI2_Access.
    QTest::newRow("root name not compared")
        << QStringLiteral("<Other><BACnet_IP1>10</BACnet_IP1></Other>") << 0x028 << hx("0A A8 00 05");
    QTest::newRow("first occurrence counts")
        << P(E("BACnet_IP1", "10") + E("BACnet_IP1", "11")) << 0x028 << hx("0A A8 00 05");
    QTest::newRow("key names are exact") << P(E("bacnet_ip1", "10")) << 0x028 << hx("C0 A8 00 05");
}

void TestImageCompile::parGenFields()
{
    QFETCH(QString, parGen);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    Config config;
    config.write(QStringLiteral("ParGen.xml"), parGen);
    // The table holds values the checks refuse, such as type 5, so the checks are left out here.
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    // As many bytes are compared as the row states, and as hex text, so a failure prints readable
    // bytes. The bytes around them are not looked at.
    QCOMPARE(r.bank1.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestImageCompile::bacnetExampleRecords()
{
    Config config;
    config.write(QStringLiteral("BACnet_Master_Access.xml"), bacnetFile(row(readRow()), row(writeRow())));
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Layout of a record, by offset: address 0, service 8, data type 9, priority 10, byte count
    // 11, flags 12, destination flag 14, property 16, object type 18, max errors 20, position 22,
    // period 24, instance 28, destination network 32, destination length 34, destination address
    // from 35. The poll time 1000 = 0x03E8 gives E8 03 00 00, low byte first.
    const QByteArray read = hx("14 01 A8 C0 00 00 00 00  0C 00 00 04 02 00 00 00  55 00 00 00 00 00 05 00"
                               "E8 03 00 00 03 00 00 00  01 00 01 00  00 00 00 00 00 00 00 00 00 00 00 00");
    // The write rule has service 0F in place of 0C, and data type 04 for Real and priority 08,
    // which a read leaves zero. Its period stays zero although PollTime is 500, because OnTimer is
    // N.
    const QByteArray write = hx("14 01 A8 C0 00 00 00 00  0F 04 08 04 02 00 00 00  55 00 02 00 00 00 05 00"
                                "00 00 00 00 07 00 00 00  01 00 01 00  00 00 00 00 00 00 00 00 00 00 00 00");
    // Reads are placed before writes, so the write rule is record 1 at byte 48, and the count at
    // 0x104 is 2.
    QCOMPARE(r.bank2.mid(0, 48).toHex(' '), read.toHex(' '));
    QCOMPARE(r.bank2.mid(48, 48).toHex(' '), write.toHex(' '));
    QCOMPARE(r.bank1.mid(0x104, 4), hx("02 00 00 00"));
    QCOMPARE(r.bank1.mid(0x0FC, 4), hx("00 00 08 00"));
}

void TestImageCompile::bacnetFields_data()
{
    QTest::addColumn<QString>("type"); // BACnet_Type of ParGen.xml; empty: no ParGen.xml
    QTest::addColumn<bool>("write");
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    auto add = [](const char* name, const QString& type, bool write, const QStringList& o, int offset,
                   const char* bytes) { QTest::newRow(name) << type << write << o << offset << hx(bytes); };
    // Codes as the cases show them: Device n is n, Group n is 63 + n, Broadcast is 80, Scene n is
    // 80 + n, and a bare number n is data place 100 + n. Group 2 gives 65 = 0x41, Scene 16 gives
    // 96 = 0x60, and 12 gives 112 = 0x70.
    const QString none;
    // Position codes.
    add("position Group 2", none, false, {"Position=Group 2"}, 22, "41 00");
    add("position number 12", none, false, {"Position=12"}, 22, "70 00");
    add("position 0 is data place 0", none, false, {"Position=0"}, 22, "64 00");
    add("position Scene 1", none, false, {"Position=Scene 1"}, 22, "51 00");
    add("position Scene 16", none, false, {"Position=Scene 16"}, 22, "60 00");
    add("position Broadcast", none, false, {"Position=Broadcast"}, 22, "50 00");
    add("position Device 63", none, false, {"Position=Device 63"}, 22, "3F 00");
    // A number out of range, another letter case, a leading zero, a negative number, an empty text
    // and a missing attribute each give 0 without the checks, and no error.
    add("position Device 64", none, false, {"Position=Device 64"}, 22, "00 00");
    add("position Group 17", none, false, {"Position=Group 17"}, 22, "00 00");
    add("position lower case", none, false, {"Position=device 5"}, 22, "00 00");
    add("position with leading zero", none, false, {"Position=Device 05"}, 22, "00 00");
    add("position negative", none, false, {"Position=-1"}, 22, "00 00");
    add("position empty", none, false, {"Position="}, 22, "00 00");
    add("position missing", none, false, {"-Position"}, 22, "00 00");
    add("position of a write row", none, true, {"Position=10"}, 22, "6E 00");
    // Slave address by BACnet type.
    add("type 0 from ParGen", "0", false, {}, 0, "14 01 A8 C0 00 00 00 00 0C 00 00 04 02");
    // For type 1 the key is a single number, 17 = 0x11, in place of a dotted address. The flag
    // byte at 12 follows the type: 02 for type 0, 04 for type 1, 08 for type 2 and 00 for type 7.
    add("type 1 MAC", "1", false, {"IP_Address_Slave_ID=17"}, 0, "11 00 00 00 00 00 00 00 0C 00 00 04 04");
    add("type 1 MAC not a number", "1", false, {"IP_Address_Slave_ID=x"}, 0, "01 00 00 00 00 00 00 00");
    add("type 1 MAC with a trailing blank", "1", false, {"IP_Address_Slave_ID=17 "}, 0, "11");
    add("type 1 MAC low byte", "1", false, {"IP_Address_Slave_ID=300"}, 0, "2C");
    add("type 2 no address", "2", false, {}, 0, "00 00 00 00 00 00 00 00 0C 00 00 04 08");
    add("type 7 no address, no flag", "7", false, {}, 0, "00 00 00 00 00 00 00 00 0C 00 00 04 00");
    add("IP with two dots", none, false, {"IP_Address_Slave_ID=192.168.1"}, 0, "00 00 00 00");
    add("IP parts trimmed", none, false, {"IP_Address_Slave_ID= 10 . 0 .0. 1 "}, 0, "01 00 00 0A");
    // The fifth part costs the fourth its value: the lowest byte is 0 while 3, 2 and 1 keep their
    // places.
    add("IP fifth part", none, false, {"IP_Address_Slave_ID=1.2.3.4.5"}, 0, "00 03 02 01");
    add("IP part not a number", none, false, {"IP_Address_Slave_ID=1.2.x.4"}, 0, "04 00 02 01");
    // The parts are added up, not cut to a byte: 3 * 256 + 256 = 1024 = 0x0400, so the third part
    // reads 4 and the last 0.
    add("IP part above 255 carries", none, false, {"IP_Address_Slave_ID=1.2.3.256"}, 0, "00 04 02 01");
    // Periods.
    add("read poll time", none, false, {"PollTime=250"}, 24, "FA 00 00 00");
    // For a read, a missing or unreadable PollTime gives 1000. A write has a period only with
    // OnTimer on, a flag that is read trimmed and in either letter case; 500 = 0x01F4 then gives
    // F4 01.
    add("read poll time missing", none, false, {"-PollTime"}, 24, "E8 03 00 00");
    add("read poll time not a number", none, false, {"PollTime=x"}, 24, "E8 03 00 00");
    add("write timer off", none, true, {}, 24, "00 00 00 00");
    add("write timer on", none, true, {"OnTimer=Y"}, 24, "F4 01 00 00");
    add("write timer flag trimmed", none, true, {"OnTimer= y "}, 24, "F4 01 00 00");
    // A timed write without PollTime has no period; an empty one is no number: the default.
    add("write timer on, poll time missing", none, true, {"OnTimer=Y", "-PollTime"}, 24, "00 00 00 00");
    add("write timer on, poll time empty", none, true, {"OnTimer=Y", "PollTime="}, 24, "E8 03 00 00");
    add("write timer off, poll time missing", none, true, {"-PollTime"}, 24, "00 00 00 00");
    add("write timer on, poll time not a number", none, true, {"OnTimer=Y", "PollTime=x"}, 24, "E8 03 00 00");
    // Service, flags and write fields.
    add("write on change", none, true, {"OnChange=Y"}, 12, "12");
    // OnChange adds 0x10 to the flag byte of a write, 02 becoming 12. A read row with the same
    // attribute keeps 02.
    add("on change ignored on a read row", none, false, {"OnChange=Y"}, 12, "02");
    add("write data type trimmed", none, true, {"Data_Type= unsigned int "}, 9, "02");
    add("write data type unlisted", none, true, {"Data_Type=Float"}, 9, "00");
    add("write data type missing", none, true, {"-Data_Type"}, 9, "00");
    add("write priority not a number", none, true, {"Priority=x"}, 10, "00");
    add("read ignores data type and priority", none, false, {"Data_Type=Real", "Priority=8"}, 8, "0C 00 00");
    add("NumByte low byte", none, false, {"NumByte=260"}, 11, "04");
    // Name tables.
    add("property number 512", none, false, {"Property=512"}, 16, "00 02");
    // An unlisted property text gives 0, while a plain number is taken as it stands: 512 = 0x0200
    // and, for object types, 130 = 0x82.
    add("property unlisted text", none, false, {"Property=Bogus"}, 16, "00 00");
    add("property in lower case", none, false, {"Property= present value (85)"}, 16, "55 00");
    add("property Number of States", none, false, {"Property=Number of States (74)"}, 16, "4A 00");
    add("property missing", none, false, {"-Property"}, 16, "00 00");
    add("object type number 130", none, false, {"Object_Type=130"}, 18, "82 00");
    add("object type trimmed, any case", none, false, {"Object_Type= binary value "}, 18, "05 00");
    add("object type Life Safety Zone", none, false, {"Object_Type=Life Safety Zone"}, 18, "16 00");
    // Upper case beyond ASCII: the long s (U+017F) is an S in upper case, the dotless i (U+0131) an I.
    add("object type with letters beyond ASCII", none, false, {"Object_Type=multi-\u017Ftate \u0131nput"}, 18, "0D 00");
    add("object type with a letter beyond ASCII that is no name", none, false, {"Object_Type=Analog Input\u00E9"}, 18,
        "00 00");
    add("object type Positive Integer Value", none, false, {"Object_Type=Positive Integer Value"}, 18, "30 00");
    add("object type missing", none, false, {"-Object_Type"}, 18, "00 00");
    add("max errors", none, false, {"MaxError=65535"}, 20, "FF FF");
    add("max errors not a number", none, false, {"MaxError=x"}, 20, "00 00");
    add("instance", none, false, {"Instance=4194303"}, 28, "FF FF 3F 00");
    add("instance not a number", none, false, {"Instance=x"}, 28, "00 00 00 00");
    // The check accepts the unsigned 32-bit range; the image keeps the value itself.
    add("instance 2147483648", none, false, {"Instance=2147483648"}, 28, "00 00 00 80");
    add("instance 4294967295", none, false, {"Instance=4294967295"}, 28, "FF FF FF FF");
    // Destination.
    add("destination flag", none, false, {"Enable_Destination=Y"}, 14, "02");
    add("destination flag trimmed", none, false, {"Enable_Destination= y "}, 14, "02");
    add("destination flag missing", none, false, {"-Enable_Destination"}, 14, "00");
    // Enable_Destination is N in the base rule, and the destination is still written. The network,
    // 1, is stored low byte first, the two-byte address high byte first: 4097 = 0x1001 gives 10
    // 01.
    add("destination length 2, compiled while off", none, false, {"Destination_Length=2", "Destination_Address=4097"},
        32, "01 00 02 10 01 00");
    add("destination length 2 not a number", none, false, {"Destination_Length=2", "Destination_Address=x"}, 34,
        "02 00 01");
    // Length 6 is an IPv4 address in written order and its port, high byte first: 47808 = 0xBAC0.
    // Without the port the six bytes are zero, the address included.
    add("destination length 6", none, false, {"Destination_Length=6", "Destination_Address=192.168.0.15:47808"}, 34,
        "06 C0 A8 00 0F BA C0 00 00");
    add("destination length 6 without port", none, false, {"Destination_Length=6", "Destination_Address=192.168.0.15"},
        34, "06 00 00 00 00 00 00 00 00");
    // The M forms take a list of bytes. A piece above 255 counts as 0 here, while the plain length
    // 1 keeps the low byte, 300 = 0x12C giving 2C.
    add("destination M3", none, false, {"Destination_Length=M3", "Destination_Address=1,2,300"}, 34, "03 01 02 00 00");
    add("destination m4 trimmed", none, false, {"Destination_Length= m4 ", "Destination_Address= 10, 0,0 ,1 "}, 34,
        "04 0A 00 00 01 00");
    // The length byte says 2, but eight of the nine pieces are still copied; the ninth is dropped.
    add("destination M form keeps eight pieces", none, false,
        {"Destination_Length=M2", "Destination_Address=1,2,3,4,5,6,7,8,9"}, 34, "02 01 02 03 04 05 06 07 08 00");
    // M without a digit, a missing length and an unreadable one each count as length 1.
    add("destination M without a digit", none, false, {"Destination_Length=M", "Destination_Address=5"}, 34, "01 05");
    add("destination length 1", none, false, {"Destination_Length=1", "Destination_Address=25"}, 34, "01 19");
    add("destination length 1 low byte", none, false, {"Destination_Length=1", "Destination_Address=300"}, 34, "01 2C");
    add("destination length missing", none, false, {"-Destination_Length", "-Destination_Address"}, 34, "01 00");
    add("destination length not a number", none, false, {"Destination_Length=x", "Destination_Address=25"}, 34,
        "01 19");
    add("destination network missing", none, false, {"-Destination_Network"}, 32, "01 00");
    add("destination network not a number", none, false, {"Destination_Network=x"}, 32, "01 00");
    add("destination network 65535", none, false, {"Destination_Network=65535"}, 32, "FF FF");
}

void TestImageCompile::bacnetFields()
{
    QFETCH(QString, type);
    QFETCH(bool, write);
    QFETCH(QStringList, overrides);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    Config config;
    // Without a ParGen.xml the addresses are read as for type 0, as the example records show.
    if (!type.isEmpty())
        config.write(QStringLiteral("ParGen.xml"), parGenType(type));
    // The folder holds one rule, so it is record 0 whichever list it is in, and the row's offset
    // is an offset in bank2 as well.
    const QString r1 = row(with(write ? writeRow() : readRow(), overrides));
    config.write(
        QStringLiteral("BACnet_Master_Access.xml"), write ? bacnetFile(QString(), r1) : bacnetFile(r1, QString()));
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank2.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
    QCOMPARE(r.bank2.mid(48, 48), QByteArray(48, '\0'));
}

void TestImageCompile::bacnetRowSelection()
{
    // Reads: 1 (Y), 2 (N), 3 (" n "), 4 (no Enable), 5 ("y"), 6 (" Y "), 7 ("Yes");
    // writes: 8 (Y), 9 (N), 10 ("X"), 11 ("").
    const QString reads = row(with(readRow(), {"Instance=1"})) + row(with(readRow(), {"Instance=2", "Enable=N"}))
        + row(with(readRow(), {"Instance=3", "Enable= n "})) + row(with(readRow(), {"Instance=4", "-Enable"}))
        + row(with(readRow(), {"Instance=5", "Enable=y"})) + row(with(readRow(), {"Instance=6", "Enable= Y "}))
        + row(with(readRow(), {"Instance=7", "Enable=Yes"}));
    const QString writes = row(with(writeRow(), {"Instance=8"})) + row(with(writeRow(), {"Instance=9", "Enable=N"}))
        + row(with(writeRow(), {"Instance=10", "Enable=X"})) + row(with(writeRow(), {"Instance=11", "Enable="}));
    Config config;
    config.write(QStringLiteral("BACnet_Master_Access.xml"), bacnetFile(reads, writes));
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Four of the seven reads and one of the four writes take part. The records close up over the
    // disabled rows, so instances 1, 4, 5 and 6 fill records 0 to 3 and the first write follows at
    // once as record 4.
    const struct {
        int record;
        const char* service;
        const char* instance;
    } expected[] = {{0, "0C", "01"}, {1, "0C", "04"}, {2, "0C", "05"}, {3, "0C", "06"}, {4, "0F", "08"}};
    for (const auto& e : expected) {
        QCOMPARE(r.bank2.mid(e.record * 48 + 8, 1), hx(e.service));
        QCOMPARE(r.bank2.mid(e.record * 48 + 28, 4), hx(e.instance) + hx("00 00 00"));
    }
    // Records 5 to 1023 stay empty up to 1024 * 48 = 49152, where the input rules begin.
    QCOMPARE(r.bank2.mid(5 * 48, 49152 - 5 * 48), QByteArray(49152 - 5 * 48, '\0'));
    QCOMPARE(r.bank1.mid(0x104, 4), hx("05 00 00 00"));
}

void TestImageCompile::rulesEndAtTheFirstEmptyKey()
{
    // Rows below the first empty key are no rules; with nothing filled below, that is no fault.
    Config config;
    // A key of one blank counts as empty, so the second row ends the list although its Enable is
    // still Y.
    config.write(QStringLiteral("BACnet_Master_Access.xml"),
        bacnetFile(row(with(readRow(), {"Instance=1"})) + row(with(readRow(), {"IP_Address_Slave_ID= ", "Instance=2"})),
            QString()));
    // Had the second rule counted, its position 99 would have raised the array size at 0x078 to
    // 100 = 0x64; the expected 0B is 10 + 1.
    config.write(QStringLiteral("DALI2_Access.xml"),
        dali2File(row(functionRule()) + row(with(functionRule(), {"Function="})),
            row(sensorRule()) + row(with(sensorRule(), {"DeviceSensor=", "Position=99"}))));
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank1.mid(0x104, 4), hx("01 00 00 00"));
    QCOMPARE(r.bank2.mid(48, 48), QByteArray(48, '\0'));
    QCOMPARE(r.bank1.mid(0x628, 4), hx("01 00 00 00"));
    QCOMPARE(r.bank1.mid(0x078, 4), hx("0B 00 00 00")); // position 10 only
    QCOMPARE(r.functionRules, 1);
    QCOMPARE(r.bank2.mid(kFunctions + 24, 12), QByteArray(12, '\0'));
}

void TestImageCompile::bacnetTableLimit()
{
    // 512 rules in each list, as the window holds: every one is compiled, reads first.
    QString reads;
    QString writes;
    // Instances 0 to 511 for reads and 1000 to 1511 for writes mark the records, so a shifted or
    // swapped record shows up by its number.
    for (int i = 0; i < 512; ++i) {
        reads += row(with(readRow(), {QStringLiteral("Instance=%1").arg(i)}));
        writes += row(with(writeRow(), {QStringLiteral("Instance=%1").arg(1000 + i)}));
    }
    Config config;
    config.write(QStringLiteral("BACnet_Master_Access.xml"), bacnetFile(reads, writes));
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank1.mid(0x104, 4), hx("00 04 00 00"));
    QCOMPARE(r.bank2.mid(511 * 48 + 28, 4), hx("FF 01 00 00")); // read 511
    QCOMPARE(r.bank2.mid(512 * 48 + 28, 4), hx("E8 03 00 00")); // write 0 = instance 1000
    QCOMPARE(r.bank2.mid(1023 * 48 + 28, 4), hx("E7 05 00 00")); // write 511 = instance 1511
    // The full table ends exactly at 0xC000; zeros from there on show that it did not run into the
    // rule, function or device tables.
    QCOMPARE(r.bank2.mid(kRules, 57600 - kRules), QByteArray(57600 - kRules, '\0'));
}

void TestImageCompile::inputRuleRecords()
{
    // In a rule record the word at 0 is followed by the send period at 4, the time-out at 8, the
    // position at 12, the command at 14 and the function number at 16.
    const QString rules = row(sensorRule())
        + row(with(sensorRule(), {"DeviceSensor=Device", "Type=Led Lamp", "ChannelNumber=63", "Instance=0"}));
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(QString(), rules));
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    // The first four bytes are one word, low byte first. The instance is in bits 0 to 7, the
    // channel from bit 8 and the type from bit 14; a sensor adds bit 18 and a value of two bytes
    // bit 29. Push Button is type 1, so 2 + 0x500 + 0x4000 + 0x40000 + 0x20000000 = 0x20044502,
    // which reads 02 45 04 20.
    QCOMPARE(r.bank2.mid(kRules, 20).toHex(' '),
        hx("02 45 04 20 E8 03 00 00 88 13 00 00 0A 00 07 00 03 00 00 00").toHex(' '));
    // Channel 63 gives 0x3F00 and Led Lamp, type 6, gives 6 * 0x4000 = 0x18000, together 0x1BF00.
    // The sensor bit 18 and the size bit 29 stay clear.
    QCOMPARE(r.bank2.mid(kRules + 20, 4), hx("00 BF 01 00")); // 114432: NumBytes 2 does not count for a device
    QCOMPARE(r.bank2.mid(kRules + 40, 20), QByteArray(20, '\0'));
    QCOMPARE(r.bank1.mid(0x628, 4), hx("02 00 00 00"));
    // Both rules use position 10, so the array size is 11 whatever the number of rules.
    QCOMPARE(r.bank1.mid(0x078, 4), hx("0B 00 00 00"));
}

void TestImageCompile::inputRuleFields_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    auto add = [](const char* name, const QStringList& o, int offset, const char* bytes) {
        QTest::newRow(name) << o << offset << hx(bytes);
    };
    add("sensor of one byte", {"NumBytes=1"}, 0, "02 45 04 00");
    add("sensor NumBytes not a number", {"NumBytes=x"}, 0, "02 45 04 00");
    add("device without NumBytes",
        {"DeviceSensor=Device", "Type=Led Lamp", "ChannelNumber=63", "Instance=0", "-NumBytes"}, 0, "00 BF 01 00");
    // Light Sensor is type 4 of the sensor list: 4 * 0x4000 + 0x40000 = 0x50000, and channel 5 and
    // instance 2 fill the low bytes. Dimmer is not in that list and adds nothing, which leaves the
    // sensor bit 0x40000.
    add("sensor type list", {"Type=Light Sensor"}, 0, "02 05 05 20");
    add("device type on a sensor is unlisted", {"Type=Dimmer"}, 0, "02 05 04 20");
    // The lower-case word is not taken for Sensor, so the rule is compiled as a device: Dimmer is
    // found in the device list, type 4 = 0x10000, and neither the sensor bit nor NumBytes counts.
    add("DeviceSensor compared exactly", {"DeviceSensor=sensor", "Type=Dimmer"}, 0, "02 05 01 00");
    // Trimmed, and the type in any letter case, as the checks accept them.
    add("DeviceSensor trimmed", {"DeviceSensor= Sensor ", "Type=Light Sensor"}, 0, "02 05 05 20");
    add("type in any letter case", {"Type= light SENSOR "}, 0, "02 05 05 20");
    add("sensor NumBytes trimmed", {"NumBytes=2 "}, 0, "02 45 04 20");
    add("sensor with an empty NumBytes is one byte", {"NumBytes="}, 0, "02 45 04 00");
    // The Event, which the window keeps with the rule: bits 19 to 28 of the rule word.
    add("event name", {"Event=Short Press"}, 0, "02 45 14 20");
    // The event number is shifted by 19 bits. Button Stuck is 15, and 15 * 8 = 0x78 in the third
    // byte joins the 04 already there: 7C. Event 7 gives 0x38 + 0x04 = 3C. A name in another
    // letter case or an empty text adds nothing.
    add("event Button Stuck", {"Event=Button Stuck"}, 0, "02 45 7C 20");
    add("event number", {"Event=7"}, 0, "02 45 3C 20");
    add("event names are exact", {"Event=short press"}, 0, "02 45 04 20");
    add("event empty", {"Event="}, 0, "02 45 04 20");
    // The channel is added at bit 8 without a limit to six bits. 64 * 256 = 0x4000 is one step of
    // the type field, so Dimmer's 0x10000 becomes 0x14000.
    add("channel carries into the type", {"DeviceSensor=Device", "Type=Dimmer", "ChannelNumber=64", "Instance=0"}, 0,
        "00 40 01 00");
    add("channel keeps its low byte", {"ChannelNumber=261"}, 0, "02 45 04 20");
    add("instance keeps its low byte", {"Instance=258"}, 0, "02 45 04 20");
    add("channel missing", {"-ChannelNumber"}, 0, "02 40 04 20");
    // An unreadable period is 0 here, while the PollTime of a BACnet read rule falls back to 1000.
    add("send period not a number", {"TimeSend=x"}, 4, "00 00 00 00");
    add("time-out missing", {"-TimeOut"}, 8, "00 00 00 00");
    add("position not a number", {"Position=x"}, 12, "00 00");
    add("position missing", {"-Position"}, 12, "00 00");
    add("position keeps 16 bits", {"Position=70000"}, 12, "70 11");
    add("command low byte", {"Command=300"}, 14, "2C 00");
    add("command not a number", {"Command=x"}, 14, "00");
    add("function none", {"Function=0 - None"}, 16, "00 00 00 00");
    add("function bare number", {"Function=7"}, 16, "07 00 00 00");
    // The number ends at the first blank or tab once leading blanks are gone, so the text behind
    // it may hold further dashes. A text without a number in front gives function 0, the same as 0
    // - None.
    add("function number before the first blank", {"Function=12 - Twelve - more"}, 16, "0C 00 00 00");
    add("function not a number", {"Function=x - y"}, 16, "00 00 00 00");
    add("function empty", {"Function="}, 16, "00 00 00 00");
    add("function number after leading blanks", {"Function= 3 - Kitchen"}, 16, "03 00 00 00");
    add("function number before a tab", {"Function=4\t- Hall"}, 16, "04 00 00 00");
}

void TestImageCompile::inputRuleFields()
{
    QFETCH(QStringList, overrides);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(QString(), row(with(sensorRule(), overrides))));
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank2.mid(kRules + offset, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestImageCompile::dataArraySize_data()
{
    QTest::addColumn<QStringList>("positions"); // "-": the rule has no Position
    QTest::addColumn<QByteArray>("expected");
    // The size at 0x078 is the highest position plus one, whatever the order: 10 + 1 = 0B.
    // Unreadable and negative positions do not take part, so a list of nothing else gives 0.
    QTest::newRow("3, 10, 7") << QStringList{"3", "10", "7"} << hx("0B 00 00 00");
    QTest::newRow("single 0") << QStringList{"0"} << hx("01 00 00 00");
    QTest::newRow("not a number") << QStringList{"x"} << hx("00 00 00 00");
    QTest::newRow("negative") << QStringList{"-4"} << hx("00 00 00 00");
    QTest::newRow("5 and not a number") << QStringList{"5", "x"} << hx("06 00 00 00");
    // 2147483647 + 1 = 0x80000000 no longer fits a signed 32-bit integer, so the sum has to be
    // made wider or unsigned.
    QTest::newRow("largest integer") << QStringList{"2147483647"} << hx("00 00 00 80");
    // A rule without Position takes place 0, so it counts; an empty Position is no number.
    QTest::newRow("missing") << QStringList{"-"} << hx("01 00 00 00");
    // The missing one supplies place 0 and thereby size 1; the unreadable one supplies nothing. In
    // the rule record both write position 0, so the size is where they differ.
    QTest::newRow("missing and not a number") << QStringList{"x", "-"} << hx("01 00 00 00");
    QTest::newRow("5 and missing") << QStringList{"-", "5"} << hx("06 00 00 00");
    QTest::newRow("empty") << QStringList{""} << hx("00 00 00 00");
}

void TestImageCompile::dataArraySize()
{
    QFETCH(QStringList, positions);
    QFETCH(QByteArray, expected);
    QList<Attrs> rules;
    // The mark "-" becomes the override that removes the attribute; an empty string becomes
    // "Position=", which keeps the attribute and leaves it empty.
    for (const QString& p : positions)
        rules << with(
            sensorRule(), {p == QLatin1String("-") ? QStringLiteral("-Position") : QStringLiteral("Position=") + p});
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(QString(), rows(rules)));
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank1.mid(0x078, 4), expected);
    // The map of a table being edited asks for the same size, without compiling.
    const ConfigurationModels models = readConfigurationFiles(ConfigurationFiles::inFolder(config.path()));
    // The four expected bytes are read as an unsigned number before they are widened, so 00 00 00
    // 80 is 2147483648 here and not a negative size.
    QCOMPARE(
        dataArraySizeBeforeChecks(models), std::optional<qint64>(qFromLittleEndian<quint32>(expected.constData())));
}

void TestImageCompile::inputRuleSelectionAndLimit()
{
    {
        // Enable as the window reads it: "Y" in either case (blanks ignored), or absent; the
        // compiled rules close up.
        const QList<Attrs> rules{with(sensorRule(), {"Position=1"}), with(sensorRule(), {"Position=2", "Enable=N"}),
            with(sensorRule(), {"Position=3", "-Enable"}), with(sensorRule(), {"Position=4", "Enable=y"}),
            with(sensorRule(), {"Position=5", "Enable="}), with(sensorRule(), {"Position=6", "Enable= n"}),
            with(sensorRule(), {"Position=7"})};
        Config config;
        config.write(QStringLiteral("DALI2_Access.xml"), dali2File(QString(), rows(rules)));
        const CompileResult r = config.compileUnchecked();
        QVERIFY2(r.ok, qPrintable(r.error));
        // The positions double as rule numbers. Rules 2, 5 and 6 are disabled by "N", an empty
        // text and " n"; the others fill records 0 to 3 without a gap.
        const char* positions[] = {"01 00", "03 00", "04 00", "07 00"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(r.bank2.mid(kRules + 20 * i + 12, 2), hx(positions[i]));
        QCOMPARE(r.bank2.mid(kRules + 80, 20), QByteArray(20, '\0'));
        QCOMPARE(r.bank1.mid(0x628, 4), hx("04 00 00 00"));
        QCOMPARE(r.bank1.mid(0x078, 4), hx("08 00 00 00"));
    }
    {
        // 256 enabled rules, the whole table: all compiled.
        QList<Attrs> rules;
        for (int i = 0; i < 256; ++i)
            rules << with(sensorRule(), {QStringLiteral("Position=%1").arg(i)});
        Config config;
        config.write(QStringLiteral("DALI2_Access.xml"), dali2File(QString(), rows(rules)));
        const CompileResult r = config.compileUnchecked();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.bank1.mid(0x628, 4), hx("00 01 00 00"));
        QCOMPARE(r.bank1.mid(0x078, 4), hx("00 01 00 00")); // positions 0..255
        QCOMPARE(r.bank2.mid(kRules + 255 * 20 + 12, 2), hx("FF 00")); // the last record, position 255
        // 256 * 20 = 5120 = 0x1400 bytes fill the rule table right up to 0xD400. Zeros in the
        // function table show that the last rule stayed inside.
        QCOMPARE(r.bank2.mid(kFunctions, 12 * 256), QByteArray(12 * 256, '\0'));
    }
}

void TestImageCompile::functionRecord()
{
    Config config;
    // Next_Function of the first rule is 2, so a second function is supplied for it; that one
    // names 0 and leads no further. The compile runs with the checks on.
    config.write(QStringLiteral("DALI2_Access.xml"),
        dali2File(row(functionRule()) + row(with(functionRule(), {"Function=Toggle", "Next_Function=0"})), QString()));
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Record 0 belongs to no function: 0 stands for none in Function and Next_Function, and the
    // first row of the list is function 1.
    QCOMPARE(r.bank2.mid(0xD400, 12), QByteArray(12, '\0'));
    // By offset: next function 0, operation 1, condition 2, value as a float at 4, channel 8,
    // brightness 9. Short Press is 2.0, whose pattern 0x40000000 reads 00 00 00 40, and 200 is C8.
    // Set Out is 11 and Toggle, in the next record, 14.
    QCOMPARE(r.bank2.mid(0xD40C, 12).toHex(' '), hx("02 11 01 00 00 00 00 40 05 C8 00 00").toHex(' '));
    QCOMPARE(r.bank2.mid(0xD418, 12).toHex(' '), hx("00 14 01 00 00 00 00 40 05 C8 00 00").toHex(' '));
    QCOMPARE(r.bank2.mid(0xD424, 12), QByteArray(12, '\0'));
}

void TestImageCompile::functionFields_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");
    auto add = [](const char* name, const QStringList& o, const char* sep, int offset, const char* bytes) {
        QTest::newRow(name) << o << QString::fromLatin1(sep) << offset << hx(bytes);
    };
    // Event names stand for numbers: Short Press and Vacant 2, No Movement 1, Still Occupied 6,
    // Movement Sensor 8, Button Released 0. Blanks around a name are dropped, but its letter case
    // must be exact.
    add("value Short Press", {}, ".", 4, "00 00 00 40");
    add("value Button Released", {"Value=Button Released"}, ".", 4, "00 00 00 00");
    add("value No Movement", {"Value=No Movement"}, ".", 4, "00 00 80 3F");
    add("value Vacant", {"Value=Vacant"}, ".", 4, "00 00 00 40");
    add("value Still Occupied", {"Value=Still Occupied"}, ".", 4, "00 00 C0 40");
    add("value Movement Sensor", {"Value=Movement Sensor"}, ".", 4, "00 00 00 41");
    add("value event name with blanks", {"Value= Short Press "}, ".", 4, "00 00 00 40");
    // A value that is neither a listed name nor a usable number becomes 1.0 = 0x3F800000. The name
    // in lower case, an empty text, a missing attribute and a number with two decimal marks all
    // end there.
    add("value event name in lower case", {"Value=short press"}, ".", 4, "00 00 80 3F");
    add("value not a number", {"Value=junk"}, ".", 4, "00 00 80 3F");
    add("value empty", {"Value="}, ".", 4, "00 00 80 3F");
    add("value missing", {"-Value"}, ".", 4, "00 00 80 3F");
    add("value whole number", {"Value=12"}, ".", 4, "00 00 40 41");
    add("point on a point system", {"Value=1.5"}, ".", 4, "00 00 C0 3F");
    add("comma on a comma system", {"Value=1,5"}, ",", 4, "00 00 C0 3F");
    // Point and comma both count as the decimal mark, whichever one the system uses, so a file
    // gives the same image on either: 1.5 = 0x3FC00000.
    add("point on a comma system", {"Value=1.5"}, ",", 4, "00 00 C0 3F");
    add("comma on a point system", {"Value=1,5"}, ".", 4, "00 00 C0 3F");
    add("negative value", {"Value=-2.25"}, ".", 4, "00 00 10 C0");
    add("exponent", {"Value=1e3"}, ".", 4, "00 00 7A 44");
    // 1e39 is a valid number but above the largest single float, about 3.4e38. It takes the
    // fallback 1.0 rather than infinity.
    add("beyond a single float", {"Value=1e39"}, ".", 4, "00 00 80 3F");
    add("two decimal marks", {"Value=1.2.3"}, ",", 4, "00 00 80 3F");
    // The codes match the BACnet positions: Channel n is n, Group n is 63 + n, so Group 16 is 79 =
    // 0x4F, and Broadcast is 80 = 0x50.
    add("channel group 16", {"Channel=DALI Group 16"}, ".", 8, "4F");
    add("channel broadcast", {"Channel=DALI Broadcast"}, ".", 8, "50");
    add("channel 63", {"Channel=DALI Channel 63"}, ".", 8, "3F");
    add("channel empty", {"Channel="}, ".", 8, "00");
    // An unreadable group number gives 0x40, the code of group 1, while an unreadable channel
    // number gives 0.
    add("channel group without a number", {"Channel=DALI Group x"}, ".", 8, "40");
    add("channel without a number", {"Channel=DALI Channel x"}, ".", 8, "00");
    add("channel other text", {"Channel=Channel 5"}, ".", 8, "00");
    add("operation Ramp Stop", {"Function=Ramp Stop"}, ".", 1, "16");
    // Operation names are trimmed but must match in letter case, otherwise the byte is 0. The
    // types of the input rules, by contrast, are matched in any letter case.
    add("operation compared exactly", {"Function=set out"}, ".", 1, "00");
    // Trimmed, as the checks accept them.
    add("operation trimmed", {"Function= Toggle "}, ".", 1, "14");
    add("condition trimmed", {"Condition= NOR Logic with Value "}, ".", 2, "08");
    add("channel trimmed", {"Channel= DALI Channel 7 "}, ".", 8, "07");
    add("condition NOR", {"Condition=NOR Logic with Value"}, ".", 2, "08");
    add("condition empty", {"Condition="}, ".", 2, "00");
    add("brightness low byte", {"Val=300"}, ".", 9, "2C");
    add("brightness missing", {"-Val"}, ".", 9, "00");
    add("next function not a number", {"Next_Function=x"}, ".", 0, "00");
    add("next function low byte", {"Next_Function=258"}, ".", 0, "02");
}

void TestImageCompile::functionFields()
{
    QFETCH(QStringList, overrides);
    QFETCH(QString, separator);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(row(with(functionRule(), overrides)), QString()));
    // The decimal mark comes from the row, so compile() is called with both arguments. The
    // separator must hold at least one character, because at(0) is read.
    const CompileResult r = config.compile(separator.at(0), EditorChecks::Skip);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank2.mid(kFunctions + 12 + offset, expected.size()).toHex(' '), expected.toHex(' '));
}

void TestImageCompile::functionTableLimit()
{
    // More functions than the window's 250 still reach the device's table (records 1 to 255): 253
    // fill records 1 to 253, and the last two records stay empty.
    QList<Attrs> functions;
    for (int i = 1; i <= 253; ++i)
        functions << with(functionRule(), {QStringLiteral("Val=%1").arg(i)});
    // The list counts from 0, so index 250 is function 251. It leads to function 253, past the
    // window's 250, and the compile with checks must accept that number.
    functions[250] = with(functionRule(), {"Function=Toggle", "Val=251", "Next_Function=253"});
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(rows(functions), QString()));
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.functionRules, 253);
    QCOMPARE(r.bank2.mid(kFunctions, 12), QByteArray(12, '\0'));
    // Function 250 lies at 250 * 12 and has brightness 250 = FA. If function 1 were put into
    // record 0, this place would hold FB.
    QCOMPARE(r.bank2.mid(kFunctions + 250 * 12 + 9, 1), hx("FA")); // function 250
    // Function 251: next 253, Toggle, When Equal to Value, Short Press 2.0, DALI Channel 5, 251.
    QCOMPARE(r.bank2.mid(kFunctions + 251 * 12, 12).toHex(' '), hx("FD 14 01 00 00 00 00 40 05 FB 00 00").toHex(' '));
    QCOMPARE(r.bank2.mid(kFunctions + 253 * 12 + 9, 1), hx("FD")); // function 253
    // Records 254 and 255 are the last of the table; after them, at 256 * 12 = 0xC00, the device
    // words begin and must be untouched.
    QCOMPARE(r.bank2.mid(kFunctions + 254 * 12, 2 * 12), QByteArray(2 * 12, '\0'));
    QCOMPARE(r.bank2.mid(kDevices, 256), QByteArray(256, '\0'));
}

void TestImageCompile::deviceWords()
{
    Config config;
    // The devices cover one case each: 1 has settings but is off, 2 has Y in place of 1, 4 has its
    // level before its own key, 5 has a blank before the 1 and a level in lower case, and 64 is
    // one past the last address.
    config.write(QStringLiteral("DALI_Access.xml"),
        QStringLiteral(
            "<?xml version=\"1.0\"?><DALI_Access>"
            "<DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>"
            "<DALI_ID_DEVICE_0_MIN_MAN_VALUE>1</DALI_ID_DEVICE_0_MIN_MAN_VALUE>"
            "<DALI_ID_DEVICE_0_RECALL_LEVEL>None</DALI_ID_DEVICE_0_RECALL_LEVEL>"
            "<DALI_ID_DEVICE_1>0</DALI_ID_DEVICE_1>"
            "<DALI_ID_DEVICE_1_MIN_MAN_VALUE>1</DALI_ID_DEVICE_1_MIN_MAN_VALUE>"
            "<DALI_ID_DEVICE_1_RECALL_LEVEL>Recall Min-Max Level for Switch</DALI_ID_DEVICE_1_RECALL_LEVEL>"
            "<DALI_ID_DEVICE_2>Y</DALI_ID_DEVICE_2>"
            "<DALI_ID_DEVICE_3>1</DALI_ID_DEVICE_3>"
            "<DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"
            "<DALI_ID_DEVICE_4_RECALL_LEVEL>Recall Old Value Level for Switch</DALI_ID_DEVICE_4_RECALL_LEVEL>"
            "<DALI_ID_DEVICE_4>1</DALI_ID_DEVICE_4>"
            "<DALI_ID_DEVICE_5> 1</DALI_ID_DEVICE_5>"
            "<DALI_ID_DEVICE_5_RECALL_LEVEL>recall old value level for switch</DALI_ID_DEVICE_5_RECALL_LEVEL>"
            "<DALI_ID_DEVICE_63>1</DALI_ID_DEVICE_63>"
            "<DALI_ID_DEVICE_64>1</DALI_ID_DEVICE_64>"
            "</DALI_Access>"));
    // In each word 0x8000 is the enable flag, 0x0004 comes from MIN_MAN_VALUE, and 0x0008 and
    // 0x0010 from the two recall levels. Address 0 is 0x8004. Address 1 is off but keeps its
    // settings, 0x0004 + 0x0008 = 0x000C, and address 4 is 0x8010. Addresses 2 and 5 are 0:
    // neither "Y" nor " 1" enables, and the lower-case level is not recognised.
    const CompileResult r = config.compile();
    QVERIFY2(r.ok, qPrintable(r.error));
    // Address 3's dimming mode "Start Break" is flag 0x0001.
    QCOMPARE(r.bank2.mid(kDevices, 16).toHex(' '), hx("00 00 00 00 04 80 0C 00 00 00 01 80 10 80 00 00").toHex(' '));
    QCOMPARE(r.bank2.mid(kDevices + 16, 0x82 - 16), QByteArray(0x82 - 16, '\0'));
    QCOMPARE(r.bank2.mid(kDevices + 0x82, 2), hx("00 80")); // address 63
    // Address 64 would fall at 0x84. It is set to 1 in the file, yet its word and the rest of the
    // 256 bytes stay zero.
    QCOMPARE(r.bank2.mid(kDevices + 0x84, 256 - 0x84), QByteArray(256 - 0x84, '\0'));
}

// The messages come from the language table: Update Device shows them in the user's language.
void TestImageCompile::messagesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("malformed"); // a malformed ParGen.xml, compiled
    QTest::addColumn<QString>("noFolder"); // the images written into a folder that is gone
    QTest::addColumn<QString>("notStarted");

    // The message is compared in two pieces, because the column number between them is not pinned
    // down here.
    QTest::newRow("English") << ""
                             << QStringList{"not well-formed XML at line 2, column",
                                    " The configuration was not compiled; no image was written."}
                             << "does not exist. The images were not written."
                             << " The update was not started.";
    QTest::newRow("Italiano") << "Italiano"
                              << QStringList{"XML non ben formato alla riga 2, colonna",
                                     QString::fromUtf8(" La configurazione non è stata compilata; nessuna immagine è "
                                                       "stata scritta.")}
                              << "non esiste. Le immagini non sono state scritte."
                              << QString::fromUtf8(" L'aggiornamento non è stato avviato.");
    QTest::newRow("Deutsch") << "Deutsch"
                             << QStringList{"kein wohlgeformtes XML in Zeile 2, Spalte",
                                    " Die Konfiguration wurde nicht kompiliert; es wurde kein Abbild geschrieben."}
                             << "existiert nicht. Die Abbilder wurden nicht geschrieben."
                             << " Die Aktualisierung wurde nicht gestartet.";
}

void TestImageCompile::messagesFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, malformed);
    QFETCH(QString, noFolder);
    QFETCH(QString, notStarted);

    LanguageTable lang;
    // The default texts are set first and the language file goes on top; English needs no file. A
    // load that returns nothing above 0 stops the case before any message is compared.
    lang.resetToDefaults();
    if (!language.isEmpty())
        QVERIFY(lang.loadLanguageFile(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/") + language + ".lng") > 0);

    Config config;
    const CompileResult images = config.compile();
    QVERIFY(images.ok);
    const QString gone = config.file(QStringLiteral("gone/bin"));
    // Writing alone reports the missing folder. Compiling and writing in one call reports the same
    // and adds that the update was not started.
    const WriteResult written = writeImageFiles(gone, images, &lang);
    QVERIFY2(written.error.endsWith(noFolder), qPrintable(written.error));
    const QString update
        = compileAndWriteImages(ConfigurationFiles::inFolder(config.path()), gone, QLatin1Char('.'), &lang);
    QVERIFY2(update.endsWith(noFolder + notStarted), qPrintable(update));

    config.write(QStringLiteral("ParGen.xml"), QStringLiteral("<Par_Gen>\n<BACnet_Type>1</Par_Gen>"));
    const CompileResult r = compileConfiguration(ConfigurationFiles::inFolder(config.path()), QLatin1Char('.'), &lang);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(malformed.at(0)), qPrintable(r.error));
    QVERIFY2(r.error.endsWith(malformed.at(1)), qPrintable(r.error));
    QVERIFY2(
        r.error.startsWith(QDir::toNativeSeparators(config.file(QStringLiteral("ParGen.xml")))), qPrintable(r.error));
}

void TestImageCompile::failuresLeaveOldImages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("ParGen.xml not well-formed")
        << "ParGen.xml"
        << "<Par_Gen>\n<BACnet_Type>1</Par_Gen>" << QStringList{"ParGen.xml", "not well-formed", "line 2", "column"};
    QTest::newRow("DALI_Access.xml not well-formed")
        << "DALI_Access.xml"
        << "<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>" << QStringList{"DALI_Access.xml", "not well-formed"};
    QTest::newRow("DALI2_Access.xml not XML") << "DALI2_Access.xml"
                                              << "just text" << QStringList{"DALI2_Access.xml", "not well-formed"};
    QTest::newRow("BACnet file not well-formed")
        << "BACnet_Master_Access.xml"
        << "<BACnet_Master_Access><BACnet_Read>" << QStringList{"BACnet_Master_Access.xml", "not well-formed"};
    QTest::newRow("no DALI2_Access") << "DALI2_Access.xml"
                                     << "<Other><DALI2_Functions_Rules/><DALI2_SetAccess_Rules/></Other>"
                                     << QStringList{"DALI2_Access.xml", "DALI2_Access is missing"};
    // A list without rows is accepted elsewhere in these tests, but a missing list element stops
    // the compile.
    QTest::newRow("no set-access list") << "DALI2_Access.xml"
                                        << "<DALI2_Access><DALI2_Functions_Rules/></DALI2_Access>"
                                        << QStringList{"DALI2_Access.xml", "DALI2_SetAccess_Rules is missing"};
    QTest::newRow("no function list") << "DALI2_Access.xml"
                                      << "<DALI2_Access><DALI2_SetAccess_Rules/></DALI2_Access>"
                                      << QStringList{"DALI2_Access.xml", "DALI2_Functions_Rules is missing"};
    QTest::newRow("no BACnet_Read") << "BACnet_Master_Access.xml"
                                    << "<BACnet_Master_Access><BACnet_Write/></BACnet_Master_Access>"
                                    << QStringList{"BACnet_Master_Access.xml", "BACnet_Read is missing"};
    QTest::newRow("no BACnet_Write") << "BACnet_Master_Access.xml"
                                     << "<BACnet_Master_Access><BACnet_Read/></BACnet_Master_Access>"
                                     << QStringList{"BACnet_Master_Access.xml", "BACnet_Write is missing"};
    // Rules the editors would not take: the file is not compiled, so nothing reaches the device
    // that the checks did not see.
    QTest::newRow("rules below an empty DeviceSensor")
        << "DALI2_Access.xml"
        << dali2File(QString(), row(sensorRule()) + row(with(sensorRule(), {"DeviceSensor= "})) + row(sensorRule()))
        << QStringList{"DALI2_Access.xml", "DALI2_SetAccess_Rules", "row 2 has no DeviceSensor", "1 filled row"};
    // Rows are counted from 1. The empty first row ends the list, so the two functions below it
    // are filled rows that would be lost.
    QTest::newRow("functions below an empty Function")
        << "DALI2_Access.xml"
        << dali2File(row(with(functionRule(), {"Function="})) + row(functionRule()) + row(functionRule()), QString())
        << QStringList{"DALI2_Functions_Rules", "row 1 has no Function", "2 filled row"};
    QTest::newRow("BACnet rules below an empty address")
        << "BACnet_Master_Access.xml"
        << bacnetFile(QString(), row(with(writeRow(), {"IP_Address_Slave_ID="})) + row(writeRow()))
        << QStringList{"BACnet_Write", "row 1 has no IP_Address_Slave_ID", "1 filled row"};
    // What the device cannot do without: the function an enabled rule runs, the size of a
    // sensor's value.
    QTest::newRow("enabled rule without Function")
        << "DALI2_Access.xml"
        << dali2File(QString(), row(with(sensorRule(), {"Function=0 - None"})) + row(with(sensorRule(), {"-Function"})))
        << QStringList{"DALI2_Access.xml", "set-access rule 2 has no Function attribute"};
    // Function is set to 0 - None so that the missing NumBytes is what the message names. An empty
    // NumBytes is another case: without the checks it compiles as one byte.
    QTest::newRow("enabled sensor without NumBytes")
        << "DALI2_Access.xml" << dali2File(QString(), row(with(sensorRule(), {"Function=0 - None", "-NumBytes"})))
        << QStringList{"DALI2_Access.xml", "set-access rule 1 is a sensor without a NumBytes attribute"};
    // Each of the 256 blanks is replaced by a row, a short way to repeat it. The replacement does
    // not search the text it has put in, so the blanks inside the row are left alone. Record 0 is
    // not used, hence 255 places.
    QTest::newRow("more functions than the table")
        << "DALI2_Access.xml"
        << dali2File(QString(256, QChar(' ')).replace(QLatin1String(" "), row(functionRule())), QString())
        << QStringList{"256 function rows, only the first 255 are read"};
    // The rule table has no unused record, so its limit is 256 and row 257 is the first too many.
    QTest::newRow("more set-access rules than the table")
        << "DALI2_Access.xml"
        << dali2File(QString(), QString(257, QChar(' ')).replace(QLatin1String(" "), row(sensorRule())))
        << QStringList{"257 set-access rows, only the first 256 are read"};
    // Values the editors' checks refuse stop the compile with the check's message, as tarvex-cli
    // check names them.
    QTest::newRow("BACnet type the check refuses") << "ParGen.xml" << P(E("BACnet_Type", "5"))
                                                   << QStringList{"ParGen.xml: Error BACnet!! Select the BACnet Type."};
    QTest::newRow("function the check refuses")
        << "DALI2_Access.xml" << dali2File(row(with(functionRule(), {"Function=Bogus", "Next_Function=0"})), QString())
        << QStringList{"DALI2_Access.xml: Functions - Error Row 1!! Function must be one from the list."};
    QTest::newRow("set-access rule the check refuses")
        << "DALI2_Access.xml" << dali2File(QString(), row(with(sensorRule(), {"Function=0 - None", "TimeOut=x"})))
        << QStringList{"DALI2_Access.xml: Set Access - Error Row 1!!"};
    // A rule without Position, a timed write without PollTime: the window never leaves them out.
    QTest::newRow("set-access rule without Position")
        << "DALI2_Access.xml" << dali2File(QString(), row(with(sensorRule(), {"Function=0 - None", "-Position"})))
        << QStringList{"DALI2_Access.xml: Set Access - Error Row 1!!"};
    // Without the checks such a rule compiles with period 0, as bacnetFields shows; with them it
    // stops the compile.
    QTest::newRow("timed write rule without PollTime")
        << "BACnet_Master_Access.xml" << bacnetFile(QString(), row(with(writeRow(), {"OnTimer=Y", "-PollTime"})))
        << QStringList{"BACnet_Master_Access.xml: Error in Write, row 1!!"};
    // BACnet priorities run from 1 to 16, so 17 is the first value above the range.
    QTest::newRow("BACnet rule the check refuses")
        << "BACnet_Master_Access.xml" << bacnetFile(QString(), row(with(writeRow(), {"Priority=17"})))
        << QStringList{"BACnet_Master_Access.xml: Error in Write, row 1!!"};
    QTest::newRow("more read rules than the table")
        << "BACnet_Master_Access.xml"
        << bacnetFile(QString(513, QChar(' ')).replace(QLatin1String(" "), row(readRow())), QString())
        << QStringList{"1 rows of BACnet_Read beyond row 512"};
}

void TestImageCompile::failuresLeaveOldImages()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QStringList, parts);
    Config config;
    // Good files around the faulty one, so the fault alone stops the compilation.
    config.write(QStringLiteral("ParGen.xml"), parGenType(QStringLiteral("0")));
    config.write(QStringLiteral("BACnet_Master_Access.xml"), bacnetFile(row(readRow()), QString()));
    // The faulty file is written last, so it replaces a good one of the same name.
    config.write(file, content);
    // The old images are short texts that no compile gives, so a write over them would be seen.
    config.writeBytes(QStringLiteral("bin/bank1.bin"), "old bank1");
    config.writeBytes(QStringLiteral("bin/bank2.bin"), "old bank2");

    const CompileResult r = config.compile();
    QVERIFY(!r.ok);
    // A failed result carries no banks, so a caller that overlooks ok has no half-made image to
    // write.
    QVERIFY(r.bank1.isEmpty() && r.bank2.isEmpty());
    for (const QString& part : parts)
        QVERIFY2(r.error.contains(part), qPrintable(r.error));
    QVERIFY2(r.error.contains(QLatin1String("no image was written")), qPrintable(r.error));

    const QString message
        = compileAndWriteImages(ConfigurationFiles::inFolder(config.path()), config.binDir(), QLatin1Char('.'));
    QVERIFY(message.startsWith(r.error));
    QVERIFY(message.endsWith(QLatin1String("The update was not started.")));
    // The images may be touched only after the compile has succeeded, so both old files are read
    // back unchanged.
    QCOMPARE(config.read(QStringLiteral("bin/bank1.bin")), QByteArray("old bank1"));
    QCOMPARE(config.read(QStringLiteral("bin/bank2.bin")), QByteArray("old bank2"));
}

void TestImageCompile::faultsOnlyWhereTheRuleIsCompiled()
{
    // A missing attribute reads empty, as in the window: no function, a one-byte sensor value.
    const QString rules = row(with(sensorRule(), {"Enable=N", "-Function", "-NumBytes"}))
        + row(with(sensorRule(), {"DeviceSensor=Device", "Type=Dimmer", "-NumBytes"}));
    Config config;
    config.write(QStringLiteral("DALI2_Access.xml"), dali2File(QString(), rules));
    const CompileResult r = config.compileUnchecked();
    QVERIFY2(r.ok, qPrintable(r.error));
    // The disabled row is not compiled, so its missing attributes are no fault; one rule is
    // counted and the device takes record 0.
    QCOMPARE(r.bank1.mid(0x628, 4), hx("01 00 00 00"));
    QCOMPARE(r.bank2.mid(kRules, 4), hx("02 05 01 00")); // Dimmer, channel 5, instance 2
}

void TestImageCompile::unreadableFileStops()
{
    Config config;
    config.write(QStringLiteral("ParGen.xml"), parGenType(QStringLiteral("0")));
    // All permissions are taken away to make the file unreadable. Some users can open it even so,
    // an administrator for example, and for them the case is skipped rather than failed.
    QFile::setPermissions(config.file(QStringLiteral("ParGen.xml")), QFileDevice::Permissions());
    if (QFile(config.file(QStringLiteral("ParGen.xml"))).open(QIODevice::ReadOnly))
        QSKIP("files stay readable for this user");
    const CompileResult r = config.compile();
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QLatin1String("ParGen.xml")) && r.error.contains(QLatin1String("cannot be read")),
        qPrintable(r.error));
}

void TestImageCompile::repeatableAndBlindToUnusedTexts()
{
    // Writes all four files, with the tag in fields that must not reach the image. StartBit varies
    // with the length of the tag: 5 % 8 = 5 for "first" and 11 % 8 = 3 for "second text".
    auto fill = [](const Config& config, const QString& tag) {
        config.write(QStringLiteral("ParGen.xml"),
            P(E("BACnet_Type", "0") + E("BACnet_PORT", "47809") + E("DALI_ENABLE_DALI_2", "1")
                + E("BACnet_Ser_Network", "7")));
        config.write(QStringLiteral("DALI_Access.xml"),
            QStringLiteral("<DALI_Access><DALI_ID_DEVICE_2>1</DALI_ID_DEVICE_2></DALI_Access>"));
        config.write(QStringLiteral("DALI2_Access.xml"),
            dali2File(row(with(functionRule(), {"Mnemonic=" + tag})), row(with(sensorRule(), {"Mnemonic=" + tag}))));
        config.write(QStringLiteral("BACnet_Master_Access.xml"),
            bacnetFile(row(with(readRow(),
                           {"Mnemonic=" + tag, "StartBit=" + QString::number(tag.size() % 8), "Swap=" + tag,
                               "ConvertFrom=" + tag})),
                row(with(writeRow(), {"Mnemonic=" + tag, "Swap=" + tag}))));
    };
    Config config;
    fill(config, QStringLiteral("first"));
    const CompileResult first = config.compileUnchecked();
    QVERIFY2(first.ok, qPrintable(first.error));
    // The same folder compiled twice must give the same bytes, so nothing that changes from run to
    // run may go into the images.
    const CompileResult again = config.compileUnchecked();
    QCOMPARE(again.bank1, first.bank1);
    QCOMPARE(again.bank2, first.bank2);

    fill(config, QStringLiteral("second text"));
    const CompileResult renamed = config.compileUnchecked();
    QCOMPARE(renamed.bank1, first.bank1);
    QCOMPARE(renamed.bank2, first.bank2);

    // The comparison can tell: a used value changes the image.
    config.write(
        QStringLiteral("BACnet_Master_Access.xml"), bacnetFile(row(with(readRow(), {"Instance=4"})), QString()));
    QVERIFY(config.compileUnchecked().bank2 != first.bank2);
}

void TestImageCompile::writeImages()
{
    Config config;
    config.write(QStringLiteral("ParGen.xml"), parGenType(QStringLiteral("1")));
    // bank1.bin exists and bank2.bin does not, so one write replaces a file and the other creates
    // one.
    config.writeBytes(QStringLiteral("bin/bank1.bin"), "old bank1");
    const CompileResult images = config.compile();
    QVERIFY2(images.ok, qPrintable(images.error));
    const WriteResult w = writeImageFiles(config.binDir(), images);
    QVERIFY2(w.ok, qPrintable(w.error));
    QVERIFY(!w.incomplete);
    QCOMPARE(w.written.size(), 2);
    QCOMPARE(config.read(QStringLiteral("bin/bank1.bin")), images.bank1);
    QCOMPARE(config.read(QStringLiteral("bin/bank2.bin")), images.bank2);
    QCOMPARE(config.read(QStringLiteral("bin/bank1.bin")).mid(0x060, 2), hx("00 20"));

    // An empty text means success; a failure returns its message.
    QVERIFY(compileAndWriteImages(ConfigurationFiles::inFolder(config.path()), config.binDir()).isEmpty());

    // A folder inside bin (a backup of older images) does not stop the pair, which is still
    // replaced together, and it stays with what it holds.
    QVERIFY(QDir(config.binDir()).mkpath(QStringLiteral("backup/old")));
    config.writeBytes(QStringLiteral("bin/backup/bank1.bin"), "kept");
    // bank2.bin is set back to an old text, so the second write has something to replace. oneByOne
    // must stay false, as the two files are exchanged together.
    config.writeBytes(QStringLiteral("bin/bank2.bin"), "old bank2");
    const WriteResult again = writeImageFiles(config.binDir(), images);
    QVERIFY2(again.ok, qPrintable(again.error));
    QVERIFY(!again.oneByOne);
    QCOMPARE(config.read(QStringLiteral("bin/bank2.bin")), images.bank2);
    QCOMPARE(config.read(QStringLiteral("bin/backup/bank1.bin")), QByteArray("kept"));
    QVERIFY(QFileInfo(config.file(QStringLiteral("bin/backup/old"))).isDir());
}

void TestImageCompile::writeFailures()
{
    Config config;
    const CompileResult images = config.compile();
    QVERIFY(images.ok);

    {
        // The compiler does not make the bin folder.
        const QString missing = config.file(QStringLiteral("gone/bin"));
        const WriteResult w = writeImageFiles(missing, images);
        QVERIFY(!w.ok);
        QVERIFY(!w.incomplete);
        QVERIFY2(w.error.contains(QLatin1String("does not exist")), qPrintable(w.error));
        QVERIFY(!QFileInfo::exists(missing));
        const QString message = compileAndWriteImages(ConfigurationFiles::inFolder(config.path()), missing);
        QVERIFY2(message.endsWith(QLatin1String("The update was not started.")), qPrintable(message));
    }
    {
        // bank1.bin cannot be replaced: nothing is written.
        QDir(config.binDir()).mkdir(QStringLiteral("bank1.bin"));
        // A folder named bank1.bin stands where the file should go, which blocks the replacement
        // without any change of permissions.
        config.writeBytes(QStringLiteral("bin/bank2.bin"), "old bank2");
        const WriteResult w = writeImageFiles(config.binDir(), images);
        QVERIFY(!w.ok);
        QVERIFY(!w.incomplete);
        // The list of written files is empty and incomplete is false: a failure with nothing
        // changed, not one with half a pair in place.
        QVERIFY(w.written.isEmpty());
        QVERIFY2(w.error.contains(QLatin1String("bank1.bin could not be written")), qPrintable(w.error));
        QCOMPARE(config.read(QStringLiteral("bin/bank2.bin")), QByteArray("old bank2"));
        // Both are cleared away, so the next block starts without an old pair in the bin folder.
        QDir(config.binDir()).rmdir(QStringLiteral("bank1.bin"));
        QFile::remove(config.file(QStringLiteral("bin/bank2.bin")));
    }
    {
        // bank2.bin cannot be replaced: bank1.bin is not replaced either, the old pair stays.
        config.writeBytes(QStringLiteral("bin/bank1.bin"), "old bank1");
        QDir(config.binDir()).mkdir(QStringLiteral("bank2.bin"));
        // The fault is in the second file, so it must be noticed before bank1.bin is replaced for
        // good. A new bank1.bin beside an old bank2.bin would be a pair that was not compiled
        // together.
        const WriteResult w = writeImageFiles(config.binDir(), images);
        QVERIFY(!w.ok);
        QVERIFY(!w.incomplete);
        QVERIFY(w.written.isEmpty());
        QVERIFY2(w.error.contains(QLatin1String("bank2.bin could not be written")), qPrintable(w.error));
        QVERIFY2(w.error.contains(QLatin1String("the old ones are unchanged")), qPrintable(w.error));
        QCOMPARE(config.read(QStringLiteral("bin/bank1.bin")), QByteArray("old bank1"));
        QDir(config.binDir()).rmdir(QStringLiteral("bank2.bin"));
    }
    {
        // A default result stands for a compile that gave no images. It must be refused, or files
        // without content could take the place of the images.
        const CompileResult failed = CompileResult{};
        QVERIFY(!writeImageFiles(config.binDir(), failed).ok);
    }
}

// The tests need no window, so the main function sets up an application without a GUI. The class
// with Q_OBJECT is defined in this .cpp, which is why its generated moc file is included below.
QTEST_GUILESS_MAIN(TestImageCompile)
#include "test_image_compile.moc"
