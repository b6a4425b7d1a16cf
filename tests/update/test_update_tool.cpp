// Starting the update tool and waiting for it, with small stand-in tools.

#include "support/Files.h"
#include "support/UpdateStandIns.h"
#include "update/UpdateTool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QStringLiteral("<none>");
}

// Depends on Linux's /proc. Callers check it once where the tool must already be reaped, and poll
// it where the reaping happens later, in the background.
bool processGone(qint64 pid)
{
    // A zombie still has its /proc entry: gone means ended and reaped.
    return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// The working directory belongs to the whole process, so the destructor puts it back even when a
// failed QVERIFY returns early from the test. The old path is taken in the initialiser list,
// before the constructor body changes the directory.
struct CurrentDir {
    explicit CurrentDir(const QString& dir)
        : saved(QDir::currentPath())
    {
        QDir::setCurrent(dir);
    }
    ~CurrentDir() { QDir::setCurrent(saved); }
    QString saved;
};

} // namespace

class TestUpdateTool : public QObject {
    Q_OBJECT
private slots:
    void toolPath();
    void toolLookedForInProgramFolderThenBesideExecutable_data();
    void toolLookedForInProgramFolderThenBesideExecutable();
    void waitsForTool_data();
    void waitsForTool();
    void toolRunningAtLimitKeepsRunning();
    void howTheToolEnded_data();
    void howTheToolEnded();
    void toolWritingAfterTheLimitIsNeverBlocked();
    void toolOutlivesTheProgram();
    void toolThatCannotStartReturnsSilently_data();
    void toolThatCannotStartReturnsSilently();
};

void TestUpdateTool::toolPath()
{
    QCOMPARE(updateToolPath(QStringLiteral("/opt/tarvex")), QStringLiteral("/opt/tarvex/Ethernet_Update"));
}

void TestUpdateTool::toolLookedForInProgramFolderThenBesideExecutable_data()
{
    QTest::addColumn<bool>("inProgramFolder");
    QTest::addColumn<bool>("besideExecutable");
    QTest::addColumn<QString>("found"); // "program" or "executable" folder
    QTest::newRow("both: the program folder's") << true << true << "program";
    QTest::newRow("program folder only") << true << false << "program";
    QTest::newRow("beside the executable only") << false << true << "executable";
    // With no tool in either folder the search still returns a path, the program folder's, so the
    // caller has something definite to try to start or to name in a message.
    QTest::newRow("neither: the program folder's path") << false << false << "program";
}

void TestUpdateTool::toolLookedForInProgramFolderThenBesideExecutable()
{
    QFETCH(bool, inProgramFolder);
    QFETCH(bool, besideExecutable);
    QFETCH(QString, found);
    QTemporaryDir programDir, executableDir;
    if (inProgramFolder)
        QVERIFY(!writeUpdateTool(programDir.path(), "exit 0\n").isEmpty());
    if (besideExecutable)
        QVERIFY(!writeUpdateTool(executableDir.path(), "exit 0\n").isEmpty());
    const QString expected
        = updateToolPath(found == QLatin1String("program") ? programDir.path() : executableDir.path());
    QCOMPARE(findUpdateTool(programDir.path(), executableDir.path()), expected);
    // The portable layout: one folder.
    QCOMPARE(findUpdateTool(programDir.path(), programDir.path()), updateToolPath(programDir.path()));
}

void TestUpdateTool::waitsForTool_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("arguments");
    QTest::newRow("no parameter, as the update starts it") << QString() << QString();
    // The quotes group "two words" into one argument and are dropped. A shell would expand $HOME
    // and end the command at the semicolon; here both must arrive as typed.
    QTest::newRow("parameter split into arguments, no shell")
        << QStringLiteral("-q \"two words\" $HOME;x") << QStringLiteral("[-q][two words][$HOME;x]");
}

void TestUpdateTool::waitsForTool()
{
    QFETCH(QString, parameter);
    QFETCH(QString, arguments);

    QTemporaryDir programDir;
    QTemporaryDir workDir;
    const QString marks = programDir.path();
    QVERIFY(!writeUpdateTool(programDir.path(),
        "pwd -P > '" + marks.toUtf8()
            + "/cwd'\n"
              "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '"
            + marks.toUtf8()
            + "/args'\n"
              "sleep 0.3\n")
                 .isEmpty());

    // A folder other than the tool's own, so that the recorded directory shows the tool inherits
    // the caller's working directory and is not moved to the folder it lies in.
    CurrentDir cwd(workDir.path());
    bool eventHandled = false;
    // The timer belongs to this test alone: were it left queued, a later test's event loop would
    // run it and write into this finished stack frame.
    QObject scope;
    // A zero timer fires as soon as this thread's event loop runs, so the flag stays false only if
    // the wait handles no events.
    QTimer::singleShot(0, &scope, [&] { eventHandled = true; });
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runAndWait(updateToolPath(programDir.path()), parameter, false, 5000);
    const qint64 elapsed = clock.elapsed();

    QVERIFY(run.started);
    QVERIFY(run.ended);
    // The tool sleeps 300 ms: 280 leaves a little slack for the clocks, and 3000 lies well below
    // the 5000 ms limit, so the wait must have ended with the tool and not at the limit.
    QVERIFY2(elapsed >= 280 && elapsed < 3000, qPrintable(QString::number(elapsed)));
    QVERIFY2(!eventHandled, "events were handled during the wait");
    QCOMPARE(readText(marks + "/cwd"), QFileInfo(workDir.path()).canonicalFilePath());
    QCOMPARE(readText(marks + "/args"), arguments);
    // Checked once, without polling: when the wait reports the tool as ended, its process must
    // already be reaped.
    QVERIFY(processGone(run.pid));
}

void TestUpdateTool::toolRunningAtLimitKeepsRunning()
{
    QTemporaryDir programDir;
    const QString done = programDir.filePath(QStringLiteral("done"));
    QVERIFY(!writeUpdateTool(programDir.path(), "sleep 1.2\necho finished > '" + done.toUtf8() + "'\n").isEmpty());

    QElapsedTimer clock;
    clock.start();
    // The limit of 200 ms falls inside the tool's sleep of 1.2 s. A return before 1000 ms
    // therefore shows that the wait gave up at its limit and did not follow the tool to its end.
    const ToolRun run = runAndWait(updateToolPath(programDir.path()), QString(), false, 200);
    const qint64 elapsed = clock.elapsed();

    QVERIFY(run.started);
    QVERIFY(!run.ended);
    QVERIFY2(elapsed >= 200 && elapsed < 1000, qPrintable(QString::number(elapsed)));
    QVERIFY(!processGone(run.pid));
    // Still running: it finishes its work after the wait has ended, and leaves no zombie behind.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(done), 5000);
    QCOMPARE(readText(done), QStringLiteral("finished"));
    QTRY_VERIFY_WITH_TIMEOUT(processGone(run.pid), 5000);
}

// The exit status, a signal, and what the tool printed on either stream, its last bytes kept.
void TestUpdateTool::howTheToolEnded_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output"); // the output's end (all of it, unless it is long)
    QTest::addColumn<int>("outputSize");

    QTest::newRow("ends well, silent") << QByteArray("exit 0\n") << false << 0 << QByteArray() << 0;
    // The size is 17 bytes for the first line and 24 for the second, newlines included: 41. The
    // lines are expected in the order written, although they go to different streams.
    QTest::newRow("exit 3 after both streams")
        << QByteArray("echo 'sending firmware'\necho 'no answer from 10.0.0.9' >&2\nexit 3\n") << false << 3
        << QByteArray("sending firmware\nno answer from 10.0.0.9\n") << 41;
    QTest::newRow("exit 255") << QByteArray("printf 'x'\nexit 255\n") << false << 255 << QByteArray("x") << 1;
    QTest::newRow("killed by a signal") << QByteArray("echo started\nkill -9 $$\n") << true << 9
                                        << QByteArray("started\n") << 8;
    // The tool prints 100000 letters and then the four bytes of "END" and its newline. The result
    // must be cut to exactly the limit, and cut at the front, since the last lines are the ones
    // kept.
    QTest::newRow("long output keeps its end")
        << QByteArray("head -c 100000 /dev/zero | tr '\\000' 'x'\necho END\nexit 1\n") << false << 1
        << QByteArray("xxxEND\n") << int(kToolOutputLimit);
}

void TestUpdateTool::howTheToolEnded()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, crashed);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(int, outputSize);

    QTemporaryDir programDir;
    QVERIFY(!writeUpdateTool(programDir.path(), body).isEmpty());
    const ToolRun run = runAndWait(updateToolPath(programDir.path()), QString(), false, 5000);
    QVERIFY(run.started);
    QVERIFY(run.ended);
    QCOMPARE(run.crashed, crashed);
    QCOMPARE(run.exitStatus, status);
    // Size and ending work together: for short output, 41 bytes that end in the expected 41 bytes
    // are the whole text. For a silent tool the size alone decides, because every array ends with
    // an empty one.
    QCOMPARE(run.output.size(), qsizetype(outputSize));
    QVERIFY2(run.output.endsWith(output), run.output.right(64).constData());
}

void TestUpdateTool::toolWritingAfterTheLimitIsNeverBlocked()
{
    // Far more than a pipe holds, written after the wait has ended: no one is left to read it
    // but the background, which must, or the tool would hang on its next write.
    QTemporaryDir programDir;
    const QString done = programDir.filePath(QStringLiteral("done"));
    QVERIFY(!writeUpdateTool(programDir.path(),
        "sleep 0.4\nhead -c 400000 /dev/zero\nhead -c 400000 /dev/zero >&2\necho finished > '" + done.toUtf8() + "'\n")
                 .isEmpty());
    // The wait is over after 100 ms, before the first byte is written at 400 ms. The done file
    // comes after both 400000-byte writes, so its appearance proves that neither stream stalled.
    const ToolRun run = runAndWait(updateToolPath(programDir.path()), QString(), false, 100);
    QVERIFY(run.started);
    QVERIFY(!run.ended);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(done), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(processGone(run.pid), 5000);
}

void TestUpdateTool::toolOutlivesTheProgram()
{
    QTemporaryDir programDir;
    const QString done = programDir.filePath(QStringLiteral("done"));
    const QString tool = writeUpdateTool(programDir.path(), "sleep 1\necho finished > '" + done.toUtf8() + "'\n");
    QProcess launcher;
    // A separate program starts the tool, because the test needs a parent process that really ends
    // while the tool is still at work.
    launcher.start(QStringLiteral(TOOL_LAUNCHER), {tool, QStringLiteral("100")});
    QVERIFY(launcher.waitForFinished(5000));
    QCOMPARE(launcher.exitCode(), 0);
    const QStringList run = QString::fromUtf8(launcher.readAllStandardOutput()).split(QLatin1Char(' '));
    // value() gives an empty string when the launcher printed too little, so the comparison fails
    // instead of the index going out of range.
    QCOMPARE(run.value(0), QStringLiteral("1"));
    QCOMPARE(run.value(1), QStringLiteral("0"));
    // The launcher has ended and the tool's work is not done yet, so the launcher did not wait for
    // it. The file appearing afterwards shows that the tool survived its parent.
    QVERIFY(!QFileInfo::exists(done));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(done), 5000);
}

void TestUpdateTool::toolThatCannotStartReturnsSilently_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("not executable") << QStringLiteral("plain file");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestUpdateTool::toolThatCannotStartReturnsSilently()
{
    QFETCH(QString, kind);
    QTemporaryDir programDir;
    const QString path = updateToolPath(programDir.path());
    // The "missing" row takes neither branch, so nothing lies at the path.
    if (kind == QLatin1String("plain file")) {
        writeFile(path, "#!/bin/sh\nexit 0\n");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    }
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = runAndWait(path, QString(), false, 5000);
    QVERIFY(!run.started);
    // Far below the 5000 ms limit: a failed start must return at once and not use up the wait.
    QVERIFY(clock.elapsed() < 500);
}

QTEST_GUILESS_MAIN(TestUpdateTool)
#include "test_update_tool.moc"
