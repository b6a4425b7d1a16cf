#pragma once
// Verifying the BACnet rules against the live slaves: each enabled read and write rule's property
// is read from its slave, as the converter will ask for it, and what came back is held against
// the rule. Nothing is written.

#include "bacnet/BACnetAccessData.h"
#include "bacnetip/BACnetClient.h"

#include <QList>
#include <QObject>
#include <QString>

namespace tarvex {

enum class VerifyStatus {
    Ok, // value and its data type
    NoAnswer,
    UnknownObject,
    UnknownProperty,
    TypeMismatch, // the data type or size does not fit the rule's Data Type or NumByte
    NotCommandable, // a write rule's object has no priority array
    OutOfRange, // the value does not fit into what the rule carries
    OtherError, // another Error, a Reject or an Abort (detail names it)
    NotChecked, // the rule cannot be asked for (detail says why)
};

// "OK", "no answer", "unknown object", ... as the command line and the window show them.
QString verifyStatusText(VerifyStatus status);

struct RuleVerdict {
    BACnetTable table = BACnetTable::Read;
    int row = 0; // 1-based row of the table
    QString slave; // the address as the rule holds it
    QString object; // "Analog Value 3"
    QString property; // the rule's property text
    VerifyStatus status = VerifyStatus::NoAnswer;
    QString value; // what the slave answered (Ok, TypeMismatch, OutOfRange)
    QString dataType; // the answer's data type name ("Real")
    QString detail; // for the user: why it is not OK
};

// The requests a verification sends for a rule: its property, and for a write rule on the present
// value its priority array. Nothing for a rule that cannot be asked (bad address or object).
struct RuleQuestion {
    RuleVerdict verdict; // filled but for the answer
    std::optional<ReadRequest> read;
    bool askCommandable = false;
    int numBytes = 0;
    int dataTypeTag = -1; // write rules: the application tag of the rule's Data Type
};
QList<RuleQuestion> ruleQuestions(const BACnetAccessData& data, int bacnetType, quint16 port);

// The verdict on one rule from the answers.
RuleVerdict judge(
    const RuleQuestion& question, const ReadResult& value, const std::optional<ReadResult>& priorityArray);

class RuleVerifier : public QObject {
    Q_OBJECT
public:
    explicit RuleVerifier(BACnetClient& client, QObject* parent = nullptr);

    void start(const QList<RuleQuestion>& questions);
    void cancel();
    bool running() const { return running_; }
    const QList<RuleVerdict>& verdicts() const { return verdicts_; }
    bool allOk() const;

signals:
    void progressChanged(int done, int total);
    void verdictReady(int index);
    void finished(bool cancelled);

private:
    void feed();
    void answered(int index);

    BACnetClient& client_;
    QList<RuleQuestion> questions_;
    QList<RuleVerdict> verdicts_;
    QList<std::optional<ReadResult>> values_;
    QList<std::optional<ReadResult>> priorities_;
    int next_ = 0;
    int pending_ = 0;
    int done_ = 0;
    bool running_ = false;
    quint64 generation_ = 0;
};

} // namespace tarvex
