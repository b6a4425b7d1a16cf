#include "common/xml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace tarvex {

namespace {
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
            if (at(i, "<!--")) {
                i = after(i + 4, "-->");
                continue;
            }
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
                depth = std::max(0, depth - 1);
                i = after(i + 2, ">");
                continue;
            }
            if (++elements > kXmlMaxElements)
                return QStringLiteral("more than %1 elements, far more than any configuration file holds")
                    .arg(kXmlMaxElements);
            if (++depth > kXmlMaxDepth)
                return QStringLiteral("line %1: elements nested more than %2 levels deep, far more than in any "
                                      "configuration file")
                    .arg(line(i))
                    .arg(kXmlMaxDepth);
            // The tag up to its ">": each "=" outside a quoted value is one attribute.
            const qsizetype tag = i;
            int own = 0;
            Char quote = 0;
            qsizetype j = i + 1;
            for (; j < n_; ++j) {
                const Char c = p_[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == Char('"') || c == Char('\'')) {
                    quote = c;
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
                    if (p_[j - 1] == Char('/'))
                        --depth;
                    break;
                } else if (c == Char('<')) {
                    break; // not well-formed: the parser says where
                }
            }
            i = j + 1;
        }
        return QString();
    }

private:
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
    qsizetype line(qsizetype i) const { return std::count(p_, p_ + i, Char('\n')) + 1; }

    const Char* p_;
    qsizetype n_;
};

bool isUtf16(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Without a byte order mark, the first character "<" shows the encoding.
    return bytes.size() >= 2 && ((bytes[0] == '<' && bytes[1] == 0) || (bytes[0] == 0 && bytes[1] == '<'));
}

// The DOM parser drops character data made only of white space (" " between tags, or &#32;), so
// an element holding only blanks would read as empty. The text of every element without element
// children is taken again from the stream, as it stands (references resolved, CDATA as text),
// and replaces what the DOM kept when the two differ. Elements appear in the same order in both.
void keepElementTexts(const QByteArray& bytes, QDomDocument& doc)
{
    struct Open {
        QDomElement element;
        QString text;
        bool hasElements = false;
        bool exact = true; // false when the content held something the text cannot stand for
    };
    QList<Open> open;
    QDomElement next = doc.documentElement();
    auto advance = [&doc](const QDomElement& e) {
        // The element after e in document order (pre-order).
        if (const QDomElement child = e.firstChildElement(); !child.isNull())
            return child;
        for (QDomNode n = e; !n.isNull() && n != doc; n = n.parentNode()) {
            if (const QDomElement sibling = n.nextSiblingElement(); !sibling.isNull())
                return sibling;
        }
        return QDomElement();
    };
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (next.isNull())
                return; // the two readings disagree: leave the DOM as it is
            if (!open.isEmpty())
                open.last().hasElements = true;
            open.append({next, QString(), false, true});
            next = advance(next);
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last().text += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            if (!open.isEmpty())
                open.last().exact = false;
            break;
        case QXmlStreamReader::EndElement: {
            if (open.isEmpty())
                return;
            Open e = open.takeLast();
            if (e.hasElements || !e.exact || e.text.isEmpty() || plainText(e.element) == e.text)
                break;
            for (QDomNode n = e.element.firstChild(); !n.isNull();) {
                const QDomNode following = n.nextSibling();
                if (n.isText() || n.isCDATASection())
                    e.element.removeChild(n);
                n = following;
            }
            e.element.appendChild(doc.createTextNode(e.text));
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

QString xmlShapeFault(const QByteArray& bytes)
{
    if (!isUtf16(bytes))
        return ShapeScan<char>(bytes.constData(), bytes.size()).fault();
    const bool bigEndian = bytes.startsWith("\xFE\xFF") || bytes[0] == 0;
    QList<char16_t> units(bytes.size() / 2);
    for (qsizetype k = 0; k < units.size(); ++k) {
        const auto a = uchar(bytes[2 * k]);
        const auto b = uchar(bytes[2 * k + 1]);
        units[k] = bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    return ShapeScan<char16_t>(units.constData(), units.size()).fault();
}

XmlLoad parseXml(const QByteArray& bytes, ElementTexts texts)
{
    XmlLoad result;
    if (QString fault = xmlShapeFault(bytes); !fault.isEmpty()) {
        result.status = XmlLoad::Status::Unreadable;
        result.error = std::move(fault);
        return result;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!result.doc.setContent(bytes, false, &message, &line, &column)) {
        result.status = XmlLoad::Status::Malformed;
        result.error = message;
        result.line = line;
        result.column = column;
        result.doc = QDomDocument();
        return result;
    }
    if (texts == ElementTexts::Kept)
        keepElementTexts(bytes, result.doc);
    result.status = XmlLoad::Status::Ok;
    return result;
}

XmlLoad loadXmlFile(const QString& path, ElementTexts texts)
{
    XmlLoad result;
    const FileRead read = readRegularFile(path);
    switch (read.status) {
    case FileRead::Status::Missing:
        result.status = XmlLoad::Status::Missing;
        return result;
    case FileRead::Status::Unreadable:
    case FileRead::Status::TooLarge:
        result.status = XmlLoad::Status::Unreadable;
        result.error = read.error;
        return result;
    case FileRead::Status::Ok:
        break;
    }
    return parseXml(read.bytes, texts);
}

QDomElement rootElement(const QDomDocument& doc)
{
    return doc.documentElement();
}

QDomElement topLevelElement(const QDomDocument& doc, const QString& name)
{
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement() && n.nodeName() == name)
            return n.toElement();
    }
    return QDomElement();
}

QDomElement childElement(const QDomElement& parent, const QString& name)
{
    if (parent.isNull())
        return QDomElement();
    return parent.firstChildElement(name);
}

std::optional<QString> plainText(const QDomElement& element)
{
    if (element.isNull())
        return std::nullopt;
    QString text;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            return std::nullopt;
        if (n.isText() || n.isCDATASection())
            text += n.nodeValue();
    }
    return text;
}

std::optional<QString> childText(const QDomElement& parent, const QString& name)
{
    return plainText(childElement(parent, name));
}

std::optional<QString> attributeValue(const QDomElement& element, const QString& name)
{
    if (element.isNull() || !element.hasAttribute(name))
        return std::nullopt;
    return element.attribute(name);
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
        if (blankOnly) {
            writer.writeCDATA(text); // a line end in it reads back as LF: a parser drops blank &#13;
        } else {
            // A raw CR reads back as LF (line-end normalisation); a character reference keeps it.
            const QStringList pieces = text.split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    writer.writeEntityReference(QStringLiteral("#13"));
                if (!pieces.at(i).isEmpty())
                    writer.writeCharacters(pieces.at(i));
            }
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
    while (start < bytes.size() && (bytes.at(start) == '\n' || bytes.at(start) == '\r'))
        ++start;
    bytes.remove(0, start);
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    return bytes;
}

SaveResult saveXml(const QString& path, const XmlBuilder& builder)
{
    return saveFileAtomically(path, builder.toBytes());
}

} // namespace tarvex
