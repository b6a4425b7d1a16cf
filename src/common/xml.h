#pragma once
// The XML conventions shared by every file the program reads and writes.
//
// Readers: the root is the first top-level element (a leading declaration, comment or
// processing instruction is skipped, so a file saved by another tool with a declaration still
// reads); keys are looked up by name, the first match wins; the text of an element is read as it
// stands, a text made only of blanks included.
// Writers: the document is built whole (root, children and attributes in order), followed by the
// comment "SW_VERSION = 1.000" at document level, with no declaration, and saved atomically.

#include "common/files.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

class QXmlStreamWriter;

namespace tarvex {

// The element of one rule in the rule lists of DALI2_Access.xml and BACnet_Master_Access.xml; its
// data lie in attributes.
inline const QString kRuleRowElement = QStringLiteral("row");

struct XmlLoad {
    enum class Status { Ok, Missing, Unreadable, Malformed };
    Status status = Status::Missing;
    QDomDocument doc;
    QString error; // parser or system message when not Ok
    int line = 0; // for Malformed
    int column = 0; // for Malformed

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }
    // "<file>: line L, column C: <message>" (or the system error), for messages to the user.
    QString describe(const QString& path) const;
};

// What a reader takes from the texts of elements. Kept: every text as it stands, one of blanks
// only included (the DOM parser alone would drop it). Unused: the reader takes attributes only,
// as the rule files' readers do, so the texts need no second look, which saves a pass over the
// file.
enum class ElementTexts { Kept, Unused };

// Loads and parses a file. A missing file is Status::Missing, not an error. Only a regular file
// of at most kMaxInputFileBytes is read (readRegularFile); anything else is Unreadable.
XmlLoad loadXmlFile(const QString& path, ElementTexts texts = ElementTexts::Kept);
// Parses bytes (the same rules as loadXmlFile). A document far beyond the shape of any
// configuration file (see xmlShapeFault) is Unreadable, refused before any DOM is built.
XmlLoad parseXml(const QByteArray& bytes, ElementTexts texts = ElementTexts::Kept);

// Limits far beyond what any file of the program holds (three levels, some thirty attributes on
// one element, a few thousand elements): within them even the slowest parse stays short.
inline constexpr int kXmlMaxDepth = 64;
inline constexpr int kXmlMaxAttributesPerElement = 128;
inline constexpr qint64 kXmlMaxElements = 250000;
inline constexpr qint64 kXmlMaxAttributes = 1000000;

// Why bytes are refused before parsing, or an empty text: nesting deeper than kXmlMaxDepth, an
// element with more than kXmlMaxAttributesPerElement attributes, more elements or attributes in
// all than the limits, or a document type declaration (no configuration file has one, and its
// entities could multiply the rest). A quick scan of the markup, linear in the length.
QString xmlShapeFault(const QByteArray& bytes);

// The first top-level element (null when the document has none).
QDomElement rootElement(const QDomDocument& doc);
// The first top-level element with this exact name.
QDomElement topLevelElement(const QDomDocument& doc, const QString& name);
// The first child element of parent with this exact name (null when there is none).
QDomElement childElement(const QDomElement& parent, const QString& name);

// The text of an element that holds plain text only (text and CDATA, comments ignored);
// nullopt for a null element or one with element children (mixed content).
std::optional<QString> plainText(const QDomElement& element);
// plainText() of childElement(parent, name).
std::optional<QString> childText(const QDomElement& parent, const QString& name);

// An attribute's value; nullopt when the attribute is absent (an empty attribute gives "").
std::optional<QString> attributeValue(const QDomElement& element, const QString& name);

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

// Drops the characters that XML 1.0 cannot carry, not even escaped (control characters other than
// tab and line ends, lone surrogates, U+FFFE and U+FFFF); a file holding one could not be read back.
QString xmlSafe(const QString& text);

// builder.toBytes() saved atomically.
SaveResult saveXml(const QString& path, const XmlBuilder& builder);

} // namespace tarvex
