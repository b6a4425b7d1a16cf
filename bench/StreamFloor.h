#pragma once
// The streaming floor: reading files from disk and one bare QXmlStreamReader pass over each,
// touching every attribute value and every text, nothing kept. No reader of a configuration
// file can do less.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// Returns a sum of what was touched (so that nothing is optimised away); -1 when a file cannot be
// read or is not well-formed.
inline qint64 streamFiles(const QStringList& paths)
{
    qint64 touched = 0;
    for (const QString& path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        QXmlStreamReader reader(f.readAll());
        while (!reader.atEnd()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                for (const QXmlStreamAttribute& a : reader.attributes())
                    touched += a.value().size();
                break;
            case QXmlStreamReader::Characters:
                touched += reader.text().size();
                break;
            default:
                break;
            }
        }
        if (reader.hasError())
            return -1;
    }
    return touched;
}
