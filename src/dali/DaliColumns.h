#pragma once
// The columns of the DALI Functions table, declared once. The function rows' field list, the
// file's attributes, the grid, the CSV layout, the headings, the hints and the window's widths are
// read from it.

#include "dali/DaliAccessData.h"
#include "tables/RuleColumns.h"

namespace tarvex {

// Columns of the Functions table; the row number is column 0.
namespace FunCol {
enum : int { Number = 0, Function, Condition, Value, Channel, Val, Next_Function, Mnemonic, Kept, Count };
// Kept is hidden, as in the Set Access table: the rule's attributes no column shows.
} // namespace FunCol

inline constexpr int kFunctionNumberHeading = 2539;
inline constexpr int kFunctionNumberWidth = 40;

// column, field, attribute, heading, kind, list, hidden, width, colour group, hint
inline constexpr ColumnTable<FunctionRule, FunctionRule::kFieldCount> kFunctionColumns = [] {
    using F = FunctionRule;
    using K = ColumnKind;
    using G = ColumnGroup;
    namespace A = DaliAttr;
    return ColumnTable<F, F::kFieldCount>{{
        {FunCol::Function, &F::Function, A::Function, 2540, K::PickList,
            []() -> QStringList { return daliFunctionNames(); }, false, 140, G::None, 2545},
        {FunCol::Condition, &F::Condition, A::Condition, 2541, K::PickList,
            []() -> QStringList { return daliConditions(); }, false, 140, G::None, 2546},
        {FunCol::Value, &F::Value, A::Value, 2542, K::PickListText, []() -> QStringList { return daliEvents(); }, false,
            140, G::None, 2547},
        {FunCol::Channel, &F::Channel, A::Channel, 2560, K::PickList, []() -> QStringList { return daliChannels(); },
            false, 140, G::None, 2562},
        {FunCol::Val, &F::Val, A::Val, 2561, K::Text, nullptr, false, 140, G::None, 2563},
        {FunCol::Next_Function, &F::Next_Function, A::Next_Function, 2543, K::Text, nullptr, false, 140, G::None, 2548},
        {FunCol::Mnemonic, &F::Mnemonic, A::Mnemonic, 2544, K::Text, nullptr, false, 200, G::None, 2549},
    }};
}();
static_assert(columnsAreSound(kFunctionColumns, FunCol::Kept));

} // namespace tarvex
