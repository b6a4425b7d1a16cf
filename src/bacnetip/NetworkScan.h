#pragma once
// Finding BACnet/IP devices and reading a device's objects, over one BACnetClient.

#include "bacnet/EdeFile.h"
#include "bacnetip/BACnetClient.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <optional>

namespace tarvex {

struct ScanSettings {
    QList<BACnetPeer> targets; // Who-Is goes to each
    QList<BACnetPeer> broadcasts; // ... and to each of these as a broadcast
    std::optional<quint32> low; // the instance range, both or neither
    std::optional<quint32> high;
    int waitMs = 3000; // how long answers are awaited after the last Who-Is
};

// Sends Who-Is and lists each device that answers once (by instance and address), until the
// wait is over or it is cancelled.
class NetworkScan : public QObject {
    Q_OBJECT
public:
    explicit NetworkScan(BACnetClient& client, QObject* parent = nullptr);

    void start(const ScanSettings& settings);
    void cancel();
    bool running() const { return running_; }
    const QList<DeviceFound>& devices() const { return devices_; }
    // 0 .. 100: the share of the wait that is over.
    int progress() const;

signals:
    void deviceFound(const tarvex::DeviceFound& device);
    void progressChanged(int percent);
    void finished(bool cancelled);

private:
    void found(const DeviceFound& device);
    void tick();
    void end(bool cancelled);

    BACnetClient& client_;
    ScanSettings settings_;
    QList<DeviceFound> devices_;
    QTimer ticker_;
    QElapsedTimer clock_;
    bool running_ = false;
};

// One object of a device as read from it.
struct ScannedObject {
    ObjectId id;
    QString name;
    QString description;
    std::optional<quint32> units; // analog objects
    std::optional<quint8> presentValueTag; // the application tag of the present value
    bool commandable = false; // it has a priority array
};

// Reads a device's object list (whole where the device can send it; after an abort or a reject,
// or when the list is longer than the device's APDU holds, item 0 and then each index), then of
// each object its name, description, units (analog objects), the data type of its present value
// and whether it has a priority array. Requests go through the client's bound; only as many are
// handed to it as it can have in flight, so a long list costs no more than its objects.
class DeviceObjectReader : public QObject {
    Q_OBJECT
public:
    DeviceObjectReader(BACnetClient& client, QObject* parent = nullptr);

    // maxApdu from the device's I-Am (0: unknown, 1476 assumed).
    void start(const BACnetPeer& peer, quint32 deviceInstance, quint32 maxApdu = 0,
        const std::optional<Route>& route = std::nullopt);
    void cancel();
    bool running() const { return running_; }

    const QList<ScannedObject>& objects() const { return objects_; }
    // Why the list could not be read (empty when it was).
    const QString& error() const { return error_; }
    bool listedByIndex() const { return byIndex_; }
    int done() const { return done_; }
    int total() const { return total_; }

signals:
    void progressChanged(int done, int total);
    void finished(bool ok);

private:
    void readWholeList();
    void readListLength();
    void listRead(const QList<BACnetValue>& values);
    void feed();
    void request(const ObjectId& object, quint32 property, std::optional<quint32> index,
        std::function<void(const ReadResult&)> done);
    void fail(const QString& why);
    void step();

    BACnetClient& client_;
    BACnetPeer peer_;
    std::optional<Route> route_;
    quint32 device_ = 0;
    quint32 maxApdu_ = kMaxApduAccepted;
    QList<ScannedObject> objects_;
    QString error_;
    bool byIndex_ = false;
    bool running_ = false;
    quint64 generation_ = 0; // answers of an earlier run are dropped
    // The work left: list items to read, then details per object.
    quint32 listLength_ = 0;
    quint32 nextItem_ = 1;
    int nextDetail_ = 0;
    int pendingHere_ = 0;
    int done_ = 0;
    int total_ = 0;
};

// Reads the objects into EDE objects, as an EDE file lists them (the import's marks included).
QList<EdeObject> edeObjectsOf(quint32 deviceInstance, const QList<ScannedObject>& objects);
// A standard EDE file of those objects (";" separated, UTF-8 with a byte order mark), which the
// import and other tools read.
QByteArray edeFileBytes(const QString& projectName, quint32 deviceInstance, const QList<ScannedObject>& objects);

} // namespace tarvex
