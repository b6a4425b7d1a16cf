// What every writer of the program does when the disk says no: a read-only file or folder, a
// missing folder, a full disk, a process killed in the middle of a save, and the two device
// images, which are replaced together or not at all.

#include "SaveKinds.h"

#include "image/Compiler.h"
#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace robustness;
using tarvex::testing::fileContents;

namespace {

enum Fault { ReadOnly, Immutable, MissingFolder, FullDisk };

const QString kProbe = QStringLiteral(SAVE_PROBE);

bool isRoot()
{
    return ::geteuid() == 0;
}

QList<std::optional<QByteArray>> contentsOf(const QStringList& files)
{
    QList<std::optional<QByteArray>> list;
    for (const QString& f : files)
        list.append(fileContents(f));
    return list;
}

// The bytes a save of this model writes, file by file (saved once into a folder of its own).
QList<std::optional<QByteArray>> reference(const SaveKind& kind, int variant)
{
    QTemporaryDir dir;
    const QString target = kind.folder ? dir.path() : dir.filePath(kind.name);
    if (!kind.save(target, variant).ok)
        return {};
    return contentsOf(targetFiles(kind, target));
}

QString targetIn(const SaveKind& kind, const QString& folder)
{
    return kind.folder ? folder : QDir(folder).filePath(kind.name);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QStringList expectedEntries(const SaveKind& kind)
{
    QStringList names = kind.folder ? kind.fileNames : QStringList{kind.name};
    names.sort();
    return names;
}

// The target of a save inside a configuration folder: the file, or for the images the bin folder
// (made here), so that the configuration folder is where a temporary folder would stay behind.
QString targetInConfig(const SaveKind& kind, const QString& config)
{
    if (!kind.folder)
        return QDir(config).filePath(kind.name);
    const QString bin = QDir(config).filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    return bin;
}

// What a configuration folder holds beyond the saved files after a save: nothing, or the names of
// what a save left (temporary files and folders, in it and in the bin folder).
QStringList leftovers(const SaveKind& kind, const QString& config)
{
    QStringList extra = entries(config);
    extra.removeOne(kind.folder ? QStringLiteral("bin") : kind.name);
    if (kind.folder) {
        const QString bin = QDir(config).filePath(QStringLiteral("bin"));
        for (const QString& name : entries(bin)) {
            if (!kind.fileNames.contains(name))
                extra.append(QStringLiteral("bin/") + name);
        }
    }
    return extra;
}

struct Run {
    int exitCode = -1;
    QString output;
    SaveOutcome outcome;
};

SaveOutcome parseOutcome(const QString& output)
{
    SaveOutcome r;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("ok=1"))
            r.ok = true;
        else if (line == QLatin1String("incomplete=1"))
            r.incomplete = true;
        else if (line.startsWith(QLatin1String("error=")))
            r.error = line.mid(6);
    }
    return r;
}

// Runs a shell script in a mount namespace of its own, so it may mount without touching the
// rest of the system. Exit code 77 from the script means the mounts could not be made.
Run inMountNamespace(const QString& script, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"),
        QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh")}
            + args);
    Run run;
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromUtf8(p.readAll());
    run.outcome = parseOutcome(run.output);
    return run;
}

// Whether this process may make a mount namespace and mount a tmpfs in it.
bool mountsPossible()
{
    static const bool possible = [] {
        if (!isRoot() || QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            return false;
        QTemporaryDir dir;
        return inMountNamespace(QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77"), {dir.path()})
                   .exitCode
            == 0;
    }();
    return possible;
}

// The folder's files made unchangeable for as long as it lives (chattr +i: root ignores the
// permission bits, not this flag).
class Immutables {
public:
    bool set(const QStringList& paths)
    {
        for (const QString& p : paths) {
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), p}) != 0)
                return false;
            paths_.append(p);
        }
        return true;
    }
    ~Immutables()
    {
        for (const QString& p : paths_)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), p});
    }

private:
    QStringList paths_;
};

// Read-only permission bits on files and folder for as long as it lives.
class ReadOnlyBits {
public:
    ReadOnlyBits(const QString& folder, const QStringList& files)
        : folder_(folder)
        , files_(files)
    {
        for (const QString& f : files_)
            ::chmod(QFile::encodeName(f).constData(), 0444);
        ::chmod(QFile::encodeName(folder_).constData(), 0555);
    }
    ~ReadOnlyBits()
    {
        ::chmod(QFile::encodeName(folder_).constData(), 0755);
        for (const QString& f : files_)
            ::chmod(QFile::encodeName(f).constData(), 0644);
    }

private:
    QString folder_;
    QStringList files_;
};

const char* const kFullDiskScript = R"(
set -u
probe=$1 kind=$2 mnt=$3 target=$4 out=$5 size=$6 leave=$7 folder=$8
mount -t tmpfs -o "size=$size" tmpfs "$mnt" || exit 77
[ "$folder" = 0 ] || mkdir -p "$target"
"$probe" "$kind" "$target" 0 > /dev/null || { echo "the old file does not fit"; exit 78; }
cat /dev/zero > "$mnt/filler" 2> /dev/null
[ "$leave" = 0 ] || truncate -s "-$leave" "$mnt/filler"
"$probe" "$kind" "$target" 1
rc=$?
rm -f "$mnt/filler"
cp -R "$mnt/." "$out/"
exit $rc
)";

// Where the tmpfs of saveOnFullDisk is mounted for a folder target: on the folder's parent (the
// configuration folder, as on a real disk), or on the folder itself.
enum class Mount { Parent, Folder };

// Saves model 1 over model 0 on a tmpfs that the filler has left with `leave` bytes free. The
// tmpfs's content afterwards is copied to `out` (the tmpfs is gone with the namespace); a folder
// target mounted at its parent is `out`/bin.
Run saveOnFullDisk(
    const SaveKind& kind, const QString& scratch, const QString& out, const QString& leave, Mount mount = Mount::Parent)
{
    const QString mnt = QDir(scratch).filePath(QStringLiteral("mnt"));
    QDir().mkpath(mnt);
    QDir().mkpath(out);
    const QString target
        = kind.folder && mount == Mount::Parent ? QDir(mnt).filePath(QStringLiteral("bin")) : targetIn(kind, mnt);
    return inMountNamespace(QString::fromLatin1(kFullDiskScript),
        {kProbe, kind.name, mnt, target, out, QStringLiteral("128k"), leave,
            kind.folder ? QStringLiteral("1") : QStringLiteral("0")});
}

const char* const kReadOnlyMountScript = R"(
probe=$1 kind=$2 dir=$3 target=$4
mount --bind "$dir" "$dir" && mount -o remount,bind,ro "$dir" || exit 77
exec "$probe" "$kind" "$target" 1
)";

QString describe(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return QStringLiteral("<no file>");
    return QStringLiteral("%1 bytes").arg(bytes->size());
}

} // namespace

class TestRobustnessSaves : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void faultLeavesOldFile_data();
    void faultLeavesOldFile();
    void killedSaveLeavesWholeFile_data();
    void killedSaveLeavesWholeFile();
    void imagesFailTogether_data();
    void imagesFailTogether();
};

void TestRobustnessSaves::initTestCase()
{
    QVERIFY2(QFileInfo(kProbe).isExecutable(), qPrintable(kProbe));
    // Each kind's two models must differ in every file, or the checks below prove nothing.
    for (const SaveKind& kind : saveKinds()) {
        const auto a = reference(kind, 0);
        const auto b = reference(kind, 1);
        QVERIFY2(!a.isEmpty() && a.size() == b.size(), qPrintable(kind.name));
        for (qsizetype i = 0; i < a.size(); ++i)
            QVERIFY2(a[i] && b[i] && *a[i] != *b[i], qPrintable(kind.name));
    }
}

void TestRobustnessSaves::faultLeavesOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("fault");
    const std::pair<Fault, const char*> faults[] = {
        {ReadOnly, "read-only"}, {Immutable, "immutable"}, {MissingFolder, "missing folder"}, {FullDisk, "full disk"}};
    for (const SaveKind& kind : saveKinds()) {
        for (const auto& [fault, name] : faults)
            QTest::addRow("%s, %s", qPrintable(kind.name), name) << kind.name << int(fault);
    }
}

// The save fails with a message, and the file it was to replace is still byte for byte the old
// one, with no temporary file left beside it.
void TestRobustnessSaves::faultLeavesOldFile()
{
    QFETCH(QString, kind);
    QFETCH(int, fault);
    const SaveKind& k = *findSaveKind(kind);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = targetInConfig(k, folder);
    const QStringList files = targetFiles(k, target);

    SaveOutcome outcome;
    QString where = folder; // the configuration folder whose content is checked afterwards

    if (fault == MissingFolder) {
        const QString missing = QDir(folder).filePath(QStringLiteral("missing/deeper"));
        outcome = k.save(targetIn(k, missing), 1);
        QVERIFY(!outcome.ok);
        QVERIFY2(!outcome.error.trimmed().isEmpty(), "no message");
        QVERIFY2(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("missing"))), "the folder was created");
        return;
    }

    const auto old = reference(k, 0);
    if (fault == FullDisk) {
        if (!mountsPossible())
            QSKIP("needs root and unshare to mount a small tmpfs");
        where = tmp.filePath(QStringLiteral("after"));
        const Run run = saveOnFullDisk(k, tmp.path(), where, QStringLiteral("0"));
        if (run.exitCode == 77)
            QSKIP("the tmpfs could not be mounted");
        QVERIFY2(run.exitCode == 1, qPrintable(run.output));
        outcome = run.outcome;
        QVERIFY2(outcome.error.contains(QLatin1String("No space left on device")), qPrintable(outcome.error));
    } else {
        QVERIFY(k.save(target, 0).ok);
        QCOMPARE(contentsOf(files), old);
        if (fault == ReadOnly && !isRoot()) {
            const ReadOnlyBits bits(k.folder ? target : folder, files);
            outcome = k.save(target, 1);
        } else if (fault == ReadOnly) {
            // Root writes through permission bits: a read-only bind mount of the folder instead.
            if (!mountsPossible())
                QSKIP("root ignores permission bits, and no read-only mount can be made here");
            const Run run
                = inMountNamespace(QString::fromLatin1(kReadOnlyMountScript), {kProbe, k.name, folder, target});
            if (run.exitCode == 77)
                QSKIP("the read-only bind mount could not be made");
            QVERIFY2(run.exitCode == 1, qPrintable(run.output));
            outcome = run.outcome;
        } else {
            if (!isRoot())
                QSKIP("only root can make a file immutable");
            Immutables immutable;
            if (!immutable.set(files))
                QSKIP("this file system does not support chattr +i");
            outcome = k.save(target, 1);
        }
    }

    QVERIFY(!outcome.ok);
    QVERIFY2(!outcome.incomplete, "nothing was replaced, yet the result says incomplete");
    QVERIFY2(!outcome.error.trimmed().isEmpty(), "no message");
    QVERIFY2(!outcome.error.contains(QLatin1String("Unknown error")), qPrintable(outcome.error));
    const QStringList after = targetFiles(k, targetInConfig(k, where));
    QCOMPARE(contentsOf(after), old);
    QCOMPARE(leftovers(k, where), QStringList());
}

void TestRobustnessSaves::killedSaveLeavesWholeFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const SaveKind& kind : saveKinds())
        QTest::newRow(qPrintable(kind.name)) << kind.name;
}

// A process that saves the two models in turn (a fork of this one, so that a round costs no
// program start) is killed at a random moment, 200 times. Each file is then always one of the two
// versions, whole, and the two images are always from the same save; what a killed save left
// behind is gone after the next save.
void TestRobustnessSaves::killedSaveLeavesWholeFile()
{
    QFETCH(QString, kind);
    const SaveKind& k = *findSaveKind(kind);
    const auto versions = QList{reference(k, 0), reference(k, 1)};
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    const QString target = targetInConfig(k, config);
    const QStringList files = targetFiles(k, target);
    QVERIFY(k.save(target, 0).ok);

    // How long one save takes here, so that the kills spread over a child's first few saves.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 10; ++i)
        QVERIFY(k.save(target, i % 2).ok);
    const qint64 span = std::clamp<qint64>(timer.nsecsElapsed() / 1000 * 3 / 10, 50, 200000); // microseconds

    int interrupted = 0; // rounds whose kill left a save unfinished
    for (int round = 0; round < 200; ++round) {
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(ready[0]);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1)
                ::_exit(3);
            for (int i = 1;; ++i)
                k.save(target, i % 2);
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(int(span) + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        QVERIFY(::waitpid(child, &status, 0) == child);
        QVERIFY2(started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
            qPrintable(
                QStringLiteral("round %1: the saving process ended by itself (status %2)").arg(round).arg(status)));

        int version = -1; // the version of the first file; every other file must match it
        for (qsizetype f = 0; f < files.size(); ++f) {
            const std::optional<QByteArray> bytes = fileContents(files[f]);
            const int v = bytes == versions[0][f] ? 0 : bytes == versions[1][f] ? 1 : -1;
            QVERIFY2(v >= 0,
                qPrintable(
                    QStringLiteral("round %1: %2 is neither version (%3)").arg(round).arg(files[f], describe(bytes))));
            if (f == 0)
                version = v;
            QVERIFY2(v == version,
                qPrintable(
                    QStringLiteral("round %1: %2 is from another save than %3").arg(round).arg(files[f], files[0])));
        }
        if (!leftovers(k, config).isEmpty()) {
            ++interrupted;
            QVERIFY(k.save(target, round % 2).ok);
            QCOMPARE(leftovers(k, config), QStringList());
        }
    }
    QVERIFY2(interrupted > 0, "no kill landed inside a save: nothing was tested");
}

void TestRobustnessSaves::imagesFailTogether_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<bool>("incomplete");
    QTest::newRow("bank2.bin is a folder") << QStringLiteral("folder") << false;
    QTest::newRow("bank2.bin is immutable") << QStringLiteral("immutable") << false;
    QTest::newRow("room for bank1.bin only") << QStringLiteral("disk") << false;
    // A bin folder that is a mount point of its own cannot be exchanged: its files are replaced
    // one by one, and a failure after the first says so.
    QTest::newRow("bin mounted, room for bank1.bin only") << QStringLiteral("mounted bin") << true;
}

// bank2.bin cannot be replaced: bank1.bin is not replaced either, and the disk holds the old pair
// with nothing beside it. Only a bin folder that is a mount point has the images replaced one by
// one: then the result says incomplete, and the disk holds exactly that.
void TestRobustnessSaves::imagesFailTogether()
{
    QFETCH(QString, blocker);
    QFETCH(bool, incomplete);
    const SaveKind& k = *findSaveKind(QStringLiteral("bin"));
    const auto oldImages = reference(k, 0);
    const auto newImages = reference(k, 1);
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("config"));
    const QString bin = targetInConfig(k, config);
    const QString bank2 = QDir(bin).filePath(QStringLiteral("bank2.bin"));

    SaveOutcome outcome;
    QString where = config;
    QString bankFolder = bin;
    Immutables immutable;
    if (blocker == QLatin1String("disk") || blocker == QLatin1String("mounted bin")) {
        if (!mountsPossible())
            QSKIP("needs root and unshare to mount a small tmpfs");
        where = tmp.filePath(QStringLiteral("after"));
        const bool mountedBin = blocker == QLatin1String("mounted bin");
        bankFolder = mountedBin ? where : QDir(where).filePath(QStringLiteral("bin"));
        // Two pages free: the new bank1.bin fits, the new bank2.bin does not.
        const Run run
            = saveOnFullDisk(k, tmp.path(), where, QStringLiteral("8k"), mountedBin ? Mount::Folder : Mount::Parent);
        if (run.exitCode == 77)
            QSKIP("the tmpfs could not be mounted");
        QVERIFY2(run.exitCode == 1, qPrintable(run.output));
        outcome = run.outcome;
        QVERIFY2(outcome.error.contains(QLatin1String("No space left on device")), qPrintable(outcome.error));
    } else {
        QVERIFY(k.save(bin, 0).ok);
        if (blocker == QLatin1String("folder")) {
            QVERIFY(QFile::remove(bank2));
            QVERIFY(QDir().mkpath(bank2));
        } else {
            if (!isRoot())
                QSKIP("only root can make a file immutable");
            if (!immutable.set({bank2}))
                QSKIP("this file system does not support chattr +i");
        }
        tarvex::CompileResult images;
        images.ok = true;
        images.bank1 = *newImages[0];
        images.bank2 = *newImages[1];
        const tarvex::WriteResult r = tarvex::writeImageFiles(bin, images);
        QCOMPARE(r.written, QStringList());
        outcome = {r.ok, r.incomplete, r.error};
    }

    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.incomplete, incomplete);
    QVERIFY2(outcome.error.contains(QLatin1String("bank2.bin")), qPrintable(outcome.error));
    QCOMPARE(
        fileContents(QDir(bankFolder).filePath(QStringLiteral("bank1.bin"))), incomplete ? newImages[0] : oldImages[0]);
    if (blocker == QLatin1String("folder"))
        QVERIFY(QFileInfo(QDir(bankFolder).filePath(QStringLiteral("bank2.bin"))).isDir());
    else
        QCOMPARE(fileContents(QDir(bankFolder).filePath(QStringLiteral("bank2.bin"))), oldImages[1]);
    if (blocker == QLatin1String("mounted bin"))
        QCOMPARE(entries(bankFolder), expectedEntries(k));
    else
        QCOMPARE(leftovers(k, where), QStringList());
}

QTEST_GUILESS_MAIN(TestRobustnessSaves)
#include "test_robustness_saves.moc"
