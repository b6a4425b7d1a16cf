// Holds the checks and the compiler against each other. One input holds the four configuration
// files separated by 0x01 bytes. They are read as the editors read them; when every editor would
// save them without a word (no reading fault, no gap, every check passing), the configuration must
// compile, every compiled field must be the value its checked text means, worked out here from the
// texts and the lists, and nothing may be compiled that the checks did not see.

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetVocabulary.h"
#include "common/text.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "fuzz_support.h"
#include "image/Compiler.h"
#include "pargen/ParGenChecks.h"

#include <QFileInfo>

#include <bit>
#include <cstring>

using namespace tarvex;
using fuzz::english;
using fuzz::require;

namespace {

quint32 u8(const QByteArray& b, int o)
{
    // The cast keeps bytes from 0x80 up positive where char is signed; without it 0xFF would widen
    // to 0xFFFFFFFF.
    return quint8(b.at(o));
}
quint32 u16(const QByteArray& b, int o)
{
    // Low byte first: the bytes 34 12 (hex) read as 0x1234.
    return u8(b, o) | (u8(b, o + 1) << 8);
}
quint32 u32(const QByteArray& b, int o)
{
    return u16(b, o) | (u16(b, o + 2) << 16);
}

// The number a checked text stands for: the checks read every number this way.
qint64 checkedNumber(const QString& text)
{
    // A text that is no number becomes -1. Compared as a qint64 with an unsigned field from the
    // image, -1 matches nothing, so the comparison fails instead of passing by accident.
    return parseInt64(text).value_or(-1);
}

void expect(bool holds, const char* what)
{
    require(holds, what);
}

// ---- ParGen.xml: what bank1.bin must hold for the mode the checks checked ----

void checkGeneral(const ParGenData& d, const QByteArray& b)
{
    const QString* ip[4] = {&d.BACnet_IP1, &d.BACnet_IP2, &d.BACnet_IP3, &d.BACnet_IP4};
    const QString* sm[4] = {&d.BACnet_SM1, &d.BACnet_SM2, &d.BACnet_SM3, &d.BACnet_SM4};
    const QString* gat[4] = {&d.BACnet_GAT1, &d.BACnet_GAT2, &d.BACnet_GAT3, &d.BACnet_GAT4};
    for (int i = 0; i < 4; ++i) {
        expect(u8(b, 0x028 + i) == checkedNumber(*ip[i]), "an IP address byte is not the checked one");
        expect(u8(b, 0x02C + i) == checkedNumber(*sm[i]), "a subnet mask byte is not the checked one");
        // With the gateway switched off its four texts are ignored and every byte must be 255.
        expect(u8(b, 0x030 + i) == (d.BACnet_EN_GAT ? checkedNumber(*gat[i]) : 255),
            "a gateway byte is not the checked one");
    }
    expect(u16(b, 0x038) == checkedNumber(d.DALI_CONSOLE_PORT), "the console port is not the checked one");
    // Type 0 reads the BACnet/IP fields; every other type reads the BACnet_Ser_ ones, for the name
    // as well as for the numbers further down.
    const bool ip0 = d.BACnet_Type == 0;
    expect(u8(b, 0x060) == (ip0 ? 0x04u : 0u) && u8(b, 0x061) == (ip0 ? 0u : 0x20u), "the type flags");
    const QString& name = ip0 ? d.BACnet_NAME_STA : d.BACnet_Ser_NAME_STA;
    // All 16 bytes are compared: a shorter name must be filled up with zeros, and a character
    // above 0xFF could match no byte.
    for (int i = 0; i < 16; ++i)
        expect(u8(b, 0x050 + i) == (i < name.size() ? name.at(i).unicode() : 0u),
            "the device name is not the checked one");
    if (ip0) {
        expect(u16(b, 0x03A) == checkedNumber(d.BACnet_PORT), "the BACnet/IP port is not the checked one");
        expect(u32(b, 0x134) == checkedNumber(d.BACnet_DEV_IDE), "the device identifier is not the checked one");
        expect(u8(b, 0x100) == 0, "a MAC address in BACnet/IP mode");
    } else {
        static const quint32 kBauds[] = {9600, 19200, 38400, 57600, 76800, 115200};
        // The setting is an index into kBauds, not a rate: 0 means 9600 and 5 means 115200. It
        // must lie within 0 to 5, so this function is called only after checkParGen has raised no
        // message.
        expect(u32(b, 0x190) == kBauds[d.BACnet_Ser_Baudrate], "the baud rate is not the chosen one");
        expect(u8(b, 0x1A8) == quint32(d.BACnet_Ser_Parity), "the parity is not the chosen one");
        expect(u8(b, 0x100) == checkedNumber(d.BACnet_Ser_ID), "the MAC address is not the checked one");
        expect(u8(b, 0x101) == checkedNumber(d.BACnet_Ser_Max_Master), "Max Master is not the checked one");
        expect(u8(b, 0x102) == checkedNumber(d.BACnet_Ser_Max_Info_Frames), "Max Info Frames is not the checked one");
        expect(u32(b, 0x134) == checkedNumber(d.BACnet_Ser_DEV_IDE), "the device instance is not the checked one");
    }
    // The two flags are separate bits of one word, so both together give 0x30000. The whole word
    // is compared, and any other bit set in it is a failure.
    expect(u32(b, 0x764) == (d.DALI_DISABLE_SCAN ? 0x10000u : 0u) + (d.DALI_ENABLE_DALI_2 ? 0x20000u : 0u),
        "the DALI flags are not the window's");
}

// ---- DALI ----

void checkDevices(const DaliDevices& devices, const QByteArray& b)
{
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        // Device n has its 16-bit word at 0xE004 + 2n, so device 3 is at 0xE00A. An enabled device
        // with MinMax_Value set and the old value recalled gives 0x8000 + 0x0004 + 0x0010 =
        // 0x8014.
        const DaliDeviceSettings& d = devices[std::size_t(n)];
        const quint32 word = (d.Enable ? 0x8000u : 0u) | (d.MinMax_Value ? 0x0004u : 0u)
            | (d.ReCall_Level == kRecallMinMax ? 0x0008u : 0u) | (d.ReCall_Level == kRecallOldValue ? 0x0010u : 0u);
        expect(u16(b, 0xE004 + 2 * n) == word, "a device word is not what the window shows");
    }
}

// A blank text means no function and gives 0, the number of the function record that
// checkFunctions requires to be empty.
int functionRuns(const QString& text)
{
    const QString trimmed = trimBlanks(text);
    return trimmed.isEmpty() ? 0 : setAccessFunctionNumber(trimmed);
}

// Compares the enabled input rules with the 20-byte records from 0xC000. Disabled rules leave no
// gap: the record number advances only for enabled ones, so it differs from the rule's index as
// soon as one is skipped. The rule count and the data array size are in the other bank.
void checkInputRules(const QList<SetAccessRule>& rules, const QByteArray& bank1, const QByteArray& b)
{
    int record = 0;
    qint64 highest = -1;
    for (qsizetype i = 0; i < storedSetAccessCount(rules); ++i) {
        const SetAccessRule& r = rules.at(i);
        if (!r.Enable)
            continue;
        const int o = 0xC000 + 20 * record++;
        const bool sensor = trimBlanks(r.DeviceSensor) == kDaliSensor;
        const QStringList& types = sensor ? daliSensorTypes() : daliDeviceTypes();
        // Stays -1 when no name matches, which the test below turns into a failure before the
        // value is shifted into the rule word.
        qsizetype type = -1;
        for (qsizetype t = 0; t < types.size(); ++t) {
            if (types.at(t).compare(trimBlanks(r.Type), Qt::CaseInsensitive) == 0)
                type = t;
        }
        expect(type >= 0, "a checked type that is not in its list");
        const quint32 twoBytes = sensor && trimBlanks(r.NumBytes) == QLatin1String("2") ? 1 : 0;
        // Instance starts at bit 0, channel at 8, type index at 14, the sensor flag at 18 and the
        // two-byte flag at 29. A two-byte sensor with instance 5, channel 1 and type index 2 gives
        // 5 + 0x100 + 0x8000 + 0x40000 + 0x20000000 = 0x20048105.
        const quint32 word = quint32(checkedNumber(r.Instance)) + (quint32(checkedNumber(r.ChannelNumber)) << 8)
            + (quint32(type) << 14) + ((sensor ? 1u : 0u) << 18) + (twoBytes << 29);
        expect(u32(b, o) == word, "a rule word is not the checked texts");
        expect(
            u32(b, o + 4) == checkedNumber(r.TimeSend) && u32(b, o + 8) == checkedNumber(r.TimeOut), "a rule's times");
        expect(u16(b, o + 12) == checkedNumber(r.Position) && u8(b, o + 14) == checkedNumber(r.Command),
            "a rule's position or command");
        expect(u8(b, o + 15) == 0 && u32(b, o + 16) == quint32(functionRuns(r.Function)), "a rule's function");
        // The array must reach the highest position in use, counted from 0: positions 3 and 10
        // need a size of 11.
        highest = std::max(highest, checkedNumber(r.Position) + 1);
    }
    expect(u32(bank1, 0x628) == quint32(record), "the input rule count is not the number of enabled rules");
    // Without an enabled rule highest is still -1 and the size is not compared.
    expect(highest < 0 || u32(bank1, 0x078) == highest, "the data array size");
    // The table has 256 places and ends at 0xD400, where the function records begin. Places after
    // the last enabled rule must have a zero rule word and position.
    for (int k = record; k < 256; ++k)
        expect(u32(b, 0xC000 + 20 * k) == 0 && u16(b, 0xC000 + 20 * k + 12) == 0, "an input rule no check saw");
}

// Compares the functions with the 12-byte records from 0xD400. Record k belongs to list entry k -
// 1, because record 0 stays empty to stand for "no function".
void checkFunctions(const QList<FunctionRule>& functions, QChar separator, const QByteArray& b)
{
    // Turns a name's place in the list into the operation code: the name at index 5 has code 17.
    // Changing the order or length of daliFunctionNames() means changing this table too.
    static const int kOperations[] = {0, 1, 2, 3, 4, 17, 18, 19, 20, 21, 22}; // daliFunctionNames() order
    const qsizetype count = storedFunctionCount(functions);
    expect(b.mid(0xD400, 12) == QByteArray(12, '\0'), "function record 0 is not empty");
    for (qsizetype k = 1; k < 256; ++k) {
        const int o = 0xD400 + 12 * int(k);
        // Places beyond the stored functions must be zero in all 12 bytes.
        if (k > count) {
            expect(b.mid(o, 12) == QByteArray(12, '\0'), "a function no check saw");
            continue;
        }
        const FunctionRule& f = functions.at(k - 1);
        // The name must be in the list, since indexOf's -1 would be no valid index into
        // kOperations; the passed checks are the precondition.
        expect(u8(b, o + 1) == quint32(kOperations[daliFunctionNames().indexOf(trimBlanks(f.Function))]),
            "an operation is not the checked name");
        // Here a name outside the list gives -1, which as a quint32 equals no byte and so fails.
        expect(u8(b, o + 2) == quint32(daliConditions().indexOf(trimBlanks(f.Condition))), "a condition");
        const QString channel = trimBlanks(f.Channel);
        expect(u8(b, o + 8) == (channel.isEmpty() ? 0u : quint32(daliChannels().indexOf(channel))), "a channel");
        expect(u8(b, o + 9) == (trimBlanks(f.Val).isEmpty() ? 0 : checkedNumber(f.Val)), "a brightness");
        expect(u8(b, o) == (trimBlanks(f.Next_Function).isEmpty() ? 0 : checkedNumber(f.Next_Function)),
            "a next function");
        const QString value = trimBlanks(f.Value);
        // An event name takes precedence over a decimal number. The text must be one of the two,
        // as the result of parseDecimal is used without a test.
        const float meant = eventValue(value) ? *eventValue(value) : float(*parseDecimal(value, separator));
        // The bit patterns are compared, so the value must be exact: with a comma as separator
        // "1,5" must be stored as 0x3FC00000.
        expect(u32(b, o + 4) == std::bit_cast<quint32>(meant), "a function value is not the checked number");
    }
}

// ---- BACnet ----

qint64 named(const QString& text, bool objectType)
{
    // Both sides are put in upper case, so the case of a name and the blanks around it do not
    // matter.
    const QString name = trimUpper(text);
    if (objectType) {
        for (const BACnetObjectTypeInfo& t : bacnetObjectTypes()) {
            if (t.name.toUpper() == name)
                return t.bacnetNumber;
        }
    } else {
        for (const BACnetPropertyInfo& p : bacnetProperties()) {
            if (p.name.toUpper() == name)
                return p.bacnetNumber;
        }
    }
    // A text that matches no name must be the number itself; if it is neither, the -1 fails in the
    // caller's comparison.
    return checkedNumber(trimBlanks(text));
}

qint64 positionMeant(const QString& text)
{
    const QStringList groups{QStringLiteral("Device "), QStringLiteral("Group "), QStringLiteral("Scene ")};
    // All targets share one number range: "Device 5" is 5, "Group 3" is 63 + 3 = 66 and "Scene 2"
    // is 80 + 2 = 82.
    const qint64 base[] = {0, 63, 80};
    for (int g = 0; g < 3; ++g) {
        if (text.startsWith(groups.at(g)))
            return base[g] + text.mid(groups.at(g).size()).toLongLong();
    }
    if (text == QLatin1String("Broadcast"))
        return 80;
    // A bare number is moved up by 100, clear of the named targets: "7" becomes 107.
    return checkedNumber(text) + 100;
}

// Compares one 48-byte record at offset o with its row. The template uses only members that read
// and write rows share; what differs between them comes in as arguments, and for a read the data
// type and priority must be stored as 0.
template <typename Row>
void checkRecord(const Row& r, int type, bool write, const QByteArray& b, int o, const QString& dataType,
    const QString& priority, bool onChange, qint64 period)
{
    const QString key = trimBlanks(r.IP_Address_Slave_ID);
    QByteArray slave(8, '\0');
    if (type == 0) {
        const QStringList parts = key.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            slave[3 - i] = char(checkedNumber(parts.at(i)));
    } else if (type == 1) {
        // Type 1 has a single number as its key, kept in the first byte; for the types after it
        // all eight bytes stay zero.
        slave[0] = char(checkedNumber(key));
    }
    expect(b.mid(o, 8) == slave, "a slave address is not the checked one");
    expect(u8(b, o + 8) == (write ? 15u : 12u), "a service");
    qsizetype tag = 0;
    for (const BACnetDataTypeInfo& d : bacnetDataTypes()) {
        if (d.name.toUpper() == trimUpper(dataType))
            tag = d.tag;
    }
    expect(u8(b, o + 9) == (write ? quint32(tag) : 0u), "a data type is not the checked name");
    expect(u8(b, o + 10) == (write ? quint32(checkedNumber(priority)) : 0u), "a priority");
    expect(u8(b, o + 11) == checkedNumber(r.NumByte), "an NByte");
    // The type sets at most one bit and the on-change option adds its own: a type 1 write sent on
    // change gives 0x04 + 0x10 = 0x14.
    const quint32 flags = (type == 0 ? 0x02u : type == 1 ? 0x04u : type == 2 ? 0x08u : 0u) | (onChange ? 0x10u : 0u);
    expect(u8(b, o + 12) == flags, "the flags");
    expect(u16(b, o + 16) == named(r.Property, false), "a property is not the checked one");
    expect(u16(b, o + 18) == named(r.Object_Type, true), "an object type is not the checked one");
    expect(u16(b, o + 20) == checkedNumber(r.MaxError), "a maximum error count");
    expect(u16(b, o + 22) == positionMeant(r.Position), "a position is not the checked target");
    expect(u32(b, o + 24) == period, "a period");
    expect(u32(b, o + 28) == checkedNumber(r.Instance), "an instance is not the checked number");
    const bool routed = isTickedText(r.Enable_Destination);
    expect(u8(b, o + 14) == (routed ? 2u : 0u), "the destination flag");
    if (routed) {
        expect(u16(b, o + 32) == checkedNumber(r.Destination_Network), "a destination network");
        // The length text also chooses how the address is written: "M3" announces three
        // comma-separated bytes, a plain 1 or 2 a single number, and any other length an IP
        // address with a port.
        const QString length = trimUpper(r.Destination_Length);
        const QString address = trimBlanks(r.Destination_Address);
        QByteArray bytes(8, '\0');
        int n = 0;
        if (length.startsWith(QLatin1Char('M'))) {
            // The count after the M must not exceed the eight bytes of the buffer or the number of
            // pieces in the address.
            n = length.mid(1).toInt();
            const QStringList pieces = address.split(QLatin1Char(','));
            for (int i = 0; i < n; ++i)
                bytes[i] = char(checkedNumber(trimBlanks(pieces.at(i))));
        } else {
            n = int(checkedNumber(r.Destination_Length));
            if (n == 1) {
                bytes[0] = char(checkedNumber(r.Destination_Address));
            } else if (n == 2) {
                // High byte first, unlike the fields read with u16: 4660 (0x1234) is stored as
                // 0x12, 0x34.
                bytes[0] = char(checkedNumber(r.Destination_Address) >> 8);
                bytes[1] = char(checkedNumber(r.Destination_Address));
            } else {
                const qsizetype colon = address.indexOf(QLatin1Char(':'));
                const QStringList parts = address.left(colon).split(QLatin1Char('.'));
                for (int i = 0; i < 4; ++i)
                    bytes[i] = char(checkedNumber(trimBlanks(parts.at(i))));
                const qint64 port = checkedNumber(trimBlanks(address.mid(colon + 1)));
                bytes[4] = char(port >> 8);
                bytes[5] = char(port);
            }
        }
        // All eight bytes are compared, so those beyond the length must be zero.
        expect(u8(b, o + 34) == quint32(n) && b.mid(o + 35, 8) == bytes, "a destination address");
    }
    expect(u8(b, o + 13) == 0 && u8(b, o + 15) == 0 && b.mid(o + 43, 5) == QByteArray(5, '\0'), "reserved bytes");
}

void checkBACnet(const BACnetAccessData& d, int type, const QByteArray& bank1, const QByteArray& b)
{
    // Reads and writes share this counter, reads first: after two enabled reads the first enabled
    // write is record 2, at offset 96.
    int record = 0;
    for (qsizetype i = 0; i < bacnetRuleCount(d.ReadRows, type); ++i) {
        const BACnetReadRow& r = d.ReadRows.at(i);
        if (isEnabled(r))
            checkRecord(r, type, false, b, 48 * record++, QString(), QString(), false, checkedNumber(r.PollTime));
    }
    for (qsizetype i = 0; i < bacnetRuleCount(d.WriteRows, type); ++i) {
        const BACnetWriteRow& w = d.WriteRows.at(i);
        // The poll time counts only when OnTimer is ticked; otherwise the stored period must be 0,
        // whatever the row's text says.
        if (isEnabled(w))
            checkRecord(w, type, true, b, 48 * record++, w.Data_Type, w.Priority, isTickedText(w.OnChange),
                isTickedText(w.OnTimer) ? checkedNumber(w.PollTime) : 0);
    }
    expect(u32(bank1, 0x104) == quint32(record), "the BACnet record count is not the number of enabled rules");
    // The table ends at 0xC000, where the input rules begin, which leaves room for 1024 records of
    // 48 bytes. Everything after the last one used must be zero.
    expect(b.mid(48 * record, 0xC000 - 48 * record) == QByteArray(0xC000 - 48 * record, '\0'),
        "a BACnet record no check saw");
}

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Always four parts: missing ones are filled in empty and extra ones dropped, so the indexes
    // below are valid for any input.
    const QList<QByteArray> parts = fuzz::splitInput(fuzz::bytesOf(data, size), 4);
    ConfigurationFiles files;
    const QString names[] = {QStringLiteral("ParGen.xml"), QStringLiteral("DALI_Access.xml"),
        QStringLiteral("DALI2_Access.xml"), QStringLiteral("BACnet_Master_Access.xml")};
    QString paths[4];
    for (int i = 0; i < 4; ++i) {
        // An empty part is a file the configuration does not have.
        paths[i] = fuzz::writeInput(names[i], parts[i]);
        // writeInput has just created an empty file, and its folder serves the whole run. Without
        // the removal the readers would meet an empty file instead of a missing one.
        if (parts[i].isEmpty())
            QFile::remove(paths[i]);
    }
    files = {paths[0], paths[1], paths[2], paths[3]};
    // The check, the compiler and checkFunctions must all get this same separator, or they would
    // read one decimal text as different numbers.
    const QChar separator = QLatin1Char(',');

    // The editors' readings and checks; any message stops here: no promise for such a file.
    const ParGenFileRead parGen = readParGenFile(files.parGen);
    // A missing ParGen.xml skips the check instead of ending the run, so configurations without
    // that file are compiled too.
    if (parGen.failed() || (fileExists(files.parGen) && checkParGen(parGen.data, english())))
        return 0;
    const DaliAccessRead dali = loadDaliAccess(files.daliAccess, files.dali2Access);
    if (!dali.errors.isEmpty() || !daliGaps(dali.data, english()).isEmpty()
        || checkDaliAccess(dali.data, english(), separator))
        return 0;
    const BACnetTypeRead typeRead = readBACnetType(files.parGen);
    // Without a type in the file, type 0 is assumed; the compiler must arrive at the same type.
    const int type = typeRead.found ? typeRead.type : 0;
    const BACnetAccessLoad bacnet = loadBACnetAccess(files.bacnetMasterAccess);
    if (!bacnet.clean() || !bacnetGaps(bacnet.data, type, english()).isEmpty()
        || checkBACnetAccess(bacnet.data, type, english()))
        return 0;

    const CompileResult image = compileConfiguration(files, separator);
    // From here on a refusal by the compiler is itself a failure, since every editor has accepted
    // the input.
    require(image.ok, "a configuration every editor accepts does not compile");
    require(image.bacnetType == type, "the compiler's BACnet type is not the window's");
    if (fileExists(files.parGen))
        checkGeneral(parGen.data, image.bank1);
    if (fileExists(files.daliAccess))
        checkDevices(dali.data.Devices, image.bank2);
    else
        require(image.bank2.mid(0xE000, 256) == QByteArray(256, '\0'), "device words without a device file");
    // These run whether or not the files exist: an empty list requires a count of 0 and an empty
    // table.
    checkInputRules(dali.data.SetAccessRules, image.bank1, image.bank2);
    checkFunctions(dali.data.Functions, separator, image.bank2);
    checkBACnet(bacnet.data, type, image.bank1, image.bank2);
    return 0;
}
