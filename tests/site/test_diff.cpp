// Comparing two configurations as models, and two pairs of images record by record, on small
// files written by hand.

#include "configuration/ConfigurationReview.h"
#include "image/Compiler.h"
#include "lang/LanguageTable.h"
#include "site/ConfigurationDiff.h"
#include "support/Files.h"

#include "SiteFixtures.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

using Files = QMap<QString, QByteArray>;
// Lets a QTest column carry a whole set of files, name to content. The macro takes one argument,
// so the alias is needed to hide the comma in the map type.
Q_DECLARE_METATYPE(Files)

namespace {

// The folder is made before the loop, so an empty map still leaves an existing configuration
// folder without files, which the case of the missing ParGen.xml needs.
void writeFiles(const QString& dir, const Files& files)
{
    QDir().mkpath(dir + QStringLiteral("/bin"));
    for (auto f = files.cbegin(); f != files.cend(); ++f)
        writeFile(QDir(dir).filePath(f.key()), f.value());
}

// Blank lines are dropped, so expected lists name the lines with text and say nothing about
// spacing between groups or a final newline.
QStringList lines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A bank2.bin of zeros with device word n (little-endian) set; n < 0 sets none.
QByteArray bank2WithDeviceWord(int n, quint16 word)
{
    // The words start at 0xE004, two bytes each. Word 5 is at 0xE004 + 10 = 0xE00E, and 0x8000
    // puts 0x00 there and 0x80 at 0xE00F. With 0xE100 bytes the last word that fits is 125, so n
    // must not exceed that.
    QByteArray b(0xE100, '\0');
    if (n >= 0) {
        b[0xE004 + 2 * n] = char(word & 0xFF);
        b[0xE004 + 2 * n + 1] = char(word >> 8);
    }
    return b;
}

} // namespace

// Tests the comparison in layers: models() compares what is read from two folders, images()
// compares raw bytes without any configuration, and configurations() and withImages() run the
// whole path through the compiler. The slots share nothing but the language table, and those that
// need files make their own temporary folder, so they can run alone or in any order.
class TestDiff : public QObject {
    Q_OBJECT

private:
    // Expected lines are compared as full text, so they hold only with the default texts in this
    // table.
    LanguageTable lang_;

private slots:
    // Qt Test runs this once before the first test function, so the texts are in place for all of
    // them.
    void initTestCase() { lang_.resetToDefaults(); }

    // A row gives the files of folder A, those of folder B, and the lines diffText must print.
    // Within a group the expected lines follow the order of A, with what only B has at the end.
    void models_data()
    {
        QTest::addColumn<Files>("a");
        QTest::addColumn<Files>("b");
        QTest::addColumn<QStringList>("expected");

        // x and y differ in the instance alone, 3 against 4, which is enough to make them two
        // different rules to the comparison.
        const QString x = QStringLiteral("192.168.0.50,Analog Input,3,Present Value (85)");
        const QString y = QStringLiteral("192.168.0.50,Analog Input,4,Present Value (85)");

        // B has its keys in another order, an unknown key, extra white space and no final newline.
        // None of that reaches the model, so nothing may be reported.
        QTest::newRow("the same models in other text")
            << Files{{"ParGen.xml", "<Par_Gen><BACnet_IP4>7</BACnet_IP4><BACnet_PORT>47809</BACnet_PORT></Par_Gen>"},
                   {"BACnet_Master_Access.xml", bacnetXml({x}, {})}}
            << Files{{"ParGen.xml",
                         "<Par_Gen>\n  <BACnet_PORT>47809</BACnet_PORT>\n  <BACnet_IP4>7</BACnet_IP4>\n"
                         "  <Unknown>1</Unknown>\n</Par_Gen>\n<!--SW_VERSION = 1.000-->"},
                   {"BACnet_Master_Access.xml",
                       bacnetXml({x}, {}).replace("<BACnet_Read>", "<BACnet_Read>\n    ").replace("/>", " />")}}
            << QStringList{"No difference"};
        // A key missing from one side is compared by its default: A gives no baud rate and shows
        // "3", and no DALI-2 switch and shows "0". The 9 in B is not kept as text but reads as
        // "-1".
        QTest::newRow("communication, key by key in file order")
            << Files{{"ParGen.xml", parGenXml({{"BACnet_DEV_IDE", "1"}})}}
            << Files{{"ParGen.xml",
                   parGenXml({{"DALI_ENABLE_DALI_2", "1"}, {"BACnet_Ser_Baudrate", "9"}, {"BACnet_DEV_IDE", "2"}})}}
            << QStringList{"Communication", "  changed BACnet_DEV_IDE: \"1\" -> \"2\"",
                   "  changed BACnet_Ser_Baudrate: \"3\" -> \"-1\"", "  changed DALI_ENABLE_DALI_2: \"0\" -> \"1\""};
        // B writes out the values 5 and 47808 that A gets by default, so the absent file and the
        // present one give equal models.
        QTest::newRow("a missing ParGen.xml compares as its defaults")
            << Files{} << Files{{"ParGen.xml", parGenXml({{"BACnet_IP4", "5"}, {"BACnet_PORT", "47808"}})}}
            << QStringList{"No difference"};
        // The address is the key, so the position in the list does not count. An address not in
        // use still has values, Enable "0" and ReCall_Level "None", and these are the other side
        // of the lines for 5 and 9.
        QTest::newRow("DALI devices by short address")
            << Files{{"DALI_Access.xml", daliXml({"5", "7"})}}
            << Files{{"DALI_Access.xml", daliXml({"7,minmax", "9,recall=Recall Old Value Level for Switch"})}}
            << QStringList{"DALI Devices", "  removed short address 5: Enable \"1\" -> \"0\"",
                   "  changed short address 7: MinMax_Value \"0\" -> \"1\"",
                   "  added short address 9: Enable \"0\" -> \"1\"; ReCall_Level \"None\" -> \"Recall Old Value "
                   "Level for Switch\""};
        // Channels 0 and 00 match as numbers, yet the differing text is still listed as a change.
        // Push Button goes from row 2 to row 1 with equal fields and gets no line: a move by
        // itself is no difference, and row numbers are shown beside other changes.
        QTest::newRow("set-access rules by type, channel and instance, wherever their rows")
            << Files{{"DALI2_Access.xml",
                   dali2Xml({"Light Sensor,0,1,4", "Push Button,1,0,6", "Occupancy Sensor,2,0,8"}, {})}}
            << Files{{"DALI2_Access.xml",
                   dali2Xml({"Push Button,1,0,6", "Light Sensor,00,1,9", "Generic Input,3,0,10"}, {})}}
            << QStringList{"DALI-2 Set-Access Rules",
                   "  changed Light Sensor, channel 0, instance 1 (#1 -> #2): ChannelNumber \"0\" -> \"00\"; "
                   "Position \"4\" -> \"9\"",
                   "  removed Occupancy Sensor, channel 2, instance 0 (#3)",
                   "  added Generic Input, channel 3, instance 0 (#3)"};
        // Functions have no key but their number, so the first of A meets the first of B even
        // though Val differs, and the second of B has no partner.
        QTest::newRow("functions by number")
            << Files{{"DALI2_Access.xml", dali2Xml({}, {"Set Out,No Condition,Button Pressed,DALI Channel 0,254"})}}
            << Files{{"DALI2_Access.xml",
                   dali2Xml({},
                       {"Set Out,No Condition,Button Pressed,DALI Channel 0,128",
                           "Toggle,No Condition,Short Press,DALI Group 1,0"})}}
            << QStringList{
                   "DALI-2 Functions", "  changed function 1 (#1): Val \"254\" -> \"128\"", "  added function 2 (#2)"};
        // Matching ignores case and takes 85 and "Present Value (85)" as one property, so the
        // write rule is one changed rule and not a removal plus an addition. Its fields are still
        // compared as written, hence the lines for Object_Type and Property.
        QTest::newRow("BACnet rules by slave, object type, instance and property")
            << Files{{"BACnet_Master_Access.xml", bacnetXml({x, y}, {"192.168.0.60,Analog Value,1,85"})}}
            << Files{{"BACnet_Master_Access.xml",
                   bacnetXml({y + ",PollTime=2000", "192.168.0.51,Analog Input,3,Present Value (85)"},
                       {"192.168.0.60,analog value,1,Present Value (85),Priority=8"})}}
            << QStringList{"BACnet Read Rules", "  removed 192.168.0.50, Analog Input (0) 3, Present Value (85) (#1)",
                   "  changed 192.168.0.50, Analog Input (0) 4, Present Value (85) (#2 -> #1): PollTime \"1000\" -> "
                   "\"2000\"",
                   "  added 192.168.0.51, Analog Input (0) 3, Present Value (85) (#2)", "BACnet Write Rules",
                   "  changed 192.168.0.60, Analog Value (2) 1, Present Value (85) (#1): Object_Type \"Analog Value\" "
                   "-> \"analog value\"; Property \"85\" -> \"Present Value (85)\"; Priority \"0\" -> \"8\""};
        // With equal keys the first of A pairs with the first of B, although the second of A is
        // the one that equals it. The result is a changed Mnemonic and a removed rule #2, not just
        // a removed rule #1.
        QTest::newRow("the same rule twice: matched in order")
            << Files{{"BACnet_Master_Access.xml", bacnetXml({x, x + ",Mnemonic=second"}, {})}}
            << Files{{"BACnet_Master_Access.xml", bacnetXml({x + ",Mnemonic=second"}, {})}}
            << QStringList{"BACnet Read Rules",
                   "  changed 192.168.0.50, Analog Input (0) 3, Present Value (85) (#1): Mnemonic \"m\" -> \"second\"",
                   "  removed 192.168.0.50, Analog Input (0) 3, Present Value (85) (#2)"};
        // The "" makes a row with empty key fields. Reading stops there, so y below it is not
        // counted as added.
        QTest::newRow("a row below the first empty key is no rule")
            << Files{{"BACnet_Master_Access.xml", bacnetXml({x}, {})}}
            << Files{{"BACnet_Master_Access.xml", bacnetXml({x, "", y}, {})}} << QStringList{"No difference"};
        // BACnet_Type 1 is set on both sides, so the slave is read as a MAC number: "5" and "05"
        // are the same slave, and just the spelling is reported.
        QTest::newRow("MS/TP slaves by their MAC as a number")
            << Files{{"ParGen.xml", parGenXml({{"BACnet_Type", "1"}})},
                   {"BACnet_Master_Access.xml", bacnetXml({"5,Analog Input,1,85"}, {})}}
            << Files{{"ParGen.xml", parGenXml({{"BACnet_Type", "1"}})},
                   {"BACnet_Master_Access.xml", bacnetXml({"05,Analog Input,1,85"}, {})}}
            << QStringList{"BACnet Read Rules",
                   "  changed MAC 5, Analog Input (0) 1, Present Value (85) (#1): IP_Address_Slave_ID \"5\" -> \"05\""};
    }

    // Runs one row: both folders are written, read back as models and compared.
    void models()
    {
        QFETCH(Files, a);
        QFETCH(Files, b);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        writeFiles(folder.filePath("A"), a);
        writeFiles(folder.filePath("B"), b);
        ConfigurationDiff diff;
        // Only the groups are filled, since no image takes part here; the other members keep their
        // initial values.
        diff.groups = diffModels(
            reviewConfiguration(folder.filePath("A"), lang_), reviewConfiguration(folder.filePath("B"), lang_));
        QCOMPARE(lines(diffText(diff, lang_)), expected);
        // same() has to agree with the printed text: true exactly for the rows that expect "No
        // difference".
        QCOMPARE(diff.same(), expected == QStringList{"No difference"});
    }

    // Images are built by hand, without the compiler, so a row can change a single record or byte.
    void images_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("same") << bank2WithDeviceWord(5, 0x8000) << bank2WithDeviceWord(5, 0x8000) << QStringList{};
        // Passing -1 gives an image of zeros, so word 5 goes from 0 to 0x8000. A record of zeros
        // counts as absent, which is why the line says added and not changed.
        QTest::newRow("a record that was zero") << bank2WithDeviceWord(-1, 0) << bank2WithDeviceWord(5, 0x8000)
                                                << QStringList{"added DALI short address 5 at 0xE00E"};
        QTest::newRow("a record now zero") << bank2WithDeviceWord(5, 0x8000) << bank2WithDeviceWord(-1, 0)
                                           << QStringList{"removed DALI short address 5 at 0xE00E"};
        // Neither word is zero, so this is a change. The bit 0x0004 is the one that adds "Min-Max
        // Value" to the decoded flags.
        QTest::newRow("a field of a record")
            << bank2WithDeviceWord(5, 0x8000) << bank2WithDeviceWord(5, 0x8004)
            << QStringList{"changed DALI short address 5 at 0xE00E: Flags 0x8000 (in use) -> 0x8004 (in use, Min-Max "
                           "Value)"};
        // Rule records are 0x30 bytes apart: record 1 starts at 0x30 and record 2 at 0x60, and
        // byte 8 of each is set. Record 1 is the same in both images, so just record 2 may be
        // listed.
        QByteArray rule = bank2WithDeviceWord(-1, 0);
        rule[0x30 + 8] = 12; // record 1: service ReadProperty
        QByteArray otherRule = rule;
        otherRule[0x60 + 8] = 12; // and record 2
        QTest::newRow("records of another table")
            << rule << otherRule << QStringList{"added BACnet rule record 2 at 0x0060"};
        // 0xE000 lies below 0xE004, where word 0 starts, so no short address owns this byte. It
        // must still be reported and not be lost.
        QByteArray header = bank2WithDeviceWord(5, 0x8000);
        header[0xE000] = 1;
        QTest::newRow("a byte outside the device words")
            << bank2WithDeviceWord(5, 0x8000) << header << QStringList{"added Device table bytes outside the words"};
        // The byte is set by hand and the checksum left as it is, so a single line comes out; a
        // compiled image would show a changed checksum too, as in configurations().
        QByteArray bank1(2048, '\0');
        QByteArray instance7 = bank1;
        instance7[0x134] = 7;
        QTest::newRow("bank1.bin field by field")
            << bank1 << instance7
            << QStringList{"changed bank1.bin: general parameters: 0x134  BACnet device instance 0 -> 7"};
    }

    // Holds two routes to the same answer against each other: decoding both images in full, and
    // picking out the differing records first.
    void images()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(QStringList, expected);
        // Every record decoded, and only those whose bytes differ: the same differences.
        QStringList found;
        for (const ItemDifference& d : diffImageRecords(image::imageRecords(a), image::imageRecords(b)))
            found << itemDifferenceText(d, DiffGroup::Part::Images, lang_);
        QCOMPARE(found, expected);
        // If this shortcut dropped a record or altered one, the full comparison above would still
        // pass and the last check would fail.
        const image::DifferingRecords differing = image::differingImageRecords(a, b);
        QStringList quick;
        for (const ItemDifference& d : diffImageRecords(differing.a, differing.b))
            quick << itemDifferenceText(d, DiffGroup::Part::Images, lang_);
        QCOMPARE(quick, expected);
    }

    // Two folders end to end: the models and the images they compile to.
    void configurations()
    {
        QTemporaryDir folder;
        writeFiles(folder.filePath("A"), {{"ParGen.xml", parGenXml({{"BACnet_DEV_IDE", "1"}})}});
        writeFiles(folder.filePath("B"), {{"ParGen.xml", parGenXml({{"BACnet_DEV_IDE", "2"}})}});
        const ConfigurationDiff diff = compareConfigurations(folder.filePath("A"), folder.filePath("B"), lang_);
        // One model difference plus one image entry. That entry holds two changed fields, but it
        // counts once.
        QCOMPARE(diff.count(), 2);
        const QJsonObject json = diffJson(diff);
        QCOMPARE(json.value("differences").toInt(), 2);
        const QJsonArray images = json.value("images").toArray();
        QCOMPARE(images.size(), 1);
        // The fields come by offset, so the instance at 0x134 precedes the checksum at 0x7FC.
        const QJsonArray changes = images.at(0).toObject().value("changes").toArray();
        QCOMPARE(changes.size(), 2); // the instance, and the checksum that covers it
        QCOMPARE(changes.at(0).toObject().value("field").toString(), QStringLiteral("0x134  BACnet device instance"));
        QCOMPARE(changes.at(0).toObject().value("before").toString(), QStringLiteral("1"));
        QCOMPARE(changes.at(0).toObject().value("after").toString(), QStringLiteral("2"));
        QCOMPARE(changes.at(1).toObject().value("field").toString(), QStringLiteral("0x7FC  Checksum"));

        // A Mnemonic reaches no image: a model difference only.
        writeFiles(folder.filePath("C"), {{"BACnet_Master_Access.xml", bacnetXml({}, {"10.0.0.1,Analog Value,1,85"})}});
        writeFiles(folder.filePath("D"),
            {{"BACnet_Master_Access.xml", bacnetXml({}, {"10.0.0.1,Analog Value,1,85,Mnemonic=other"})}});
        const ConfigurationDiff mnemonic = compareConfigurations(folder.filePath("C"), folder.filePath("D"), lang_);
        QCOMPARE(mnemonic.count(), 1);
        // The image group is there even when the images are equal, so its presence does not mean a
        // difference; its items do.
        QCOMPARE(mnemonic.groups.last().part, DiffGroup::Part::Images);
        QVERIFY(mnemonic.groups.last().items.isEmpty());
    }

    // A configuration against images from elsewhere: the same, one record off, and images that
    // cannot be compared.
    void withImages()
    {
        QTemporaryDir folder;
        writeFiles(folder.filePath("C"), {{"DALI_Access.xml", daliXml({"5"})}});
        const QString bin = folder.filePath("device");
        QDir().mkpath(bin);
        // The images come from the compiler itself, so the first comparison has to find nothing,
        // and any later difference is due to the bytes changed below.
        const CompileResult compiled = compileConfiguration(ConfigurationFiles::inFolder(folder.filePath("C")));
        QVERIFY(compiled.ok);
        QVERIFY(writeFile(bin + "/bank1.bin", compiled.bank1));
        QVERIFY(writeFile(bin + "/bank2.bin", compiled.bank2));
        QVERIFY(compareWithImages(folder.filePath("C"), bin, lang_).same());

        // The device lost address 5.
        QByteArray bank2 = compiled.bank2;
        // Both bytes of word 5 are cleared, since 0xE004 + 2 * 5 = 0xE00E. The high byte carries
        // the 0x80, so clearing the low one alone would change nothing.
        bank2[0xE00E] = 0;
        bank2[0xE00F] = 0;
        QVERIFY(writeFile(bin + "/bank2.bin", bank2));
        const ConfigurationDiff lost = compareWithImages(folder.filePath("C"), bin, lang_);
        QCOMPARE(
            lines(diffText(lost, lang_)), (QStringList{"Device Images", "  removed DALI short address 5 at 0xE00E"}));

        // Images that cannot be compared must not pass as equal: same() is false, and the reason
        // with the size found is in imagesProblem.
        QVERIFY(writeFile(bin + "/bank2.bin", bank2.left(100)));
        const ConfigurationDiff shortFile = compareWithImages(folder.filePath("C"), bin, lang_);
        QVERIFY(!shortFile.same());
        QVERIFY2(shortFile.imagesProblem.contains("bank2.bin: 100 bytes"), qPrintable(shortFile.imagesProblem));
        // bank2.bin is still 100 bytes long here, yet the missing bank1.bin has to be named.
        QFile::remove(bin + "/bank1.bin");
        const ConfigurationDiff missing = compareWithImages(folder.filePath("C"), bin, lang_);
        QVERIFY(missing.imagesProblem.contains("bank1.bin: the file does not exist"));
        QVERIFY(lines(diffText(missing, lang_)).value(1).startsWith("  The images cannot be compared: "));
    }
};

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDiff)
#include "test_diff.moc"
