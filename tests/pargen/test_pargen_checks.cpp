/*
 * Checks which parameter sets are refused, with which message, and which of several errors is
 * reported first. Each row of checks_data() lists changes to a default ParGenData; checks()
 * applies them through textField(), runs checkParGen() and compares the text index and the message
 * with kMessages. Rows with two bad values fix the order of the checks, because only one failure
 * comes back. The remaining tests cover a translated message and the device name warning, which
 * does not refuse the data. They share lang_, filled once before the first test and left unchanged
 * afterwards.
 */
#include "lang/LanguageTable.h"
#include "pargen/ParGenChecks.h"

#include <QMap>
#include <QtTest>

using namespace tarvex;

namespace {

// The fields the rows below change, by key name.
QString* textField(ParGenData& d, const QString& key)
{
    // Maps a row's key to a pointer to member, so one table serves whichever ParGenData is passed
    // in. The baud rate and the parity are numbers, not strings, and are therefore handled in
    // checks().
    const QMap<QString, QString ParGenData::*> fields = {
        {"IP1", &ParGenData::BACnet_IP1},
        {"IP2", &ParGenData::BACnet_IP2},
        {"IP3", &ParGenData::BACnet_IP3},
        {"IP4", &ParGenData::BACnet_IP4},
        {"SM1", &ParGenData::BACnet_SM1},
        {"SM4", &ParGenData::BACnet_SM4},
        {"GAT1", &ParGenData::BACnet_GAT1},
        {"GAT2", &ParGenData::BACnet_GAT2},
        {"GAT4", &ParGenData::BACnet_GAT4},
        {"PORT", &ParGenData::BACnet_PORT},
        {"NAME", &ParGenData::BACnet_NAME_STA},
        {"DEV_IDE", &ParGenData::BACnet_DEV_IDE},
        {"SER_ID", &ParGenData::BACnet_Ser_ID},
        {"SER_NAME", &ParGenData::BACnet_Ser_NAME_STA},
        {"MAX_MASTER", &ParGenData::BACnet_Ser_Max_Master},
        {"MAX_INFO", &ParGenData::BACnet_Ser_Max_Info_Frames},
        {"SER_DEV_IDE", &ParGenData::BACnet_Ser_DEV_IDE},
        {"NETWORK", &ParGenData::BACnet_Ser_Network},
        {"CONSOLE", &ParGenData::DALI_CONSOLE_PORT},
    };
    const auto it = fields.find(key);
    // The first * on the iterator gives the pointer to member, which is then applied to d. The
    // result points into d and is valid as long as d is; an unknown key gives null, which the
    // caller must test.
    return it == fields.end() ? nullptr : &(d.**it);
}

// The English messages, as the user must see them.
const QMap<int, QString> kMessages = {
    {440, "Error BACnet!! Select the BACnet Type"},
    {441, "Error BACnet!! Select the Baudrate"},
    {442, "Error BACnet!! Select the Parity"},
    {443, "Error BACnet!! BACnet Device Name can have at most 15 characters"},
    {466, "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000"},
    {491, "Error BACnet!! IP Address 1 must be between 0 and 255"},
    {492, "Error BACnet!! IP Address 2 must be between 0 and 255"},
    {494, "Error BACnet!! IP Address 4 must be between 0 and 255"},
    {495, "Error BACnet!! SUBNET Mask 1 must be between 0 and 255"},
    {498, "Error BACnet!! SUBNET Mask 4 must be between 0 and 255"},
    {499, "Error BACnet!! GATEWAY IP 1 must be between 0 and 255"},
    {502, "Error BACnet!! GATEWAY IP 4 must be between 0 and 255"},
    {503, "Error BACnet!! PORT must be between 0 and 65535, and different from 10000 and 10001"},
    {504, "Error BACnet!! BACnet Device Name is not correct (allowed characters are 'a'..'z', 'A'..'Z' and '0'..'9')"},
    {505, "Error BACnet!! Device Identifier must be between 0 and 4194303"},
    {1200, "Error Ethernet Update!! IP Address 1 must be between 0 and 255"},
    {1201, "Error Ethernet Update!! IP Address 2 must be between 0 and 255"},
    {1203, "Error Ethernet Update!! IP Address 4 must be between 0 and 255"},
    {1204, "Error Ethernet Update!! SUBNET Mask 1 must be between 0 and 255"},
    {1207, "Error Ethernet Update!! SUBNET Mask 4 must be between 0 and 255"},
    {1208, "Error Ethernet Update!! GATEWAY IP 1 must be between 0 and 255"},
    {1209, "Error Ethernet Update!! GATEWAY IP 2 must be between 0 and 255"},
    {1211, "Error Ethernet Update!! GATEWAY IP 4 must be between 0 and 255"},
    {1212, "Error BACnet!! MAC Address must be between 0 and 127"},
    {1213, "Error BACnet!! Max Master must be between 1 and 127"},
    {1214, "Error BACnet!! Max Info Frames must be between 1 and 100"},
    {1215, "Error BACnet!! Device Instance must be between 0 and 4194303"},
    {1216, "Error BACnet!! Network must be between 1 and 65534"},
};

// Negative, so it cannot be mistaken for one of the text indexes above.
constexpr int kPass = -1;

} // namespace

class TestParGenChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void messageFollowsTheLanguage();
    void deviceNameWarning_data();
    void deviceNameWarning();

private:
    // The default texts, used by the tests as they are. A test that needs other wording works on a
    // copy.
    LanguageTable lang_;
};

// Runs once before the first test; the message comparisons rely on the texts it loads.
void TestParGenChecks::initTestCase()
{
    lang_.resetToDefaults();
}

void TestParGenChecks::checks_data()
{
    QTest::addColumn<int>("type"); // BACnet_Type
    QTest::addColumn<bool>("gateway"); // BACnet_EN_GAT
    QTest::addColumn<QString>("changes"); // "KEY=value;KEY=value" on top of the defaults
    QTest::addColumn<int>("failing"); // text index of the expected message, or kPass

    // The defaults pass in every mode.
    QTest::newRow("defaults BACnet/IP") << 0 << false << "" << kPass;
    QTest::newRow("defaults MS/TP") << 1 << false << "" << kPass;
    // A type outside the list, as a file can hold it, is refused before anything else.
    QTest::newRow("defaults no type") << -1 << false << "" << 440;
    // Switching the gateway on brings its address bytes into the check, so this row shows that
    // their defaults are valid too.
    QTest::newRow("defaults gateway on") << 0 << true << "" << kPass;

    // Address bytes: the wording is "Ethernet Update" for type 1 only.
    QTest::newRow("IP1 empty, BACnet/IP") << 0 << false << "IP1=" << 491;
    // The same empty byte as in the row before, but type 1 has its own set of texts: 1200 here
    // against 491 for type 0.
    QTest::newRow("IP1 empty, MS/TP") << 1 << false << "IP1=" << 1200;
    QTest::newRow("IP1 empty, no type") << -1 << false << "IP1=" << 440;
    // The type is judged before the address, so the empty byte goes unreported and 440 comes back,
    // for 2 just as for -1.
    QTest::newRow("IP1 empty, type 2") << 2 << false << "IP1=" << 440;
    QTest::newRow("IP1 256") << 0 << false << "IP1=256" << 491;
    QTest::newRow("IP1 -1") << 0 << false << "IP1=-1" << 491;
    // Both ends of the range in one row: 0 and 255 are allowed, while the rows above refuse 256
    // and -1.
    QTest::newRow("IP1 255 and 0") << 0 << false << "IP1=255;IP2=0" << kPass;
    QTest::newRow("IP1 leading blank") << 0 << false << "IP1= 10" << kPass;
    // Blanks are not treated alike: the one in front of the number passes in the row above, the
    // one behind it is refused.
    QTest::newRow("IP1 trailing blank") << 0 << false << "IP1=10 " << 491;
    QTest::newRow("IP2 letters, MS/TP") << 1 << false << "IP2=ab" << 1201;
    QTest::newRow("IP4 1.5") << 0 << false << "IP4=1.5" << 494;
    QTest::newRow("IP4 MS/TP") << 1 << false << "IP4=300" << 1203;
    QTest::newRow("SM1 256") << 0 << false << "SM1=256" << 495;
    QTest::newRow("SM1 MS/TP") << 1 << false << "SM1=256" << 1204;
    QTest::newRow("SM4 BACnet/IP") << 0 << false << "SM4=x" << 498;
    QTest::newRow("SM4 MS/TP") << 1 << false << "SM4=x" << 1207;
    // Both values are bad. Getting 494 and not 495 shows that the last address byte is checked
    // before the first mask byte.
    QTest::newRow("IP before SM") << 0 << false << "SM1=x;IP4=x" << 494;

    // Gateway bytes only count while the gateway is on.
    QTest::newRow("gateway off, letters") << 0 << false << "GAT1=abc;GAT4=" << kPass;
    // The same letters pass in the row above, where the gateway is off, so the switch alone
    // decides whether these bytes are looked at.
    QTest::newRow("gateway on, letters") << 0 << true << "GAT1=abc" << 499;
    QTest::newRow("gateway on, MS/TP") << 1 << true << "GAT1=abc" << 1208;
    QTest::newRow("gateway on, GAT2 MS/TP") << 1 << true << "GAT2=256" << 1209;
    QTest::newRow("gateway on, GAT4") << 0 << true << "GAT4=256" << 502;
    QTest::newRow("gateway on, GAT4 MS/TP") << 1 << true << "GAT4=-5" << 1211;
    // The mask is finished before the gateway begins: the bad fourth mask byte gives 498, although
    // the first gateway byte is bad as well.
    QTest::newRow("SM before gateway") << 0 << true << "GAT1=x;SM4=x" << 498;

    // BACnet/IP values.
    QTest::newRow("port 65535") << 0 << false << "PORT=65535" << kPass;
    QTest::newRow("port 0") << 0 << false << "PORT=0" << kPass;
    // One above the highest port. The two rows after it lie inside the range and are refused as
    // single values.
    QTest::newRow("port 65536") << 0 << false << "PORT=65536" << 503;
    QTest::newRow("port 10000") << 0 << false << "PORT=10000" << 503;
    QTest::newRow("port 10001") << 0 << false << "PORT=10001" << 503;
    QTest::newRow("port empty") << 0 << false << "PORT=" << 503;
    // The two ports are checked independently, so equal numbers are no error.
    QTest::newRow("port same as console") << 0 << false << "PORT=2000;CONSOLE=2000" << kPass;
    QTest::newRow("name empty") << 0 << false << "NAME=" << kPass;
    QTest::newRow("name letters digits") << 0 << false << "NAME=AZaz09" << kPass;
    QTest::newRow("name underscore") << 0 << false << "NAME=dev_1" << 504;
    QTest::newRow("name blank") << 0 << false << "NAME=dev 1" << 504;
    // Letters and digits mean the ASCII ones only. A test by Unicode category would accept this
    // accented letter and the full-width digit in the next row.
    QTest::newRow("name accented") << 0 << false << QString::fromUtf8("NAME=devé") << 504;
    QTest::newRow("name full-width digit") << 0 << false << QString::fromUtf8("NAME=dev１") << 504;
    QTest::newRow("identifier max") << 0 << false << "DEV_IDE=4194303" << kPass;
    // The limit is 2^22 - 1 = 4194303, so this is the first number refused.
    QTest::newRow("identifier above") << 0 << false << "DEV_IDE=4194304" << 505;
    QTest::newRow("identifier letters") << 0 << false << "DEV_IDE=one" << 505;
    QTest::newRow("port before name") << 0 << false << "NAME=a b;PORT=10000" << 503;
    QTest::newRow("name before identifier") << 0 << false << "DEV_IDE=x;NAME=a b" << 504;
    // Each of these values would be refused in type 1, as rows below show. Type 0 must not look at
    // them, so data left over from the other mode does no harm.
    QTest::newRow("MS/TP values ignored")
        << 0 << false << "SER_ID=x;MAX_MASTER=0;MAX_INFO=0;SER_DEV_IDE=x;NETWORK=0" << kPass;

    // MS/TP values (any type but 0).
    QTest::newRow("MAC 127") << 1 << false << "SER_ID=127" << kPass;
    QTest::newRow("MAC 128") << 1 << false << "SER_ID=128" << 1212;
    // With type 1 this value gives 1212. A type other than 0 or 1 ends the check earlier, so the
    // serial values are not reached.
    QTest::newRow("MAC 128, no type") << -1 << false << "SER_ID=128" << 440;
    QTest::newRow("MAC 128, type 2") << 2 << false << "SER_ID=128" << 440;
    // The serial choices reach the device in MS/TP mode; a file can hold one outside the list.
    QTest::newRow("baud not chosen, MS/TP") << 1 << false << "BAUD=-1" << 441;
    QTest::newRow("parity not chosen, MS/TP") << 1 << false << "PARITY=-1" << 442;
    // The serial choices come before the address: 441 is expected although 128 would give 1212.
    QTest::newRow("baud before MAC") << 1 << false << "SER_ID=128;BAUD=-1" << 441;
    QTest::newRow("serial choices not checked, BACnet/IP") << 0 << false << "BAUD=-1;PARITY=-1" << kPass;
    // The lowest value allowed is 1, unlike the MAC address, whose range starts at 0.
    QTest::newRow("Max Master 0") << 1 << false << "MAX_MASTER=0" << 1213;
    QTest::newRow("Max Master 128") << 1 << false << "MAX_MASTER=128" << 1213;
    QTest::newRow("Max Master 127") << 1 << false << "MAX_MASTER=127" << kPass;
    QTest::newRow("Max Info Frames 0") << 1 << false << "MAX_INFO=0" << 1214;
    QTest::newRow("Max Info Frames 101") << 1 << false << "MAX_INFO=101" << 1214;
    QTest::newRow("Max Info Frames 100") << 1 << false << "MAX_INFO=100" << kPass;
    QTest::newRow("instance max") << 1 << false << "SER_DEV_IDE=4194303" << kPass;
    QTest::newRow("instance above") << 1 << false << "SER_DEV_IDE=4194304" << 1215;
    QTest::newRow("network 0") << 1 << false << "NETWORK=0" << 1216;
    // The top of the range is 65534, so the largest 16-bit number is refused, and so is 0.
    QTest::newRow("network 65535") << 1 << false << "NETWORK=65535" << 1216;
    QTest::newRow("network 65534") << 1 << false << "NETWORK=65534" << kPass;
    QTest::newRow("network 1") << 1 << false << "NETWORK=1" << kPass;
    // The order of the check counts, not the order in the string: NETWORK is changed first here,
    // yet the MAC address is reported.
    QTest::newRow("MAC before network") << 1 << false << "NETWORK=0;SER_ID=-1" << 1212;
    QTest::newRow("BACnet/IP values ignored") << 1 << false << "PORT=10000;NAME=bad name!;DEV_IDE=x" << kPass;
    // The serial name has no rule about its characters, in contrast to the BACnet/IP name, where a
    // blank or an underscore gives 504.
    QTest::newRow("serial name any characters") << 1 << false << QString::fromUtf8("SER_NAME=any name_!é") << kPass;
    // The device keeps 15 one-byte characters of the name of the mode in use.
    QTest::newRow("serial name of 15") << 1 << false << "SER_NAME=ABCDEFGHIJKLMNO" << kPass;
    // One character over the limit is refused with 443, not silently shortened. The text is the
    // same one the BACnet/IP name uses.
    QTest::newRow("serial name of 16") << 1 << false << "SER_NAME=ABCDEFGHIJKLMNOP" << 443;
    // A warning, not a refusal: the device keeps each character's low byte.
    QTest::newRow("serial name beyond one byte") << 1 << false << QString::fromUtf8("SER_NAME=dev€") << kPass;
    QTest::newRow("network before serial name") << 1 << false << "SER_NAME=ABCDEFGHIJKLMNOP;NETWORK=0" << 1216;
    // Too long and beyond one byte, but it belongs to the mode not in use and is passed over.
    QTest::newRow("serial name not checked, BACnet/IP") << 0 << false << "SER_NAME=ABCDEFGHIJKLMNOP€" << kPass;
    QTest::newRow("name of 15") << 0 << false << "NAME=ABCDEFGHIJKLMNO" << kPass;
    QTest::newRow("name of 16") << 0 << false << "NAME=ABCDEFGHIJKLMNOP" << 443;
    // Sixteen characters, the last one not allowed: both rules are broken and the one about
    // characters wins, so 504 and not 443.
    QTest::newRow("bad character before length") << 0 << false << "NAME=ABCDEFGHIJKLMNO_" << 504;
    QTest::newRow("name not checked, MS/TP") << 1 << false << "NAME=ABCDEFGHIJKLMNOP" << kPass;

    // The DALI console port comes last, in both modes.
    QTest::newRow("console 10001") << 0 << false << "CONSOLE=10001" << kPass;
    // Here 10000 is refused but 10001 passes in the row above, whereas the BACnet port refuses
    // both.
    QTest::newRow("console 10000") << 0 << false << "CONSOLE=10000" << 466;
    QTest::newRow("console 10000, MS/TP") << 1 << false << "CONSOLE=10000" << 466;
    QTest::newRow("console 65536") << 0 << false << "CONSOLE=65536" << 466;
    QTest::newRow("console empty") << 1 << false << "CONSOLE=" << 466;
    QTest::newRow("IP before console") << 0 << false << "CONSOLE=10000;IP1=" << 491;
    // Two errors again: the identifier is the last of the BACnet/IP values, and it still comes
    // before the console port.
    QTest::newRow("identifier before console") << 0 << false << "CONSOLE=10000;DEV_IDE=x" << 505;
    // The same for type 1, where a bad network is reported ahead of the console port.
    QTest::newRow("network before console") << 1 << false << "CONSOLE=10000;NETWORK=0" << 1216;
}

void TestParGenChecks::checks()
{
    QFETCH(int, type);
    QFETCH(bool, gateway);
    QFETCH(QString, changes);
    QFETCH(int, failing);

    // Built anew for each row, so no change carries over to the next one.
    ParGenData d;
    d.BACnet_Type = type;
    d.BACnet_EN_GAT = gateway;
    // Empty parts are skipped, so a row with "" leaves the defaults as they are.
    for (const QString& change : changes.split(';', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign. "IP1=-1" gives the key IP1 and the value -1, while
        // "IP1=" gives an empty value that clears the field.
        const qsizetype eq = change.indexOf('=');
        // These two are stored as int, so the text is converted instead of going through
        // textField().
        if (change.left(eq) == "BAUD" || change.left(eq) == "PARITY") {
            (change.left(eq) == "BAUD" ? d.BACnet_Ser_Baudrate : d.BACnet_Ser_Parity) = change.mid(eq + 1).toInt();
            continue;
        }
        QString* field = textField(d, change.left(eq));
        // Leaves the test when the key is unknown, so a misspelt row fails with its text instead
        // of writing through a null pointer in the next statement.
        QVERIFY2(field, qPrintable(change));
        *field = change.mid(eq + 1);
    }

    const CheckResult result = checkParGen(d, lang_);
    // A set result means a refusal. When a row that should pass is refused, the message is printed
    // to show which rule stepped in; value_or() keeps the expression valid when there is none.
    if (failing == kPass) {
        QVERIFY2(!result, qPrintable(result.value_or(CheckFailure{}).message));
        return;
    }
    // Must come first: it leaves the test if there is no failure, and the lines below read the
    // result through ->.
    QVERIFY(result);
    QCOMPARE(result->textIndex, failing);
    // The failure concerns a single parameter, so it has to name no rule table.
    QCOMPARE(result->table, RuleTable::None);
    // value() returns an empty string for a missing key, so without this line an empty message
    // could match an index that has no entry.
    QVERIFY(kMessages.contains(failing));
    QCOMPARE(result->message, kMessages.value(failing));
}

void TestParGenChecks::messageFollowsTheLanguage()
{
    // A copy, so the replaced text does not reach the tests that use lang_ afterwards.
    LanguageTable translated = lang_;
    translated.setText(1216, "Fehler: Netzwerk");
    ParGenData d;
    d.BACnet_Type = 1;
    // One below the lowest network number, chosen to trigger exactly the text replaced above; the
    // other values keep their defaults.
    d.BACnet_Ser_Network = "0";
    const CheckResult result = checkParGen(d, translated);
    QVERIFY(result);
    // The index names the rule and stays the same in every language; only the message comes from
    // the table passed in.
    QCOMPARE(result->textIndex, 1216);
    QCOMPARE(result->message, QString("Fehler: Netzwerk"));
}

void TestParGenChecks::deviceNameWarning_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("named"); // the characters the warning names; empty: no warning
    QTest::newRow("ASCII") << 1 << "dev 1"
                           << "";
    // These letters lie below U+0100 (ü is U+00FC, é is U+00E9), so each fits in one byte and
    // nothing is lost.
    QTest::newRow("Latin-1") << 1 << QString::fromUtf8("Büro é") << "";
    // The euro sign stands at both ends of the name but is named once, and the characters appear
    // in the order in which they first occur.
    QTest::newRow("beyond Latin-1, each once") << 1 << QString::fromUtf8("€ł room €") << QString::fromUtf8("€ł");
    // The character is one that type 1 warns about, so the empty result is due to the type alone.
    QTest::newRow("BACnet/IP: the MS/TP name is not sent") << 0 << QString::fromUtf8("dev€") << "";
}

void TestParGenChecks::deviceNameWarning()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, named);
    ParGenData d;
    d.BACnet_Type = type;
    d.BACnet_Ser_NAME_STA = name;
    // The name must pass the check even where a warning follows, so the two functions are called
    // on the same data.
    QVERIFY(!checkParGen(d, lang_)); // never a refusal
    const QString warning = parGenWarning(d, lang_);
    // An unexpected warning is printed in full, and the comparison with the warning text is
    // skipped.
    if (named.isEmpty()) {
        QVERIFY2(warning.isEmpty(), qPrintable(warning));
        return;
    }
    // Compares the whole sentence, with the characters appended directly after the colon and
    // blank, so extra or repeated characters fail too.
    QCOMPARE(warning,
        "Warning BACnet!! The BACnet Device Name holds characters the device cannot store, which it shows as other "
        "characters: "
            + named);
}

// No window is involved, so the tests run without a display.
QTEST_GUILESS_MAIN(TestParGenChecks)
#include "test_pargen_checks.moc"
