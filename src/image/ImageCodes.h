#pragma once
// The code tables of the device images: the texts of the configuration files and the numbers
// the converter receives for them, in both directions (the dump shows the names again).

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tarvex::image {

// ---- BACnet rule fields: names compared trimmed and in upper case ----

// Object type: a listed name gives its BACnet number, any other text is read as an integer
// (default 0).
qint32 objectTypeCode(const QString& text);
// Property: as objectTypeCode, with the property names.
qint32 propertyCode(const QString& text);
// Data type of a write rule: the BACnet application tag, 0 for any other text.
quint8 dataTypeTag(const QString& text);
// The display name of a listed code, empty when the code has none.
QString objectTypeName(int code);
QString propertyName(int code);
QString dataTypeName(int tag);
// What a BACnet rule asks of its slave, as the compiler reads the three fields: "Analog Input (0)
// 7, Present Value (85)"; a code that has no name stands alone.
QString bacnetObjectText(const QString& objectType, const QString& instance, const QString& property);

// ---- DALI target codes ----

// Position of a BACnet rule (compared exactly): "Device 0".."Device 63" -> 0..63,
// "Group 1".."Group 16" -> 64..79, "Broadcast" -> 80, "Scene 1".."Scene 16" -> 81..96,
// a decimal number n >= 0 -> n + 100 (low 16 bits), anything else 0.
quint16 positionCode(const QString& text);
// The DALI target a Position names (code 0..96, the names above); nullopt for any other text.
std::optional<quint16> daliTargetCode(const QString& text);
// The place of the internal data array a Position names: a decimal number n >= 0 ("integer,
// default -1"); nullopt for a DALI target or any other text.
std::optional<qint32> dataArrayPlace(const QString& text);
// The position code of place 0 of the internal data array.
inline constexpr int kFirstPlaceCode = 100;
// The target a position code stands for: "Device 5", "Group 2", "Broadcast", "Scene 16",
// "Data 12" (place 12 of the internal data array, code 112); "Code 97" for 97 to 99.
QString positionText(quint16 code);

// Channel of a function rule: "DALI Channel n" -> n, "DALI Group n" -> n + 63,
// "DALI Broadcast" -> 80, anything else 0; the low byte is kept.
quint8 channelCode(const QString& text);
// "DALI Channel 5", "DALI Group 16", "DALI Broadcast"; "Code 81" above 80.
QString channelText(quint8 code);

// ---- DALI-2 input rules and functions: texts compared exactly ----

// 1 for "Sensor", 0 for anything else.
int deviceSensorCode(const QString& text);
// The type code in the list of that device/sensor code (the name in any letter case), 0 for an
// unlisted text.
int typeCode(int deviceSensor, const QString& text);
QString typeName(int deviceSensor, int code);
// The name of an input rule's event code (the dump); empty for a code without one.
QString eventName(qint32 code);
// Operation and condition of a function rule, 0 for an unlisted text.
int operationCode(const QString& text);
QString operationName(int code);
int conditionCode(const QString& text);
QString conditionName(int code);

// The decimal separator of the user's locale: "," or "."; anything else counts as ",".
QChar systemDecimalSeparator();

// Value of a function rule: what the DALI check takes it for (functionValueOf: an event's value,
// or a decimal number that fits a single float); any other text gives 1.0.
float functionValue(const QString& text, QChar decimalSeparator);

} // namespace tarvex::image
