/*
 * Decodes the bytes of bank1.bin and bank2.bin into labelled fields and shows them as text, as
 * JSON or as records for comparing two images. The outputs share the same decode functions, which
 * build lists of Decoded holding both a JSON value and a text for people; the renderers then pick
 * what they need. Offsets and sizes come from the layout tables and constants. The decoders index
 * the bytes without checking the length, so the image size must be checked first, as
 * dumpImageFile, imageRecords and differingImageRecords do with imageKindForSize.
 */
#include "image/ImageDump.h"

#include "common/files.h"
#include "image/ImageCodes.h"
#include "image/ImageLayout.h"
#include "image/ImageTables.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

#include <bit>
#include <cstring>

namespace tarvex::image {

namespace {

// One decoded field: its JSON key and value, and its label and text for people.
struct Decoded {
    QString key;
    // An empty label marks a field for JSON only: renderText and labelled skip it, while
    // renderJson writes it. Such fields give programs the parts of a value that people already see
    // inside another field's text.
    QString label;
    QJsonValue json;
    QString text;
};

struct Record {
    QString title;
    // The place in its own table, counted from 0; offset below counts from the start of the image.
    // Empty records are skipped by decodeBank2, so the index, not the position in a list,
    // identifies a record.
    int index = 0;
    int offset = 0;
    QList<Decoded> fields;
};

void add(QList<Decoded>& fields, const char* key, const char* label, const QJsonValue& json, const QString& text)
{
    fields.append({QString::fromLatin1(key), QString::fromLatin1(label), json, text});
}

void addNumber(QList<Decoded>& fields, const char* key, const char* label, qint64 value)
{
    add(fields, key, label, double(value), QString::number(value));
}

// Adds a code with its name in one text, and for JSON the name again as a field of its own under
// the key with Name appended. With an empty name the text is the bare number and the second field
// is left out, so a reader of the JSON must expect objectTypeName, for example, to be missing.
void addNamed(QList<Decoded>& fields, const char* key, const char* label, qint64 code, const QString& name)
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
    // Only the digits are turned to upper case, because toUpper is called before the prefix is
    // joined: 124 with width 4 gives 0x007C. The width is a minimum, so larger values keep all
    // their digits.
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

// A record of zeros counts as unused. decodeBank2 and differingImageRecords both rely on this
// test, so a table record appears in the full list and in a comparison under the same condition.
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
QString renderText(const QString& heading, const QList<Decoded>& fields, const QString& indent, int labelWidth)
{
    QString out = heading;
    for (const Decoded& f : fields) {
        // The three texts are put in by one arg call, which does not look for place markers inside
        // them. With chained calls, a percent sign and digit in a name read from the image could
        // be replaced too. Padding does not cut: a label longer than labelWidth stays whole.
        if (!f.label.isEmpty())
            out += QStringLiteral("%1%2 %3\n")
                       .arg(indent, (f.label + QLatin1Char(':')).leftJustified(labelWidth), f.text);
    }
    return out;
}

QJsonObject renderJson(const QList<Decoded>& fields)
{
    QJsonObject o;
    for (const Decoded& f : fields)
        o.insert(f.key, f.json);
    return o;
}

// True when a byte of the record that no field of its table covers is not 0.
template <std::size_t N> bool reservedNonZero(const QByteArray& b, int recordOffset, const Field (&fields)[N], int size)
{
    for (int i = 0; i < size; ++i) {
        if (isReservedByte(fields, i) && b.at(recordOffset + i) != 0)
            return true;
    }
    return false;
}

// ---- bank1.bin ----

QString dotted(const QByteArray& b, int offset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(getU8(b, offset))
        .arg(getU8(b, offset + 1))
        .arg(getU8(b, offset + 2))
        .arg(getU8(b, offset + 3));
}

// Turns one entry of the bank1 layout into a Decoded. The kinds with a text form of their own
// return from inside the switch; Number leaves it and reaches the lines at the end, where the
// value is compared with the fixed one of the layout. b must hold a whole bank1 image.
Decoded decodeBank1Field(const QByteArray& b, const Bank1Field& field)
{
    struct {
        int offset;
        qint64 expected;
    } d{field.at.offset, field.fixed};
    Decoded f{QString::fromLatin1(field.key),
        hex(quint32(d.offset), 3) + QStringLiteral("  ") + QLatin1String(field.label), {}, {}};
    qint64 value = -1;
    using Kind = Bank1Kind;
    switch (field.kind) {
    case Kind::Number:
        value = getField(b, 0, field.at);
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
        // Four bytes of 255 mean that no gateway is set, a test that comes out the same in either
        // byte order. Only the text says so; the JSON keeps the plain dotted form.
        f.text
            = dotted(b, d.offset) + (getU32(b, d.offset) == 0xFFFFFFFFu ? QStringLiteral(" (no gateway)") : QString());
        return f;
    case Kind::Name: {
        QString name;
        // Reads at most 16 bytes and stops at the first zero, so a name that fills the field needs
        // no terminator. Each byte becomes the character of the same number, which is Latin-1, not
        // UTF-8.
        for (int i = 0; i < 16 && b.at(d.offset + i) != 0; ++i)
            name += QChar(getU8(b, d.offset + i));
        f.json = name;
        f.text = QLatin1Char('"') + name + QLatin1Char('"');
        return f;
    }
    case Kind::FlagsA: {
        const quint8 v = getU8(b, d.offset);
        f.json = int(v);
        f.text
            = hex(v, 2) + joinedFlags(v & kTypeFlagBACnetIp ? QStringList{QStringLiteral("BACnet/IP")} : QStringList{});
        return f;
    }
    case Kind::FlagsB: {
        const quint8 v = getU8(b, d.offset);
        QStringList names;
        if (v & kTypeFlagMstp)
            names << QStringLiteral("BACnet MS/TP");
        if (v & kTypeFlagType2)
            names << QStringLiteral("BACnet type 2");
        f.json = int(v);
        f.text = hex(v, 2) + joinedFlags(names);
        return f;
    }
    case Kind::Parity: {
        const quint8 v = getU8(b, d.offset);
        static const char* const kParity[] = {"none", "odd", "even"};
        f.json = int(v);
        // The test v < 3 also guards the array: any higher byte is shown as a bare number and is
        // not used as an index.
        f.text = v < 3 ? QStringLiteral("%1 (%2)").arg(v).arg(QLatin1String(kParity[v])) : QString::number(v);
        return f;
    }
    case Kind::DaliFlags: {
        const quint32 v = getU32(b, d.offset);
        QStringList names;
        if (v & kDaliScanDisabled)
            names << QStringLiteral("bus scan disabled");
        if (v & kDali2Enabled)
            names << QStringLiteral("DALI-2 enabled");
        f.json = double(v);
        f.text = hex(v, 8) + joinedFlags(names);
        return f;
    }
    case Kind::Bytes:
        f.json = bytesJson(b, d.offset, field.at.size);
        f.text = bytesText(b, d.offset, field.at.size);
        return f;
    }
    f.json = double(value);
    f.text = QString::number(value);
    // A negative fixed value in the layout means that nothing is expected. A difference is
    // reported in the text only; the JSON gives the number as read.
    if (d.expected >= 0 && value != d.expected)
        f.text += QStringLiteral(" (expected %1)").arg(d.expected);
    return f;
}

struct Bank1Decoded {
    QList<Decoded> fields;
    quint32 stored = 0;
    quint32 computed = 0;
    QList<int> reservedNonZero; // offsets of reserved bytes that are not 0
};

Bank1Decoded decodeBank1(const QByteArray& b)
{
    Bank1Decoded d;
    // Marks each byte that belongs to a field, so that the loop below can report the others when
    // they are not zero. The fields must lie within kBank1Size, the length of this array. The scan
    // ends before the checksum, which is read on its own.
    bool covered[kBank1Size] = {};
    for (const Bank1Field& field : bank1Fields()) {
        d.fields.append(decodeBank1Field(b, field));
        for (int i = field.at.offset; i < field.at.end(); ++i)
            covered[i] = true;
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
    using namespace bacnetRule;
    const int o = kBACnetRuleTableOffset + index * kBACnetRuleSize;
    auto get = [&](Field field) { return getField(b, o, field); };
    Record r{QStringLiteral("BACnet rule record %1 at %2").arg(index).arg(hex(quint32(o), 4)), index, o, {}};
    auto& f = r.fields;
    const quint8 serviceCode = quint8(get(service));
    addNamed(f, "service", "Service", serviceCode,
        serviceCode == kReadProperty        ? QStringLiteral("ReadProperty")
            : serviceCode == kWriteProperty ? QStringLiteral("WriteProperty")
                                            : QString());
    const quint8 flagBits = quint8(get(flags));
    // The slave address reads by the slave kind of the flags.
    const int s = o + slaveAddress.offset;
    // The IP form is stored with its last part first, hence the reading from s + 3 down to s; the
    // destination address further down is stored in reading order. The IP flag is tested before
    // the MS/TP flag and wins when both are set, while the flags field still names both. With
    // neither, the text shows the raw bytes and the JSON value stays empty.
    QString slave;
    QString kind;
    QString slaveText;
    if (flagBits & kFlagIp) {
        kind = QStringLiteral("BACnet/IP");
        slave = QStringLiteral("%1.%2.%3.%4")
                    .arg(getU8(b, s + 3))
                    .arg(getU8(b, s + 2))
                    .arg(getU8(b, s + 1))
                    .arg(getU8(b, s));
        slaveText = slave + QStringLiteral(" (BACnet/IP)");
    } else if (flagBits & kFlagMstp) {
        kind = QStringLiteral("BACnet MS/TP");
        slave = QString::number(getU8(b, s));
        slaveText = QStringLiteral("MAC %1 (BACnet MS/TP)").arg(slave);
    } else {
        kind = QStringLiteral("none");
        slaveText = bytesText(b, s, slaveAddress.size);
    }
    add(f, "slaveAddress", "Slave address", slave, slaveText);
    f.append({QStringLiteral("slaveKind"), QString(), kind, QString()});
    f.append({QStringLiteral("slaveAddressBytes"), QString(), bytesJson(b, s, slaveAddress.size), QString()});
    const quint16 objectCode = quint16(get(objectType));
    addNamed(f, "objectType", "Object type", objectCode, objectTypeName(objectCode));
    addNumber(f, "instance", "Instance", get(instance));
    const quint16 propertyCode = quint16(get(property));
    addNamed(f, "property", "Property", propertyCode, propertyName(propertyCode));
    // A rule other than WriteProperty shows data type and priority only when one of them is not 0,
    // so stray values stay visible and a plain read rule has neither key in the JSON. The prefix
    // on dataTypeTag is needed, because ImageCodes.h declares a function of that name and the bare
    // name would be ambiguous.
    if (serviceCode == kWriteProperty || get(bacnetRule::dataTypeTag) != 0 || get(priority) != 0) {
        const quint8 tag = quint8(get(bacnetRule::dataTypeTag));
        addNamed(f, "dataType", "Data type", tag, dataTypeName(tag));
        addNumber(f, "priority", "Priority", get(priority));
    }
    addNumber(f, "numBytes", "Number of bytes", get(numBytes));
    QStringList flagNames;
    if (flagBits & kFlagIp)
        flagNames << QStringLiteral("BACnet/IP slave");
    if (flagBits & kFlagMstp)
        flagNames << QStringLiteral("BACnet MS/TP slave");
    if (flagBits & kFlagType2)
        flagNames << QStringLiteral("BACnet type 2");
    if (flagBits & kFlagOnChange)
        flagNames << QStringLiteral("write on change");
    add(f, "flags", "Flags", int(flagBits), hex(flagBits, 2) + joinedFlags(flagNames));
    addNumber(f, "maxError", "Maximum errors", get(maxError));
    const quint16 positionCode = quint16(get(position));
    add(f, "position", "Position", int(positionCode),
        QStringLiteral("%1 (code %2)").arg(positionText(positionCode)).arg(positionCode));
    f.append({QStringLiteral("positionText"), QString(), positionText(positionCode), QString()});
    const quint32 periodMs = get(period);
    add(f, "period", "Period", double(periodMs), QStringLiteral("%1 ms").arg(periodMs));

    const bool routed = get(destinationFlags) & kRouted;
    const quint16 network = quint16(get(destinationNetwork));
    const quint8 length = quint8(get(destinationLength));
    QString address;
    const int a = o + destinationAddress.offset;
    // The length decides how the bytes are read. One byte is a plain number; two are a number with
    // the high byte first, so 1 and 2 give 258; six are an IP address followed by a port, also
    // high byte first, where 186 and 192 give 47808.
    if (length == 1)
        address = QString::number(getU8(b, a));
    else if (length == 2)
        address = QString::number((getU8(b, a) << 8) | getU8(b, a + 1));
    else if (length == 6)
        address = QStringLiteral("%1:%2").arg(dotted(b, a)).arg((getU8(b, a + 4) << 8) | getU8(b, a + 5));
    else {
        QStringList bytes;
        // The length comes from the image and may exceed the field, so it is capped at the field's
        // size; without the cap the loop would run on past the address. A length of 0 gives an
        // empty address, and the raw bytes are shown beside it either way.
        for (int i = 0; i < std::min<int>(length, destinationAddress.size); ++i)
            bytes << QString::number(getU8(b, a + i));
        address = bytes.join(QLatin1Char(','));
    }
    add(f, "destinationRouted", "Routed to destination", routed, routed ? QStringLiteral("yes") : QStringLiteral("no"));
    addNumber(f, "destinationNetwork", "Destination network", network);
    addNumber(f, "destinationLength", "Destination length", length);
    add(f, "destinationAddress", "Destination address", address,
        QStringLiteral("%1 (bytes %2)").arg(address, bytesText(b, a, destinationAddress.size)));
    f.append(
        {QStringLiteral("destinationAddressBytes"), QString(), bytesJson(b, a, destinationAddress.size), QString()});
    if (reservedNonZero(b, o, kFields, kBACnetRuleSize))
        add(f, "reservedNonZero", "Reserved bytes", true, QStringLiteral("not zero"));
    return r;
}

Record decodeInputRule(const QByteArray& b, int index)
{
    using namespace inputRule;
    const int o = kInputRuleTableOffset + index * kInputRuleSize;
    auto get = [&](Field field) { return getField(b, o, field); };
    Record r{QStringLiteral("DALI-2 input rule record %1 at %2").arg(index).arg(hex(quint32(o), 4)), index, o, {}};
    auto& f = r.fields;
    // One 32-bit word packs the sensor flag, type, channel, instance, event and two-byte flag. The
    // sensor flag is taken out before the type is named, because typeName needs it to choose
    // between the device list and the sensor list.
    const quint32 word = get(ruleWord);
    const int sensor = int(sensorBits.of(word));
    const int type = int(typeBits.of(word));
    const qint32 event = qint32(eventBits.of(word));
    add(f, "ruleWord", "Rule word", double(word), QStringLiteral("%1 (%2)").arg(hex(word, 8)).arg(word));
    add(f, "deviceSensor", "Device or sensor", sensor,
        sensor ? QStringLiteral("Sensor (1)") : QStringLiteral("Device (0)"));
    addNamed(f, "type", "Type", type, typeName(sensor, type));
    addNumber(f, "channel", "Channel number", channelBits.of(word));
    addNumber(f, "instance", "Instance", instanceBits.of(word));
    addNamed(f, "event", "Event", event, eventName(event));
    const bool twoBytes = twoBytesBits.of(word);
    add(f, "twoBytes", "Two-byte value", twoBytes, twoBytes ? QStringLiteral("yes") : QStringLiteral("no"));
    if (word >> kUnusedBitsShift)
        addNumber(f, "highBits", "Bits 30-31", word >> kUnusedBitsShift);
    add(f, "timeSend", "Send period", double(get(timeSend)), QStringLiteral("%1 ms").arg(get(timeSend)));
    add(f, "timeOut", "Time-out", double(get(timeOut)), QStringLiteral("%1 ms").arg(get(timeOut)));
    addNumber(f, "position", "Position", get(position));
    addNumber(f, "command", "Command", get(command));
    const quint32 functionNumber = get(function);
    add(f, "function", "Function", double(functionNumber),
        functionNumber ? QString::number(functionNumber) : QStringLiteral("0 (none)"));
    if (reservedNonZero(b, o, kFields, kInputRuleSize))
        add(f, "reservedNonZero", "Reserved bytes", true, QStringLiteral("not zero"));
    return r;
}

Record decodeFunction(const QByteArray& b, int index)
{
    using namespace functionRecord;
    const int o = kFunctionTableOffset + index * kFunctionSize;
    auto get = [&](Field field) { return getField(b, o, field); };
    Record r{QStringLiteral("DALI-2 function record %1 at %2").arg(index).arg(hex(quint32(o), 4)), index, o, {}};
    auto& f = r.fields;
    const quint8 operationCode = quint8(get(operation));
    const quint8 conditionCode = quint8(get(condition));
    addNamed(f, "operation", "Operation", operationCode, operationName(operationCode));
    addNamed(f, "condition", "Condition", conditionCode, conditionName(conditionCode));
    // The field holds the bits of a single float, so they are reinterpreted, not converted:
    // 0x3F800000 is 1.0, not 1065353216. The JSON gets the float widened to double, so a stored
    // 0.1 appears there as 0.10000000149011612, while the text rounds to seven significant digits
    // and shows 0.1.
    const float number = std::bit_cast<float>(get(value));
    add(f, "value", "Value", double(number), QString::number(double(number), 'g', 7));
    const quint8 channelCode = quint8(get(channel));
    add(f, "channel", "Channel", int(channelCode),
        QStringLiteral("%1 (code %2)").arg(channelText(channelCode)).arg(channelCode));
    f.append({QStringLiteral("channelText"), QString(), channelText(channelCode), QString()});
    addNumber(f, "brightness", "Brightness", get(brightness));
    const quint8 next = quint8(get(nextFunction));
    add(f, "nextFunction", "Next function", int(next), next ? QString::number(next) : QStringLiteral("0 (none)"));
    if (reservedNonZero(b, o, kFields, kFunctionSize))
        add(f, "reservedNonZero", "Reserved bytes", true, QStringLiteral("not zero"));
    return r;
}

// The offset in bank2.bin of device word n.
int deviceWordOffset(int n)
{
    return kDeviceTableOffset + deviceTable::words.offset + deviceTable::kWordSize * n;
}

Record decodeDeviceWord(const QByteArray& b, int n)
{
    const int o = deviceWordOffset(n);
    const quint16 word = getU16(b, o);
    // Only the first kShortAddressCount words belong to a short address; a later word that is not
    // zero is still shown, marked as unused, under its word number.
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
    // A new device flag needs an entry both in the names above and in this mask; without the
    // second it would also be reported as an unknown bit.
    const quint16 known
        = kDeviceInUse | kDeviceStartBreak | kDeviceMinMax | kDeviceRecallMinMax | kDeviceRecallOldValue;
    if (word & ~known)
        names << QStringLiteral("unknown bits %1").arg(hex(word & ~known, 4));
    auto& f = r.fields;
    add(f, "word", "Flags", int(word), hex(word, 4) + joinedFlags(names));
    add(f, "inUse", "", bool(word & kDeviceInUse), QString());
    add(f, "startBreak", "", bool(word & kDeviceStartBreak), QString());
    add(f, "minMaxValue", "", bool(word & kDeviceMinMax), QString());
    // The two recall bits are read as one choice. When both are set, Min-Max wins here, while the
    // Flags line names both.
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

QString tableTitle(const char* name, int offset, int count, int size)
{
    return QStringLiteral("%1 at %2 (%3 records of %4 bytes)")
        .arg(QLatin1String(name), hex(quint32(offset), 4))
        .arg(count)
        .arg(size);
}

// Goes through the four tables in a fixed order and decodes only records that hold a byte other
// than 0, so a mostly empty image gives a short result. Gaps stay visible because each record
// keeps its index. Spare bytes of the device table are not covered; deviceTableSpareNonZero finds
// them.
QList<Section> decodeBank2(const QByteArray& b)
{
    QList<Section> sections;
    Section rules{
        "bacnetRules", tableTitle("BACnet rule table", kBACnetRuleTableOffset, kBACnetRuleCount, kBACnetRuleSize), {}};
    for (int i = 0; i < kBACnetRuleCount; ++i) {
        if (!allZero(b, kBACnetRuleTableOffset + i * kBACnetRuleSize, kBACnetRuleSize))
            rules.records.append(decodeBACnetRule(b, i));
    }
    Section inputs{"inputRules",
        tableTitle("DALI-2 input rule table", kInputRuleTableOffset, kInputRuleCount, kInputRuleSize), {}};
    for (int i = 0; i < kInputRuleCount; ++i) {
        if (!allZero(b, kInputRuleTableOffset + i * kInputRuleSize, kInputRuleSize))
            inputs.records.append(decodeInputRule(b, i));
    }
    Section functions{
        "functions", tableTitle("DALI-2 function table", kFunctionTableOffset, kFunctionCount, kFunctionSize), {}};
    for (int i = 0; i < kFunctionCount; ++i) {
        if (!allZero(b, kFunctionTableOffset + i * kFunctionSize, kFunctionSize))
            functions.records.append(decodeFunction(b, i));
    }
    Section devices{"devices",
        QStringLiteral("DALI device table at %1 (%2 bytes)").arg(hex(kDeviceTableOffset, 4)).arg(kDeviceTableSize), {}};
    for (int n = 0; n < kDeviceWordCount; ++n) {
        if (getU16(b, deviceWordOffset(n)) != 0)
            devices.records.append(decodeDeviceWord(b, n));
    }
    sections << rules << inputs << functions << devices;
    return sections;
}

// Bytes of the device table outside the 81 words: the header and the tail.
QList<int> deviceTableSpareNonZero(const QByteArray& b)
{
    QList<int> offsets;
    // i counts within the table, but the offsets returned count from the start of the image, as
    // Record::offset does.
    for (int i = 0; i < kDeviceTableSize; ++i) {
        if (i >= deviceTable::words.offset && i < deviceTable::words.end())
            continue;
        if (b.at(kDeviceTableOffset + i) != 0)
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

// The length is the only sign of the kind; the content is not looked at. A size that fits neither
// image gives nullopt, which lets the callers here refuse the bytes before decoding them.
std::optional<ImageKind> imageKindForSize(qsizetype size)
{
    if (size == kBank1Size)
        return ImageKind::Bank1;
    if (size == kBank2Size)
        return ImageKind::Bank2;
    return std::nullopt;
}

QString bank1ConverterAddress(const QByteArray& bank1)
{
    if (imageKindForSize(bank1.size()) != ImageKind::Bank1)
        return QString();
    // The field is found by the member it is bound to, not by its label or a fixed offset, so it
    // is still found when the layout moves it. get_if gives null for fields whose value is of
    // another type, and these are passed over.
    for (const Bank1Field& f : bank1Fields()) {
        const auto* member = std::get_if<std::array<quint8, 4> GeneralParameters::*>(&f.value);
        if (member && *member == &GeneralParameters::ipAddress)
            return dotted(bank1, f.at.offset);
    }
    return QString();
}

QString bank1Text(const QByteArray& bank1)
{
    // No size check is made here: the caller must pass exactly a bank1 image, since the decoder
    // reads up to the checksum at the end.
    const Bank1Decoded d = decodeBank1(bank1);
    QString out = renderText(QStringLiteral("bank1.bin: general parameters, %1 bytes\n").arg(kBank1Size), d.fields,
        QStringLiteral("  "), 41);
    // 0x7FC is written out in this label and in bank1Record, so both texts must be changed if
    // kChecksumOffset moves.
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
            // The fields come first, then the record's own number and offset are added; a field
            // with the key record, address or offset would be overwritten. For the first words of
            // the device table the number is the short address, hence the other key.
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

namespace {

QList<std::pair<QString, QString>> labelled(const QList<Decoded>& fields)
{
    QList<std::pair<QString, QString>> list;
    for (const Decoded& f : fields) {
        if (!f.label.isEmpty())
            list.append({f.label, f.text});
    }
    return list;
}

// The whole of bank1.bin is one record. The stored checksum is appended as one more field; whether
// it matches the computed one is shown by bank1Text and bank1Json, not here.
ImageRecord bank1Record(const QByteArray& image)
{
    const Bank1Decoded d = decodeBank1(image);
    ImageRecord r{QStringLiteral("bank1"), QStringLiteral("bank1.bin: general parameters"), labelled(d.fields)};
    r.fields.append({QStringLiteral("0x7FC  Checksum"), QStringLiteral("%1 (%2)").arg(d.stored).arg(hex(d.stored, 8))});
    if (!d.reservedNonZero.isEmpty())
        r.fields.append({QStringLiteral("Reserved bytes not zero at"), offsetsText(d.reservedNonZero)});
    return r;
}

ImageRecord bank2Record(const char* section, const Record& rec)
{
    // The key joins section and index, such as functions/12, so the same record has the same key
    // in two images and can be paired.
    return {QStringLiteral("%1/%2").arg(QLatin1String(section)).arg(rec.index), rec.title, labelled(rec.fields)};
}

std::optional<ImageRecord> spareRecord(const QByteArray& image)
{
    const QList<int> spare = deviceTableSpareNonZero(image);
    if (spare.isEmpty())
        return std::nullopt;
    return ImageRecord{QStringLiteral("devices/spare"), QStringLiteral("Device table bytes outside the words"),
        {{QStringLiteral("Not zero at"), offsetsText(spare)}}};
}

// One table of bank2.bin: where its records lie and how one is decoded.
struct Bank2Table {
    // Must be the key that decodeBank2 gives the same table, so that imageRecords and
    // differingImageRecords name a record alike. The device table is not listed, because its words
    // are tested and decoded by word number and it has spare bytes besides.
    const char* key;
    int offset;
    int count;
    int size;
    Record (*decode)(const QByteArray&, int);
};

const Bank2Table kBank2Tables[] = {
    {"bacnetRules", kBACnetRuleTableOffset, kBACnetRuleCount, kBACnetRuleSize, &decodeBACnetRule},
    {"inputRules", kInputRuleTableOffset, kInputRuleCount, kInputRuleSize, &decodeInputRule},
    {"functions", kFunctionTableOffset, kFunctionCount, kFunctionSize, &decodeFunction},
};

bool sameBytes(const QByteArray& a, const QByteArray& b, int offset, int count)
{
    return std::memcmp(a.constData() + offset, b.constData() + offset, std::size_t(count)) == 0;
}

} // namespace

QList<ImageRecord> imageRecords(const QByteArray& image)
{
    // Bytes of any other size give an empty list, not an error. For bank2.bin the spare bytes form
    // one extra record at the end, present only when one of them is not zero.
    QList<ImageRecord> records;
    const std::optional<ImageKind> kind = imageKindForSize(image.size());
    if (kind == ImageKind::Bank1) {
        records.append(bank1Record(image));
    } else if (kind == ImageKind::Bank2) {
        for (const Section& s : decodeBank2(image)) {
            for (const Record& rec : s.records)
                records.append(bank2Record(s.key, rec));
        }
        if (const std::optional<ImageRecord> spare = spareRecord(image))
            records.append(*spare);
    }
    return records;
}

DifferingRecords differingImageRecords(const QByteArray& a, const QByteArray& b)
{
    DifferingRecords d;
    const std::optional<ImageKind> kind = imageKindForSize(a.size());
    // An empty result therefore stands for equal images as well as for images that cannot be
    // compared; a caller that must tell these apart has to check the sizes itself.
    if (!kind || a.size() != b.size() || a == b)
        return d;
    if (kind == ImageKind::Bank1) {
        d.a.append(bank1Record(a));
        d.b.append(bank1Record(b));
        return d;
    }
    for (const Bank2Table& t : kBank2Tables) {
        for (int i = 0; i < t.count; ++i) {
            const int o = t.offset + i * t.size;
            // The raw bytes are compared, so only records that differ are decoded. A side whose
            // record is all zero is left out: a rule present only in b is listed in d.b and has no
            // partner in d.a.
            if (sameBytes(a, b, o, t.size))
                continue;
            if (!allZero(a, o, t.size))
                d.a.append(bank2Record(t.key, t.decode(a, i)));
            if (!allZero(b, o, t.size))
                d.b.append(bank2Record(t.key, t.decode(b, i)));
        }
    }
    for (int n = 0; n < kDeviceWordCount; ++n) {
        const int o = deviceWordOffset(n);
        if (sameBytes(a, b, o, deviceTable::kWordSize))
            continue;
        if (getU16(a, o) != 0)
            d.a.append(bank2Record("devices", decodeDeviceWord(a, n)));
        if (getU16(b, o) != 0)
            d.b.append(bank2Record("devices", decodeDeviceWord(b, n)));
    }
    const std::optional<ImageRecord> spareA = spareRecord(a);
    const std::optional<ImageRecord> spareB = spareRecord(b);
    // The spare bytes are compared by the list of their offsets; if only one image has such bytes,
    // only that side gets a record.
    if (spareA && (!spareB || spareA->fields != spareB->fields))
        d.a.append(*spareA);
    if (spareB && (!spareA || spareA->fields != spareB->fields))
        d.b.append(*spareB);
    return d;
}

ImageFileRead readImageFile(const QString& path, ImageKind kind)
{
    ImageFileRead result;
    const qsizetype size = kind == ImageKind::Bank1 ? kBank1Size : kBank2Size;
    // The limit is the size of the larger image for both kinds, so a bank2.bin named where a
    // bank1.bin is expected gets the message about its size below and not a reading error.
    const FileRead read = readRegularFile(path, kBank2Size);
    if (read.status == FileRead::Status::Missing || read.status == FileRead::Status::Unreadable) {
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
            read.status == FileRead::Status::Missing ? QStringLiteral("the file does not exist") : read.error);
        return result;
    }
    if (!read.ok() || read.bytes.size() != size) {
        result.error = QStringLiteral("%1: %2 bytes; a %3 has %4 bytes.")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(read.size)
                           .arg(kind == ImageKind::Bank1 ? QStringLiteral("bank1.bin") : QStringLiteral("bank2.bin"))
                           .arg(size);
        return result;
    }
    result.ok = true;
    result.bytes = read.bytes;
    return result;
}

DumpResult dumpImageFile(const QString& path, bool json)
{
    DumpResult result;
    const FileRead read = readRegularFile(path, kBank2Size);
    if (read.status == FileRead::Status::Missing || read.status == FileRead::Status::Unreadable) {
        result.error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
            read.status == FileRead::Status::Missing ? QStringLiteral("the file does not exist") : read.error);
        return result;
    }
    const QByteArray& bytes = read.bytes;
    // A read that failed for another reason than the two above has no kind, so it shares the
    // message with a file of the wrong size.
    const auto kind = read.ok() ? imageKindForSize(bytes.size()) : std::nullopt;
    if (!kind) {
        result.error = QStringLiteral("%1: %2 bytes; neither a bank1.bin (%3 bytes) nor a bank2.bin (%4 bytes).")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(read.size)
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
