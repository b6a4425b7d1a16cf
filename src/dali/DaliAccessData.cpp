/*
 * Supplies the fixed texts of the DALI rule fields and the small conversions between those texts
 * and numbers, and decides which rows of the rule tables count as rules. The field tables pair
 * each struct member with its XML attribute by index, both taken from the same column tables, so
 * that code can walk a row without naming its fields. The count and gap functions share one key
 * test per table. The vocabulary lists are built on first use and returned by reference, and the
 * event conversions look texts up in them exactly as spelled.
 */
#include "dali/DaliAccessData.h"

#include "dali/DaliColumns.h"

#include "common/text.h"
#include "common/xml.h"

#include <iterator>

namespace tarvex {

namespace {

// Channels count from 0 but groups from 1, so the list index is not the group number: entries 0 to
// 63 are the channels, "DALI Group 1" is entry 64, "DALI Group 16" entry 79 and the broadcast
// entry 80.
QStringList buildChannels()
{
    QStringList list;
    for (int n = 0; n < kDaliDeviceCount; ++n)
        list.append(QStringLiteral("DALI Channel %1").arg(n));
    for (int g = 1; g <= 16; ++g)
        list.append(QStringLiteral("DALI Group %1").arg(g));
    list.append(QStringLiteral("DALI Broadcast"));
    return list;
}

// These three are named because both daliConditions() and conditionForEvent() use them; the text
// chosen for an event must match an entry of the condition list exactly.
const QString kWhenEqual = QStringLiteral("When Equal to Value");
const QString kNandLogic = QStringLiteral("NAND Logic with Value");
const QString kAndLogic = QStringLiteral("AND Logic with Value");

} // namespace

const std::array<QString FunctionRule::*, FunctionRule::kFieldCount>& FunctionRule::fields()
{
    static const auto list = columnMembers(kFunctionColumns);
    return list;
}

const std::array<QLatin1String, FunctionRule::kFieldCount>& FunctionRule::attributeNames()
{
    static constexpr std::array<QLatin1String, kFieldCount> names = [] {
        std::array<QLatin1String, kFieldCount> list{};
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = kFunctionColumns[i].attribute;
        return list;
    }();
    return names;
}

// The text fields are the Set Access columns after Enable.
const std::array<QString SetAccessRule::*, SetAccessRule::kTextFieldCount>& SetAccessRule::textFields()
{
    // Enable is a bool and cannot be reached through a QString member pointer, so the walk starts
    // one column later: text field 0 is column 1.
    static const auto list = [] {
        std::array<QString SetAccessRule::*, kTextFieldCount> members{};
        for (std::size_t i = 0; i < members.size(); ++i)
            members[i] = kSetAccessColumns[i + 1].member;
        return members;
    }();
    return list;
}

const std::array<QLatin1String, SetAccessRule::kTextFieldCount>& SetAccessRule::textAttributeNames()
{
    // Uses the same shift by one as textFields(). If only one of the two changed, every value
    // would be read and written under its neighbour's attribute name.
    static constexpr std::array<QLatin1String, kTextFieldCount> names = [] {
        std::array<QLatin1String, kTextFieldCount> list{};
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i] = kSetAccessColumns[i + 1].attribute;
        return list;
    }();
    return names;
}

// A key of characters the file cannot carry is saved empty, so it counts as empty here already:
// otherwise the file would hold an empty key in mid-list, and the next save would stop there.
bool functionHasKey(const FunctionRule& function)
{
    return !trimBlanks(QStringView(xmlSafe(function.Function))).isEmpty();
}

bool setAccessHasKey(const SetAccessRule& rule)
{
    return !trimBlanks(QStringView(xmlSafe(rule.DeviceSensor))).isEmpty();
}

qsizetype storedFunctionCount(const QList<FunctionRule>& functions)
{
    // The limit is the 255 records a rules file can carry, not the 250 rows the window shows: 253
    // leading rows with a key count as 253.
    return ruleCount(functions, kDaliFunctionRecords, functionHasKey);
}

qsizetype storedSetAccessCount(const QList<SetAccessRule>& rules)
{
    return ruleCount(rules, kDaliSetAccessRows, setAccessHasKey);
}

KeyGap functionGap(const QList<FunctionRule>& functions)
{
    // Takes the same limit and key test as storedFunctionCount(), so that the gap begins where the
    // count ends.
    return findKeyGap(functions, kDaliFunctionRecords, functionHasKey);
}

KeyGap setAccessGap(const QList<SetAccessRule>& rules)
{
    return findKeyGap(rules, kDaliSetAccessRows, setAccessHasKey);
}

const QStringList& daliFunctionNames()
{
    static const QStringList list{QStringLiteral("Function Null"), QStringLiteral("Multiplication"),
        QStringLiteral("Division"), QStringLiteral("Addition"), QStringLiteral("Subtraction"),
        QStringLiteral("Set Out"), QStringLiteral("Dim Up"), QStringLiteral("Dim Down"), QStringLiteral("Toggle"),
        QStringLiteral("Ramp Start"), QStringLiteral("Ramp Stop")};
    return list;
}

const QStringList& daliConditions()
{
    static const QStringList list{QStringLiteral("No Condition"), kWhenEqual, QStringLiteral("When Lower to Value"),
        QStringLiteral("When Greater to Value"), kAndLogic, QStringLiteral("OR Logic with Value"),
        QStringLiteral("XOR Logic with Value"), kNandLogic, QStringLiteral("NOR Logic with Value")};
    return list;
}

const QStringList& daliEvents()
{
    static const QStringList list{QStringLiteral("Button Released"), QStringLiteral("Button Pressed"),
        QStringLiteral("Short Press"), QStringLiteral("Double Press"), QStringLiteral("Long Press Start"),
        QStringLiteral("Long Press Repeat"), QStringLiteral("Long Press Stop"), QStringLiteral("Button Free"),
        QStringLiteral("Button Stuck"), QStringLiteral("No Movement"), QStringLiteral("Movement"),
        QStringLiteral("Vacant"), QStringLiteral("Still Vacant"), QStringLiteral("Occupied"),
        QStringLiteral("Still Occupied"), QStringLiteral("Presence Sensor"), QStringLiteral("Movement Sensor")};
    return list;
}

const QStringList& daliChannels()
{
    static const QStringList list = buildChannels();
    return list;
}

const QStringList& daliDevSen()
{
    static const QStringList list{kDaliDevice, kDaliSensor};
    return list;
}

const QStringList& daliDeviceTypes()
{
    static const QStringList list{QStringLiteral("Fluorescent Lamp"), QStringLiteral("Emergency Lamp"),
        QStringLiteral("High Voltage Discharge"), QStringLiteral("Alogen Lamp"), QStringLiteral("Dimmer"),
        QStringLiteral("Converter"), QStringLiteral("Led Lamp"), QStringLiteral("Actuator On Off"),
        QStringLiteral("Color Control"), QStringLiteral("Sequencer")};
    return list;
}

const QStringList& daliSensorTypes()
{
    static const QStringList list{QStringLiteral("Generic Input"), QStringLiteral("Push Button"),
        QStringLiteral("Absolute Input"), QStringLiteral("Occupancy Sensor"), QStringLiteral("Light Sensor"),
        QStringLiteral("Color Sensor"), QStringLiteral("Relative Input")};
    return list;
}

const QStringList& daliNumBytes()
{
    static const QStringList list{QStringLiteral("1"), QStringLiteral("2")};
    return list;
}

const QStringList& daliRecallLevels()
{
    static const QStringList list{kRecallNone, kRecallMinMax, kRecallOldValue};
    return list;
}

QString recallLevelOrNone(const QString& text)
{
    // Compared as written, without trimming or ignoring case, so a recall text with a stray blank
    // also becomes "None".
    if (text == kRecallMinMax || text == kRecallOldValue)
        return text;
    return kRecallNone;
}

std::optional<float> eventValue(const QString& event)
{
    // In the order of daliEvents(): the nine button events, then the occupancy events.
    static constexpr float kValues[]
        = {0.0f, 1.0f, 2.0f, 5.0f, 9.0f, 11.0f, 12.0f, 14.0f, 15.0f, 1.0f, 1.0f, 2.0f, 4.0f, 2.0f, 6.0f, 8.0f, 8.0f};
    // This checks only the length of the value table. The index comes from daliEvents(), so an
    // event added, removed or moved there needs the same change here, or events take wrong values
    // or the read runs past the end.
    static_assert(std::size(kValues) == 17);
    const qsizetype i = daliEvents().indexOf(event);
    if (i < 0)
        return std::nullopt;
    return kValues[i];
}

std::optional<QString> conditionForEvent(const QString& value)
{
    const QStringList& events = daliEvents();
    const qsizetype i = events.indexOf(value);
    if (i < 0)
        return std::nullopt;
    // Events 0-8 are the button events; of the occupancy events the "absent" ones pair with
    // NAND, the "present" ones with AND.
    if (i <= 8)
        return kWhenEqual;
    // Opposite events can share a value, and then only the condition tells them apart: "Vacant"
    // and "Occupied" both have the value 2, the first with NAND and the second with AND.
    static const QStringList nandEvents{
        QStringLiteral("No Movement"), QStringLiteral("Vacant"), QStringLiteral("Presence Sensor")};
    return nandEvents.contains(value) ? kNandLogic : kAndLogic;
}

QStringList functionChoices(const QList<FunctionRule>& functions)
{
    // The index of an entry is its function number, with "0 - None" in front. A third row with
    // Mnemonic "Lamp" gives "3 - Lamp" at index 3. Rows are taken whether or not they have a key,
    // and the list keeps its length however few rows exist.
    QStringList list;
    list.reserve(kDaliFunctionRows + 1);
    list.append(kNoFunction);
    for (int k = 1; k <= kDaliFunctionRows; ++k) {
        const QString mnemonic = k <= functions.size() ? functions.at(k - 1).Mnemonic : QString();
        list.append(QString::number(k) + QStringLiteral(" - ") + mnemonic);
    }
    return list;
}

std::optional<int> sensorNumBytes(const QString& numBytes)
{
    // The text is compared, not parsed as a number: " 2 " gives 2, but "02" gives nullopt.
    const QString trimmed = trimBlanks(numBytes);
    if (trimmed.isEmpty() || trimmed == QLatin1String("1"))
        return 1;
    if (trimmed == QLatin1String("2"))
        return 2;
    return std::nullopt;
}

const QList<std::pair<QString, int>>& daliEventCodes()
{
    // The codes equal the first nine values in eventValue(). The occupancy events have no entry,
    // so setAccessEventCode() does not find them by name.
    static const QList<std::pair<QString, int>> codes{{QStringLiteral("Button Released"), 0},
        {QStringLiteral("Button Pressed"), 1}, {QStringLiteral("Short Press"), 2}, {QStringLiteral("Double Press"), 5},
        {QStringLiteral("Long Press Start"), 9}, {QStringLiteral("Long Press Repeat"), 11},
        {QStringLiteral("Long Press Stop"), 12}, {QStringLiteral("Button Free"), 14},
        {QStringLiteral("Button Stuck"), 15}};
    return codes;
}

std::optional<QString> setAccessEvent(const SetAccessRule& rule)
{
    // Event has no text field of its own, so it is looked up among the row's kept attributes.
    return keptValue(rule.kept, DaliAttr::Event);
}

std::optional<qint32> setAccessEventCode(const QString& event)
{
    // Only a truly empty text is code 0; one of blanks goes on to the number parse. Names are
    // tried first, so "Short Press" gives 2. The result is not held against kDaliEventCodeMax
    // here, which leaves that range to the caller.
    if (event.isEmpty())
        return 0;
    for (const auto& [name, code] : daliEventCodes()) {
        if (event == name)
            return code;
    }
    return parseInt32(event);
}

qint32 setAccessFunctionNumber(const QString& functionText)
{
    const QString trimmed = trimBlanks(functionText);
    // Finds the end of the leading number in an entry made by functionChoices(): "12 - Lamp" is
    // cut to "12". Any character up to 0x20 ends it, tabs included. Without a blank the whole text
    // is parsed, so "12-Lamp" is not read as 12.
    qsizetype blank = 0;
    while (blank < trimmed.size() && trimmed.at(blank).unicode() > 0x20)
        ++blank;
    return checkInt(trimmed.left(blank));
}

} // namespace tarvex
