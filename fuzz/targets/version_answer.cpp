/*
 * Runs arbitrary text, decoded as UTF-8, through both version functions and ignores their results.
 */
#include "app/VersionCheck.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(tarvex::fuzz::bytesOf(data, size));
    (void)tarvex::versionNumber(answer);
    (void)tarvex::isNewerVersion(answer);
    return 0;
}
