#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtTest>

namespace tarvex::testing {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    // qFail records the failure but does not leave the function, so the caller still gets false
    // and runs on.
    if (!written)
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
    return written;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QByteArray> fileContents(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write("#!/bin/sh\n" + body);
    // Closing flushes the buffered text, so the script is complete on disk before it becomes
    // executable.
    file.close();
    // These permissions replace the old ones: the owner can read, write and run the script.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QString();
    return path;
}

TemporaryConfiguration::TemporaryConfiguration()
{
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
}

QString TemporaryConfiguration::file(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

QList<QXmlStreamAttributes> rowAttributes(const QByteArray& bytes, const QString& list)
{
    QList<QXmlStreamAttributes> rows;
    QXmlStreamReader reader(bytes);
    bool inList = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == list)
            inList = true;
        else if (reader.isEndElement() && reader.name() == list)
            inList = false;
        else if (inList && reader.isStartElement())
            rows.append(reader.attributes());
    }
    return rows;
}

QStringList attributesAfterMnemonic(const QByteArray& bytes, const QString& list)
{
    QStringList rows;
    for (const QXmlStreamAttributes& attributes : rowAttributes(bytes, list)) {
        QString row;
        bool after = false;
        for (const QXmlStreamAttribute& a : attributes) {
            if (a.name() == QLatin1String("Mnemonic")) {
                row = a.value().toString() + QLatin1Char('|');
                after = true;
            } else if (after) {
                row += a.name().toString() + QLatin1Char('=') + a.value().toString() + QLatin1Char(';');
            }
        }
        rows.append(row);
    }
    return rows;
}

} // namespace tarvex::testing
