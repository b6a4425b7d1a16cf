#pragma once
// Which rows of the rule tables are rules, and which of those take part, as the editors' checks
// read them: the rows before the first one without its key, and of those the enabled ones. The
// map, the function chains and the report all ask here, so that they follow one rule.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessData.h"

namespace tarvex {

inline qsizetype setAccessRuleCount(const DaliAccessData& dali)
{
    return storedSetAccessCount(dali.SetAccessRules);
}

inline qsizetype functionRuleCount(const DaliAccessData& dali)
{
    return storedFunctionCount(dali.Functions);
}

template <class Row> qsizetype bacnetRuleRows(const QList<Row>& rows, int bacnetType)
{
    return bacnetRuleCount(rows, bacnetType);
}

inline bool takesPart(const SetAccessRule& rule)
{
    return rule.Enable;
}

// The check-box reading of Enable (isTickedText), as the checks and the compiler take it.
inline bool takesPart(const BACnetReadRow& row)
{
    return isEnabled(row);
}

inline bool takesPart(const BACnetWriteRow& row)
{
    return isEnabled(row);
}

} // namespace tarvex
