#pragma once
// The compiler's working tables. Each has a fixed size and is serialised field by field into
// its place in the device image (little-endian, explicit offsets; never a copy of the struct).

#include "image/ImageLayout.h"

#include <QByteArray>
#include <array>
#include <span>
#include <variant>

namespace tarvex::image {

// The general parameters record (bank1.bin). Fields this model never changes are not members:
// toBytes() writes them with their fixed values.
struct GeneralParameters {
    std::array<quint8, 4> ipAddress{192, 168, 2, 205}; // 0x028
    std::array<quint8, 4> subnetMask{255, 255, 255, 0}; // 0x02C
    std::array<quint8, 4> gateway{255, 255, 255, 255}; // 0x030, all 255 = no gateway
    quint16 daliConsolePort = 10001; // 0x038
    quint16 bacnetIpPort = 0; // 0x03A
    std::array<quint8, 16> deviceName{}; // 0x050, up to 15 bytes then zeros
    quint8 typeFlagsA = 0; // 0x060: 0x04 BACnet/IP
    quint8 typeFlagsB = 0; // 0x061: 0x20 MS/TP, 0x02 type 2
    quint32 dataArraySize = 0; // 0x078
    quint32 bacnetRuleTableAddress = 0; // 0x0FC
    quint8 mstpMacAddress = 0; // 0x100
    quint8 mstpMaxMaster = 0; // 0x101
    quint8 mstpMaxInfoFrames = 0; // 0x102
    quint32 bacnetRecordCount = 0; // 0x104
    quint32 deviceInstance = 0; // 0x134
    quint32 mstpBaudRate = 0; // 0x190
    quint8 mstpParity = 0; // 0x1A8
    quint32 daliDeviceTableAddress = 0; // 0x5FC
    quint32 inputRuleCount = 0; // 0x628
    quint32 inputRuleTableAddress = 0; // 0x62C
    quint32 functionTableAddress = 0; // 0x640
    quint32 daliFlags = 0; // 0x764: 0x10000 scan off, 0x20000 DALI-2

    // The 2048 bytes with the checksum in the last four.
    QByteArray toBytes() const;
};

// Type flags A (0x060), type flags B (0x061) and the DALI flags (0x764) of bank1.bin.
inline constexpr quint8 kTypeFlagBACnetIp = 0x04; // A
inline constexpr quint8 kTypeFlagMstp = 0x20; // B
inline constexpr quint8 kTypeFlagType2 = 0x02; // B
inline constexpr quint32 kDaliScanDisabled = 0x10000;
inline constexpr quint32 kDali2Enabled = 0x20000;

// How the dump shows a field of bank1.bin: Number is the integer of its 1, 2 or 4 bytes.
enum class Bank1Kind { Number, Address, IPv4, Gateway, Name, FlagsA, FlagsB, Parity, DaliFlags, Bytes };

using Bank1Value = std::variant<std::monostate, quint8 GeneralParameters::*, quint16 GeneralParameters::*,
    quint32 GeneralParameters::*, std::array<quint8, 4> GeneralParameters::*,
    std::array<quint8, 16> GeneralParameters::*>;

// One row of the layout of bank1.bin. A fixed field (fixed >= 0) always holds that value, written
// little-endian over its size (so 0x0808080808080808 fills 8 bytes with 8); any other field holds
// the member of GeneralParameters that `value` names, whose size is the field's. Every byte before
// the checksum that no row covers is reserved: 0 in every image.
struct Bank1Field {
    Field at;
    Bank1Kind kind;
    const char* key; // the JSON key of `tarvex-cli dump --json`
    const char* label; // the label of the dump's text
    qint64 fixed; // -1: not fixed
    Bank1Value value; // std::monostate for fixed fields
};

// Every field of bank1.bin in offset order, the checksum (kChecksumOffset) excepted.
std::span<const Bank1Field> bank1Fields();

// The records of bank2.bin; their layouts are the field tables of ImageLayout.h.
struct BACnetRuleRecord {
    std::array<quint8, 8> slaveAddress{};
    quint8 service = 0; // bacnetRule::kReadProperty, kWriteProperty
    quint8 dataTypeTag = 0; // write rules
    quint8 priority = 0; // write rules
    quint8 numBytes = 0;
    quint8 flags = 0; // bacnetRule::kFlag...
    quint8 destinationFlags = 0; // bacnetRule::kRouted
    quint16 property = 0;
    quint16 objectType = 0;
    quint16 maxError = 0;
    quint16 position = 0;
    quint32 period = 0;
    quint32 instance = 0;
    quint16 destinationNetwork = 0;
    quint8 destinationLength = 0;
    std::array<quint8, 8> destinationAddress{};

    void writeTo(QByteArray& image, int offset) const;
};

struct DaliInputRuleRecord {
    // Parts of the rule word, kept apart until the image is built.
    quint32 instance = 0; // low byte of the text
    quint32 channel = 0; // low byte of the text
    quint32 typeCode = 0;
    quint32 deviceSensor = 0; // 1 = sensor
    quint32 eventCode = 0;
    quint32 twoBytes = 0;
    quint32 timeSend = 0;
    quint32 timeOut = 0;
    quint16 position = 0;
    quint8 command = 0;
    quint32 function = 0;

    // instance + channel*2^8 + type*2^14 + sensor*2^18 + event*2^19 + twoBytes*2^29, as a sum,
    // so a value beyond its field carries into the next one.
    quint32 ruleWord() const;
    void writeTo(QByteArray& image, int offset) const;
};

struct DaliFunctionRecord {
    quint8 nextFunction = 0;
    quint8 operation = 0;
    quint8 condition = 0;
    float value = 0.0f;
    quint8 channel = 0;
    quint8 brightness = 0;

    void writeTo(QByteArray& image, int offset) const;
};

// Device flags of the DALI device table.
inline constexpr quint16 kDeviceInUse = 0x8000;
inline constexpr quint16 kDeviceStartBreak = 0x0001;
inline constexpr quint16 kDeviceMinMax = 0x0004;
inline constexpr quint16 kDeviceRecallMinMax = 0x0008;
inline constexpr quint16 kDeviceRecallOldValue = 0x0010;

struct DaliDeviceTable {
    quint32 header = 0;
    std::array<quint16, kDeviceWordCount> words{};

    void writeTo(QByteArray& image, int offset) const;
};

// All five tables of one compilation; built anew each time, so nothing survives between runs.
struct WorkingTables {
    GeneralParameters general;
    std::array<BACnetRuleRecord, kBACnetRuleCount> bacnetRules{};
    std::array<DaliInputRuleRecord, kInputRuleCount> inputRules{};
    std::array<DaliFunctionRecord, kFunctionCount> functions{};
    DaliDeviceTable devices;

    // bank2.bin: the four sections back to back.
    QByteArray bank2() const;
};

} // namespace tarvex::image
