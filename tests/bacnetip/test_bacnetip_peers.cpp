// The client against third-party BACnet/IP devices (@bacnet-js/client on 127.0.0.x), and against
// a forger on loopback that answers with what a device must not be believed for.

#include "BACnetPeers.h"

#include "bacnetip/NetworkScan.h"
#include "bacnetip/RuleVerify.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace tarvex;
using tarvex::testing::BACnetPeers;
using tarvex::testing::edeFixture;

namespace {

// Runs the event loop until done() holds, at most ms.
template <typename Pred> bool waitUntil(Pred done, int ms = 10000)
{
    // The condition is tested before the first wait, so one that already holds returns without
    // running the event loop. It is called again on each pass and must therefore have no side
    // effects.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(5);
    // Asked once more after the loop, so a condition that came true during the last wait still
    // counts although the time is up.
    return done();
}

// 47808 (0xBAC0) is the registered UDP port of BACnet/IP, so tests that talk to a device name just
// its address.
BACnetPeer peerAt(const char* address, quint16 port = 47808)
{
    return BACnetPeer{QHostAddress(QString::fromLatin1(address)), port};
}

} // namespace

// The devices are started once in initTestCase and shared by the tests, while each test makes its
// own client. Clients made by client() record their frames in sent_, which cleanupTestCase judges
// after the last test.
class TestBACnetIpPeers : public QObject {
    Q_OBJECT
    BACnetPeers peers_;
    QList<QByteArray> sent_; // every frame any client of these tests sent

    // A client on a free port of 127.0.0.1 whose frames are kept.
    std::unique_ptr<BACnetClient> client(BACnetClient::Options options = {})
    {
        // The observer is set before the client is bound, so no frame can leave unrecorded. It
        // captures this, so the client must not outlive the test object; the tests hold it in a
        // local variable.
        auto c = std::make_unique<BACnetClient>();
        c->setOptions(options);
        c->setSendObserver([this](const QByteArray& frame, const BACnetPeer&) { sent_.append(frame); });
        // Port 0 lets the system choose, so the client never competes with the devices for 47808.
        const BACnetClient::Bound bound = c->bind(0, QHostAddress::LocalHost);
        if (!bound.ok)
            qFatal("no port: %s", qPrintable(bound.error));
        // A failed bind ends the whole run with qFatal above, because QVERIFY returns without a
        // value and cannot be used in a function that returns one.
        return c;
    }

    ReadResult readOne(BACnetClient& c, const ReadRequest& r)
    {
        std::optional<ReadResult> result;
        c.read(r, [&](const ReadResult& got) { result = got; });
        if (!waitUntil([&] { return result.has_value(); }))
            qFatal("no result");
        return *result;
    }

private slots:
    void initTestCase()
    {
        // A lambda that returns the reason as text, empty when the devices are up. QFAIL returns
        // without a value, so it has to stand outside, in the slot itself.
        const QString started = [&] {
            for (const auto& [address, args] : std::initializer_list<std::pair<const char*, QStringList>>{
                     {"127.0.0.2", {"--device", "1200", "--ede", edeFixture("standard.csv")}},
                     // A device that sends nothing longer than 206 octets and does not segment.
                     {"127.0.0.3", {"--device", "3000", "--generate", "60", "--max-apdu", "206"}},
                     // Planted faults: Analog Value 2 missing, Analog Value 1's present value an
                     // Unsigned, Binary Value 1 without a priority array, Mode holding 70000.
                     {"127.0.0.4",
                         {"--device", "4000", "--ede", edeFixture("standard.csv"), "--missing", "2:2", "--tag", "2:1=2",
                             "--no-priority", "5:1", "--value", "19:4=70000"}},
                 }) {
                // start() gives an empty string on success. The first device that fails ends the
                // loop, and its reason becomes the failure message.
                const QString why = peers_.start(QString::fromLatin1(address), args);
                if (!why.isEmpty())
                    return why;
            }
            return QString();
        }();
        if (!started.isEmpty())
            QFAIL(qPrintable(started));
    }

    void cleanupTestCase()
    {
        // The devices are stopped first, since a QVERIFY that fails below leaves this function at
        // once.
        peers_.stopAll();
        // Nothing but Who-Is and ReadProperty ever left a client.
        QVERIFY(!sent_.isEmpty());
        // as_const keeps the range loop from detaching, that is copying, the shared Qt list.
        for (const QByteArray& frame : std::as_const(sent_)) {
            const std::optional<DecodedFrame> f = decodeFrame(frame);
            QVERIFY(f);
            // A list of what is permitted rather than of what is forbidden: a write or any other
            // service sent during any earlier test fails here, even if that test passed. The
            // message shows the frame in hex, as the list does not say which test sent it.
            const bool whoIs = f->type == ApduType::UnconfirmedRequest && f->service == Service::WhoIs;
            const bool read = f->type == ApduType::ConfirmedRequest && f->service == Service::ReadProperty;
            QVERIFY2(whoIs || read, qPrintable(QString::fromLatin1(frame.toHex(' '))));
        }
    }

    // The peers' addresses are fixed: only in a network of this test's own do no other run's
    // devices hear its requests, and a second device on a held address is refused, not shared.
    void peersHaveANetworkOfTheirOwn()
    {
        QStringList interfaces;
        for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
            interfaces.append(i.name());
        // The comparison is exact, so on a host with, say, eth0 beside lo this fails. The run
        // needs a network namespace that holds just the loopback interface.
        QCOMPARE(interfaces, QStringList{QStringLiteral("lo")});
        BACnetPeers more;
        const QString why = more.start(QStringLiteral("127.0.0.2"), {"--device", "1201", "--generate", "1"});
        QVERIFY2(why.contains(QStringLiteral("EADDRINUSE")), qPrintable(why));
    }

    void scanListsTheDevicesThatAnswer()
    {
        auto c = client();
        // Declared after the client it works on, so it is destroyed before it. The readers and the
        // verifier in the tests below keep the same order.
        NetworkScan scan(*c);
        QSignalSpy finished(&scan, &NetworkScan::finished);
        ScanSettings settings;
        // No device runs at 127.0.0.9. Its silence must neither fail the scan nor put an entry in
        // the list.
        settings.targets = {peerAt("127.0.0.2"), peerAt("127.0.0.3"), peerAt("127.0.0.4"), peerAt("127.0.0.9")};
        settings.waitMs = 700;
        scan.start(settings);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), false);
        // Devices may answer in any order. QMap sorts by key, so keys() can be compared with a
        // fixed ascending list.
        QMap<quint32, DeviceFound> byInstance;
        for (const DeviceFound& d : scan.devices())
            byInstance.insert(d.info.instance, d);
        QCOMPARE(byInstance.keys(), (QList<quint32>{1200, 3000, 4000}));
        QCOMPARE(byInstance[1200].peer, peerAt("127.0.0.2"));
        QCOMPARE(byInstance[1200].info.segmentation, 3u);
        QCOMPARE(byInstance[1200].info.vendor, 260u);
        QVERIFY(byInstance[1200].info.maxApdu >= 1476);

        // With a range only the devices within it answer.
        settings.low = 2000;
        // Of 1200, 3000 and 4000 only 3000 lies within 2000 to 3500. The same scan object is
        // started again, so a size of 1 also shows that the devices of the first run were dropped.
        settings.high = 3500;
        scan.start(settings);
        QVERIFY(finished.wait(5000));
        QCOMPARE(scan.devices().size(), 1);
        QCOMPARE(scan.devices().first().info.instance, 3000u);
    }

    void readsTheObjectsOfADevice()
    {
        auto c = client();
        DeviceObjectReader reader(*c);
        QSignalSpy finished(&reader, &DeviceObjectReader::finished);
        // The arguments after the address are the device's instance and the longest APDU it takes,
        // at least 1476 for this device as the scan test checks.
        reader.start(peerAt("127.0.0.2"), 1200, 1476);
        QVERIFY(finished.wait(10000));
        QVERIFY2(finished.first().first().toBool(), qPrintable(reader.error()));
        // Eight objects fit in one answer, so the object list came whole. The 206-octet device in
        // the next test takes the other path.
        QVERIFY(!reader.listedByIndex());
        const QList<ScannedObject>& objects = reader.objects();
        // The device itself, then the objects of the EDE file in its order.
        QCOMPARE(objects.size(), 8);
        // ObjectId is type, then instance: type 8 is the device object, 0 an analog input, 2 an
        // analog value and 5 a binary value.
        QCOMPARE(objects.at(0).id, (ObjectId{8, 1200}));
        QCOMPARE(objects.at(1).id, (ObjectId{0, 3}));
        QCOMPARE(objects.at(1).name, QStringLiteral("Temp Room"));
        QCOMPARE(objects.at(1).units, std::optional<quint32>(62));
        QCOMPARE(objects.at(1).presentValueTag, std::optional<quint8>(BACnetValue::Real));
        QVERIFY(!objects.at(1).commandable); // an input has no priority array
        QCOMPARE(objects.at(2).name, QStringLiteral("Setpoint Day"));
        QVERIFY(objects.at(2).commandable);
        QCOMPARE(objects.at(4).id, (ObjectId{5, 1}));
        QCOMPARE(objects.at(4).presentValueTag, std::optional<quint8>(BACnetValue::Enumerated));
        // A binary object has no units property, so this is nullopt and not a unit of 0.
        QCOMPARE(objects.at(4).units, std::nullopt);
        QCOMPARE(objects.at(6).presentValueTag, std::optional<quint8>(BACnetValue::Unsigned));
        QCOMPARE(objects.at(7).id, (ObjectId{130, 1}));
        // Object types from 128 up are left to vendors. This one stays in the scanned list, but
        // with no present value there is no tag to report.
        QCOMPARE(objects.at(7).presentValueTag, std::nullopt);

        // The EDE file of them lists what the import lists from a file: known types only.
        const QList<EdeObject> ede = edeObjectsOf(1200, objects);
        // Six of the eight remain: the device object and the vendor type 130 drop out. The
        // positions shift by one, so ede.first() is objects.at(1).
        QCOMPARE(ede.size(), 6);
        QCOMPARE(ede.first().objectName, QStringLiteral("Temp Room"));
        QCOMPARE(ede.first().deviceObjectInstance, 1200);
        QCOMPARE(ede.first().unitCode, QStringLiteral("62"));
        QCOMPARE(ede.at(1).description, QStringLiteral("Sollwert f\u00fcr Tag"));
        // For the EDE file, write goes together with commandable: the setpoint has both flags and
        // the input has neither.
        QVERIFY(ede.at(1).commandable && ede.at(1).write);
        QVERIFY(!ede.first().commandable && !ede.first().write);
    }

    // A device that cannot send its list whole aborts; the list is then read item by item.
    void readsALongListItemByItem()
    {
        BACnetClient::Options options;
        options.maxPerPeer = 4;
        auto c = client(options);
        DeviceObjectReader reader(*c);
        QSignalSpy finished(&reader, &DeviceObjectReader::finished);
        int mostInFlight = 0;
        // The number in flight is sampled whenever the reader reports progress, and the largest
        // sample is kept for the check against maxPerPeer at the end.
        QObject::connect(&reader, &DeviceObjectReader::progressChanged,
            [&] { mostInFlight = qMax(mostInFlight, c->outstanding()); });
        // 206 matches the --max-apdu this device was started with.
        reader.start(peerAt("127.0.0.3"), 3000, 206);
        QVERIFY(finished.wait(20000));
        QVERIFY2(finished.first().first().toBool(), qPrintable(reader.error()));
        QVERIFY(reader.listedByIndex());
        // The 60 generated objects and the device itself, which is at index 0. Analog value i is
        // therefore expected at index i.
        QCOMPARE(reader.objects().size(), 61);
        for (int i = 1; i <= 60; ++i) {
            // With up to four reads in flight, answers need not come in the order asked. The
            // objects must still stand in the order of the device's list.
            QCOMPARE(reader.objects().at(i).id, (ObjectId{2, quint32(i)}));
            QCOMPARE(reader.objects().at(i).name, QStringLiteral("AV %1").arg(i));
        }
        QVERIFY(mostInFlight <= 4);
    }

    void verifiesRulesAgainstTheSlaves()
    {
        BACnetAccessData data;
        // newReadRule() supplies the remaining fields, so each rule below states just what its
        // case is about.
        auto readRule
            = [](const char* slave, const char* type, const char* instance, const char* property, const char* nbyte) {
                  BACnetReadRow r = newReadRule();
                  r.IP_Address_Slave_ID = QString::fromLatin1(slave);
                  r.Object_Type = QString::fromLatin1(type);
                  r.Instance = QString::fromLatin1(instance);
                  r.Property = QString::fromLatin1(property);
                  r.NumByte = QString::fromLatin1(nbyte);
                  return r;
              };
        auto writeRule
            = [](const char* slave, const char* type, const char* dataType, const char* instance, const char* nbyte) {
                  BACnetWriteRow r = newWriteRule();
                  r.IP_Address_Slave_ID = QString::fromLatin1(slave);
                  r.Object_Type = QString::fromLatin1(type);
                  r.Data_Type = QString::fromLatin1(dataType);
                  r.Instance = QString::fromLatin1(instance);
                  r.Property = QStringLiteral("Present Value (85)");
                  r.NumByte = QString::fromLatin1(nbyte);
                  return r;
              };
        const char* pv = "Present Value (85)";
        // Each row aims at one verdict. In order: a match, an object and a property the device
        // lacks, a 2-byte rule for a 4-byte Real, 70000 where two bytes end at 65535, an address
        // with no device, and a type name in lower case with a trailing space, which must still be
        // understood.
        data.ReadRows = {
            readRule("127.0.0.2", "Analog Value", "1", pv, "4"),
            readRule("127.0.0.2", "Analog Value", "9", pv, "4"),
            readRule("127.0.0.2", "Analog Input", "3", "600", "4"),
            readRule("127.0.0.2", "Analog Value", "1", pv, "2"),
            readRule("127.0.0.4", "Multi-State Value", "4", pv, "2"),
            readRule("127.0.0.9", "Analog Value", "1", pv, "4"),
            readRule("127.0.0.2", "analog input ", "3", "Units (117)", "4"),
        };
        // Row 8 asks an address where nobody answers. If it were asked in spite of being disabled,
        // it would add a NoAnswer verdict.
        BACnetReadRow disabled = readRule("127.0.0.9", "Analog Value", "1", pv, "4");
        disabled.Enable = QStringLiteral("N");
        data.ReadRows.append(disabled);
        // Routed to network 5, station 25: the device still answers (it is its own router).
        BACnetReadRow routed = readRule("127.0.0.2", "Binary Value", "1", pv, "1");
        // The IP address stays that of the device; the destination is given in addition, as one
        // octet of value 25 on network 5.
        routed.Enable_Destination = QStringLiteral("Y");
        routed.Destination_Network = QStringLiteral("5");
        routed.Destination_Length = QStringLiteral("1");
        routed.Destination_Address = QStringLiteral("25");
        data.ReadRows.append(routed);
        data.WriteRows = {
            writeRule("127.0.0.2", "Analog Value", "Real", "1", "4"),
            writeRule("127.0.0.4", "Analog Value", "Real", "2", "4"),
            writeRule("127.0.0.4", "Analog Value", "Real", "1", "4"),
            writeRule("127.0.0.4", "Binary Value", "Enumerated", "1", "1"),
            writeRule("127.0.0.2", "Binary Output", "Enumerated", "7", "1"),
        };

        BACnetClient::Options options;
        // One retry means two tries, so the row for the silent address costs about 300 ms, far
        // within the 10 seconds allowed below.
        options.timeoutMs = 150;
        options.retries = 1;
        auto c = client(options);
        RuleVerifier verifier(*c);
        QSignalSpy finished(&verifier, &RuleVerifier::finished);
        verifier.start(ruleQuestions(data, 0, 47808));
        QVERIFY(finished.wait(10000));

        struct Expected {
            BACnetTable table;
            int row;
            VerifyStatus status;
            const char* value;
        };
        // Rows count from 1 in each table, with the read table first. Read goes from 7 to 9
        // because the disabled row 8 gets no verdict: 14 rules, 13 verdicts. Where the device did
        // answer, the value is kept even if the verdict is bad, such as 21 for a mismatch.
        const QList<Expected> expected{
            {BACnetTable::Read, 1, VerifyStatus::Ok, "21"},
            {BACnetTable::Read, 2, VerifyStatus::UnknownObject, ""},
            {BACnetTable::Read, 3, VerifyStatus::UnknownProperty, ""},
            {BACnetTable::Read, 4, VerifyStatus::TypeMismatch, "21"},
            {BACnetTable::Read, 5, VerifyStatus::OutOfRange, "70000"},
            {BACnetTable::Read, 6, VerifyStatus::NoAnswer, ""},
            {BACnetTable::Read, 7, VerifyStatus::Ok, "62"},
            {BACnetTable::Read, 9, VerifyStatus::Ok, "0"},
            {BACnetTable::Write, 1, VerifyStatus::Ok, "21"},
            {BACnetTable::Write, 2, VerifyStatus::UnknownObject, ""},
            {BACnetTable::Write, 3, VerifyStatus::TypeMismatch, "21"},
            {BACnetTable::Write, 4, VerifyStatus::NotCommandable, "0"},
            {BACnetTable::Write, 5, VerifyStatus::Ok, "0"},
        };
        const QList<RuleVerdict>& verdicts = verifier.verdicts();
        // The sizes are compared first, as at(i) below needs both lists to be equally long.
        QCOMPARE(verdicts.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const RuleVerdict& v = verdicts.at(i);
            // The message holds the actual status and detail, so a failure explains itself. The
            // last two texts go into one arg() call, so a percent sign with a digit in the status
            // cannot be taken for a place marker.
            const QString where = QStringLiteral("%1 row %2: %3 %4")
                                      .arg(v.table == BACnetTable::Read ? "read" : "write")
                                      .arg(v.row)
                                      .arg(verifyStatusText(v.status), v.detail);
            QVERIFY2(v.table == expected.at(i).table && v.row == expected.at(i).row, qPrintable(where));
            QVERIFY2(v.status == expected.at(i).status, qPrintable(where));
            QCOMPARE(v.value, QString::fromLatin1(expected.at(i).value));
        }
        QCOMPARE(verdicts.first().dataType, QStringLiteral("Real"));
        QVERIFY(!verifier.allOk());
    }

    void portTakenFallsBackToAFreeOne()
    {
        QUdpSocket holder;
        // The system picks a port and the socket keeps it, so the client's bind to the same port
        // is certain to collide.
        QVERIFY(holder.bind(QHostAddress::LocalHost, 0));
        BACnetClient c;
        const BACnetClient::Bound bound = c.bind(holder.localPort(), QHostAddress::LocalHost);
        QVERIFY(bound.ok);
        // A taken port still gives ok; fallback is what tells the caller that the port is another
        // one. Asking for port 0, as below, is no fallback.
        QVERIFY(bound.fallback);
        QVERIFY(bound.port != holder.localPort());
        BACnetClient free;
        QVERIFY(!free.bind(0, QHostAddress::LocalHost).fallback);
    }

    // A forger at the device's address and elsewhere: answers with another invoke ID, from
    // another port, about another object, cut short, segmented, as a client abort. Only the true
    // answer counts.
    void forgedAnswersChangeNothing()
    {
        QUdpSocket device;
        QVERIFY(device.bind(QHostAddress(QStringLiteral("127.0.0.5")), 47808));
        // Same IP address, different port: the sender's port is all that tells this socket from
        // the device.
        QUdpSocket elsewhere;
        QVERIFY(elsewhere.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
        auto c = client();
        std::optional<ReadResult> result;
        c->read(ReadRequest{peerAt("127.0.0.5"), std::nullopt, ObjectId{2, 1}, Prop::PresentValue, std::nullopt},
            [&](const ReadResult& r) { result = r; });
        // Waiting runs the event loop and gives the request time to arrive. The forgeries need its
        // invoke ID and the client's port, so nothing can be sent before.
        QVERIFY(waitUntil([&] { return device.hasPendingDatagrams(); }));
        const QNetworkDatagram request = device.receiveDatagram();
        const std::optional<DecodedFrame> f = decodeFrame(request.data());
        QVERIFY(f);
        const quint8 id = f->invokeId;
        // Wraps an APDU in a BACnet/IP frame. Octet 1 of each body used here is the place of the
        // invoke ID; octets 2 and 3 of the frame take its total length, high octet first: 6 + 17 =
        // 23 for value7, so 00 17.
        auto answer = [&](quint8 invoke, const QByteArray& body) {
            QByteArray apdu = body;
            apdu[1] = char(invoke);
            QByteArray frame = QByteArray::fromHex("810a000001 00") + apdu;
            frame[2] = char(frame.size() >> 8);
            frame[3] = char(frame.size());
            return frame;
        };
        const QByteArray value42 = QByteArray::fromHex("30000c0c008000011955 3e 44 42280000 3f");
        // The forgeries that carry a value say 7 and the true answer says 42, so a forgery that
        // was believed would show in the result.
        const QByteArray value7 = QByteArray::fromHex("30000c0c008000011955 3e 44 40e00000 3f");
        const QByteArray otherObject = QByteArray::fromHex("30000c0c008000021955 3e 44 40e00000 3f");
        const QByteArray segmented = QByteArray::fromHex("38000000 0c0c008000011955 3e 44 40e00000 3f");
        const QByteArray clientAbort = QByteArray::fromHex("700004");
        // 15 of 23 octets, while the length field still says 23.
        const QByteArray cut = answer(id, value7).left(15);
        const QHostAddress to = request.senderAddress();
        const quint16 port = quint16(request.senderPort());
        // The cast wraps 255 + 1 to 0, so the ID is a valid octet and still differs from the true
        // one.
        device.writeDatagram(answer(quint8(id + 1), value7), to, port); // another invoke ID
        elsewhere.writeDatagram(answer(id, value7), to, port); // another port
        device.writeDatagram(answer(id, otherObject), to, port);
        device.writeDatagram(cut, to, port);
        device.writeDatagram(answer(id, segmented), to, port);
        device.writeDatagram(answer(id, clientAbort), to, port);
        device.writeDatagram(QByteArray(2000, '\x81'), to, port);
        // Seven wrong datagrams were sent, one for each count. Without waiting for the count, the
        // check that there is no result would hold simply because the client had not read them
        // yet.
        QVERIFY(waitUntil([&] { return c->ignored() >= 7; }, 3000));
        QVERIFY(!result);
        device.writeDatagram(answer(id, value42), to, port);
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QVERIFY(result->ok());
        QCOMPARE(result->values.first().realValue, 42.0);
        // A repeat of the answer after the request ended is passed over too.
        device.writeDatagram(answer(id, value7), to, port);
        // The seven from before and this one.
        QVERIFY(waitUntil([&] { return c->ignored() >= 8; }, 3000));
    }

    // Time-outs, retries with the same invoke ID, the bound on requests in flight, and Cancel,
    // which ends everything before it returns.
    void timeoutsRetriesBoundAndCancel()
    {
        // A bound socket that never answers. It keeps what arrives, so the tries can be counted
        // afterwards, and the system does not report the port as unreachable.
        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress(QStringLiteral("127.0.0.6")), 47808));
        BACnetClient::Options options;
        options.timeoutMs = 60;
        options.retries = 2;
        options.maxPerPeer = 3;
        auto c = client(options);
        std::optional<ReadResult> one;
        c->read(ReadRequest{peerAt("127.0.0.6"), std::nullopt, ObjectId{0, 1}, Prop::PresentValue, std::nullopt},
            [&](const ReadResult& r) { one = r; });
        // Three tries of 60 ms each, about 180 ms in all.
        QVERIFY(waitUntil([&] { return one.has_value(); }, 5000));
        QCOMPARE(one->status, ReadResult::Status::NoAnswer);
        QList<QByteArray> tries;
        while (silent.hasPendingDatagrams())
            tries.append(silent.receiveDatagram().data());
        QCOMPARE(tries.size(), 3);
        // The first try and two retries. Equal octet for octet, they carry the same invoke ID, so
        // a late answer to an earlier try would still match.
        QCOMPARE(tries.at(1), tries.at(0));
        QCOMPARE(tries.at(2), tries.at(0));

        // Long enough that no request of this part can time out: whatever ends from here on was
        // cancelled.
        options.timeoutMs = 60000;
        c->setOptions(options);
        QList<ReadResult::Status> ended;
        for (quint32 i = 0; i < 10; ++i)
            c->read(ReadRequest{peerAt("127.0.0.6"), std::nullopt, ObjectId{0, i}, Prop::PresentValue, std::nullopt},
                [&](const ReadResult& r) { ended.append(r.status); });
        // The event loop has not run since the reads were made, so these counts are exact: three
        // of the ten are out, as maxPerPeer allows, and seven wait.
        QCOMPARE(c->outstanding(), 3);
        QCOMPARE(c->queued(), 7);
        c->cancelAll();
        // Checked without running the event loop, so the callbacks of the sent and of the waiting
        // requests must have been called inside cancelAll(). They write to a local list, which a
        // later call would no longer find.
        QCOMPARE(ended.size(), 10);
        QVERIFY(std::all_of(ended.begin(), ended.end(), [](auto s) { return s == ReadResult::Status::Cancelled; }));
        QVERIFY(c->idle());
    }

    void cancelStopsAReadAtOnce()
    {
        QUdpSocket silent;
        QVERIFY(silent.bind(QHostAddress(QStringLiteral("127.0.0.7")), 47808));
        auto c = client();
        DeviceObjectReader reader(*c);
        QSignalSpy finished(&reader, &DeviceObjectReader::finished);
        // The silent socket leaves the first request open, so the reader is still at work when it
        // is cancelled.
        reader.start(peerAt("127.0.0.7"), 1);
        QVERIFY(reader.running());
        reader.cancel();
        // Exactly one signal, and already here: finished comes from within cancel(), not from a
        // later turn of the event loop.
        QCOMPARE(finished.size(), 1);
        QVERIFY(!reader.running());
        // The reader's requests have left the client too, so no callback can reach the reader once
        // it is gone.
        QVERIFY(c->idle());
    }
};

// Sockets and timers need an event loop but no GUI, so the tests run without a display. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBACnetIpPeers)
#include "test_bacnetip_peers.moc"
