#pragma once
// The communication parameters of one configuration and their file, ParGen.xml.

#include "common/xml.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>

namespace tarvex {

// One field per key of ParGen.xml, named as the key. Numbers are kept as the text the user
// typed (only the checks and the compiler read them as numbers); flags are booleans; list
// choices are zero-based indexes, -1 for no choice.
struct ParGenData {
    QString BACnet_IP1 = QStringLiteral("192");
    QString BACnet_IP2 = QStringLiteral("168");
    QString BACnet_IP3 = QStringLiteral("0");
    QString BACnet_IP4 = QStringLiteral("5");
    QString BACnet_SM1 = QStringLiteral("255");
    QString BACnet_SM2 = QStringLiteral("255");
    QString BACnet_SM3 = QStringLiteral("255");
    QString BACnet_SM4 = QStringLiteral("0");
    QString BACnet_GAT1 = QStringLiteral("192");
    QString BACnet_GAT2 = QStringLiteral("168");
    QString BACnet_GAT3 = QStringLiteral("0");
    QString BACnet_GAT4 = QStringLiteral("1");
    bool BACnet_EN_GAT = false;
    QString BACnet_PORT = QStringLiteral("47808");
    QString BACnet_NAME_STA = QStringLiteral("devicename1");
    QString BACnet_DEV_IDE = QStringLiteral("1");
    int BACnet_Type = 0; // 0 BACnet/IP, 1 BACnet MS/TP
    int BACnet_Ser_Baudrate = 3; // 9600, 19200, 38400, 57600, 76800, 115200
    int BACnet_Ser_Parity = 0; // NONE, ODD, EVEN
    QString BACnet_Ser_ID = QStringLiteral("0");
    QString BACnet_Ser_NAME_STA = QStringLiteral("devicename1");
    QString BACnet_Ser_Max_Master = QStringLiteral("1");
    QString BACnet_Ser_Max_Info_Frames = QStringLiteral("1");
    QString BACnet_Ser_DEV_IDE = QStringLiteral("1");
    QString BACnet_Ser_Network = QStringLiteral("1");
    QString DALI_CONSOLE_PORT = QStringLiteral("10001");
    bool DALI_DISABLE_SCAN = false;
    bool DALI_ENABLE_DALI_2 = false;

    bool operator==(const ParGenData&) const = default;
};

// Lengths of the three lists; a stored index outside 0..length-1 reads as -1.
inline constexpr int kBACnetTypeCount = 2;
inline constexpr int kBaudrateCount = 6;
inline constexpr int kParityCount = 3;

// The entries of the three lists, in index order, as the Set Communication window shows them.
const QStringList& bacnetTypeNames(); // "BACnet/IP", "BACnet MS/TP"
const QStringList& baudrateNames(); // "9600" .. "115200"
const QStringList& parityNames(); // "NONE", "ODD", "EVEN"

// Root element name of ParGen.xml.
inline const QString kParGenRoot = QStringLiteral("Par_Gen");

// The element names of ParGen.xml, in file order: the one spelling that its reader, its writer and
// the compiler use.
namespace ParGenKey {
inline constexpr QLatin1String BACnet_IP1{"BACnet_IP1"};
inline constexpr QLatin1String BACnet_IP2{"BACnet_IP2"};
inline constexpr QLatin1String BACnet_IP3{"BACnet_IP3"};
inline constexpr QLatin1String BACnet_IP4{"BACnet_IP4"};
inline constexpr QLatin1String BACnet_SM1{"BACnet_SM1"};
inline constexpr QLatin1String BACnet_SM2{"BACnet_SM2"};
inline constexpr QLatin1String BACnet_SM3{"BACnet_SM3"};
inline constexpr QLatin1String BACnet_SM4{"BACnet_SM4"};
inline constexpr QLatin1String BACnet_GAT1{"BACnet_GAT1"};
inline constexpr QLatin1String BACnet_GAT2{"BACnet_GAT2"};
inline constexpr QLatin1String BACnet_GAT3{"BACnet_GAT3"};
inline constexpr QLatin1String BACnet_GAT4{"BACnet_GAT4"};
inline constexpr QLatin1String BACnet_EN_GAT{"BACnet_EN_GAT"};
inline constexpr QLatin1String BACnet_PORT{"BACnet_PORT"};
inline constexpr QLatin1String BACnet_NAME_STA{"BACnet_NAME_STA"};
inline constexpr QLatin1String BACnet_DEV_IDE{"BACnet_DEV_IDE"};
inline constexpr QLatin1String BACnet_Type{"BACnet_Type"};
inline constexpr QLatin1String BACnet_Ser_Baudrate{"BACnet_Ser_Baudrate"};
inline constexpr QLatin1String BACnet_Ser_Parity{"BACnet_Ser_Parity"};
inline constexpr QLatin1String BACnet_Ser_ID{"BACnet_Ser_ID"};
inline constexpr QLatin1String BACnet_Ser_NAME_STA{"BACnet_Ser_NAME_STA"};
inline constexpr QLatin1String BACnet_Ser_Max_Master{"BACnet_Ser_Max_Master"};
inline constexpr QLatin1String BACnet_Ser_Max_Info_Frames{"BACnet_Ser_Max_Info_Frames"};
inline constexpr QLatin1String BACnet_Ser_DEV_IDE{"BACnet_Ser_DEV_IDE"};
inline constexpr QLatin1String BACnet_Ser_Network{"BACnet_Ser_Network"};
inline constexpr QLatin1String DALI_CONSOLE_PORT{"DALI_CONSOLE_PORT"};
inline constexpr QLatin1String DALI_DISABLE_SCAN{"DALI_DISABLE_SCAN"};
inline constexpr QLatin1String DALI_ENABLE_DALI_2{"DALI_ENABLE_DALI_2"};
// The four bytes of each address, first byte first.
inline constexpr std::array<QLatin1String, 4> ipAddress{BACnet_IP1, BACnet_IP2, BACnet_IP3, BACnet_IP4};
inline constexpr std::array<QLatin1String, 4> subnetMask{BACnet_SM1, BACnet_SM2, BACnet_SM3, BACnet_SM4};
inline constexpr std::array<QLatin1String, 4> gateway{BACnet_GAT1, BACnet_GAT2, BACnet_GAT3, BACnet_GAT4};
} // namespace ParGenKey

// The 28 keys with their values in the file's form ("1"/"0" flags, list indexes), in file order.
QList<std::pair<QLatin1String, QString>> parGenKeyValues(const ParGenData& data);

// BACnet_Type for the readers outside the Set Communication window.
struct BACnetTypeRead {
    int type = 0; // the key's integer value; 0 when it is missing or not an integer
    bool found = false; // false when the file is missing or unreadable or has no BACnet_Type
};

// What ParGen.xml holds that no field of ParGenData shows, as it was read, so that a save writes
// it back: the root's attributes, each key's attributes, and the root's other elements that hold
// a text (names of the keys in another letter case, and second copies of a key, are not kept).
struct ParGenKept {
    XmlKept rootAttributes;
    QHash<QString, XmlKept> keyAttributes; // by key name
    XmlKept elements; // in file order; written after the keys

    bool operator==(const ParGenKept&) const = default;
};

struct ParGenFileRead {
    ParGenData data; // the defaults for every key that could not be read
    ParGenKept kept; // empty unless the document read whole
    XmlLoad::Status status = XmlLoad::Status::Missing;
    QString error; // XmlLoad::describe(path) when the file exists but cannot be read
    XmlLoad file; // how the document read, with the parser's message, line and column

    // Two list keys as stored, for the readers that take any integer (data holds -1 for one
    // outside its list): BACnet_Type as readBACnetType gives it, and BACnet_Ser_Parity as an
    // integer, 0 when it is missing or holds none.
    BACnetTypeRead bacnetType;
    qint32 storedParity = 0;

    // The file exists but is unreadable or not well-formed (data then holds the defaults).
    bool failed() const { return status == XmlLoad::Status::Unreadable || status == XmlLoad::Status::Malformed; }
};

// Reads ParGen.xml in one pass. A missing file, a missing key or a key without plain text gives
// the default of that key; a file that is not well-formed gives all defaults and an error text.
ParGenFileRead readParGenFile(const QString& path);

// Rebuilds ParGen.xml from data (the 28 keys in order) and what was kept (each key's attributes
// after it, the other elements after the keys), then the version comment; saves it atomically.
SaveResult writeParGenFile(const QString& path, const ParGenData& data, const ParGenKept& kept = {});

// The first top-level element is the root; its first child BACnet_Type, read as an integer
// (readParGenFile(path).bacnetType).
BACnetTypeRead readBACnetType(const QString& path);

} // namespace tarvex
