/*
 * Translates the texts of the configuration files into the numbers of the device images and back,
 * by linear search in constant tables where the names are listed and by arithmetic for channels
 * and positions. BACnet names are matched trimmed and in upper case, operations and conditions
 * exactly, and device and sensor types in any letter case. A table lookup that finds no entry
 * gives nullopt, which functions such as operationCode turn into their default, while a lookup
 * from code to name gives an empty text. No state is kept, so the calls may come in any order.
 */
#include "image/ImageCodes.h"

#include "bacnet/BACnetVocabulary.h"
#include "common/text.h"
#include "dali/DaliChecks.h"

namespace tarvex::image {

namespace {

struct NamedCode {
    const char* name; // as the editors offer it
    // Has to be typed in upper case for each entry: findUpper compares with this spelling only, so
    // a lower-case letter here would make the name unfindable and its text would fall to the
    // caller's default.
    const char* upper; // the same in upper case, for the trimmed comparison
    int code;
};

// BACnet object types and properties (numbers of ANSI/ASHRAE 135).
constexpr NamedCode kObjectTypes[] = {
    {"Accumulator", "ACCUMULATOR", 23},
    {"Multi-State Input", "MULTI-STATE INPUT", 13},
    {"Multi-State Output", "MULTI-STATE OUTPUT", 14},
    {"Multi-State Value", "MULTI-STATE VALUE", 19},
    {"Analog Input", "ANALOG INPUT", 0},
    {"Analog Output", "ANALOG OUTPUT", 1},
    {"Analog Value", "ANALOG VALUE", 2},
    {"Binary Input", "BINARY INPUT", 3},
    {"Binary Output", "BINARY OUTPUT", 4},
    {"Binary Value", "BINARY VALUE", 5},
    {"Integer Value", "INTEGER VALUE", 45},
    {"Large Analog Value", "LARGE ANALOG VALUE", 46},
    {"Positive Integer Value", "POSITIVE INTEGER VALUE", 48},
    {"Life Safety Point", "LIFE SAFETY POINT", 21},
    {"Life Safety Zone", "LIFE SAFETY ZONE", 22},
};

// These names carry their number in brackets as part of the text. nameWithCode looks for that
// ending, so that 85 is shown as Present Value (85) and not with the number twice; the number in
// the name and the code must therefore agree.
constexpr NamedCode kProperties[] = {
    {"Present Value (85)", "PRESENT VALUE (85)", 85},
    {"Object Identifier (75)", "OBJECT IDENTIFIER (75)", 75},
    {"Units (117)", "UNITS (117)", 117},
    {"Scale (187)", "SCALE (187)", 187},
    {"PreScale (185)", "PRESCALE (185)", 185},
    {"Polarity (84)", "POLARITY (84)", 84},
    {"Event State (36)", "EVENT STATE (36)", 36},
    {"Status Flags (111)", "STATUS FLAGS (111)", 111},
    {"Object Type (79)", "OBJECT TYPE (79)", 79},
    {"Number of States (74)", "NUMBER OF STATES (74)", 74},
};

constexpr NamedCode kDataTypes[] = {
    {"Null", "NULL", 0},
    {"Boolean", "BOOLEAN", 1},
    {"Unsigned Int", "UNSIGNED INT", 2},
    {"Signed Int", "SIGNED INT", 3},
    {"Real", "REAL", 4},
    {"Double", "DOUBLE", 5},
    {"Octet String", "OCTET STRING", 6},
    {"Character String", "CHARACTER STRING", 7},
    {"Bit String", "BIT STRING", 8},
    {"Enumerated", "ENUMERATED", 9},
    {"Date", "DATE", 10},
    {"Time", "TIME", 11},
    {"Object ID", "OBJECT ID", 12},
};

struct ExactCode {
    const char* name;
    int code;
};

// Device and sensor types share the same small numbers, so a type code means nothing without the
// device/sensor code beside it: 4 is Dimmer here and Light Sensor in kSensorTypes.
constexpr ExactCode kDeviceTypes[] = {
    {"Fluorescent Lamp", 0},
    {"Emergency Lamp", 1},
    {"High Voltage Discharge", 2},
    {"Alogen Lamp", 3},
    {"Dimmer", 4},
    {"Converter", 5},
    {"Led Lamp", 6},
    {"Actuator On Off", 7},
    {"Color Control", 8},
    {"Sequencer", 9},
};

constexpr ExactCode kSensorTypes[] = {
    {"Generic Input", 0},
    {"Push Button", 1},
    {"Absolute Input", 2},
    {"Occupancy Sensor", 3},
    {"Light Sensor", 4},
    {"Color Sensor", 5},
    {"Relative Input", 6},
};

// The numbers 5 to 16 have no entry. operationName returns an empty text for them, and
// operationCode turns an unlisted text into 0, the code of Function Null.
constexpr ExactCode kOperations[] = {
    {"Function Null", 0},
    {"Multiplication", 1},
    {"Division", 2},
    {"Addition", 3},
    {"Subtraction", 4},
    {"Set Out", 17},
    {"Dim Up", 18},
    {"Dim Down", 19},
    {"Toggle", 20},
    {"Ramp Start", 21},
    {"Ramp Stop", 22},
};

constexpr ExactCode kConditions[] = {
    {"No Condition", 0},
    {"When Equal to Value", 1},
    {"When Lower to Value", 2},
    {"When Greater to Value", 3},
    {"AND Logic with Value", 4},
    {"OR Logic with Value", 5},
    {"XOR Logic with Value", 6},
    {"NAND Logic with Value", 7},
    {"NOR Logic with Value", 8},
};

// The entry whose name the text is after trimUpper().
template <std::size_t N> std::optional<int> findUpper(const NamedCode (&table)[N], const QString& text)
{
    for (const NamedCode& entry : table) {
        if (trimmedUpperEquals(text, QLatin1String(entry.upper)))
            return entry.code;
    }
    return std::nullopt;
}

template <std::size_t N> QString nameOf(const NamedCode (&table)[N], int code)
{
    for (const NamedCode& entry : table) {
        if (entry.code == code)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

template <std::size_t N> std::optional<int> findExact(const ExactCode (&table)[N], const QString& text)
{
    for (const ExactCode& entry : table) {
        if (text == QLatin1String(entry.name))
            return entry.code;
    }
    return std::nullopt;
}

template <std::size_t N> QString nameOf(const ExactCode (&table)[N], int code)
{
    for (const ExactCode& entry : table) {
        if (entry.code == code)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

// The text after the first occurrence of name, read as an integer.
std::optional<qint64> integerAfter(const QString& text, QLatin1String name, qint32 fallback)
{
    // The name may stand anywhere in the text. In DALI Channel 5 it is found at 0, the rest after
    // its 13 characters is 5, and 5 is returned. nullopt means that the name is absent; a name
    // followed by something that is no integer gives the fallback instead.
    const qsizetype at = text.indexOf(name);
    if (at < 0)
        return std::nullopt;
    return intOr(text.mid(at + name.size()), fallback);
}

} // namespace

qint32 objectTypeCode(const QString& text)
{
    // Names are tried first, and only a text that is none of them is read as a number, so Analog
    // Value and 2 both give 2. Text that is neither gives 0, which is also the code of Analog
    // Input.
    if (const auto code = findUpper(kObjectTypes, text))
        return *code;
    return intOr(trimBlanks(QStringView(text)), 0);
}

qint32 propertyCode(const QString& text)
{
    if (const auto code = findUpper(kProperties, text))
        return *code;
    return intOr(trimBlanks(QStringView(text)), 0);
}

quint8 dataTypeTag(const QString& text)
{
    return quint8(findUpper(kDataTypes, text).value_or(0));
}

QString objectTypeName(int code)
{
    return nameOf(kObjectTypes, code);
}
QString propertyName(int code)
{
    return nameOf(kProperties, code);
}
QString dataTypeName(int tag)
{
    return nameOf(kDataTypes, tag);
}

namespace {

QString nameWithCode(const QString& name, qint32 code)
{
    if (name.isEmpty())
        return QString::number(code);
    return name.endsWith(QStringLiteral("(%1)").arg(code)) ? name : QStringLiteral("%1 (%2)").arg(name).arg(code);
}

} // namespace

QString bacnetObjectText(const QString& objectType, const QString& instance, const QString& property)
{
    // Both BACnet fields go to a number and back to a name, so different spellings of one question
    // give one text: analog input and 0 both become Analog Input (0).
    const qint32 object = objectTypeCode(objectType);
    const qint32 propertyNumber = propertyCode(property);
    return QStringLiteral("%1 %2, %3")
        .arg(nameWithCode(objectTypeName(object), object), numberKey(instance),
            nameWithCode(propertyName(propertyNumber), propertyNumber));
}

std::optional<quint16> daliTargetCode(const QString& text)
{
    // The one reading of a Position (bacnet/BACnetVocabulary.h): its named targets.
    const auto code = bacnetPositionCode(text);
    // Codes below kFirstPlaceCode name a DALI target, and codes from it on a place in the data
    // array. dataArrayPlace tests the same border from the other side, so a readable Position
    // satisfies exactly one of the two functions.
    if (!code || *code >= kFirstPlaceCode)
        return std::nullopt;
    return quint16(*code);
}

std::optional<qint32> dataArrayPlace(const QString& text)
{
    const auto code = bacnetPositionCode(text);
    if (!code || *code < kFirstPlaceCode)
        return std::nullopt;
    return qint32(*code - kFirstPlaceCode);
}

quint16 positionCode(const QString& text)
{
    return quint16(bacnetPositionCode(text).value_or(0) & 0xFFFF);
}

QString positionText(quint16 code)
{
    if (code <= 63)
        return QStringLiteral("Device %1").arg(code);
    // Groups count from 1 while devices count from 0, hence 63 and not 64: code 64 is Group 1 and
    // code 79 is Group 16. Scenes follow in the same way after 80.
    if (code <= 79)
        return QStringLiteral("Group %1").arg(code - 63);
    if (code == 80)
        return QStringLiteral("Broadcast");
    if (code <= 96)
        return QStringLiteral("Scene %1").arg(code - 80);
    if (code < 100)
        return QStringLiteral("Code %1").arg(code);
    return QStringLiteral("Data %1").arg(code - 100);
}

quint8 channelCode(const QString& text)
{
    if (const auto n = integerAfter(text, QLatin1String("DALI Channel "), 0))
        return quint8(*n & 0xFF);
    // The group fallback is 1, so a group without a readable number becomes code 64, the first
    // group; DALI Group 16 gives 16 + 63 = 79.
    if (const auto n = integerAfter(text, QLatin1String("DALI Group "), 1))
        return quint8((*n + 63) & 0xFF);
    if (text.contains(QLatin1String("DALI Broadcast")))
        return 80;
    return 0;
}

QString channelText(quint8 code)
{
    if (code <= 63)
        return QStringLiteral("DALI Channel %1").arg(code);
    if (code <= 79)
        return QStringLiteral("DALI Group %1").arg(code - 63);
    if (code == 80)
        return QStringLiteral("DALI Broadcast");
    return QStringLiteral("Code %1").arg(code);
}

int deviceSensorCode(const QString& text)
{
    return text == QLatin1String("Sensor") ? 1 : 0;
}

int typeCode(int deviceSensor, const QString& text)
{
    // In any letter case, as the checks accept a type.
    auto find = [&text](const auto& types) {
        for (const ExactCode& entry : types) {
            if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
                return entry.code;
        }
        return 0;
    };
    // Any deviceSensor other than 1 selects the device list, as in typeName; the two must choose
    // alike, or a dumped type would get its name from the wrong list.
    return deviceSensor == 1 ? find(kSensorTypes) : find(kDeviceTypes);
}

QString typeName(int deviceSensor, int code)
{
    return deviceSensor == 1 ? nameOf(kSensorTypes, code) : nameOf(kDeviceTypes, code);
}

QString eventName(qint32 code)
{
    for (const auto& [name, eventCode] : daliEventCodes()) {
        if (eventCode == code)
            return name;
    }
    return QString();
}

int operationCode(const QString& text)
{
    return findExact(kOperations, text).value_or(0);
}
QString operationName(int code)
{
    return nameOf(kOperations, code);
}
int conditionCode(const QString& text)
{
    return findExact(kConditions, text).value_or(0);
}
QString conditionName(int code)
{
    return nameOf(kConditions, code);
}

QChar systemDecimalSeparator()
{
    return userDecimalSeparator();
}

float functionValue(const QString& text, QChar decimalSeparator)
{
    return functionValueOf(text, decimalSeparator).value_or(1.0f);
}

} // namespace tarvex::image
