#include "fuzz_support.h"
#include "image/Compiler.h"

#include <QDir>
#include <QFile>

// The compiler with some of the four files missing. The first byte's low four bits say which of
// ParGen.xml, DALI_Access.xml, DALI2_Access.xml and BACnet_Master_Access.xml exist; the rest of
// the input holds their contents separated by 0x01 bytes. A missing file, a file removed and an
// empty path all compile alike; a compile that succeeds writes its pair and reads back whole.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    if (size == 0)
        return 0;
    const unsigned present = data[0];
    const QList<QByteArray> parts = fuzz::splitInput(fuzz::bytesOf(data + 1, size - 1), 4);
    const QStringList names{QStringLiteral("ParGen.xml"), QStringLiteral("DALI_Access.xml"),
        QStringLiteral("DALI2_Access.xml"), QStringLiteral("BACnet_Master_Access.xml")};
    QStringList paths;
    QStringList empty;
    for (int i = 0; i < 4; ++i) {
        QString path = fuzz::writeInput(QStringLiteral("partial/") + names[i], parts[i]);
        if (!(present & (1u << i))) {
            QFile::remove(path);
            empty.append(QString());
        } else {
            empty.append(path);
        }
        paths.append(path);
    }
    const ConfigurationFiles files{paths[0], paths[1], paths[2], paths[3]};
    const CompileResult compiled = compileConfiguration(files, QLatin1Char('.'));
    const CompileResult again = compileConfiguration({empty[0], empty[1], empty[2], empty[3]}, QLatin1Char('.'));
    require(compiled.ok == again.ok && compiled.error == again.error && compiled.bank1 == again.bank1
            && compiled.bank2 == again.bank2,
        "a missing file and an empty path compile differently");
    require(compiled.ok ? compiled.error.isEmpty() : !compiled.error.isEmpty(), "a result without its message");
    if (!compiled.ok)
        return 0;
    require(compiled.bank1.size() == 2048 && compiled.bank2.size() == 57600, "images of the wrong size");

    const QString bin = QFileInfo(paths[0]).dir().filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const WriteResult written = writeImageFiles(bin, compiled);
    require(written.ok, "the images could not be written");
    QFile one(QDir(bin).filePath(QStringLiteral("bank1.bin")));
    QFile two(QDir(bin).filePath(QStringLiteral("bank2.bin")));
    require(one.open(QIODevice::ReadOnly) && one.readAll() == compiled.bank1 && two.open(QIODevice::ReadOnly)
            && two.readAll() == compiled.bank2,
        "the images on disk are not the ones compiled");
    return 0;
}
