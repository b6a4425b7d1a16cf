/*
 * Holds the fixed names, numbers and sizes of the BACnet rules and turns Position texts into
 * device codes. The info lists are built on first use and handed out by reference; most drop-down
 * lists are drawn from them in the same order, so moving an entry also moves it on screen. The
 * same names occur in several lists and must be spelled alike. For positions, bacnetPositionCode
 * does the parsing, and the read and write tests only limit the range of its code.
 */
#include "bacnet/BACnetVocabulary.h"

#include "common/text.h"
#include "dali/DaliAccessData.h"

namespace tarvex {

// Name, BACnet object type number, the checks' own code, and a flag. The two numbers differ:
// Analog Input is 0 in BACnet but 4 for the checks. The flag is true for the nine types of
// writeObjectTypeNames, but also for both life safety types, so the write list cannot be derived
// from it.
const QList<BACnetObjectTypeInfo>& bacnetObjectTypes()
{
    static const QList<BACnetObjectTypeInfo> list = {
        {QStringLiteral("Accumulator"), 23, 1, false},
        {QStringLiteral("Multi-State Input"), 13, 2, false},
        {QStringLiteral("Multi-State Output"), 14, 3, true},
        {QStringLiteral("Multi-State Value"), 19, 11, true},
        {QStringLiteral("Analog Input"), 0, 4, false},
        {QStringLiteral("Analog Output"), 1, 5, true},
        {QStringLiteral("Analog Value"), 2, 12, true},
        {QStringLiteral("Binary Input"), 3, 6, false},
        {QStringLiteral("Binary Output"), 4, 7, true},
        {QStringLiteral("Binary Value"), 5, 13, true},
        {QStringLiteral("Integer Value"), 45, 8, true},
        {QStringLiteral("Large Analog Value"), 46, 9, true},
        {QStringLiteral("Positive Integer Value"), 48, 10, true},
        {QStringLiteral("Life Safety Point"), 21, 14, true},
        {QStringLiteral("Life Safety Zone"), 22, 15, true},
    };
    return list;
}

// The braces hold the checks' own object codes, not BACnet numbers. The first list names the types
// that have the property, as Polarity with 6, 7 and 13 for the binary ones; the second names those
// without it, as Units with the binary and multi-state ones. Both empty means no restriction.
const QList<BACnetPropertyInfo>& bacnetProperties()
{
    static const QList<BACnetPropertyInfo> list = {
        {QStringLiteral("Present Value (85)"), 85, kPresentValueCode, {}, {}, true},
        {QStringLiteral("Object Identifier (75)"), 75, 4, {}, {}, false},
        {QStringLiteral("Units (117)"), 117, 4, {}, {2, 3, 6, 7, 11, 13}, false},
        {QStringLiteral("Scale (187)"), 187, 1, {1}, {}, false},
        {QStringLiteral("PreScale (185)"), 185, 5, {1}, {}, false},
        {QStringLiteral("Polarity (84)"), 84, 1, {6, 7, 13}, {}, false},
        {QStringLiteral("Event State (36)"), 36, 4, {}, {}, false},
        {QStringLiteral("Status Flags (111)"), 111, 1, {}, {}, false},
        {QStringLiteral("Object Type (79)"), 79, 2, {}, {}, false},
        {QStringLiteral("Number of States (74)"), 74, 4, {2, 3, 11}, {}, false},
    };
    return list;
}

// Name, BACnet application tag and largest byte count. The entries stand in tag order, so an
// entry's index equals its tag: Real is at index 4 and has tag 4.
const QList<BACnetDataTypeInfo>& bacnetDataTypes()
{
    static const QList<BACnetDataTypeInfo> list = {
        {QStringLiteral("Null"), 0, 0},
        {QStringLiteral("Boolean"), 1, 1},
        {QStringLiteral("Unsigned Int"), 2, 4},
        {QStringLiteral("Signed Int"), 3, 4},
        {QStringLiteral("Real"), 4, 4},
        {QStringLiteral("Double"), 5, 8},
        {QStringLiteral("Octet String"), 6, 255},
        {QStringLiteral("Character String"), 7, 255},
        {QStringLiteral("Bit String"), 8, 120},
        {QStringLiteral("Enumerated"), 9, 4},
        {QStringLiteral("Date"), 10, 4},
        {QStringLiteral("Time"), 11, 4},
        {QStringLiteral("Object ID"), 12, 4},
    };
    return list;
}

QStringList readObjectTypeNames()
{
    QStringList names;
    for (const BACnetObjectTypeInfo& t : bacnetObjectTypes())
        names.append(t.name);
    return names;
}

QStringList writeObjectTypeNames()
{
    // The write table offers its own order, and not the life safety objects.
    return {QStringLiteral("Multi-State Output"), QStringLiteral("Multi-State Value"), QStringLiteral("Analog Output"),
        QStringLiteral("Analog Value"), QStringLiteral("Binary Output"), QStringLiteral("Binary Value"),
        QStringLiteral("Integer Value"), QStringLiteral("Large Analog Value"),
        QStringLiteral("Positive Integer Value")};
}

QStringList readPropertyNames()
{
    QStringList names;
    for (const BACnetPropertyInfo& p : bacnetProperties())
        names.append(p.name);
    return names;
}

// Must stay letter for letter the name of the first entry of bacnetProperties.
QString presentValueName()
{
    return QStringLiteral("Present Value (85)");
}

QStringList writePropertyNames()
{
    return {presentValueName()};
}

QStringList dataTypeNames()
{
    QStringList names;
    for (const BACnetDataTypeInfo& d : bacnetDataTypes())
        names.append(d.name);
    return names;
}

QStringList destinationLengthNames()
{
    // Plain lengths come first, then M1 to M8, whose addresses are written byte by byte as
    // "b1,b2,...". "6" and "M6" are therefore different choices.
    QStringList names = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")};
    for (int i = 1; i <= 8; ++i)
        names.append(QStringLiteral("M%1").arg(i));
    return names;
}

QStringList startBitNames()
{
    QStringList names;
    for (int i = 0; i <= 7; ++i)
        names.append(QString::number(i));
    return names;
}

QStringList readConvertNames()
{
    return {QStringLiteral("None"), QStringLiteral("Float to Int"), QStringLiteral("(Float to Int) * 10"),
        QStringLiteral("(Float to Int) * 100")};
}

QStringList writeConvertNames()
{
    return {QStringLiteral("None"), QStringLiteral("Int to Float"), QStringLiteral("(Int to Float) / 10"),
        QStringLiteral("(Int to Float) / 100")};
}

QStringList devicePositionNames()
{
    QStringList names;
    for (int i = 0; i <= 63; ++i)
        names.append(QStringLiteral("Device %1").arg(i));
    return names;
}

// An entry's index equals its bacnetPositionCode: Group 1 is at index 64, Broadcast at 80 and
// Scene 16 at 96. Keep the order in step with that function.
QStringList readPositionNames()
{
    QStringList names = devicePositionNames();
    for (int i = 1; i <= 16; ++i)
        names.append(QStringLiteral("Group %1").arg(i));
    names.append(QStringLiteral("Broadcast"));
    for (int i = 1; i <= 16; ++i)
        names.append(QStringLiteral("Scene %1").arg(i));
    return names;
}

// The same fifteen object types as bacnetObjectTypes, by ascending BACnet number, each with the
// data type and byte count of its value. The count may be below the data type's maximum: Binary
// Input takes 1 byte although Enumerated allows 4.
const QList<EdeObjectTypeInfo>& edeObjectTypes()
{
    static const QList<EdeObjectTypeInfo> list = {
        {0, QStringLiteral("Analog Input"), QStringLiteral("Real"), 4},
        {1, QStringLiteral("Analog Output"), QStringLiteral("Real"), 4},
        {2, QStringLiteral("Analog Value"), QStringLiteral("Real"), 4},
        {3, QStringLiteral("Binary Input"), QStringLiteral("Enumerated"), 1},
        {4, QStringLiteral("Binary Output"), QStringLiteral("Enumerated"), 1},
        {5, QStringLiteral("Binary Value"), QStringLiteral("Enumerated"), 1},
        {13, QStringLiteral("Multi-State Input"), QStringLiteral("Unsigned Int"), 4},
        {14, QStringLiteral("Multi-State Output"), QStringLiteral("Unsigned Int"), 4},
        {19, QStringLiteral("Multi-State Value"), QStringLiteral("Unsigned Int"), 4},
        {21, QStringLiteral("Life Safety Point"), QStringLiteral("Enumerated"), 2},
        {22, QStringLiteral("Life Safety Zone"), QStringLiteral("Enumerated"), 2},
        {23, QStringLiteral("Accumulator"), QStringLiteral("Unsigned Int"), 4},
        {45, QStringLiteral("Integer Value"), QStringLiteral("Signed Int"), 4},
        {46, QStringLiteral("Large Analog Value"), QStringLiteral("Double"), 8},
        {48, QStringLiteral("Positive Integer Value"), QStringLiteral("Unsigned Int"), 4},
    };
    return list;
}

} // namespace tarvex

namespace tarvex {

namespace {

// "<prefix><n>" with n written plainly (no sign, blanks or leading zeros) and within [low, high].
std::optional<int> numberedName(const QString& text, QLatin1String prefix, int low, int high)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    const QString rest = text.mid(prefix.size());
    // Writing the number out again and comparing refuses other spellings: "Device 07" parses as 7,
    // but "7" differs from "07".
    const auto n = parseInt32(rest);
    if (!n || *n < low || *n > high || QString::number(*n) != rest)
        return std::nullopt;
    return *n;
}

constexpr qint64 kPlaceCode = 100; // code of place 0 of the internal data array

} // namespace

// Codes run without overlap: devices 0 to 63, groups 64 to 79, broadcast 80, scenes 81 to 96, and
// data array places from 100. So "Group 3" gives 66, "Scene 2" gives 82 and "5" gives 105; 97 to
// 99 are never answered.
std::optional<qint64> bacnetPositionCode(const QString& text)
{
    if (const auto n = numberedName(text, QLatin1String("Device "), 0, 63))
        return *n;
    if (const auto n = numberedName(text, QLatin1String("Group "), 1, 16))
        return 63 + *n;
    if (text == QLatin1String("Broadcast"))
        return 80;
    if (const auto n = numberedName(text, QLatin1String("Scene "), 1, 16))
        return 80 + *n;
    // kPlaceCode is 64 bits wide, so the sum cannot overflow even for the largest 32-bit place.
    if (const auto place = parseInt32(text); place && *place >= 0)
        return *place + kPlaceCode;
    return std::nullopt;
}

bool isReadPosition(const QString& text)
{
    const auto code = bacnetPositionCode(text);
    // No lower limit is needed, as the code is never negative; only the place number has to be
    // capped.
    return code && *code <= kPlaceCode + kDaliPositionMax;
}

bool isWritePosition(const QString& text)
{
    const auto code = bacnetPositionCode(text);
    // The lower limit on places keeps out codes 64 to 96: "Group 1" may be read but not written,
    // while "Device 63" passes both tests.
    return code && (*code <= 63 || (*code >= kPlaceCode && *code <= kPlaceCode + kDaliPositionMax));
}

} // namespace tarvex
