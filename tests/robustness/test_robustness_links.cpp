// A link swapped in while a file is saved. Inside the configuration folder a link to a folder of
// its own ("sub") is legitimate; a second thread exchanges that folder, again and again, with a
// link to a folder outside (renameat2 RENAME_EXCHANGE). Every writer of the program, the copy it
// keeps of an unreadable file and tarvex-cli's table import then save through it for a bounded
// time, and nothing outside may be written, replaced, created or linked into the configuration.

#include "SaveKinds.h"

#include "common/files.h"
#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace robustness;
using tarvex::testing::readBytes;
using tarvex::testing::writeFile;

namespace {

const QString kCli = QStringLiteral(TARVEX_CLI);
// The files outside; for tarvex-cli a file it reads as one of its own, so that it goes on to save.
const QByteArray kVictim = "<BACnet_Master_Access><BACnet_Read/><BACnet_Write/></BACnet_Master_Access>\n<!-- the "
                           "root-owned file outside -->\n";
const QByteArray kInside
    = "<BACnet_Master_Access><BACnet_Read/><BACnet_Write/></BACnet_Master_Access>\n<!-- inside, the link target -->\n";
constexpr qint64 kAttackMilliseconds = 1000;

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    nlink_t links = 0; // a second name anywhere shows here
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const QString& path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, st.st_nlink};
}

// Every entry below folder, through real folders only (never into a link).
QStringList entriesBelow(const QString& folder, const QString& prefix = QString())
{
    QStringList names;
    const QFileInfoList list
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : list) {
        names.append(prefix + info.fileName());
        if (info.isDir() && !info.isSymLink())
            names += entriesBelow(info.filePath(), prefix + info.fileName() + QLatin1Char('/'));
    }
    return names;
}

// Exchanges two names of one folder for as long as it lives.
class ExchangeLoop {
public:
    ExchangeLoop(const QString& folder, const QString& a, const QString& b)
        : dirFd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY))
        , a_(QFile::encodeName(a))
        , b_(QFile::encodeName(b))
        , thread_([this] {
            while (!stop_.load(std::memory_order_relaxed)) {
                if (::renameat2(dirFd_, a_.constData(), dirFd_, b_.constData(), RENAME_EXCHANGE) == 0)
                    ++exchanges_;
            }
        })
    { }
    ~ExchangeLoop()
    {
        stop_ = true;
        thread_.join();
        ::close(dirFd_);
    }
    long exchanges() const { return exchanges_.load(); }

private:
    int dirFd_;
    QByteArray a_;
    QByteArray b_;
    std::atomic<bool> stop_{false};
    std::atomic<long> exchanges_{0};
    std::thread thread_;
};

// The stage of one attack: config/<name> is a link to sub/<name>, config/sub a real folder,
// config/swap a link to ../outside, and outside/<name> (or outside/bin/<images>) the victim.
struct Stage {
    QTemporaryDir tmp;
    QString config;
    QString outside;
    QString target; // what the writer is given
    QStringList victims;
    QList<Identity> victimIds;
    QStringList outsideBefore;

    Stage(const QString& name, const QStringList& folderFiles)
    {
        config = tmp.filePath(QStringLiteral("config"));
        outside = tmp.filePath(QStringLiteral("outside"));
        const QString sub = QDir(config).filePath(QStringLiteral("sub"));
        const QString inner = folderFiles.isEmpty() ? sub : QDir(sub).filePath(name);
        const QString outer = folderFiles.isEmpty() ? outside : QDir(outside).filePath(name);
        QDir().mkpath(inner);
        QDir().mkpath(outer);
        for (const QString& file : folderFiles.isEmpty() ? QStringList{name} : folderFiles) {
            writeFile(QDir(inner).filePath(file), kInside);
            victims.append(QDir(outer).filePath(file));
            writeFile(victims.last(), kVictim);
            victimIds.append(identityOf(victims.last()));
        }
        target = QDir(config).filePath(name);
        QFile::link(QStringLiteral("sub/") + name, target);
        QFile::link(QStringLiteral("../outside"), QDir(config).filePath(QStringLiteral("swap")));
        outsideBefore = entriesBelow(outside);
    }

    // What went wrong outside, or nothing: the victims replaced, changed or given a second name,
    // or anything new outside. Safe to ask while the loop runs (no path through "sub").
    QString breach() const
    {
        for (qsizetype i = 0; i < victims.size(); ++i) {
            if (readBytes(victims[i]) != kVictim || identityOf(victims[i]) != victimIds[i])
                return victims[i] + QStringLiteral(" was replaced or linked to");
        }
        if (entriesBelow(outside) != outsideBefore)
            return QStringLiteral("outside now holds: ") + entriesBelow(outside).join(QStringLiteral(", "));
        return {};
    }

    // Once the loop has stopped: no copy of a victim anywhere in the configuration.
    QString copied() const
    {
        for (const QString& name : entriesBelow(config)) {
            const QString path = QDir(config).filePath(name);
            if (QFileInfo(path).isSymLink() || !QFileInfo(path).isFile())
                continue;
            if (readBytes(path) == kVictim)
                return path + QStringLiteral(" holds the file outside");
        }
        return {};
    }
};

// One save; gives what it found wrong itself (a copy it made of the file outside), or nothing.
using Writer = std::function<QString(const QString& target, int round)>;

struct Attack {
    long rounds = 0;
    long exchanges = 0;
    QString breach;
};

// Saves through the stage while the exchange loop runs, until something breaks outside or the time
// is up.
Attack attack(Stage& stage, const Writer& write)
{
    Attack result;
    const ExchangeLoop loop(stage.config, QStringLiteral("sub"), QStringLiteral("swap"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kAttackMilliseconds) {
        result.breach = write(stage.target, int(result.rounds++ % 2));
        if (result.breach.isEmpty())
            result.breach = stage.breach();
        if (!result.breach.isEmpty())
            break;
    }
    result.exchanges = loop.exchanges();
    return result;
}

QString csvOfEmptyTable(const QString& scratch)
{
    const QString empty = QDir(scratch).filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const QString csv = QDir(scratch).filePath(QStringLiteral("read.csv"));
    QProcess::execute(kCli,
        {QStringLiteral("table"), QStringLiteral("export"), empty, QStringLiteral("bacnet-read"),
            QStringLiteral("--out"), csv});
    return csv;
}

} // namespace

class TestRobustnessLinks : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { tarvex::resolveStepByStepForTests(false); }
    void writersStayInside_data();
    void writersStayInside();
    void tableImportStaysInside();
};

void TestRobustnessLinks::writersStayInside_data()
{
    QTest::addColumn<QString>("kind"); // a save kind, or "kept copy"
    QTest::addColumn<bool>("stepByStep");
    QStringList kinds;
    for (const SaveKind& k : saveKinds())
        kinds.append(k.name);
    kinds.append(QStringLiteral("kept copy"));
    for (const QString& kind : kinds) {
        QTest::addRow("%s, openat2", qPrintable(kind)) << kind << false;
        QTest::addRow("%s, step by step", qPrintable(kind)) << kind << true;
    }
}

void TestRobustnessLinks::writersStayInside()
{
    QFETCH(QString, kind);
    QFETCH(bool, stepByStep);
    tarvex::resolveStepByStepForTests(stepByStep);
    const SaveKind* k = findSaveKind(kind);
    const bool keep = k == nullptr;
    Stage stage(keep ? QStringLiteral("ParGen.xml") : kind, k && k->folder ? k->fileNames : QStringList{});
    const Writer write = [&](const QString& target, int round) {
        if (k) {
            k->save(target, round);
            return QString();
        }
        // The copy of a file that could not be read, made anew each round beside the link.
        const tarvex::KeepResult kept = tarvex::keepBeside(target);
        if (kept.keptPath.isEmpty())
            return QString();
        const bool leaked = readBytes(kept.keptPath) == kVictim;
        QFile::remove(kept.keptPath);
        return leaked ? kept.keptPath + QStringLiteral(" holds the file outside") : QString();
    };
    const Attack a = attack(stage, write);
    QVERIFY2(a.breach.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(a.rounds).arg(a.breach)));
    QCOMPARE(stage.copied(), QString());
    QVERIFY2(a.exchanges > 100, "the exchange loop hardly ran: nothing was tested");
    // With the real folder back in place and no loop, the link inside is written through (or its
    // file kept) as before: the writers did not merely give up on links.
    const QByteArray sub = QFile::encodeName(QDir(stage.config).filePath(QStringLiteral("sub")));
    const QByteArray swap = QFile::encodeName(QDir(stage.config).filePath(QStringLiteral("swap")));
    if (QFileInfo(QString::fromUtf8(sub)).isSymLink())
        QVERIFY(::renameat2(AT_FDCWD, sub.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE) == 0);
    if (k) {
        const SaveOutcome quiet = k->save(stage.target, 1);
        QVERIFY2(quiet.ok, qPrintable(quiet.error));
    } else {
        const tarvex::KeepResult kept = tarvex::keepBeside(stage.target);
        QVERIFY2(!kept.keptPath.isEmpty(), qPrintable(kept.error));
        QCOMPARE(readBytes(kept.keptPath), kInside);
    }
    QCOMPARE(stage.breach(), QString());
}

// The attack as it was first made: tarvex-cli run again and again by root on a configuration
// whose folder another user can change.
void TestRobustnessLinks::tableImportStaysInside()
{
    Stage stage(QStringLiteral("BACnet_Master_Access.xml"), {});
    const QString csv = csvOfEmptyTable(stage.tmp.path());
    QVERIFY(QFileInfo(csv).isFile());
    const Writer write = [&](const QString&, int) {
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        cli.setStandardErrorFile(QProcess::nullDevice());
        cli.start(kCli,
            {QStringLiteral("table"), QStringLiteral("import"), stage.config, QStringLiteral("bacnet-read"), csv});
        cli.waitForFinished(10000);
        return QString();
    };
    const Attack a = attack(stage, write);
    QVERIFY2(a.breach.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(a.rounds).arg(a.breach)));
    QCOMPARE(stage.copied(), QString());
    QVERIFY2(a.rounds > 3, "tarvex-cli hardly ran: nothing was tested");
}

QTEST_GUILESS_MAIN(TestRobustnessLinks)
#include "test_robustness_links.moc"
