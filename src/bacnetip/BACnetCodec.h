#pragma once
// The BACnet/IP frames Tarvex sends and understands: BVLC, NPDU and APDU for Who-Is, I-Am and
// ReadProperty, with the Error, Reject and Abort answers. Every decoder checks each length
// against the bytes that are there and answers nothing for a frame it cannot read whole, so a
// truncated, oversized or forged packet is passed over and never read past its end.
//
// The encoders build only unconfirmed Who-Is and confirmed ReadProperty requests: there is no
// encoder of any other service, so nothing else can leave the program.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvex {

// BVLC functions of BACnet/IP (Annex J).
namespace Bvlc {
enum : quint8 {
    Result = 0x00,
    ForwardedNpdu = 0x04,
    OriginalUnicast = 0x0A,
    OriginalBroadcast = 0x0B,
};
inline constexpr quint8 kType = 0x81;
inline constexpr int kHeaderSize = 4;
} // namespace Bvlc

// The largest frame read: a BACnet/IP datagram carries at most 1476 octets of APDU.
inline constexpr int kMaxFrameSize = 1497;
// The largest APDU this client accepts (max-APDU code 5) and announces.
inline constexpr int kMaxApduAccepted = 1476;

// APDU types (the high nibble of the first octet).
enum class ApduType : quint8 {
    ConfirmedRequest = 0,
    UnconfirmedRequest = 1,
    SimpleAck = 2,
    ComplexAck = 3,
    SegmentAck = 4,
    Error = 5,
    Reject = 6,
    Abort = 7,
};

namespace Service {
enum : quint8 {
    IAm = 0, // unconfirmed
    WhoIs = 8, // unconfirmed
    ReadProperty = 12, // confirmed
};
}

// Property identifiers the client reads.
namespace Prop {
enum : quint32 {
    Description = 28,
    ObjectList = 76,
    ObjectName = 77,
    ObjectType = 79,
    PresentValue = 85,
    PriorityArray = 87,
    Units = 117,
    MaxApduLengthAccepted = 62,
    SegmentationSupported = 107,
    VendorIdentifier = 120,
};
}

inline constexpr quint32 kDeviceObjectType = 8;
inline constexpr quint32 kMaxInstance = 0x3FFFFF; // 22 bits
inline constexpr quint32 kWildcardInstance = 0x3FFFFF;

struct ObjectId {
    quint32 type = 0; // 10 bits
    quint32 instance = 0; // 22 bits

    bool operator==(const ObjectId&) const = default;
};

// The remote network and station of a routed request (DNET, DLEN and DADR of the NPDU). An
// empty address is a broadcast on that network.
struct Route {
    quint16 network = 0;
    QByteArray address; // 0 .. 255 octets (DLEN)

    bool operator==(const Route&) const = default;
};

// The frames the client sends.
QByteArray encodeWhoIs(std::optional<quint32> low, std::optional<quint32> high, bool broadcast);
// ReadProperty, confirmed, no segmented answer accepted, max APDU 1476. arrayIndex reads one
// element of an array property (0: its length).
QByteArray encodeReadProperty(quint8 invokeId, ObjectId object, quint32 property, std::optional<quint32> arrayIndex,
    const std::optional<Route>& route = std::nullopt);

// One frame taken apart; the APDU stays as bytes for the service decoders.
struct DecodedFrame {
    quint8 bvlcFunction = 0;
    std::optional<Route> source; // SNET/SADR: the answer came through a router
    ApduType type = ApduType::ConfirmedRequest;
    quint8 invokeId = 0; // all but unconfirmed requests
    quint8 service = 0; // the service choice; for Reject and Abort the reason
    bool segmented = false; // a segmented ComplexAck, which the client never asked for
    bool fromServer = true; // Abort: sent by the server
    QByteArray serviceData; // what follows the APDU header
};

// Takes BVLC, NPDU and APDU header apart. Nothing for: a wrong BVLC type or function, a BVLC
// length that is not the datagram's, a network-layer message, an NPDU that runs past the end, an
// APDU header cut short, a frame larger than kMaxFrameSize.
std::optional<DecodedFrame> decodeFrame(const QByteArray& datagram);

// I-Am: device instance, maximum APDU, segmentation and vendor.
struct IAmInfo {
    quint32 instance = 0;
    quint32 maxApdu = 0;
    quint32 segmentation = 3; // 0 both, 1 transmit, 2 receive, 3 none
    quint32 vendor = 0;

    bool operator==(const IAmInfo&) const = default;
};
std::optional<IAmInfo> decodeIAm(const QByteArray& serviceData);

// One application-tagged value of a property.
struct BACnetValue {
    enum Tag : quint8 {
        Null = 0,
        Boolean = 1,
        Unsigned = 2,
        Signed = 3,
        Real = 4,
        Double = 5,
        OctetString = 6,
        CharacterString = 7,
        BitString = 8,
        Enumerated = 9,
        Date = 10,
        Time = 11,
        ObjectIdentifier = 12,
        Constructed = 255, // a context-tagged or nested part, kept as its bytes
    };
    quint8 tag = Null;
    quint32 length = 0; // content octets (a character string's include its character set octet)
    quint64 unsignedValue = 0; // Boolean, Unsigned, Enumerated
    qint64 signedValue = 0; // Signed
    double realValue = 0; // Real, Double
    QString text; // CharacterString (UTF-8 and ISO 8859-1 read; other sets left empty)
    QByteArray bytes; // OctetString, BitString, Date, Time, Constructed
    ObjectId object; // ObjectIdentifier

    // The value as a person reads it ("21.5", "active (1)", "analog-value 3").
    QString display() const;
};

struct ReadPropertyAck {
    ObjectId object;
    quint32 property = 0;
    std::optional<quint32> arrayIndex;
    QList<BACnetValue> values;
};
// At most maxValues values are kept (a longer list is not read: nothing); a 1476-octet APDU holds
// fewer than 740, so the default never refuses a frame that fits.
std::optional<ReadPropertyAck> decodeReadPropertyAck(const QByteArray& serviceData, int maxValues = 1024);

// The values between an opening and a closing tag, or a flat list of application values.
std::optional<QList<BACnetValue>> decodeValues(const QByteArray& bytes, int maxValues = 1024);

struct ErrorInfo {
    quint32 errorClass = 0;
    quint32 errorCode = 0;
};
std::optional<ErrorInfo> decodeError(const QByteArray& serviceData);

// The standard names: "property", "unknown-object", "segmentation-not-supported" ...; the
// number in decimal for one the table does not name.
QString errorClassName(quint32 errorClass);
QString errorCodeName(quint32 errorCode);
QString rejectReasonName(quint32 reason);
QString abortReasonName(quint32 reason);
QString objectTypeName(quint32 type); // "analog-input", "device", ...
QString segmentationName(quint32 segmentation); // "both", "transmit", "receive", "none"

// Error codes and abort reasons the client acts on.
namespace ErrorCode {
enum : quint32 {
    UnknownObject = 31,
    UnknownProperty = 32,
    InvalidArrayIndex = 42,
};
}
namespace AbortReason {
enum : quint32 {
    BufferOverflow = 1,
    SegmentationNotSupported = 4,
    ApduTooLong = 11,
};
}

// The octet count of a max-APDU-accepted code (0 .. 5), 0 for a reserved code.
int maxApduOfCode(quint8 code);

} // namespace tarvex
