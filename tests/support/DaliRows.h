#pragma once
// DALI rules that pass every check, for tests that change one field or need a table that saves.

#include "dali/DaliAccessData.h"

#include <QList>

namespace tarvex::testing {

// Three functions: "Set Out" on channel 1 (mnemonic "Hall", then function 2), "Dim Up" on group 3
// (then 3), "Toggle" of broadcast (mnemonic "Stairs", the end of the chain).
QList<FunctionRule> validFunctions();

// An enabled push button, channel 5, instance 2, command 0, asked every 1000 ms without a
// time-out, running function 1 ("1 - Hall"), two bytes at Position 10.
SetAccessRule validSetAccessRule();

} // namespace tarvex::testing
