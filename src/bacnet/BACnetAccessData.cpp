/*
 * Loads the read and write rules of a BACnet master into row lists and turns such lists back into
 * document bytes. Both loaders run one pass in readAccess, which hands each list element to
 * readList; saving goes the other way through writeList. The templates reach a row's texts by
 * field index, so one reader and one writer serve both row types. How many rows count as rules
 * depends on the key field and so on bacnetType: counting, gap search and saving agree only when
 * given the same type.
 */
#include "bacnet/BACnetAccessData.h"

#include "bacnet/BACnetColumns.h"
#include "common/text.h"

namespace tarvex {

namespace {

template <typename Row> QStringList rowCells(const Row& row)
{
    QStringList cells;
    cells.reserve(Row::kFieldCount);
    for (int i = 0; i < Row::kFieldCount; ++i)
        cells.append(row.field(i));
    return cells;
}

// A short list leaves the remaining fields empty instead of at the defaults of the row type: with
// no cells at all, Enable becomes "" and not "Y". Cells beyond kFieldCount are ignored. Neither
// this nor rowCells touches kept, so a caller that moves rows through cells has to carry it
// separately.
template <typename Row> Row rowFromCells(const QStringList& cells)
{
    Row row;
    for (int i = 0; i < Row::kFieldCount; ++i)
        row.field(i) = i < cells.size() ? cells.at(i) : QString();
    return row;
}

// Built once per row type, in the order of attributeNames(), so the index that readAttributes
// reports is also the field index.
template <typename Row> const XmlNames& rowAttributeNames()
{
    static const XmlNames names(Row::attributeNames());
    return names;
}

// Reads the child elements of the list the reader is in, each a rule whatever its name; counts
// the rows beyond the limit. pollTimeAbsent, when given, gets for each row kept whether it has no
// PollTime attribute.
template <typename Row>
void readList(XmlReader& xml, QList<Row>& rows, int& dropped, QList<bool>* pollTimeAbsent = nullptr)
{
    // The field index of PollTime, looked up once per row type: 10 for a read row, 14 for a write
    // row.
    static const int pollTime = int(Row::attributeNames().indexOf(BACnetAttr::PollTime));
    while (xml.readNextChild()) {
        // Rows beyond the limit are still walked, only not stored: 515 child elements give 512
        // rows and dropped = 3.
        if (rows.size() >= kBACnetMaxRows) {
            ++dropped;
        } else {
            // The new row is appended before the pointer to the one above is taken, because
            // growing the list can move its rows. Nothing is appended again while either is in
            // use.
            Row& row = rows.emplace_back(); // absent attributes keep the defaults of the row type
            // A value equal to the one in the row above shares that row's text: most columns
            // repeat from rule to rule (flags, properties, byte counts), and each copy is an allocation.
            const Row* above = rows.size() > 1 ? &rows.at(rows.size() - 2) : nullptr;
            bool hasPollTime = false;
            xml.readAttributes(rowAttributeNames<Row>(), [&row, above, &hasPollTime](int i, QStringView value) {
                hasPollTime = hasPollTime || i == pollTime;
                if (above && !value.isEmpty() && above->field(i) == value)
                    row.field(i) = above->field(i);
                else
                    row.field(i) = value.toString();
            });
            // Has to run while the reader is still on the row's start tag, before skipElement
            // moves on.
            row.kept = xml.otherAttributes(rowAttributeNames<Row>());
            if (pollTimeAbsent)
                pollTimeAbsent->append(!hasPollTime);
        }
        xml.skipElement();
    }
}

// Writes the leading rows that have a key and stops there: with keys in rows 1, 2 and 4, two rows
// are written. Gives back the list element so that the caller can still add the list's kept
// attributes to it.
template <typename Row>
XmlBuilder::Element writeList(XmlBuilder& xml, const QString& name, const QList<Row>& rows, int bacnetType)
{
    const auto list = xml.addElement(xml.root(), name);
    const qsizetype count = bacnetRuleCount(rows, bacnetType);
    for (qsizetype r = 0; r < count; ++r) {
        const Row& row = rows.at(r);
        XmlBuilder::Attributes attributes;
        attributes.reserve(Row::kFieldCount);
        // Empty fields are passed on too. An Enable left out would come back as its default "Y" on
        // the next load instead of the empty text the row held.
        for (int i = 0; i < Row::kFieldCount; ++i)
            attributes.append({Row::attributeNames().at(i), row.field(i)});
        appendKept(attributes, row.kept);
        xml.addEmptyElement(list, kRuleRowElement, attributes);
    }
    return list;
}

} // namespace

// Built from the column table on the first call and kept for the rest of the run, as field(i)
// comes through here at each access. attributeNames() is built from the same table, which keeps
// the two in step.
const std::array<QString BACnetReadRow::*, BACnetReadRow::kFieldCount>& BACnetReadRow::fields()
{
    static const auto list = columnMembers(kReadColumns);
    return list;
}

const QStringList& BACnetReadRow::attributeNames()
{
    static const QStringList names = columnAttributes(kReadColumns);
    return names;
}

QStringList BACnetReadRow::cells() const
{
    return rowCells(*this);
}

BACnetReadRow BACnetReadRow::fromCells(const QStringList& cells)
{
    return rowFromCells<BACnetReadRow>(cells);
}

const std::array<QString BACnetWriteRow::*, BACnetWriteRow::kFieldCount>& BACnetWriteRow::fields()
{
    static const auto list = columnMembers(kWriteColumns);
    return list;
}

const QStringList& BACnetWriteRow::attributeNames()
{
    static const QStringList names = columnAttributes(kWriteColumns);
    return names;
}

QStringList BACnetWriteRow::cells() const
{
    return rowCells(*this);
}

BACnetWriteRow BACnetWriteRow::fromCells(const QStringList& cells)
{
    return rowFromCells<BACnetWriteRow>(cells);
}

namespace {

// Every field empty, and the boxes and hidden columns as an imported rule has them.
template <class Row> Row ruleStartedAsImported()
{
    // Clearing first removes the defaults the row type sets, so what follows is the complete list
    // of filled fields. The result differs from a plain Row in Start Bit, which is "0" here and
    // empty there.
    Row r;
    for (int f = 0; f < Row::kFieldCount; ++f)
        r.field(f).clear();
    r.Enable = QStringLiteral("Y");
    r.Enable_Destination = QStringLiteral("N");
    r.StartBit = QStringLiteral("0");
    r.Swap = QStringLiteral("N");
    r.ConvertFrom = QStringLiteral("None");
    return r;
}

} // namespace

BACnetReadRow newReadRule()
{
    return ruleStartedAsImported<BACnetReadRow>();
}

BACnetWriteRow newWriteRule()
{
    BACnetWriteRow w = ruleStartedAsImported<BACnetWriteRow>();
    // The shared start has cleared these two along with the rest, so their "N" must be set again.
    w.OnChange = QStringLiteral("N");
    w.OnTimer = QStringLiteral("N");
    return w;
}

// The same two types for which slaveAddressFault checks the address; a type added to one belongs
// in the other as well. Any other number makes Object_Type the key.
bool keyIsUsedAsAddress(int bacnetType)
{
    return bacnetType == 0 || bacnetType == 1;
}

// A key of characters the file cannot carry is saved empty, so it counts as empty here already:
// otherwise the file would hold an empty key in mid-list, and the next save would stop there.
bool hasKey(const BACnetReadRow& row, int bacnetType)
{
    // Only the key field counts: for type 0 a row with an object type but a blank address is no
    // rule, while for type 2 the same row is one.
    return !trimBlanks(QStringView(xmlSafe(keyIsUsedAsAddress(bacnetType) ? row.IP_Address_Slave_ID : row.Object_Type)))
                .isEmpty();
}

bool hasKey(const BACnetWriteRow& row, int bacnetType)
{
    return !trimBlanks(QStringView(xmlSafe(keyIsUsedAsAddress(bacnetType) ? row.IP_Address_Slave_ID : row.Object_Type)))
                .isEmpty();
}

namespace {

// Binds the type into the one-argument test that ruleCount and findKeyGap take. It is captured by
// value, so the test outlives this call.
template <typename Row> auto keyOf(int bacnetType)
{
    return [bacnetType](const Row& row) { return hasKey(row, bacnetType); };
}

// Goes through the fields by attribute name, so the same code serves read rows, which have no
// OnChange or OnTimer. The comparison is exact: "y" and an empty text are both noted. Rules that
// are not enabled are included, rows after the last rule are not.
template <typename Row>
void oddTexts(const QList<Row>& rows, int bacnetType, const QString& path, const QString& list, QStringList& notes)
{
    static const QStringList flags{
        BACnetAttr::Enable, BACnetAttr::Enable_Destination, BACnetAttr::OnChange, BACnetAttr::OnTimer};
    const qsizetype count = bacnetRuleCount(rows, bacnetType);
    for (qsizetype r = 0; r < count; ++r) {
        for (int f = 0; f < Row::kFieldCount; ++f) {
            const QString& name = Row::attributeNames().at(f);
            const QString& text = rows.at(r).field(f);
            if (!flags.contains(name) || text == QLatin1String("Y") || text == QLatin1String("N"))
                continue;
            notes.append(QStringLiteral("%1: %2 rule %3: %4 \"%5\" is read as %6")
                             .arg(path, list)
                             .arg(r + 1)
                             .arg(name, text, isTickedText(text) ? QStringLiteral("Y") : QStringLiteral("N")));
        }
    }
}

} // namespace

qsizetype bacnetRuleCount(const QList<BACnetReadRow>& rows, int bacnetType)
{
    return ruleCount(rows, kBACnetMaxRows, keyOf<BACnetReadRow>(bacnetType));
}

qsizetype bacnetRuleCount(const QList<BACnetWriteRow>& rows, int bacnetType)
{
    return ruleCount(rows, kBACnetMaxRows, keyOf<BACnetWriteRow>(bacnetType));
}

// Uses the same limit and key test as bacnetRuleCount, so the gap is measured against the very
// rows a save would write.
KeyGap bacnetGap(const QList<BACnetReadRow>& rows, int bacnetType)
{
    return findKeyGap(rows, kBACnetMaxRows, keyOf<BACnetReadRow>(bacnetType));
}

KeyGap bacnetGap(const QList<BACnetWriteRow>& rows, int bacnetType)
{
    return findKeyGap(rows, kBACnetMaxRows, keyOf<BACnetWriteRow>(bacnetType));
}

bool isEnabled(const BACnetReadRow& row)
{
    return isTickedText(row.Enable);
}

bool isEnabled(const BACnetWriteRow& row)
{
    return isTickedText(row.Enable);
}

QStringList bacnetOddTexts(const BACnetAccessData& data, int bacnetType, const QString& path)
{
    QStringList notes;
    oddTexts(data.ReadRows, bacnetType, path, kBACnetReadList, notes);
    oddTexts(data.WriteRows, bacnetType, path, kBACnetWriteList, notes);
    return notes;
}

bool BACnetAccessLoad::clean() const
{
    // A missing file is answered first, since its status is not Ok and the test below would report
    // it as a problem.
    if (status == XmlLoad::Status::Missing)
        return true;
    return status == XmlLoad::Status::Ok && !readListMissing && !writeListMissing && readRowsDropped == 0
        && writeRowsDropped == 0;
}

QString BACnetAccessLoad::problem(const QString& path) const
{
    if (clean())
        return QString();
    // Falls back to the bare path when there is no fault text, so the user still learns which file
    // is meant.
    if (status != XmlLoad::Status::Ok)
        return xmlProblem.isEmpty() ? path : xmlProblem;
    // The faults of a readable document can occur together and are joined with "; ": a missing
    // read list and 3 surplus write rows give "<path>: the list BACnet_Read is missing; 3 rows of
    // BACnet_Write beyond row 512 are not shown".
    QStringList parts;
    if (readListMissing && writeListMissing)
        parts.append(QStringLiteral("the lists %1 and %2 are missing").arg(kBACnetReadList, kBACnetWriteList));
    else if (readListMissing)
        parts.append(QStringLiteral("the list %1 is missing").arg(kBACnetReadList));
    else if (writeListMissing)
        parts.append(QStringLiteral("the list %1 is missing").arg(kBACnetWriteList));
    if (readRowsDropped > 0)
        parts.append(QStringLiteral("%1 rows of %2 beyond row %3 are not shown")
                         .arg(readRowsDropped)
                         .arg(kBACnetReadList)
                         .arg(kBACnetMaxRows));
    if (writeRowsDropped > 0)
        parts.append(QStringLiteral("%1 rows of %2 beyond row %3 are not shown")
                         .arg(writeRowsDropped)
                         .arg(kBACnetWriteList)
                         .arg(kBACnetMaxRows));
    return QStringLiteral("%1: %2").arg(path, parts.join(QStringLiteral("; ")));
}

namespace {

// Fills the result while reading, but whether the document is well formed is known only at
// finish(), so the rows are provisional until then.
BACnetAccessLoad readAccess(XmlReader& xml, const QString& path)
{
    BACnetAccessLoad result;
    bool readFound = false;
    bool writeFound = false;
    static const XmlNames lists(QStringList{kBACnetReadList, kBACnetWriteList});
    static const XmlNames noAttributes{QStringList()}; // the root and the lists have none of their own
    BACnetFileKept& kept = result.data.kept;
    if (xml.readRoot()) {
        kept.rootAttributes = xml.otherAttributes(noAttributes);
        while (xml.readNextChild()) {
            // The first element with the exact name is taken as the list. A later one, or one
            // spelled "bacnet_read", falls through to the last branch; if that is the only read
            // list, it is reported as missing.
            if (xml.name() == kBACnetReadList && !readFound) {
                readFound = true;
                // Taken before readList, which moves the reader on to the child elements.
                kept.readListAttributes = xml.otherAttributes(noAttributes);
                readList(xml, result.data.ReadRows, result.readRowsDropped);
            } else if (xml.name() == kBACnetWriteList && !writeFound) {
                writeFound = true;
                kept.writeListAttributes = xml.otherAttributes(noAttributes);
                readList(xml, result.data.WriteRows, result.writeRowsDropped, &result.writePollTimeAbsent);
            } else if (!lists.knowsIgnoringCase(xml.name())) {
                // Not a list: kept as it was read, when it holds a text.
                const QString name = xml.name().toString();
                // The name is copied out beforehand because reading the text moves the reader. An
                // element that gives no text is not kept.
                if (const std::optional<QString> text = xml.readText()) // reads to the element's end
                    kept.elements.append({name, *text});
            } else {
                xml.skipElement(); // a second list, or a list in other letters: it would double the list
            }
        }
    }
    result.file = xml.finish();
    // Rows read before a fault are discarded: a document that breaks off in row 300 gives no rows,
    // not 299. A later save can then not mistake the first part of the rules for all of them.
    if (!result.file.ok()) {
        BACnetAccessLoad nothing; // a document that is not whole gives nothing but its fault
        nothing.file = result.file;
        nothing.status = result.file.status;
        // A missing file keeps xmlProblem empty, in line with clean(), which accepts it.
        if (!result.file.missing())
            nothing.xmlProblem = result.file.describe(path);
        return nothing;
    }
    result.status = result.file.status;
    result.readListMissing = !readFound;
    result.writeListMissing = !writeFound;
    return result;
}

} // namespace

BACnetAccessLoad loadBACnetAccess(const QString& path)
{
    XmlReader xml(path);
    return readAccess(xml, path);
}

BACnetAccessLoad parseBACnetAccess(const QByteArray& bytes)
{
    XmlReader xml(bytes);
    return readAccess(xml, QString());
}

QByteArray bacnetAccessBytes(const BACnetAccessData& data, int bacnetType)
{
    const BACnetFileKept& kept = data.kept;
    XmlBuilder xml(kBACnetAccessRoot);
    addKeptAttributes(xml, xml.root(), kept.rootAttributes);
    // writeList runs first, as an argument, and its element then receives the kept attributes. The
    // two statements put the read list before the write list.
    addKeptAttributes(xml, writeList(xml, kBACnetReadList, data.ReadRows, bacnetType), kept.readListAttributes);
    addKeptAttributes(xml, writeList(xml, kBACnetWriteList, data.WriteRows, bacnetType), kept.writeListAttributes);
    static const XmlNames lists(QStringList{kBACnetReadList, kBACnetWriteList});
    for (const auto& [name, text] : kept.elements) {
        if (!lists.knowsIgnoringCase(name)) // each list is written once, from the rules
            xml.addTextElement(xml.root(), name, text);
    }
    return xml.toBytes();
}

// The type decides which rows are written. Rules keyed by object type with blank addresses, saved
// with type 0, would give an empty list.
SaveResult saveBACnetAccess(const QString& path, const BACnetAccessData& data, int bacnetType)
{
    return saveFileAtomically(path, bacnetAccessBytes(data, bacnetType));
}

} // namespace tarvex
