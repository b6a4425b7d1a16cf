#pragma once
// Stand-ins for what Update Device talks to: an echo client and a clock on fake time, so the
// reachability check runs in microseconds, and a stand-in update tool.

#include "update/EchoClient.h"
#include "update/ReachabilityCheck.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace tarvex::testing {

class FakeTiming : public CheckTiming {
public:
    qint64 nowMs() override { return now; }
    void waitStep(int ms) override
    {
        now += ms;
        ++steps;
        if (onStep)
            onStep();
    }
    void advance(qint64 ms) { now += ms; }

    qint64 now = 1000000; // any start; the check only uses differences
    int steps = 0;
    std::function<void()> onStep;
};

// Answers from a script; the last entry repeats. A reply costs 2 ms, a missing one the whole
// time-out, of the fake clock.
class ScriptedEcho : public EchoClient {
public:
    struct Call {
        QString host;
        QByteArray data;
        int timeoutMs;
    };

    explicit ScriptedEcho(FakeTiming* timing = nullptr, QList<EchoOutcome> script = {EchoOutcome::reply(13)})
        : timing_(timing)
        , script_(std::move(script))
    { }

    void setScript(QList<EchoOutcome> script) { script_ = std::move(script); }

    EchoOutcome echo(const QString& host, const QByteArray& data, int timeoutMs) override
    {
        calls.append({host, data, timeoutMs});
        const EchoOutcome outcome = script_.value(qMin(calls.size(), script_.size()) - 1);
        if (timing_)
            timing_->advance(outcome.kind == EchoOutcome::Kind::NoReply ? timeoutMs : 2);
        return outcome;
    }

    QList<Call> calls;

private:
    FakeTiming* timing_;
    QList<EchoOutcome> script_;
};

// Writes an executable shell script as the update tool of programDir (the body follows
// "#!/bin/sh"). Returns its path, or an empty string when it cannot be written.
QString writeUpdateTool(const QString& programDir, const QByteArray& body);

} // namespace tarvex::testing
