#pragma once
// Sizes, offsets and device addresses of the two device images, and the little-endian byte
// access both the compiler and the dump use.

#include <QByteArray>
#include <QtGlobal>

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

// The checksum of bank1.bin: the byte sum of everything before the checksum field.
inline quint32 bank1Checksum(const QByteArray& bank1)
{
    quint32 sum = 0;
    for (int i = 0; i < kChecksumOffset && i < bank1.size(); ++i)
        sum += getU8(bank1, i);
    return sum;
}

} // namespace tarvex::image
