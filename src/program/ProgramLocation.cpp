/*
 * Decides between the portable layout and the user's data folder. locateProgram asks the file
 * system whether the executable's folder can be written and whether an installed LANGUAGE folder
 * exists, and hands the answers to chooseProgramLocation, which works on its arguments alone.
 */
#include "program/ProgramLocation.h"

#include <QDir>
#include <QFileInfo>

namespace tarvex {

ProgramLocation portableLocation(const QString& dir)
{
    ProgramLocation location;
    location.programDir = QDir::cleanPath(dir);
    location.executableDir = location.programDir;
    return location;
}

ProgramLocation chooseProgramLocation(const QString& executableDir, bool executableDirWritable,
    const QString& installedLanguageDir, const QString& dataDir)
{
    if (executableDirWritable && installedLanguageDir.isEmpty())
        return portableLocation(executableDir);
    ProgramLocation location;
    location.executableDir = QDir::cleanPath(executableDir);
    // An empty dataDir stays empty; FolderModel then has empty program folders and
    // createProgramFolders returns false.
    location.programDir = dataDir.isEmpty() ? QString() : QDir::cleanPath(dataDir);
    // Without an installed folder this point is reached only because the executable's folder
    // cannot be written.
    location.shippedLanguageDir = installedLanguageDir.isEmpty()
        ? QDir(location.executableDir).filePath(QStringLiteral("LANGUAGE"))
        : QDir::cleanPath(installedLanguageDir);
    location.inDataFolder = true;
    return location;
}

QString installedLanguageDir(const QString& executableDir)
{
    return QDir::cleanPath(executableDir + QStringLiteral("/" TARVEX_BIN_TO_DATA "/LANGUAGE"));
}

ProgramLocation locateProgram(const QString& executableDir, const QString& dataDir)
{
    const QString installed = installedLanguageDir(executableDir);
    const QFileInfo folder(executableDir);
    return chooseProgramLocation(executableDir, folder.isDir() && folder.isWritable(),
        QFileInfo(installed).isDir() ? installed : QString(), dataDir);
}

} // namespace tarvex
