/*
 * Creates, lists, finds and reopens configurations, each of them a folder directly under the
 * projects folder. The folders on disk are the only list: names are read afresh on each call and
 * nothing is cached here. Creating and reopening both end in FolderModel::openConfiguration, and
 * both test the name before a path built from it is used. Failures come back as text indices or
 * system error texts for the caller to show.
 */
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
#include <algorithm>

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
    // isDir() follows links, so a link to a folder counts as an existing configuration. exists()
    // is false for a link whose target is gone, which is why isSymLink() is asked as well below.
    if (info.isDir())
        return kConfigNameExists;
    if (info.exists() || info.isSymLink())
        return kConfigNameIsAFile;
#ifdef Q_OS_UNIX
    // Called directly rather than through QDir so that errno can tell a name the file system
    // refuses from a folder that cannot be made.
    if (::mkdir(QFile::encodeName(dir).constData(), 0777) != 0) {
        // Saved at once, since later calls may overwrite errno.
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

namespace {

// Runs of digits compare by their value, the rest ignoring letter case: "plant 9" comes before
// "plant 10", "alpha" beside "Alpha". Names that differ in letter case only keep a fixed order.
int compareNames(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // For "plant 9" and "plant 10" the runs are "9" and "10": one digit against two, so the
        // result is -1 without any conversion to a number, and no run is too long to compare.
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a.at(ei).isDigit())
                ++ei;
            while (ej < b.size() && b.at(ej).isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            QStringView da = QStringView(a).mid(i, ei - i);
            QStringView db = QStringView(b).mid(j, ej - j);
            // The last digit stays, so "0" and "000" both become "0" and compare equal.
            while (da.size() > 1 && da.front() == u'0')
                da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0')
                db = db.mid(1);
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        if (const int c = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive); c != 0)
            return c;
        ++i;
        ++j;
    }
    // One name is the beginning of the other, and the shorter comes first: "plant" before "plant
    // 2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Gives 0 for identical names only. "plant 07" and "plant 7" tie in the loop and are ordered
    // here, "plant 07" first.
    return a.compare(b, Qt::CaseSensitive);
}

} // namespace

QStringList configurationNames(const QString& projectsDir)
{
    // QDir takes an empty path as the current directory, whose folders would otherwise be listed.
    if (projectsDir.isEmpty())
        return {};
    // Hidden folders are configurations too: a name starting with "." is a valid new name.
    QStringList names = QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareNames(a, b) < 0; });
    return names;
}

QString configurationsFolderProblem(const QString& projectsDir)
{
    if (projectsDir.isEmpty())
        return qt_error_string(ENOENT);
#ifdef Q_OS_UNIX
    // Opening the folder tests the right to list it, and errno supplies the reason.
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

int findConfiguration(const QStringList& list, const QString& name)
{
    // On a file system that tells letter case apart, "plant_a" and "Plant_A" are two folders:
    // the one spelt exactly so is the open one.
    const qsizetype exact = list.indexOf(name);
    if (exact >= 0 && !name.isEmpty())
        return int(exact);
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
    // The slash keeps a sibling out: with projectsDir "/p", "/p/a" gives "a", while "/p2/a" does
    // not match and falls back to its last path component.
    const QString prefix = folders.projectsDir + QLatin1Char('/');
    if (folders.activeConfigDir.startsWith(prefix))
        return folders.activeConfigDir.mid(prefix.size());
    return QFileInfo(folders.activeConfigDir).fileName();
}

void reopenLastConfiguration(FolderModel& folders)
{
    const QString name = folders.activeConfigName;
    // The name is tested first because an empty one or ".." would lead to a folder that exists but
    // is no configuration.
    const bool exists = isConfigurationName(name) && QFileInfo(QDir(folders.projectsDir).filePath(name)).isDir();
    folders.openConfiguration(exists ? name : QString());
}

} // namespace tarvex
