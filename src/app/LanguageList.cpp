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
} // namespace

void LanguageList::load(const QString& languageDir)
{
    dir_ = languageDir;
    files_.clear();
    if (languageDir.isEmpty())
        return;
    QDir dir(languageDir);
    // The file is later opened as <name>.lng, so on a case-sensitive file system only that
    // spelling is listed.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*") + kExtension}, filters, QDir::NoSort);
    for (const QFileInfo& info : entries) {
        if (info.fileName().size() > kExtension.size() && isPlainFile(info))
            files_.append(info.fileName());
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
    const QDir dir(dir_);
    out.picturePath.clear();
    const QString own = dir.filePath(out.name + QStringLiteral(".bmp"));
    const QString fallback = dir.filePath(QStringLiteral("DefaultFlag.bmp"));
    if (QFileInfo(own).isFile())
        out.picturePath = own;
    else if (QFileInfo(fallback).isFile())
        out.picturePath = fallback;
    return true;
}

} // namespace tarvex
