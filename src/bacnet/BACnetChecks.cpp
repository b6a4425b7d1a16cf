/*
 * Checks the rules the way a user meets them, read table first and row by row, and stops at the
 * first cell that is refused, giving its message, table, row and column. Within a rule the cells
 * build on each other: the object type yields a code, the code decides which properties fit, and
 * both decide the data type and byte count of a write. Smaller functions answer the same questions
 * for single cells, so that hints, address counts and the full check agree. Throughout, -1 marks a
 * refused text, while functions that return message numbers use 0 for a pass.
 */
#include "bacnet/BACnetChecks.h"

#include "bacnet/BACnetColumns.h"
#include "bacnet/BACnetGrids.h"
#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetVocabulary.h"
#include "common/ip.h"
#include "common/text.h"
#include "lang/LanguageTable.h"

#include <algorithm>
#include <type_traits>

namespace tarvex {

namespace {

// The messages of one table that belong to no single column: a column's own message is its
// table entry's fault (BACnetColumns.h). These are the row's prefix, the Address column's for a
// Slave ID, and the destination's beyond its network's and its length's.
struct TableTexts {
    // Filled by position in the two constants below, so a field added or moved here must be added
    // or moved there as well.
    int prefix, slaveId;
    int destLengthWrong, destAddress1, destAddress2, destAddress6, destByte, destTooMany, destTooFew;
};

// The same fault has its own number in each table: too few destination bytes is 1488 for a read
// rule and 1489 for a write rule.
constexpr TableTexts kReadTexts{1437, kReadSlaveIdFault, 1486, 1472, 1473, 1474, 1482, 1484, 1488};
constexpr TableTexts kWriteTexts{1446, kWriteSlaveIdFault, 1487, 1477, 1478, 1479, 1483, 1485, 1489};
// A Data Type that does not fit, when there is a type the property expects (named after it).
constexpr int kWriteDataTypeExpected = 1458;

// Does not fit a 32-bit int, which is why instances are parsed and compared as qint64.
constexpr qint64 kMaxInstance = 4294967295LL;
constexpr int kMaxPollTime = 100000000;

bool inRange(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

// The message of a column's check, from its table entry.
template <typename Row, std::size_t N> constexpr int faultOf(const ColumnTable<Row, N>& columns, int column)
{
    return columnAt(columns, column).fault;
}

// The slave address of a row (the trimmed key cell); 0 when it passes.
template <typename Row, std::size_t N>
int checkAddress(const QString& cell, int bacnetType, const ColumnTable<Row, N>& columns, const TableTexts& t)
{
    // The type decides which kind of fault can come back, so an IP fault uses the column's own
    // message and a Slave ID fault the separate one. Callers test the result as a truth value, so
    // no message here may be number 0.
    switch (slaveAddressFault(trimBlanks(cell), bacnetType)) {
    case SlaveAddressFault::None:
        return 0;
    case SlaveAddressFault::IpAddress:
        return faultOf(columns, ReadCol::Address); // column 2 in both tables
    case SlaveAddressFault::SlaveId:
        return t.slaveId;
    }
    return 0;
}

// The destination cells, from the network's column dNet on: the length's is dNet + 1, the
// address's dNet + 2. Answers 0, or the message and the column of the refused cell.
struct DestFailure {
    // 0 means the destination passed; column then has no meaning.
    int textIndex = 0;
    int column = 0;
};

template <typename Row, std::size_t N>
DestFailure checkDestination(const Row& row, const ColumnTable<Row, N>& columns, int dNet, const TableTexts& t)
{
    // The row type alone tells which table this is, and checkDestinationAddress needs it to pick
    // its messages.
    const bool inRead = std::is_same_v<Row, BACnetReadRow>;
    const int dLen = dNet + 1;
    const int dAdd = dNet + 2;
    const QString& address = row.Destination_Address;
    if (!intInRange(row.Destination_Network, 1, 65535))
        return {faultOf(columns, dNet), dNet};
    // The length has two forms. A number says how the address is written: 1 for a value 0..255, 2
    // for 1..65535, 6 for an IP address with port. "M1" to "M8" ask for that many bytes separated
    // by commas, so "M3" goes with "10,20,30".
    if (const auto len = parseInt32(row.Destination_Length)) {
        switch (*len) {
        case 1:
            return intInRange(address, 0, 255) ? DestFailure{} : DestFailure{t.destAddress1, dAdd};
        case 2:
            return intInRange(address, 1, 65535) ? DestFailure{} : DestFailure{t.destAddress2, dAdd};
        case 6: {
            IpPort ipPort;
            return parseIPv4Port(trimBlanks(address), ipPort) ? DestFailure{} : DestFailure{t.destAddress6, dAdd};
        }
        // Any other number, such as 3, is refused here with the column's own message and is not
        // tried as an "M" form.
        default:
            return {faultOf(columns, dLen), dLen};
        }
    }
    const QString m = trimUpper(row.Destination_Length);
    // The size is tested first, so that at(0) and at(1) exist. The text is in upper case by now,
    // so "m3" passes too.
    if (m.size() != 2 || m.at(0) != QLatin1Char('M') || m.at(1) < QLatin1Char('1') || m.at(1) > QLatin1Char('8'))
        return {t.destLengthWrong, dLen};
    // The digit's character code less that of '0' is the count: "M4" gives 4.
    const int failure = checkDestinationAddress(address, m.at(1).unicode() - u'0', inRead);
    return failure == 0 ? DestFailure{} : DestFailure{failure, dAdd};
}

// Joins the prefix, the row number, the message and the detail without adding blanks, so any
// spacing has to come from the language texts. The row counts from 1, as in the table.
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
    // A text that is no number becomes -1, which lies below the allowed range, so the one range
    // test refuses it as well.
    return parseInt64(text).value_or(-1);
}

} // namespace

int objectTypeCheckCode(const QString& text, BACnetTable table)
{
    const QString name = trimUpper(text);
    for (const BACnetObjectTypeInfo& t : bacnetObjectTypes()) {
        // Names match without regard to case. A known name settles the answer: one that is not
        // writable gives -1 in the write table without being tried as a number.
        if (name == t.name.toUpper())
            return table == BACnetTable::Read || t.writable ? t.checkCode : -1;
    }
    const int number = checkInt(text);
    // A type given as a number is accepted only in the proprietary range and is then its own code;
    // a number outside it is refused.
    if (inRange(number, kProprietaryObjectMin, kProprietaryObjectMax))
        return number;
    return -1;
}

// Expects the code that objectTypeCheckCode gave for the same row and table, as the lists of
// allowed and excluded object types are compared with it.
int propertyCheckCode(const QString& text, BACnetTable table, int objectCode)
{
    const QString name = trimUpper(text);
    for (const BACnetPropertyInfo& p : bacnetProperties()) {
        if (name != p.name.toUpper())
            continue;
        if (table == BACnetTable::Write && !p.writable)
            return -1;
        // An empty onlyFor sets no limit; a filled one must contain the object type. notFor is
        // tested as well, so both have to agree.
        if (!p.onlyFor.isEmpty() && !p.onlyFor.contains(objectCode))
            return -1;
        if (p.notFor.contains(objectCode))
            return -1;
        return p.byteCode;
    }
    // Unlike proprietary object types, these numbers all share one code, so the caller can't tell
    // them apart by it.
    if (intInRange(text, kProprietaryPropertyMin, kProprietaryPropertyMax))
        return kProprietaryPropertyCode;
    return -1;
}

// The cases are the check codes of objectTypeCheckCode. A name returned here must also be listed
// in bacnetDataTypes(), or checkBACnetAccess would refuse the very type it asks for. An empty
// answer means that no type is known for the object.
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
    // Only the present value is tied to a type. For other properties anything passes here, an
    // unlisted text included, so the caller also asks isDataTypeName.
    if (propertyCode != kPresentValueCode)
        return 0;
    // Has to come before the lookup, which knows no type for proprietary objects and would turn
    // them into a refusal.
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
    // The limit for a type that is not listed. The full check refuses such a type before it gets
    // here.
    return 255;
}

// Answers a message number or 0. With numBytes 3, "1,2,3" and "1,2,3," both pass, "1,2" has too
// few bytes and "1,2,3,4" too many.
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
        // Each piece is tested for its value before it is counted, so with numBytes 2 the text
        // "1,2,300" is reported as a wrong byte and not as one too many.
        if (!intInRange(trimBlanks(piece), 0, 255))
            return t.destByte;
        if (++count > numBytes)
            return t.destTooMany;
    }
    return count < numBytes ? t.destTooFew : 0;
}

// Gives the first failure, or nullopt when every enabled rule passes. The order of the tests
// decides which message the user sees when a rule has several faults.
CheckResult checkBACnetAccess(const BACnetAccessData& data, int bacnetType, const LanguageTable& lang)
{
    using Table = BACnetTable;
    const TableTexts& rt = kReadTexts;
    const qsizetype readRules = bacnetRuleCount(data.ReadRows, bacnetType);
    for (int i = 0; i < readRules; ++i) {
        const BACnetReadRow& r = data.ReadRows.at(i);
        const int row = i + 1;
        // A rule that is not enabled is passed over but keeps its place, so the numbers in
        // messages still match the table rows.
        if (!isEnabled(r))
            continue;
        auto fail = [&](int column, int text, const QString& detail = QString()) {
            return failure(Table::Read, row, column, text, detail, lang);
        };
        auto refuse = [&](int column) { return fail(column, faultOf(kReadColumns, column)); };
        if (const int t = checkAddress(r.IP_Address_Slave_ID, bacnetType, kReadColumns, rt))
            return fail(ReadCol::Address, t);
        // Needed before the property, whose check depends on this code.
        const int objectCode = objectTypeCheckCode(r.Object_Type, Table::Read);
        if (objectCode == -1)
            return refuse(ReadCol::ObjectType);
        if (!inRange(instanceValue(r.Instance), 0, kMaxInstance))
            return refuse(ReadCol::Instance);
        if (propertyCheckCode(r.Property, Table::Read, objectCode) == -1)
            return refuse(ReadCol::Property);
        if (!intInRange(r.NumByte, 0, 255))
            return refuse(ReadCol::NumByte);
        // Without the tick the destination cells may hold anything, as nothing looks at them.
        if (isTickedText(r.Enable_Destination)) {
            if (const DestFailure d = checkDestination(r, kReadColumns, ReadCol::DNet, rt); d.textIndex)
                return fail(d.column, d.textIndex);
        }
        if (!intInRange(r.PollTime, 0, kMaxPollTime))
            return refuse(ReadCol::PollTime);
        if (!intInRange(r.MaxError, 0, 65535))
            return refuse(ReadCol::MaxErr);
        if (!isReadPosition(r.Position))
            return refuse(ReadCol::Position);
    }

    // Reached only when all enabled read rules have passed, so a fault in the read table hides
    // those of the write table.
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
        auto refuse = [&](int column, const QString& detail = QString()) {
            return fail(column, faultOf(kWriteColumns, column), detail);
        };
        if (const int t = checkAddress(w.IP_Address_Slave_ID, bacnetType, kWriteColumns, wt))
            return fail(WriteCol::Address, t);
        const int objectCode = objectTypeCheckCode(w.Object_Type, Table::Write);
        if (objectCode == -1)
            return refuse(WriteCol::ObjectType);
        if (!inRange(instanceValue(w.Instance), 0, kMaxInstance))
            return refuse(WriteCol::Instance);
        const int propertyCode = propertyCheckCode(w.Property, Table::Write, objectCode);
        if (propertyCode == -1)
            return refuse(WriteCol::Property);
        // A type that does not fit names the type expected, where there is one, an empty or
        // unlisted text included; a text outside the list that the property would take fails too.
        const bool fits = checkWriteDataType(w.Data_Type, objectCode, propertyCode) != -1;
        // For the present value of an Analog Output, "Unsigned Int" does not fit and the message
        // ends with "Real". An unlisted text for another property fits but is no type name, so
        // expected stays empty and the column's own message is used.
        if (!fits || !isDataTypeName(w.Data_Type)) {
            const QString expected = fits ? QString() : presentValueDataType(objectCode);
            if (!expected.isEmpty())
                return fail(WriteCol::DataType, kWriteDataTypeExpected, expected);
            return refuse(WriteCol::DataType);
        }
        if (!intInRange(w.Priority, 0, 16))
            return refuse(WriteCol::Priority);
        // Follows the type check because the limit depends on the type; the limit is added to the
        // message as its detail.
        const int maxNByte = maxNumBytes(w.Data_Type);
        if (!intInRange(w.NumByte, 0, maxNByte))
            return refuse(WriteCol::NumByte, QString::number(maxNByte));
        if (isTickedText(w.Enable_Destination)) {
            if (const DestFailure d = checkDestination(w, kWriteColumns, WriteCol::DNet, wt); d.textIndex)
                return fail(d.column, d.textIndex);
        }
        // A write rule needs a valid poll time only when it is sent by timer, whereas a read rule
        // needs one in any case.
        if (isTickedText(w.OnTimer) && !intInRange(w.PollTime, 0, kMaxPollTime))
            return refuse(WriteCol::PollTime);
        if (!intInRange(w.MaxError, 0, 65535))
            return refuse(WriteCol::MaxErr);
        if (!isWritePosition(w.Position))
            return refuse(WriteCol::Position);
    }
    return std::nullopt;
}

// Expects a trimmed text. Type 0 takes an IPv4 address and type 1 a number, where 254 passes and
// 255 does not; for any other type the address is not looked at.
SlaveAddressFault slaveAddressFault(const QString& address, int bacnetType)
{
    if (bacnetType == 0)
        return isIPv4Address(address) ? SlaveAddressFault::None : SlaveAddressFault::IpAddress;
    if (bacnetType == 1)
        return intInRange(address, 0, 254) ? SlaveAddressFault::None : SlaveAddressFault::SlaveId;
    return SlaveAddressFault::None;
}

// Counts the rules of both tables whose address does not suit the type, those not enabled
// included, unlike checkBACnetAccess. For types other than 0 and 1 the answer is 0.
qsizetype rulesWithUnfitAddress(const BACnetAccessData& data, int bacnetType)
{
    qsizetype unfit = 0;
    // The columns and texts only select which message number comes back; the count needs just
    // whether it is non-zero.
    auto count = [&](const auto& rows, const auto& columns, const TableTexts& t) {
        const qsizetype rules = bacnetRuleCount(rows, bacnetType);
        for (qsizetype i = 0; i < rules; ++i) {
            if (checkAddress(rows.at(i).IP_Address_Slave_ID, bacnetType, columns, t))
                ++unfit;
        }
    };
    count(data.ReadRows, kReadColumns, kReadTexts);
    count(data.WriteRows, kWriteColumns, kWriteTexts);
    return unfit;
}

QList<TableGap> bacnetGaps(const BACnetAccessData& data, int bacnetType, const LanguageTable& lang)
{
    // The key column's heading, as the table heads it for this type: the Address column (IP
    // Address, or Slave ID), or Object Type for the types without an address.
    const int key = keyColumnFor(bacnetType);
    // Holds at most one gap per table, the read table's first. The headings are looked up by
    // column number, hence the key column as index.
    QList<TableGap> gaps;
    if (const KeyGap gap = bacnetGap(data.ReadRows, bacnetType); gap.found())
        gaps.append({RuleTable::BACnetRead, gap, lang.text(BACnetAccessText::ReadPage),
            lang.text(readHeadingTexts(bacnetType).at(key))});
    if (const KeyGap gap = bacnetGap(data.WriteRows, bacnetType); gap.found())
        gaps.append({RuleTable::BACnetWrite, gap, lang.text(BACnetAccessText::WritePage),
            lang.text(writeHeadingTexts(bacnetType).at(key))});
    return gaps;
}

// Suggests a text for a read rule from its object type and property, or gives an empty one when a
// cell is blank, refused or has no known answer.
QString readPropertyHint(const QString& objectType, const QString& property)
{
    if (trimBlanks(objectType).isEmpty() || trimBlanks(property).isEmpty())
        return QString();
    const int objectCode = objectTypeCheckCode(objectType, BACnetTable::Read);
    if (objectCode == -1)
        return QString();
    const int code = propertyCheckCode(property, BACnetTable::Read, objectCode);
    // Codes 1 to 49 are themselves the hint. The present value has a code of its own, since its
    // hint depends on the object type: "4" for an Analog Output (5), "1" for a Binary Output (7),
    // "8" for a Large Analog Value (9).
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
