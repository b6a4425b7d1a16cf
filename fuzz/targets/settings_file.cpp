#include "app/ProgramSettings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = tarvex::fuzz::writeInput(QStringLiteral("Tarvex.xml"), tarvex::fuzz::bytesOf(data, size));
    tarvex::ProgramSettings settings;
    QString name;
    tarvex::readSettingsFile(path, settings, name);
    return 0;
}
