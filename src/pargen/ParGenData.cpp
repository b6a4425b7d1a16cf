/*
 * Reads and writes the communication parameters as XML, driven by one table that ties each element
 * name to a field of ParGenData. The reader looks up each child element in that table, fills the
 * field and sets aside whatever the table does not know; the writer walks the same table and then
 * appends what was set aside. A position in the table is also the index into the name list and
 * into the reader's record of keys already met, so all three must keep the same order and length.
 * A document that does not read whole yields only defaults and its fault.
 */
#include "pargen/ParGenData.h"

#include "common/text.h"

#include <array>

namespace tarvex {

namespace {

// One key of the file: its element name and the field it fills, in the order of the file.
struct Key {
    QLatin1String name;
    // Exactly one of the three member pointers is set, and it decides how the text is converted.
    // Code that uses a Key tests text, then flag, and takes anything else as a choice.
    QString ParGenData::*text = nullptr;
    bool ParGenData::*flag = nullptr;
    int ParGenData::*choice = nullptr;
    // Used for choices only: the valid indexes are 0 to choiceCount - 1.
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

// Must equal the number of entries in keys(). More entries do not compile; fewer leave a Key
// without any field, which would be taken as a choice and used through a null member pointer.
constexpr std::size_t kParGenKeyCount = 28;

// The order here is the order in which the keys are written. A new key needs an entry here, a
// field in ParGenData and a higher count.
const std::array<Key, kParGenKeyCount>& keys()
{
    static const std::array<Key, kParGenKeyCount> table = {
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

// Built from keys() in the same order, so that an index found here is valid for keys() as well.
const XmlNames& keyNames()
{
    static const XmlNames names = [] {
        QStringList list;
        for (const Key& key : keys())
            list.append(key.name);
        return XmlNames(list);
    }();
    return names;
}

// Fills one field from the key's text, leaving the default in place when there is none.
void readKey(const Key& key, const std::optional<QString>& value, ParGenData& data)
{
    if (!value)
        return;
    if (key.text) {
        data.*key.text = *value;
    } else if (key.flag) {
        // Only the exact text "1" switches a flag on; "true" reads as off.
        data.*key.flag = (*value == QLatin1String("1"));
    } else {
        // Not an integer: the default index stays; an integer outside the list: no choice.
        const std::optional<qint32> index = parseInt32(*value);
        // With the six baud rates, "5" gives 5, "6" gives -1 and "abc" leaves the default 3.
        if (index)
            data.*key.choice = (*index >= 0 && *index < key.choiceCount) ? *index : -1;
    }
}

} // namespace

ParGenFileRead readParGenFile(const QString& path)
{
    ParGenFileRead read;
    XmlReader xml(path);
    std::array<bool, kParGenKeyCount> seen{};
    static const XmlNames noAttributes{QStringList()}; // the file's elements have none of their own
    if (xml.readRoot()) {
        // Taken while the reader still stands on the root, before the first child is read.
        read.kept.rootAttributes = xml.otherAttributes(noAttributes);
        while (xml.readNextChild()) {
            const int k = keyNames().indexOf(xml.name());
            // Both tests are needed: a name that differs from a key only in letter case has k < 0
            // too, but must not be kept as a foreign element.
            if (k < 0 && !keyNames().knowsIgnoringCase(xml.name())) {
                // Not a key: kept as it was read, when it holds a text.
                const QString name = xml.name().toString();
                if (const std::optional<QString> text = xml.readText()) // reads to the element's end
                    read.kept.elements.append({name, *text});
                continue;
            }
            // k < 0 is tested first, because -1 must not index seen.
            if (k < 0 || seen[std::size_t(k)]) {
                xml.skipElement(); // a key in other letters, or a key met before: the first one counts
                continue;
            }
            // Marked before the text is read, so a first copy without plain text still wins and
            // its field keeps the default.
            seen[std::size_t(k)] = true;
            // Attributes have to be fetched before readText(), which moves on to the end of the
            // element.
            if (XmlKept attributes = xml.otherAttributes(noAttributes); !attributes.isEmpty())
                read.kept.keyAttributes.insert(keys()[std::size_t(k)].name, attributes);
            const std::optional<QString> text = xml.readText();
            readKey(keys()[std::size_t(k)], text, read.data);
            // These two keep the integer as stored, beside the checked one in data: a BACnet_Type
            // of "5" gives -1 in data but 5 here. found is set even when the element holds no
            // text.
            if (keys()[std::size_t(k)].name == ParGenKey::BACnet_Type) {
                read.bacnetType.found = true;
                read.bacnetType.type = intOr(text.value_or(QString()), 0);
            } else if (keys()[std::size_t(k)].name == ParGenKey::BACnet_Ser_Parity && text) {
                read.storedParity = intOr(*text, 0);
            }
        }
    }
    // Asked only after the loop, because a fault may come after keys that were already read.
    read.file = xml.finish();
    read.status = read.file.status;
    // A missing file takes this path too, but failed() is false for it, so its error text stays
    // empty.
    if (!read.file.ok()) {
        // A fresh object drops the keys, kept parts and type read before the fault. Its status
        // must be set before failed() is asked, which looks at nothing else.
        ParGenFileRead nothing; // a document that is not whole gives nothing but its fault
        nothing.status = read.status;
        nothing.file = read.file;
        if (nothing.failed())
            nothing.error = read.file.describe(path);
        return nothing;
    }
    return read;
}

SaveResult writeParGenFile(const QString& path, const ParGenData& data, const ParGenKept& kept)
{
    XmlBuilder builder(kParGenRoot);
    const auto root = builder.root();
    addKeptAttributes(builder, root, kept.rootAttributes);
    for (const auto& [name, value] : parGenKeyValues(data)) {
        const auto key = builder.addTextElement(root, name, value);
        // A key that had no attributes is not in the hash, and value() then gives an empty
        // XmlKept.
        addKeptAttributes(builder, key, kept.keyAttributes.value(name));
    }
    for (const auto& [name, text] : kept.elements) {
        // Guards against kept elements that the caller filled in some other way; readParGenFile()
        // itself never keeps such names.
        if (!keyNames().knowsIgnoringCase(name)) // a key is written once, from data
            builder.addTextElement(root, name, text);
    }
    return saveXml(path, builder);
}

QList<std::pair<QLatin1String, QString>> parGenKeyValues(const ParGenData& data)
{
    QList<std::pair<QLatin1String, QString>> list;
    list.reserve(qsizetype(kParGenKeyCount));
    for (const Key& key : keys()) {
        QString value;
        if (key.text)
            value = data.*key.text;
        else if (key.flag)
            value = data.*key.flag ? QStringLiteral("1") : QStringLiteral("0");
        else
            value = QString::number(data.*key.choice);
        // A choice of -1 is written as "-1", which is outside every list and so reads back as -1.
        list.append({key.name, value});
    }
    return list;
}

BACnetTypeRead readBACnetType(const QString& path)
{
    // Reads the whole document, so a fault anywhere in the file gives found = false and type 0,
    // even when BACnet_Type came before it.
    return readParGenFile(path).bacnetType;
}

const QStringList& bacnetTypeNames()
{
    // The position of an entry is the number stored in the file, so reordering would change the
    // meaning of saved files. The length must match kBACnetTypeCount, which the reader checks
    // against.
    static const QStringList names{QStringLiteral("BACnet/IP"), QStringLiteral("BACnet MS/TP")};
    return names;
}

const QStringList& baudrateNames()
{
    // Stored by position as well: the default index 3 is "57600". A new rate belongs at the end,
    // together with a higher kBaudrateCount.
    static const QStringList names{QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"),
        QStringLiteral("57600"), QStringLiteral("76800"), QStringLiteral("115200")};
    return names;
}

const QStringList& parityNames()
{
    // The same rule holds with kParityCount: 0 is "NONE", 2 is "EVEN".
    static const QStringList names{QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
    return names;
}

} // namespace tarvex
