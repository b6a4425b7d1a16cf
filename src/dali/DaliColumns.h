#pragma once
// The columns of the three DALI tables, each declared once. The rows' field lists, the file's
// attributes and elements, the grids, the CSV layouts, the headings, the hints and the window's
// widths and colours are read from them.

#include "dali/DaliAccessData.h"
#include "tables/RuleColumns.h"

#include <array>
#include <string_view>

namespace tarvex {

// Columns of the device table: row r (1..64) is short address r - 1, column 0 its name.
namespace DeviceCol {
enum : int { Label = 0, Enable, MinMax, Recall, Count };
}

inline constexpr int kDeviceLabelHeading = 758;
inline constexpr int kDeviceLabelWidth = 200;

// One column of the device table. Its cells are no attributes of rows: each is one element of
// DALI_Access.xml per short address, named by a pattern ("%1" the address), and one field of that
// address's settings, a bool for a check box (stored as "1" or "0") or else a text.
struct DeviceColumn {
    int column;
    bool DaliDeviceSettings::*flag; // the field of a check box, else nullptr
    QString DaliDeviceSettings::*text; // the field of a text column, else nullptr
    QLatin1String name; // the field's name, as a comparison of two configurations names it
    QLatin1String element; // the element-name pattern
    QLatin1String csvName; // the header of the CSV column (DaliTableCsv.h)
    int heading; // language-table index of the heading
    ColumnKind kind;
    QStringList (*items)(); // the fixed list of a pick-list column, else nullptr
    QString (*fromFile)(const QString&); // how a text column takes the element's text; nullptr: as read
    bool hidden;
    int width; // the laid-out width in pixels (widened where the font needs it)
    ColumnGroup group;
};

// column, bool field, text field, field name, element, CSV header, heading, kind, list, reading,
// hidden, width, colour group
inline constexpr std::array<DeviceColumn, DeviceCol::Count - 1> kDeviceColumns = [] {
    using D = DaliDeviceSettings;
    using K = ColumnKind;
    using G = ColumnGroup;
    using L = QLatin1String;
    return std::array<DeviceColumn, DeviceCol::Count - 1>{{
        {DeviceCol::Enable, &D::Enable, nullptr, L("Enable"), L("DALI_ID_DEVICE_%1"), L("DALI_ID_DEVICE"), 759,
            K::CheckBox, nullptr, nullptr, false, 90, G::None},
        // "MAN", as every file has it.
        {DeviceCol::MinMax, &D::MinMax_Value, nullptr, L("MinMax_Value"), L("DALI_ID_DEVICE_%1_MIN_MAN_VALUE"),
            L("MIN_MAN_VALUE"), 762, K::CheckBox, nullptr, nullptr, false, 90, G::None},
        {DeviceCol::Recall, nullptr, &D::ReCall_Level, L("ReCall_Level"), L("DALI_ID_DEVICE_%1_RECALL_LEVEL"),
            L("RECALL_LEVEL"), 763, K::PickList, []() -> QStringList { return daliRecallLevels(); }, recallLevelOrNone,
            false, 190, G::None},
    }};
}();

// True when the table is columns 1 to Count - 1 in order, each a check box of a bool field or a
// text column of a text field, each element pattern holding the address, and no field, field name,
// element or CSV header given twice. For static_assert.
template <std::size_t N> constexpr bool deviceColumnsAreSound(const std::array<DeviceColumn, N>& table, int end)
{
    auto view = [](QLatin1String s) { return std::string_view(s.data(), std::size_t(s.size())); };
    if (int(N) != end - 1)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        const DeviceColumn& c = table[i];
        if (c.column != int(i) + 1 || c.width <= 0 || view(c.element).find("%1") == std::string_view::npos)
            return false;
        if ((c.flag != nullptr) == (c.text != nullptr) || (c.flag != nullptr) != (c.kind == ColumnKind::CheckBox))
            return false;
        for (std::size_t j = 0; j < i; ++j) {
            const DeviceColumn& o = table[j];
            if ((c.flag != nullptr && o.flag == c.flag) || (c.text != nullptr && o.text == c.text)
                || view(o.name) == view(c.name) || view(o.element) == view(c.element)
                || view(o.csvName) == view(c.csvName))
                return false;
        }
    }
    return true;
}
static_assert(deviceColumnsAreSound(kDeviceColumns, DeviceCol::Count));

// Columns of the Set Access table; the row number is column 0.
namespace RuleCol {
enum : int {
    Number = 0,
    Enable,
    DeviceSensor,
    Type,
    ChannelNumber,
    Instance,
    Command,
    TimeSend,
    TimeOut,
    Function,
    Position,
    NumBytes,
    Mnemonic,
    Kept, // hidden: the rule's attributes no column shows (keptToCell), so they move with the row
    Count
};
}

inline constexpr int kSetAccessNumberHeading = 2500;
inline constexpr int kSetAccessNumberWidth = 40;

// column, field, attribute, heading, kind, list, hidden, width, colour group, hint, the check's
// message (Type has one for devices and one for sensors: DaliChecks.cpp). Enable is a
// check box held as a bool, so it has no text field. The lists of Type and Function depend on the
// row and on the functions, so the grid asks for them (setAccessItems).
inline constexpr ColumnTable<SetAccessRule, SetAccessRule::kTextFieldCount + 1> kSetAccessColumns = [] {
    using R = SetAccessRule;
    using K = ColumnKind;
    using G = ColumnGroup;
    namespace A = DaliAttr;
    return ColumnTable<R, R::kTextFieldCount + 1>{{
        {RuleCol::Enable, nullptr, A::Enable, 2501, K::CheckBox, nullptr, false, 50, G::Switch, 2515},
        {RuleCol::DeviceSensor, &R::DeviceSensor, A::DeviceSensor, 2502, K::PickList,
            []() -> QStringList { return daliDevSen(); }, false, 80, G::Identity, 2516, 2571},
        {RuleCol::Type, &R::Type, A::Type, 2503, K::PickList, nullptr, false, 120, G::Identity, 2517},
        {RuleCol::ChannelNumber, &R::ChannelNumber, A::ChannelNumber, 2504, K::Text, nullptr, false, 80, G::Identity,
            2518, 2531},
        {RuleCol::Instance, &R::Instance, A::Instance, 2505, K::Text, nullptr, false, 60, G::Identity, 2519, 2532},
        {RuleCol::Command, &R::Command, A::Command, 2510, K::Text, nullptr, false, 70, G::Timing, 2524, 2536},
        {RuleCol::TimeSend, &R::TimeSend, A::TimeSend, 2507, K::Text, nullptr, false, 70, G::Timing, 2521, 2533},
        {RuleCol::TimeOut, &R::TimeOut, A::TimeOut, 2508, K::Text, nullptr, false, 70, G::Timing, 2522, 2534},
        {RuleCol::Function, &R::Function, A::Function, 2513, K::PickList, nullptr, false, 70, G::Route, 2527, 2553},
        {RuleCol::Position, &R::Position, A::Position, 2509, K::Text, nullptr, false, 70, G::Target, 2523, 2535},
        {RuleCol::NumBytes, &R::NumBytes, A::NumBytes, 2558, K::PickList,
            []() -> QStringList { return daliNumBytes(); }, false, 70, G::Target, 2559, 2572},
        {RuleCol::Mnemonic, &R::Mnemonic, A::Mnemonic, 2514, K::Text, nullptr, false, 130, G::Plain, 2528},
    }};
}();
static_assert(columnsAreSound(kSetAccessColumns, RuleCol::Kept));

// Columns of the Functions table; the row number is column 0.
namespace FunCol {
enum : int { Number = 0, Function, Condition, Value, Channel, Val, Next_Function, Mnemonic, Kept, Count };
// Kept is hidden, as in the Set Access table: the rule's attributes no column shows.
} // namespace FunCol

inline constexpr int kFunctionNumberHeading = 2539;
inline constexpr int kFunctionNumberWidth = 40;

// column, field, attribute, heading, kind, list, hidden, width, colour group, hint, the check's
// message (Condition has several, by what is wrong: DaliChecks.cpp)
inline constexpr ColumnTable<FunctionRule, FunctionRule::kFieldCount> kFunctionColumns = [] {
    using F = FunctionRule;
    using K = ColumnKind;
    using G = ColumnGroup;
    namespace A = DaliAttr;
    return ColumnTable<F, F::kFieldCount>{{
        {FunCol::Function, &F::Function, A::Function, 2540, K::PickList,
            []() -> QStringList { return daliFunctionNames(); }, false, 140, G::None, 2545, 2567},
        {FunCol::Condition, &F::Condition, A::Condition, 2541, K::PickList,
            []() -> QStringList { return daliConditions(); }, false, 140, G::None, 2546},
        {FunCol::Value, &F::Value, A::Value, 2542, K::PickListText, []() -> QStringList { return daliEvents(); }, false,
            140, G::None, 2547, 2551},
        {FunCol::Channel, &F::Channel, A::Channel, 2560, K::PickList, []() -> QStringList { return daliChannels(); },
            false, 140, G::None, 2562, 2569},
        {FunCol::Val, &F::Val, A::Val, 2561, K::Text, nullptr, false, 140, G::None, 2563, 2570},
        {FunCol::Next_Function, &F::Next_Function, A::Next_Function, 2543, K::Text, nullptr, false, 140, G::None, 2548,
            2552},
        {FunCol::Mnemonic, &F::Mnemonic, A::Mnemonic, 2544, K::Text, nullptr, false, 200, G::None, 2549},
    }};
}();
static_assert(columnsAreSound(kFunctionColumns, FunCol::Kept));

} // namespace tarvex
