// Decoding of the device images, from bytes written out by hand.

#include "ImageTestSupport.h"

#include "image/ImageCodes.h"
#include "image/ImageDump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

using namespace tarvex::image;
using namespace imagetest;

namespace {

// Overwrites as many bytes as the text stands for, so the image keeps its length and the later
// offsets stay valid as long as offset plus length lies inside the array. A longer or shorter
// replacement would shift every following record and change the size by which an image is
// recognised.
void put(QByteArray& b, int offset, const char* bytes)
{
    const QByteArray v = hx(bytes);
    b.replace(offset, v.size(), v);
}

// bank2.bin with a read rule, a write rule, an MS/TP read rule, an input rule, one function and
// one device word.
QByteArray sampleBank2()
{
    // 57600 is the length imageKindForSize takes for Bank2. Records left at zero do not appear in
    // the decoded arrays, so only the ones written below are counted.
    QByteArray b(57600, '\0');
    put(b, 0,
        "14 01 A8 C0 00 00 00 00 0C 00 00 04 02 00 00 00 55 00 00 00 00 00 05 00"
        "E8 03 00 00 03 00 00 00 01 00 01 00");
    // Offset 48 is record 1, since rule records are 48 bytes apart. Byte 8 holds the service: 0F
    // here gives WriteProperty where 0C gives ReadProperty. The next bytes 04 08 04 give data type
    // Real, priority 8 and a size of 4.
    put(b, 48,
        "14 01 A8 C0 00 00 00 00 0F 04 08 04 12 00 02 00 55 00 02 00 03 00 00 00"
        "F4 01 00 00 07 00 00 00 05 00 06 C0 A8 00 0F BA C0");
    // Record 2 takes values that set neighbouring fields apart: 00 02 is property 512, 82 00 is
    // object type 130 and 70 00 is position code 112. The address 11 is MAC 17, because flag byte
    // 04 marks an MS/TP slave where 02 marks BACnet/IP.
    put(b, 96,
        "11 00 00 00 00 00 00 00 0C 00 00 02 04 00 00 00 00 02 82 00 00 00 70 00"
        "E8 03 00 00 09 00 00 00 01 00 03 01 02 03");
    // The rule table fills 1024 * 48 = 49152 = 0xC000 bytes, so the input rules start right behind
    // it. The first four bytes form the rule word 0x20044502, followed by the two times 1000 and
    // 5000.
    put(b, 0xC000, "02 45 04 20 E8 03 00 00 88 13 00 00 0A 00 07 00 03 00 00 00");
    // Functions start at 0xD400 and take 12 bytes each, which makes 0xD40C record 1. The bytes 00
    // 00 00 40 are the little-endian float 2.0, then come channel 5 and brightness C8 = 200.
    put(b, 0xD40C, "02 11 01 00 00 00 00 40 05 C8 00 00");
    put(b, 0xE00C, "10 80");
    return b;
}

} // namespace

class TestImageDump : public QObject {
    Q_OBJECT
private slots:
    void kindBySize();
    void bank1Initial();
    void bank1ChangedBytes();
    void converterAddress_data();
    void converterAddress();
    void bank2Records();
    void bank2AsText();
    void positionAndChannelTexts_data();
    void positionAndChannelTexts();
    void deviceFlagAndEventByName_data();
    void deviceFlagAndEventByName();
    void dumpFiles();
};

void TestImageDump::kindBySize()
{
    // The kind follows from the exact length alone. One byte less, as with 2047 below, gives an
    // empty optional and not the nearest kind.
    QCOMPARE(imageKindForSize(2048), std::optional(ImageKind::Bank1));
    QCOMPARE(imageKindForSize(57600), std::optional(ImageKind::Bank2));
    QVERIFY(!imageKindForSize(2047));
    QVERIFY(!imageKindForSize(0));
}

void TestImageDump::bank1Initial()
{
    const QJsonObject o = bank1Json(emptyBank1());
    const QJsonObject f = o.value("fields").toObject();
    QCOMPARE(f.value("fixed000").toInt(), 125000);
    QCOMPARE(f.value("fixed1CC").toInt(), 3671);
    QCOMPARE(f.value("ipAddress").toString(), QStringLiteral("192.168.2.205"));
    QCOMPARE(f.value("subnetMask").toString(), QStringLiteral("255.255.255.0"));
    // Four FF bytes mean that no gateway is set. The JSON keeps the plain address, while the text
    // form further down adds the "(no gateway)" remark.
    QCOMPARE(f.value("gateway").toString(), QStringLiteral("255.255.255.255"));
    QCOMPARE(f.value("daliConsolePort").toInt(), 10001);
    QCOMPARE(f.value("bacnetIpPort").toInt(), 0);
    QCOMPARE(f.value("deviceName").toString(), QString());
    // The table addresses are 0x80000 plus the table's offset in the bank 2 image: 0x8C000 belongs
    // to 0xC000, 0x8D400 to 0xD400 and 0x8E000 to 0xE000. Moving a table in one image means moving
    // it in the other.
    QCOMPARE(f.value("bacnetRuleTableAddress").toInt(), 0x80000);
    QCOMPARE(f.value("inputRuleTableAddress").toInt(), 0x8C000);
    QCOMPARE(f.value("functionTableAddress").toInt(), 0x8D400);
    QCOMPARE(f.value("daliDeviceTableAddress").toInt(), 0x8E000);
    QCOMPARE(f.value("fixed1B4").toArray(), QJsonArray({8, 8, 8, 8, 8, 8, 8, 8}));
    const QJsonObject sum = o.value("checksum").toObject();
    QCOMPARE(sum.value("stored").toInt(), 5343);
    QCOMPARE(sum.value("computed").toInt(), 5343);
    QCOMPARE(sum.value("matches").toBool(), true);
    QVERIFY(o.value("reservedNonZero").toArray().isEmpty());

    const QString text = bank1Text(emptyBank1());
    QVERIFY2(text.contains(QLatin1String("192.168.2.205")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("255.255.255.255 (no gateway)")));
    QVERIFY(text.contains(QLatin1String("5343 (0x000014DF), computed 5343: matches")));
    // "expected" is the word printed beside a fixed field whose value differs, as
    // bank1ChangedBytes shows, so an untouched image must not contain it.
    QVERIFY(!text.contains(QLatin1String("expected")));
}

void TestImageDump::bank1ChangedBytes()
{
    // The edits below go straight into the bytes and leave the stored checksum alone, which is
    // what makes stored and computed differ afterwards.
    QByteArray b = emptyBank1();
    put(b, 0x012, "05"); // a reserved byte
    put(b, 0x050, "41 42 43"); // "ABC"
    put(b, 0x060, "04 20"); // BACnet/IP and MS/TP bits
    put(b, 0x1A8, "02"); // even parity
    // The flags are one little-endian 32-bit value, so 00 00 03 00 reads as 0x30000.
    put(b, 0x764, "00 00 03 00"); // scan off, DALI-2 on
    put(b, 0x76C, "65 00 00 00"); // a fixed field changed
    const QJsonObject o = bank1Json(b);
    const QJsonObject f = o.value("fields").toObject();
    QCOMPARE(f.value("deviceName").toString(), QStringLiteral("ABC"));
    QCOMPARE(f.value("typeFlagsA").toInt(), 4);
    QCOMPARE(f.value("typeFlagsB").toInt(), 0x20);
    QCOMPARE(f.value("mstpParity").toInt(), 2);
    QCOMPARE(f.value("daliFlags").toInt(), 0x30000);
    const QJsonObject sum = o.value("checksum").toObject();
    QCOMPARE(sum.value("stored").toInt(), 5343);
    // The checksum is a plain sum of byte values, so each edit adds the difference it makes: 5 for
    // the reserved byte, 65 + 66 + 67 for "ABC", 4, 0x20, 2 and 3 for the flags and parity, and 1
    // for 0x65 replacing 0x64. That gives 5588 against the stored 5343.
    QCOMPARE(sum.value("computed").toInt(), 5343 + 5 + 65 + 66 + 67 + 4 + 0x20 + 2 + 3 + 1);
    QCOMPARE(sum.value("matches").toBool(), false);
    // The array lists offsets, not the values found there: the byte at 0x012 holds 5, but 0x012 is
    // reported.
    QCOMPARE(o.value("reservedNonZero").toArray(), QJsonArray({0x012}));

    const QString text = bank1Text(b);
    // QVERIFY2 leaves the function at the first missing part and prints that part, so later ones
    // stay unchecked until it is found.
    for (const char* part : {"\"ABC\"", "0x04 (BACnet/IP)", "0x20 (BACnet MS/TP)", "2 (even)",
             "0x00030000 (bus scan disabled, DALI-2 enabled)", "101 (expected 100)", "DOES NOT MATCH", "0x012"}) {
        QVERIFY2(text.contains(QLatin1String(part)), part);
    }
}

// The address Update Device compares the typed one with: bytes 0x028 to 0x02B, first byte first,
// whatever the mask and the gateway beside them hold.
void TestImageDump::converterAddress_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("address");

    QTest::newRow("initial content") << emptyBank1() << "192.168.2.205";
    QByteArray b = emptyBank1();
    put(b, 0x028, "0A 00 00 07 FF FF FF 00 0A 00 00 01");
    QTest::newRow("10.0.0.7 beside its mask and gateway") << b << "10.0.0.7";
    put(b, 0x028, "00 FF 80 FE");
    QTest::newRow("bytes read unsigned") << b << "0.255.128.254";
    QTest::newRow("one byte short") << emptyBank1().chopped(1) << "";
    QTest::newRow("a bank2.bin") << QByteArray(57600, '\0') << "";
    QTest::newRow("nothing") << QByteArray() << "";
}

void TestImageDump::converterAddress()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, address);
    QCOMPARE(bank1ConverterAddress(image), address);
}

void TestImageDump::bank2Records()
{
    const QJsonObject o = bank2Json(sampleBank2());
    const QJsonArray rules = o.value("bacnetRules").toArray();
    QCOMPARE(rules.size(), 3);

    const QJsonObject read = rules.at(0).toObject();
    QCOMPARE(read.value("record").toInt(), 0);
    QCOMPARE(read.value("serviceName").toString(), QStringLiteral("ReadProperty"));
    QCOMPARE(read.value("slaveAddress").toString(), QStringLiteral("192.168.1.20"));
    QCOMPARE(read.value("slaveKind").toString(), QStringLiteral("BACnet/IP"));
    QCOMPARE(read.value("objectTypeName").toString(), QStringLiteral("Analog Input"));
    QCOMPARE(read.value("instance").toInt(), 3);
    QCOMPARE(read.value("property").toInt(), 85);
    QCOMPARE(read.value("propertyName").toString(), QStringLiteral("Present Value (85)"));
    QCOMPARE(read.value("numBytes").toInt(), 4);
    QCOMPARE(read.value("position").toInt(), 5);
    QCOMPARE(read.value("positionText").toString(), QStringLiteral("Device 5"));
    QCOMPARE(read.value("period").toInt(), 1000);
    QCOMPARE(read.value("destinationRouted").toBool(), false);
    // Network, length and address are reported even though destinationRouted is false, so a reader
    // of the JSON has to look at that flag first.
    QCOMPARE(read.value("destinationNetwork").toInt(), 1);
    QCOMPARE(read.value("destinationLength").toInt(), 1);
    QCOMPARE(read.value("destinationAddress").toString(), QStringLiteral("0"));
    // The key itself must be absent. A missing key read with toInt() gives 0, which could not be
    // told from a real code 0.
    QVERIFY(!read.contains("dataType"));

    const QJsonObject write = rules.at(1).toObject();
    QCOMPARE(write.value("offset").toInt(), 48);
    QCOMPARE(write.value("serviceName").toString(), QStringLiteral("WriteProperty"));
    QCOMPARE(write.value("dataTypeName").toString(), QStringLiteral("Real"));
    QCOMPARE(write.value("priority").toInt(), 8);
    QCOMPARE(write.value("flags").toInt(), 0x12);
    QCOMPARE(write.value("objectTypeName").toString(), QStringLiteral("Analog Value"));
    QCOMPARE(write.value("maxError").toInt(), 3);
    QCOMPARE(write.value("positionText").toString(), QStringLiteral("Device 0"));
    QCOMPARE(write.value("period").toInt(), 500);
    QCOMPARE(write.value("destinationRouted").toBool(), true);
    QCOMPARE(write.value("destinationNetwork").toInt(), 5);
    QCOMPARE(write.value("destinationAddress").toString(), QStringLiteral("192.168.0.15:47808"));

    const QJsonObject mstp = rules.at(2).toObject();
    QCOMPARE(mstp.value("slaveAddress").toString(), QStringLiteral("17"));
    QCOMPARE(mstp.value("slaveKind").toString(), QStringLiteral("BACnet MS/TP"));
    QCOMPARE(mstp.value("property").toInt(), 512);
    // Property 512 has no known name, so the name key is left out and the number alone identifies
    // it.
    QVERIFY(!mstp.contains("propertyName"));
    QCOMPARE(mstp.value("objectType").toInt(), 130);
    QCOMPARE(mstp.value("positionText").toString(), QStringLiteral("Data 12"));
    QCOMPARE(mstp.value("destinationAddress").toString(), QStringLiteral("1,2,3"));

    const QJsonArray inputs = o.value("inputRules").toArray();
    QCOMPARE(inputs.size(), 1);
    const QJsonObject in = inputs.at(0).toObject();
    QCOMPARE(in.value("offset").toInt(), 0xC000);
    // Read through a double because a rule word is 32 bits wide: one with its top bit set would
    // not fit a signed int, while a double holds each such value exactly.
    QCOMPARE(qint64(in.value("ruleWord").toDouble()), 537150722LL);
    QCOMPARE(in.value("deviceSensor").toInt(), 1);
    QCOMPARE(in.value("typeName").toString(), QStringLiteral("Push Button"));
    QCOMPARE(in.value("channel").toInt(), 5);
    QCOMPARE(in.value("instance").toInt(), 2);
    QCOMPARE(in.value("event").toInt(), 0);
    QCOMPARE(in.value("twoBytes").toBool(), true);
    QCOMPARE(in.value("timeSend").toInt(), 1000);
    QCOMPARE(in.value("timeOut").toInt(), 5000);
    QCOMPARE(in.value("position").toInt(), 10);
    QCOMPARE(in.value("command").toInt(), 7);
    QCOMPARE(in.value("function").toInt(), 3);

    const QJsonArray functions = o.value("functions").toArray();
    QCOMPARE(functions.size(), 1);
    const QJsonObject fn = functions.at(0).toObject();
    QCOMPARE(fn.value("record").toInt(), 1);
    // Offsets count from the start of the image, not of the table: 0xD400 + 1 * 12 = 0xD40C.
    QCOMPARE(fn.value("offset").toInt(), 0xD40C);
    QCOMPARE(fn.value("operationName").toString(), QStringLiteral("Set Out"));
    QCOMPARE(fn.value("conditionName").toString(), QStringLiteral("When Equal to Value"));
    QCOMPARE(fn.value("value").toDouble(), 2.0);
    QCOMPARE(fn.value("channelText").toString(), QStringLiteral("DALI Channel 5"));
    QCOMPARE(fn.value("brightness").toInt(), 200);
    QCOMPARE(fn.value("nextFunction").toInt(), 2);

    const QJsonArray devices = o.value("devices").toArray();
    QCOMPARE(devices.size(), 1);
    const QJsonObject dev = devices.at(0).toObject();
    QCOMPARE(dev.value("address").toInt(), 4);
    QCOMPARE(dev.value("word").toInt(), 0x8010);
    QCOMPARE(dev.value("inUse").toBool(), true);
    QCOMPARE(dev.value("minMaxValue").toBool(), false);
    QCOMPARE(dev.value("recallLevel").toString(), QStringLiteral("Recall Old Value Level for Switch"));
}

void TestImageDump::bank2AsText()
{
    const QString text = bank2Text(sampleBank2());
    // The line break after "Present Value (85)" shows that nothing follows the name, whereas
    // positions do get their code appended, as in "Device 5 (code 5)". Record 2 is at 2 * 48 = 96
    // = 0x0060.
    for (const char* part : {"BACnet rule table at 0x0000 (1024 records of 48 bytes): 3 non-zero records",
             "BACnet rule record 2 at 0x0060", "192.168.1.20 (BACnet/IP)", "Device 5 (code 5)", "MAC 17 (BACnet MS/TP)",
             "192.168.0.15:47808", "Present Value (85)\n", "0x12 (BACnet/IP slave, write on change)",
             "Data 12 (code 112)", "DALI-2 input rule record 0 at 0xC000", "0x20044502 (537150722)", "Push Button (1)",
             "DALI-2 function record 1 at 0xD40C", "Set Out (17)", "DALI short address 4 at 0xE00C",
             "0x8010 (in use, Recall Old Value Level for Switch)"}) {
        QVERIFY2(text.contains(QLatin1String(part)), part);
    }
    // An image without any records still prints its table heading with a count of 0, so the output
    // is not empty.
    QVERIFY(bank2Text(QByteArray(57600, '\0')).contains(QLatin1String("0 non-zero records")));
}

void TestImageDump::positionAndChannelTexts_data()
{
    // Column names and types must agree with the QFETCH calls in positionAndChannelTexts, which
    // look them up by name at run time.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("channel");
    // The rows sit on the edges of the code ranges: 0 to 63 are devices, 64 to 79 are groups
    // numbered code - 63, 80 is broadcast, and 81 to 96 are scenes numbered code - 80.
    QTest::newRow("0") << 0 << "Device 0"
                       << "DALI Channel 0";
    QTest::newRow("63") << 63 << "Device 63"
                        << "DALI Channel 63";
    QTest::newRow("64") << 64 << "Group 1"
                        << "DALI Group 1";
    QTest::newRow("79") << 79 << "Group 16"
                        << "DALI Group 16";
    QTest::newRow("80") << 80 << "Broadcast"
                        << "DALI Broadcast";
    // From 81 on the two texts part ways: scenes and data exist only as positions, and a channel
    // falls back to the bare code.
    QTest::newRow("81") << 81 << "Scene 1"
                        << "Code 81";
    QTest::newRow("96") << 96 << "Scene 16"
                        << "Code 96";
    QTest::newRow("97") << 97 << "Code 97"
                        << "Code 97";
    // Data positions count from zero, unlike groups and scenes: 100 is "Data 0" and 112 is "Data
    // 12".
    QTest::newRow("100") << 100 << "Data 0"
                         << "Code 100";
    QTest::newRow("112") << 112 << "Data 12"
                         << "Code 112";
}

void TestImageDump::positionAndChannelTexts()
{
    QFETCH(int, code);
    QFETCH(QString, position);
    QFETCH(QString, channel);
    QCOMPARE(positionText(quint16(code)), position);
    // Channel codes are one byte. Without this condition a row with code 256 would wrap to 0 in
    // the cast and be compared with the text of channel 0.
    if (code <= 255)
        QCOMPARE(channelText(quint8(code)), channel);
}

void TestImageDump::deviceFlagAndEventByName_data()
{
    QTest::addColumn<QByteArray>("deviceWord"); // short address 4, little-endian
    QTest::addColumn<QByteArray>("ruleWord"); // input rule 0: sensor, Push Button, channel 5, instance 2
    QTest::addColumn<bool>("startBreak");
    QTest::addColumn<QString>("flagsText");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("eventName"); // empty: no name
    QTest::addColumn<QString>("eventText");
    QTest::addColumn<bool>("twoBytes"); // the bit above the event field
    QTest::newRow("start break, Long Press Start") << QByteArray("01 80") << QByteArray("02 45 4C 20") << true
                                                   << "0x8001 (in use, start-break dimming)" << 9 << "Long Press Start"
                                                   << "Long Press Start (9)" << true;
    QTest::newRow("start break alone, Button Stuck") << QByteArray("01 00") << QByteArray("02 45 7C 20") << true
                                                     << "0x0001 (start-break dimming)" << 15 << "Button Stuck"
                                                     << "Button Stuck (15)" << true;
    QTest::newRow("no start break, a code without a name")
        << QByteArray("00 80") << QByteArray("02 45 C4 12") << false << "0x8000 (in use)" << 600 << ""
        << "600" << false;
}

void TestImageDump::deviceFlagAndEventByName()
{
    QFETCH(QByteArray, deviceWord);
    QFETCH(QByteArray, ruleWord);
    QFETCH(bool, startBreak);
    QFETCH(QString, flagsText);
    QFETCH(int, event);
    QFETCH(QString, eventName);
    QFETCH(QString, eventText);
    QFETCH(bool, twoBytes);
    QByteArray b = sampleBank2();
    put(b, 0xE00C, deviceWord.constData());
    put(b, 0xC000, ruleWord.constData());

    const QJsonObject o = bank2Json(b);
    const QJsonObject dev = o.value("devices").toArray().at(0).toObject();
    QCOMPARE(dev.value("address").toInt(), 4);
    QCOMPARE(dev.value("startBreak").toBool(), startBreak);
    const QJsonObject in = o.value("inputRules").toArray().at(0).toObject();
    QCOMPARE(in.value("event").toInt(), event);
    QCOMPARE(in.value("eventName").toString(), eventName);
    QCOMPARE(in.value("twoBytes").toBool(), twoBytes);
    QCOMPARE(in.value("channel").toInt(), 5);
    QCOMPARE(in.value("instance").toInt(), 2);

    const QString text = bank2Text(b);
    QVERIFY2(text.contains(flagsText), qPrintable(text));
    const QRegularExpression eventLine(QStringLiteral("Event:\\s+%1\n").arg(QRegularExpression::escape(eventText)));
    QVERIFY2(text.contains(eventLine), qPrintable(text));
}

void TestImageDump::dumpFiles()
{
    Config dir;
    // Neither 100 nor 60000 is the length of a bank. The error has to name the real length, so a
    // file longer than the largest image must not be reported with a cut-off size.
    dir.writeBytes(QStringLiteral("short.bin"), QByteArray(100, '\0'));
    dir.writeBytes(QStringLiteral("bank1.bin"), emptyBank1());
    dir.writeBytes(QStringLiteral("long.bin"), QByteArray(60000, '\0'));

    const DumpResult wrong = dumpImageFile(dir.file(QStringLiteral("short.bin")), false);
    QVERIFY(!wrong.ok);
    QVERIFY2(wrong.error.contains(QLatin1String("100 bytes")), qPrintable(wrong.error));
    const DumpResult tooLong = dumpImageFile(dir.file(QStringLiteral("long.bin")), false);
    QVERIFY(!tooLong.ok);
    QVERIFY2(tooLong.error.contains(QLatin1String("60000 bytes")), qPrintable(tooLong.error));
    QVERIFY(!dumpImageFile(dir.file(QStringLiteral("none.bin")), false).ok);

    const DumpResult json = dumpImageFile(dir.file(QStringLiteral("bank1.bin")), true);
    QVERIFY2(json.ok, qPrintable(json.error));
    QJsonParseError error;
    // Parsing the output checks that it is valid JSON and leaves its spacing and key order free to
    // change.
    const QJsonDocument doc = QJsonDocument::fromJson(json.output.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.object().value("image").toString(), QStringLiteral("bank1"));
    QCOMPARE(doc.object().value("checksum").toObject().value("matches").toBool(), true);
}

// Starts a QCoreApplication without a display. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImageDump)
#include "test_image_dump.moc"
