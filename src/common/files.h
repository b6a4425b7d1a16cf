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
//
// A writer opens the target's folder once, by its path (the folder may itself be a link), and
// does everything else through that descriptor: a link at the target is read as text and its
// folders are opened beneath the descriptor without following any link (openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, else O_NOFOLLOW step by step), so a link swapped in
// meanwhile is refused instead of followed. Before the rename the target is looked at again: when
// it is no longer what was checked, nothing is replaced.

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

// What a save may take the place of besides a regular file: a FIFO, device or socket left where a
// configuration file belongs (after a message when it was read), or nothing of the kind, for an
// output the user names (a FIFO there is someone's reader).
enum class Replace { AnyFile, RegularFileOnly };

// Writes bytes to path atomically: the old file stays whole when anything fails. A link at path
// is written through only when it leads to a file in the same folder or below it; the link then
// stays. A folder is never replaced.
SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes, Replace replace = Replace::AnyFile);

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
    // The folders could not be exchanged (a mount point, a file system without the exchange, a
    // folder inside that cannot move): the files were replaced one by one, not together.
    bool oneByOne = false;
};

// Replaces the named files of folder together, so that a reader sees either all the old ones or
// all the new ones: the new files are written into a new folder beside it, which is then
// exchanged with it in one step (the folder's other entries are carried over as hard links, its
// links as links, its folders moved in just before the exchange). The folder must exist; a link
// to it is followed only within its parent folder.
FolderSave replaceFilesTogether(const QString& folder, const QList<FolderFile>& files);

// Saves several files of one folder (which may hold anything else, folders too) so that all of
// them are replaced or none: every new file is written and synced beside its target, and each
// target checked, before the first one is renamed into place; should a later rename still fail,
// the files already replaced get their old content back. Only a crash between the renames can
// leave some replaced and some not. On failure failedName names the file, and incomplete says
// that the old content could not be put back.
FolderSave saveFilesTogether(const QString& folder, const QList<FolderFile>& files);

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

// Keeps what the regular file at path (or at the end of a link at path that leads into its
// folder or below) holds beside it, as "<path>.unreadable-<yyyyMMdd-HHmmss>" ("-2", "-3", ...
// when that name is taken): a copy with the file's mode, made through descriptors. The file
// itself stays as it is; only its next save replaces it. A link leading out of the folder is
// refused with an error and its target is never read. A folder, FIFO or device holds no bytes to
// keep: nothing is kept, and no error.
KeepResult keepBeside(const QString& path, const QDateTime& when = QDateTime::currentDateTime());

// Tests only: open every path step by step with O_NOFOLLOW, as on a kernel without openat2.
void resolveStepByStepForTests(bool on);

} // namespace tarvex
