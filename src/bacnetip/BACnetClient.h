#pragma once
// A BACnet/IP client over one UDP socket: Who-Is, and ReadProperty requests with invoke IDs,
// time-outs, retries and a bound on the requests in flight. It runs on the thread that made it,
// driven by the event loop; answers come back through callbacks.
//
// It only ever sends what BACnetCodec encodes: Who-Is and ReadProperty.

#include "bacnetip/BACnetCodec.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class QTimer;
class QUdpSocket;

namespace tarvex {

struct BACnetPeer {
    QHostAddress host;
    quint16 port = 47808;

    bool operator==(const BACnetPeer&) const = default;
    QString text() const; // "192.168.0.7" or "192.168.0.7:47809"
};

// "ADDR" or "ADDR:PORT" (IPv4); port defaults to defaultPort.
std::optional<BACnetPeer> parsePeer(const QString& text, quint16 defaultPort);

struct ReadRequest {
    BACnetPeer peer;
    std::optional<Route> route;
    ObjectId object;
    quint32 property = Prop::PresentValue;
    std::optional<quint32> arrayIndex;
};

struct ReadResult {
    enum class Status {
        Ok,
        Error, // an Error answer: error
        Reject, // reason
        Abort, // reason
        NoAnswer, // every try timed out
        Cancelled,
        Unreadable, // an answer whose values could not be taken apart
    };
    Status status = Status::NoAnswer;
    QList<BACnetValue> values;
    ErrorInfo error;
    quint32 reason = 0;

    bool ok() const { return status == Status::Ok; }
    // "property: unknown-property", "abort: segmentation-not-supported", "no answer", ...
    QString describe() const;
};

// One device that answered Who-Is.
struct DeviceFound {
    BACnetPeer peer; // where the I-Am came from
    std::optional<Route> source; // SNET/SADR when it came through a router
    IAmInfo info;
};

class BACnetClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        int timeoutMs = 1000; // per try
        int retries = 2; // tries after the first
        int maxOutstanding = 32; // requests in flight at once, over all peers
        int maxPerPeer = 16; // ... to one peer
    };

    explicit BACnetClient(QObject* parent = nullptr);
    ~BACnetClient() override;

    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }

    // Opens the socket on port of local; when that port is taken, on a free one.
    struct Bound {
        bool ok = false;
        quint16 port = 0;
        bool fallback = false; // the wanted port was taken: only answers sent to us directly arrive
        QString error;
    };
    Bound bind(quint16 port, const QHostAddress& local = QHostAddress::AnyIPv4);
    bool isBound() const;
    quint16 localPort() const;

    // Sends Who-Is (with the instance range when both are given) to peer; broadcast marks the
    // BVLC function and allows a broadcast address.
    bool whoIs(const BACnetPeer& peer, std::optional<quint32> low, std::optional<quint32> high, bool broadcast);

    using ReadCallback = std::function<void(const ReadResult&)>;
    // Queues a ReadProperty; done runs once, from the event loop, with the answer.
    void read(const ReadRequest& request, ReadCallback done);
    // Ends every queued and outstanding request with Cancelled, at once.
    void cancelAll();

    int outstanding() const { return int(inFlight_.size()); }
    int queued() const { return int(queue_.size()); }
    bool idle() const { return inFlight_.isEmpty() && queue_.empty(); }
    // Datagrams passed over (unreadable, unexpected, from another address or invoke ID).
    int ignored() const { return ignored_; }
    // Frames sent, in order, as bytes: for tests that look at the wire.
    void setSendObserver(std::function<void(const QByteArray&, const BACnetPeer&)> observer)
    {
        sendObserver_ = std::move(observer);
    }

signals:
    void deviceFound(const tarvex::DeviceFound& device);
    // No request is queued or in flight any more.
    void becameIdle();

private:
    struct Pending {
        ReadRequest request;
        ReadCallback done;
        QByteArray frame;
        quint8 invokeId = 0;
        int triesLeft = 0;
        qint64 deadline = 0;
    };
    using Key = quint64; // peer address, port and invoke ID

    static Key keyOf(const BACnetPeer& peer, quint8 invokeId);
    void receive();
    void handle(const QByteArray& datagram, const BACnetPeer& from);
    void startQueued();
    void checkTimeouts();
    void finish(Key key, const ReadResult& result);
    void send(const QByteArray& frame, const BACnetPeer& peer);
    std::optional<quint8> freeInvokeId(const BACnetPeer& peer);
    void scheduleTimer();

    Options options_;
    QUdpSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
    std::deque<Pending> queue_;
    QHash<Key, Pending> inFlight_;
    QHash<quint64, int> perPeer_; // requests in flight per peer (address and port)
    QHash<quint64, quint8> nextInvoke_;
    int ignored_ = 0;
    bool finishing_ = false;
    std::function<void(const QByteArray&, const BACnetPeer&)> sendObserver_;
};

} // namespace tarvex
