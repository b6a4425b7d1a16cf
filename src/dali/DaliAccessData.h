#pragma once
// The DALI side of a configuration: the 64 short addresses with their two options, the DALI-2
// function rules and the set-access (input) rules, and the fixed vocabulary of their fields.

#include "common/rules.h"
#include "common/xml.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tarvex {

inline constexpr int kDaliDeviceCount = 64; // short addresses 0 to 63
inline constexpr int kDaliFunctionRows = 250; // the Functions table; row k is function k
// The function rows a rules file carries into the device: its table has one record more, record 0
// staying empty. Rows beyond the window's table compile, though the window shows only the first.
inline constexpr int kDaliFunctionRecords = 255;
inline constexpr int kDaliSetAccessRows = 256; // the Set Access table
inline constexpr int kDaliPositionMax = 1440; // last place of the internal data array

// Recall level texts, stored exactly as written.
inline const QString kRecallNone = QStringLiteral("None");
inline const QString kRecallMinMax = QStringLiteral("Recall Min-Max Level for Switch");
inline const QString kRecallOldValue = QStringLiteral("Recall Old Value Level for Switch");

struct DaliDeviceSettings {
    bool Enable = false;
    bool MinMax_Value = false;
    QString ReCall_Level = kRecallNone;

    bool operator==(const DaliDeviceSettings&) const = default;
};

// Used for an address whose device file lacks the element (and for every address when there is
// no device file): Min-Max Value off, recall level "None".
struct DaliDeviceDefaults {
    bool MinMax_Value = false;
    QString ReCall_Level = kRecallNone;

    // An address not in use, with these defaults.
    DaliDeviceSettings unusedDevice() const { return {false, MinMax_Value, ReCall_Level}; }
};

using DaliDevices = std::array<DaliDeviceSettings, kDaliDeviceCount>;

// The attribute names of the rows of DALI2_Access.xml: the one spelling of the readers, the writer
// and the compiler. Function and Mnemonic name a field of both kinds of row; Function is the
// operation of a function rule and the function reference of a set-access rule.
namespace DaliAttr {
inline constexpr QLatin1String Function{"Function"};
inline constexpr QLatin1String Condition{"Condition"};
inline constexpr QLatin1String Value{"Value"};
inline constexpr QLatin1String Channel{"Channel"};
inline constexpr QLatin1String Val{"Val"};
inline constexpr QLatin1String Next_Function{"Next_Function"};
inline constexpr QLatin1String Mnemonic{"Mnemonic"};
inline constexpr QLatin1String Enable{"Enable"};
inline constexpr QLatin1String DeviceSensor{"DeviceSensor"};
inline constexpr QLatin1String Type{"Type"};
inline constexpr QLatin1String ChannelNumber{"ChannelNumber"};
inline constexpr QLatin1String Instance{"Instance"};
inline constexpr QLatin1String Command{"Command"};
inline constexpr QLatin1String TimeSend{"TimeSend"};
inline constexpr QLatin1String TimeOut{"TimeOut"};
inline constexpr QLatin1String Position{"Position"};
inline constexpr QLatin1String NumBytes{"NumBytes"};
// A set-access rule's event code, which no window shows: kept with the rule's other attributes.
inline constexpr QLatin1String Event{"Event"};
} // namespace DaliAttr

// The field tables below give each row kind's text fields in file order with their attribute
// names: entry i of fields() is stored under entry i of attributeNames(), and the readers, the
// writer and the grids walk them instead of naming each field again.

// Every field holds the text as entered; only the checks and the compiler read numbers from it.
struct FunctionRule {
    QString Function;
    QString Condition;
    QString Value;
    QString Channel;
    QString Val;
    QString Next_Function;
    QString Mnemonic;
    // The row's other attributes, which no window shows; written back after the fields.
    XmlKept kept = {};

    static constexpr int kFieldCount = 7;
    // Fields in file order; field i is the Functions table's column i + 1.
    static const std::array<QString FunctionRule::*, kFieldCount>& fields();
    static const std::array<QLatin1String, kFieldCount>& attributeNames();
    QString& field(int i) { return this->*fields()[std::size_t(i)]; }
    const QString& field(int i) const { return this->*fields()[std::size_t(i)]; }

    bool operator==(const FunctionRule&) const = default;
};

struct SetAccessRule {
    bool Enable = true;
    QString DeviceSensor;
    QString Type;
    QString ChannelNumber;
    QString Instance;
    QString Command;
    QString TimeSend;
    QString TimeOut;
    QString Function;
    QString Position;
    QString NumBytes;
    QString Mnemonic;
    // The row's other attributes (Event among them), which no window shows; written back after
    // the fields.
    XmlKept kept = {};

    // Enable (attribute DaliAttr::Enable, written "Y" / "N") comes first in the file; the text
    // fields follow in file order, text field i being the Set Access table's column i + 2.
    static constexpr int kTextFieldCount = 11;
    static const std::array<QString SetAccessRule::*, kTextFieldCount>& textFields();
    static const std::array<QLatin1String, kTextFieldCount>& textAttributeNames();
    QString& textField(int i) { return this->*textFields()[std::size_t(i)]; }
    const QString& textField(int i) const { return this->*textFields()[std::size_t(i)]; }

    bool operator==(const SetAccessRule&) const = default;
};

// Functions and SetAccessRules are the table rows from row 1 down; rows past the end of a list
// are empty. Rows after the first one with an empty key (Function, DeviceSensor) may be present:
// the checks and the writer stop before that first empty row.
struct DaliAccessData {
    DaliDevices Devices{};
    // Elements of DALI_Access.xml other than the 192 of the addresses (a DALI_ID_DEVICE_<n>_
    // DIMMING_MODE among them), which no window shows; written back after them.
    XmlKept OtherDeviceElements;
    // What DALI2_Access.xml holds around its rules that no window shows (the root's and the
    // lists' attributes, the root's other elements with a text), written back as it was read.
    XmlKept Dali2RootAttributes;
    XmlKept Dali2FunctionListAttributes;
    XmlKept Dali2SetAccessListAttributes;
    XmlKept Dali2OtherElements;
    QList<FunctionRule> Functions;
    QList<SetAccessRule> SetAccessRules;

    bool operator==(const DaliAccessData&) const = default;
};

// The key of a row: Function for a function rule, DeviceSensor for a set-access rule. A key of
// blanks only, or of characters a file cannot carry, is empty.
bool functionHasKey(const FunctionRule& function);
bool setAccessHasKey(const SetAccessRule& rule);

// The rules of each table (common/rules.h): the leading rows, within the table, whose key is not
// empty. They are what is stored, checked and compiled; function k is the k-th of them.
qsizetype storedFunctionCount(const QList<FunctionRule>& functions);
qsizetype storedSetAccessCount(const QList<SetAccessRule>& rules);
// Filled rows below the first empty key, which a save would lose.
KeyGap functionGap(const QList<FunctionRule>& functions);
KeyGap setAccessGap(const QList<SetAccessRule>& rules);

// The vocabulary of the rule fields, each in display order; texts are stored exactly as here.
const QStringList& daliFunctionNames(); // 11 operations of a function rule
const QStringList& daliConditions(); // 9 conditions
const QStringList& daliEvents(); // 17 events offered for a function's Event / Value
const QStringList& daliChannels(); // 81: "DALI Channel 0".."63", "DALI Group 1".."16", "DALI Broadcast"
const QStringList& daliDevSen(); // "Device", "Sensor"
const QStringList& daliDeviceTypes(); // 10 types of a device
const QStringList& daliSensorTypes(); // 7 types of a sensor
const QStringList& daliNumBytes(); // "1", "2"
const QStringList& daliRecallLevels(); // "None" and the two recall texts

inline const QString kDaliDevice = QStringLiteral("Device");
inline const QString kDaliSensor = QStringLiteral("Sensor");
inline const QString kNoFunction = QStringLiteral("0 - None");

// recallLevelOrNone: the text itself when it is exactly one of the two recall texts, else "None".
QString recallLevelOrNone(const QString& text);

// The number an event stands for as a function's Value ("Short Press" 2.0, "Vacant" 2.0, ...);
// nullopt for a text that is not one of daliEvents() exactly.
std::optional<float> eventValue(const QString& event);

// The condition an event is tied to ("When Equal to Value", "NAND Logic with Value" or
// "AND Logic with Value"); nullopt for any other text. Exact, case-sensitive comparison.
std::optional<QString> conditionForEvent(const QString& value);

// functionChoices: the function list SelFunct, 251 entries: "0 - None", then "k - <mnemonic of
// row k>" for k = 1..250 (the entry ends in " - " when the row has no mnemonic).
QStringList functionChoices(const QList<FunctionRule>& functions);

// The size of a sensor's value by its Num Bytes text, trimmed: empty or "1" one byte, "2" two;
// nullopt for any other text.
std::optional<int> sensorNumBytes(const QString& numBytes);

// The Event attribute of a set-access rule, as read; nullopt when the rule has none.
std::optional<QString> setAccessEvent(const SetAccessRule& rule);

// The event code of a set-access Event text: the code of an event of daliEventCodes() (exact
// comparison), else the text as an integer; nullopt when it is neither. A missing or empty Event
// is event code 0.
std::optional<qint32> setAccessEventCode(const QString& event);
inline constexpr qint32 kDaliEventCodeMax = 1023; // ten bits of the rule word
// The events that have an event code, with their codes: "Button Released" 0 .. "Button Stuck" 15.
const QList<std::pair<QString, int>>& daliEventCodes();

// The function number a set-access Function text refers to: the trimmed text before its first
// blank (the whole trimmed text when it has none), as the checks read integers (-1 when not one).
qint32 setAccessFunctionNumber(const QString& functionText);

} // namespace tarvex
