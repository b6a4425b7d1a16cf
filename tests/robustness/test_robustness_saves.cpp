// What every writer of the program does when the disk says no: a read-only file or folder, a
// missing folder, a full disk, a process killed in the middle of a save, and the two device
// images of which only the first could be replaced.

#include "SaveKinds.h"

#include "image/Compiler.h"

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
#include <unistd.h>

using namespace robustness;

namespace {

enum Fault { ReadOnly, Immutable, MissingFolder, FullDisk };

const QString kProbe = QStringLiteral(SAVE_PROBE);

bool isRoot()
{
    return ::geteuid() == 0;
}

std::optional<QByteArray> contents(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QList<std::optional<QByteArray>> contentsOf(const QStringList& files)
{
    QList<std::optional<QByteArray>> list;
    for (const QString& f : files)
        list.append(contents(f));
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
probe=$1 kind=$2 mnt=$3 target=$4 out=$5 size=$6 leave=$7
mount -t tmpfs -o "size=$size" tmpfs "$mnt" || exit 77
"$probe" "$kind" "$target" 0 > /dev/null || { echo "the old file does not fit"; exit 78; }
cat /dev/zero > "$mnt/filler" 2> /dev/null
[ "$leave" = 0 ] || truncate -s "-$leave" "$mnt/filler"
"$probe" "$kind" "$target" 1
rc=$?
rm -f "$mnt/filler"
cp -R "$mnt/." "$out/"
exit $rc
)";

// Saves model 1 over model 0 on a tmpfs that the filler has left with `leave` bytes free. The
// folder's content afterwards is copied to `out` (the tmpfs is gone with the namespace).
Run saveOnFullDisk(const SaveKind& kind, const QString& scratch, const QString& out, const QString& leave)
{
    const QString mnt = QDir(scratch).filePath(QStringLiteral("mnt"));
    QDir().mkpath(mnt);
    QDir().mkpath(out);
    return inMountNamespace(QString::fromLatin1(kFullDiskScript),
        {kProbe, kind.name, mnt, targetIn(kind, mnt), out, QStringLiteral("128k"), leave});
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
    void imagesHalfWrittenAreReported_data();
    void imagesHalfWrittenAreReported();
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
    const QString target = targetIn(k, folder);
    const QStringList files = targetFiles(k, target);

    SaveOutcome outcome;
    QString where = folder; // the folder whose content is checked afterwards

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
    } else {
        QVERIFY(k.save(target, 0).ok);
        QCOMPARE(contentsOf(files), old);
        if (fault == ReadOnly && !isRoot()) {
            const ReadOnlyBits bits(folder, files);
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
    const QStringList after = targetFiles(k, targetIn(k, where));
    QCOMPARE(contentsOf(after), old);
    QCOMPARE(entries(where), expectedEntries(k));
}

void TestRobustnessSaves::killedSaveLeavesWholeFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const SaveKind& kind : saveKinds())
        QTest::newRow(qPrintable(kind.name)) << kind.name;
}

// A process that saves the two models in turn is killed at random moments: each file is always
// one of the two versions, whole.
void TestRobustnessSaves::killedSaveLeavesWholeFile()
{
    QFETCH(QString, kind);
    const SaveKind& k = *findSaveKind(kind);
    const auto versions = QList{reference(k, 0), reference(k, 1)};
    QTemporaryDir tmp;
    const QString target = targetIn(k, tmp.path());
    QVERIFY(k.save(target, 0).ok);

    // The saving process, started and running ("running" read).
    const auto start = [&](QProcess& p) {
        p.start(kProbe, {k.name, target, QStringLiteral("loop")});
        return p.waitForStarted(10000) && p.waitForReadyRead(30000);
    };
    // Kills it; returns how many saves it reported as finished.
    const auto killNow = [](QProcess& p, QByteArray output) -> std::optional<int> {
        ::kill(pid_t(p.processId()), SIGKILL);
        if (!p.waitForFinished(10000))
            return std::nullopt;
        output += p.readAllStandardOutput();
        return int(output.count("saved "));
    };

    // How long one save takes in that process here, so that the kills spread over its first
    // few saves (most of them inside one, some between two).
    QProcess calibration;
    QVERIFY(start(calibration));
    QElapsedTimer timer;
    timer.start();
    QByteArray output = calibration.readAllStandardOutput();
    while (output.count("saved ") < 3 && timer.elapsed() < 30000) {
        calibration.waitForReadyRead(1000);
        output += calibration.readAllStandardOutput();
    }
    const qint64 threeSaves = timer.elapsed();
    QVERIFY(killNow(calibration, output).value_or(0) >= 3);
    const int span = int(std::clamp<qint64>(threeSaves * 4 / 3, 5, 5000));

    int latestReported = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess p;
        QVERIFY(start(p));
        QThread::msleep(QRandomGenerator::global()->bounded(span + 1));
        const std::optional<int> reported = killNow(p, p.readAllStandardOutput());
        QVERIFY(reported);
        latestReported = qMax(latestReported, *reported);
        const QStringList files = targetFiles(k, target);
        for (qsizetype f = 0; f < files.size(); ++f) {
            const std::optional<QByteArray> bytes = contents(files[f]);
            QVERIFY2(bytes == versions[0][f] || bytes == versions[1][f],
                qPrintable(QStringLiteral("kill %1 after %2 saves: %3 is neither version (%4)")
                               .arg(round)
                               .arg(*reported)
                               .arg(files[f], describe(bytes))));
        }
    }
    QVERIFY2(latestReported > 0, "no kill came after a finished save: nothing was tested");
}

void TestRobustnessSaves::imagesHalfWrittenAreReported_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::newRow("bank2.bin is a folder") << QStringLiteral("folder");
    QTest::newRow("bank2.bin is immutable") << QStringLiteral("immutable");
    QTest::newRow("room for bank1.bin only") << QStringLiteral("disk");
}

// bank1.bin is replaced, bank2.bin cannot be: the result says incomplete, and the disk holds
// exactly that, the new bank1.bin beside the old bank2.bin.
void TestRobustnessSaves::imagesHalfWrittenAreReported()
{
    QFETCH(QString, blocker);
    const SaveKind& k = *findSaveKind(QStringLiteral("bin"));
    const auto oldImages = reference(k, 0);
    const auto newImages = reference(k, 1);
    QTemporaryDir tmp;
    const QString bin = tmp.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString bank1 = QDir(bin).filePath(QStringLiteral("bank1.bin"));
    const QString bank2 = QDir(bin).filePath(QStringLiteral("bank2.bin"));

    SaveOutcome outcome;
    QString where = bin;
    Immutables immutable;
    if (blocker == QLatin1String("disk")) {
        if (!mountsPossible())
            QSKIP("needs root and unshare to mount a small tmpfs");
        where = tmp.filePath(QStringLiteral("after"));
        // Two pages free: the new bank1.bin fits, the new bank2.bin does not.
        const Run run = saveOnFullDisk(k, tmp.path(), where, QStringLiteral("8k"));
        if (run.exitCode == 77)
            QSKIP("the tmpfs could not be mounted");
        QVERIFY2(run.exitCode == 1, qPrintable(run.output));
        outcome = run.outcome;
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
        const tarvex::WriteResult r = tarvex::WriteImageFiles(bin, images);
        QCOMPARE(r.written, QStringList{bank1});
        outcome = {r.ok, r.incomplete, r.error};
    }

    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.incomplete, qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(QLatin1String("bank2.bin")), qPrintable(outcome.error));
    QCOMPARE(contents(QDir(where).filePath(QStringLiteral("bank1.bin"))), newImages[0]);
    if (blocker == QLatin1String("folder"))
        QVERIFY(QFileInfo(QDir(where).filePath(QStringLiteral("bank2.bin"))).isDir());
    else
        QCOMPARE(contents(QDir(where).filePath(QStringLiteral("bank2.bin"))), oldImages[1]);
    QCOMPARE(entries(where), expectedEntries(k));
}

QTEST_GUILESS_MAIN(TestRobustnessSaves)
#include "test_robustness_saves.moc"
