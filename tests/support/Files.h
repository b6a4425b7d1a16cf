#pragma once
// Files for the tests: writing and reading bytes, and folders of their own that go with the test.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamAttributes>

#include <optional>

namespace tarvex::testing {

// Writes the bytes to path, replacing the file. A file that cannot be written fails the test
// (and gives false).
bool writeFile(const QString& path, const QByteArray& bytes);

// The bytes of a file; empty when it cannot be read.
QByteArray readBytes(const QString& path);

// The bytes of a regular file; nothing when there is none (missing, a folder) or it cannot be
// read, so an empty file and no file stay apart.
std::optional<QByteArray> fileContents(const QString& path);

// The attributes of every row element (whatever its name) of the list element named list, in
// document order, read with a plain XML parser rather than the program's own reader.
QList<QXmlStreamAttributes> rowAttributes(const QByteArray& bytes, const QString& list);

// For each row of the list: "<Mnemonic>|name=value;…" with the attributes that follow Mnemonic,
// the last attribute the program knows, so a saved file shows what was kept beyond the known ones.
QStringList attributesAfterMnemonic(const QByteArray& bytes, const QString& list);

// Writes an executable shell script: "#!/bin/sh" and the body. Returns the path, or an empty
// string when the script cannot be written.
QString writeScript(const QString& path, const QByteArray& body);

// A configuration folder with its bin folder, removed with the object.
class TemporaryConfiguration {
public:
    TemporaryConfiguration();

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    QString binDir() const { return file(QStringLiteral("bin")); }
    void write(const QString& name, const QByteArray& bytes) const { writeFile(file(name), bytes); }
    QByteArray read(const QString& name) const { return readBytes(file(name)); }

private:
    QTemporaryDir dir_;
};

} // namespace tarvex::testing
