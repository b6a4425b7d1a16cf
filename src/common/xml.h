#pragma once
// The XML conventions shared by every file the program reads and writes.
//
// Readers: the root is the first top-level element (a leading declaration, comment or
// processing instruction is skipped, so a file saved by another tool with a declaration still
// reads); keys are looked up by name, the first match wins.
// Writers: the document is built whole (root, children and attributes in order), followed by the
// comment "SW_VERSION = 1.000" at document level, with no declaration, and saved atomically.

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <optional>

namespace tarvex {

struct XmlLoad {
    enum class Status { Ok, Missing, Unreadable, Malformed };
    Status status = Status::Missing;
    QDomDocument doc;
    QString error;  // parser or system message when not Ok
    int line = 0;   // for Malformed
    int column = 0; // for Malformed

    bool ok() const { return status == Status::Ok; }
    bool missing() const { return status == Status::Missing; }
    // "<file>: line L, column C: <message>" (or the system error), for messages to the user.
    QString describe(const QString& path) const;
};

// Loads and parses a file. A missing file is Status::Missing, not an error.
XmlLoad loadXmlFile(const QString& path);
// Parses bytes (the same rules as loadXmlFile).
XmlLoad parseXml(const QByteArray& bytes);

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

// Builds a document: root first, then children in the order they are added.
class XmlBuilder {
public:
    explicit XmlBuilder(const QString& rootName);
    QDomDocument& document() { return doc_; }
    QDomElement root() const { return root_; }
    // Appends <name>text</name> to parent (text may be empty or blank and is kept as it is).
    QDomElement addTextElement(QDomElement parent, const QString& name, const QString& text);
    // Appends an empty element.
    QDomElement addElement(QDomElement parent, const QString& name);
    // The serialised document: root, then the version comment; UTF-8, no declaration.
    QByteArray toBytes() const;

private:
    QDomDocument doc_;
    QDomElement root_;
};

struct SaveResult {
    bool ok = true;
    QString error; // the system's error text when !ok
};

// Writes bytes to path atomically: the old file stays whole when anything fails.
SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes);

// builder.toBytes() saved atomically.
SaveResult saveXml(const QString& path, const XmlBuilder& builder);

} // namespace tarvex
