#pragma once
// The BACnet names the rule tables offer, the checks accept and the compiler translates:
// one place for every list, so the window, the checks, the EDE import and the compiler agree.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvex {

// One object type of the tables. checkCode is the rule checks' own code (not a BACnet number).
struct BACnetObjectTypeInfo {
    QString name; // as offered and stored, e.g. "Analog Input"
    int bacnetNumber; // BACnet object type identifier
    int checkCode; // 1 .. 15, the code objectTypeCheckCode gives
    bool writable; // offered by (and accepted in) the write table
};

// In the read table's list order.
const QList<BACnetObjectTypeInfo>& bacnetObjectTypes();

// One property of the read table's list. byteCode is the code propertyCheckCode gives for the name
// (the property's byte count, 100 for the present value).
struct BACnetPropertyInfo {
    QString name; // e.g. "Present Value (85)"
    int bacnetNumber; // BACnet property identifier
    int byteCode;
    QList<int> onlyFor; // object check codes the property is limited to (empty: all)
    QList<int> notFor; // object check codes the property is refused for
    bool writable; // accepted in the write table
};

// In the read table's list order.
const QList<BACnetPropertyInfo>& bacnetProperties();

// One write data type: its BACnet application tag and the largest NByte the checks accept.
struct BACnetDataTypeInfo {
    QString name; // e.g. "Unsigned Int"
    int tag; // 0 .. 12
    int maxNByte;
};

// In the write table's list order.
const QList<BACnetDataTypeInfo>& bacnetDataTypes();

// Property code of "Present Value (85)" and of a proprietary property number.
inline constexpr int kPresentValueCode = 100;
inline constexpr int kProprietaryPropertyCode = 200;
// Proprietary ranges accepted by the checks.
inline constexpr int kProprietaryObjectMin = 128;
inline constexpr int kProprietaryObjectMax = 1023;
inline constexpr int kProprietaryPropertyMin = 512;
// The device image keeps a property identifier in 16 bits, so a larger one cannot reach it.
inline constexpr int kProprietaryPropertyMax = 65535;

// The drop-down lists of the two tables.
QStringList readObjectTypeNames(); // 15 names
QStringList writeObjectTypeNames(); // 9 names
QStringList readPropertyNames(); // 10 names
QStringList writePropertyNames(); // "Present Value (85)"
QStringList dataTypeNames(); // 13 names
QStringList destinationLengthNames(); // "1", "2", "6", "M1" .. "M8"
QStringList startBitNames(); // "0" .. "7"
QStringList readConvertNames(); // "None", "Float to Int", ...
QStringList writeConvertNames(); // "None", "Int to Float", ...

QString presentValueName(); // "Present Value (85)"

// Position texts: "Device 0" .. "Device 63", "Group 1" .. "Group 16", "Broadcast", "Scene 1" .. "Scene 16".
QStringList devicePositionNames(); // the 64 devices
QStringList readPositionNames(); // the 97 read targets

// The code a Position text compiles to, compared exactly: "Device 0".."Device 63" 0..63,
// "Group 1".."Group 16" 64..79, "Broadcast" 80, "Scene 1".."Scene 16" 81..96, a decimal place
// n >= 0 of the internal data array n + 100; nullopt for any other text.
std::optional<qint64> bacnetPositionCode(const QString& text);
// What a rule of each table may name: a read rule any of the targets above, a write rule a device
// or a place; a place lies within the internal data array (0 .. kDaliPositionMax).
bool isReadPosition(const QString& text);
bool isWritePosition(const QString& text);

// EDE object types the import knows (by BACnet number), with what it writes into the tables.
struct EdeObjectTypeInfo {
    int edeType; // BACnet object type number in the EDE file
    QString name; // Object Type text
    QString dataType; // Data Type text of a write row
    int nbyte;
};
const QList<EdeObjectTypeInfo>& edeObjectTypes();

} // namespace tarvex
