/*
 * Reads the first worksheet of a zipped XML workbook into rows of text, and packs rows of text
 * into a one-sheet workbook. Reading tests file size, entry count, names and declared sizes before
 * it unpacks anything; then it finds the sheet's path, loads the shared strings and walks the
 * cells, which may name those strings by position. The first fault stops it and empties the rows.
 * Writing builds the XML parts in memory and then stores them in one archive; part names and
 * relationship ids must agree across the functions that write them. escapeXstring and
 * unescapeXstring are a pair and have to change together.
 */
#include "common/xlsx.h"

#include "common/xml.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace tarvex {

namespace {

using Fault = XlsxRead::Fault;

// ---- reading ----

// A name inside the archive that could mean a place outside it, or that no writer of a workbook
// gives: absolute, a drive, "..", a backslash or a control character.
bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    // Whole parts are compared, so "xl/../a.xml" is refused while "xl/a..b.xml" passes.
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString& p) { return p == QLatin1String(".."); });
}

// "_x000D_" and the like: the characters a workbook's XML writes so; "_x005F_" is the underscore.
QString unescapeXstring(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    // One pass from left to right, and a decoded character is not looked at again: "_x005F_x000D_"
    // gives "_" and then the plain "x000D_", so a text "_x000D_" that escapeXstring protected
    // comes back as it was.
    while (i < text.size()) {
        // An escape takes seven characters, hence the length test before the one at i + 6 is read.
        // If the four in between are no hex number, the underscore is copied like any other
        // character.
        if (i + 7 <= text.size() && text.at(i) == QLatin1Char('_') && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            bool hex = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&hex, 16);
            if (hex) {
                out += QChar(char16_t(code));
                i += 7;
                continue;
            }
        }
        out += text.at(i++);
    }
    return out;
}

// Column and row of a cell reference ("B12" -> 1, 12), 0-based column; false when it is none.
bool cellReference(QStringView ref, int& column, int& row)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 0x80) {
        // Letters count in base 26 with A as 1: "AB" gives 1 * 26 + 2 = 28, which is column 27
        // counted from 0. The cap keeps a long run of letters from overflowing c.
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        if (c > kXlsxMaxColumns + 1)
            c = kXlsxMaxColumns + 1; // far enough: refused below
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool number = false;
    const qint64 r = ref.mid(i).toLongLong(&number);
    if (!number || r < 1)
        return false;
    // Both results are capped just past their limits, so they fit an int and readSheet still
    // refuses the cell.
    column = int(c - 1);
    row = int(std::min<qint64>(r, kXlsxMaxRows + 1));
    return true;
}

// Reads one workbook, once: the unpacked total, the shared strings and the result start empty and
// are not reset, so a second read needs a new object. The steps answer true to go on; on a fault
// they go through fail(), which records it, drops the rows and answers false, so that a caller
// only has to return.
class WorkbookReader {
public:
    explicit WorkbookReader(const QByteArray& bytes)
        : bytes_(bytes)
    { }

    XlsxRead read();

private:
    bool fail(Fault fault, const QString& detail = QString())
    {
        result_.fault = fault;
        result_.detail = detail;
        result_.rows.clear(); // nothing of a refused workbook is taken
        return false;
    }
    // The entry unpacked, within what is left of the budget; false (with the fault) otherwise.
    bool entry(const QString& name, QByteArray& out, bool required);
    bool xmlFault(const QString& name, const QXmlStreamReader& xml);
    bool readSheetPath(QString& sheet);
    bool readSharedStrings(const QByteArray& xml);
    bool readSheet(const QByteArray& xml, const QString& name);

    // A reference, not a copy: the caller's bytes must live as long as the reader.
    const QByteArray& bytes_;
    // Declared before zip_, which works on this buffer, so that on destruction the archive goes
    // first.
    QBuffer buffer_;
    std::unique_ptr<QuaZip> zip_;
    QList<QuaZipFileInfo64> entries_;
    // Bytes unpacked so far, over the entries read together and not per entry.
    qint64 unpacked_ = 0;
    QStringList shared_;
    XlsxRead result_;
};

// Looks the name up in entries_, letter case included, and unpacks it in chunks. An optional entry
// that is not there is no fault: the answer is true and out stays empty, which is how the callers
// notice it. A missing required one refuses the workbook.
bool WorkbookReader::entry(const QString& name, QByteArray& out, bool required)
{
    out.clear();
    const auto found
        = std::find_if(entries_.cbegin(), entries_.cend(), [&](const QuaZipFileInfo64& e) { return e.name == name; });
    if (found == entries_.cend())
        return required ? fail(Fault::NotWorkbook, name) : true;
    if (!zip_->setCurrentFile(name, QuaZip::csSensitive))
        return fail(Fault::NotWorkbook, name);
    QuaZipFile file(zip_.get());
    if (!file.open(QIODevice::ReadOnly))
        return fail(Fault::NotWorkbook, name);
    // The declared size is only a hint: what is unpacked counts, and it stops at the budget.
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return fail(Fault::NotWorkbook, name);
        if (n == 0)
            break;
        unpacked_ += n;
        // Tested before the chunk is appended, so out never grows past the budget.
        if (unpacked_ > kXlsxMaxUnpackedBytes)
            return fail(Fault::TooMuchUnpacked);
        out.append(chunk, n);
    }
    // The checksum can be judged only once the entry has been read to its end and closed, so the
    // error is asked for after this.
    file.close();
    if (file.getZipError() != UNZ_OK) // a wrong checksum: a damaged archive
        return fail(Fault::NotWorkbook, name);
    if (const QString shape = xmlShapeFault(out); !shape.isEmpty())
        return fail(Fault::BadXml, name + QStringLiteral(": ") + shape);
    return true;
}

bool WorkbookReader::xmlFault(const QString& name, const QXmlStreamReader& xml)
{
    return fail(Fault::BadXml,
        QStringLiteral("%1: line %2, column %3: %4")
            .arg(name)
            .arg(xml.lineNumber())
            .arg(xml.columnNumber())
            .arg(xml.errorString()));
}

// The first worksheet's entry, by the workbook and its relationships; the usual name when the
// workbook does not tell it.
bool WorkbookReader::readSheetPath(QString& sheet)
{
    // The usual name is set first and stays whenever a step below finds nothing: no workbook part,
    // no relationships, no sheet id, or no relationship with that id. Broken XML or an unsuitable
    // target is a fault instead.
    sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    QByteArray workbook, rels;
    if (!entry(QStringLiteral("xl/workbook.xml"), workbook, false)
        || !entry(QStringLiteral("xl/_rels/workbook.xml.rels"), rels, false))
        return false;
    if (workbook.isEmpty() || rels.isEmpty())
        return true;
    QString id; // the relationship of the first <sheet>
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd() && id.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    // name() leaves out the prefix, so "r:id" matches whatever prefix the file
                    // uses, while "sheetId" does not.
                    if (a.name() == QLatin1String("id"))
                        id = a.value().toString();
                }
            }
        }
        if (xml.hasError())
            return xmlFault(QStringLiteral("xl/workbook.xml"), xml);
    }
    if (id.isEmpty())
        return true;
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")
            && xml.attributes().value(QLatin1String("Id")) == id) {
            QString target = xml.attributes().value(QLatin1String("Target")).toString();
            // A target is relative to the folder xl unless it starts with a slash:
            // "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" both give
            // "xl/worksheets/sheet2.xml". A ".." part is not resolved but refused by the next
            // test.
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            if (!isSafeEntryName(target))
                return fail(Fault::BadEntryName, target);
            sheet = target;
            return true;
        }
    }
    if (xml.hasError())
        return xmlFault(QStringLiteral("xl/_rels/workbook.xml.rels"), xml);
    return true;
}

// <sst><si><t>text</t></si><si><r><t>rich</t></r><r><t> text</t></r><rPh>...</rPh></si></sst>
bool WorkbookReader::readSharedStrings(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    QString text;
    bool inItem = false;
    int phonetic = 0; // inside <rPh>: a reading aid, not the cell's text
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("si")) {
                inItem = true;
                text.clear();
            } else if (name == QLatin1String("rPh")) {
                ++phonetic;
            } else if (name == QLatin1String("t") && inItem && phonetic == 0) {
                // Appended, as rich text comes in runs: "rich" and " text" make one item "rich
                // text". readElementText() also takes the closing tag, and raises an error if
                // another element stands inside.
                text += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("si")) {
                // Empty items are stored too: leaving one out would shift the positions by which
                // cells name the later texts.
                shared_.append(unescapeXstring(text));
                inItem = false;
            } else if (name == QLatin1String("rPh")) {
                --phonetic;
            }
        }
    }
    return xml.hasError() ? xmlFault(QStringLiteral("xl/sharedStrings.xml"), xml) : true;
}

// Walks the sheet once, collecting a cell's type and value after its start tag and storing the
// text at its end tag, when both are complete. Places come from the references where they can be
// used and are counted on otherwise, so sheets that leave them out are read too.
bool WorkbookReader::readSheet(const QByteArray& bytes, const QString& name)
{
    QXmlStreamReader xml(bytes);
    QList<QStringList>& rows = result_.rows;
    int row = 0; // 1-based, of the row being read
    int nextColumn = 0;
    // The cell being read.
    int column = -1;
    QString type;
    QString value;
    QString inline_;
    bool inInline = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView element = xml.name();
            if (element == QLatin1String("row")) {
                bool number = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&number);
                // A row number counts only if it goes forward: after row 4, both a missing number
                // and "3" give row 5.
                row = number && r > row ? r : row + 1;
                if (row > kXlsxMaxRows)
                    return fail(Fault::TooManyCells, QStringLiteral("row %1").arg(row));
                nextColumn = 0;
            } else if (element == QLatin1String("c")) {
                int r = row;
                const QStringView ref = xml.attributes().value(QLatin1String("r"));
                // The cell's own reference wins over the row around it: "B12" gives column 1 and
                // moves row to 12, so a following cell without a reference lands in column 2 of
                // row 12. Such a cell before any row element goes to row 1.
                if (ref.isEmpty() || !cellReference(ref, column, r)) {
                    column = nextColumn;
                    r = std::max(row, 1);
                }
                if (column >= kXlsxMaxColumns || r > kXlsxMaxRows)
                    return fail(Fault::TooManyCells, ref.toString());
                row = r;
                nextColumn = column + 1;
                type = xml.attributes().value(QLatin1String("t")).toString();
                value.clear();
                inline_.clear();
            } else if (element == QLatin1String("v")) {
                value = xml.readElementText();
            } else if (element == QLatin1String("is")) {
                inInline = true;
            } else if (element == QLatin1String("t") && inInline) {
                inline_ += xml.readElementText();
            } else if (element == QLatin1String("rPh") && inInline) {
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement()) {
            const QStringView element = xml.name();
            if (element == QLatin1String("is")) {
                inInline = false;
            } else if (element == QLatin1String("c") && column >= 0) {
                QString text;
                if (type == QLatin1String("s")) {
                    bool number = false;
                    const int index = value.trimmed().toInt(&number);
                    // A cell whose index has no text refuses the whole workbook, so that the loss
                    // is not taken for an empty cell.
                    if (!number || index < 0 || index >= shared_.size())
                        return fail(Fault::BadXml,
                            QStringLiteral("%1: line %2: no shared text %3")
                                .arg(name)
                                .arg(xml.lineNumber())
                                .arg(value));
                    text = shared_.at(index);
                } else if (type == QLatin1String("inlineStr")) {
                    text = unescapeXstring(inline_);
                } else if (type == QLatin1String("str")) {
                    text = unescapeXstring(value);
                } else if (type == QLatin1String("b")) {
                    text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    text = value; // a number, a date or an error as the file holds it
                }
                if (!text.isEmpty()) {
                    // Grows the table just far enough: a first text in B3 gives three rows, the
                    // third holding an empty text and then the value. Empty cells add nothing, so
                    // rows differ in length and empty rows at the end do not appear. A second cell
                    // with the same reference replaces the first.
                    while (rows.size() < row)
                        rows.append(QStringList());
                    QStringList& cells = rows[row - 1];
                    while (cells.size() <= column)
                        cells.append(QString());
                    cells[column] = text;
                }
                column = -1;
            }
        }
    }
    return xml.hasError() ? xmlFault(name, xml) : true;
}

// Tests the archive as a whole first and unpacks only after that. Each way out hands back result_,
// whose fault tells whether the rows count.
XlsxRead WorkbookReader::read()
{
    if (bytes_.size() > kXlsxMaxFileBytes) {
        fail(Fault::TooLarge);
        return result_;
    }
    buffer_.setData(bytes_);
    zip_ = std::make_unique<QuaZip>(&buffer_);
    if (!zip_->open(QuaZip::mdUnzip)) {
        fail(Fault::NotWorkbook);
        return result_;
    }
    // The reported number is tested before the list is built, so that a huge directory is not
    // listed first; the list itself is then counted too.
    if (zip_->getEntriesCount() > kXlsxMaxEntries) {
        fail(Fault::TooManyEntries);
        return result_;
    }
    entries_ = zip_->getFileInfoList64();
    if (entries_.size() > kXlsxMaxEntries) {
        fail(Fault::TooManyEntries);
        return result_;
    }
    qint64 declared = 0;
    for (const QuaZipFileInfo64& e : entries_) {
        if (!isSafeEntryName(e.name)) {
            fail(Fault::BadEntryName, e.name);
            return result_;
        }
        // Each size is capped just above the budget before it is added, so a huge 64-bit value
        // cannot overflow the sum or turn negative, yet one such entry is enough to pass the
        // limit. The sum spans the whole archive, while unpacked_ counts only what is really read.
        declared += qint64(std::min<quint64>(e.uncompressedSize, quint64(kXlsxMaxUnpackedBytes) + 1));
        if (declared > kXlsxMaxUnpackedBytes) {
            fail(Fault::TooMuchUnpacked);
            return result_;
        }
    }
    QString sheetName;
    QByteArray shared, sheet;
    // The order matters: the shared strings must be loaded before the sheet, whose cells look them
    // up while being read. They may be missing, as cells can hold their texts themselves; the
    // sheet may not. The first step that fails has set the fault, and the rest are skipped.
    if (!readSheetPath(sheetName) || !entry(QStringLiteral("xl/sharedStrings.xml"), shared, false)
        || (!shared.isEmpty() && !readSharedStrings(shared)) || !entry(sheetName, sheet, true)
        || !readSheet(sheet, sheetName))
        return result_;
    return result_;
}

// ---- writing ----

// A text as the workbook's XML carries it: the characters XML cannot hold, and the carriage
// return that a reader would turn into a line feed, as "_xHHHH_"; an underscore that would read
// as the start of such an escape as "_x005F_".
QString escapeXstring(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool control = c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n');
        // Looks at the shape only, not at the four characters between, so "_xzzzz_" is escaped
        // too. Just the underscore is replaced: "_x000D_" becomes "_x005F_x000D_".
        const bool looksEscaped = c == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_');
        // A surrogate stands only as the first or the second half of a pair.
        const bool pairStart = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // A proper pair is one character and is copied whole; taken singly, both halves would be
        // escaped by the surrogate test below.
        if (pairStart) {
            out += c;
            out += text.at(++i);
            continue;
        }
        // An underscore is formatted as "_x005f_", raised to "_X005F_", and then the x alone is
        // put back to lower case, since unescapeXstring looks for "_x".
        if (control || looksEscaped || c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            out += QStringLiteral("_x%1_")
                       .arg(uint(c.unicode()), 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(QLatin1String("_X"), QLatin1String("_x"));
        else
            out += c;
    }
    return out;
}

// "A", "B", ... "Z", "AA": the letters of a 0-based column.
QString columnLetters(int column)
{
    QString letters;
    // There is no zero digit, hence the c - 1 in each step: column 26 starts as c = 27 and gives
    // 26 % 26 = 0, "A", then c = 26 / 26 = 1, again "A". Column 25 stops after "Z".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// Columns as wide as their longest text, within reason.
double columnWidth(const QList<QStringList>& rows, int column)
{
    // Starting at 4 and adding 2 gives an empty column the width 6; a longest text of 10
    // characters gives 12, and one of 100 stops at 60.
    qsizetype widest = 4;
    for (const QStringList& row : rows) {
        if (column < row.size())
            widest = std::max(widest, row.at(column).size());
    }
    return double(std::min<qsizetype>(widest + 2, 60));
}

// The frame the parts share: the XML declaration, what body writes, and the end of the document.
// The bodies declare their default namespace before the first start element, so that the writer
// puts it on the root.
QByteArray xmlPart(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml);
    xml.writeEndDocument();
    return bytes;
}

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Serves twice: as the namespace of the sheet's id attribute in the workbook, and as the front of
// the relationship types that xlsxSheetBytes puts together.
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kPackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// Names the content types in the archive: the defaults go by file extension, the overrides by part
// name, which starts with a slash here though the entry name has none. A part added in
// xlsxSheetBytes with a type of its own needs a line here as well.
QByteArray contentTypes()
{
    return xmlPart([](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        x.writeStartElement(QStringLiteral("Types"));
        x.writeEmptyElement(QStringLiteral("Default"));
        x.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
        x.writeAttribute(
            QStringLiteral("ContentType"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
        x.writeEmptyElement(QStringLiteral("Default"));
        x.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
        x.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
        const QString ml = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.");
        for (const auto& [part, type] : {std::pair{"/xl/workbook.xml", "sheet.main+xml"},
                 std::pair{"/xl/worksheets/sheet1.xml", "worksheet+xml"}, std::pair{"/xl/styles.xml", "styles+xml"}}) {
            x.writeEmptyElement(QStringLiteral("Override"));
            x.writeAttribute(QStringLiteral("PartName"), QLatin1String(part));
            x.writeAttribute(QStringLiteral("ContentType"), ml + QLatin1String(type));
        }
        x.writeEndElement();
    });
}

// Writes a single relationship with the id "rId1". Its target is relative to the folder of the
// part it belongs to, hence "xl/workbook.xml" from the root but "worksheets/sheet1.xml" from the
// workbook.
QByteArray relationships(const QString& type, const QString& target)
{
    return xmlPart([&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(kPackageRelNs);
        x.writeStartElement(QStringLiteral("Relationships"));
        x.writeEmptyElement(QStringLiteral("Relationship"));
        x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId1"));
        x.writeAttribute(QStringLiteral("Type"), type);
        x.writeAttribute(QStringLiteral("Target"), target);
        x.writeEndElement();
    });
}

QByteArray workbookXml(const QString& sheetName)
{
    return xmlPart([&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(kMainNs);
        x.writeNamespace(kRelNs, QStringLiteral("r"));
        x.writeStartElement(QStringLiteral("workbook"));
        x.writeStartElement(QStringLiteral("sheets"));
        x.writeEmptyElement(QStringLiteral("sheet"));
        x.writeAttribute(QStringLiteral("name"), sheetName);
        x.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        // Must be the id that relationships() writes; readSheetPath follows this link when the
        // workbook is read back.
        x.writeAttribute(kRelNs, QStringLiteral("id"), QStringLiteral("rId1"));
        x.writeEndElement();
        x.writeEndElement();
    });
}

// Style 1: text ("@", number format 49); style 2: text in bold, for the header row.
QByteArray stylesXml()
{
    // The count attributes are written by hand and must be kept in step with the lists they stand
    // on.
    return xmlPart([](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(kMainNs);
        x.writeStartElement(QStringLiteral("styleSheet"));
        x.writeStartElement(QStringLiteral("fonts"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (bool bold : {false, true}) {
            x.writeStartElement(QStringLiteral("font"));
            if (bold)
                x.writeEmptyElement(QStringLiteral("b"));
            x.writeEmptyElement(QStringLiteral("sz"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
            x.writeEmptyElement(QStringLiteral("name"));
            x.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("fills"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        // Spreadsheet programs reserve the first two fills for these patterns, so both are listed
        // though the formats below name only fill 0.
        for (const char* pattern : {"none", "gray125"}) {
            x.writeStartElement(QStringLiteral("fill"));
            x.writeEmptyElement(QStringLiteral("patternFill"));
            x.writeAttribute(QStringLiteral("patternType"), QLatin1String(pattern));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("borders"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("border"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyleXfs"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("xf"));
        x.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellXfs"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("3"));
        // Pairs of number format and font, font 1 being the bold one from the loop above. The
        // position in this list is the number sheetXml writes for a cell or a column, so the order
        // must stay.
        for (const auto& [format, font] : {std::pair{"0", "0"}, std::pair{"49", "0"}, std::pair{"49", "1"}}) {
            x.writeEmptyElement(QStringLiteral("xf"));
            x.writeAttribute(QStringLiteral("numFmtId"), QLatin1String(format));
            x.writeAttribute(QStringLiteral("fontId"), QLatin1String(font));
            x.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            if (QLatin1String(format) != QLatin1String("0"))
                x.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
        }
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("cellStyles"));
        x.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        x.writeEmptyElement(QStringLiteral("cellStyle"));
        x.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        x.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        x.writeEndElement();
        x.writeEndElement();
    });
}

// The file format fixes the order of the blocks: views, then columns, then the data.
QByteArray sheetXml(const QList<QStringList>& rows)
{
    return xmlPart([&](QXmlStreamWriter& x) {
        x.writeDefaultNamespace(kMainNs);
        x.writeStartElement(QStringLiteral("worksheet"));
        // The header row stays in view.
        x.writeStartElement(QStringLiteral("sheetViews"));
        x.writeStartElement(QStringLiteral("sheetView"));
        x.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
        x.writeEmptyElement(QStringLiteral("pane"));
        x.writeAttribute(QStringLiteral("ySplit"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("topLeftCell"), QStringLiteral("A2"));
        x.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
        x.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
        x.writeEndElement();
        x.writeEndElement();
        int columns = 0;
        for (const QStringList& row : rows)
            columns = std::max(columns, int(row.size()));
        // Every column formatted as text, so that what a user types into it later stays text too.
        if (columns > 0) {
            // Written only when there is a column, since the format does not allow an empty column
            // list.
            x.writeStartElement(QStringLiteral("cols"));
            for (int c = 0; c < columns; ++c) {
                x.writeEmptyElement(QStringLiteral("col"));
                x.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
                x.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
                x.writeAttribute(QStringLiteral("width"), QString::number(columnWidth(rows, c)));
                x.writeAttribute(QStringLiteral("style"), QStringLiteral("1"));
                x.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            }
            x.writeEndElement();
        }
        x.writeStartElement(QStringLiteral("sheetData"));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            x.writeStartElement(QStringLiteral("row"));
            x.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
            const QStringList& row = rows.at(r);
            for (qsizetype c = 0; c < row.size(); ++c) {
                // An empty text gets no cell. As the others carry their reference, nothing shifts:
                // "a", "", "c" writes A1 and C1, and readSheet fills the gap again. Empty texts at
                // the end of a row do not come back.
                if (row.at(c).isEmpty())
                    continue;
                x.writeStartElement(QStringLiteral("c"));
                x.writeAttribute(QStringLiteral("r"), columnLetters(int(c)) + QString::number(r + 1));
                x.writeAttribute(QStringLiteral("s"), r == 0 ? QStringLiteral("2") : QStringLiteral("1"));
                // The text stands in the cell itself, so no shared strings part has to be written.
                x.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                x.writeStartElement(QStringLiteral("is"));
                x.writeStartElement(QStringLiteral("t"));
                // Keeps blanks at the ends of the text, which a reading program might otherwise
                // drop.
                x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                x.writeCharacters(escapeXstring(row.at(c)));
                x.writeEndElement();
                x.writeEndElement();
                x.writeEndElement();
            }
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndElement();
    });
}

} // namespace

// The reader lives only for this statement, so its reference to bytes stays valid throughout.
XlsxRead readXlsxSheet(const QByteArray& bytes)
{
    return WorkbookReader(bytes).read();
}

// Builds the parts first and packs them afterwards. On failure error is set and bytes may already
// hold part of an archive, so a caller must look at error before using them.
XlsxWrite xlsxSheetBytes(const QString& sheetName, const QList<QStringList>& rows)
{
    XlsxWrite result;
    // The names must match those in contentTypes() and the relationship targets. The sheet name is
    // cut to 31 characters, the longest that spreadsheet programs take.
    const QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"),
            relationships(kRelNs + QStringLiteral("/officeDocument"), QStringLiteral("xl/workbook.xml"))},
        {QStringLiteral("xl/workbook.xml"), workbookXml(sheetName.left(31))},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
            relationships(kRelNs + QStringLiteral("/worksheet"), QStringLiteral("worksheets/sheet1.xml"))},
        {QStringLiteral("xl/styles.xml"), stylesXml()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)},
    };
    QBuffer buffer(&result.bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) {
        result.error = QStringLiteral("the workbook cannot be packed (%1)").arg(zip.getZipError());
        return result;
    }
    // A fixed time: the same table gives the same bytes.
    QuaZipNewInfo info(QString{});
    info.dateTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    for (const auto& [name, bytes] : parts) {
        info.name = name;
        QuaZipFile file(&zip);
        // A short write counts as a failure too, so that no cut-off part goes unnoticed.
        if (!file.open(QIODevice::WriteOnly, info) || file.write(bytes) != bytes.size()) {
            result.error = QStringLiteral("the workbook cannot be packed (%1)").arg(file.getZipError());
            return result;
        }
        file.close();
    }
    // Closing writes the archive's directory, without which the entries cannot be found, so the
    // error is asked for once more afterwards.
    zip.close();
    if (zip.getZipError() != 0)
        result.error = QStringLiteral("the workbook cannot be packed (%1)").arg(zip.getZipError());
    return result;
}

// Judges by the name alone, not the content: "Table.XLSX" passes, "table.xlsm" does not.
bool isXlsxFileName(const QString& path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

} // namespace tarvex
