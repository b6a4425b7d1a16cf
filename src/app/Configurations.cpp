#include "app/Configurations.h"

#include "common/files.h"

#include <QDir>
#include <QFileInfo>

namespace tarvex {

bool isConfigurationName(const QString& name)
{
    return isPlainFileName(name);
}

int createConfiguration(FolderModel& folders, const QString& name)
{
    if (name.isEmpty())
        return kConfigNameEmpty;
    if (!isConfigurationName(name) || folders.projectsDir.isEmpty())
        return kConfigNameInvalid;
    const QDir projects(folders.projectsDir);
    const QString dir = projects.filePath(name);
    if (QFileInfo(dir).isDir())
        return kConfigNameExists;
    if (!projects.mkdir(name))
        return kConfigNameInvalid;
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
