#include "pargen/ParGenChecks.h"

#include "common/text.h"

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

// First message of each wording; the bytes 2..4 follow in index order.
constexpr int kIpEthernetUpdate = 1200;
constexpr int kIpBACnet = 491;

// The device stores a device name in 16 bytes: up to 15 characters of one byte each, then zeros.
constexpr int kDeviceNameMax = 15;

// New steps, beside those of the table of steps.
constexpr int kTypeNotChosen = 440;
constexpr int kBaudrateNotChosen = 441;
constexpr int kParityNotChosen = 442;
constexpr int kNameTooLong = 443;
constexpr int kNameNotOneByte = 444; // a warning: the device takes another character for each

bool validPort(const QString& text, bool refuse10001)
{
    const qint32 port = checkInt(text);
    return port >= 0 && port <= 65535 && port != 10000 && !(refuse10001 && port == 10001);
}

} // namespace

bool isValidDeviceName(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool asciiAlnum = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        if (!asciiAlnum)
            return false;
    }
    return true;
}

CheckResult checkParGen(const ParGenData& data, const LanguageTable& lang)
{
    auto fail = [&lang](int index, QLatin1String key) {
        CheckFailure failure{index, lang.text(index)};
        failure.key = key;
        return failure;
    };

    // A type outside the list (read from a file) would compile as a device without BACnet.
    if (data.BACnet_Type < 0 || data.BACnet_Type >= kBACnetTypeCount)
        return fail(kTypeNotChosen, ParGenKey::BACnet_Type);

    // Steps 1 to 12: the address bytes, each 0..255; the wording depends on the type alone.
    const int base = data.BACnet_Type == 1 ? kIpEthernetUpdate : kIpBACnet;
    auto byteKey = [](size_t i) {
        return i < 4 ? ParGenKey::ipAddress[i] : i < 8 ? ParGenKey::subnetMask[i - 4] : ParGenKey::gateway[i - 8];
    };
    const std::array<const QString*, 12> bytes = {
        &data.BACnet_IP1,
        &data.BACnet_IP2,
        &data.BACnet_IP3,
        &data.BACnet_IP4,
        &data.BACnet_SM1,
        &data.BACnet_SM2,
        &data.BACnet_SM3,
        &data.BACnet_SM4,
        &data.BACnet_GAT1,
        &data.BACnet_GAT2,
        &data.BACnet_GAT3,
        &data.BACnet_GAT4,
    };
    const int byteSteps = data.BACnet_EN_GAT ? 12 : 8;
    for (int i = 0; i < byteSteps; ++i) {
        if (!intInRange(*bytes[i], 0, 255))
            return fail(base + i, byteKey(size_t(i)));
    }

    if (data.BACnet_Type != 0) {
        // MS/TP mode: the serial settings and the MS/TP name reach the device.
        if (data.BACnet_Ser_Baudrate < 0 || data.BACnet_Ser_Baudrate >= kBaudrateCount)
            return fail(kBaudrateNotChosen, ParGenKey::BACnet_Ser_Baudrate);
        if (data.BACnet_Ser_Parity < 0 || data.BACnet_Ser_Parity >= kParityCount)
            return fail(kParityNotChosen, ParGenKey::BACnet_Ser_Parity);
        if (!intInRange(data.BACnet_Ser_ID, 0, 127))
            return fail(1212, ParGenKey::BACnet_Ser_ID);
        if (!intInRange(data.BACnet_Ser_Max_Master, 1, 127))
            return fail(1213, ParGenKey::BACnet_Ser_Max_Master);
        if (!intInRange(data.BACnet_Ser_Max_Info_Frames, 1, 100))
            return fail(1214, ParGenKey::BACnet_Ser_Max_Info_Frames);
        if (!intInRange(data.BACnet_Ser_DEV_IDE, 0, 4194303))
            return fail(1215, ParGenKey::BACnet_Ser_DEV_IDE);
        if (!intInRange(data.BACnet_Ser_Network, 1, 65534))
            return fail(1216, ParGenKey::BACnet_Ser_Network);
        if (data.BACnet_Ser_NAME_STA.size() > kDeviceNameMax)
            return fail(kNameTooLong, ParGenKey::BACnet_Ser_NAME_STA);
    } else {
        // BACnet/IP mode.
        if (!validPort(data.BACnet_PORT, true))
            return fail(503, ParGenKey::BACnet_PORT);
        if (!isValidDeviceName(data.BACnet_NAME_STA))
            return fail(504, ParGenKey::BACnet_NAME_STA);
        if (data.BACnet_NAME_STA.size() > kDeviceNameMax)
            return fail(kNameTooLong, ParGenKey::BACnet_NAME_STA);
        if (!intInRange(data.BACnet_DEV_IDE, 0, 4194303))
            return fail(505, ParGenKey::BACnet_DEV_IDE);
    }

    if (!validPort(data.DALI_CONSOLE_PORT, false))
        return fail(466, ParGenKey::DALI_CONSOLE_PORT);
    return {};
}

QString parGenWarning(const ParGenData& data, const LanguageTable& lang)
{
    if (data.BACnet_Type != 1)
        return QString();
    // The device keeps one byte of each character: the low byte of one beyond Latin-1.
    QString beyond;
    for (const QChar c : data.BACnet_Ser_NAME_STA) {
        if ((c.unicode() < 1 || c.unicode() > 0xFF) && !beyond.contains(c))
            beyond += c;
    }
    return beyond.isEmpty() ? QString() : fillTexts(lang.text(kNameNotOneByte), {beyond});
}

} // namespace tarvex
