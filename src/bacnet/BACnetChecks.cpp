#include "bacnet/BACnetChecks.h"

#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetVocabulary.h"
#include "common/ip.h"
#include "common/text.h"
#include "lang/LanguageTable.h"

#include <algorithm>

namespace tarvex {

namespace {

// The texts of one table's messages.
struct TableTexts {
    int prefix, ipAddress, slaveId, objectType, instance, property, nbyte;
    int destNetwork, destLength, destAddress1, destAddress2, destAddress6, destLengthWrong;
    int destByte, destTooMany, destTooFew, pollTime, maxError;
};

constexpr TableTexts kReadTexts{
    1437, 1438, 1439, 1440, 1441, 1442, 1443, 1470, 1471, 1472, 1473, 1474, 1486, 1482, 1484, 1488, 1444, 1445};
constexpr TableTexts kWriteTexts{
    1446, 1447, 1448, 1449, 1450, 1451, 1454, 1475, 1476, 1477, 1478, 1479, 1487, 1483, 1485, 1489, 1455, 1456};
constexpr int kWriteDataType = 1452;
constexpr int kWriteDataTypeExpected = 1458;
constexpr int kWritePriority = 1453;
// Both tables: a Position that names no DALI target (the prefix tells the table).
constexpr int kPositionWrong = 1492;

constexpr qint64 kMaxInstance = 4294967295LL;
constexpr int kMaxPollTime = 100000000;

bool inRange(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

// The slave address of a row (the trimmed key cell); 0 when it passes.
int checkAddress(const QString& cell, int bacnetType, const TableTexts& t)
{
    const QString address = trimBlanks(cell);
    if (bacnetType == 0)
        return isIPv4Address(address) ? 0 : t.ipAddress;
    if (bacnetType == 1)
        return intInRange(address, 0, 254) ? 0 : t.slaveId;
    return 0;
}

// The destination cells; answers 0 and the column offset (0 network, 1 length, 2 address).
struct DestFailure {
    int textIndex = 0;
    int offset = 0;
};

DestFailure checkDestination(
    const QString& network, const QString& length, const QString& address, const TableTexts& t, bool inRead)
{
    if (!intInRange(network, 1, 65535))
        return {t.destNetwork, 0};
    if (const auto len = parseInt32(length)) {
        switch (*len) {
        case 1:
            return intInRange(address, 0, 255) ? DestFailure{} : DestFailure{t.destAddress1, 2};
        case 2:
            return intInRange(address, 1, 65535) ? DestFailure{} : DestFailure{t.destAddress2, 2};
        case 6: {
            IpPort ipPort;
            return parseIPv4Port(trimBlanks(address), ipPort) ? DestFailure{} : DestFailure{t.destAddress6, 2};
        }
        default:
            return {t.destLength, 1};
        }
    }
    const QString m = trimUpper(length);
    if (m.size() != 2 || m.at(0) != QLatin1Char('M') || m.at(1) < QLatin1Char('1') || m.at(1) > QLatin1Char('8'))
        return {t.destLengthWrong, 1};
    const int failure = checkDestinationAddress(address, m.at(1).unicode() - u'0', inRead);
    return failure == 0 ? DestFailure{} : DestFailure{failure, 2};
}

CheckFailure failure(
    BACnetTable table, int row, int column, int textIndex, const QString& detail, const LanguageTable& lang)
{
    const bool read = table == BACnetTable::Read;
    const int prefix = read ? kReadTexts.prefix : kWriteTexts.prefix;
    return {textIndex, lang.text(prefix) + QString::number(row) + lang.text(textIndex) + detail,
        read ? RuleTable::BACnetRead : RuleTable::BACnetWrite, row, column};
}

qint64 instanceValue(const QString& text)
{
    return parseInt64(text).value_or(-1);
}

} // namespace

int objectTypeCheckCode(const QString& text, BACnetTable table)
{
    const QString name = trimUpper(text);
    for (const BACnetObjectTypeInfo& t : bacnetObjectTypes()) {
        if (name == t.name.toUpper())
            return table == BACnetTable::Read || t.writable ? t.checkCode : -1;
    }
    const int number = checkInt(text);
    if (inRange(number, kProprietaryObjectMin, kProprietaryObjectMax))
        return number;
    return -1;
}

int propertyCheckCode(const QString& text, BACnetTable table, int objectCode)
{
    const QString name = trimUpper(text);
    for (const BACnetPropertyInfo& p : bacnetProperties()) {
        if (name != p.name.toUpper())
            continue;
        if (table == BACnetTable::Write && !p.writable)
            return -1;
        if (!p.onlyFor.isEmpty() && !p.onlyFor.contains(objectCode))
            return -1;
        if (p.notFor.contains(objectCode))
            return -1;
        return p.byteCode;
    }
    if (intInRange(text, kProprietaryPropertyMin, kProprietaryPropertyMax))
        return kProprietaryPropertyCode;
    return -1;
}

QString presentValueDataType(int objectCode)
{
    switch (objectCode) {
    case 3: // Multi-State Output
    case 11: // Multi-State Value
    case 10: // Positive Integer Value
        return QStringLiteral("Unsigned Int");
    case 8: // Integer Value
        return QStringLiteral("Signed Int");
    case 5: // Analog Output
    case 12: // Analog Value
        return QStringLiteral("Real");
    case 9: // Large Analog Value
        return QStringLiteral("Double");
    case 7: // Binary Output
    case 13: // Binary Value
        return QStringLiteral("Enumerated");
    default:
        return QString();
    }
}

int checkWriteDataType(const QString& text, int objectCode, int propertyCode)
{
    if (propertyCode != kPresentValueCode)
        return 0;
    if (inRange(objectCode, kProprietaryObjectMin, kProprietaryObjectMax))
        return 0;
    const QString expected = presentValueDataType(objectCode);
    if (expected.isEmpty())
        return -1; // life safety objects: no present value can be written
    return trimUpper(text) == expected.toUpper() ? 0 : -1;
}

bool isDataTypeName(const QString& text)
{
    const QString name = trimUpper(text);
    return std::any_of(bacnetDataTypes().cbegin(), bacnetDataTypes().cend(),
        [&name](const BACnetDataTypeInfo& d) { return name == d.name.toUpper(); });
}

int maxNumBytes(const QString& dataType)
{
    const QString name = trimUpper(dataType);
    for (const BACnetDataTypeInfo& d : bacnetDataTypes()) {
        if (name == d.name.toUpper())
            return d.maxNByte;
    }
    return 255;
}

int checkDestinationAddress(const QString& values, int numBytes, bool inRead)
{
    const TableTexts& t = inRead ? kReadTexts : kWriteTexts;
    const QString address = trimBlanks(values);
    if (address.isEmpty())
        return t.destTooFew;
    QStringList pieces = address.split(QLatin1Char(','));
    if (trimBlanks(pieces.last()).isEmpty())
        pieces.removeLast(); // a text after the last "," that is empty adds no piece
    int count = 0;
    for (const QString& piece : pieces) {
        if (!intInRange(trimBlanks(piece), 0, 255))
            return t.destByte;
        if (++count > numBytes)
            return t.destTooMany;
    }
    return count < numBytes ? t.destTooFew : 0;
}

CheckResult checkBACnetAccess(const BACnetAccessData& data, int bacnetType, const LanguageTable& lang)
{
    using Table = BACnetTable;
    const TableTexts& rt = kReadTexts;
    const qsizetype readRules = bacnetRuleCount(data.ReadRows, bacnetType);
    for (int i = 0; i < readRules; ++i) {
        const BACnetReadRow& r = data.ReadRows.at(i);
        const int row = i + 1;
        if (!isEnabled(r))
            continue;
        auto fail = [&](int column, int text, const QString& detail = QString()) {
            return failure(Table::Read, row, column, text, detail, lang);
        };
        if (const int t = checkAddress(r.IP_Address_Slave_ID, bacnetType, rt))
            return fail(ReadCol::Address, t);
        const int objectCode = objectTypeCheckCode(r.Object_Type, Table::Read);
        if (objectCode == -1)
            return fail(ReadCol::ObjectType, rt.objectType);
        if (!inRange(instanceValue(r.Instance), 0, kMaxInstance))
            return fail(ReadCol::Instance, rt.instance);
        if (propertyCheckCode(r.Property, Table::Read, objectCode) == -1)
            return fail(ReadCol::Property, rt.property);
        if (!intInRange(r.NumByte, 0, 255))
            return fail(ReadCol::NumByte, rt.nbyte);
        if (isTickedText(r.Enable_Destination)) {
            const DestFailure d
                = checkDestination(r.Destination_Network, r.Destination_Length, r.Destination_Address, rt, true);
            if (d.textIndex)
                return fail(ReadCol::DNet + d.offset, d.textIndex);
        }
        if (!intInRange(r.PollTime, 0, kMaxPollTime))
            return fail(ReadCol::PollTime, rt.pollTime);
        if (!intInRange(r.MaxError, 0, 65535))
            return fail(ReadCol::MaxErr, rt.maxError);
        if (!isReadPosition(r.Position))
            return fail(ReadCol::Position, kPositionWrong);
    }

    const TableTexts& wt = kWriteTexts;
    const qsizetype writeRules = bacnetRuleCount(data.WriteRows, bacnetType);
    for (int i = 0; i < writeRules; ++i) {
        const BACnetWriteRow& w = data.WriteRows.at(i);
        const int row = i + 1;
        if (!isEnabled(w))
            continue;
        auto fail = [&](int column, int text, const QString& detail = QString()) {
            return failure(Table::Write, row, column, text, detail, lang);
        };
        if (const int t = checkAddress(w.IP_Address_Slave_ID, bacnetType, wt))
            return fail(WriteCol::Address, t);
        const int objectCode = objectTypeCheckCode(w.Object_Type, Table::Write);
        if (objectCode == -1)
            return fail(WriteCol::ObjectType, wt.objectType);
        if (!inRange(instanceValue(w.Instance), 0, kMaxInstance))
            return fail(WriteCol::Instance, wt.instance);
        const int propertyCode = propertyCheckCode(w.Property, Table::Write, objectCode);
        if (propertyCode == -1)
            return fail(WriteCol::Property, wt.property);
        // A type that does not fit names the type expected, where there is one, an empty or
        // unlisted text included; a text outside the list that the property would take fails too.
        const bool fits = checkWriteDataType(w.Data_Type, objectCode, propertyCode) != -1;
        if (!fits || !isDataTypeName(w.Data_Type)) {
            const QString expected = fits ? QString() : presentValueDataType(objectCode);
            if (!expected.isEmpty())
                return fail(WriteCol::DataType, kWriteDataTypeExpected, expected);
            return fail(WriteCol::DataType, kWriteDataType);
        }
        if (!intInRange(w.Priority, 0, 16))
            return fail(WriteCol::Priority, kWritePriority);
        const int maxNByte = maxNumBytes(w.Data_Type);
        if (!intInRange(w.NumByte, 0, maxNByte))
            return fail(WriteCol::NumByte, wt.nbyte, QString::number(maxNByte));
        if (isTickedText(w.Enable_Destination)) {
            const DestFailure d
                = checkDestination(w.Destination_Network, w.Destination_Length, w.Destination_Address, wt, false);
            if (d.textIndex)
                return fail(WriteCol::DNet + d.offset, d.textIndex);
        }
        if (isTickedText(w.OnTimer) && !intInRange(w.PollTime, 0, kMaxPollTime))
            return fail(WriteCol::PollTime, wt.pollTime);
        if (!intInRange(w.MaxError, 0, 65535))
            return fail(WriteCol::MaxErr, wt.maxError);
        if (!isWritePosition(w.Position))
            return fail(WriteCol::Position, kPositionWrong);
    }
    return std::nullopt;
}

qsizetype rulesWithUnfitAddress(const BACnetAccessData& data, int bacnetType)
{
    qsizetype unfit = 0;
    auto count = [&](const auto& rows, const TableTexts& t) {
        const qsizetype rules = bacnetRuleCount(rows, bacnetType);
        for (qsizetype i = 0; i < rules; ++i) {
            if (checkAddress(rows.at(i).IP_Address_Slave_ID, bacnetType, t))
                ++unfit;
        }
    };
    count(data.ReadRows, kReadTexts);
    count(data.WriteRows, kWriteTexts);
    return unfit;
}

QList<TableGap> bacnetGaps(const BACnetAccessData& data, int bacnetType, const LanguageTable& lang)
{
    // The key column's heading: IP Address, Slave ID, or Object Type for the other types.
    constexpr int kReadHeadings[] = {1409, 1410, 1411};
    constexpr int kWriteHeadings[] = {1421, 1422, 1423};
    const int key = bacnetType == 0 ? 0 : bacnetType == 1 ? 1 : 2;
    QList<TableGap> gaps;
    if (const KeyGap gap = bacnetGap(data.ReadRows, bacnetType); gap.found())
        gaps.append({RuleTable::BACnetRead, gap, lang.text(BACnetAccessText::ReadPage), lang.text(kReadHeadings[key])});
    if (const KeyGap gap = bacnetGap(data.WriteRows, bacnetType); gap.found())
        gaps.append(
            {RuleTable::BACnetWrite, gap, lang.text(BACnetAccessText::WritePage), lang.text(kWriteHeadings[key])});
    return gaps;
}

QString readPropertyHint(const QString& objectType, const QString& property)
{
    if (trimBlanks(objectType).isEmpty() || trimBlanks(property).isEmpty())
        return QString();
    const int objectCode = objectTypeCheckCode(objectType, BACnetTable::Read);
    if (objectCode == -1)
        return QString();
    const int code = propertyCheckCode(property, BACnetTable::Read, objectCode);
    if (code >= 1 && code <= 49)
        return QString::number(code);
    if (code != kPresentValueCode)
        return QString();
    switch (objectCode) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 10:
        return QStringLiteral("4");
    case 6:
    case 7:
        return QStringLiteral("1");
    case 9:
        return QStringLiteral("8");
    default:
        return QString();
    }
}

} // namespace tarvex
