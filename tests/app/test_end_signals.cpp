// A desktop's log-out (SIGTERM) or a closed terminal (SIGHUP) once ended Tarvex on the spot and
// its settings were lost: the program now ends as at its close box, and Tarvex.xml is written.

#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

using tarvex::testing::readBytes;

class TestEndSignals : public QObject {
    Q_OBJECT
private slots:
    void settingsAreSavedOnTheSignal_data();
    void settingsAreSavedOnTheSignal();
};

void TestEndSignals::settingsAreSavedOnTheSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, a log-out") << int(SIGTERM);
    QTest::newRow("SIGHUP, a closed terminal") << int(SIGHUP);
}

void TestEndSignals::settingsAreSavedOnTheSignal()
{
    QFETCH(int, signal);
    // A portable folder of its own: the program beside its folders, no Tarvex.xml yet.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Tarvex"));
    QVERIFY(QFile::copy(QStringLiteral(TARVEX_PROGRAM), program));
    QProcess tarvex;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")); // the font libraries'
    tarvex.setProcessEnvironment(env);
    tarvex.setProcessChannelMode(QProcess::ForwardedChannels);
    tarvex.start(program, {});
    QVERIFY(tarvex.waitForStarted(10000));
    // The folders are made once the program stands, its handlers long installed.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.filePath(QStringLiteral("PROJECTS"))).isDir(), 30000);
    QThread::msleep(200);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Tarvex.xml"))));

    QVERIFY(::kill(pid_t(tarvex.processId()), signal) == 0);
    QVERIFY2(tarvex.waitForFinished(30000), "the program did not end");
    QCOMPARE(tarvex.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tarvex.exitCode(), 0);
    const QByteArray settings = readBytes(dir.filePath(QStringLiteral("Tarvex.xml")));
    QVERIFY2(settings.startsWith("<Conf_Settings>"), settings.constData());
}

QTEST_GUILESS_MAIN(TestEndSignals)
#include "test_end_signals.moc"
