/*
 * Turns the compiler's filled tables into the bytes of the two device images. For bank1, one
 * constexpr table of rows ties an offset and size to a fixed value or a member of
 * GeneralParameters; toBytes() walks it, and bank1Fields() hands the same rows to readers. For
 * bank2, the writer creates the whole buffer and gives each record its start offset, and the
 * record stores its members through the field layouts. Both images start as zeros, because bytes
 * without a field are not written at all.
 */
#include "image/ImageTables.h"

#include <bit>
#include <type_traits>

namespace tarvex::image {

namespace {

// Copies in array order with no byte swap; the caller keeps the range inside the image.
template <std::size_t N> void putBytes(QByteArray& image, int offset, const std::array<quint8, N>& bytes)
{
    for (std::size_t i = 0; i < N; ++i)
        putU8(image, offset + int(i), bytes[i]);
}

template <std::size_t N> void putBytes(QByteArray& image, int recordOffset, Field f, const std::array<quint8, N>& bytes)
{
    // The array's length, not f.size, decides how many bytes are written, so a longer array would
    // spill into the following field.
    Q_ASSERT(int(N) == f.size);
    putBytes(image, recordOffset + f.offset, bytes);
}

using GP = GeneralParameters;
using K = Bank1Kind;

// The value must not be negative: toBytes() recognises a fixed row by fixed >= 0, and -1 marks a
// member row.
constexpr Bank1Field fixed(int offset, int size, const char* key, qint64 value, K kind = K::Number)
{
    return {{offset, size}, kind, key, kind == K::Bytes ? "Fixed bytes" : "Fixed value", value, std::monostate{}};
}

// The size comes from the member's type, so row and member cannot disagree: the 16-byte name at
// 0x050 ends exactly where 0x060 begins.
template <typename T> constexpr Bank1Field field(int offset, K kind, const char* key, const char* label, T GP::*member)
{
    return {{offset, int(sizeof(T))}, kind, key, label, -1, member};
}

// The layout of bank1.bin: the record shared by the converter family, with the fields this model
// fills and the fixed values it never changes.
constexpr Bank1Field kBank1Fields[] = {
    fixed(0x000, 4, "fixed000", 125000),
    fixed(0x004, 4, "fixed004", 125000),
    fixed(0x00C, 4, "fixed00C", 9600),
    fixed(0x010, 2, "fixed010", 8),
    field(0x028, K::IPv4, "ipAddress", "IP address", &GP::ipAddress),
    field(0x02C, K::IPv4, "subnetMask", "Subnet mask", &GP::subnetMask),
    field(0x030, K::Gateway, "gateway", "Default gateway", &GP::gateway),
    fixed(0x034, 2, "fixed034", 10000),
    fixed(0x036, 2, "fixed036", 10001),
    field(0x038, K::Number, "daliConsolePort", "DALI console port", &GP::daliConsolePort),
    field(0x03A, K::Number, "bacnetIpPort", "BACnet/IP UDP port", &GP::bacnetIpPort),
    field(0x050, K::Name, "deviceName", "BACnet device name", &GP::deviceName),
    field(0x060, K::FlagsA, "typeFlagsA", "Type flags A", &GP::typeFlagsA),
    field(0x061, K::FlagsB, "typeFlagsB", "Type flags B", &GP::typeFlagsB),
    field(0x078, K::Number, "dataArraySize", "Internal data array size", &GP::dataArraySize),
    field(0x0FC, K::Address, "bacnetRuleTableAddress", "BACnet rule table address", &GP::bacnetRuleTableAddress),
    field(0x100, K::Number, "mstpMacAddress", "MS/TP MAC address", &GP::mstpMacAddress),
    field(0x101, K::Number, "mstpMaxMaster", "MS/TP Max Master", &GP::mstpMaxMaster),
    field(0x102, K::Number, "mstpMaxInfoFrames", "MS/TP Max Info Frames", &GP::mstpMaxInfoFrames),
    field(0x104, K::Number, "bacnetRecordCount", "BACnet rule records", &GP::bacnetRecordCount),
    field(0x134, K::Number, "deviceInstance", "BACnet device instance", &GP::deviceInstance),
    field(0x190, K::Number, "mstpBaudRate", "MS/TP baud rate", &GP::mstpBaudRate),
    fixed(0x194, 4, "fixed194", 38400),
    field(0x1A8, K::Parity, "mstpParity", "MS/TP parity", &GP::mstpParity),
    fixed(0x1AF, 1, "fixed1AF", 1),
    fixed(0x1B4, 8, "fixed1B4", 0x0808080808080808, K::Bytes),
    fixed(0x1CC, 2, "fixed1CC", 3671),
    fixed(0x1D4, 2, "fixed1D4", 50000),
    fixed(0x1D6, 2, "fixed1D6", 50001),
    fixed(0x1D8, 2, "fixed1D8", 50002),
    fixed(0x1DE, 2, "fixed1DE", 512),
    field(0x5FC, K::Address, "daliDeviceTableAddress", "DALI device table address", &GP::daliDeviceTableAddress),
    field(0x628, K::Number, "inputRuleCount", "DALI-2 input rules", &GP::inputRuleCount),
    field(0x62C, K::Address, "inputRuleTableAddress", "DALI-2 input rule table address", &GP::inputRuleTableAddress),
    field(0x640, K::Address, "functionTableAddress", "DALI-2 function table address", &GP::functionTableAddress),
    field(0x764, K::DaliFlags, "daliFlags", "DALI flags", &GP::daliFlags),
    fixed(0x768, 4, "fixed768", 6000),
    fixed(0x76C, 4, "fixed76C", 100),
};

// Rows may touch but not overlap: 0x034 with 2 bytes ends at 0x036, where the next row starts. The
// end is checked against the checksum offset, not the image size.
constexpr bool bank1FieldsFit()
{
    int end = 0;
    for (const Bank1Field& f : kBank1Fields) {
        if (f.at.offset < end)
            return false;
        end = f.at.end();
    }
    return end <= kChecksumOffset;
}
// A row inserted out of offset order stops the build.
static_assert(bank1FieldsFit());

} // namespace

// The span refers to an array with static storage, so it stays valid for the whole run.
std::span<const Bank1Field> bank1Fields()
{
    return kBank1Fields;
}

QByteArray GeneralParameters::toBytes() const
{
    QByteArray b(kBank1Size, '\0');
    for (const Bank1Field& f : kBank1Fields) {
        const int o = f.at.offset;
        if (f.fixed >= 0) {
            // Done byte by byte because a fixed field can be 8 bytes wide, more than putField
            // handles. 125000 is 0x1E848 and is stored as 48 E8 01 00.
            for (int i = 0; i < f.at.size; ++i)
                putU8(b, o + i, quint8(quint64(f.fixed) >> (8 * i)));
            continue;
        }
        std::visit(
            [&](auto member) {
                using M = decltype(member);
                // The lambda is compiled for every alternative of the variant, and monostate
                // cannot be applied to this, so that case must be discarded at compile time.
                if constexpr (!std::is_same_v<M, std::monostate>) {
                    const auto& v = this->*member;
                    using V = std::decay_t<decltype(v)>;
                    // Integers go out little-endian, so port 10001 (0x2711) becomes 11 27; arrays
                    // keep their own order.
                    if constexpr (std::is_integral_v<V>)
                        putField(b, 0, f.at, v);
                    else
                        putBytes(b, 0, f.at, v);
                }
            },
            f.value);
    }
    // Must come after all fields, since it sums the finished bytes; a later change to the buffer
    // would make it stale. The largest sum, 2044 * 255, fits easily in 32 bits.
    putU32(b, kChecksumOffset, bank1Checksum(b));
    return b;
}

// Bytes 13, 15 and 43 to 47 of the record have no field and keep what the image held, so the
// buffer must be zeroed beforehand. A new field needs its own line here as well as a row in the
// layout table.
void BACnetRuleRecord::writeTo(QByteArray& image, int offset) const
{
    putBytes(image, offset, bacnetRule::slaveAddress, slaveAddress);
    putField(image, offset, bacnetRule::service, service);
    putField(image, offset, bacnetRule::dataTypeTag, dataTypeTag);
    putField(image, offset, bacnetRule::priority, priority);
    putField(image, offset, bacnetRule::numBytes, numBytes);
    putField(image, offset, bacnetRule::flags, flags);
    putField(image, offset, bacnetRule::destinationFlags, destinationFlags);
    putField(image, offset, bacnetRule::property, property);
    putField(image, offset, bacnetRule::objectType, objectType);
    putField(image, offset, bacnetRule::maxError, maxError);
    putField(image, offset, bacnetRule::position, position);
    putField(image, offset, bacnetRule::period, period);
    putField(image, offset, bacnetRule::instance, instance);
    putField(image, offset, bacnetRule::destinationNetwork, destinationNetwork);
    putField(image, offset, bacnetRule::destinationLength, destinationLength);
    putBytes(image, offset, bacnetRule::destinationAddress, destinationAddress);
}

// Instance 3, channel 5, type 1, sensor 1 and event 2 give 0x144503. Addition differs from OR once
// a part is too wide: channel 64 adds 1 to the type, turning type 1 into 2, where OR would leave
// 1.
quint32 DaliInputRuleRecord::ruleWord() const
{
    using namespace inputRule;
    // Unsigned arithmetic: an oversized part wraps the way the sum does on the device side.
    return (instance << instanceBits.shift) + (channel << channelBits.shift) + (typeCode << typeBits.shift)
        + (deviceSensor << sensorBits.shift) + (eventCode << eventBits.shift) + (twoBytes << twoBytesBits.shift);
}

void DaliInputRuleRecord::writeTo(QByteArray& image, int offset) const
{
    putField(image, offset, inputRule::ruleWord, ruleWord());
    putField(image, offset, inputRule::timeSend, timeSend);
    putField(image, offset, inputRule::timeOut, timeOut);
    putField(image, offset, inputRule::position, position);
    putField(image, offset, inputRule::command, command);
    putField(image, offset, inputRule::function, function);
}

void DaliFunctionRecord::writeTo(QByteArray& image, int offset) const
{
    putField(image, offset, functionRecord::nextFunction, nextFunction);
    putField(image, offset, functionRecord::operation, operation);
    putField(image, offset, functionRecord::condition, condition);
    // Stores the float's bit pattern: 1.5 is 0x3FC00000, whereas an ordinary conversion to an
    // integer would store 1.
    putField(image, offset, functionRecord::value, std::bit_cast<quint32>(value));
    putField(image, offset, functionRecord::channel, channel);
    putField(image, offset, functionRecord::brightness, brightness);
}

void DaliDeviceTable::writeTo(QByteArray& image, int offset) const
{
    putField(image, offset, deviceTable::header, header);
    // Word n lies at byte 4 + 2 * n, so the last one ends at byte 166 and the rest of the 256-byte
    // table is left as it was.
    for (int n = 0; n < kDeviceWordCount; ++n)
        putU16(image, offset + deviceTable::words.offset + deviceTable::kWordSize * n, words[std::size_t(n)]);
}

QByteArray WorkingTables::bank2() const
{
    QByteArray b(kBank2Size, '\0');
    // Unused records are written too, so a record's index alone fixes its place: rule 2 starts at
    // byte 96.
    for (int i = 0; i < kBACnetRuleCount; ++i)
        bacnetRules[std::size_t(i)].writeTo(b, kBACnetRuleTableOffset + i * kBACnetRuleSize);
    for (int i = 0; i < kInputRuleCount; ++i)
        inputRules[std::size_t(i)].writeTo(b, kInputRuleTableOffset + i * kInputRuleSize);
    // Record 0 is not skipped here; it is empty in the image only while functions[0] keeps its
    // defaults.
    for (int i = 0; i < kFunctionCount; ++i)
        functions[std::size_t(i)].writeTo(b, kFunctionTableOffset + i * kFunctionSize);
    devices.writeTo(b, kDeviceTableOffset);
    return b;
}

} // namespace tarvex::image
