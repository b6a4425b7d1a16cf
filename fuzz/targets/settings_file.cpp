/*
 * Reads arbitrary bytes as a settings file, saves the settings and name that result, and demands
 * equal values from the copy. The outcome of the first reading is not examined, so whatever it
 * leaves in the objects must survive the round trip.
 */
#include "fuzz_support.h"
#include "program/ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tarvex::fuzz::require;
    const QString path = tarvex::fuzz::writeInput(QStringLiteral("Tarvex.xml"), tarvex::fuzz::bytesOf(data, size));
    tarvex::ProgramSettings settings;
    QString name;
    tarvex::readSettingsFile(path, settings, name);

    // What was read must write and read back to the same values.
    const QString copy = tarvex::fuzz::writeInput(QStringLiteral("Tarvex-copy.xml"), QByteArray());
    require(tarvex::writeSettingsFile(copy, settings, name).ok, "Tarvex.xml could not be saved");
    // Fresh objects keep values of the first reading from hiding something the copy lacks.
    tarvex::ProgramSettings back;
    QString backName;
    tarvex::readSettingsFile(copy, back, backName);
    require(back == settings && backName == name, "Tarvex.xml does not read back as saved");
    return 0;
}
