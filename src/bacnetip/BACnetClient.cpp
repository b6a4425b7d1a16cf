/*
 * Sends Who-Is and ReadProperty requests over one UDP socket and matches each answer to the read
 * that caused it. A read waits in queue_ until startQueued finds room under the limits, gives it
 * an invoke ID and moves it to inFlight_; from there handle or checkTimeouts settles it through
 * finish, which runs its callback. The socket must be bound before reads can go out. perPeer_
 * counts the inFlight_ entries of each peer, so the two have to change together. Callbacks may
 * call back into the client, so the containers are brought up to date before one runs.
 */
#include "bacnetip/BACnetClient.h"

#include "common/ip.h"
#include "common/text.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <limits>

namespace tarvex {

namespace {

// The port takes the low 16 bits and the IPv4 address the 32 above them, which leaves the top 16
// bits clear for keyOf to shift into.
quint64 peerKey(const BACnetPeer& peer)
{
    return (quint64(peer.host.toIPv4Address()) << 16) | peer.port;
}

// The IPv4 address of a datagram's sender, IPv4-mapped IPv6 included.
QHostAddress ipv4Of(const QHostAddress& address)
{
    // An IPv4-mapped sender becomes a plain IPv4 address, so peer texts and comparisons do not
    // depend on the form the socket reports. An address with no IPv4 form passes through
    // unchanged.
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : address;
}

} // namespace

// The port is left out when it is 47808, so parsePeer reads the text back to the same peer only if
// its defaultPort is 47808 too.
QString BACnetPeer::text() const
{
    const QString address = host.toString();
    return port == 47808 ? address : QStringLiteral("%1:%2").arg(address).arg(port);
}

std::optional<BACnetPeer> parsePeer(const QString& text, quint16 defaultPort)
{
    const QString trimmed = trimBlanks(text);
    QString address = trimmed;
    quint16 port = defaultPort;
    // With a colon the whole text must parse as address and port, and the part before the colon is
    // then checked again by plainIPv4 like an address given alone.
    if (const qsizetype colon = trimmed.indexOf(QLatin1Char(':')); colon >= 0) {
        IpPort split;
        if (!parseIPv4Port(trimmed, split))
            return std::nullopt;
        address = trimmed.left(colon);
        port = quint16(split.port);
    }
    const std::optional<QString> plain = plainIPv4(address);
    if (!plain)
        return std::nullopt;
    return BACnetPeer{QHostAddress(*plain), port};
}

// Codes without a name show as numbers: class 2 with code 200 gives "property: 200".
QString ReadResult::describe() const
{
    switch (status) {
    case Status::Ok:
        return QStringLiteral("ok");
    case Status::Error:
        return QStringLiteral("%1: %2").arg(errorClassName(error.errorClass), errorCodeName(error.errorCode));
    case Status::Reject:
        return QStringLiteral("reject: %1").arg(rejectReasonName(reason));
    case Status::Abort:
        return QStringLiteral("abort: %1").arg(abortReasonName(reason));
    case Status::NoAnswer:
        return QStringLiteral("no answer");
    case Status::Cancelled:
        return QStringLiteral("cancelled");
    case Status::Unreadable:
        return QStringLiteral("unreadable answer");
    }
    return {};
}

BACnetClient::BACnetClient(QObject* parent)
    : QObject(parent)
    , socket_(new QUdpSocket(this))
    , timer_(new QTimer(this))
{
    // Deadlines are readings of this running clock, so it has to start before the first request is
    // sent.
    clock_.start();
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &BACnetClient::checkTimeouts);
    connect(socket_, &QUdpSocket::readyRead, this, &BACnetClient::receive);
}

BACnetClient::~BACnetClient()
{
    // Callbacks may point into objects that are going away: they are not run any more.
    inFlight_.clear();
    queue_.clear();
}

// Rebinding closes the old socket first but leaves queued and outstanding requests as they are.
// When both attempts fail, the error text is that of the last one.
BACnetClient::Bound BACnetClient::bind(quint16 port, const QHostAddress& local)
{
    Bound result;
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->close();
    if (socket_->bind(local, port)) {
        // Port 0 lets the system choose a free port. A caller that asked for port 0 itself gets no
        // second attempt, as it would be the same one.
        result.ok = true;
    } else if (port != 0 && socket_->bind(local, 0)) {
        result.ok = true;
        result.fallback = true;
    } else {
        result.error = socket_->errorString();
        return result;
    }
    // Read back from the socket, since after a bind to port 0 only the socket knows the real
    // number.
    result.port = socket_->localPort();
    return result;
}

bool BACnetClient::isBound() const
{
    return socket_->state() == QAbstractSocket::BoundState;
}

quint16 BACnetClient::localPort() const
{
    return socket_->localPort();
}

// The observer sees the frame before it is written. The result of the write is not looked at, so a
// read whose datagram could not leave ends like one that got no answer.
void BACnetClient::send(const QByteArray& frame, const BACnetPeer& peer)
{
    if (sendObserver_)
        sendObserver_(frame, peer);
    socket_->writeDatagram(frame, peer.host, peer.port);
}

// True means only that the request was handed to the socket. Who-Is has no invoke ID, time-out or
// retry; devices that answer are reported through deviceFound.
bool BACnetClient::whoIs(
    const BACnetPeer& peer, std::optional<quint32> low, std::optional<quint32> high, bool broadcast)
{
    if (!isBound())
        return false;
    send(encodeWhoIs(low, high, broadcast), peer);
    return true;
}

// The invoke ID fills the low 8 bits below the peer key: port 47808 (0xBAC0) with invoke ID 5 ends
// in 0xBAC005.
BACnetClient::Key BACnetClient::keyOf(const BACnetPeer& peer, quint8 invokeId)
{
    return (peerKey(peer) << 8) | invokeId;
}

std::optional<quint8> BACnetClient::freeInvokeId(const BACnetPeer& peer)
{
    // Invoke IDs count on per peer, so a late answer to an ID that was given up does not meet a
    // new request at once.
    quint8& next = nextInvoke_[peerKey(peer)];
    // The quint8 counter wraps from 255 to 0, so 256 steps try each ID once; nullopt means they
    // are all in flight to this peer.
    for (int i = 0; i < 256; ++i) {
        const quint8 id = next++;
        if (!inFlight_.contains(keyOf(peer, id)))
            return id;
    }
    return std::nullopt;
}

// The request may be sent before this returns. Without a bound socket, done is called with
// NoAnswer before this returns, so the caller's state must be ready for it.
void BACnetClient::read(const ReadRequest& request, ReadCallback done)
{
    Pending p;
    p.request = request;
    p.done = std::move(done);
    queue_.push_back(std::move(p));
    startQueued();
}

void BACnetClient::startQueued()
{
    if (!isBound()) {
        while (!queue_.empty()) {
            // Taken off the queue before its callback runs, as the callback may queue another read
            // and so enter this method again.
            Pending p = std::move(queue_.front());
            queue_.pop_front();
            ReadResult failed;
            failed.status = ReadResult::Status::NoAnswer;
            if (p.done)
                p.done(failed);
        }
        return;
    }
    // The upper bound of 255 stays below the 256 invoke IDs a peer has. With the default limits,
    // 40 reads to one peer put 16 in flight and leave 24 waiting, while another peer can still get
    // 16.
    const int perPeerLimit = qBound(1, options_.maxPerPeer, 255);
    // Requests to a peer at its limit wait; the others behind them go ahead.
    for (auto it = queue_.begin(); it != queue_.end() && int(inFlight_.size()) < qMax(1, options_.maxOutstanding);) {
        int& count = perPeer_[peerKey(it->request.peer)];
        if (count >= perPeerLimit) {
            ++it;
            continue;
        }
        const std::optional<quint8> id = freeInvokeId(it->request.peer);
        if (!id) {
            ++it;
            continue;
        }
        Pending p = std::move(*it);
        it = queue_.erase(it);
        p.invokeId = *id;
        p.frame = encodeReadProperty(
            p.invokeId, p.request.object, p.request.property, p.request.arrayIndex, p.request.route);
        // With the defaults of 2 retries and 1000 ms, the frame goes out three times and the read
        // ends with NoAnswer after about three seconds.
        p.triesLeft = qMax(0, options_.retries);
        p.deadline = clock_.elapsed() + qMax(1, options_.timeoutMs);
        ++count;
        // Peer and frame are copied because p is moved into inFlight_ before the send.
        const BACnetPeer peer = p.request.peer;
        const QByteArray frame = p.frame;
        inFlight_.insert(keyOf(peer, p.invokeId), std::move(p));
        send(frame, peer);
    }
    scheduleTimer();
}

void BACnetClient::scheduleTimer()
{
    if (inFlight_.isEmpty()) {
        timer_->stop();
        return;
    }
    qint64 first = std::numeric_limits<qint64>::max();
    for (const Pending& p : std::as_const(inFlight_))
        first = qMin(first, p.deadline);
    // A deadline already past gives 0 and fires at once. One further off than 60 seconds wakes the
    // timer early; checkTimeouts then finds nothing expired and the timer is set again.
    timer_->start(int(std::clamp<qint64>(first - clock_.elapsed(), 0, 60000)));
}

void BACnetClient::checkTimeouts()
{
    const qint64 now = clock_.elapsed();
    QList<Key> expired;
    for (auto it = inFlight_.begin(); it != inFlight_.end(); ++it) {
        if (it->deadline > now)
            continue;
        if (it->triesLeft > 0) {
            // The retry repeats the same frame with the same invoke ID, so a late answer to an
            // earlier try still settles the request.
            --it->triesLeft;
            it->deadline = now + qMax(1, options_.timeoutMs);
            send(it->frame, it->request.peer);
        } else {
            // Only noted here: finish erases from inFlight_ and runs callbacks that may insert
            // into it, which must not happen during this loop.
            expired.append(it.key());
        }
    }
    for (const Key key : expired) {
        ReadResult r;
        r.status = ReadResult::Status::NoAnswer;
        finish(key, r);
    }
    // Fills the places that were freed and sets the timer for the next deadline, also when nothing
    // expired.
    startQueued();
}

// Does nothing for a key that is gone, for example after an earlier callback called cancelAll. It
// does not start waiting requests; the callers do that afterwards.
void BACnetClient::finish(Key key, const ReadResult& result)
{
    auto it = inFlight_.find(key);
    if (it == inFlight_.end())
        return;
    // The entry is removed and its peer's count lowered before the callback, so a read made from
    // the callback finds the place free.
    Pending p = std::move(*it);
    inFlight_.erase(it);
    int& count = perPeer_[peerKey(p.request.peer)];
    if (count > 0)
        --count;
    if (p.done)
        p.done(result);
}

void BACnetClient::cancelAll()
{
    // Both containers are emptied before the first callback, so a read made from a callback is a
    // new request and is not cancelled with the old ones. nextInvoke_ is kept, so new requests do
    // not start again at IDs whose answers may still arrive.
    std::deque<Pending> waiting;
    waiting.swap(queue_);
    QHash<Key, Pending> flying;
    flying.swap(inFlight_);
    perPeer_.clear();
    timer_->stop();
    ReadResult cancelled;
    cancelled.status = ReadResult::Status::Cancelled;
    for (Pending& p : flying) {
        if (p.done)
            p.done(cancelled);
    }
    for (Pending& p : waiting) {
        if (p.done)
            p.done(cancelled);
    }
    // A callback may have queued new work, in which case the client is not idle.
    if (idle())
        emit becameIdle();
}

void BACnetClient::receive()
{
    // Remembered so that datagrams arriving while nothing was asked, such as an unsolicited I-Am,
    // do not raise becameIdle.
    const bool wasBusy = !idle();
    while (socket_->hasPendingDatagrams()) {
        // One more octet than the largest frame, so that an oversized datagram shows as one.
        const QNetworkDatagram datagram = socket_->receiveDatagram(kMaxFrameSize + 1);
        if (!datagram.isValid())
            break;
        handle(datagram.data(), BACnetPeer{ipv4Of(datagram.senderAddress()), quint16(datagram.senderPort())});
    }
    startQueued();
    if (wasBusy && idle())
        emit becameIdle();
}

// Counting a datagram as ignored leaves the request in flight, where it goes on waiting and
// retrying; only finish ends it.
void BACnetClient::handle(const QByteArray& datagram, const BACnetPeer& from)
{
    const std::optional<DecodedFrame> frame = decodeFrame(datagram);
    if (!frame) {
        ++ignored_;
        return;
    }
    if (frame->type == ApduType::UnconfirmedRequest) {
        if (frame->service == Service::IAm) {
            if (const std::optional<IAmInfo> info = decodeIAm(frame->serviceData)) {
                emit deviceFound(DeviceFound{from, frame->source, *info});
                return;
            }
        }
        ++ignored_;
        return;
    }
    const Key key = keyOf(from, frame->invokeId);
    const auto it = inFlight_.constFind(key);
    // Only an answer from the address the request went to, with its invoke ID, counts.
    if (it == inFlight_.constEnd()) {
        ++ignored_;
        return;
    }
    const Pending& pending = *it;
    // The source is compared only when the request was routed and the answer names one; an answer
    // without a source passes.
    if (pending.request.route && frame->source && *frame->source != *pending.request.route) {
        ++ignored_;
        return;
    }
    ReadResult result;
    switch (frame->type) {
    case ApduType::ComplexAck: {
        // encodeReadProperty tells the device that segmented answers are not accepted, so a
        // segment is not put together here.
        if (frame->service != Service::ReadProperty || frame->segmented) {
            ++ignored_;
            return;
        }
        const std::optional<ReadPropertyAck> ack = decodeReadPropertyAck(frame->serviceData);
        if (!ack) {
            result.status = ReadResult::Status::Unreadable;
            break;
        }
        // An answer about another object or property is not this request's.
        if (!(ack->object == pending.request.object) || ack->property != pending.request.property
            || ack->arrayIndex != pending.request.arrayIndex) {
            ++ignored_;
            return;
        }
        result.status = ReadResult::Status::Ok;
        result.values = ack->values;
        break;
    }
    case ApduType::Error: {
        const std::optional<ErrorInfo> error = decodeError(frame->serviceData);
        if (frame->service != Service::ReadProperty || !error) {
            ++ignored_;
            return;
        }
        result.status = ReadResult::Status::Error;
        result.error = *error;
        break;
    }
    case ApduType::Reject:
        result.status = ReadResult::Status::Reject;
        // decodeFrame puts the octet after the invoke ID into service, and in a Reject or Abort
        // that octet is the reason.
        result.reason = frame->service;
        break;
    case ApduType::Abort:
        // An Abort sent in the client role belongs to a request the peer made, even if its invoke
        // ID equals one of ours.
        if (!frame->fromServer) {
            ++ignored_;
            return;
        }
        result.status = ReadResult::Status::Abort;
        result.reason = frame->service;
        break;
    default:
        ++ignored_;
        return;
    }
    finish(key, result);
}

} // namespace tarvex
