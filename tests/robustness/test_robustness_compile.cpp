// tarvex-cli compile killed at random moments: the bin folder always holds one whole pair of
// images from one compile, never a new bank1.bin beside an old bank2.bin.

#include "bacnet/BACnetAccessData.h"
#include "image/Compiler.h"
#include "pargen/ParGenData.h"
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

using namespace tarvex;
using tarvex::testing::fileContents;

namespace {

const QString kCli = QStringLiteral(TARVEX_CLI);

// Version 0 is BACnet/IP, version 1 MS/TP: both images differ between them (the general
// parameters, and the flags of the one BACnet rule).
bool writeVersion(const QString& config, int version)
{
    ParGenData parGen;
    parGen.BACnet_Type = version;
    parGen.BACnet_IP4 = version == 0 ? QStringLiteral("10") : QStringLiteral("20");
    BACnetAccessData rules;
    BACnetReadRow row;
    row.IP_Address_Slave_ID = version == 0 ? QStringLiteral("192.168.0.9") : QStringLiteral("9");
    row.Object_Type = QStringLiteral("Analog Input");
    row.Instance = QStringLiteral("3");
    row.Property = QStringLiteral("Present Value (85)");
    row.NumByte = QStringLiteral("4");
    row.PollTime = QStringLiteral("1000");
    row.MaxError = QStringLiteral("0");
    row.Position = QStringLiteral("1");
    rules.ReadRows.append(row);
    const QDir dir(config);
    return writeParGenFile(dir.filePath(QStringLiteral("ParGen.xml")), parGen).ok
        && saveBACnetAccess(dir.filePath(QStringLiteral("BACnet_Master_Access.xml")), rules, version).ok;
}

QStringList leftovers(const QString& config)
{
    QStringList extra;
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
    for (const QString& name : QDir(config).entryList(all)) {
        if (name != QLatin1String("bin") && !name.endsWith(QLatin1String(".xml")))
            extra.append(name);
    }
    for (const QString& name : QDir(QDir(config).filePath(QStringLiteral("bin"))).entryList(all)) {
        if (name != QLatin1String("bank1.bin") && name != QLatin1String("bank2.bin"))
            extra.append(QStringLiteral("bin/") + name);
    }
    return extra;
}

bool compileToEnd(const QString& config)
{
    QProcess p;
    p.start(kCli, {QStringLiteral("compile"), config});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestRobustnessCompile : public QObject {
    Q_OBJECT

private slots:
    void killedCompileLeavesAPair();
};

// 200 rounds: the configuration is switched to the other version, a compile starts and is
// killed at a random moment of its run (or, late, after its end).
void TestRobustnessCompile::killedCompileLeavesAPair()
{
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("config"));
    const QString bin = QDir(config).filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString bank1 = QDir(bin).filePath(QStringLiteral("bank1.bin"));
    const QString bank2 = QDir(bin).filePath(QStringLiteral("bank2.bin"));

    QList<CompileResult> pairs;
    for (int version : {0, 1}) {
        QVERIFY(writeVersion(config, version));
        pairs.append(compileConfiguration(ConfigurationFiles::inFolder(config)));
        QVERIFY2(pairs.last().ok, qPrintable(pairs.last().error));
    }
    QVERIFY(pairs[0].bank1 != pairs[1].bank1 && pairs[0].bank2 != pairs[1].bank2);

    // How long one compile takes from its start, so that the kills spread over the whole run.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i)
        QVERIFY(compileToEnd(config));
    const int span = int(std::clamp<qint64>(timer.elapsed() * 12 / 30, 5, 5000));

    bool killedBefore = false; // a kill left the earlier pair
    bool killedAfter = false; // a kill came after the new pair was in place
    for (int round = 0; round < 200; ++round) {
        const int version = round % 2;
        QVERIFY(writeVersion(config, version));
        const std::optional<QByteArray> earlier = fileContents(bank1);
        QProcess p;
        p.start(kCli, {QStringLiteral("compile"), config});
        QVERIFY(p.waitForStarted(10000));
        QThread::msleep(QRandomGenerator::global()->bounded(span + 1));
        ::kill(pid_t(p.processId()), SIGKILL);
        QVERIFY(p.waitForFinished(10000));

        const std::optional<QByteArray> one = fileContents(bank1);
        const std::optional<QByteArray> two = fileContents(bank2);
        const bool pair0 = one == pairs[0].bank1 && two == pairs[0].bank2;
        const bool pair1 = one == pairs[1].bank1 && two == pairs[1].bank2;
        QVERIFY2(pair0 || pair1,
            qPrintable(QStringLiteral("round %1: bin holds no pair (bank1.bin %2, bank2.bin %3)")
                           .arg(round)
                           .arg(one == pairs[0].bank1      ? QStringLiteral("version 0")
                                   : one == pairs[1].bank1 ? QStringLiteral("version 1")
                                                           : QStringLiteral("torn"),
                               two == pairs[0].bank2       ? QStringLiteral("version 0")
                                   : two == pairs[1].bank2 ? QStringLiteral("version 1")
                                                           : QStringLiteral("torn"))));
        if ((pair0 ? 0 : 1) == version && earlier != one)
            killedAfter = true;
        else
            killedBefore = true;
        if (!leftovers(config).isEmpty()) {
            QVERIFY(compileToEnd(config));
            QCOMPARE(leftovers(config), QStringList());
        }
    }
    QVERIFY2(killedBefore && killedAfter, "the kills did not spread over the compile's run: nothing was tested");
}

QTEST_GUILESS_MAIN(TestRobustnessCompile)
#include "test_robustness_compile.moc"
