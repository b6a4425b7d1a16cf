#pragma once
// Which rows of a rule table are its rules. A table's rules are its rows from the first down to,
// not including, the first row whose key is empty: that is what a save writes, what the checks
// look at and what the compiler takes. A filled row below that first empty key is not a rule,
// and would be lost by the next save: a gap, which the editors and tarvex-cli report.

#include <QtGlobal>

namespace tarvex {

struct KeyGap {
    int emptyRow = 0; // 1-based row of the first row whose key is empty
    int rulesBelow = 0; // rows below it whose key is not empty
    bool found() const { return rulesBelow > 0; }
};

// The number of rules: the leading rows, at most limit, whose key is not empty.
template <typename Rows, typename HasKey> qsizetype ruleCount(const Rows& rows, qsizetype limit, HasKey hasKey)
{
    qsizetype n = 0;
    while (n < rows.size() && n < limit && hasKey(rows.at(n)))
        ++n;
    return n;
}

// The gap of the first limit rows, if any: the first empty key and the keyed rows below it.
template <typename Rows, typename HasKey> KeyGap findKeyGap(const Rows& rows, qsizetype limit, HasKey hasKey)
{
    const qsizetype end = qMin<qsizetype>(rows.size(), limit);
    const qsizetype first = ruleCount(rows, limit, hasKey);
    KeyGap gap;
    for (qsizetype i = first + 1; i < end; ++i) {
        if (hasKey(rows.at(i)))
            ++gap.rulesBelow;
    }
    if (gap.rulesBelow > 0)
        gap.emptyRow = int(first + 1);
    return gap;
}

} // namespace tarvex
