/*
 * Compiles four arbitrary configuration files together and traps if a compile that reports success
 * yields images of any size but 2048 and 57600 bytes.
 */
#include "image/Compiler.h"
#include "fuzz_support.h"

// One input holds the four configuration files separated by 0x01 bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    const QList<QByteArray> parts = fuzz::splitInput(fuzz::bytesOf(data, size), 4);
    ConfigurationFiles files;
    files.parGen = fuzz::writeInput(QStringLiteral("ParGen.xml"), parts[0]);
    files.daliAccess = fuzz::writeInput(QStringLiteral("DALI_Access.xml"), parts[1]);
    files.dali2Access = fuzz::writeInput(QStringLiteral("DALI2_Access.xml"), parts[2]);
    files.bacnetMasterAccess = fuzz::writeInput(QStringLiteral("BACnet_Master_Access.xml"), parts[3]);
    const CompileResult result = compileConfiguration(files, QLatin1Char('.'));
    // A refused configuration is a valid outcome, so the sizes count only when ok is set.
    if (result.ok && (result.bank1.size() != 2048 || result.bank2.size() != 57600))
        __builtin_trap();
    return 0;
}
