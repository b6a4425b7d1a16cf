/*
 * Repeats an echo through the given client and clock until enough replies came or the time is up,
 * and keeps the outcome of the latest attempt in the caller's result. SystemCheckTiming supplies
 * the real clock, started on construction.
 */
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
    // This nested loop also delivers clicks and timers, so the caller can be re-entered before
    // pingHost returns.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool pingHost(EchoClient& client, const QString& host, PingResult& result, CheckTiming& timing, QString* systemError)
{
    result = PingResult::None;
    if (systemError)
        systemError->clear();
    const qint64 t0 = timing.nowMs();
    const QByteArray data = host.toUtf8();
    int successes = 0;
    do {
        const qint64 t1 = timing.nowMs();
        const EchoOutcome outcome = client.echo(host, data, kEchoTimeoutMs);
        if (outcome.kind == EchoOutcome::Kind::Error) {
            if (systemError && !outcome.badAddress)
                *systemError = outcome.error;
            return false;
        }
        PingReply(result, outcome.kind == EchoOutcome::Kind::Reply ? outcome.bytesReceived : 0);
        // Waits at least one step, so events are handled between attempts even when replies come
        // at once.
        do
            timing.waitStep(kCheckStepMs);
        while (result == PingResult::None && timing.nowMs() - t1 <= kEchoTimeoutMs);
        // Successes need not be consecutive: answered, unanswered, answered ends the check with
        // true.
        if (result == PingResult::Answered && ++successes >= kSuccessesNeeded)
            break;
    } while (timing.nowMs() - t0 <= kCheckLimitMs);
    return result == PingResult::Answered;
}

} // namespace tarvex
