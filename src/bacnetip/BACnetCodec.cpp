/*
 * Turns Who-Is and ReadProperty requests into BACnet/IP frames and takes received frames apart.
 * Decoding has two stages: decodeFrame checks and strips the link, network and APDU headers, and
 * its serviceData then goes to decodeIAm, decodeReadPropertyAck or decodeError, depending on type
 * and service. These build on Reader, whose failure flag stays set, so several reads can be made
 * before one check. Malformed input gives nullopt rather than a partial result. Nothing is kept
 * between calls; the tables only turn codes into names.
 */
#include "bacnetip/BACnetCodec.h"

#include <QStringDecoder>

#include <array>
#include <bit>
#include <cstring>

namespace tarvex {

namespace {

// Reads octets front to back; every read checks what is left and sets failed instead of
// reading past the end.
class Reader {
public:
    // The Reader does not own the octets, so the buffer must outlive it. They are read as
    // unsigned, which keeps values above 0x7F from being sign-extended.
    Reader(const char* data, qsizetype size)
        : data_(reinterpret_cast<const quint8*>(data))
        , size_(size)
    { }
    explicit Reader(const QByteArray& bytes)
        : Reader(bytes.constData(), bytes.size())
    { }

    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ >= size_; }
    qsizetype left() const { return size_ - pos_; }
    qsizetype pos() const { return pos_; }

    // After a failure this returns 0, which is also a valid octet, so the caller has to look at
    // failed() before it relies on the value.
    quint8 u8()
    {
        if (!need(1))
            return 0;
        return data_[pos_++];
    }
    quint8 peek() const { return pos_ < size_ ? data_[pos_] : 0; }
    // Big-endian: the octets 01 2C give 300. n may be at most 8, as further octets would push the
    // first ones out.
    quint64 uint(qsizetype n)
    {
        if (!need(n))
            return 0;
        quint64 v = 0;
        for (qsizetype i = 0; i < n; ++i)
            v = (v << 8) | data_[pos_++];
        return v;
    }
    // Returns a copy, which stays valid after the Reader and its buffer are gone.
    QByteArray bytes(qsizetype n)
    {
        if (!need(n))
            return {};
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    void skip(qsizetype n)
    {
        if (need(n))
            pos_ += n;
    }
    void fail() { failed_ = true; }

private:
    bool need(qsizetype n)
    {
        // Comparing n with the octets left, instead of adding it to pos_, cannot overflow for a
        // huge length. Once failed_ is set each later read fails too, and the position stays where
        // it was.
        if (failed_ || n < 0 || n > size_ - pos_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    const quint8* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    bool failed_ = false;
};

// One tag header (clause 20.2.1).
struct Tag {
    quint32 number = 0;
    bool context = false;
    bool opening = false;
    bool closing = false;
    quint32 length = 0; // content octets; for an application Boolean its value
};

// The first octet holds the tag number in its high four bits, the class in bit 3 and a length or
// marker in the low three. So 0x21 is application tag 2 with one content octet, 0x3E opens context
// tag 3 and 0x3F closes it. Only the header is consumed; the content is left to the caller.
std::optional<Tag> readTag(Reader& r)
{
    const quint8 first = r.u8();
    Tag t;
    t.number = first >> 4;
    t.context = (first & 0x08) != 0;
    const quint8 lvt = first & 0x07;
    // Number 15 is an escape: the real tag number is in the next octet.
    if (t.number == 15)
        t.number = r.u8();
    // The markers 6 and 7 mean opening and closing only in the context class. Such tags have no
    // content, so length stays 0.
    if (t.context && lvt == 6) {
        t.opening = true;
    } else if (t.context && lvt == 7) {
        t.closing = true;
    } else if (lvt == 5) {
        // Marker 5 puts the length in the next octet, where 254 and 255 announce a length of two
        // or four octets instead. 0x75 0x0A is a character string of 10 octets.
        const quint8 ext = r.u8();
        if (ext == 254)
            t.length = quint32(r.uint(2));
        else if (ext == 255)
            t.length = quint32(r.uint(4));
        else
            t.length = ext;
    } else {
        t.length = lvt;
    }
    if (r.failed())
        return std::nullopt;
    // The content must fit in what is left, so a made-up length is refused before anything is read
    // or copied. An application Boolean is exempt because its length field is the value itself.
    if (!t.opening && !t.closing && !(t.number == BACnetValue::Boolean && !t.context) && t.length > r.left())
        return std::nullopt;
    return t;
}

// Unsigned of 1 to 8 octets.
std::optional<quint64> readUnsigned(Reader& r, quint32 length)
{
    if (length < 1 || length > 8)
        return std::nullopt;
    const quint64 v = r.uint(length);
    return r.failed() ? std::nullopt : std::optional<quint64>(v);
}

// A nullopt may leave the Reader past the tag, so callers give up rather than try another reading
// from there.
std::optional<quint64> contextUnsigned(Reader& r, quint32 number)
{
    const std::optional<Tag> t = readTag(r);
    if (!t || !t->context || t->opening || t->closing || t->number != number)
        return std::nullopt;
    return readUnsigned(r, t->length);
}

// Also reads Enumerated values, which are coded the same way. Opening and closing need no test, as
// readTag sets them only for context tags.
std::optional<quint64> applicationUnsigned(Reader& r, quint8 tag)
{
    const std::optional<Tag> t = readTag(r);
    if (!t || t->context || t->number != tag)
        return std::nullopt;
    return readUnsigned(r, t->length);
}

// The type is in the top 10 bits and the instance in the low 22: 0x02000007 is type 8, instance 7.
ObjectId objectIdOf(quint32 raw)
{
    return ObjectId{raw >> 22, raw & kMaxInstance};
}

std::optional<ObjectId> contextObjectId(Reader& r, quint32 number)
{
    const std::optional<Tag> t = readTag(r);
    if (!t || !t->context || t->opening || t->closing || t->number != number || t->length != 4)
        return std::nullopt;
    const quint32 raw = quint32(r.uint(4));
    return r.failed() ? std::nullopt : std::optional<ObjectId>(objectIdOf(raw));
}

// Writing.
void putTag(QByteArray& out, quint32 number, bool context, quint32 length)
{
    // Context tag 1 with one octet of content becomes 0x19: number 1 in the high bits, 0x08 for
    // the class and length 1. Lengths above 4 write marker 5 here and the length itself after the
    // tag number, in the forms readTag understands.
    const quint8 cls = context ? 0x08 : 0x00;
    const quint8 lvt = length <= 4 ? quint8(length) : quint8(5);
    if (number <= 14) {
        out.append(char((number << 4) | cls | lvt));
    } else {
        out.append(char(0xF0 | cls | lvt));
        out.append(char(number));
    }
    if (length > 4) {
        // One octet can hold lengths only up to 253, since 254 and 255 are the markers for the
        // longer forms.
        if (length < 254) {
            out.append(char(length));
        } else if (length <= 0xFFFF) {
            out.append(char(254));
            out.append(char(length >> 8));
            out.append(char(length));
        } else {
            out.append(char(255));
            for (int s = 24; s >= 0; s -= 8)
                out.append(char(length >> s));
        }
    }
}

// The shortest form that holds the value. Zero still takes one octet, as an Unsigned without
// content is not valid.
int unsignedLength(quint32 v)
{
    return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFF ? 3 : 4;
}

// For tag 2 and value 300 this writes 2A 01 2C: the tag with length 2, then the value with its
// high octet first.
void putContextUnsigned(QByteArray& out, quint32 number, quint32 v)
{
    const int n = unsignedLength(v);
    putTag(out, number, true, quint32(n));
    for (int s = (n - 1) * 8; s >= 0; s -= 8)
        out.append(char(v >> s));
}

void putContextObjectId(QByteArray& out, quint32 number, ObjectId id)
{
    putTag(out, number, true, 4);
    // Both parts are cut to their field widths, so an instance that is too large cannot spill into
    // the type bits.
    const quint32 raw = ((id.type & 0x3FF) << 22) | (id.instance & kMaxInstance);
    for (int s = 24; s >= 0; s -= 8)
        out.append(char(raw >> s));
}

// BVLC header in front of an NPDU, with the frame's whole length.
QByteArray withBvlc(quint8 function, const QByteArray& npdu)
{
    QByteArray frame;
    frame.reserve(Bvlc::kHeaderSize + npdu.size());
    // The length counts the header too. An unrouted ReadProperty of property 85 without an index
    // has an NPDU of 13 octets and so the length 17; decodeFrame makes the same comparison on
    // receipt.
    const int length = Bvlc::kHeaderSize + int(npdu.size());
    frame.append(char(Bvlc::kType));
    frame.append(char(function));
    frame.append(char(length >> 8));
    frame.append(char(length));
    frame.append(npdu);
    return frame;
}

QByteArray npduHeader(bool expectingReply, const std::optional<Route>& route)
{
    QByteArray npdu;
    npdu.append(char(0x01)); // version
    // Bit 0x04 says that a reply is expected, bit 0x20 that a destination network and address
    // follow.
    quint8 control = expectingReply ? 0x04 : 0x00;
    if (route)
        control |= 0x20;
    npdu.append(char(control));
    if (route) {
        npdu.append(char(route->network >> 8));
        npdu.append(char(route->network));
        // The address length is a single octet, hence the cut at 255. An empty address writes
        // length 0, which stands for a broadcast on that network.
        const QByteArray adr = route->address.left(255);
        npdu.append(char(adr.size()));
        npdu.append(adr);
        npdu.append(char(255)); // hop count
    }
    return npdu;
}

struct NameEntry {
    quint32 code;
    const char* name;
};

// Searched by code rather than indexed, because the tables have gaps. A code that is not listed
// comes back as its decimal digits, so the user still sees it.
template <std::size_t N> QString nameOf(const std::array<NameEntry, N>& table, quint32 code)
{
    for (const NameEntry& e : table) {
        if (e.code == code)
            return QString::fromLatin1(e.name);
    }
    return QString::number(code);
}

constexpr std::array<NameEntry, 8> kErrorClasses{{{0, "device"}, {1, "object"}, {2, "property"}, {3, "resources"},
    {4, "security"}, {5, "services"}, {6, "vt"}, {7, "communication"}}};

// The array size must match the number of entries: too small does not compile, too large adds
// entries with code 0 and a null name.
constexpr std::array<NameEntry, 41> kErrorCodes{{{0, "other"}, {2, "configuration-in-progress"}, {3, "device-busy"},
    {4, "dynamic-creation-not-supported"}, {5, "file-access-denied"}, {7, "inconsistent-parameters"},
    {8, "inconsistent-selection-criterion"}, {9, "invalid-data-type"}, {10, "invalid-file-access-method"},
    {11, "invalid-file-start-position"}, {13, "invalid-parameter-data-type"}, {14, "invalid-time-stamp"},
    {16, "missing-required-parameter"}, {17, "no-objects-of-specified-type"}, {18, "no-space-for-object"},
    {19, "no-space-to-add-list-element"}, {20, "no-space-to-write-property"}, {21, "no-vt-sessions-available"},
    {22, "property-is-not-a-list"}, {23, "object-deletion-not-permitted"}, {24, "object-identifier-already-exists"},
    {25, "operational-problem"}, {26, "password-failure"}, {27, "read-access-denied"}, {29, "service-request-denied"},
    {30, "timeout"}, {31, "unknown-object"}, {32, "unknown-property"}, {34, "unknown-vt-class"},
    {35, "unknown-vt-session"}, {36, "unsupported-object-type"}, {37, "value-out-of-range"},
    {38, "vt-session-already-closed"}, {39, "vt-session-termination-failure"}, {40, "write-access-denied"},
    {41, "character-set-not-supported"}, {42, "invalid-array-index"}, {44, "not-cov-property"},
    {45, "optional-functionality-not-supported"}, {47, "datatype-not-supported"}, {50, "property-is-not-an-array"}}};

constexpr std::array<NameEntry, 10> kRejectReasons{
    {{0, "other"}, {1, "buffer-overflow"}, {2, "inconsistent-parameters"}, {3, "invalid-parameter-data-type"},
        {4, "invalid-tag"}, {5, "missing-required-parameter"}, {6, "parameter-out-of-range"}, {7, "too-many-arguments"},
        {8, "undefined-enumeration"}, {9, "unrecognized-service"}}};

constexpr std::array<NameEntry, 12> kAbortReasons{{{0, "other"}, {1, "buffer-overflow"},
    {2, "invalid-apdu-in-this-state"}, {3, "preempted-by-higher-priority-task"}, {4, "segmentation-not-supported"},
    {5, "security-error"}, {6, "insufficient-security"}, {7, "window-size-out-of-range"},
    {8, "application-exceeded-reply-time"}, {9, "out-of-resources"}, {10, "tsm-timeout"}, {11, "apdu-too-long"}}};

constexpr std::array<NameEntry, 25> kObjectTypes{
    {{0, "analog-input"}, {1, "analog-output"}, {2, "analog-value"}, {3, "binary-input"}, {4, "binary-output"},
        {5, "binary-value"}, {6, "calendar"}, {7, "command"}, {8, "device"}, {9, "event-enrollment"}, {10, "file"},
        {11, "group"}, {12, "loop"}, {13, "multi-state-input"}, {14, "multi-state-output"}, {15, "notification-class"},
        {16, "program"}, {17, "schedule"}, {19, "multi-state-value"}, {20, "trend-log"}, {21, "life-safety-point"},
        {22, "life-safety-zone"}, {23, "accumulator"}, {45, "integer-value"}, {46, "large-analog-value"}}};

// decodeIAm accepts only 0 to 3, so each segmentation value it returns has a name here.
constexpr std::array<NameEntry, 4> kSegmentation{{{0, "both"}, {1, "transmit"}, {2, "receive"}, {3, "none"}}};

// A character string's content: the character set octet, then the characters.
QString decodeCharacters(const QByteArray& content)
{
    if (content.isEmpty())
        return {};
    // The set octet chooses the decoding of the rest: 00 41 42 is UTF-8 "AB". A set not handled
    // below gives an empty text, while valueOf still keeps the raw octets in bytes.
    const quint8 set = quint8(content.at(0));
    const QByteArray chars = content.mid(1);
    if (set == 0) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8.decode(chars);
    }
    if (set == 5)
        return QString::fromLatin1(chars);
    if (set == 4) { // UCS-2, big-endian
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16.decode(chars);
    }
    return {};
}

// One value at r (tag already read).
std::optional<BACnetValue> valueOf(Reader& r, const Tag& t)
{
    BACnetValue v;
    // The application tag numbers serve directly as the value's type, which display switches on
    // later.
    v.tag = quint8(t.number);
    v.length = t.length;
    switch (t.number) {
    case BACnetValue::Null:
        if (t.length != 0)
            return std::nullopt;
        break;
    case BACnetValue::Boolean:
        if (t.length > 1)
            return std::nullopt;
        // An application Boolean has no content octets; 0 or 1 stands in the tag's length field.
        // The stored length is set to 1 for both values.
        v.unsignedValue = t.length;
        v.length = 1;
        break;
    case BACnetValue::Unsigned:
    case BACnetValue::Enumerated: {
        const std::optional<quint64> u = readUnsigned(r, t.length);
        if (!u)
            return std::nullopt;
        v.unsignedValue = *u;
        break;
    }
    case BACnetValue::Signed: {
        const std::optional<quint64> u = readUnsigned(r, t.length);
        if (!u)
            return std::nullopt;
        // Extends the sign: the value is moved up until its sign bit is bit 63, then shifted back
        // arithmetically. The single octet FF is shifted by 56 both ways and gives -1; eight
        // octets need no shift.
        const int shift = 64 - int(t.length) * 8;
        v.signedValue = shift > 0 ? qint64(*u << shift) >> shift : qint64(*u);
        break;
    }
    case BACnetValue::Real: {
        if (t.length != 4)
            return std::nullopt;
        // uint builds the number from big-endian octets, so the bit cast gives the right float
        // whatever the host's byte order.
        v.realValue = double(std::bit_cast<float>(quint32(r.uint(4))));
        break;
    }
    case BACnetValue::Double: {
        if (t.length != 8)
            return std::nullopt;
        v.realValue = std::bit_cast<double>(quint64(r.uint(8)));
        break;
    }
    case BACnetValue::CharacterString:
        // At least the character set octet must be there; with nothing after it the text is empty.
        if (t.length < 1)
            return std::nullopt;
        v.bytes = r.bytes(t.length);
        v.text = decodeCharacters(v.bytes);
        break;
    case BACnetValue::BitString:
        if (t.length < 1)
            return std::nullopt;
        // The first octet, which counts the unused bits at the end, stays in bytes together with
        // the bits.
        v.bytes = r.bytes(t.length);
        break;
    case BACnetValue::OctetString:
        v.bytes = r.bytes(t.length);
        break;
    case BACnetValue::Date:
    case BACnetValue::Time:
        if (t.length != 4)
            return std::nullopt;
        // Date and time are kept as their four raw octets, because single fields may be wildcards
        // that no calendar date can express.
        v.bytes = r.bytes(4);
        break;
    case BACnetValue::ObjectIdentifier:
        if (t.length != 4)
            return std::nullopt;
        v.object = objectIdOf(quint32(r.uint(4)));
        break;
    default: // reserved application tags
        return std::nullopt;
    }
    if (r.failed())
        return std::nullopt;
    return v;
}

// Values up to the closing tag closingNumber (or to the end when it is negative).
std::optional<QList<BACnetValue>> readValues(Reader& r, int closingNumber, int maxValues)
{
    QList<BACnetValue> values;
    while (true) {
        // Running out of data is the normal end only for a bare list of values; within a closing
        // tag's scope it means the data was cut short.
        if (r.atEnd()) {
            if (closingNumber < 0)
                return values;
            return std::nullopt;
        }
        // Taken before the tag, so that the length of a constructed value covers its tags as well.
        const qsizetype start = r.pos();
        std::optional<Tag> t = readTag(r);
        if (!t)
            return std::nullopt;
        // Nested closing tags are consumed further down, so one seen here either ends the list or
        // is malformed.
        if (t->closing) {
            if (int(t->number) == closingNumber)
                return values;
            return std::nullopt;
        }
        // Tested after the closing tag, so a list of exactly maxValues values is accepted and one
        // more is refused.
        if (values.size() >= maxValues)
            return std::nullopt;
        if (t->opening || t->context) {
            // A constructed part (a context-tagged value or a nested list): skipped whole, with
            // its nesting checked, and kept as one value.
            int depth = t->opening ? 1 : 0;
            // A context-tagged value without nesting keeps depth 0: its content is skipped and the
            // loop below is not entered.
            if (!t->opening)
                r.skip(t->length);
            // For 0E 21 05 0F the depth starts at 1, the tag 21 and its one octet are passed over,
            // and 0F brings the depth back to 0. The result is one value of length 4.
            while (depth > 0 && !r.failed()) {
                if (r.atEnd())
                    return std::nullopt;
                const std::optional<Tag> inner = readTag(r);
                if (!inner)
                    return std::nullopt;
                // An application Boolean is the one plain tag here after which nothing is skipped,
                // since its length field is a value and not a count of octets.
                if (inner->opening)
                    ++depth;
                else if (inner->closing)
                    --depth;
                else if (!(inner->number == BACnetValue::Boolean && !inner->context))
                    r.skip(inner->length);
                // Nesting up to 64 levels is accepted; deeper data makes the whole list
                // unreadable.
                if (depth > 64)
                    return std::nullopt;
            }
            if (r.failed())
                return std::nullopt;
            BACnetValue v;
            v.tag = BACnetValue::Constructed;
            v.length = quint32(r.pos() - start);
            values.append(v);
            continue;
        }
        const std::optional<BACnetValue> v = valueOf(r, *t);
        if (!v)
            return std::nullopt;
        values.append(*v);
    }
}

} // namespace

// The code is the index into the table: 0 gives 50 octets, 5 gives 1476. Codes above 5 give 0, so
// a caller must not take the result as a usable size unchecked.
int maxApduOfCode(quint8 code)
{
    static constexpr std::array<int, 6> sizes{50, 128, 206, 480, 1024, 1476};
    return code < sizes.size() ? sizes[code] : 0;
}

// Without both limits the request has no range and asks every device it reaches. Limits above
// kMaxInstance are lowered to it; their order is not checked.
QByteArray encodeWhoIs(std::optional<quint32> low, std::optional<quint32> high, bool broadcast)
{
    // No reply is marked as expected, because devices answer with an I-Am, an unconfirmed request
    // of its own.
    QByteArray npdu = npduHeader(false, std::nullopt);
    npdu.append(char(0x10)); // unconfirmed request
    npdu.append(char(Service::WhoIs));
    // The range goes out only as a pair.
    if (low && high) {
        putContextUnsigned(npdu, 0, qMin(*low, kMaxInstance));
        putContextUnsigned(npdu, 1, qMin(*high, kMaxInstance));
    }
    // The function must agree with the kind of address the caller sends to, which this code cannot
    // see.
    return withBvlc(broadcast ? Bvlc::OriginalBroadcast : Bvlc::OriginalUnicast, npdu);
}

// For invoke ID 1, analog-input 3 and property 85 the APDU is 00 05 01 0C, then 0C 00 00 00 03 for
// the object and 19 55 for the property. The client keeps this frame for its retries, so the
// invoke ID is fixed once it is built.
QByteArray encodeReadProperty(quint8 invokeId, ObjectId object, quint32 property, std::optional<quint32> arrayIndex,
    const std::optional<Route>& route)
{
    QByteArray npdu = npduHeader(true, route);
    npdu.append(char(0x00)); // confirmed request, unsegmented, no segmented answer accepted
    npdu.append(char(0x05)); // max segments unspecified, max APDU 1476
    npdu.append(char(invokeId));
    npdu.append(char(Service::ReadProperty));
    putContextObjectId(npdu, 0, object);
    putContextUnsigned(npdu, 1, property);
    // Leaving the index out asks for the whole property, while index 0 asks for the number of
    // elements, so an optional that holds 0 has to be sent.
    if (arrayIndex)
        putContextUnsigned(npdu, 2, *arrayIndex);
    return withBvlc(Bvlc::OriginalUnicast, npdu);
}

std::optional<DecodedFrame> decodeFrame(const QByteArray& datagram)
{
    // The two octets beyond the link header are the NPDU version and control, the least that can
    // follow. Anything larger than kMaxFrameSize is refused, which is how the client's one extra
    // octet on receipt takes effect.
    if (datagram.size() < Bvlc::kHeaderSize + 2 || datagram.size() > kMaxFrameSize)
        return std::nullopt;
    Reader r(datagram);
    if (r.u8() != Bvlc::kType)
        return std::nullopt;
    DecodedFrame f;
    f.bvlcFunction = r.u8();
    const quint64 length = r.uint(2);
    // The stated length must be exactly the datagram's size, so both cut frames and frames with
    // extra octets are refused.
    if (length != quint64(datagram.size()))
        return std::nullopt;
    switch (f.bvlcFunction) {
    case Bvlc::OriginalUnicast:
    case Bvlc::OriginalBroadcast:
        break;
    case Bvlc::ForwardedNpdu:
        r.skip(6); // the originating B/IP address
        break;
    default:
        return std::nullopt;
    }
    // NPDU
    if (r.u8() != 0x01)
        return std::nullopt;
    const quint8 control = r.u8();
    // Messages between routers carry no APDU, so there is nothing here to decode.
    if (control & 0x80) // a network-layer message
        return std::nullopt;
    // The destination is not needed and is passed over: two octets of network, one of address
    // length, then the address, which may be empty.
    if (control & 0x20) {
        r.skip(2);
        r.skip(r.u8());
    }
    if (control & 0x08) {
        Route source;
        source.network = quint16(r.uint(2));
        const quint8 slen = r.u8();
        // A source is a single device, so unlike a destination it cannot have an empty address.
        if (slen == 0)
            return std::nullopt;
        source.address = r.bytes(slen);
        f.source = source;
    }
    // The hop count belongs to the destination but comes after the source, hence the second test
    // of the same bit.
    if (control & 0x20)
        r.skip(1); // hop count
    // One check covers the reads since the datagram began, as a failed Reader stays failed.
    if (r.failed())
        return std::nullopt;
    // APDU header
    const quint8 first = r.u8();
    // The high four bits are the APDU type; the low bits are flags whose meaning depends on it,
    // such as 0x08 for a segmented message.
    f.type = ApduType(first >> 4);
    // The invoke id, the sequence number and window size of a segmented message, the service.
    const auto readInvokeAndService = [&] {
        f.invokeId = r.u8();
        if (first & 0x08) {
            f.segmented = true;
            // A segmented message has its sequence number and window size between invoke ID and
            // service; without this skip the sequence number would be taken for the service.
            r.skip(2);
        }
        f.service = r.u8();
    };
    switch (f.type) {
    case ApduType::ConfirmedRequest:
        r.skip(1); // the segmentation and size accepted
        readInvokeAndService();
        break;
    case ApduType::UnconfirmedRequest:
        // Unconfirmed requests have no invoke ID, so the octet after the type is already the
        // service.
        f.service = r.u8();
        break;
    case ApduType::SimpleAck:
    case ApduType::Error:
        f.invokeId = r.u8();
        f.service = r.u8();
        break;
    case ApduType::ComplexAck:
        readInvokeAndService();
        break;
    case ApduType::SegmentAck:
        f.invokeId = r.u8();
        r.skip(2);
        break;
    case ApduType::Reject:
        f.invokeId = r.u8();
        // For Reject, and for Abort below, this octet is the reason and not a service; the client
        // reads it from the same field.
        f.service = r.u8();
        break;
    case ApduType::Abort:
        // The lowest bit tells whether the side that aborted was acting as server.
        f.fromServer = (first & 0x01) != 0;
        f.invokeId = r.u8();
        f.service = r.u8();
        break;
    default:
        return std::nullopt;
    }
    if (r.failed())
        return std::nullopt;
    // What is left goes on uninterpreted, and may be empty; the decoder for the service checks it.
    f.serviceData = r.bytes(r.left());
    return f;
}

// Expects exactly four application values in this order: device identifier, maximum APDU,
// segmentation and vendor. Another object type, a value out of range or octets left over make it
// nullopt.
std::optional<IAmInfo> decodeIAm(const QByteArray& serviceData)
{
    Reader r(serviceData);
    IAmInfo info;
    const std::optional<Tag> t = readTag(r);
    if (!t || t->context || t->number != BACnetValue::ObjectIdentifier || t->length != 4)
        return std::nullopt;
    const ObjectId id = objectIdOf(quint32(r.uint(4)));
    if (r.failed() || id.type != kDeviceObjectType)
        return std::nullopt;
    info.instance = id.instance;
    // The three are read before any is checked. If one fails, the next may start at the wrong
    // place, but the result is thrown away as a whole.
    const std::optional<quint64> maxApdu = applicationUnsigned(r, BACnetValue::Unsigned);
    const std::optional<quint64> segmentation = applicationUnsigned(r, BACnetValue::Enumerated);
    const std::optional<quint64> vendor = applicationUnsigned(r, BACnetValue::Unsigned);
    // The limits are tested on the 64-bit values, before the casts below could cut a large number
    // down to a plausible one.
    if (!maxApdu || !segmentation || !vendor || !r.atEnd() || *maxApdu > 0xFFFFFFFFu || *segmentation > 3
        || *vendor > 0xFFFF)
        return std::nullopt;
    info.maxApdu = quint32(*maxApdu);
    info.segmentation = quint32(*segmentation);
    info.vendor = quint32(*vendor);
    return info;
}

// Reads values with no enclosing tags, so the end of the bytes ends the list. Empty input gives an
// empty list, not nullopt.
std::optional<QList<BACnetValue>> decodeValues(const QByteArray& bytes, int maxValues)
{
    Reader r(bytes);
    return readValues(r, -1, maxValues);
}

std::optional<ReadPropertyAck> decodeReadPropertyAck(const QByteArray& serviceData, int maxValues)
{
    Reader r(serviceData);
    ReadPropertyAck ack;
    const std::optional<ObjectId> object = contextObjectId(r, 0);
    const std::optional<quint64> property = contextUnsigned(r, 1);
    // Property identifiers have 22 bits, so a larger number marks the answer as malformed.
    if (!object || !property || *property > 0x3FFFFF)
        return std::nullopt;
    ack.object = *object;
    ack.property = quint32(*property);
    // The optional array index, then the opening tag 3.
    std::optional<Tag> t = readTag(r);
    // Tag 2 is present only when the request gave an index. It stays unset otherwise, and the
    // client compares it with the request's to tell a whole array from one element.
    if (t && t->context && !t->opening && !t->closing && t->number == 2) {
        const std::optional<quint64> index = readUnsigned(r, t->length);
        if (!index || *index > 0xFFFFFFFFu)
            return std::nullopt;
        ack.arrayIndex = quint32(*index);
        t = readTag(r);
    }
    if (!t || !t->opening || t->number != 3)
        return std::nullopt;
    std::optional<QList<BACnetValue>> values = readValues(r, 3, maxValues);
    // Nothing may follow closing tag 3. The contents 3E 3F are valid and give an empty list, as
    // for a list property without entries.
    if (!values || !r.atEnd())
        return std::nullopt;
    ack.values = std::move(*values);
    return ack;
}

// Class and code are two Enumerated values: 91 02 91 20 is class 2 and code 32, which the name
// functions show as "property" and "unknown-property".
std::optional<ErrorInfo> decodeError(const QByteArray& serviceData)
{
    Reader r(serviceData);
    const std::optional<quint64> cls = applicationUnsigned(r, BACnetValue::Enumerated);
    const std::optional<quint64> code = applicationUnsigned(r, BACnetValue::Enumerated);
    if (!cls || !code || !r.atEnd() || *cls > 0xFFFF || *code > 0xFFFF)
        return std::nullopt;
    return ErrorInfo{quint32(*cls), quint32(*code)};
}

QString errorClassName(quint32 errorClass)
{
    return nameOf(kErrorClasses, errorClass);
}

QString errorCodeName(quint32 errorCode)
{
    return nameOf(kErrorCodes, errorCode);
}

QString rejectReasonName(quint32 reason)
{
    return nameOf(kRejectReasons, reason);
}

QString abortReasonName(quint32 reason)
{
    return nameOf(kAbortReasons, reason);
}

// Object types that are not in the table, such as a vendor's own, show as their number.
QString objectTypeName(quint32 type)
{
    return nameOf(kObjectTypes, type);
}

QString segmentationName(quint32 segmentation)
{
    return nameOf(kSegmentation, segmentation);
}

QString BACnetValue::display() const
{
    switch (tag) {
    case Null:
        return QStringLiteral("null");
    case Boolean:
        return unsignedValue ? QStringLiteral("true") : QStringLiteral("false");
    case Unsigned:
    case Enumerated:
        return QString::number(unsignedValue);
    case Signed:
        return QString::number(signedValue);
    case Real:
    case Double:
        // Seven digits are about what a 32-bit float holds. More would show conversion noise: 21.1
        // sent as Real would appear as 21.10000038 instead of 21.1.
        return QString::number(realValue, 'g', tag == Real ? 7 : 15);
    case CharacterString:
        // Empty both for an empty string and for one in a character set decodeCharacters does not
        // handle.
        return text;
    case OctetString:
    case BitString:
    case Date:
    case Time:
        // Shown as raw octets in hex separated by spaces, so a bit string begins with its count of
        // unused bits.
        return QString::fromLatin1(bytes.toHex(' '));
    case ObjectIdentifier:
        return QStringLiteral("%1 %2").arg(objectTypeName(object.type)).arg(object.instance);
    default:
        return QStringLiteral("(constructed)");
    }
}

} // namespace tarvex
