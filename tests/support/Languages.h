#pragma once
// The language table of the tests that need texts but no language file.

#include "lang/LanguageTable.h"

namespace tarvex::testing {

// The built-in English texts, made once for the whole test program.
const LanguageTable& english();

} // namespace tarvex::testing
