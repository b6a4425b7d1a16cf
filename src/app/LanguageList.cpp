#include "app/LanguageList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tarvex {

namespace {
const QString kExtension = QStringLiteral(".lng");

// A file the user placed as an ordinary language file. The owner's write bit stands for the
// absent "read-only" attribute, so a file that someone deliberately locked is left out.
bool isPlainFile(const QFileInfo& info)
{
    if (info.isSymLink() || info.isShortcut() || info.isJunction())
        return false;
    if (!info.isFile() || info.isHidden())
        return false;
    return info.permission(QFile::WriteOwner);
}

// The first folder's file of that name, or empty.
QString firstFile(const QStringList& dirs, const QString& name)
{
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
} // namespace

void LanguageList::load(const QString& languageDir)
{
    load(QStringList{languageDir});
}

void LanguageList::load(const QStringList& languageDirs)
{
    dirs_.clear();
    files_.clear();
    // The file is later opened as <name>.lng, so on a case-sensitive file system only that
    // spelling is listed.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    for (const QString& languageDir : languageDirs) {
        if (languageDir.isEmpty())
            continue;
        dirs_.append(languageDir);
        const QFileInfoList entries
            = QDir(languageDir).entryInfoList({QStringLiteral("*") + kExtension}, filters, QDir::NoSort);
        for (const QFileInfo& info : entries) {
            if (info.fileName().size() > kExtension.size() && isPlainFile(info) && !files_.contains(info.fileName()))
                files_.append(info.fileName());
        }
    }
    std::sort(files_.begin(), files_.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

int LanguageList::entryIndex(int page, int slot) const
{
    if (page < 1 || slot < 1 || slot > kSlotsPerPage)
        return -1;
    const qint64 index = qint64(page - 1) * kSlotsPerPage + slot - 1;
    return index < count() ? int(index) : -1;
}

bool LanguageList::slotAt(int page, int slot, LanguageSlot& out) const
{
    const int index = entryIndex(page, slot);
    if (index < 0)
        return false;
    const QString file = files_.at(index);
    out.name = file.left(file.size() - kExtension.size());
    out.picturePath = firstFile(dirs_, out.name + QStringLiteral(".bmp"));
    if (out.picturePath.isEmpty())
        out.picturePath = firstFile(dirs_, QStringLiteral("DefaultFlag.bmp"));
    return true;
}

} // namespace tarvex
