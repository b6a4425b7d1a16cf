// The BACnet/IP frames against bytes written out by hand from the protocol's layouts, and frames
// that are cut short, too long or lie about their lengths.

#include "bacnet/BACnetAccessData.h"
#include "bacnetip/BACnetCodec.h"
#include "bacnetip/RuleVerify.h"

#include <QTest>

using namespace tarvex;

namespace {

// The blanks in the texts only group the octets by layer and field.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The frame with its BVLC length set to its size, so a shortened frame reaches the inner layers.
QByteArray withLength(QByteArray frame)
{
    // Octets 2 and 3 hold the length of the whole frame, high octet first: a frame of 1509 octets
    // gets 05 e5. The frame must have at least 4 octets, since they are written without a check.
    frame[2] = char(frame.size() >> 8);
    frame[3] = char(frame.size());
    return frame;
}

// A read rule on Analog Value 3's present value, routed as the destination texts say.
BACnetReadRow routedRule(const QString& network, const QString& length, const QString& address)
{
    // The destination stays as the texts of the rule, blanks included, because reading them is
    // part of what the test checks. The other fields are the same for all rows, which is why their
    // expected frames end alike, with 00800003 for Analog Value 3 and 55 for property 85.
    BACnetReadRow row = newReadRule();
    row.IP_Address_Slave_ID = QStringLiteral("192.168.0.40");
    row.Object_Type = QStringLiteral("Analog Value");
    row.Instance = QStringLiteral("3");
    row.Property = QStringLiteral("Present Value (85)");
    row.NumByte = QStringLiteral("4");
    row.Enable_Destination = QStringLiteral("Y");
    row.Destination_Network = network;
    row.Destination_Length = length;
    row.Destination_Address = address;
    return row;
}

} // namespace

// Works on octets in memory alone, with no socket or device: requests are encoded and compared,
// answers are decoded, and damaged input must be refused.
class TestBACnetIpCodec : public QObject {
    Q_OBJECT
private slots:
    // The expected frames start with 81, the function (0b for broadcast, 0a for one address) and
    // the total length in two octets. Then come NPDU version 01 and its control octet, which is 04
    // where a reply is expected, and the APDU.
    void requestsAsBytes_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Who-Is broadcast, every device")
            << encodeWhoIs(std::nullopt, std::nullopt, true) << hex("81 0b 0008  01 00  10 08");
        // Each limit has a context tag with its length: 0a and 1a are tags 0 and 1 with two
        // octets, and 1200 is 04b0. The frame has 4 + 2 + 2 + 3 + 3 = 14 octets, hence 000e.
        QTest::newRow("Who-Is to one address, instances 1200 .. 1200")
            << encodeWhoIs(1200u, 1200u, false) << hex("81 0a 000e  01 00  10 08  0a 04b0  1a 04b0");
        // The limits belong together in the protocol, so a single one is dropped and the request
        // asks every device.
        QTest::newRow("Who-Is with a low limit only goes out without a range")
            << encodeWhoIs(5u, std::nullopt, false) << hex("81 0a 0008  01 00  10 08");
        // An object identifier has the type in its upper 10 bits and the instance in the lower 22:
        // 8 shifted by 22 is 02000000, and with 1200 it is 020004b0. Array index 0 asks for the
        // number of items.
        QTest::newRow("object list length of device 1200, invoke 1") << encodeReadProperty(
            1, ObjectId{8, 1200}, 76, 0u) << hex("81 0a 0013  01 04  00 05 01 0c  0c 020004b0  19 4c  29 00");
        // 255 is the largest invoke identifier that fits its octet. Without an array index the
        // request ends after the property.
        QTest::newRow("Analog Input 0 units, invoke 255") << encodeReadProperty(255, ObjectId{0, 0}, 117, std::nullopt)
                                                          << hex("81 0a 0011  01 04  00 05 ff 0c  0c 00000000  19 75");
        // Property 600 is 0258 and needs two octets, so its tag is 1a instead of 19. Type 130 and
        // the largest usable instance fill the identifier nearly to its limits.
        QTest::newRow("a proprietary property of two octets, a large instance") << encodeReadProperty(9,
            ObjectId{130, 4194302}, 600, std::nullopt) << hex("81 0a 0012  01 04  00 05 09 0c  0c 20bffffe  1a 0258");
    }
    void requestsAsBytes()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        // Compared as hex text, so that a failure shows readable octets.
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    // A routed rule goes out as the converter would send it: DNET, DLEN and DADR from the
    // rule's destination texts, hop count 255.
    void routedRuleFrames_data()
    {
        // The control octet is 24 for a routed request: 20 for the destination fields and 04 for
        // the expected reply. The rows vary how long the destination address is and how it is
        // written.
        QTest::addColumn<BACnetReadRow>("row");
        QTest::addColumn<QByteArray>("expected");
        // Network 5 becomes 0005, the length 01, and the address 25 becomes 19; ff is the hop
        // count.
        QTest::newRow("one byte") << routedRule("5", "1", "25")
                                  << hex("81 0a 0016  01 24 0005 01 19 ff  00 05 07 0c  0c 00800003  19 55");
        // The length decides the width: 4097 is written as the two octets 1001.
        QTest::newRow("two bytes") << routedRule("5", "2", "4097")
                                   << hex("81 0a 0017  01 24 0005 02 1001 ff  00 05 07 0c  0c 00800003  19 55");
        // Six octets are the four of the IP address and two for the port, 47808 being bac0.
        // Network 300 is 012c.
        QTest::newRow("IP and port") << routedRule("300", "6",
            "192.168.0.15:47808") << hex("81 0a 001b  01 24 012c 06 c0a8000f bac0 ff  00 05 07 0c  0c 00800003  19 55");
        // The M form takes a list of octets: m3 gives length 03 and the octets 01 02 03. Blanks
        // and lower case must make no difference.
        QTest::newRow("M3, lower case and blanks") << routedRule(
            " 65535", " m3 ", "1, 2 ,3") << hex("81 0a 0018  01 24 ffff 03 010203 ff  00 05 07 0c  0c 00800003  19 55");
        BACnetReadRow plain = routedRule("5", "1", "25");
        // The destination texts stay filled in, so this shows that the Y or N alone decides. The
        // control octet falls back to 04, and the hop count goes too.
        plain.Enable_Destination = QStringLiteral("N");
        QTest::newRow("destination not enabled: no DNET")
            << plain << hex("81 0a 0011  01 04  00 05 07 0c  0c 00800003  19 55");
    }
    void routedRuleFrames()
    {
        QFETCH(BACnetReadRow, row);
        QFETCH(QByteArray, expected);
        BACnetAccessData data;
        data.ReadRows = {row};
        // Takes the rule through the same step that turns configuration rows into requests,
        // instead of building a ReadRequest by hand. One rule must give one question, with its
        // read part set.
        const QList<RuleQuestion> questions = ruleQuestions(data, 0, 47808);
        QCOMPARE(questions.size(), 1);
        QVERIFY(questions.first().read);
        const ReadRequest& r = *questions.first().read;
        // The datagram goes to the slave address of the rule, here the router; the destination
        // appears only inside the frame.
        QCOMPARE(r.peer.host.toString(), QStringLiteral("192.168.0.40"));
        // Invoke 7 is the 07 in the expected frames.
        const QByteArray frame = encodeReadProperty(7, r.object, r.property, r.arrayIndex, r.route);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    // Each answer is decoded in two steps: decodeFrame takes off the outer layers and leaves
    // serviceData, which the decoder for the service then reads. The QVERIFY before each
    // dereference ends the test if a step gave nothing.
    void answers()
    {
        // I-Am of device 1200: max APDU 1476, no segmentation, vendor 260.
        std::optional<DecodedFrame> f
            = decodeFrame(hex("81 0b 0015  01 00  10 00  c4 020004b0  22 05c4  91 03  22 0104"));
        QVERIFY(f);
        QCOMPARE(f->type, ApduType::UnconfirmedRequest);
        QCOMPARE(f->service, quint8(Service::IAm));
        const std::optional<IAmInfo> iam = decodeIAm(f->serviceData);
        QVERIFY(iam);
        // 020004b0 splits into type 8, a device, and instance 1200. The 3 is the enumerated value
        // for no segmentation.
        QCOMPARE(*iam, (IAmInfo{1200, 1476, 3, 260}));

        // The present value 21.5 of Analog Value 1, for invoke 7.
        f = decodeFrame(hex("81 0a 0017  01 00  30 07 0c  0c 00800001 19 55 3e 44 41ac0000 3f"));
        QVERIFY(f);
        QCOMPARE(f->type, ApduType::ComplexAck);
        QCOMPARE(f->invokeId, quint8(7));
        std::optional<ReadPropertyAck> ack = decodeReadPropertyAck(f->serviceData);
        QVERIFY(ack);
        QCOMPARE(ack->object, (ObjectId{2, 1}));
        QCOMPARE(ack->property, 85u);
        QCOMPARE(ack->values.size(), 1);
        QCOMPARE(ack->values.first().tag, quint8(BACnetValue::Real));
        // 41ac0000 is 1.34375 times 16, which is 21.5 exactly, so no tolerance is needed.
        QCOMPARE(ack->values.first().realValue, 21.5);

        // Item 2 of an object list, through a router: SNET 7, SADR 0x2a.
        f = decodeFrame(hex("81 0a 001d  01 08 0007 01 2a  30 03 0c  0c 020004b0 19 4c 29 02 3e c4 00c00004 3f"));
        QVERIFY(f);
        QVERIFY(f->source);
        // Control octet 08 announces the source fields: network 0007, length 01, address 2a.
        // Whoever answers through the router must be recognised by these, as the datagram itself
        // comes from the router.
        QCOMPARE(*f->source, (Route{7, QByteArray("\x2a")}));
        ack = decodeReadPropertyAck(f->serviceData);
        QVERIFY(ack);
        QCOMPARE(ack->arrayIndex, std::optional<quint32>(2));
        // 00c00004 is type 3 shifted by 22 bits, plus instance 4.
        QCOMPARE(ack->values.first().object, (ObjectId{3, 4}));

        // A name in UTF-8, an enumerated value, a signed and a priority array's Nulls.
        const std::optional<QList<BACnetValue>> values = decodeValues(hex("75 06 00 46c3bc6e66  91 01  31 ff  00"));
        QVERIFY(values);
        QCOMPARE(values->size(), 4);
        // Length 06 counts the character set octet 00 and five octets of text, as the umlaut takes
        // two in UTF-8.
        QCOMPARE(values->at(0).text, QStringLiteral("Fünf"));
        QCOMPARE(values->at(1).unsignedValue, 1u);
        // A single octet ff must be sign extended; read as unsigned it would be 255.
        QCOMPARE(values->at(2).signedValue, -1);
        QCOMPARE(values->at(3).tag, quint8(BACnetValue::Null));
    }

    // The frames all carry invoke 7. In an error, the first value is the class and the second the
    // code: 01 and 1f are class object and code 31.
    void errorsByName_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<ApduType>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown object") << hex("81 0a 000d  01 00  50 07 0c  91 01 91 1f") << ApduType::Error
                                        << "object: unknown-object";
        QTest::newRow("unknown property")
            << hex("81 0a 000d  01 00  50 07 0c  91 02 91 20") << ApduType::Error << "property: unknown-property";
        // Code c8 is 200, for which there is no name; the number itself is shown, so the user
        // still has something to look up.
        QTest::newRow("an unnamed code") << hex("81 0a 000d  01 00  50 07 0c  91 02 91 c8") << ApduType::Error
                                         << "property: 200";
        QTest::newRow("reject") << hex("81 0a 0009  01 00  60 07 09") << ApduType::Reject << "unrecognized-service";
        // In 71, the 7 is the type abort and the lowest bit says that the server sent it, which
        // the test checks through fromServer.
        QTest::newRow("abort") << hex("81 0a 0009  01 00  71 07 04") << ApduType::Abort << "segmentation-not-supported";
    }
    void errorsByName()
    {
        QFETCH(QByteArray, frame);
        QFETCH(ApduType, type);
        QFETCH(QString, name);
        const std::optional<DecodedFrame> f = decodeFrame(frame);
        QVERIFY(f);
        QCOMPARE(f->type, type);
        QCOMPARE(f->invokeId, quint8(7));
        QString got;
        if (type == ApduType::Error) {
            const std::optional<ErrorInfo> e = decodeError(f->serviceData);
            QVERIFY(e);
            got = errorClassName(e->errorClass) + QStringLiteral(": ") + errorCodeName(e->errorCode);
        } else if (type == ApduType::Reject) {
            // A reject or abort has its reason in the octet where other types have the service, so
            // it is read from there and not from serviceData.
            got = rejectReasonName(f->service);
        } else {
            QVERIFY(f->fromServer);
            got = abortReasonName(f->service);
        }
        QCOMPARE(got, name);
    }

    // Every frame cut short anywhere (with its BVLC length made to match, so the inner layers
    // see it) reads as nothing at the layer that misses octets: never past its end.
    void truncatedFramesReadAsNothing_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("I-Am") << hex("81 0b 0015  01 00  10 00  c4 020004b0  22 05c4  91 03  22 0104");
        QTest::newRow("ReadProperty answer") << hex("81 0a 0017  01 00  30 07 0c  0c 00800001 19 55 3e 44 41ac0000 3f");
        QTest::newRow("routed answer") << hex(
            "81 0a 001d  01 08 0007 01 2a  30 03 0c  0c 020004b0 19 4c 29 02 3e c4 00c00004 3f");
        QTest::newRow("error") << hex("81 0a 000d  01 00  50 07 0c  91 01 91 1f");
    }
    void truncatedFramesReadAsNothing()
    {
        QFETCH(QByteArray, frame);
        // The whole frame must decode first; otherwise a mistake in the row would let the loop
        // pass without testing anything.
        QVERIFY(decodeFrame(frame));
        for (qsizetype n = 0; n < frame.size(); ++n) {
            // Shorter than 4 octets, the frame has no complete length field to correct, so it goes
            // in as it is. The loop stops one short of the full size, as the full frame is valid.
            const QByteArray cut = n >= 4 ? withLength(frame.left(n)) : frame.left(n);
            const std::optional<DecodedFrame> f = decodeFrame(cut);
            if (!f)
                continue;
            // The header read: the service must not read what is not there.
            switch (f->type) {
            case ApduType::UnconfirmedRequest:
                QVERIFY2(!decodeIAm(f->serviceData), qPrintable(cut.toHex(' ')));
                break;
            case ApduType::ComplexAck:
                QVERIFY2(!decodeReadPropertyAck(f->serviceData), qPrintable(cut.toHex(' ')));
                break;
            case ApduType::Error:
                QVERIFY2(!decodeError(f->serviceData), qPrintable(cut.toHex(' ')));
                break;
            default:
                // Cutting the end cannot change the type octet, so another type would mean that
                // the decoder misread the frame.
                QFAIL(qPrintable(
                    QStringLiteral("a cut frame read as another type: ") + QString::fromLatin1(cut.toHex(' '))));
            }
        }
    }

    // Most rows are a valid abort frame of 9 octets with one thing wrong, so that the refusal can
    // be put down to that one field. Where fields were added, the length was adapted to match.
    void hostileFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("BVLC length larger than the datagram") << hex("81 0a 0020  01 00  71 07 04");
        QTest::newRow("BVLC length smaller than the datagram") << hex("81 0a 0008  01 00  71 07 04");
        QTest::newRow("not BVLC for BACnet/IP") << hex("82 0a 0009  01 00  71 07 04");
        QTest::newRow("a BVLC function that carries no NPDU") << hex("81 05 0009  01 00  71 07 04");
        QTest::newRow("NPDU version 2") << hex("81 0a 0009  02 00  71 07 04");
        QTest::newRow("a network-layer message") << hex("81 0a 0009  01 80  00 00 00");
        QTest::newRow("SLEN 0") << hex("81 0a 000c  01 08 0007 00  71 07 04");
        // The address claims 9 octets while 3 are left. In the next row, f0 claims 240 for the
        // destination.
        QTest::newRow("SADR longer than the frame") << hex("81 0a 000c  01 08 0007 09  71 07 04");
        QTest::newRow("DADR longer than the frame") << hex("81 0a 000c  01 20 0007 f0  71 07 04");
        QTest::newRow("reserved APDU type") << hex("81 0a 0009  01 00  81 07 04");
        // The length field is made to agree with the 1509 octets, so the size itself must be the
        // reason for refusal and not a mismatch.
        QTest::newRow("oversized datagram") << withLength(hex("81 0a 0000  01 00  71 07 04") + QByteArray(1500, '\0'));
    }
    void hostileFrames()
    {
        QFETCH(QByteArray, frame);
        QVERIFY(!decodeFrame(frame));
    }

    // These go straight to decodeReadPropertyAck, without the outer layers. The common head is a
    // correct Analog Value 1 and property 85, so most rows have their mistake in the value part.
    void hostileValues_data()
    {
        QTest::addColumn<QByteArray>("serviceData");
        const QByteArray head = hex("0c 00800001 19 55");
        // Tag 44 promises 4 octets but 3 follow. The closing tag is taken as the fourth, and
        // nothing is left to close the value.
        QTest::newRow("value length past the closing tag") << head + hex("3e 44 41ac00 3f");
        // ff announces a length in four octets. Added to a position in 32 bits, ffffffff would
        // wrap round and seem to fit.
        QTest::newRow("extended length of 4 GB") << head + hex("3e 75 ff ffffffff 00 3f");
        QTest::newRow("no closing tag") << head + hex("3e 44 41ac0000");
        // 3e opens context tag 3, so 3f has to close it; 4f belongs to tag 4.
        QTest::newRow("another closing tag") << head + hex("3e 44 41ac0000 4f");
        QTest::newRow("octets after the closing tag") << head + hex("3e 44 41ac0000 3f 00");
        QTest::newRow("a Real of 3 octets") << head + hex("3e 43 41ac00 3f");
        QTest::newRow("an unsigned of 9 octets") << head + hex("3e 25 09 010203040506070809 3f");
        QTest::newRow("a reserved application tag") << head + hex("3e d1 00 3f");
        // Tags 0, 1 and 2 are opened inside tag 3, and 3f arrives while they are still open.
        QTest::newRow("nesting that never closes") << head + hex("3e 0e 1e 2e 3f");
        // The last two rows have a head of their own, with the wrong length in an identifier.
        // Their value, a single Null, is correct.
        QTest::newRow("property identifier of 5 octets") << hex("0c 00800001 1d 05 0102030405 3e 00 3f");
        QTest::newRow("object identifier of 3 octets") << hex("0b 008000 19 55 3e 00 3f");
    }
    void hostileValues()
    {
        QFETCH(QByteArray, serviceData);
        QVERIFY(!decodeReadPropertyAck(serviceData));
    }

    void tooManyValuesAreRefused()
    {
        QByteArray data = hex("0c 00800001 19 57 3e");
        // The octet 00 is a complete Null, so 40 octets are 40 values, the most values for the
        // least data.
        data += QByteArray(40, '\0'); // 40 Nulls
        data += hex("3f");
        QVERIFY(decodeReadPropertyAck(data, 40));
        // The limit itself is still allowed. One value more refuses the whole answer instead of
        // giving a shortened list that would look complete.
        QVERIFY(!decodeReadPropertyAck(data, 39));
    }
};

// The codec needs no window, so the test runs with a QCoreApplication.
QTEST_GUILESS_MAIN(TestBACnetIpCodec)
#include "test_bacnetip_codec.moc"
