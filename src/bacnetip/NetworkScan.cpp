/*
 * Finds BACnet/IP devices, reads the objects of one of them and turns those into EDE text.
 * NetworkScan sends its Who-Is requests at once, then collects devices from the client's signal
 * until a timer sees the waiting time run out. DeviceObjectReader first obtains the object list,
 * whole or item by item, then the details of each object; each current answer leads back to
 * step(), which sends more or finishes. A generation number separates the answers of the current
 * run from late ones. The EDE functions work on the finished object list alone.
 */
#include "bacnetip/NetworkScan.h"

#include "bacnet/BACnetUnits.h"
#include "common/csv.h"

#include <QDateTime>

#include <algorithm>

namespace tarvex {

namespace {

// The end of a scan is noticed on a tick, so it can come about this much later than waitMs.
constexpr int kTickMs = 50;

bool isAnalog(quint32 type)
{
    return type <= 2 || type == 46; // analog input, output, value; large analog value
}

// The properties read of each object after its name.
QList<quint32> detailsOf(const ObjectId& id)
{
    QList<quint32> props{Prop::ObjectName, Prop::Description};
    if (id.type == kDeviceObjectType)
        return props;
    if (isAnalog(id.type))
        props.append(Prop::Units);
    // Other types get no present value or priority array request. The priority array is asked for
    // only where the type is writable, as it decides whether the object counts as commandable.
    if (isKnownEdeType(int(id.type))) {
        props.append(Prop::PresentValue);
        if (isWritableEdeType(int(id.type)))
            props.append(Prop::PriorityArray);
    }
    return props;
}

} // namespace

NetworkScan::NetworkScan(BACnetClient& client, QObject* parent)
    : QObject(parent)
    , client_(client)
{
    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, &NetworkScan::tick);
    connect(&client_, &BACnetClient::deviceFound, this, &NetworkScan::found);
}

void NetworkScan::start(const ScanSettings& settings)
{
    // running_ must be true before the first Who-Is, because found() drops devices while it is
    // false. The clock starts after the last request, so sending does not use up the waiting time.
    settings_ = settings;
    devices_.clear();
    running_ = true;
    for (const BACnetPeer& peer : settings_.targets)
        client_.whoIs(peer, settings_.low, settings_.high, false);
    for (const BACnetPeer& peer : settings_.broadcasts)
        client_.whoIs(peer, settings_.low, settings_.high, true);
    clock_.start();
    ticker_.start();
    emit progressChanged(0);
}

int NetworkScan::progress() const
{
    if (!running_)
        return 100;
    // At least 1, so that a waiting time of 0 does not divide by zero. With waitMs 3000 and 750 ms
    // elapsed the result is 750 * 100 / 3000 = 25.
    const qint64 wait = qMax(1, settings_.waitMs);
    return int(std::clamp<qint64>(clock_.elapsed() * 100 / wait, 0, 100));
}

void NetworkScan::found(const DeviceFound& device)
{
    if (!running_)
        return;
    // The range applies only when both limits are set, the limits themselves included. An I-Am
    // outside it can still arrive, for instance as the answer to another program's broadcast.
    if (settings_.low && settings_.high
        && (device.info.instance < *settings_.low || device.info.instance > *settings_.high))
        return;
    // A device that answers several requests is listed once. The address and the route count too,
    // so two devices sharing instance 5 at different addresses both appear.
    for (const DeviceFound& known : std::as_const(devices_)) {
        if (known.info.instance == device.info.instance && known.peer == device.peer && known.source == device.source)
            return;
    }
    devices_.append(device);
    emit deviceFound(device);
}

void NetworkScan::tick()
{
    if (!running_)
        return;
    emit progressChanged(progress());
    if (clock_.elapsed() >= settings_.waitMs)
        end(false);
}

void NetworkScan::cancel()
{
    if (running_)
        end(true);
}

void NetworkScan::end(bool cancelled)
{
    // The state is settled before the signals go out, so a slot connected to finished() can start
    // the next scan.
    running_ = false;
    ticker_.stop();
    emit progressChanged(100);
    emit finished(cancelled);
}

DeviceObjectReader::DeviceObjectReader(BACnetClient& client, QObject* parent)
    : QObject(parent)
    , client_(client)
{ }

void DeviceObjectReader::start(
    const BACnetPeer& peer, quint32 deviceInstance, quint32 maxApdu, const std::optional<Route>& route)
{
    // Answers still on their way from an earlier run carry the old number and are ignored, which
    // is why pendingHere_ can restart at 0 below.
    ++generation_;
    peer_ = peer;
    route_ = route;
    device_ = deviceInstance;
    maxApdu_ = maxApdu == 0 ? quint32(kMaxApduAccepted) : qMin<quint32>(maxApdu, kMaxApduAccepted);
    objects_.clear();
    error_.clear();
    byIndex_ = false;
    listLength_ = 0;
    nextItem_ = 1;
    nextDetail_ = 0;
    pendingHere_ = 0;
    done_ = 0;
    // The request for the whole list; later steps add theirs as they become known.
    total_ = 1;
    running_ = true;
    readWholeList();
}

void DeviceObjectReader::cancel()
{
    if (!running_)
        return;
    // Raised before cancelAll(), so any results the client reports for the cancelled requests are
    // ignored and finished() is emitted once.
    ++generation_;
    running_ = false;
    error_ = QStringLiteral("cancelled");
    pendingHere_ = 0;
    client_.cancelAll();
    emit finished(false);
}

// Sends one read and wraps its handler with the bookkeeping. The count goes up before read(), so
// it is right even if the answer comes during that call. On the answer it goes down before done()
// runs: a handler that sends a follow-up request raises it again, and step() then does not take
// the run for finished.
void DeviceObjectReader::request(
    const ObjectId& object, quint32 property, std::optional<quint32> index, std::function<void(const ReadResult&)> done)
{
    ++pendingHere_;
    const quint64 generation = generation_;
    ReadRequest r{peer_, route_, object, property, index};
    client_.read(r, [this, generation, done = std::move(done)](const ReadResult& result) {
        if (generation != generation_)
            return;
        --pendingHere_;
        ++done_;
        done(result);
        if (running_)
            step();
    });
}

void DeviceObjectReader::fail(const QString& why)
{
    if (!running_)
        return;
    // Requests still outstanding are not withdrawn here; the new number makes their answers count
    // for nothing.
    ++generation_;
    running_ = false;
    error_ = why;
    emit finished(false);
}

void DeviceObjectReader::readWholeList()
{
    request({kDeviceObjectType, device_}, Prop::ObjectList, std::nullopt, [this](const ReadResult& r) {
        if (r.ok()) {
            listRead(r.values);
            return;
        }
        // These answers show that the device is there but did not deliver the list in one piece,
        // for example an Abort because segmentation is not supported, so the items are read
        // singly. An unknown object or property, no answer or an unreadable one ends the run.
        const bool tooLong = r.status == ReadResult::Status::Abort || r.status == ReadResult::Status::Reject
            || (r.status == ReadResult::Status::Error && r.error.errorCode != ErrorCode::UnknownObject
                && r.error.errorCode != ErrorCode::UnknownProperty);
        if (tooLong)
            readListLength();
        else
            fail(r.describe());
    });
}

void DeviceObjectReader::readListLength()
{
    byIndex_ = true;
    ++total_;
    // Index 0 of an array property holds its length.
    request({kDeviceObjectType, device_}, Prop::ObjectList, 0u, [this](const ReadResult& r) {
        if (!r.ok() || r.values.size() != 1 || r.values.first().tag != BACnetValue::Unsigned
            || r.values.first().unsignedValue > kMaxInstance) {
            fail(r.ok() ? QStringLiteral("the length of the object list is not a number") : r.describe());
            return;
        }
        listLength_ = quint32(r.values.first().unsignedValue);
        // All places exist before the items are asked for, so answers may arrive in any order. A
        // length of 40 brings total_ to 1 + 1 + 40 = 42.
        objects_.resize(qsizetype(listLength_));
        total_ += int(listLength_);
        nextItem_ = 1;
    });
}

void DeviceObjectReader::listRead(const QList<BACnetValue>& values)
{
    objects_.reserve(values.size());
    for (const BACnetValue& v : values) {
        if (v.tag != BACnetValue::ObjectIdentifier) {
            fail(QStringLiteral("the object list holds a value that is no object"));
            return;
        }
        ScannedObject o;
        o.id = v.object;
        objects_.append(o);
    }
    listLength_ = quint32(objects_.size());
    // Marks every item as already fetched, so feed() goes straight to the details when step()
    // follows this handler.
    nextItem_ = listLength_ + 1;
}

void DeviceObjectReader::step()
{
    if (!running_)
        return;
    feed();
    // Nothing outstanding after feed() had its chance to send means that all is read; an empty
    // object list ends here as well. running_ is tested again because feed() may have ended the
    // run.
    if (running_ && pendingHere_ == 0) {
        running_ = false;
        ++generation_;
        emit progressChanged(done_, total_);
        emit finished(true);
        return;
    }
    emit progressChanged(done_, total_);
}

void DeviceObjectReader::feed()
{
    // Enough requests for the client's bound, no more: the rest waits here as counters.
    const int window = qMax(1, qMin(client_.options().maxOutstanding, client_.options().maxPerPeer));
    while (running_ && pendingHere_ < window && byIndex_ && nextItem_ <= listLength_) {
        const quint32 item = nextItem_++;
        request({kDeviceObjectType, device_}, Prop::ObjectList, item, [this, item](const ReadResult& r) {
            if (!r.ok() || r.values.size() != 1 || r.values.first().tag != BACnetValue::ObjectIdentifier) {
                fail(QStringLiteral("object list item %1: %2")
                         .arg(item)
                         .arg(r.ok() ? QStringLiteral("no object") : r.describe()));
                return;
            }
            // Array items count from 1, the list from 0: item 1 goes to place 0.
            objects_[qsizetype(item) - 1].id = r.values.first().object;
        });
    }
    // The details start once every item of the list has been asked for; they wait for the
    // answers of the last items, whose objects they need.
    if (nextItem_ <= listLength_ || (byIndex_ && nextDetail_ == 0 && pendingHere_ > 0))
        return;
    while (running_ && pendingHere_ < window && nextDetail_ < objects_.size()) {
        const int index = nextDetail_++;
        const ObjectId id = objects_.at(index).id;
        const QList<quint32> props = detailsOf(id);
        // The total grows object by object, so it keeps rising while the details are read; an
        // analog object of a type without a present value here adds 3.
        total_ += int(props.size());
        for (const quint32 prop : props) {
            // Only the length of the priority array is read: an answer is enough to show that the
            // object has one, and its entries are not needed.
            const std::optional<quint32> arrayIndex
                = prop == Prop::PriorityArray ? std::optional<quint32>(0) : std::nullopt;
            request(id, prop, arrayIndex, [this, index, prop](const ReadResult& r) {
                ScannedObject& o = objects_[index];
                if (!r.ok() || r.values.isEmpty()) {
                    // An optional property the object does not have: left empty.
                    if (r.status == ReadResult::Status::NoAnswer || r.status == ReadResult::Status::Unreadable)
                        fail(QStringLiteral("%1 %2: %3")
                                 .arg(objectTypeName(o.id.type))
                                 .arg(o.id.instance)
                                 .arg(r.describe()));
                    return;
                }
                const BACnetValue& v = r.values.first();
                switch (prop) {
                case Prop::ObjectName:
                    o.name = v.text;
                    break;
                case Prop::Description:
                    o.description = v.text;
                    break;
                case Prop::Units:
                    if (v.tag == BACnetValue::Enumerated)
                        o.units = quint32(v.unsignedValue);
                    break;
                case Prop::PresentValue:
                    // Only the data type is kept, not the value.
                    o.presentValueTag = v.tag;
                    break;
                case Prop::PriorityArray:
                    o.commandable = true;
                    break;
                default:
                    break;
                }
            });
        }
    }
}

QList<EdeObject> edeObjectsOf(quint32 deviceInstance, const QList<ScannedObject>& objects)
{
    // Through the file bytes, so the objects are what any reader of the file would list.
    return parseEde(edeFileBytes(QString(), deviceInstance, objects)).objects;
}

QByteArray edeFileBytes(const QString& projectName, quint32 deviceInstance, const QList<ScannedObject>& objects)
{
    const QChar sep = QLatin1Char(';');
    QString text;
    auto line = [&](const QStringList& fields) { text += delimitedLine(fields, sep) + QStringLiteral("\r\n"); };
    line({QStringLiteral("PROJECT_NAME"), projectName});
    line({QStringLiteral("VERSION_OF_REFERENCEFILE"), QStringLiteral("1")});
    // The current time goes into the text, so the same objects give different bytes from one
    // second to the next.
    line({QStringLiteral("TIMESTAMP_OF_LAST_CHANGE"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
    line({QStringLiteral("AUTHOR_OF_LAST_CHANGE"), QStringLiteral("Tarvex")});
    line({QStringLiteral("VERSION_OF_LAYOUT"), QStringLiteral("2.2")});
    text += QStringLiteral("#mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;optional;optional;"
                           "optional;optional;optional;optional;optional;optional;optional\r\n"
                           "# keyname;device obj.-instance;object-name;object-type;object-instance;description;"
                           "present-value-default;min-present-value;max-present-value;settable;supports COV;"
                           "hi-limit;low-limit;state-text-reference;unit-code;vendor-specific-address\r\n");
    for (const ScannedObject& o : objects) {
        // The 16 fields must stay in the order of the heading above. The key joins type and
        // instance, so analog value 5 becomes "2_5". Settable is Y only for an object whose
        // priority array answered, and the unit stays empty if none was read.
        line({QStringLiteral("%1_%2").arg(o.id.type).arg(o.id.instance), QString::number(deviceInstance), o.name,
            QString::number(o.id.type), QString::number(o.id.instance), o.description, QString(), QString(), QString(),
            o.commandable ? QStringLiteral("Y") : QStringLiteral("N"), QStringLiteral("N"), QString(), QString(),
            QString(), o.units ? QString::number(*o.units) : QString(), QString()});
    }
    // The UTF-8 byte order mark tells spreadsheet programs how to read names with accents or
    // umlauts.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tarvex
