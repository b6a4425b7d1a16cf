#pragma once
// Reading and writing files safely: the one place for these rules.
//
// Reading takes regular files only (a link to one is followed), up to a size limit. A FIFO, a
// device, a socket or a folder is refused before it is opened, so nothing blocks and nothing
// reads without end.
//
// Writing replaces files atomically: the bytes go into a temporary file beside the target, which
// is synced and then renamed over it, so a crash, a kill or a full disk leaves the old file
// whole. Nothing is written through a symbolic link that leads out of the target's folder. A
// temporary file that a killed save left behind is removed by the next save of that file.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

// True when name is one plain name inside a folder: not empty, not "." or "..", no path
// separator ("/", and "\\" or ":" on Windows too) and no control character. Every name that comes
// from a file or from outside must be one before it is joined to a folder, or it could reach out
// of that folder.
bool isPlainFileName(const QString& name);

// The largest file any reader takes.
inline constexpr qint64 kMaxInputFileBytes = 64LL * 1024 * 1024;

struct FileRead {
    enum class Status { Ok, Missing, Unreadable, TooLarge };
    Status status = Status::Missing;
    QByteArray bytes; // when Ok
    qint64 size = 0; // the size of a regular file (also when TooLarge)
    QString error; // for Unreadable and TooLarge: why, without the path

    bool ok() const { return status == Status::Ok; }
};

// The whole of a regular file of at most maxBytes. A missing file (or a dangling link) is
// Missing; a folder, FIFO, device or socket, or a link to one, is Unreadable without being
// opened; a longer file is TooLarge.
FileRead readRegularFile(const QString& path, qint64 maxBytes = kMaxInputFileBytes);

struct SaveResult {
    bool ok = true;
    QString error; // the system's error text (or the refusal) when !ok
};

// Writes bytes to path atomically: the old file stays whole when anything fails. A link at path
// is written through only when it leads to a file in the same folder; the link then stays.
SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes);

struct FolderFile {
    QString name; // a plain file name inside the folder
    QByteArray bytes;
};

struct FolderSave {
    bool ok = false;
    QString failedName; // the file the failure is about; empty when it is about the folder
    QString error; // why, when !ok
    QStringList replaced; // the paths replaced, in the order given
    // Only where the file system cannot exchange two folders: the files were replaced one by one
    // and the failure came after the first.
    bool incomplete = false;
};

// Replaces the named files of folder together, so that a reader sees either all the old ones or
// all the new ones: the new files are written into a new folder beside it, which is then
// exchanged with it in one step (the folder's other files are carried over as hard links, its
// links as links). The folder must exist and hold no other folders or special files; a link to it
// is followed only within its parent folder.
FolderSave replaceFilesTogether(const QString& folder, const QList<FolderFile>& files);

// What a file is at one moment, to tell later whether another program has changed it: absent, or
// its content (a digest of it; of the entry's kind and identity for what is not a regular file).
struct FileSnapshot {
    bool exists = false;
    QByteArray digest;

    static FileSnapshot of(const QString& path);
    bool operator==(const FileSnapshot&) const = default;
};

struct KeepResult {
    QString keptPath; // where the content is now kept too; empty when nothing was kept
    QString error; // why not, when something was to be kept
};

// Keeps what the regular file at path (or at the end of the link at path) holds beside it, as
// "<path>.unreadable-<yyyyMMdd-HHmmss>" ("-2", "-3", ... when that name is taken): a hard link
// where the file system has them, else a copy. The file itself stays as it is; only its next save
// replaces it. A folder, FIFO or device holds no bytes to keep: nothing is kept, and no error.
KeepResult keepBeside(const QString& path, const QDateTime& when = QDateTime::currentDateTime());

} // namespace tarvex
