#include "app/Configurations.h"

#include "common/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tarvex {

bool isConfigurationName(const QString& name)
{
    return isPlainFileName(name);
}

int createConfiguration(FolderModel& folders, const QString& name, QString* reason)
{
    if (name.isEmpty())
        return kConfigNameEmpty;
    if (!isConfigurationName(name) || folders.projectsDir.isEmpty())
        return kConfigNameInvalid;
    const QDir projects(folders.projectsDir);
    const QString dir = projects.filePath(name);
    const QFileInfo info(dir);
    if (info.isDir())
        return kConfigNameExists;
    if (info.exists() || info.isSymLink())
        return kConfigNameIsAFile;
#ifdef Q_OS_UNIX
    if (::mkdir(QFile::encodeName(dir).constData(), 0777) != 0) {
        const int error = errno;
        if (error == ENAMETOOLONG || error == EINVAL || error == EILSEQ)
            return kConfigNameInvalid;
        if (error == EEXIST)
            return kConfigNameIsAFile;
        if (reason)
            *reason = qt_error_string(error);
        return kConfigCannotCreate;
    }
#else
    if (!projects.mkdir(name))
        return kConfigNameInvalid;
#endif
    QDir(dir).mkpath(QStringLiteral("bin"));
    folders.openConfiguration(name);
    return 0;
}

QStringList Load_Existing_Configuration(const QString& projectsDir)
{
    if (projectsDir.isEmpty())
        return {};
    // Hidden folders are configurations too: a name starting with "." is a valid new name.
    return QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
}

QString configurationsFolderProblem(const QString& projectsDir)
{
    if (projectsDir.isEmpty())
        return qt_error_string(ENOENT);
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(QFile::encodeName(projectsDir).constData());
    if (!dir)
        return qt_error_string(errno);
    ::closedir(dir);
    return QString();
#else
    const QFileInfo info(projectsDir);
    if (!info.isDir())
        return info.exists() ? QStringLiteral("not a folder") : QStringLiteral("no such folder");
    return info.isReadable() ? QString() : QStringLiteral("not readable");
#endif
}

int Search_Open_Conf(const QStringList& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString openConfigurationName(const FolderModel& folders)
{
    if (folders.activeConfigDir.isEmpty())
        return {};
    const QString prefix = folders.projectsDir + QLatin1Char('/');
    if (folders.activeConfigDir.startsWith(prefix))
        return folders.activeConfigDir.mid(prefix.size());
    return QFileInfo(folders.activeConfigDir).fileName();
}

void reopenLastConfiguration(FolderModel& folders)
{
    const QString name = folders.activeConfigName;
    const bool exists = isConfigurationName(name) && QFileInfo(QDir(folders.projectsDir).filePath(name)).isDir();
    folders.openConfiguration(exists ? name : QString());
}

} // namespace tarvex
