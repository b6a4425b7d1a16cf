#pragma once
// Sizes, offsets and device addresses of the two device images, the layout of every bank2.bin
// record, and the little-endian byte access that both the compiler and the dump use. The layout
// of bank1.bin is its field table in ImageTables.h.

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

namespace tarvex::image {

// bank1.bin: the general parameters record.
inline constexpr int kBank1Size = 2048;
inline constexpr int kChecksumOffset = 0x7FC;

// bank2.bin: four sections back to back, loaded by the device at kBank2DeviceAddress.
inline constexpr quint32 kBank2DeviceAddress = 0x80000;

inline constexpr int kBACnetRuleCount = 1024;
inline constexpr int kBACnetRuleSize = 48;
inline constexpr int kInputRuleCount = 256;
inline constexpr int kInputRuleSize = 20;
inline constexpr int kFunctionCount = 256; // record 0 stays empty
inline constexpr int kFunctionSize = 12;
inline constexpr int kDeviceTableSize = 256;
inline constexpr int kDeviceWordCount = 81; // 64 short addresses, then 17 unused words
inline constexpr int kShortAddressCount = 64;

inline constexpr int kBACnetRuleTableOffset = 0x0000;
inline constexpr int kInputRuleTableOffset = kBACnetRuleTableOffset + kBACnetRuleCount * kBACnetRuleSize; // 0xC000
inline constexpr int kFunctionTableOffset = kInputRuleTableOffset + kInputRuleCount * kInputRuleSize; // 0xD400
inline constexpr int kDeviceTableOffset = kFunctionTableOffset + kFunctionCount * kFunctionSize; // 0xE000
inline constexpr int kBank2Size = kDeviceTableOffset + kDeviceTableSize; // 0xE100

static_assert(kInputRuleTableOffset == 0xC000);
static_assert(kFunctionTableOffset == 0xD400);
static_assert(kDeviceTableOffset == 0xE000);
static_assert(kBank2Size == 57600);

inline constexpr quint32 kBACnetRuleTableAddress = kBank2DeviceAddress + kBACnetRuleTableOffset;
inline constexpr quint32 kInputRuleTableAddress = kBank2DeviceAddress + kInputRuleTableOffset;
inline constexpr quint32 kFunctionTableAddress = kBank2DeviceAddress + kFunctionTableOffset;
inline constexpr quint32 kDeviceTableAddress = kBank2DeviceAddress + kDeviceTableOffset;

// Little-endian access into a buffer; the caller keeps offsets inside it.
inline void putU8(QByteArray& b, int offset, quint8 v)
{
    b[offset] = char(v);
}
inline void putU16(QByteArray& b, int offset, quint16 v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char(v >> 8);
}
inline void putU32(QByteArray& b, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}
inline quint8 getU8(const QByteArray& b, int offset)
{
    return quint8(b.at(offset));
}
inline quint16 getU16(const QByteArray& b, int offset)
{
    return quint16(getU8(b, offset) | (getU8(b, offset + 1) << 8));
}
inline quint32 getU32(const QByteArray& b, int offset)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | getU8(b, offset + i);
    return v;
}

// ---- Record layouts ----
//
// A Field is one field of a record: its offset from the start of the record and its size in bytes.
// A field of 1, 2 or 4 bytes holds an unsigned little-endian integer; a field of another size is a
// string of bytes. Each record kind has one table of its fields below; the compiler writes a
// record through it, `tarvex-cli dump` reads one through it, and a byte of the record that no
// field of the table covers is reserved: written 0, and reported by the dump when it is not.

struct Field {
    int offset;
    int size;
    constexpr int end() const { return offset + size; }
};

// True when the fields lie in offset order inside a record of recordSize bytes, none overlapping.
template <std::size_t N> constexpr bool fieldsFit(const Field (&fields)[N], int recordSize)
{
    int end = 0;
    for (const Field& f : fields) {
        if (f.size <= 0 || f.offset < end)
            return false;
        end = f.end();
    }
    return end <= recordSize;
}

// True when no field of the table covers the byte at offset.
template <std::size_t N> constexpr bool isReservedByte(const Field (&fields)[N], int offset)
{
    for (const Field& f : fields) {
        if (offset >= f.offset && offset < f.end())
            return false;
    }
    return true;
}

// BACnetRuleRecord, 48 bytes, 1024 records from kBACnetRuleTableOffset.
namespace bacnetRule {
inline constexpr Field slaveAddress{0, 8}; // IPv4 in reverse octet order, or the MS/TP MAC first
inline constexpr Field service{8, 1}; // kReadProperty or kWriteProperty
inline constexpr Field dataTypeTag{9, 1}; // write rules: application tag of the data type
inline constexpr Field priority{10, 1}; // write rules: write priority
inline constexpr Field numBytes{11, 1};
inline constexpr Field flags{12, 1}; // kFlag... below
inline constexpr Field destinationFlags{14, 1}; // kRouted
inline constexpr Field property{16, 2}; // BACnet property identifier
inline constexpr Field objectType{18, 2}; // BACnet object type
inline constexpr Field maxError{20, 2};
inline constexpr Field position{22, 2}; // DALI target or internal data place code
inline constexpr Field period{24, 4}; // milliseconds
inline constexpr Field instance{28, 4};
inline constexpr Field destinationNetwork{32, 2};
inline constexpr Field destinationLength{34, 1};
inline constexpr Field destinationAddress{35, 8}; // in network-layer byte order
inline constexpr Field kFields[]
    = {slaveAddress, service, dataTypeTag, priority, numBytes, flags, destinationFlags, property, objectType, maxError,
        position, period, instance, destinationNetwork, destinationLength, destinationAddress};

inline constexpr quint8 kReadProperty = 12;
inline constexpr quint8 kWriteProperty = 15;
inline constexpr quint8 kFlagIp = 0x02; // BACnet/IP slave
inline constexpr quint8 kFlagMstp = 0x04; // BACnet MS/TP slave
inline constexpr quint8 kFlagType2 = 0x08; // BACnet type 2
inline constexpr quint8 kFlagOnChange = 0x10; // write rules: write when the value changes
inline constexpr quint8 kRouted = 0x02; // destinationFlags: routed to the destination
} // namespace bacnetRule
static_assert(fieldsFit(bacnetRule::kFields, kBACnetRuleSize));

// DaliInputRuleRecord, 20 bytes, 256 records from kInputRuleTableOffset.
namespace inputRule {
inline constexpr Field ruleWord{0, 4}; // the bit fields below
inline constexpr Field timeSend{4, 4}; // milliseconds
inline constexpr Field timeOut{8, 4}; // milliseconds
inline constexpr Field position{12, 2}; // index of the internal data array
inline constexpr Field command{14, 1};
inline constexpr Field function{16, 4}; // function number, 0 for none
inline constexpr Field kFields[] = {ruleWord, timeSend, timeOut, position, command, function};

// A bit field of the rule word: its lowest bit and its width. The word is built as the sum of
// each part shifted to its lowest bit, so a part beyond its width carries into the next field.
struct Bits {
    int shift;
    int width;
    constexpr quint32 mask() const { return (quint32(1) << width) - 1; }
    constexpr quint32 of(quint32 word) const { return (word >> shift) & mask(); }
};
inline constexpr Bits instanceBits{0, 8};
inline constexpr Bits channelBits{8, 6};
inline constexpr Bits typeBits{14, 4};
inline constexpr Bits sensorBits{18, 1}; // 1 = sensor
inline constexpr Bits eventBits{19, 10};
inline constexpr Bits twoBytesBits{29, 1}; // a sensor value of two bytes
inline constexpr int kUnusedBitsShift = 30; // bits 30-31 stay 0
} // namespace inputRule
static_assert(fieldsFit(inputRule::kFields, kInputRuleSize));

// DaliFunctionRecord, 12 bytes, 256 records from kFunctionTableOffset; record 0 stays empty.
namespace functionRecord {
inline constexpr Field nextFunction{0, 1}; // 0 for none
inline constexpr Field operation{1, 1};
inline constexpr Field condition{2, 1};
inline constexpr Field value{4, 4}; // IEEE 754 single precision, little-endian
inline constexpr Field channel{8, 1}; // DALI target code
inline constexpr Field brightness{9, 1};
inline constexpr Field kFields[] = {nextFunction, operation, condition, value, channel, brightness};
} // namespace functionRecord
static_assert(fieldsFit(functionRecord::kFields, kFunctionSize));

// DaliDeviceTable, kDeviceTableSize bytes at kDeviceTableOffset.
namespace deviceTable {
inline constexpr Field header{0, 4};
inline constexpr Field words{4, 2 * kDeviceWordCount}; // u16 word n: flags of short address n
inline constexpr int kWordSize = 2;
inline constexpr Field kFields[] = {header, words};
} // namespace deviceTable
static_assert(fieldsFit(deviceTable::kFields, kDeviceTableSize));

// The integer of a field of 1, 2 or 4 bytes, or stored into one (keeping its low bytes).
inline quint32 getField(const QByteArray& b, int recordOffset, Field f)
{
    const int o = recordOffset + f.offset;
    return f.size == 1 ? getU8(b, o) : f.size == 2 ? getU16(b, o) : getU32(b, o);
}
inline void putField(QByteArray& b, int recordOffset, Field f, quint32 v)
{
    const int o = recordOffset + f.offset;
    if (f.size == 1)
        putU8(b, o, quint8(v));
    else if (f.size == 2)
        putU16(b, o, quint16(v));
    else
        putU32(b, o, v);
}

// The checksum of bank1.bin: the byte sum of everything before the checksum field.
inline quint32 bank1Checksum(const QByteArray& bank1)
{
    quint32 sum = 0;
    for (int i = 0; i < kChecksumOffset && i < bank1.size(); ++i)
        sum += getU8(bank1, i);
    return sum;
}

} // namespace tarvex::image
