/*
 * Derives the paths of the program and of the open configuration by joining fixed names to a base
 * folder. An empty base gives an empty path, which is how a closed configuration ends up without
 * file paths. openConfiguration() builds on projectsDir, so the location has to be set first, and
 * a later setLocation() leaves the configuration's paths as they were.
 */
#include "program/FolderModel.h"

#include "common/constants.h"

#include <QDir>

namespace tarvex {

namespace {
QString join(const QString& dir, const QString& name)
{
    // Without this test an empty dir would give "/MASTER", a path at the root of the file system.
    return dir.isEmpty() ? QString() : QDir::cleanPath(dir + QLatin1Char('/') + name);
}
} // namespace

void FolderModel::setProgramDir(const QString& dir)
{
    setLocation(portableLocation(dir));
}

void FolderModel::setLocation(const ProgramLocation& location)
{
    programDir = location.programDir.isEmpty() ? QString() : QDir::cleanPath(location.programDir);
    masterDir = join(programDir, QStringLiteral("MASTER"));
    projectsDir = join(programDir, QStringLiteral("PROJECTS"));
    languageDir = join(programDir, QStringLiteral("LANGUAGE"));
    executableDir = location.executableDir;
    shippedLanguageDir = location.shippedLanguageDir;
}

bool FolderModel::createProgramFolders() const
{
    bool all = !programDir.isEmpty();
    // mkpath() stands before "&& all", so the remaining folders are still tried after one has
    // failed.
    for (const QString& dir : {masterDir, projectsDir, languageDir})
        all = (!dir.isEmpty() && QDir().mkpath(dir)) && all;
    return all;
}

QStringList FolderModel::languageDirs() const
{
    QStringList dirs{languageDir};
    // Equal paths are listed once, so the same language files are not offered twice.
    if (!shippedLanguageDir.isEmpty() && shippedLanguageDir != languageDir)
        dirs.append(shippedLanguageDir);
    return dirs;
}

void FolderModel::setConfigurationFiles()
{
    parGenFile = join(activeConfigDir, kParGenFileName);
    daliAccessFile = join(activeConfigDir, kDaliAccessFileName);
    dali2AccessFile = join(activeConfigDir, kDali2AccessFileName);
    bacnetMasterAccessFile = join(activeConfigDir, kBACnetAccessFileName);
}

void FolderModel::openConfiguration(const QString& name)
{
    activeConfigName = name;
    activeConfigDir = name.isEmpty() ? QString() : join(projectsDir, name);
    setConfigurationFiles();
}

QString FolderModel::settingsFile() const
{
    return join(programDir, QStringLiteral("Tarvex.xml"));
}
QString FolderModel::jobFile() const
{
    return join(programDir, QStringLiteral("Ethernet_Update.xml"));
}
QString FolderModel::binDir() const
{
    return join(activeConfigDir, QStringLiteral("bin"));
}

} // namespace tarvex
