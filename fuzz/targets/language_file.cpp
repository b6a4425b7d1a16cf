/*
 * Loads arbitrary bytes into a fresh language table and accepts any result.
 */
#include "fuzz_support.h"
#include "lang/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarvex::LanguageTable table;
    table.loadLanguageBytes(tarvex::fuzz::bytesOf(data, size));
    return 0;
}
