#include "image/ImageDump.h"

#include "image/ImageCodes.h"
#include "image/ImageLayout.h"
#include "image/ImageTables.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

#include <bit>

namespace tarvex::image {

namespace {

// One decoded field: its JSON key and value, and its label and text for people.
struct Field {
    QString key;
    QString label;
    QJsonValue json;
    QString text;
};

struct Record {
    QString title;
    int index = 0;
    int offset = 0;
    QList<Field> fields;
};

void add(QList<Field>& fields, const char* key, const char* label, const QJsonValue& json, const QString& text)
{
    fields.append({QString::fromLatin1(key), QString::fromLatin1(label), json, text});
}

void addNumber(QList<Field>& fields, const char* key, const char* label, qint64 value)
{
    add(fields, key, label, double(value), QString::number(value));
}

void addNamed(QList<Field>& fields, const char* key, const char* label, qint64 code, const QString& name)
{
    // Names such as "Present Value (85)" carry their code already.
    const QString text = name.isEmpty()                   ? QString::number(code)
        : name.endsWith(QStringLiteral("(%1)").arg(code)) ? name
                                                          : QStringLiteral("%1 (%2)").arg(name).arg(code);
    add(fields, key, label, double(code), text);
    if (!name.isEmpty())
        fields.append({QString::fromLatin1(key) + QLatin1String("Name"), QString(), name, QString()});
}

QString hex(quint32 v, int width)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(v, width, 16, QLatin1Char('0')).toUpper();
}

QString bytesText(const QByteArray& b, int offset, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral("%1").arg(getU8(b, offset + i), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QJsonArray bytesJson(const QByteArray& b, int offset, int count)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(int(getU8(b, offset + i)));
    return a;
}

bool allZero(const QByteArray& b, int offset, int count)
{
    for (int i = 0; i < count; ++i) {
        if (b.at(offset + i) != 0)
            return false;
    }
    return true;
}

QString joinedFlags(const QStringList& names)
{
    return names.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
}

// Fields without a label exist for JSON only.
QString renderText(const QString& heading, const QList<Field>& fields, const QString& indent, int labelWidth)
{
    QString out = heading;
    for (const Field& f : fields) {
        if (!f.label.isEmpty())
            out += QStringLiteral("%1%2 %3\n")
                       .arg(indent, (f.label + QLatin1Char(':')).leftJustified(labelWidth), f.text);
    }
    return out;
}

QJsonObject renderJson(const QList<Field>& fields)
{
    QJsonObject o;
    for (const Field& f : fields)
        o.insert(f.key, f.json);
    return o;
}

// ---- bank1.bin ----

enum class Kind { U8, U16, U32, Address, IPv4, Gateway, Name, FlagsA, FlagsB, Parity, DaliFlags, Bytes8 };

struct Bank1Field {
    int offset;
    Kind kind;
    const char* key;
    const char* label;
    qint64 expected; // fixed fields: the value they always hold; -1 otherwise
};

constexpr Bank1Field kBank1Fields[] = {
    {0x000, Kind::U32, "fixed000", "Fixed value", 125000},
    {0x004, Kind::U32, "fixed004", "Fixed value", 125000},
    {0x00C, Kind::U32, "fixed00C", "Fixed value", 9600},
    {0x010, Kind::U16, "fixed010", "Fixed value", 8},
    {0x028, Kind::IPv4, "ipAddress", "IP address", -1},
    {0x02C, Kind::IPv4, "subnetMask", "Subnet mask", -1},
    {0x030, Kind::Gateway, "gateway", "Default gateway", -1},
    {0x034, Kind::U16, "fixed034", "Fixed value", 10000},
    {0x036, Kind::U16, "fixed036", "Fixed value", 10001},
    {0x038, Kind::U16, "daliConsolePort", "DALI console port", -1},
    {0x03A, Kind::U16, "bacnetIpPort", "BACnet/IP UDP port", -1},
    {0x050, Kind::Name, "deviceName", "BACnet device name", -1},
    {0x060, Kind::FlagsA, "typeFlagsA", "Type flags A", -1},
    {0x061, Kind::FlagsB, "typeFlagsB", "Type flags B", -1},
    {0x078, Kind::U32, "dataArraySize", "Internal data array size", -1},
    {0x0FC, Kind::Address, "bacnetRuleTableAddress", "BACnet rule table address", -1},
    {0x100, Kind::U8, "mstpMacAddress", "MS/TP MAC address", -1},
    {0x101, Kind::U8, "mstpMaxMaster", "MS/TP Max Master", -1},
    {0x102, Kind::U8, "mstpMaxInfoFrames", "MS/TP Max Info Frames", -1},
    {0x104, Kind::U32, "bacnetRecordCount", "BACnet rule records", -1},
    {0x134, Kind::U32, "deviceInstance", "BACnet device instance", -1},
    {0x190, Kind::U32, "mstpBaudRate", "MS/TP baud rate", -1},
    {0x194, Kind::U32, "fixed194", "Fixed value", 38400},
    {0x1A8, Kind::Parity, "mstpParity", "MS/TP parity", -1},
    {0x1AF, Kind::U8, "fixed1AF", "Fixed value", 1},
    {0x1B4, Kind::Bytes8, "fixed1B4", "Fixed bytes", -1},
    {0x1CC, Kind::U16, "fixed1CC", "Fixed value", 3671},
    {0x1D4, Kind::U16, "fixed1D4", "Fixed value", 50000},
    {0x1D6, Kind::U16, "fixed1D6", "Fixed value", 50001},
    {0x1D8, Kind::U16, "fixed1D8", "Fixed value", 50002},
    {0x1DE, Kind::U16, "fixed1DE", "Fixed value", 512},
    {0x5FC, Kind::Address, "daliDeviceTableAddress", "DALI device table address", -1},
    {0x628, Kind::U32, "inputRuleCount", "DALI-2 input rules", -1},
    {0x62C, Kind::Address, "inputRuleTableAddress", "DALI-2 input rule table address", -1},
    {0x640, Kind::Address, "functionTableAddress", "DALI-2 function table address", -1},
    {0x764, Kind::DaliFlags, "daliFlags", "DALI flags", -1},
    {0x768, Kind::U32, "fixed768", "Fixed value", 6000},
    {0x76C, Kind::U32, "fixed76C", "Fixed value", 100},
};

int sizeOf(Kind kind)
{
    switch (kind) {
    case Kind::U8:
    case Kind::FlagsA:
    case Kind::FlagsB:
    case Kind::Parity:
        return 1;
    case Kind::U16:
        return 2;
    case Kind::U32:
    case Kind::Address:
    case Kind::IPv4:
    case Kind::Gateway:
    case Kind::DaliFlags:
        return 4;
    case Kind::Bytes8:
        return 8;
    case Kind::Name:
        return 16;
    }
    return 0;
}

QString dotted(const QByteArray& b, int offset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(getU8(b, offset))
        .arg(getU8(b, offset + 1))
        .arg(getU8(b, offset + 2))
        .arg(getU8(b, offset + 3));
}

Field decodeBank1Field(const QByteArray& b, const Bank1Field& d)
{
    Field f{
        QString::fromLatin1(d.key), hex(quint32(d.offset), 3) + QStringLiteral("  ") + QLatin1String(d.label), {}, {}};
    qint64 value = -1;
    switch (d.kind) {
    case Kind::U8:
        value = getU8(b, d.offset);
        break;
    case Kind::U16:
        value = getU16(b, d.offset);
        break;
    case Kind::U32:
        value = getU32(b, d.offset);
        break;
    case Kind::Address:
        f.json = double(getU32(b, d.offset));
        f.text = hex(getU32(b, d.offset), 5);
        return f;
    case Kind::IPv4:
        f.json = f.text = dotted(b, d.offset);
        return f;
    case Kind::Gateway:
        f.json = dotted(b, d.offset);
        f.text
            = dotted(b, d.offset) + (getU32(b, d.offset) == 0xFFFFFFFFu ? QStringLiteral(" (no gateway)") : QString());
        return f;
    case Kind::Name: {
        QString name;
        for (int i = 0; i < 16 && b.at(d.offset + i) != 0; ++i)
            name += QChar(getU8(b, d.offset + i));
        f.json = name;
        f.text = QLatin1Char('"') + name + QLatin1Char('"');
        return f;
    }
    case Kind::FlagsA: {
        const quint8 v = getU8(b, d.offset);
        f.json = int(v);
        f.text = hex(v, 2) + joinedFlags(v & 0x04 ? QStringList{QStringLiteral("BACnet/IP")} : QStringList{});
        return f;
    }
    case Kind::FlagsB: {
        const quint8 v = getU8(b, d.offset);
        QStringList names;
        if (v & 0x20)
            names << QStringLiteral("BACnet MS/TP");
        if (v & 0x02)
            names << QStringLiteral("BACnet type 2");
        f.json = int(v);
        f.text = hex(v, 2) + joinedFlags(names);
        return f;
    }
    case Kind::Parity: {
        const quint8 v = getU8(b, d.offset);
        static const char* const kParity[] = {"none", "odd", "even"};
        f.json = int(v);
        f.text = v < 3 ? QStringLiteral("%1 (%2)").arg(v).arg(QLatin1String(kParity[v])) : QString::number(v);
        return f;
    }
    case Kind::DaliFlags: {
        const quint32 v = getU32(b, d.offset);
        QStringList names;
        if (v & 0x10000)
            names << QStringLiteral("bus scan disabled");
        if (v & 0x20000)
            names << QStringLiteral("DALI-2 enabled");
        f.json = double(v);
        f.text = hex(v, 8) + joinedFlags(names);
        return f;
    }
    case Kind::Bytes8:
        f.json = bytesJson(b, d.offset, 8);
        f.text = bytesText(b, d.offset, 8);
        return f;
    }
    f.json = double(value);
    f.text = QString::number(value);
    if (d.expected >= 0 && value != d.expected)
        f.text += QStringLiteral(" (expected %1)").arg(d.expected);
    return f;
}

struct Bank1Decoded {
    QList<Field> fields;
    quint32 stored = 0;
    quint32 computed = 0;
    QList<int> reservedNonZero; // offsets of reserved bytes that are not 0
};

Bank1Decoded decodeBank1(const QByteArray& b)
{
    Bank1Decoded d;
    bool covered[kBank1Size] = {};
    for (const Bank1Field& field : kBank1Fields) {
        d.fields.append(decodeBank1Field(b, field));
        for (int i = 0; i < sizeOf(field.kind); ++i)
            covered[field.offset + i] = true;
    }
    for (int i = 0; i < kChecksumOffset; ++i) {
        if (!covered[i] && b.at(i) != 0)
            d.reservedNonZero.append(i);
    }
    d.stored = getU32(b, kChecksumOffset);
    d.computed = bank1Checksum(b);
    return d;
}

// ---- bank2.bin ----

Record decodeBACnetRule(const QByteArray& b, int index)
{
    const int o = kBACnetRuleTableOffset + index * kBACnetRuleSize;
    Record r{QStringLiteral("BACnet rule record %1 at %2").arg(index).arg(hex(quint32(o), 4)), index, o, {}};
    auto& f = r.fields;
    const quint8 service = getU8(b, o + 8);
    addNamed(f, "service", "Service", service,
        service == 12       ? QStringLiteral("ReadProperty")
            : service == 15 ? QStringLiteral("WriteProperty")
                            : QString());
    const quint8 flags = getU8(b, o + 12);
    // The slave address reads by the slave kind of the flags.
    QString slave;
    QString kind;
    QString slaveText;
    if (flags & 0x02) {
        kind = QStringLiteral("BACnet/IP");
        slave = QStringLiteral("%1.%2.%3.%4")
                    .arg(getU8(b, o + 3))
                    .arg(getU8(b, o + 2))
                    .arg(getU8(b, o + 1))
                    .arg(getU8(b, o));
        slaveText = slave + QStringLiteral(" (BACnet/IP)");
    } else if (flags & 0x04) {
        kind = QStringLiteral("BACnet MS/TP");
        slave = QString::number(getU8(b, o));
        slaveText = QStringLiteral("MAC %1 (BACnet MS/TP)").arg(slave);
    } else {
        kind = QStringLiteral("none");
        slaveText = bytesText(b, o, 8);
    }
    add(f, "slaveAddress", "Slave address", slave, slaveText);
    f.append({QStringLiteral("slaveKind"), QString(), kind, QString()});
    f.append({QStringLiteral("slaveAddressBytes"), QString(), bytesJson(b, o, 8), QString()});
    const quint16 objectType = getU16(b, o + 18);
    addNamed(f, "objectType", "Object type", objectType, objectTypeName(objectType));
    addNumber(f, "instance", "Instance", getU32(b, o + 28));
    const quint16 property = getU16(b, o + 16);
    addNamed(f, "property", "Property", property, propertyName(property));
    if (service == 15 || getU8(b, o + 9) != 0 || getU8(b, o + 10) != 0) {
        const quint8 tag = getU8(b, o + 9);
        addNamed(f, "dataType", "Data type", tag, dataTypeName(tag));
        addNumber(f, "priority", "Priority", getU8(b, o + 10));
    }
    addNumber(f, "numBytes", "Number of bytes", getU8(b, o + 11));
    QStringList flagNames;
    if (flags & 0x02)
        flagNames << QStringLiteral("BACnet/IP slave");
    if (flags & 0x04)
        flagNames << QStringLiteral("BACnet MS/TP slave");
    if (flags & 0x08)
        flagNames << QStringLiteral("BACnet type 2");
    if (flags & 0x10)
        flagNames << QStringLiteral("write on change");
    add(f, "flags", "Flags", int(flags), hex(flags, 2) + joinedFlags(flagNames));
    addNumber(f, "maxError", "Maximum errors", getU16(b, o + 20));
    const quint16 position = getU16(b, o + 22);
    add(f, "position", "Position", int(position),
        QStringLiteral("%1 (code %2)").arg(positionText(position)).arg(position));
    f.append({QStringLiteral("positionText"), QString(), positionText(position), QString()});
    const quint32 period = getU32(b, o + 24);
    add(f, "period", "Period", double(period), QStringLiteral("%1 ms").arg(period));

    const bool routed = getU8(b, o + 14) & 0x02;
    const quint16 network = getU16(b, o + 32);
    const quint8 length = getU8(b, o + 34);
    QString address;
    const int a = o + 35;
    if (length == 1)
        address = QString::number(getU8(b, a));
    else if (length == 2)
        address = QString::number((getU8(b, a) << 8) | getU8(b, a + 1));
    else if (length == 6)
        address = QStringLiteral("%1:%2").arg(dotted(b, a)).arg((getU8(b, a + 4) << 8) | getU8(b, a + 5));
    else {
        QStringList bytes;
        for (int i = 0; i < std::min<int>(length, 8); ++i)
            bytes << QString::number(getU8(b, a + i));
        address = bytes.join(QLatin1Char(','));
    }
    add(f, "destinationRouted", "Routed to destination", routed, routed ? QStringLiteral("yes") : QStringLiteral("no"));
    addNumber(f, "destinationNetwork", "Destination network", network);
    addNumber(f, "destinationLength", "Destination length", length);
    add(f, "destinationAddress", "Destination address", address,
        QStringLiteral("%1 (bytes %2)").arg(address, bytesText(b, a, 8)));
    f.append({QStringLiteral("destinationAddressBytes"), QString(), bytesJson(b, a, 8), QString()});
    const bool spare = getU8(b, o + 13) || getU8(b, o + 15) || !allZero(b, o + 43, 5);
    if (spare)
        add(f, "reservedNonZero", "Reserved bytes", true, QStringLiteral("not zero"));
    return r;
}

Record decodeInputRule(const QByteArray& b, int index)
{
    const int o = kInputRuleTableOffset + index * kInputRuleSize;
    Record r{QStringLiteral("DALI-2 input rule record %1 at %2").arg(index).arg(hex(quint32(o), 4)), index, o, {}};
    auto& f = r.fields;
    const quint32 word = getU32(b, o);
    const int sensor = int((word >> 18) & 1);
    const int type = int((word >> 14) & 0xF);
    const qint32 event = qint32((word >> 19) & 0x3FF);
    add(f, "ruleWord", "Rule word", double(word), QStringLiteral("%1 (%2)").arg(hex(word, 8)).arg(word));
    add(f, "deviceSensor", "Device or sensor", sensor,
        sensor ? QStringLiteral("Sensor (1)") : QStringLiteral("Device (0)"));
    addNamed(f, "type", "Type", type, typeName(sensor, type));
    addNumber(f, "channel", "Channel number", (word >> 8) & 0x3F);
    addNumber(f, "instance", "Instance", word & 0xFF);
    addNamed(f, "event", "Event", event, eventName(event));
    const bool twoBytes = (word >> 29) & 1;
    add(f, "twoBytes", "Two-byte value", twoBytes, twoBytes ? QStringLiteral("yes") : QStringLiteral("no"));
    if (word >> 30)
        addNumber(f, "highBits", "Bits 30-31", word >> 30);
    add(f, "timeSend", "Send period", double(getU32(b, o + 4)), QStringLiteral("%1 ms").arg(getU32(b, o + 4)));
    add(f, "timeOut", "Time-out", double(getU32(b, o + 8)), QStringLiteral("%1 ms").arg(getU32(b, o + 8)));
    addNumber(f, "position", "Position", getU16(b, o + 12));
    addNumber(f, "command", "Command", getU8(b, o + 14));
    const quint32 function = getU32(b, o + 16);
    add(f, "function", "Function", double(function), function ? QString::number(function) : QStringLiteral("0 (none)"));
    if (getU8(b, o + 15))
        add(f, "reservedNonZero", "Reserved bytes", true, QStringLiteral("not zero"));
    return r;
}

Record decodeFunction(const QByteArray& b, int index)
{
    const int o = kFunctionTableOffset + index * kFunctionSize;
    Record r{QStringLiteral("DALI-2 function record %1 at %2").arg(index).arg(hex(quint32(o), 4)), index, o, {}};
    auto& f = r.fields;
    const quint8 operation = getU8(b, o + 1);
    const quint8 condition = getU8(b, o + 2);
    addNamed(f, "operation", "Operation", operation, operationName(operation));
    addNamed(f, "condition", "Condition", condition, conditionName(condition));
    const float value = std::bit_cast<float>(getU32(b, o + 4));
    add(f, "value", "Value", double(value), QString::number(double(value), 'g', 7));
    const quint8 channel = getU8(b, o + 8);
    add(f, "channel", "Channel", int(channel), QStringLiteral("%1 (code %2)").arg(channelText(channel)).arg(channel));
    f.append({QStringLiteral("channelText"), QString(), channelText(channel), QString()});
    addNumber(f, "brightness", "Brightness", getU8(b, o + 9));
    const quint8 next = getU8(b, o);
    add(f, "nextFunction", "Next function", int(next), next ? QString::number(next) : QStringLiteral("0 (none)"));
    if (getU8(b, o + 3) || getU8(b, o + 10) || getU8(b, o + 11))
        add(f, "reservedNonZero", "Reserved bytes", true, QStringLiteral("not zero"));
    return r;
}

Record decodeDeviceWord(const QByteArray& b, int n)
{
    const int o = kDeviceTableOffset + 4 + 2 * n;
    const quint16 word = getU16(b, o);
    Record r{n < kShortAddressCount
            ? QStringLiteral("DALI short address %1 at %2").arg(n).arg(hex(quint32(o), 4))
            : QStringLiteral("Device word %1 at %2 (unused word)").arg(n).arg(hex(quint32(o), 4)),
        n, o, {}};
    QStringList names;
    if (word & kDeviceInUse)
        names << QStringLiteral("in use");
    if (word & kDeviceStartBreak)
        names << QStringLiteral("start-break dimming");
    if (word & kDeviceMinMax)
        names << QStringLiteral("Min-Max Value");
    if (word & kDeviceRecallMinMax)
        names << QStringLiteral("Recall Min-Max Level for Switch");
    if (word & kDeviceRecallOldValue)
        names << QStringLiteral("Recall Old Value Level for Switch");
    const quint16 known
        = kDeviceInUse | kDeviceStartBreak | kDeviceMinMax | kDeviceRecallMinMax | kDeviceRecallOldValue;
    if (word & ~known)
        names << QStringLiteral("unknown bits %1").arg(hex(word & ~known, 4));
    auto& f = r.fields;
    add(f, "word", "Flags", int(word), hex(word, 4) + joinedFlags(names));
    add(f, "inUse", "", bool(word & kDeviceInUse), QString());
    add(f, "startBreak", "", bool(word & kDeviceStartBreak), QString());
    add(f, "minMaxValue", "", bool(word & kDeviceMinMax), QString());
    const QString recall = (word & kDeviceRecallMinMax) ? QStringLiteral("Recall Min-Max Level for Switch")
        : (word & kDeviceRecallOldValue)                ? QStringLiteral("Recall Old Value Level for Switch")
                                                        : QStringLiteral("None");
    add(f, "recallLevel", "", recall, QString());
    return r;
}

struct Section {
    const char* key;
    QString title;
    QList<Record> records;
};

QList<Section> decodeBank2(const QByteArray& b)
{
    QList<Section> sections;
    Section rules{"bacnetRules", QStringLiteral("BACnet rule table at 0x0000 (1024 records of 48 bytes)"), {}};
    for (int i = 0; i < kBACnetRuleCount; ++i) {
        if (!allZero(b, kBACnetRuleTableOffset + i * kBACnetRuleSize, kBACnetRuleSize))
            rules.records.append(decodeBACnetRule(b, i));
    }
    Section inputs{"inputRules", QStringLiteral("DALI-2 input rule table at 0xC000 (256 records of 20 bytes)"), {}};
    for (int i = 0; i < kInputRuleCount; ++i) {
        if (!allZero(b, kInputRuleTableOffset + i * kInputRuleSize, kInputRuleSize))
            inputs.records.append(decodeInputRule(b, i));
    }
    Section functions{"functions", QStringLiteral("DALI-2 function table at 0xD400 (256 records of 12 bytes)"), {}};
    for (int i = 0; i < kFunctionCount; ++i) {
        if (!allZero(b, kFunctionTableOffset + i * kFunctionSize, kFunctionSize))
            functions.records.append(decodeFunction(b, i));
    }
    Section devices{"devices", QStringLiteral("DALI device table at 0xE000 (256 bytes)"), {}};
    for (int n = 0; n < kDeviceWordCount; ++n) {
        if (getU16(b, kDeviceTableOffset + 4 + 2 * n) != 0)
            devices.records.append(decodeDeviceWord(b, n));
    }
    sections << rules << inputs << functions << devices;
    return sections;
}

// Bytes of the device table outside the 81 words: the header and the tail.
QList<int> deviceTableSpareNonZero(const QByteArray& b)
{
    QList<int> offsets;
    for (int i = 0; i < kDeviceTableSize; ++i) {
        const bool word = i >= 4 && i < 4 + 2 * kDeviceWordCount;
        if (!word && b.at(kDeviceTableOffset + i) != 0)
            offsets.append(kDeviceTableOffset + i);
    }
    return offsets;
}

QString offsetsText(const QList<int>& offsets)
{
    QStringList parts;
    for (int o : offsets)
        parts << hex(quint32(o), 3);
    return parts.join(QStringLiteral(", "));
}

QJsonArray offsetsJson(const QList<int>& offsets)
{
    QJsonArray a;
    for (int o : offsets)
        a.append(o);
    return a;
}

} // namespace

std::optional<ImageKind> imageKindForSize(qsizetype size)
{
    if (size == kBank1Size)
        return ImageKind::Bank1;
    if (size == kBank2Size)
        return ImageKind::Bank2;
    return std::nullopt;
}

QString bank1Text(const QByteArray& bank1)
{
    const Bank1Decoded d = decodeBank1(bank1);
    QString out = renderText(QStringLiteral("bank1.bin: general parameters, %1 bytes\n").arg(kBank1Size), d.fields,
        QStringLiteral("  "), 41);
    out += QStringLiteral("  %1 %2 (%3), computed %4: %5\n")
               .arg(QStringLiteral("0x7FC  Checksum:").leftJustified(41))
               .arg(d.stored)
               .arg(hex(d.stored, 8))
               .arg(d.computed)
               .arg(d.stored == d.computed ? QStringLiteral("matches") : QStringLiteral("DOES NOT MATCH"));
    if (!d.reservedNonZero.isEmpty())
        out += QStringLiteral("  Reserved bytes not zero at %1\n").arg(offsetsText(d.reservedNonZero));
    return out;
}

QJsonObject bank1Json(const QByteArray& bank1)
{
    const Bank1Decoded d = decodeBank1(bank1);
    QJsonObject o;
    o.insert(QStringLiteral("image"), QStringLiteral("bank1"));
    o.insert(QStringLiteral("size"), kBank1Size);
    o.insert(QStringLiteral("fields"), renderJson(d.fields));
    o.insert(QStringLiteral("checksum"),
        QJsonObject{{QStringLiteral("stored"), double(d.stored)}, {QStringLiteral("computed"), double(d.computed)},
            {QStringLiteral("matches"), d.stored == d.computed}});
    o.insert(QStringLiteral("reservedNonZero"), offsetsJson(d.reservedNonZero));
    return o;
}

QString bank2Text(const QByteArray& bank2)
{
    QString out = QStringLiteral("bank2.bin: tables, %1 bytes\n").arg(kBank2Size);
    for (const Section& s : decodeBank2(bank2)) {
        out += QStringLiteral("\n%1: %2 non-zero record%3\n")
                   .arg(s.title)
                   .arg(s.records.size())
                   .arg(s.records.size() == 1 ? QLatin1String("") : QLatin1String("s"));
        for (const Record& r : s.records)
            out += renderText(QStringLiteral("  %1\n").arg(r.title), r.fields, QStringLiteral("    "), 24);
    }
    const QList<int> spare = deviceTableSpareNonZero(bank2);
    if (!spare.isEmpty())
        out += QStringLiteral("  Device table bytes outside the words not zero at %1\n").arg(offsetsText(spare));
    return out;
}

QJsonObject bank2Json(const QByteArray& bank2)
{
    QJsonObject o;
    o.insert(QStringLiteral("image"), QStringLiteral("bank2"));
    o.insert(QStringLiteral("size"), kBank2Size);
    for (const Section& s : decodeBank2(bank2)) {
        QJsonArray records;
        for (const Record& r : s.records) {
            QJsonObject record = renderJson(r.fields);
            record.insert(
                s.key == QLatin1String("devices") ? QStringLiteral("address") : QStringLiteral("record"), r.index);
            record.insert(QStringLiteral("offset"), r.offset);
            records.append(record);
        }
        o.insert(QString::fromLatin1(s.key), records);
    }
    o.insert(QStringLiteral("deviceTableSpareNonZero"), offsetsJson(deviceTableSpareNonZero(bank2)));
    return o;
}

DumpResult dumpImageFile(const QString& path, bool json)
{
    DumpResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    // One byte more than the larger image is enough to tell that a file is too long.
    const QByteArray bytes = file.read(kBank2Size + 1);
    const auto kind = imageKindForSize(bytes.size());
    if (!kind) {
        result.error = QStringLiteral("%1: %2 bytes; neither a bank1.bin (%3 bytes) nor a bank2.bin (%4 bytes).")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(bytes.size() > kBank2Size ? file.size() : bytes.size())
                           .arg(kBank1Size)
                           .arg(kBank2Size);
        return result;
    }
    if (json) {
        const QJsonObject o = *kind == ImageKind::Bank1 ? bank1Json(bytes) : bank2Json(bytes);
        result.output = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    } else {
        result.output = *kind == ImageKind::Bank1 ? bank1Text(bytes) : bank2Text(bytes);
    }
    result.ok = true;
    return result;
}

} // namespace tarvex::image
