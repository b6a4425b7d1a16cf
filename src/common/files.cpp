#include "common/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <linux/openat2.h>
#include <stdio.h> // renameat2
#include <sys/ioctl.h>
#include <sys/syscall.h>
#endif
#else
#include <QSaveFile>
#endif

namespace tarvex {

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

QString tooLargeText(qint64 limit)
{
    return QStringLiteral("the file is larger than %1 MB").arg(megabytes(limit));
}

#ifndef Q_OS_UNIX
// True when path is folder or lies below it (both canonical).
bool inside(const QString& folder, const QString& path)
{
    if (path == folder)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

// The canonical folder of a path and its file name, or an empty folder when the folder is missing.
std::pair<QString, QString> canonicalParts(const QString& path)
{
    const QFileInfo info(path);
    return {QFileInfo(info.absolutePath()).canonicalFilePath(), info.fileName()};
}

struct WriteTarget {
    QString path; // the file to replace, its folder canonical
    QString error; // the refusal
};

// Where a write of path lands: path itself, or the end of the chain of links at path when every
// link of it leads into `within` (by default path's own folder) or below. A link leading out is
// refused.
WriteTarget resolveWriteTarget(const QString& path, QString within = QString())
{
    const auto [folder, name] = canonicalParts(path);
    if (folder.isEmpty())
        return {QFileInfo(path).absoluteFilePath(), {}}; // the save reports the missing folder
    if (within.isEmpty())
        within = folder;
    QString current = joined(folder, name);
    for (int hop = 0; QFileInfo(current).isSymLink(); ++hop) {
        if (hop == 32)
            return {{}, QStringLiteral("too many levels of links")};
        const QString next = QFileInfo(current).symLinkTarget();
        const auto [nextFolder, nextName] = canonicalParts(next);
        if (nextFolder.isEmpty() || !inside(within, nextFolder))
            return {{},
                QStringLiteral("is a link to %1, outside its folder; nothing is written through it").arg(native(next))};
        current = joined(nextFolder, nextName);
    }
    return {current, {}};
}

#endif

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

#ifdef Q_OS_UNIX

QString systemError(int error)
{
    return qt_error_string(error);
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// An open file descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1)
        : fd_(fd)
    { }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    { }
    Fd& operator=(Fd&& other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The names in the folder open at dirFd, without "." and "..". Nothing when it cannot be read,
// with errno telling why.
std::optional<QList<QByteArray>> namesIn(int dirFd)
{
    const int own = ::dup(dirFd);
    if (own < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        errno = error;
        return std::nullopt;
    }
    QList<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a named pipe (FIFO), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket, not a regular file");
    return QStringLiteral("is not a regular file");
}

bool writeAll(int fd, const QByteArray& bytes, int& error)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) { // never seen, but it must not loop
            error = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The temporary names of one save target: ".<name>.tarvex-XXXXXX".
QByteArray tempPrefix(const QString& name)
{
    return "." + encoded(name) + ".tarvex-";
}

QByteArray randomSuffix()
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray s(8, 'x');
    for (char& c : s)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return s;
}

// A temporary file or folder is in use while its maker holds an exclusive lock on it; a killed
// maker holds none. Taking the lock tells a leftover from a save in progress.
bool lockedByOther(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) != 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isImmutable([[maybe_unused]] int fd)
{
#ifdef Q_OS_LINUX
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#endif
    return false;
}

// Creates a temporary file (or folder) beside the target and locks it. Returns the open
// descriptor and its name; -1 with error set on failure.
int createTemp(int dirFd, const QByteArray& prefix, bool folder, QByteArray& name, int& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + randomSuffix();
        int fd = -1;
        if (folder) {
            if (::mkdirat(dirFd, name.constData(), 0700) != 0) {
                if (errno == EEXIST)
                    continue;
                error = errno;
                return -1;
            }
            fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        } else {
            fd = ::openat(dirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
        }
        if (fd < 0) {
            error = errno;
            if (folder)
                ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
            return -1;
        }
        // Another save's clean-up may have taken this new name for a leftover between the two
        // steps above; the lock then guards a file that is no longer there: take a new name.
        struct stat byFd { };
        struct stat byName { };
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &byFd) == 0
            && ::fstatat(dirFd, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(byFd, byName))
            return fd;
        ::close(fd);
    }
    error = EEXIST;
    return -1;
}

// Removes what a killed save left in a temporary folder: the files it was writing, and the
// carried-over entries that are still in place in the real folder. Anything else stays, and
// then the folder stays too.
void cleanFolderLeftover(int parentFd, const char* leftover, int realFd, const QList<QByteArray>& ownNames)
{
    Fd fd(::openat(parentFd, leftover, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() || lockedByOther(fd.get()))
        return;
    const std::optional<QList<QByteArray>> names = namesIn(fd.get());
    if (!names)
        return;
    for (const QByteArray& name : *names) {
        bool own = ownNames.contains(name);
        for (const QByteArray& n : ownNames)
            own = own || name.startsWith("." + n + ".tarvex-");
        struct stat here { };
        if (::fstatat(fd.get(), name.constData(), &here, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A folder moved in by a save killed before its exchange goes back where it was.
        if (S_ISDIR(here.st_mode) && realFd >= 0) {
            ::renameat2(fd.get(), name.constData(), realFd, name.constData(), RENAME_NOREPLACE);
            continue;
        }
        if (!own && realFd >= 0) {
            struct stat there { };
            if (::fstatat(realFd, name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
                if (!S_ISDIR(here.st_mode) && !S_ISLNK(here.st_mode))
                    own = sameFile(here, there);
                else if (S_ISLNK(here.st_mode) && S_ISLNK(there.st_mode)) {
                    char a[4096];
                    char b[4096];
                    const ssize_t la = ::readlinkat(fd.get(), name.constData(), a, sizeof a);
                    const ssize_t lb = ::readlinkat(realFd, name.constData(), b, sizeof b);
                    own = la >= 0 && la == lb && std::equal(a, a + la, b);
                }
            }
        }
        if (own && !S_ISDIR(here.st_mode))
            ::unlinkat(fd.get(), name.constData(), 0);
    }
    ::unlinkat(parentFd, leftover, AT_REMOVEDIR); // fails, harmlessly, when something stayed
}

// Removes the leftovers of killed saves of name in the folder dirFd: temporary files, and the
// temporary folders of replaceFilesTogether (whose own files are ownNames).
void removeLeftovers(int dirFd, const QString& name, int realFd = -1, const QList<QByteArray>& ownNames = {})
{
    const QByteArray prefix = tempPrefix(name);
    const std::optional<QList<QByteArray>> names = namesIn(dirFd);
    if (!names)
        return;
    for (const QByteArray& leftover : *names) {
        if (!leftover.startsWith(prefix))
            continue;
        struct stat st { };
        if (::fstatat(dirFd, leftover.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            cleanFolderLeftover(dirFd, leftover.constData(), realFd, ownNames);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        Fd fd(::openat(dirFd, leftover.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.valid() && !lockedByOther(fd.get()))
            ::unlinkat(dirFd, leftover.constData(), 0);
    }
}

// The mode (and, for root, the owner) of the file being replaced, for its successor.
void takeOver(int fd, const struct stat& old)
{
    ::fchmod(fd, old.st_mode & 07777);
    // Root saving a user's file leaves it the user's; a failure leaves it root's, readable as before.
    if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return;
}

std::atomic<bool> stepByStep{false};

// Opens `relative` (names joined by "/", none of them "." or "..") beneath the folder dirFd,
// following no link on the way or at the end: openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS
// where the kernel has it, else one openat with O_NOFOLLOW per step from the folder's descriptor.
// A link anywhere fails (ELOOP, or ENOTDIR on the way).
int openBeneath(int dirFd, const QByteArray& relative, int flags, mode_t mode = 0)
{
    flags |= O_CLOEXEC | O_NOFOLLOW;
#ifdef SYS_openat2
    if (!stepByStep.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = quint64(unsigned(flags));
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, dirFd, relative.constData(), &how, sizeof how);
        // Older kernels lack the call; some sandboxes refuse it.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
            return int(fd);
    }
#endif
    const QList<QByteArray> steps = relative.split('/');
    Fd step;
    int at = dirFd;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        step.reset(::openat(at, steps[i].constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!step.valid())
            return -1;
        at = step.get();
    }
    return ::openat(at, steps.last().constData(), flags, mode);
}

// The folder at path, opened once: everything after goes through this descriptor. The folder may
// itself be a link (a configuration folder kept elsewhere).
Fd openFolder(const QString& path)
{
    return Fd(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Fd duplicate(int fd)
{
    return Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// Where an entry beneath a folder leads: the folder that holds the end of its chain of links,
// open, and the name there.
struct Place {
    Fd dir;
    QByteArray name;
    QByteArray relative; // the same, from the starting folder: "a/b/name"
    QByteArray linkOut; // the target of the link that leads out of the starting folder
    QString error; // a system error on the way
    bool ok() const { return linkOut.isEmpty() && error.isEmpty(); }
};

QString linkOutText(const QByteArray& target, const char* what)
{
    return QStringLiteral("is a link to %1, outside its folder; %2")
        .arg(native(QFile::decodeName(target)), QLatin1String(what));
}

// Follows the links at `relative` beneath rootFd as text: each must lead into rootFd's folder or
// below ("../" only at its start, never above rootFd), and the folders on its way are opened with
// openBeneath, so none of them is a link either. A link swapped in anywhere meanwhile is refused,
// never followed.
Place placeBeneath(int rootFd, const QByteArray& relative)
{
    Place place;
    QList<QByteArray> folders = relative.split('/');
    place.name = folders.takeLast();
    place.dir
        = folders.isEmpty() ? duplicate(rootFd) : Fd(openBeneath(rootFd, folders.join('/'), O_RDONLY | O_DIRECTORY));
    if (!place.dir.valid()) {
        place.error = systemError(errno);
        return place;
    }
    for (int hop = 0;; ++hop) {
        place.relative = folders.isEmpty() ? place.name : folders.join('/') + '/' + place.name;
        struct stat st { };
        if (::fstatat(place.dir.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            return place;
        if (hop == 32) {
            place.error = QStringLiteral("too many levels of links");
            return place;
        }
        char buffer[4096];
        const ssize_t n = ::readlinkat(place.dir.get(), place.name.constData(), buffer, sizeof buffer);
        if (n < 0) {
            place.error = systemError(errno);
            return place;
        }
        const QByteArray target(buffer, n);
        QList<QByteArray> path = folders;
        bool out = target.startsWith('/');
        bool leading = true; // ".." counts only before the first name
        for (const QByteArray& part : target.split('/')) {
            if (out)
                break;
            if (part.isEmpty() || part == ".")
                continue;
            if (part == "..") {
                out = !leading || path.isEmpty();
                if (!out)
                    path.removeLast();
                continue;
            }
            leading = false;
            path.append(part);
        }
        if (out || path.isEmpty()) {
            place.linkOut = target;
            return place;
        }
        place.name = path.takeLast();
        folders = path;
        place.dir = folders.isEmpty() ? duplicate(rootFd)
                                      : Fd(openBeneath(rootFd, folders.join('/'), O_RDONLY | O_DIRECTORY));
        if (!place.dir.valid()) {
            // A folder on the way that is missing, or is a link (perhaps swapped in just now).
            place.linkOut = target;
            return place;
        }
    }
}

// What an entry about to be replaced is: absent, a regular file its owner may change or, where
// the caller allows it, a FIFO, device or socket; or why it may not be replaced.
struct Target {
    bool exists = false;
    bool regular = false;
    struct stat old { };
    QString refusal;
};

Target checkTarget(int dirFd, const QByteArray& name, Replace replace = Replace::AnyFile)
{
    Target t;
    if (::fstatat(dirFd, name.constData(), &t.old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            t.refusal = systemError(errno);
        return t;
    }
    t.exists = true;
    t.regular = S_ISREG(t.old.st_mode);
    if (S_ISDIR(t.old.st_mode) || S_ISLNK(t.old.st_mode) || (!t.regular && replace == Replace::RegularFileOnly)) {
        t.refusal = kindOf(t.old.st_mode);
        return t;
    }
    if (!t.regular)
        return t;
    // A file its owner may not change is not replaced either (the folder alone would allow it).
    if (::faccessat(dirFd, name.constData(), W_OK, 0) != 0) {
        t.refusal = systemError(errno);
        return t;
    }
    Fd existing(::openat(dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (existing.valid() && isImmutable(existing.get()))
        t.refusal = systemError(EPERM);
    return t;
}

// The check after the new file is ready: the entry is still what checkTarget saw.
bool unchanged(int dirFd, const QByteArray& name, const Target& t)
{
    struct stat now { };
    if (::fstatat(dirFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return !t.exists && errno == ENOENT;
    return t.exists && (now.st_mode & S_IFMT) == (t.old.st_mode & S_IFMT) && sameFile(now, t.old);
}

QString changedMeanwhileText()
{
    return QStringLiteral("was replaced by something else while it was saved; nothing was written");
}

// A new file beside the entry name of dirFd, written, synced, with the mode of what it replaces:
// the first half of every save.
struct Prepared {
    QByteArray tempName;
    int error = 0; // when tempName is empty
};

Prepared prepareBeside(int dirFd, const QByteArray& name, const Target& target, const QByteArray& bytes)
{
    Prepared p;
    QByteArray tempName;
    int error = 0;
    Fd fd(createTemp(dirFd, tempPrefix(QFile::decodeName(name)), false, tempName, error));
    if (!fd.valid()) {
        p.error = error;
        return p;
    }
    if (target.regular)
        takeOver(fd.get(), target.old);
    if (!writeAll(fd.get(), bytes, error) || ::fsync(fd.get()) != 0) {
        p.error = error ? error : errno;
        ::unlinkat(dirFd, tempName.constData(), 0);
        return p;
    }
    p.tempName = tempName;
    return p;
}

// saveFileAtomically on the entry `relative` beneath the folder rootFd.
SaveResult saveBeneath(
    int rootFd, const QByteArray& relative, const QByteArray& bytes, Replace replace = Replace::AnyFile)
{
    const Place place = placeBeneath(rootFd, relative);
    if (!place.linkOut.isEmpty())
        return {false, linkOutText(place.linkOut, "nothing is written through it")};
    if (!place.error.isEmpty())
        return {false, place.error};
    const int dirFd = place.dir.get();
    const Target target = checkTarget(dirFd, place.name, replace);
    if (!target.refusal.isEmpty())
        return {false, target.refusal};
    removeLeftovers(dirFd, QFile::decodeName(place.name));
    const Prepared p = prepareBeside(dirFd, place.name, target, bytes);
    if (p.tempName.isEmpty())
        return {false, systemError(p.error)};
    if (!unchanged(dirFd, place.name, target)) {
        ::unlinkat(dirFd, p.tempName.constData(), 0);
        return {false, changedMeanwhileText()};
    }
    if (::renameat(dirFd, p.tempName.constData(), dirFd, place.name.constData()) != 0) {
        const int error = errno;
        ::unlinkat(dirFd, p.tempName.constData(), 0);
        return {false, systemError(error)};
    }
    ::fsync(dirFd);
    return {};
}

#endif

} // namespace

namespace {

// Through Qt's file classes: a resource, or a platform without the POSIX calls.
FileRead readWithQt(const QString& path, qint64 maxBytes)
{
    FileRead result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return result;
    result.status = FileRead::Status::Unreadable;
    if (info.isDir()) {
        result.error = QStringLiteral("is a folder, not a file");
        return result;
    }
    if (!info.isFile()) {
        result.error = QStringLiteral("is not a regular file");
        return result;
    }
    result.size = info.size();
    if (info.size() > maxBytes) {
        result.status = FileRead::Status::TooLarge;
        result.error = tooLargeText(maxBytes);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    QByteArray bytes;
    while (bytes.size() <= maxBytes) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    if (bytes.size() > maxBytes) {
        result.status = FileRead::Status::TooLarge;
        result.error = tooLargeText(maxBytes);
        return result;
    }
    result.size = bytes.size();
    result.bytes = std::move(bytes);
    result.status = FileRead::Status::Ok;
    return result;
}

} // namespace

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
#ifdef Q_OS_WIN
        if (c == QLatin1Char(':'))
            return false;
#endif
    }
    return true;
}

FileRead readRegularFile(const QString& path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    if (path.startsWith(QLatin1Char(':')))
        return readWithQt(path, maxBytes);
    FileRead result;
    const QByteArray name = encoded(path);
    struct stat st { };
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0) {
        const int error = path.isEmpty() ? ENOENT : errno;
        if (error != ENOENT && error != ENOTDIR) {
            result.status = FileRead::Status::Unreadable;
            result.error = systemError(error);
        }
        return result;
    }
    // A FIFO would block the open or the read, a device could be read without end: neither is
    // opened at all.
    if (!S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::Unreadable;
        result.error = kindOf(st.st_mode);
        return result;
    }
    result.size = st.st_size;
    if (st.st_size > maxBytes) {
        result.status = FileRead::Status::TooLarge;
        result.error = tooLargeText(maxBytes);
        return result;
    }
    // O_NONBLOCK: should the name have become a FIFO since, the open still returns at once.
    Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        result.status = error == ENOENT ? FileRead::Status::Missing : FileRead::Status::Unreadable;
        result.error = error == ENOENT ? QString() : systemError(error);
        return result;
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.status = FileRead::Status::Unreadable;
        result.error = kindOf(st.st_mode);
        return result;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = FileRead::Status::Unreadable;
            result.error = systemError(errno);
            return result;
        }
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes) { // it grew while being read
            result.status = FileRead::Status::TooLarge;
            result.size = bytes.size() + n;
            result.error = tooLargeText(maxBytes);
            return result;
        }
        bytes.append(buffer, n);
    }
    result.size = bytes.size();
    result.bytes = std::move(bytes);
    result.status = FileRead::Status::Ok;
    return result;
#else
    return readWithQt(path, maxBytes);
#endif
}

SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes, Replace replace)
{
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    const Fd root = openFolder(info.absolutePath());
    if (!root.valid())
        return {false, systemError(errno)};
    return saveBeneath(root.get(), encoded(info.fileName()), bytes, replace);
#else
    const WriteTarget target = resolveWriteTarget(path);
    if (!target.error.isEmpty())
        return {false, target.error};
    if (replace == Replace::RegularFileOnly && QFileInfo::exists(target.path) && !QFileInfo(target.path).isFile())
        return {false, QStringLiteral("is not a regular file")};
    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 n = file.write(data, left);
        if (n <= 0) {
            const QString error = file.errorString();
            file.cancelWriting();
            return {false, error};
        }
        data += n;
        left -= n;
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {};
#endif
}

namespace {

// The files written one after the other, each by save(file, its path in folder): on the first
// failure the result names that file and why, and is incomplete when files before it were
// replaced already.
FolderSave saveOneByOne(FolderSave result, const QString& folder, const QList<FolderFile>& files,
    const std::function<SaveResult(const FolderFile& file, const QString& path)>& save)
{
    for (const FolderFile& f : files) {
        const QString path = joined(folder, f.name);
        const SaveResult saved = save(f, path);
        if (!saved.ok) {
            result.incomplete = !result.replaced.isEmpty();
            result.failedName = f.name;
            result.error = saved.error;
            return result;
        }
        result.replaced.append(path);
    }
    result.ok = true;
    return result;
}

[[maybe_unused]] SaveResult saveOneAtomically(const FolderFile& file, const QString& path)
{
    return saveFileAtomically(path, file.bytes);
}

} // namespace

FolderSave replaceFilesTogether(const QString& folder, const QList<FolderFile>& files)
{
    FolderSave result;
    const auto fail = [&result](const QString& name, const QString& error) {
        result.failedName = name;
        result.error = error;
        return result;
    };
    const QFileInfo given(folder);
    if (folder.isEmpty())
        return fail({}, QStringLiteral("the folder does not exist"));

#if defined(Q_OS_LINUX)
    // The configuration folder by its path, once; the image folder and all in it beneath it.
    const Fd top = openFolder(given.absolutePath());
    if (!top.valid())
        return fail({}, QStringLiteral("the folder does not exist"));
    const Place place = placeBeneath(top.get(), encoded(given.fileName()));
    if (!place.linkOut.isEmpty())
        return fail({}, QStringLiteral("it ") + linkOutText(place.linkOut, "nothing is written through it"));
    if (!place.error.isEmpty())
        return fail({}, place.error);
    const int parentFd = place.dir.get();
    const QByteArray realName = place.name;
    const QString real = joined(given.path(), QFile::decodeName(place.relative));
    const Fd realFd(openBeneath(parentFd, realName, O_RDONLY | O_DIRECTORY));
    if (!realFd.valid())
        return fail(
            {}, errno == ENOENT || errno == ENOTDIR ? QStringLiteral("the folder does not exist") : systemError(errno));

    // One by one, where there is no exchange of folders.
    const auto oneByOne = [&]() {
        return saveOneByOne(result, real, files,
            [&](const FolderFile& f, const QString&) { return saveBeneath(realFd.get(), encoded(f.name), f.bytes); });
    };

    struct stat realStat { };
    struct stat parentStat { };
    if (::fstat(realFd.get(), &realStat) != 0 || ::fstat(parentFd, &parentStat) != 0)
        return fail({}, systemError(errno));
    // A folder that is a mount point of its own cannot be exchanged with one beside it.
    if (realStat.st_dev != parentStat.st_dev) {
        result.oneByOne = true;
        return oneByOne();
    }
    // A folder its owner may not change is not replaced either (its parent alone would allow it).
    if (::faccessat(parentFd, realName.constData(), W_OK, 0) != 0)
        return fail({}, systemError(errno));

    QList<QByteArray> ownNames;
    for (const FolderFile& f : files)
        ownNames.append(encoded(f.name));
    removeLeftovers(parentFd, QFile::decodeName(realName), realFd.get(), ownNames);

    // What the folder holds: the files to replace must be files (or links within the
    // configuration folder), everything else is carried over: folders by moving them into the new
    // folder just before the exchange, the rest as hard links.
    QList<QByteArray> carried;
    QList<QByteArray> folders;
    {
        const std::optional<QList<QByteArray>> names = namesIn(realFd.get());
        if (!names)
            return fail({}, systemError(errno));
        for (const QByteArray& name : *names) {
            const QString shown = QFile::decodeName(name);
            struct stat st { };
            if (::fstatat(realFd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            bool own = ownNames.contains(name);
            bool temp = false;
            for (const QByteArray& n : ownNames)
                temp = temp || name.startsWith("." + n + ".tarvex-");
            if (temp)
                continue; // a killed single save's leftover: not carried, gone with the old folder
            if (own) {
                if (S_ISLNK(st.st_mode)) {
                    // Replaced by the new file, not written through; still, a folder taken from
                    // elsewhere must not point its images out of its configuration.
                    const Place link = placeBeneath(parentFd, realName + '/' + name);
                    if (!link.linkOut.isEmpty())
                        return fail(shown, linkOutText(link.linkOut, "nothing is written through it"));
                } else {
                    const Target t = checkTarget(realFd.get(), name, Replace::RegularFileOnly);
                    if (!t.refusal.isEmpty())
                        return fail(shown, t.refusal);
                }
                continue;
            }
            if (S_ISDIR(st.st_mode))
                folders.append(name);
            else
                carried.append(name);
        }
    }

    QByteArray tempName;
    int error = 0;
    Fd tempFd(createTemp(parentFd, tempPrefix(QFile::decodeName(realName)), true, tempName, error));
    if (!tempFd.valid())
        return fail({}, systemError(error));
    // Removes the new folder again, on every failure before the exchange.
    const auto abandon = [&](const QString& name, int err) {
        for (const QByteArray& n : ownNames + carried)
            ::unlinkat(tempFd.get(), n.constData(), 0);
        ::unlinkat(parentFd, tempName.constData(), AT_REMOVEDIR);
        return fail(name, systemError(err));
    };

    for (const FolderFile& f : files) {
        const QByteArray name = encoded(f.name);
        struct stat old { };
        const bool existed
            = ::fstatat(realFd.get(), name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
        Fd fd(::openat(tempFd.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid())
            return abandon(f.name, errno);
        if (existed)
            takeOver(fd.get(), old);
        if (!writeAll(fd.get(), f.bytes, error))
            return abandon(f.name, error);
        if (::fsync(fd.get()) != 0)
            return abandon(f.name, errno);
    }
    // The folder's other entries, FIFOs and sockets too, as hard links: they stay what they are.
    for (const QByteArray& name : carried) {
        struct stat st { };
        if (::fstatat(realFd.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlinkat(realFd.get(), name.constData(), target, sizeof target - 1);
            if (n < 0)
                return abandon(QFile::decodeName(name), errno);
            target[n] = '\0';
            if (::symlinkat(target, tempFd.get(), name.constData()) != 0)
                return abandon(QFile::decodeName(name), errno);
        } else if (::linkat(realFd.get(), name.constData(), tempFd.get(), name.constData(), 0) != 0) {
            return abandon(QFile::decodeName(name), errno);
        }
    }
    takeOver(tempFd.get(), realStat);
    if (::fsync(tempFd.get()) != 0)
        return abandon({}, errno);

    // Still the folder that was read: a folder or link swapped in meanwhile is not exchanged.
    struct stat now { };
    if (::fstatat(parentFd, realName.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(now.st_mode)
        || !sameFile(now, realStat)) {
        abandon({}, 0);
        return fail({}, QStringLiteral("it ") + changedMeanwhileText());
    }
    // The folders move into the new folder, each in one step, and back if the exchange fails. A
    // folder that cannot move (a mount point of its own) leaves the files to be replaced one by one.
    QList<QByteArray> moved;
    const auto moveBack = [&]() {
        for (const QByteArray& name : moved)
            ::renameat(tempFd.get(), name.constData(), realFd.get(), name.constData());
        moved.clear();
    };
    for (const QByteArray& name : folders) {
        if (::renameat(realFd.get(), name.constData(), tempFd.get(), name.constData()) != 0) {
            const int err = errno;
            moveBack();
            if (err == EXDEV || err == EBUSY) {
                abandon({}, err);
                result = FolderSave();
                result.oneByOne = true;
                return oneByOne();
            }
            return abandon(QFile::decodeName(name), err);
        }
        moved.append(name);
    }
    if (::renameat2(parentFd, tempName.constData(), parentFd, realName.constData(), RENAME_EXCHANGE) != 0) {
        const int err = errno;
        moveBack();
        // A file system without the exchange, or a folder that is a mount point of its own.
        if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBUSY || err == EXDEV) {
            abandon({}, err);
            result = FolderSave();
            result.oneByOne = true;
            return oneByOne();
        }
        return abandon({}, err);
    }
    ::fsync(parentFd);
    for (const FolderFile& f : files)
        result.replaced.append(joined(real, f.name));
    result.ok = true;

    // The temporary name now holds the old folder: its files go.
    cleanFolderLeftover(parentFd, tempName.constData(), tempFd.get(), ownNames);
    return result;
#else
    if (!given.isDir())
        return fail({}, QStringLiteral("the folder does not exist"));
    const auto [parent, ownName] = canonicalParts(folder);
    const QString real = given.canonicalFilePath();
    if (given.isSymLink() && !inside(parent, QFileInfo(real).absolutePath()))
        return fail({},
            QStringLiteral("it is a link to %1, outside its folder; nothing is written through it").arg(native(real)));
    return saveOneByOne(result, real, files, saveOneAtomically);
#endif
}

FileSnapshot FileSnapshot::of(const QString& path)
{
    FileSnapshot snapshot;
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return snapshot;
    snapshot.exists = true;
    const FileRead read = readRegularFile(path);
    if (read.ok()) {
        snapshot.digest = QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256);
        return snapshot;
    }
    // Not readable as a file (a FIFO, a device, a link to nothing, too large): its identity.
    const QString identity = QStringLiteral("%1|%2|%3|%4|%5")
                                 .arg(info.isSymLink() ? info.symLinkTarget() : QString())
                                 .arg(info.size())
                                 .arg(info.lastModified().toMSecsSinceEpoch())
                                 .arg(info.isDir() ? 1 : 0)
                                 .arg(read.error);
    snapshot.digest = QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256);
    return snapshot;
}

KeepResult keepBeside(const QString& path, const QDateTime& when)
{
    const QString suffix = QStringLiteral(".unreadable-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
#ifdef Q_OS_UNIX
    const QFileInfo info(path);
    const Fd root = openFolder(info.absolutePath());
    if (!root.valid())
        return {};
    const Place place = placeBeneath(root.get(), encoded(info.fileName()));
    // What a link out of the folder leads to is none of this configuration's business: it is
    // neither read nor copied (it could be anyone's secret), and the save does not go on.
    if (!place.linkOut.isEmpty())
        return {{}, linkOutText(place.linkOut, "nothing is kept from it or written through it")};
    if (!place.error.isEmpty())
        return {{}, place.error};
    struct stat st { };
    if (::fstatat(place.dir.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? KeepResult() : KeepResult{{}, systemError(errno)};
    if (!S_ISREG(st.st_mode))
        return {};
    const Fd source(openBeneath(place.dir.get(), place.name, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat opened { };
    if (!source.valid() || ::fstat(source.get(), &opened) != 0)
        return {{}, systemError(errno)};
    if (!S_ISREG(opened.st_mode) || !sameFile(opened, st))
        return {{}, changedMeanwhileText()};

    // A copy under a temporary name first, with the file's mode before any byte is in it; then
    // its own name, which is never taken from anyone.
    QByteArray tempName;
    int error = 0;
    const QString shownName = info.fileName();
    const Fd copy(createTemp(root.get(), tempPrefix(shownName), false, tempName, error));
    if (!copy.valid())
        return {{}, systemError(error)};
    struct stat tightened = opened;
    tightened.st_mode &= 0777;
    takeOver(copy.get(), tightened);
    const auto fail = [&](int err) {
        ::unlinkat(root.get(), tempName.constData(), 0);
        return KeepResult{{}, systemError(err)};
    };
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(source.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (!writeAll(copy.get(), QByteArray::fromRawData(buffer, n), error))
            return fail(error);
    }
    if (::fsync(copy.get()) != 0)
        return fail(errno);
    for (int n = 1; n < 1000; ++n) {
        const QString keptName = shownName + suffix + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n));
        const QByteArray kept = encoded(keptName);
        if (::linkat(root.get(), tempName.constData(), root.get(), kept.constData(), 0) == 0) {
            ::unlinkat(root.get(), tempName.constData(), 0);
            ::fsync(root.get());
            return {path + keptName.mid(shownName.size()), {}};
        }
        if (errno == EEXIST)
            continue;
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
            return fail(errno);
        // No hard links here: a rename, into a name that is free now.
        struct stat taken { };
        if (::fstatat(root.get(), kept.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (::renameat(root.get(), tempName.constData(), root.get(), kept.constData()) != 0)
            return fail(errno);
        ::fsync(root.get());
        return {path + keptName.mid(shownName.size()), {}};
    }
    return fail(EEXIST);
#else
    if (!QFileInfo(path).isFile())
        return {};
    QString kept = path + suffix;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = path + suffix + QLatin1Char('-') + QString::number(n);
    const FileRead read = readRegularFile(path);
    if (!read.ok())
        return {{}, read.status == FileRead::Status::Missing ? QStringLiteral("the file does not exist") : read.error};
    const SaveResult saved = saveFileAtomically(kept, read.bytes);
    if (!saved.ok)
        return {{}, saved.error};
    return {kept, {}};
#endif
}

FolderSave saveFilesTogether(const QString& folder, const QList<FolderFile>& files)
{
    FolderSave result;
#ifdef Q_OS_UNIX
    const auto fail = [&result](const QString& name, const QString& error) {
        result.failedName = name;
        result.error = error;
        return result;
    };
    const Fd root = openFolder(folder);
    if (!root.valid())
        return fail({}, systemError(errno));
    struct Pending {
        QString name;
        Place place;
        Target target;
        QByteArray tempName;
        QByteArray oldName; // a second name of the file replaced, to put it back
    };
    std::vector<Pending> pending;
    const auto dropTemps = [&pending]() {
        for (const Pending& p : pending) {
            if (!p.tempName.isEmpty())
                ::unlinkat(p.place.dir.get(), p.tempName.constData(), 0);
            if (!p.oldName.isEmpty())
                ::unlinkat(p.place.dir.get(), p.oldName.constData(), 0);
        }
    };

    // Every file written beside its target, and every target checked, before any is replaced.
    for (const FolderFile& f : files) {
        Pending p{f.name, placeBeneath(root.get(), encoded(f.name)), {}, {}, {}};
        if (!p.place.linkOut.isEmpty() || !p.place.error.isEmpty()) {
            dropTemps();
            return fail(f.name,
                p.place.error.isEmpty() ? linkOutText(p.place.linkOut, "nothing is written through it")
                                        : p.place.error);
        }
        const int dirFd = p.place.dir.get();
        p.target = checkTarget(dirFd, p.place.name);
        if (!p.target.refusal.isEmpty()) {
            dropTemps();
            return fail(f.name, p.target.refusal);
        }
        removeLeftovers(dirFd, QFile::decodeName(p.place.name));
        const Prepared prepared = prepareBeside(dirFd, p.place.name, p.target, f.bytes);
        if (prepared.tempName.isEmpty()) {
            dropTemps();
            return fail(f.name, systemError(prepared.error));
        }
        p.tempName = prepared.tempName;
        pending.push_back(std::move(p));
    }

    // The renames; a failure puts back what the earlier ones replaced.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        const int dirFd = p.place.dir.get();
        if (p.target.exists) {
            const QByteArray oldName = tempPrefix(p.name) + "old-" + randomSuffix();
            if (::linkat(dirFd, p.place.name.constData(), dirFd, oldName.constData(), 0) == 0)
                p.oldName = oldName;
        }
        int error = 0;
        QString why;
        if (!unchanged(dirFd, p.place.name, p.target))
            why = changedMeanwhileText();
        else if (::renameat(dirFd, p.tempName.constData(), dirFd, p.place.name.constData()) != 0)
            error = errno;
        else
            p.tempName.clear();
        if (why.isEmpty() && error == 0)
            continue;
        for (std::size_t j = 0; j < i; ++j) {
            Pending& done = pending[j];
            const int doneFd = done.place.dir.get();
            const bool back = done.oldName.isEmpty()
                ? !done.target.exists && ::unlinkat(doneFd, done.place.name.constData(), 0) == 0
                : ::renameat(doneFd, done.oldName.constData(), doneFd, done.place.name.constData()) == 0;
            if (back)
                done.oldName.clear();
            else
                result.incomplete = true;
        }
        dropTemps();
        return fail(p.name, why.isEmpty() ? systemError(error) : why);
    }
    for (const Pending& p : pending) {
        if (!p.oldName.isEmpty())
            ::unlinkat(p.place.dir.get(), p.oldName.constData(), 0);
        ::fsync(p.place.dir.get());
        result.replaced.append(joined(folder, p.name));
    }
    result.ok = true;
    return result;
#else
    return saveOneByOne(result, folder, files, saveOneAtomically);
#endif
}

void resolveStepByStepForTests([[maybe_unused]] bool on)
{
#ifdef Q_OS_UNIX
    stepByStep = on;
#endif
}

} // namespace tarvex
