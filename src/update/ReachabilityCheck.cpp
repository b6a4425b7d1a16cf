#include "update/ReachabilityCheck.h"

#include <QEventLoop>
#include <QTimer>

namespace tarvex {

SystemCheckTiming::SystemCheckTiming()
{
    clock_.start();
}

qint64 SystemCheckTiming::nowMs()
{
    return clock_.elapsed();
}

void SystemCheckTiming::waitStep(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Send_Ping(EchoClient& client, const QString& host, int& ping_res, CheckTiming& timing)
{
    ping_res = kPingNone;
    const qint64 t0 = timing.nowMs();
    const QByteArray data = host.toUtf8();
    int successes = 0;
    do {
        const qint64 t1 = timing.nowMs();
        const EchoOutcome outcome = client.echo(host, data, kEchoTimeoutMs);
        if (outcome.kind == EchoOutcome::Kind::Error)
            return false;
        PingReply(ping_res, outcome.kind == EchoOutcome::Kind::Reply ? outcome.bytesReceived : 0);
        do
            timing.waitStep(kCheckStepMs);
        while (ping_res == kPingNone && timing.nowMs() - t1 <= kEchoTimeoutMs);
        if (ping_res == kPingAnswered && ++successes >= kSuccessesNeeded)
            break;
    } while (timing.nowMs() - t0 <= kCheckLimitMs);
    return ping_res == kPingAnswered;
}

} // namespace tarvex
