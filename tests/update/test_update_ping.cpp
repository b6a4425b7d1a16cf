// The reachability check: the attempt loop on fake time, and the ICMP client on loopback and
// inside a network namespace of its own.

#include "support/UpdateStandIns.h"
#include "update/EchoClient.h"
#include "update/ReachabilityCheck.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <unistd.h>

using namespace tarvex;
using tarvex::testing::FakeTiming;
using tarvex::testing::ScriptedEcho;
using Kind = EchoOutcome::Kind;

// Tests pingHost and IcmpEchoClient at three levels. Scripted outcomes on a fake clock pin down
// how many attempts the check makes, when it gives up and what it records. The real client is then
// tried in this process, on unusable addresses and on loopback. Last, a probe program is started
// that cuts itself off in its own network, and its printed line, exit code and measured time are
// compared with the row. Where the system does not permit the sockets or the namespace, the
// real-network tests skip instead of failing.
Q_DECLARE_METATYPE(QList<tarvex::EchoOutcome>)

class TestUpdatePing : public QObject {
    Q_OBJECT
private slots:
    void checkLoop_data();
    void checkLoop();
    void checkSendsAddressAsData();
    void unusableAddressIsAnError_data();
    void unusableAddressIsAnError();
    void realEchoToLoopback();
    void echoInPrivateNamespace_data();
    void echoInPrivateNamespace();
};

void TestUpdatePing::checkLoop_data()
{
    // A column's type has to be known to the meta-type system, hence the declaration for this list
    // at the top.
    QTest::addColumn<QList<EchoOutcome>>("script");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<PingResult>("result");
    QTest::addColumn<int>("attempts");

    const EchoOutcome yes = EchoOutcome::reply(13);
    const EchoOutcome no = EchoOutcome::noReply();
    const EchoOutcome broken = EchoOutcome::failure(QStringLiteral("bad address"));

    // A silent attempt costs 400 ms + one 10 ms step, so the 13th ends past 5 s; an empty reply
    // comes at once (12 ms an attempt).
    QTest::newRow("always answered: done after two") << QList{yes} << true << PingResult::Answered << 2;
    // When a script runs out, its last outcome repeats. The answer takes 12 ms and twelve silent
    // attempts 4920 ms, which makes 4932 ms, so a 14th attempt still starts.
    QTest::newRow("answered once, then silent") << QList{yes, no} << false << PingResult::NoAnswer << 14;
    QTest::newRow("never answered") << QList{no} << false << PingResult::NoAnswer << 13;
    QTest::newRow("successes need not follow each other") << QList{yes, no, yes} << true << PingResult::Answered << 3;
    // Twelve silent attempts end at 4920 ms, which leaves time for the two answers needed.
    QTest::newRow("answered late in the time")
        << QList<EchoOutcome>(12, no) + QList{yes, yes} << true << PingResult::Answered << 14;
    // 416 attempts of 12 ms make 4992 ms, still inside the 5 s; the 417th ends at 5004 ms.
    QTest::newRow("reply without data is no answer")
        << QList{EchoOutcome::reply(0)} << false << PingResult::NoAnswer << 417;
    QTest::newRow("error at once: nothing recorded") << QList{broken} << false << PingResult::None << 1;
    QTest::newRow("error keeps the last outcome") << QList{no, broken} << false << PingResult::NoAnswer << 2;
    // The return value says whether the check passed, the result only what the last completed
    // attempt gave, so a failed check can still record Answered.
    QTest::newRow("error after an answer") << QList{yes, broken} << false << PingResult::Answered << 2;
}

void TestUpdatePing::checkLoop()
{
    QFETCH(QList<EchoOutcome>, script);
    QFETCH(bool, answered);
    QFETCH(PingResult, result);
    QFETCH(int, attempts);

    // One clock serves both the scripted echo and the check, so the time taken by attempts and by
    // waiting adds up in one place. It is declared first because the echo keeps a pointer to it.
    FakeTiming timing;
    ScriptedEcho echo(&timing, script);
    const qint64 start = timing.now;
    PingResult recorded = PingResult(-1); // none of the outcomes: the check must set it
    QCOMPARE(pingHost(echo, QStringLiteral("192.168.2.205"), recorded, timing), answered);
    QCOMPARE(recorded, result);
    QCOMPARE(echo.calls.size(), attempts);
    // The upper bound below allows for one silent attempt of 410 ms begun just before the 5 s are
    // over, plus 20 ms to spare. Thirteen silent attempts end at 5330 ms.
    const qint64 elapsed = timing.now - start;
    // A check the device never completes runs until just past 5 s.
    if (!answered && script.last().kind != Kind::Error)
        QVERIFY2(elapsed > 5000 && elapsed < 5000 + 410 + 20, qPrintable(QString::number(elapsed)));
    // Every attempt that got as far as its outcome waits at least one step for the window to repaint.
    const int withOutcome = script.value(attempts - 1, script.last()).kind == Kind::Error ? attempts - 1 : attempts;
    // An attempt that ends in an error stops the check without a wait, so it is left out of the
    // count: for a silent attempt followed by an error, one step is enough.
    QVERIFY(timing.steps >= withOutcome);
}

void TestUpdatePing::checkSendsAddressAsData()
{
    FakeTiming timing;
    ScriptedEcho echo(&timing);
    PingResult result = PingResult::None;
    // The leading zero in "07" shows that the address is passed on as typed, both as host and as
    // data. Success takes two answers, so the loop below has calls to look at.
    QVERIFY(pingHost(echo, QStringLiteral("10.0.0.07"), result, timing));
    for (const ScriptedEcho::Call& call : echo.calls) {
        QCOMPARE(call.host, QStringLiteral("10.0.0.07"));
        QCOMPARE(call.data, QByteArray("10.0.0.07"));
        QCOMPARE(call.timeoutMs, 400);
    }
}

// Several rows are near misses of 127.0.0.1. A lenient parser would read them as loopback and
// could get a reply where an error is wanted.
void TestUpdatePing::unusableAddressIsAnError_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("empty boxes") << QStringLiteral("...");
    QTest::newRow("part above 255") << QStringLiteral("192.168.2.300");
    QTest::newRow("blank in a box") << QStringLiteral("127.0.0. 1");
    QTest::newRow("letters") << QStringLiteral("a.b.c.d");
    QTest::newRow("negative") << QStringLiteral("127.0.0.-1");
    QTest::newRow("fifth part") << QStringLiteral("127.0.0.1.1");
    // The C library's inet_aton accepts this form as 127.0.0.1.
    QTest::newRow("hex") << QStringLiteral("0x7f.0.0.1");
    // These are full-width digits, which a Unicode-aware digit test such as QChar::isDigit
    // accepts.
    QTest::newRow("wide digits") << QStringLiteral("\uff11\uff12\uff17.0.0.1");
}

void TestUpdatePing::unusableAddressIsAnError()
{
    QFETCH(QString, host);
    IcmpEchoClient client;
    const EchoOutcome outcome = client.echo(host, host.toUtf8(), 400);
    QCOMPARE(outcome.kind, Kind::Error);
    QVERIFY(!outcome.error.isEmpty());

    // The check then stops at once with nothing recorded, which the window reports as a bad address.
    SystemCheckTiming timing;
    // Starts from a value outside the outcomes, so None can only come from the check itself.
    PingResult result = PingResult(-1);
    QVERIFY(!pingHost(client, host, result, timing));
    QCOMPARE(result, PingResult::None);
}

void TestUpdatePing::realEchoToLoopback()
{
    IcmpEchoClient client;
    const QString host = QStringLiteral("127.0.0.1");
    const EchoOutcome outcome = client.echo(host, host.toUtf8(), 400);
    // With an address known to be good, an error is taken to mean that this user may not open an
    // ICMP socket.
    if (outcome.kind == Kind::Error)
        QSKIP(qPrintable(QStringLiteral("no ICMP socket for this user: ") + outcome.error));
    QCOMPARE(outcome.kind, Kind::Reply);
    QCOMPARE(outcome.bytesReceived, int(host.size()));

    SystemCheckTiming timing;
    QElapsedTimer clock;
    clock.start();
    PingResult result = PingResult::None;
    QVERIFY(pingHost(client, host, result, timing));
    QCOMPARE(result, PingResult::Answered);
    // Two answered attempts must finish early, far short of the 5 s a silent device takes.
    QVERIFY(clock.elapsed() < 1000);
}

void TestUpdatePing::echoInPrivateNamespace_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");

    QTest::newRow("ping socket answered")
        << QStringList{"dgram", "on", "allowed"} << 0 << QStringLiteral("reply 9") << 0 << 300;
    QTest::newRow("raw socket answered") << QStringList{"raw", "on", "denied"} << 0 << QStringLiteral("reply 9") << 0
                                         << 300;
    // The lower limit lies 10 ms under the 400 ms timeout to allow for clock rounding; the upper
    // one leaves room for a busy machine.
    QTest::newRow("ping socket, no replies")
        << QStringList{"dgram", "off", "allowed"} << 1 << QStringLiteral("noreply") << 390 << 800;
    QTest::newRow("raw socket, no replies")
        << QStringList{"raw", "off", "denied"} << 1 << QStringLiteral("noreply") << 390 << 800;
    // The probe sets the permitted group range to "1 0", which is empty, so even root gets no ping
    // socket.
    QTest::newRow("ping sockets not permitted is an error")
        << QStringList{"dgram", "on", "denied"} << 2 << QStringLiteral("error") << 0 << 300;
    // Replies that must not count: damaged, with other data, or to another request.
    for (const char* kind : {"dgram", "raw"}) {
        const QString ping = QByteArray(kind) == "raw" ? QStringLiteral("denied") : QStringLiteral("allowed");
        // The system's own replies are off, so the forged ones are all that arrives. The good one
        // comes last and is only reached if the four before it are passed over.
        QTest::addRow("%s socket, forged replies passed over", kind)
            << QStringList{QString::fromLatin1(kind), "off", ping, "forge=badsum,otherdata,shortdata,otherseq,good"}
            << 0 << QStringLiteral("reply 9") << 0 << 300;
        // Without the good reply the client must wait out its full timeout; a reply that does not
        // count may not end the wait early.
        QTest::addRow("%s socket, only forged replies", kind)
            << QStringList{QString::fromLatin1(kind), "off", ping, "forge=badsum,otherdata,shortdata,otherseq"} << 1
            << QStringLiteral("noreply") << 390 << 800;
    }
    // Only the loopback network is up: the system refuses the echo, and the check says why.
    QTest::newRow("network unreachable is an error")
        << QStringList{"dgram", "on", "allowed", "host=10.9.8.7"} << 2 << QStringLiteral("error 0 ms") << 0 << 300;
    QTest::newRow("check, network unreachable") << QStringList{"any", "on", "allowed", "check", "host=10.9.8.7"} << 1
                                                << QStringLiteral("check 0 ping_res 0") << 0 << 300;
    // ping_res is the recorded result as a number: 0 when the echo failed at once, 2 after
    // silence. This row runs in real time, hence the 5 s minimum.
    QTest::newRow("check against a silent device")
        << QStringList{"any", "off", "allowed", "check"} << 1 << QStringLiteral("check 0 ping_res 2") << 5000 << 6500;
}

void TestUpdatePing::echoInPrivateNamespace()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);

    if (::geteuid() != 0)
        QSKIP("a network namespace of its own needs root");
    QProcess probe;
    probe.start(QStringLiteral(ECHO_PROBE), arguments);
    // The limit is well above the slowest row, which may take 6.5 s.
    QVERIFY(probe.waitForFinished(20000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    // Must come before the comparisons, as the output is then a setup message and not an outcome.
    if (probe.exitCode() == 77)
        QSKIP(qPrintable(QStringLiteral("no private network namespace here: ") + output));
    QVERIFY2(output.startsWith(outcome), qPrintable(output));
    QCOMPARE(probe.exitCode(), exitCode);
    const qsizetype at = output.indexOf(QStringLiteral(" ms "));
    QVERIFY(at > 0);
    // Takes the number between " ms " and the next blank, so "error 0 ms 1 cannot send" gives 1.
    // Error text may follow it.
    const int ms = output.mid(at + 4).section(QLatin1Char(' '), 0, 0).toInt();
    QVERIFY2(ms >= minMs && ms <= maxMs, qPrintable(output));
    if (arguments.contains(QStringLiteral("host=10.9.8.7")))
        QVERIFY2(
            output.endsWith(QLatin1String("cannot send the echo request: Network is unreachable")), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestUpdatePing)
#include "test_update_ping.moc"
