#pragma once
// The reachability check of the Update Device window: does the device answer ICMP echo?

#include "update/EchoClient.h"

#include <QElapsedTimer>
#include <QString>

namespace tarvex {

inline constexpr int kEchoTimeoutMs = 400; // the longest wait for one reply
inline constexpr int kCheckLimitMs = 5000; // no new attempt after this time
inline constexpr int kCheckStepMs = 10; // one wait step, events handled
inline constexpr int kSuccessesNeeded = 2;

// ping_res: the outcome of the last echo attempt.
enum class PingResult {
    None = 0, // no reply recorded
    Answered = 1, // reply with data
    NoAnswer = 2, // reply without data (time-out)
};

// The clock and the wait of the check, replaceable so tests run it on fake time.
class CheckTiming {
public:
    virtual ~CheckTiming() = default;
    virtual qint64 nowMs() = 0;
    // Waits ms milliseconds while the user interface handles its events.
    virtual void waitStep(int ms) = 0;
};

// The real clock; each step runs the event loop for its time, so windows repaint.
class SystemCheckTiming : public CheckTiming {
public:
    SystemCheckTiming();
    qint64 nowMs() override;
    void waitStep(int ms) override;

private:
    QElapsedTimer clock_;
};

// PingReply: records the outcome of one reply, Answered with data, NoAnswer without.
inline void PingReply(PingResult& result, int bytesReceived)
{
    result = bytesReceived > 0 ? PingResult::Answered : PingResult::NoAnswer;
}

// pingHost: echo attempts carrying host as their data until two are answered or 5 s have passed
// (tested after each attempt). True exactly when the last attempt was answered. An error of the
// echo client ends the check at once with false and leaves the result as it was; *systemError
// then holds what the system said (no route to the network, no permission), or stays empty when
// the address itself is unusable.
bool pingHost(
    EchoClient& client, const QString& host, PingResult& result, CheckTiming& timing, QString* systemError = nullptr);

} // namespace tarvex
