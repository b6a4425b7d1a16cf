/*
 * Reads and writes XML documents. On the way in, the raw bytes pass an encoding check and a markup
 * scan before the stream parser gets them; callers then walk the root and its children, and
 * finish() comes last, since only it tells whether the whole document was well-formed. On the way
 * out, elements gather as nodes in one flat list, linked by index, and are serialised recursively
 * from node 0. Attributes the program does not know travel between both sides as name and text
 * pairs, which can also be packed into a table cell.
 */
#include "common/xml.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <type_traits>

namespace tarvex {

namespace {
// The text alone: writeComment() puts the comment marks around it.
const QString kVersionComment = QStringLiteral("SW_VERSION = 1.000");
}

QString XmlLoad::describe(const QString& path) const
{
    switch (status) {
    case Status::Ok:
        return QString();
    case Status::Missing:
        return QStringLiteral("%1: the file does not exist").arg(path);
    case Status::Unreadable:
        return QStringLiteral("%1: %2").arg(path, error);
    case Status::Malformed:
        return QStringLiteral("%1: line %2, column %3: %4").arg(path).arg(line).arg(column).arg(error);
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new status is not handled.
    return QString();
}

namespace {

// The markup scan of xmlShapeFault, over bytes (UTF-8 and the other 8-bit encodings) or UTF-16
// code units alike: only the ASCII markup characters matter.
template <typename Char> class ShapeScan {
public:
    ShapeScan(const Char* data, qsizetype size)
        : p_(data)
        , n_(size)
    { }

    // One pass from "<" to "<" that counts and keeps no names. It does not judge well-formedness:
    // an unclosed comment, CDATA section or tag just runs to the end of the data and yields no
    // fault here, and the parser reports it later.
    QString fault()
    {
        int depth = 0;
        qint64 elements = 0;
        qint64 attributes = 0;
        qsizetype i = 0;
        while (i < n_) {
            if (p_[i] != Char('<')) {
                ++i;
                continue;
            }
            // Comments and CDATA sections also begin with "<!", so both are tested before the
            // document type check below. The search for the end starts behind the opening mark, so
            // the dashes of "<!--" cannot count as part of "-->".
            if (at(i, "<!--")) {
                i = after(i + 4, "-->");
                continue;
            }
            // A "<" inside CDATA is plain text; skipping the section keeps it out of the element
            // count.
            if (at(i, "<![CDATA[")) {
                i = after(i + 9, "]]>");
                continue;
            }
            if (at(i, "<!"))
                return QStringLiteral("line %1: a document type declaration, which no configuration file has")
                    .arg(line(i));
            if (at(i, "<?")) {
                i = after(i + 2, "?>");
                continue;
            }
            if (at(i, "</")) {
                // Held at 0 so that a surplus of end tags cannot push the depth below zero and
                // allow deeper nesting later in the document.
                depth = std::max(0, depth - 1);
                i = after(i + 2, ">");
                continue;
            }
            if (++elements > kXmlMaxElements)
                return QStringLiteral("more than %1 elements, far more than any configuration file holds")
                    .arg(kXmlMaxElements);
            // Counted before the end of the tag is seen, so an empty element needs a free level
            // too; its "/>" gives the level back below.
            if (++depth > kXmlMaxDepth)
                return QStringLiteral("line %1: elements nested more than %2 levels deep, far more than in any "
                                      "configuration file")
                    .arg(line(i))
                    .arg(kXmlMaxDepth);
            // The tag up to its ">": each "=" outside a quoted value is one attribute.
            const qsizetype tag = i;
            // Attributes of this tag alone. In <a b="x>y=1" c='2'/> the ">" and "=" inside the
            // first value are passed over with the value, so own ends at 2 and the depth returns
            // to what it was before the tag.
            int own = 0;
            qsizetype j = i + 1;
            for (; j < n_; ++j) {
                while (j < n_ && !isTagMark(p_[j]))
                    ++j; // names and blanks, most of a tag
                if (j == n_)
                    break;
                const Char c = p_[j];
                if (c == Char('"') || c == Char('\'')) {
                    // Only the same kind of quote closes a value, so "it's" stays one value.
                    while (++j < n_ && p_[j] != c) { } // a quoted value, to its closing quote
                    if (j == n_)
                        break;
                } else if (c == Char('=')) {
                    if (++own > kXmlMaxAttributesPerElement)
                        return QStringLiteral("line %1: an element with more than %2 attributes, far more than "
                                              "in any configuration file")
                            .arg(line(tag))
                            .arg(kXmlMaxAttributesPerElement);
                    if (++attributes > kXmlMaxAttributes)
                        return QStringLiteral("more than %1 attributes, far more than any configuration file holds")
                            .arg(kXmlMaxAttributes);
                } else if (c == Char('>')) {
                    // j is at least i + 1, so the character before ">" lies within the tag.
                    if (p_[j - 1] == Char('/'))
                        --depth;
                    break;
                } else if (c == Char('<')) {
                    break; // not well-formed: the parser says where
                }
            }
            // Goes on behind the mark that ended the tag. When the data ran out first, j is n_ and
            // i becomes n_ + 1, which ends the outer loop as well.
            i = j + 1;
        }
        return QString();
    }

private:
    // The characters a tag's scan stops at.
    static bool isTagMark(Char c)
    {
        // A table built at compile time, so that the common characters of a tag cost one look-up
        // rather than five comparisons.
        static constexpr auto marks = [] {
            std::array<bool, 256> m{};
            for (const char k : {'"', '\'', '=', '>', '<'})
                m[std::size_t(k)] = true;
            return m;
        }();
        // Plain char may be signed: without this, a byte such as 0xC3 would become a negative
        // index into the table.
        const auto u = std::make_unsigned_t<Char>(c);
        if constexpr (sizeof(Char) == 1)
            return marks[u];
        else
            return u < 256 && marks[u];
    }
    // Whether text, which is ASCII, stands at position i. A text cut off by the end of the data
    // does not match, so callers need no length check of their own.
    bool at(qsizetype i, const char* text) const
    {
        for (qsizetype k = 0; text[k]; ++k) {
            if (i + k >= n_ || p_[i + k] != Char(text[k]))
                return false;
        }
        return true;
    }
    // The position after the next occurrence of text from i on; the end when there is none.
    qsizetype after(qsizetype i, const char* text) const
    {
        const qsizetype length = qsizetype(qstrlen(text));
        for (; i + length <= n_; ++i) {
            if (at(i, text))
                return i + length;
        }
        return n_;
    }
    // Line numbers count from 1. This counts from the start of the data on each call, so it is
    // used only to word a fault, after which the scan is over.
    qsizetype line(qsizetype i) const { return std::count(p_, p_ + i, Char('\n')) + 1; }

    const Char* p_;
    qsizetype n_;
};

// Looks for the UTF-32 byte order marks and for "<" as a four-byte unit, in either byte order. The
// lengths are given because the patterns contain zero bytes, at which a plain C string would end.
bool isUtf32(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)) || bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4))
        || bytes.startsWith(QByteArray("<\0\0\0", 4)) || bytes.startsWith(QByteArray("\0\0\0<", 4));
}

// Also true for little-endian UTF-32, whose first two bytes look the same; encodingFault()
// therefore asks isUtf32() before it relies on this answer.
bool isUtf16(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Without a byte order mark, the first character "<" shows the encoding.
    return bytes.size() >= 2 && ((bytes[0] == '<' && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] == '<'));
}

// Decodes at most maxUnits units, or all of them when it is negative; an odd last byte is left
// out. bytes must not be empty, since the first byte is read, and isUtf16() being true ensures
// that. Example: the bytes 00 3C start with zero, so they are big-endian and give 0x003C, "<".
QList<char16_t> utf16Units(const QByteArray& bytes, qsizetype maxUnits = -1)
{
    const bool bigEndian = bytes.startsWith("\xFE\xFF") || bytes[0] == 0;
    qsizetype count = bytes.size() / 2;
    if (maxUnits >= 0)
        count = std::min(count, maxUnits);
    QList<char16_t> units(count);
    for (qsizetype k = 0; k < count; ++k) {
        const auto a = uchar(bytes[2 * k]);
        const auto b = uchar(bytes[2 * k + 1]);
        units[k] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return units;
}

// The encoding the XML declaration names, as written; empty when there is no declaration or it
// names none. head: the start of the document, byte order mark removed.
QString declaredEncoding(const QString& head)
{
    // The name must close with the quote that opened it, and the part before "encoding" may not
    // contain "?", so the match cannot run past the end of the declaration into the document. From
    // <?xml version="1.0" encoding='utf-8'?> it captures utf-8.
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^?]*?\\bencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(2) : QString();
}

// The parser decodes a document by its declaration, and an encoding that writes "<" other than as
// the byte "<" (UTF-7 writes "+ADw-") would hide every element from the scan below: only the
// encodings this program writes and reads on purpose are taken, each in the width of its bytes.
QString encodingFault(const QByteArray& bytes, bool utf16)
{
    // In capitals, because the declared name is turned to upper case before it is compared.
    static const QStringList kEightBit = {QStringLiteral("UTF-8"), QStringLiteral("WINDOWS-1252"),
        QStringLiteral("CP1252"), QStringLiteral("ISO-8859-1"), QStringLiteral("ISO_8859-1"), QStringLiteral("LATIN1")};
    static const QStringList kSixteenBit
        = {QStringLiteral("UTF-16"), QStringLiteral("UTF-16LE"), QStringLiteral("UTF-16BE")};
    if (isUtf32(bytes))
        return QStringLiteral("the encoding UTF-32, which no configuration file uses (only UTF-8, UTF-16 and "
                              "Windows-1252 are read)");
    QString head;
    if (utf16) {
        // The declaration stands at the very start, so 512 units are decoded rather than the whole
        // document.
        QList<char16_t> units = utf16Units(bytes, 512);
        // The units are already in the right order here, so the mark reads as 0xFEFF for both byte
        // orders.
        if (!units.isEmpty() && units.first() == u'\xFEFF')
            units.removeFirst();
        head = QString(reinterpret_cast<const QChar*>(units.constData()), units.size());
    } else {
        // Latin-1 turns each byte into the character of the same number, so no byte is lost or
        // rejected. The UTF-8 byte order mark therefore appears as the three characters EF, BB, BF
        // removed below.
        head = QString::fromLatin1(bytes.left(512));
        if (head.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
            head.remove(0, 3);
    }
    const QString declared = declaredEncoding(head);
    if (declared.isEmpty())
        return QString();
    const QString name = declared.toUpper();
    if ((utf16 ? kSixteenBit : kEightBit).contains(name))
        return QString();
    // A known encoding of the other width gets its own message: a file in UTF-16 that declares
    // "utf-8" is told of the contradiction, not that UTF-8 is unsupported.
    if ((utf16 ? kEightBit : kSixteenBit).contains(name))
        return QStringLiteral("it declares the encoding \"%1\" but is written in %2")
            .arg(declared, utf16 ? QStringLiteral("UTF-16") : QStringLiteral("bytes of 8 bits"));
    return QStringLiteral("the encoding \"%1\", which no configuration file uses (only UTF-8, UTF-16 and "
                          "Windows-1252 are read)")
        .arg(declared);
}

} // namespace

// The encoding is checked first because the scan relies on it: it finds markup only if "<" is
// stored as one byte or one 16-bit unit.
QString xmlShapeFault(const QByteArray& bytes)
{
    const bool utf16 = isUtf16(bytes);
    if (QString fault = encodingFault(bytes, utf16); !fault.isEmpty())
        return fault;
    if (!utf16)
        return ShapeScan<char>(bytes.constData(), bytes.size()).fault();
    // Units in this machine's order are scanned where they lie; the others are turned first.
    const bool bigEndian = bytes.startsWith("\xFE\xFF") || bytes[0] == 0;
    const bool native = bigEndian == (QSysInfo::ByteOrder == QSysInfo::BigEndian);
    // Reading the bytes as char16_t in place also needs an address aligned for that type;
    // otherwise they are copied into units, which outlives the scan that points into it.
    if (native && reinterpret_cast<quintptr>(bytes.constData()) % alignof(char16_t) == 0)
        return ShapeScan<char16_t>(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2).fault();
    const QList<char16_t> units = utf16Units(bytes);
    return ShapeScan<char16_t>(units.constData(), units.size()).fault();
}

XmlNames::XmlNames(const QStringList& names)
    : names_(names)
{
    index_.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        index_.insert(names.at(i), int(i)); // a name listed twice keeps its first place
        folded_.insert(names.at(i).toCaseFolded());
    }
}

// The exact look-up comes first because it needs no copy; only a name it does not find is copied
// and case-folded.
bool XmlNames::knowsIgnoringCase(QStringView name) const
{
    return indexOf(name) >= 0 || folded_.contains(name.toString().toCaseFolded());
}

int XmlNames::indexOf(QStringView name) const
{
    // A view of the name for the look-up: no copy of it is made.
    return index_.value(QString::fromRawData(name.data(), name.size()), -1);
}

// When the file cannot be read, open_ stays false: the reading methods then return false or
// nullopt, and finish() returns the status set here. Callers can run their usual loop without
// checking first.
XmlReader::XmlReader(const QString& path)
{
    const FileRead read = readRegularFile(path);
    switch (read.status) {
    case FileRead::Status::Missing:
        load_.status = XmlLoad::Status::Missing;
        return;
    case FileRead::Status::Unreadable:
    case FileRead::Status::TooLarge:
        load_.status = XmlLoad::Status::Unreadable;
        load_.error = read.error;
        return;
    case FileRead::Status::Ok:
        break;
    }
    open(read.bytes);
}

XmlReader::XmlReader(const QByteArray& bytes)
{
    open(bytes);
}

// On success the status is left alone, as nothing is known about the document yet; finish() sets
// it.
void XmlReader::open(const QByteArray& bytes)
{
    if (QString fault = xmlShapeFault(bytes); !fault.isEmpty()) {
        load_.status = XmlLoad::Status::Unreadable;
        load_.error = std::move(fault);
        return;
    }
    // Names are taken as written, prefix and all: no file of the program uses namespaces, and a
    // prefix nobody declared is no fault.
    reader_.setNamespaceProcessing(false);
    reader_.addData(bytes);
    open_ = true;
}

// From the start of the document the parser passes over whatever precedes the root and stops at
// its start tag.
bool XmlReader::readRoot()
{
    return readable() && reader_.readNextStartElement();
}

// The parser returns false at an end tag, which must be that of the parent. So each child is first
// read to its end with readText() or skipElement(); if neither is called, the next call enters the
// child instead of moving to its sibling.
bool XmlReader::readNextChild()
{
    return readable() && reader_.readNextStartElement();
}

void XmlReader::skipElement()
{
    if (readable())
        reader_.skipCurrentElement();
}

// Text may arrive in several pieces, which are joined: <a>x<!--c-->y</a> gives "xy", and <a/>
// gives an empty text, not nullopt. After a child element the loop still runs on to the end tag,
// so that for mixed content too the reader stands where readNextChild() expects it.
std::optional<QString> XmlReader::readText()
{
    QString text;
    bool mixed = false;
    while (readable() && !reader_.atEnd()) {
        switch (reader_.readNext()) {
        case QXmlStreamReader::Characters:
            if (!mixed)
                text += reader_.text();
            break;
        case QXmlStreamReader::StartElement:
            mixed = true;
            // Takes the child with its own end tag, so the next end tag seen here belongs to the
            // element being read.
            skipElement();
            break;
        case QXmlStreamReader::EndElement:
            if (mixed)
                return std::nullopt;
            return text;
        default:
            break; // comments and processing instructions are no text
        }
    }
    return std::nullopt; // the document ended or broke inside the element
}

// Attributes belong to the start tag, so ask for them before readText() or skipElement() moves the
// reader on.
std::optional<QString> XmlReader::attribute(QLatin1String name) const
{
    const QXmlStreamAttributes attributes = reader_.attributes();
    std::optional<QString> value;
    for (const QXmlStreamAttribute& a : attributes) {
        if (a.qualifiedName() == name)
            value = a.value().toString();
    }
    return value;
}

XmlKept XmlReader::otherAttributes(const XmlNames& names) const
{
    XmlKept kept;
    const QXmlStreamAttributes attributes = reader_.attributes();
    for (const QXmlStreamAttribute& a : attributes) {
        if (!names.knowsIgnoringCase(a.qualifiedName()))
            kept.append({a.qualifiedName().toString(), a.value().toString()});
    }
    return kept;
}

std::optional<QString> keptValue(const XmlKept& kept, const QString& name)
{
    for (const auto& [keptName, text] : kept) {
        if (keptName == name)
            return text;
    }
    return std::nullopt;
}

void appendKept(XmlBuilder::Attributes& attributes, const XmlKept& kept)
{
    // Marks where the element's own attributes end. Against those a kept name is compared ignoring
    // case, against kept ones already appended exactly. With own "Name" and kept "name", "foo",
    // "Foo", the first is left out and both others are added; a second "foo" would be left out.
    const auto known = attributes.size();
    for (const auto& [name, text] : kept) {
        bool taken = false;
        for (qsizetype i = 0; i < attributes.size() && !taken; ++i)
            taken = attributes.at(i).first.compare(name, i < known ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
        if (!taken)
            attributes.append({name, text});
    }
}

void addKeptAttributes(XmlBuilder& builder, XmlBuilder::Element element, const XmlKept& kept)
{
    // Starts from an empty list, so only exact repeats within kept are dropped; attributes already
    // on the element are not looked at.
    XmlBuilder::Attributes attributes;
    appendKept(attributes, kept);
    for (const auto& [name, text] : attributes)
        builder.addAttribute(element, name, text);
}

namespace {
constexpr QChar kKeptNameEnd(0x1F); // unit separator: after a name
constexpr QChar kKeptTextEnd(0x1E); // record separator: after a text
} // namespace

// Each pair becomes name, 0x1F, text, 0x1E. The last pair is closed like the others, so an empty
// text survives the way back.
QString keptToCell(const XmlKept& kept)
{
    QString cell;
    for (const auto& [name, text] : kept)
        cell += name + kKeptNameEnd + text + kKeptTextEnd;
    return cell;
}

// Reads pairs until the cell ends or a pair lacks one of its end marks; such a tail is dropped and
// the pairs before it stay. For "a", 0x1F, "1", 0x1E the marks are at 1 and 3, which gives the
// name "a" and the one-character text from position 2.
XmlKept keptFromCell(const QString& cell)
{
    XmlKept kept;
    qsizetype from = 0;
    while (from < cell.size()) {
        const qsizetype nameEnd = cell.indexOf(kKeptNameEnd, from);
        const qsizetype textEnd = nameEnd < 0 ? -1 : cell.indexOf(kKeptTextEnd, nameEnd);
        if (textEnd < 0)
            break;
        kept.append({cell.mid(from, nameEnd - from), cell.mid(nameEnd + 1, textEnd - nameEnd - 1)});
        from = textEnd + 1;
    }
    return kept;
}

// Reads on to the end because a fault may lie behind the last element the caller wanted.
// Afterwards open_ is false: nothing more can be read, and a second call returns the same result.
XmlLoad XmlReader::finish()
{
    if (!open_)
        return load_;
    while (readable() && !reader_.atEnd())
        reader_.readNext();
    if (reader_.hasError()) {
        load_.status = XmlLoad::Status::Malformed;
        load_.error = reader_.errorString();
        load_.line = int(reader_.lineNumber());
        load_.column = int(reader_.columnNumber());
    } else {
        load_.status = XmlLoad::Status::Ok;
    }
    open_ = false;
    return load_;
}

QString xmlSafe(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    // The length of the character at i when XML can carry it (2 for a surrogate pair), else 0.
    auto kept = [data, n](qsizetype i) -> qsizetype {
        const QChar c = data[i];
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0xD800)
            return 1; // by far the most frequent case
        // A proper pair is accepted here, so a surrogate that gets to the next test stands alone
        // and is dropped.
        if (c.isHighSurrogate() && i + 1 < n && data[i + 1].isLowSurrogate())
            return 2;
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            return 0;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            return 0;
        return 1;
    };
    // Copied in runs between the dropped characters; a text with none is returned as it is.
    QString out;
    qsizetype i = 0;
    for (;;) {
        const qsizetype start = i;
        for (qsizetype k; i < n && (k = kept(i)) != 0;)
            i += k;
        // The first run reached the end, so nothing was dropped. Later runs start at 1 or beyond,
        // because a dropped character is stepped over before each of them. For "a", 0x01, "b" the
        // runs are 0 to 1 and 2 to 3, giving "ab".
        if (start == 0 && i == n)
            return text;
        if (start == 0)
            out.reserve(n);
        out.append(QStringView(text).mid(start, i - start));
        if (i == n)
            return out;
        ++i; // the character XML cannot carry
    }
}

XmlBuilder::XmlBuilder(const QString& rootName)
{
    nodes_.append(Node{rootName, QString(), {}, {}});
}

// Handles and child lists hold indexes, not pointers, because appending may move the nodes in
// memory. parent must come from this builder: a default-made Element carries -1, which is no
// node's index. Children are written in the order they are added here.
XmlBuilder::Element XmlBuilder::add(Element parent, const QString& name)
{
    nodes_.append(Node{name, QString(), {}, {}});
    const qsizetype index = nodes_.size() - 1;
    nodes_[parent.index_].children.append(index);
    return Element(index);
}

XmlBuilder::Element XmlBuilder::addElement(Element parent, const QString& name)
{
    return add(parent, name);
}

XmlBuilder::Element XmlBuilder::addTextElement(Element parent, const QString& name, const QString& text)
{
    const Element e = add(parent, name);
    nodes_[e.index_].text = text;
    return e;
}

XmlBuilder::Element XmlBuilder::addEmptyElement(Element parent, const QString& name, const Attributes& attributes)
{
    const Element e = add(parent, name);
    nodes_[e.index_].attributes = attributes;
    return e;
}

void XmlBuilder::addAttribute(Element element, const QString& name, const QString& value)
{
    nodes_[element.index_].attributes.append({name, value});
}

// Writes one node and, by recursion, everything below it: attributes right after the start tag,
// then its text, then its children. The test for an empty element is repeated at the end, since
// writeEmptyElement() needs no matching end.
void XmlBuilder::write(QXmlStreamWriter& writer, qsizetype index) const
{
    const Node& node = nodes_.at(index);
    if (node.children.isEmpty() && node.text.isEmpty())
        writer.writeEmptyElement(node.name);
    else
        writer.writeStartElement(node.name);
    for (const auto& [name, value] : node.attributes)
        writer.writeAttribute(name, xmlSafe(value));
    if (!node.text.isEmpty()) {
        const QString text = xmlSafe(node.text);
        // A parser drops text that is only white space (any Unicode space, no-break space
        // included); CDATA keeps it, so " " reads back as " ".
        const bool blankOnly = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
        // A raw CR reads back as LF (line-end normalisation), in CDATA too; a character reference
        // keeps it.
        const QStringList pieces = text.split(QLatin1Char('\r'));
        // A reference goes between two pieces, one for each CR: "a\rb" becomes a&#13;b, and a lone
        // "\r" splits into two empty pieces and gives just the reference.
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                writer.writeEntityReference(QStringLiteral("#13"));
            if (pieces.at(i).isEmpty())
                continue;
            if (blankOnly)
                writer.writeCDATA(pieces.at(i));
            else
                writer.writeCharacters(pieces.at(i));
        }
    }
    for (qsizetype child : node.children)
        write(writer, child);
    if (!(node.children.isEmpty() && node.text.isEmpty()))
        writer.writeEndElement();
}

QByteArray XmlBuilder::toBytes() const
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    write(writer, 0);
    writer.writeComment(kVersionComment);
    writer.writeEndDocument();
    // The document starts with its root element.
    qsizetype start = 0;
    // Removes the line breaks the formatting may put before the root: "\n<root>" gives start 1,
    // and the first byte becomes "<".
    while (start < bytes.size() && (bytes.at(start) == '\n' || bytes.at(start) == '\r'))
        ++start;
    bytes.remove(0, start);
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    return bytes;
}

// The document is complete in memory before saving begins, and the result of the save goes to the
// caller unchanged.
SaveResult saveXml(const QString& path, const XmlBuilder& builder)
{
    return saveFileAtomically(path, builder.toBytes());
}

} // namespace tarvex
