/*
 * Turns the objects marked in an EDE list into rows of the BACnet read and write tables, and
 * counts those that already stand there. Counting and skipping compare by the same text key of
 * address, object type and instance, so they agree on what a duplicate is. For new rows,
 * ImportPlacement names the row and place and this code writes the texts into them. The placement
 * and the key sets are taken from the tables before the first row is written, and rows added later
 * do not change them.
 */
#include "bacnet/EdeImport.h"

#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetVocabulary.h"
#include "common/ip.h"
#include "common/text.h"
#include "lang/LanguageTable.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace tarvex {

namespace {

// Grows the list until the 1-based row exists: with 3 rows and row 5 asked for, two blank rows are
// appended and rows[4] is returned. row must be 1 or more. The reference holds only until the list
// grows again, so it is fetched anew for each object.
template <typename Row> Row& rowAt(QList<Row>& rows, int row)
{
    while (rows.size() < row) {
        Row blank;
        for (int i = 0; i < Row::kFieldCount; ++i)
            blank.field(i).clear();
        blank.Enable = QStringLiteral("Y");
        rows.append(blank);
    }
    return rows[row - 1];
}

// The address as the tables compare it: a dotted address by its four numbers, a slave ID by its
// number, the trimmed text when it is neither; nothing for the types without an address.
QString addressKey(const QString& address, int bacnetType)
{
    if (!keyIsUsedAsAddress(bacnetType))
        return QString();
    if (bacnetType == 0) {
        std::array<QString, 4> parts;
        if (splitIPv4Address(address, parts)) {
            QString key;
            for (const QString& p : parts)
                key += QString::number(checkInt(p)) + QLatin1Char('.');
            return key;
        }
    } else if (const auto id = parseInt64(trimBlanks(address))) {
        return QString::number(*id);
    }
    return trimBlanks(address);
}

// The separator U+001F keeps neighbouring parts from running together into the key of another
// object. An instance that reads as a number is written anew from that number, so two spellings of
// one number match; other text is compared as trimmed.
QString rowKey(const QString& where, const QString& objectType, const QString& instance)
{
    const QString trimmed = trimBlanks(instance);
    const auto number = parseInt64(trimmed);
    return where + QChar(0x1F) + trimUpper(objectType) + QChar(0x1F) + (number ? QString::number(*number) : trimmed);
}

template <typename Row> QSet<QString> rowKeys(const QList<Row>& rows, int bacnetType)
{
    QSet<QString> keys;
    const int count = std::min<int>(rows.size(), kBACnetMaxRows);
    for (int i = 0; i < count; ++i) {
        const Row& r = rows.at(i);
        // Rows without a key are free rows to the placement, which uses the same test, so they are
        // no duplicates here.
        if (hasKey(r, bacnetType))
            keys.insert(rowKey(addressKey(r.IP_Address_Slave_ID, bacnetType), r.Object_Type, r.Instance));
    }
    return keys;
}

} // namespace

// An object counts once even when both its read row and its write row would be repeats. The
// conditions are those of addEdeRows, so a write mark on an object that cannot be written does not
// count.
int countAlreadyInTables(
    const BACnetAccessData& tables, const QList<EdeObject>& objects, const QString& address, int bacnetType)
{
    const QSet<QString> readKeys = rowKeys(tables.ReadRows, bacnetType);
    const QSet<QString> writeKeys = rowKeys(tables.WriteRows, bacnetType);
    const QString where = addressKey(address, bacnetType);
    int count = 0;
    for (const EdeObject& v : objects) {
        if (!v.import || !isKnownEdeType(v.objectType))
            continue;
        const QString key = rowKey(where, edeObjectTypeName(v.objectType), QString::number(v.objectInstance));
        if ((v.read && readKeys.contains(key)) || (v.write && canBeWritten(v) && writeKeys.contains(key)))
            ++count;
    }
    return count;
}

// Read and write rows are handled apart: an object may get one, both or neither. The key sets are
// not extended in the loop, so an object listed twice and not yet in the table gets two rows even
// with skipExisting.
EdeImportResult addEdeRows(BACnetAccessData& tables, const QList<EdeObject>& objects, const QString& address,
    int bacnetType, const EdeImportOptions& options)
{
    EdeImportResult result;
    ImportPlacement placement(tables, bacnetType, options.reservedReadPlaces);
    // The row gets the address as it was given; the normalised form in where serves the keys
    // alone.
    const QString slave = keyIsUsedAsAddress(bacnetType) ? address : QString();
    const QString where = addressKey(address, bacnetType);
    QSet<QString> readKeys, writeKeys;
    if (options.skipExisting) {
        readKeys = rowKeys(tables.ReadRows, bacnetType);
        writeKeys = rowKeys(tables.WriteRows, bacnetType);
    }

    for (const EdeObject& v : objects) {
        if (!v.import || !isKnownEdeType(v.objectType))
            continue;
        const QString objectType = edeObjectTypeName(v.objectType);
        const QString instance = QString::number(v.objectInstance);
        const QString mnemonic = v.objectName + QStringLiteral(" - ") + v.description;
        const int nbyte = edeNumBytes(v.objectType);
        const QString key = options.skipExisting ? rowKey(where, objectType, instance) : QString();
        if (v.read && options.skipExisting && readKeys.contains(key)) {
            ++result.readSkipped;
        } else if (v.read) {
            if (const std::optional<ReadPlacement> placed = placement.placeRead(nbyte)) {
                BACnetReadRow& r = rowAt(tables.ReadRows, placed->row);
                r = newReadRule(); // the row's former content is overwritten whole
                r.IP_Address_Slave_ID = slave;
                r.Object_Type = objectType;
                r.Instance = instance;
                r.Property = presentValueName();
                r.NumByte = QString::number(nbyte);
                r.PollTime = QStringLiteral("1000");
                r.MaxError = QStringLiteral("0");
                r.Position = QString::number(placed->position);
                r.Mnemonic = mnemonic;
                ++result.readAdded;
            } else {
                ++result.readDropped;
            }
        }
        // Tested after the read part, so that an object that cannot be written still gets its read
        // row.
        if (!v.write || !canBeWritten(v))
            continue;
        if (options.skipExisting && writeKeys.contains(key)) {
            ++result.writeSkipped;
        } else if (const std::optional<int> row = placement.placeWrite()) {
            BACnetWriteRow& w = rowAt(tables.WriteRows, *row);
            w = newWriteRule();
            w.IP_Address_Slave_ID = slave;
            w.Object_Type = objectType;
            w.Data_Type = edeDataTypeName(v.objectType);
            w.Instance = instance;
            w.Property = presentValueName();
            w.Priority = QStringLiteral("0");
            w.NumByte = QString::number(nbyte);
            w.PollTime = QStringLiteral("1000");
            w.MaxError = QStringLiteral("0");
            // Which place a write sends is the user's choice: a place picked by counting would
            // send whatever the DALI side happens to keep there. Not enabled until one is picked.
            w.Enable = QStringLiteral("N");
            w.Position.clear();
            w.Mnemonic = mnemonic;
            ++result.writeAdded;
        } else {
            ++result.writeDropped;
        }
    }
    return result;
}

QString edeNotAddedMessage(const EdeImportResult& result, const LanguageTable& lang)
{
    // Skipped rows bring no message: their objects stand in the table already.
    if (result.readDropped == 0 && result.writeDropped == 0)
        return QString();
    return fillNumbers(lang.text(ImportEdeText::NotAdded), {result.readDropped, result.writeDropped});
}

} // namespace tarvex
