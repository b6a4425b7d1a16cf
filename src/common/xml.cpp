#include "common/xml.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

XmlLoad parseXml(const QByteArray& bytes)
{
    XmlLoad result;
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
    result.status = XmlLoad::Status::Ok;
    return result;
}

XmlLoad loadXmlFile(const QString& path)
{
    XmlLoad result;
    QFileInfo info(path);
    if (!info.exists()) {
        result.status = XmlLoad::Status::Missing;
        return result;
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        result.status = XmlLoad::Status::Unreadable;
        result.error = info.isDir() ? QStringLiteral("is a folder, not a file") : file.errorString();
        return result;
    }
    return parseXml(file.readAll());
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

XmlBuilder::XmlBuilder(const QString& rootName)
{
    root_ = doc_.createElement(rootName);
    doc_.appendChild(root_);
    doc_.appendChild(doc_.createComment(kVersionComment));
}

QDomElement XmlBuilder::addElement(QDomElement parent, const QString& name)
{
    QDomElement e = doc_.createElement(name);
    parent.appendChild(e);
    return e;
}

QDomElement XmlBuilder::addTextElement(QDomElement parent, const QString& name, const QString& text)
{
    QDomElement e = addElement(parent, name);
    if (text.isEmpty())
        return e;
    // A parser drops text that is only white space; CDATA keeps it, so " " reads back as " ".
    const bool blankOnly = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
    if (blankOnly)
        e.appendChild(doc_.createCDATASection(text));
    else
        e.appendChild(doc_.createTextNode(text));
    return e;
}

QByteArray XmlBuilder::toBytes() const
{
    // No declaration: the document starts with its root element.
    return doc_.toByteArray(1);
}

SaveResult saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {};
}

SaveResult saveXml(const QString& path, const XmlBuilder& builder)
{
    return saveFileAtomically(path, builder.toBytes());
}

} // namespace tarvex
