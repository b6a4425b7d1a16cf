#include "pargen/ParGenData.h"

#include "common/text.h"

#include <vector>

namespace tarvex {

namespace {

// One key of the file: its element name and the field it fills, in the order of the file.
struct Key {
    QLatin1String name;
    QString ParGenData::*text = nullptr;
    bool ParGenData::*flag = nullptr;
    int ParGenData::*choice = nullptr;
    int choiceCount = 0;
};

Key textKey(QLatin1String name, QString ParGenData::*field)
{
    return Key{name, field, nullptr, nullptr, 0};
}
Key flagKey(QLatin1String name, bool ParGenData::*field)
{
    return Key{name, nullptr, field, nullptr, 0};
}
Key choiceKey(QLatin1String name, int ParGenData::*field, int count)
{
    return Key{name, nullptr, nullptr, field, count};
}

const std::vector<Key>& keys()
{
    static const std::vector<Key> table = {
        textKey(ParGenKey::BACnet_IP1, &ParGenData::BACnet_IP1),
        textKey(ParGenKey::BACnet_IP2, &ParGenData::BACnet_IP2),
        textKey(ParGenKey::BACnet_IP3, &ParGenData::BACnet_IP3),
        textKey(ParGenKey::BACnet_IP4, &ParGenData::BACnet_IP4),
        textKey(ParGenKey::BACnet_SM1, &ParGenData::BACnet_SM1),
        textKey(ParGenKey::BACnet_SM2, &ParGenData::BACnet_SM2),
        textKey(ParGenKey::BACnet_SM3, &ParGenData::BACnet_SM3),
        textKey(ParGenKey::BACnet_SM4, &ParGenData::BACnet_SM4),
        textKey(ParGenKey::BACnet_GAT1, &ParGenData::BACnet_GAT1),
        textKey(ParGenKey::BACnet_GAT2, &ParGenData::BACnet_GAT2),
        textKey(ParGenKey::BACnet_GAT3, &ParGenData::BACnet_GAT3),
        textKey(ParGenKey::BACnet_GAT4, &ParGenData::BACnet_GAT4),
        flagKey(ParGenKey::BACnet_EN_GAT, &ParGenData::BACnet_EN_GAT),
        textKey(ParGenKey::BACnet_PORT, &ParGenData::BACnet_PORT),
        textKey(ParGenKey::BACnet_NAME_STA, &ParGenData::BACnet_NAME_STA),
        textKey(ParGenKey::BACnet_DEV_IDE, &ParGenData::BACnet_DEV_IDE),
        choiceKey(ParGenKey::BACnet_Type, &ParGenData::BACnet_Type, kBACnetTypeCount),
        choiceKey(ParGenKey::BACnet_Ser_Baudrate, &ParGenData::BACnet_Ser_Baudrate, kBaudrateCount),
        choiceKey(ParGenKey::BACnet_Ser_Parity, &ParGenData::BACnet_Ser_Parity, kParityCount),
        textKey(ParGenKey::BACnet_Ser_ID, &ParGenData::BACnet_Ser_ID),
        textKey(ParGenKey::BACnet_Ser_NAME_STA, &ParGenData::BACnet_Ser_NAME_STA),
        textKey(ParGenKey::BACnet_Ser_Max_Master, &ParGenData::BACnet_Ser_Max_Master),
        textKey(ParGenKey::BACnet_Ser_Max_Info_Frames, &ParGenData::BACnet_Ser_Max_Info_Frames),
        textKey(ParGenKey::BACnet_Ser_DEV_IDE, &ParGenData::BACnet_Ser_DEV_IDE),
        textKey(ParGenKey::BACnet_Ser_Network, &ParGenData::BACnet_Ser_Network),
        textKey(ParGenKey::DALI_CONSOLE_PORT, &ParGenData::DALI_CONSOLE_PORT),
        flagKey(ParGenKey::DALI_DISABLE_SCAN, &ParGenData::DALI_DISABLE_SCAN),
        flagKey(ParGenKey::DALI_ENABLE_DALI_2, &ParGenData::DALI_ENABLE_DALI_2),
    };
    return table;
}

// Fills one field from the key's text, leaving the default in place when there is none.
void readKey(const Key& key, const QDomElement& root, ParGenData& data)
{
    const std::optional<QString> value = childText(root, key.name);
    if (!value)
        return;
    if (key.text) {
        data.*key.text = *value;
    } else if (key.flag) {
        data.*key.flag = (*value == QLatin1String("1"));
    } else {
        // Not an integer: the default index stays; an integer outside the list: no choice.
        const std::optional<qint32> index = parseInt32(*value);
        if (index)
            data.*key.choice = (*index >= 0 && *index < key.choiceCount) ? *index : -1;
    }
}

} // namespace

ParGenFileRead ReadParGenFile(const QString& path)
{
    ParGenFileRead result;
    const XmlLoad load = loadXmlFile(path);
    result.status = load.status;
    if (!load.ok()) {
        if (result.failed())
            result.error = load.describe(path);
        return result;
    }
    const QDomElement root = rootElement(load.doc);
    for (const Key& key : keys())
        readKey(key, root, result.data);
    return result;
}

SaveResult WriteParGenFile(const QString& path, const ParGenData& data)
{
    XmlBuilder builder(kParGenRoot);
    const auto root = builder.root();
    for (const Key& key : keys()) {
        QString value;
        if (key.text)
            value = data.*key.text;
        else if (key.flag)
            value = data.*key.flag ? QStringLiteral("1") : QStringLiteral("0");
        else
            value = QString::number(data.*key.choice);
        builder.addTextElement(root, key.name, value);
    }
    return saveXml(path, builder);
}

BACnetTypeRead readBACnetType(const QString& path)
{
    BACnetTypeRead result;
    const XmlLoad load = loadXmlFile(path);
    if (!load.ok())
        return result;
    const QDomElement key = childElement(rootElement(load.doc), ParGenKey::BACnet_Type);
    if (key.isNull())
        return result;
    result.found = true;
    result.type = intOr(plainText(key).value_or(QString()), 0);
    return result;
}

const QStringList& bacnetTypeNames()
{
    static const QStringList names{QStringLiteral("BACnet/IP"), QStringLiteral("BACnet MS/TP")};
    return names;
}

const QStringList& baudrateNames()
{
    static const QStringList names{QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
        QStringLiteral("57600"), QStringLiteral("76800"), QStringLiteral("115200")};
    return names;
}

const QStringList& parityNames()
{
    static const QStringList names{QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
    return names;
}

} // namespace tarvex
