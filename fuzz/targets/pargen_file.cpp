#include "fuzz_support.h"
#include "pargen/ParGenData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = tarvex::fuzz::writeInput(QStringLiteral("ParGen.xml"), tarvex::fuzz::bytesOf(data, size));
    const auto read = tarvex::readParGenFile(path);
    (void)tarvex::readBACnetType(path);
    // What was read must write and read back to the same values.
    const QString copy = tarvex::fuzz::writeInput(QStringLiteral("ParGen-copy.xml"), QByteArray());
    if (tarvex::writeParGenFile(copy, read.data).ok && !(tarvex::readParGenFile(copy).data == read.data))
        __builtin_trap();
    return 0;
}
