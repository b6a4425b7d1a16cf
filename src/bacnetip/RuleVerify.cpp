/*
 * Turns enabled BACnet rules into read requests, sends them through the client and judges what
 * comes back against the rule. ruleQuestions builds one question per enabled rule with its verdict
 * partly filled; RuleVerifier::start takes that list, feed sends requests as the window allows,
 * and answered calls judge once a rule's answers are in. One index ties together a rule's entries
 * in the questions, verdicts, values and priorities lists. Each callback carries the generation of
 * its run, and a start, cancel or finish raises that number, so late answers change nothing.
 */
#include "bacnetip/RuleVerify.h"

#include "bacnet/BACnetVocabulary.h"
#include "common/ip.h"
#include "common/text.h"
#include "image/Compiler.h"

namespace tarvex {

namespace {

QString dataTypeNameOf(int tag)
{
    for (const BACnetDataTypeInfo& t : bacnetDataTypes()) {
        if (t.tag == tag)
            return t.name;
    }
    return tag == BACnetValue::Constructed ? QStringLiteral("Constructed") : QStringLiteral("tag %1").arg(tag);
}

// The octets a fixed-size or string value takes in the converter; -1 for the integers, whose
// size follows their value.
int sizeOf(const BACnetValue& v)
{
    switch (v.tag) {
    case BACnetValue::Null:
        return 0;
    case BACnetValue::Boolean:
        return 1;
    case BACnetValue::Real:
    case BACnetValue::Date:
    case BACnetValue::Time:
    case BACnetValue::ObjectIdentifier:
        return 4;
    case BACnetValue::Double:
        return 8;
    case BACnetValue::OctetString:
        return int(v.length);
    case BACnetValue::CharacterString:
    case BACnetValue::BitString:
        return int(v.length) - 1; // without the character set or unused-bits octet
    case BACnetValue::Unsigned:
    case BACnetValue::Signed:
    case BACnetValue::Enumerated:
        return -1;
    default:
        return 1 << 20; // a constructed value fits no rule
    }
}

// Whether an integer value fits into n octets.
bool integerFits(const BACnetValue& v, int n)
{
    // Shifting a 64-bit one by 64 is undefined, so eight octets or more must return before the
    // shifts below; every 64-bit value fits them anyway.
    if (n >= 8)
        return true;
    if (n <= 0)
        return false;
    const int bits = n * 8;
    // With n = 2, bits is 16: a signed value must lie in -32768..32767, an unsigned or enumerated
    // one below 65536.
    if (v.tag == BACnetValue::Signed)
        return v.signedValue >= -(qint64(1) << (bits - 1)) && v.signedValue < (qint64(1) << (bits - 1));
    return v.unsignedValue < (quint64(1) << bits);
}

// Fills the verdict's labels and the rule's size first, so that even a rule that cannot be asked
// is listed with its row and object. Both early returns leave read empty; feed then passes the
// question straight to answered, and the NotChecked set here stays as the final verdict.
template <typename Row>
RuleQuestion questionOf(const Row& row, BACnetTable table, int rowNumber, int bacnetType, quint16 port)
{
    RuleQuestion q;
    RuleVerdict& v = q.verdict;
    v.table = table;
    v.row = rowNumber;
    v.slave = row.IP_Address_Slave_ID;
    v.object = trimBlanks(row.Object_Type) + QLatin1Char(' ') + trimBlanks(row.Instance);
    v.property = row.Property;
    // What the converter will send: the compiled rule's object, property and destination.
    const image::BACnetRuleRecord record = compileBACnetRule(row, bacnetType);
    q.numBytes = record.numBytes;
    // For read rows dataTypeTag stays -1, which makes judge skip its comparison of types; only
    // size and range then count.
    if constexpr (std::is_same_v<Row, BACnetWriteRow>)
        q.dataTypeTag = record.dataTypeTag;
    const std::optional<QString> address = plainIPv4(trimBlanks(row.IP_Address_Slave_ID));
    const std::optional<qint64> instance = parseInt64(row.Instance);
    if (!address) {
        v.status = VerifyStatus::NotChecked;
        v.detail = QStringLiteral("the slave address is not an IPv4 address");
        return q;
    }
    // A BACnet object type has 10 bits, hence the limit of 1023. The instance is range-checked as
    // a signed 64-bit number before the cast to quint32 below, otherwise a negative or too large
    // one would wrap into another object's instance.
    if (record.objectType > 1023 || !instance || *instance < 0 || *instance > kMaxInstance) {
        v.status = VerifyStatus::NotChecked;
        v.detail = QStringLiteral("the object type or instance is not a BACnet object");
        return q;
    }
    ReadRequest r;
    r.peer = BACnetPeer{QHostAddress(*address), port};
    r.object = ObjectId{record.objectType, quint32(*instance)};
    r.property = record.property;
    if (record.destinationFlags & image::bacnetRule::kRouted) {
        Route route;
        route.network = record.destinationNetwork;
        // The length is capped at the size of the address array, so the copy cannot read past its
        // end.
        const int length = qMin<int>(record.destinationLength, int(record.destinationAddress.size()));
        route.address = QByteArray(reinterpret_cast<const char*>(record.destinationAddress.data()), length);
        r.route = route;
    }
    q.read = r;
    q.askCommandable = table == BACnetTable::Write && record.property == Prop::PresentValue;
    return q;
}

// Expects a result that is not ok. The error code is looked at only when the status is Error; a
// Reject, an Abort or an Error with another code ends as OtherError, and judge adds the
// description that tells them apart.
VerifyStatus statusOfError(const ReadResult& r)
{
    if (r.status == ReadResult::Status::NoAnswer)
        return VerifyStatus::NoAnswer;
    if (r.status == ReadResult::Status::Error && r.error.errorCode == ErrorCode::UnknownObject)
        return VerifyStatus::UnknownObject;
    if (r.status == ReadResult::Status::Error && r.error.errorCode == ErrorCode::UnknownProperty)
        return VerifyStatus::UnknownProperty;
    return VerifyStatus::OtherError;
}

} // namespace

QString verifyStatusText(VerifyStatus status)
{
    switch (status) {
    case VerifyStatus::Ok:
        return QStringLiteral("OK");
    case VerifyStatus::NoAnswer:
        return QStringLiteral("no answer");
    case VerifyStatus::UnknownObject:
        return QStringLiteral("unknown object");
    case VerifyStatus::UnknownProperty:
        return QStringLiteral("unknown property");
    case VerifyStatus::TypeMismatch:
        return QStringLiteral("data type or size does not fit");
    case VerifyStatus::NotCommandable:
        return QStringLiteral("not commandable");
    case VerifyStatus::OutOfRange:
        return QStringLiteral("value out of range");
    case VerifyStatus::OtherError:
        return QStringLiteral("error");
    case VerifyStatus::NotChecked:
        return QStringLiteral("not checked");
    }
    // Reached only by a number outside the enumeration. The switch has no default, so compilers
    // can warn when a new status lacks its text.
    return {};
}

// Read rules come first, then write rules, each in table order. Disabled rows are skipped but
// still counted: with row 2 disabled the questions carry rows 1 and 3, so a question's index is
// not its row number.
QList<RuleQuestion> ruleQuestions(const BACnetAccessData& data, int bacnetType, quint16 port)
{
    QList<RuleQuestion> out;
    const qsizetype reads = bacnetRuleCount(data.ReadRows, bacnetType);
    for (qsizetype i = 0; i < reads; ++i) {
        if (isEnabled(data.ReadRows.at(i)))
            out.append(questionOf(data.ReadRows.at(i), BACnetTable::Read, int(i + 1), bacnetType, port));
    }
    const qsizetype writes = bacnetRuleCount(data.WriteRows, bacnetType);
    for (qsizetype i = 0; i < writes; ++i) {
        if (isEnabled(data.WriteRows.at(i)))
            out.append(questionOf(data.WriteRows.at(i), BACnetTable::Write, int(i + 1), bacnetType, port));
    }
    return out;
}

// The first check that fails decides the verdict, in this order: failed read, number of values,
// data type, size, priority array, integer range. An integer too large for a rule whose object
// also lacks a priority array is therefore reported as NotCommandable, not OutOfRange.
RuleVerdict judge(const RuleQuestion& question, const ReadResult& value, const std::optional<ReadResult>& priorityArray)
{
    RuleVerdict v = question.verdict;
    if (!value.ok()) {
        v.status = statusOfError(value);
        v.detail = value.describe();
        return v;
    }
    if (value.values.size() != 1) {
        v.status = VerifyStatus::TypeMismatch;
        v.value = QStringLiteral("%1 values").arg(value.values.size());
        v.detail
            = QStringLiteral("the slave answers a list of %1 values, the rule carries one").arg(value.values.size());
        return v;
    }
    const BACnetValue& answer = value.values.first();
    v.value = answer.display();
    v.dataType = dataTypeNameOf(answer.tag);
    const int n = question.numBytes;
    if (question.dataTypeTag >= 0 && answer.tag != question.dataTypeTag) {
        v.status = VerifyStatus::TypeMismatch;
        v.detail = QStringLiteral("the slave holds %1, the rule writes %2")
                       .arg(v.dataType, dataTypeNameOf(question.dataTypeTag));
        return v;
    }
    const int size = sizeOf(answer);
    // A value smaller than NByte passes. A Real with NByte 2 fails here, as 4 > 2. Integers have
    // size -1 and fail only at NByte 0, where the text names 1 byte as the least they need; a Null
    // has size 0 and fits even there.
    if (size > n || (size < 0 && n == 0)) {
        v.status = VerifyStatus::TypeMismatch;
        v.detail = QStringLiteral("%1 takes %2 bytes, the rule's NByte is %3")
                       .arg(v.dataType)
                       .arg(size < 0 ? 1 : size)
                       .arg(n);
        return v;
    }
    if (question.askCommandable && priorityArray && !priorityArray->ok()) {
        v.status = priorityArray->status == ReadResult::Status::NoAnswer ? VerifyStatus::NoAnswer
                                                                         : VerifyStatus::NotCommandable;
        v.detail = QStringLiteral("no priority array (%1)").arg(priorityArray->describe());
        return v;
    }
    // Only integers get here with a negative size. An Unsigned 300 with NByte 1 has the right kind
    // of type but is not below 256, so it is OutOfRange rather than TypeMismatch.
    if (size < 0 && !integerFits(answer, n)) {
        v.status = VerifyStatus::OutOfRange;
        v.detail = QStringLiteral("%1 does not fit into %2 bytes").arg(v.value).arg(n);
        return v;
    }
    v.status = VerifyStatus::Ok;
    return v;
}

RuleVerifier::RuleVerifier(BACnetClient& client, QObject* parent)
    : QObject(parent)
    , client_(client)
{ }

// May be called while a run is active: the raised generation makes callbacks of the earlier run
// return before they touch the new lists, where their index would mean another rule. With an empty
// list, feed emits finished before start returns.
void RuleVerifier::start(const QList<RuleQuestion>& questions)
{
    ++generation_;
    questions_ = questions;
    verdicts_.clear();
    verdicts_.reserve(questions_.size());
    for (const RuleQuestion& q : questions_)
        verdicts_.append(q.verdict);
    values_ = QList<std::optional<ReadResult>>(questions_.size());
    priorities_ = QList<std::optional<ReadResult>>(questions_.size());
    next_ = 0;
    pending_ = 0;
    done_ = 0;
    running_ = true;
    emit progressChanged(0, int(questions_.size()));
    feed();
}

// Rules not yet answered hold NoAnswer, so this is false until the last one is judged. An empty
// list gives true, and one NotChecked rule gives false.
bool RuleVerifier::allOk() const
{
    return std::all_of(
        verdicts_.begin(), verdicts_.end(), [](const RuleVerdict& v) { return v.status == VerifyStatus::Ok; });
}

void RuleVerifier::cancel()
{
    if (!running_)
        return;
    // The state changes before cancelAll, so a callback run from inside it would already be
    // outdated and could not feed new requests. Rules still unanswered keep their initial verdict.
    ++generation_;
    running_ = false;
    client_.cancelAll();
    emit finished(true);
}

void RuleVerifier::feed()
{
    // At least one, because with a window of 0 the loop would send nothing and a run with rules
    // left would never finish.
    const int window = qMax(1, client_.options().maxOutstanding);
    // The window is tested per rule, not per request: with a window of 4 and 3 pending, a
    // commandable rule brings the count to 5. running_ is tested each time because a slot called
    // from answered may cancel the run.
    while (running_ && pending_ < window && next_ < questions_.size()) {
        const int index = next_++;
        const RuleQuestion& q = questions_.at(index);
        if (!q.read) {
            answered(index);
            continue;
        }
        const quint64 generation = generation_;
        ++pending_;
        client_.read(*q.read, [this, index, generation](const ReadResult& r) {
            if (generation != generation_)
                return;
            --pending_;
            values_[index] = r;
            answered(index);
            feed();
        });
        if (q.askCommandable) {
            ReadRequest pa = *q.read;
            pa.property = Prop::PriorityArray;
            // Index 0 of a BACnet array is its length, a short answer that is enough to show that
            // the array exists.
            pa.arrayIndex = 0;
            ++pending_;
            client_.read(pa, [this, index, generation](const ReadResult& r) {
                if (generation != generation_)
                    return;
                --pending_;
                priorities_[index] = r;
                answered(index);
                feed();
            });
        }
    }
    // The run is over only when nothing is left to send and nothing is pending. running_ is
    // cleared before the signal, so finished comes once per run and a slot may start the next one.
    if (running_ && pending_ == 0 && next_ >= questions_.size()) {
        running_ = false;
        ++generation_;
        emit finished(false);
    }
}

void RuleVerifier::answered(int index)
{
    const RuleQuestion& q = questions_.at(index);
    // A commandable rule comes here twice, in either order of its answers. The first call returns,
    // the second judges, so done_ counts each rule once.
    if (q.read && (!values_.at(index) || (q.askCommandable && !priorities_.at(index))))
        return; // the other answer is still out
    if (q.read)
        verdicts_[index] = judge(q, *values_.at(index), priorities_.at(index));
    ++done_;
    emit verdictReady(index);
    emit progressChanged(done_, int(questions_.size()));
}

} // namespace tarvex
