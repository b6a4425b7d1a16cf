#pragma once
// The XML conventions shared by every file the program reads and writes.
//
// Readers: one pass of QXmlStreamReader straight into the models (XmlReader), no document tree.
// The root is the first top-level element (a leading declaration, comment or processing
// instruction is passed over, so a file saved by another tool with a declaration still reads);
// keys are looked up by name, the first match wins; the text of an element is read as it stands,
// a text made only of blanks included. A document is only taken when it is well-formed to its
// end: a reader fills its model as it goes and keeps it only when finish() says Ok.
// Writers: the document is built whole (root, children and attributes in order), followed by the
// comment "SW_VERSION = 1.000" at document level, with no declaration, and saved atomically.

#include "common/files.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <optional>
#include <utility>

class QXmlStreamWriter;

namespace tarvex {

// The element of one rule in the rule lists of DALI2_Access.xml and BACnet_Master_Access.xml; its
// data lie in attributes.
inline const QString kRuleRowElement = QStringLiteral("row");

// Elements or attributes that a file holds and a window does not show, as name and text in the
// order of the file, so that a save writes them back as they were read, after the ones the
// program knows. A name that differs from a known one only in letter case is not kept: written
// back beside the known one it would read as the same key twice to anyone who ignores case.
using XmlKept = QList<std::pair<QString, QString>>;

// The text kept under name (the first of that name); nullopt when none was read.
std::optional<QString> keptValue(const XmlKept& kept, const QString& name);
// The kept texts in one table cell (a hidden column, which moves with its row) and back. The
// separators are characters that XML cannot carry, so no name or text read from a file holds one.
QString keptToCell(const XmlKept& kept);
XmlKept keptFromCell(const QString& cell);

// How reading a document went.
struct XmlLoad {
    enum class Status { Ok, Missing, Unreadable, Malformed };
    Status status = Status::Missing;
    QString error; // parser or system message when not Ok
    int line = 0; // for Malformed
    int column = 0; // for Malformed

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }
    // The file exists but could not be taken: unreadable, refused or not well-formed.
    bool failed() const { return status == Status::Unreadable || status == Status::Malformed; }
    // "<file>: line L, column C: <message>" (or the system error), for messages to the user.
    QString describe(const QString& path) const;
};

// Limits far beyond what any file of the program holds (three levels, some thirty attributes on
// one element, a few thousand elements): within them even the slowest parse stays short.
inline constexpr int kXmlMaxDepth = 64;
inline constexpr int kXmlMaxAttributesPerElement = 128;
inline constexpr qint64 kXmlMaxElements = 250000;
inline constexpr qint64 kXmlMaxAttributes = 1000000;

// Why bytes are refused before parsing, or an empty text: an encoding other than UTF-8, UTF-16 and
// Windows-1252 (or ISO-8859-1) declared, or one that does not match the width of the bytes;
// nesting deeper than kXmlMaxDepth, an element with more than kXmlMaxAttributesPerElement
// attributes, more elements or attributes in all than the limits, or a document type declaration
// (no configuration file has one, and its entities could multiply the rest). A quick scan of the
// markup, linear in the length. The parser's own check for a repeated attribute compares each
// attribute with those before it on the element: the limit per element keeps that linear too.
QString xmlShapeFault(const QByteArray& bytes);

// Names looked up by their text: element names of the key-per-element files, attribute names of
// the rule rows. indexOf() is the name's place in the list, -1 for any other name.
class XmlNames {
public:
    explicit XmlNames(const QStringList& names);
    int indexOf(QStringView name) const;
    // The name is listed, in this letter case or another: a name never kept (XmlKept).
    bool knowsIgnoringCase(QStringView name) const;
    qsizetype size() const { return names_.size(); }
    const QString& at(qsizetype i) const { return names_.at(i); }

private:
    QStringList names_;
    QHash<QString, int> index_;
    QSet<QString> folded_; // the names case-folded
};

// One document read in one pass, element by element, with the file rules above. Only a regular
// file of at most kMaxInputFileBytes is read (readRegularFile), and a document far beyond the
// shape of any configuration file (xmlShapeFault) is refused before it is parsed.
//
//     XmlReader xml(path);
//     if (xml.readRoot())
//         while (xml.readNextChild()) { ... xml.readText() or xml.skipElement() ... }
//     const XmlLoad load = xml.finish(); // Ok only for a well-formed document
class XmlReader {
public:
    // A missing file is Status::Missing, not an error.
    explicit XmlReader(const QString& path);
    // Bytes already in memory: the same rules.
    explicit XmlReader(const QByteArray& bytes);
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Enters the root, the first top-level element; false when there is none (or no document).
    bool readRoot();
    // Moves to the next child element of the element the reader is in (the root, or a child
    // entered by calling this again right after it returned true); false at that element's end.
    bool readNextChild();
    // The name of the element reached, as written (a prefix is part of it).
    QStringView name() const { return reader_.qualifiedName(); }
    // The text of the element reached, read to its end: text and CDATA as they stand (references
    // resolved, blanks kept), comments and processing instructions left out; nullopt when it holds
    // elements (mixed content).
    std::optional<QString> readText();
    // Passes over the element reached, to its end.
    void skipElement();

    // An attribute of the element reached; nullopt when it is absent (an empty one gives "").
    std::optional<QString> attribute(QLatin1String name) const;
    // For each attribute of the element reached that names lists, take(index, value). Attributes
    // mostly come in the order of the list, so that place is tried first.
    template <typename Take> void readAttributes(const XmlNames& names, Take take) const
    {
        const QXmlStreamAttributes attributes = reader_.attributes();
        int expected = 0;
        for (const QXmlStreamAttribute& a : attributes) {
            const QStringView name = a.qualifiedName();
            const int i = expected < names.size() && name == names.at(expected) ? expected : names.indexOf(name);
            if (i >= 0) {
                take(i, a.value());
                expected = i + 1;
            }
        }
    }

    // The attributes of the element reached that are not in names, in the order of the file; a
    // name listed in another letter case is left out (XmlKept).
    XmlKept otherAttributes(const XmlNames& names) const;

    // Reads the rest of the document and says how the whole of it went. What a reader took from
    // a document that is not Ok must be dropped.
    XmlLoad finish();

private:
    void open(const QByteArray& bytes);
    // Whether there is more to read. Once the parser has failed it must not be asked again: at the
    // end of the bytes it would take the call for more data and start over, and the line and
    // column of the fault would be lost.
    bool readable() const { return open_ && !reader_.hasError(); }

    XmlLoad load_;
    bool open_ = false;
    QXmlStreamReader reader_;
};

// Builds a document in order: root first, then children and attributes in the order they are
// added (a DOM would not keep the order of attributes, and rule rows must carry theirs in a fixed
// order). Serialised with the "SW_VERSION = 1.000" comment after the root and no declaration.
class XmlBuilder {
public:
    using Attributes = QList<std::pair<QString, QString>>;

    // A handle to an element of this builder.
    class Element {
    public:
        Element() = default;

    private:
        friend class XmlBuilder;
        explicit Element(qsizetype index)
            : index_(index)
        { }
        qsizetype index_ = -1;
    };

    explicit XmlBuilder(const QString& rootName);
    Element root() const { return Element(0); }
    Element addElement(Element parent, const QString& name);
    // <name>text</name>; the text is kept as it is, blanks included.
    Element addTextElement(Element parent, const QString& name, const QString& text);
    // An empty element whose attributes are written in the order given.
    Element addEmptyElement(Element parent, const QString& name, const Attributes& attributes);
    // Appends an attribute after those the element already has.
    void addAttribute(Element element, const QString& name, const QString& value);

    // UTF-8, one blank of indent per level, no declaration; root, then the version comment.
    QByteArray toBytes() const;

private:
    struct Node {
        QString name;
        QString text;
        Attributes attributes;
        QList<qsizetype> children;
    };
    Element add(Element parent, const QString& name);
    void write(QXmlStreamWriter& writer, qsizetype index) const;

    QList<Node> nodes_;
};

// Appends the kept attributes after those of an element, leaving out any whose name the element
// has already, in any letter case: a kept copy never doubles a key, and the element stays one
// that can be read back.
void appendKept(XmlBuilder::Attributes& attributes, const XmlKept& kept);
// The same for an element of a builder that has no attributes of its own.
void addKeptAttributes(XmlBuilder& builder, XmlBuilder::Element element, const XmlKept& kept);

// Drops the characters that XML 1.0 cannot carry, not even escaped (control characters other than
// tab and line ends, lone surrogates, U+FFFE and U+FFFF); a file holding one could not be read back.
QString xmlSafe(const QString& text);

// builder.toBytes() saved atomically.
SaveResult saveXml(const QString& path, const XmlBuilder& builder);

} // namespace tarvex
