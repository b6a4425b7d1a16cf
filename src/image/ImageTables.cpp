#include "image/ImageTables.h"

#include <bit>

namespace tarvex::image {

namespace {
template <std::size_t N> void putBytes(QByteArray& image, int offset, const std::array<quint8, N>& bytes)
{
    for (std::size_t i = 0; i < N; ++i)
        putU8(image, offset + int(i), bytes[i]);
}
} // namespace

QByteArray GeneralParameters::toBytes() const
{
    QByteArray b(kBank1Size, '\0');
    // Fixed values of the record shared by the converter family.
    putU32(b, 0x000, 125000);
    putU32(b, 0x004, 125000);
    putU32(b, 0x00C, 9600);
    putU16(b, 0x010, 8);
    putBytes(b, 0x028, ipAddress);
    putBytes(b, 0x02C, subnetMask);
    putBytes(b, 0x030, gateway);
    putU16(b, 0x034, 10000);
    putU16(b, 0x036, 10001);
    putU16(b, 0x038, daliConsolePort);
    putU16(b, 0x03A, bacnetIpPort);
    putBytes(b, 0x050, deviceName);
    putU8(b, 0x060, typeFlagsA);
    putU8(b, 0x061, typeFlagsB);
    putU32(b, 0x078, dataArraySize);
    putU32(b, 0x0FC, bacnetRuleTableAddress);
    putU8(b, 0x100, mstpMacAddress);
    putU8(b, 0x101, mstpMaxMaster);
    putU8(b, 0x102, mstpMaxInfoFrames);
    putU32(b, 0x104, bacnetRecordCount);
    putU32(b, 0x134, deviceInstance);
    putU32(b, 0x190, mstpBaudRate);
    putU32(b, 0x194, 38400);
    putU8(b, 0x1A8, mstpParity);
    putU8(b, 0x1AE, 0);
    putU8(b, 0x1AF, 1);
    for (int i = 0; i < 8; ++i)
        putU8(b, 0x1B4 + i, 8);
    putU16(b, 0x1CC, 3671);
    putU16(b, 0x1D4, 50000);
    putU16(b, 0x1D6, 50001);
    putU16(b, 0x1D8, 50002);
    putU16(b, 0x1DE, 512);
    putU32(b, 0x5FC, daliDeviceTableAddress);
    putU32(b, 0x628, inputRuleCount);
    putU32(b, 0x62C, inputRuleTableAddress);
    putU32(b, 0x640, functionTableAddress);
    putU32(b, 0x764, daliFlags);
    putU32(b, 0x768, 6000);
    putU32(b, 0x76C, 100);
    putU32(b, kChecksumOffset, bank1Checksum(b));
    return b;
}

void BACnetRuleRecord::writeTo(QByteArray& image, int offset) const
{
    putBytes(image, offset + 0, slaveAddress);
    putU8(image, offset + 8, service);
    putU8(image, offset + 9, dataTypeTag);
    putU8(image, offset + 10, priority);
    putU8(image, offset + 11, numBytes);
    putU8(image, offset + 12, flags);
    putU8(image, offset + 13, 0);
    putU8(image, offset + 14, destinationFlags);
    putU8(image, offset + 15, 0);
    putU16(image, offset + 16, property);
    putU16(image, offset + 18, objectType);
    putU16(image, offset + 20, maxError);
    putU16(image, offset + 22, position);
    putU32(image, offset + 24, period);
    putU32(image, offset + 28, instance);
    putU16(image, offset + 32, destinationNetwork);
    putU8(image, offset + 34, destinationLength);
    putBytes(image, offset + 35, destinationAddress);
    putU8(image, offset + 43, 0);
    putU32(image, offset + 44, 0);
}

quint32 DaliInputRuleRecord::ruleWord() const
{
    // Unsigned arithmetic: an oversized part wraps the way the sum does on the device side.
    return instance + (channel << 8) + (typeCode << 14) + (deviceSensor << 18) + (eventCode << 19) + (twoBytes << 29);
}

void DaliInputRuleRecord::writeTo(QByteArray& image, int offset) const
{
    putU32(image, offset + 0, ruleWord());
    putU32(image, offset + 4, timeSend);
    putU32(image, offset + 8, timeOut);
    putU16(image, offset + 12, position);
    putU8(image, offset + 14, command);
    putU8(image, offset + 15, 0);
    putU32(image, offset + 16, function);
}

void DaliFunctionRecord::writeTo(QByteArray& image, int offset) const
{
    putU8(image, offset + 0, nextFunction);
    putU8(image, offset + 1, operation);
    putU8(image, offset + 2, condition);
    putU8(image, offset + 3, 0);
    putU32(image, offset + 4, std::bit_cast<quint32>(value));
    putU8(image, offset + 8, channel);
    putU8(image, offset + 9, brightness);
    putU8(image, offset + 10, 0);
    putU8(image, offset + 11, 0);
}

void DaliDeviceTable::writeTo(QByteArray& image, int offset) const
{
    putU32(image, offset, header);
    for (int n = 0; n < kDeviceWordCount; ++n)
        putU16(image, offset + 4 + 2 * n, words[std::size_t(n)]);
    for (int i = 4 + 2 * kDeviceWordCount; i < kDeviceTableSize; ++i)
        putU8(image, offset + i, 0);
}

QByteArray WorkingTables::bank2() const
{
    QByteArray b(kBank2Size, '\0');
    for (int i = 0; i < kBACnetRuleCount; ++i)
        bacnetRules[std::size_t(i)].writeTo(b, kBACnetRuleTableOffset + i * kBACnetRuleSize);
    for (int i = 0; i < kInputRuleCount; ++i)
        inputRules[std::size_t(i)].writeTo(b, kInputRuleTableOffset + i * kInputRuleSize);
    for (int i = 0; i < kFunctionCount; ++i)
        functions[std::size_t(i)].writeTo(b, kFunctionTableOffset + i * kFunctionSize);
    devices.writeTo(b, kDeviceTableOffset);
    return b;
}

} // namespace tarvex::image
