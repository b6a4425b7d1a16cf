/*
 * Walks the Next Function numbers and returns the resulting chains in order of their first
 * function. One pass collects which rules start a function and another which functions are named
 * by others; both decide where chains begin. Function and row numbers count from 1, while the
 * lists are indexed from 0.
 */
#include "report/FunctionChains.h"

#include "common/text.h"
#include "configuration/RuleRows.h"

#include <QSet>

#include <map>

namespace tarvex {

namespace {

// The next function number of function k (from 1) as the converter receives it.
int nextOf(const QList<FunctionRule>& functions, int k)
{
    // The cast keeps the low byte: 260 is read as 4, and 256 as 0, which ends the chain.
    return quint8(intOr(functions.at(k - 1).Next_Function, 0));
}

} // namespace

QList<FunctionChain> functionChains(const DaliAccessData& dali)
{
    const int count = int(functionRuleCount(dali));
    std::map<int, QList<int>> triggers; // function number -> set-access rows that start it
    const qsizetype rules = setAccessRuleCount(dali);
    for (qsizetype i = 0; i < rules; ++i) {
        const SetAccessRule& r = dali.SetAccessRules.at(i);
        const qint32 k = setAccessFunctionNumber(r.Function);
        if (takesPart(r) && k >= 1 && k <= count)
            triggers[k].append(int(i + 1));
    }
    QSet<int> named; // functions that another function names as its next
    for (int k = 1; k <= count; ++k) {
        const int next = nextOf(dali.Functions, k);
        // A function naming itself does not count as named, so it still starts a chain, which ends
        // as a loop after one step.
        if (next >= 1 && next <= count && next != k)
            named.insert(next);
    }

    std::map<int, FunctionChain> chains;
    QSet<int> reached;
    const auto follow = [&](int first) {
        FunctionChain chain;
        QSet<int> seen;
        for (int k = first;;) {
            chain.steps.append(k);
            seen.insert(k);
            reached.insert(k);
            const int next = nextOf(dali.Functions, k);
            if (next == 0)
                break;
            if (next > count) {
                chain.end = FunctionChain::End::Missing;
                chain.endNumber = next;
                break;
            }
            // With 1 -> 2 -> 3 -> 2 the steps are 1, 2, 3 and endNumber is 2. This test also ends
            // the walk.
            if (seen.contains(next)) {
                chain.end = FunctionChain::End::Loop;
                chain.endNumber = next;
                break;
            }
            k = next;
        }
        if (const auto t = triggers.find(first); t != triggers.end())
            chain.startedBy = t->second;
        chains[first] = chain;
    };
    for (int k = 1; k <= count; ++k) {
        if (triggers.count(k) || !named.contains(k))
            follow(k);
    }
    for (int k = 1; k <= count; ++k) {
        if (!reached.contains(k))
            follow(k); // a loop that nothing enters
    }

    // The map is sorted by first function, so loops found in the second pass take their numeric
    // place.
    QList<FunctionChain> list;
    for (const auto& [first, chain] : chains)
        list.append(chain);
    return list;
}

} // namespace tarvex
