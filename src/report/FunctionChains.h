#pragma once
// The DALI-2 functions as the chains the converter runs: each function names the next by its
// number, so a chain starts at a function that a set-access rule triggers, or at one that no
// other function names, and follows the Next Function numbers from there.

#include "dali/DaliAccessData.h"

#include <QList>

namespace tarvex {

struct FunctionChain {
    enum class End {
        Done, // the last step names no next function (0)
        Loop, // the last step names a function already in the chain: endNumber
        Missing, // the last step names a number that is no stored function: endNumber
    };
    QList<int> steps; // function numbers, from the first
    End end = End::Done;
    int endNumber = 0;
    QList<int> startedBy; // the enabled set-access rows (from 1) whose Function is steps.first()

    bool operator==(const FunctionChain&) const = default;
};

// Every chain, by its first function. Every stored function is in at least one chain: a loop
// that no other function enters starts at its lowest number. Next Function is read as the
// converter receives it (a number, its low byte; anything else 0).
QList<FunctionChain> functionChains(const DaliAccessData& dali);

} // namespace tarvex
