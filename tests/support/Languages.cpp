/*
 * Builds the default texts on the first call and returns the same table afterwards.
 */
#include "support/Languages.h"

namespace tarvex::testing {

const LanguageTable& english()
{
    static const LanguageTable table = [] {
        LanguageTable t;
        t.resetToDefaults();
        return t;
    }();
    return table;
}

} // namespace tarvex::testing
