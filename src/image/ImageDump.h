#pragma once
// Decoding of the two device images for people and scripts: every named field of bank1.bin
// with its checksum, every non-zero record of bank2.bin with its fields.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tarvex::image {

enum class ImageKind { Bank1, Bank2 };

// The image an exact length belongs to; nullopt for any other length.
std::optional<ImageKind> imageKindForSize(qsizetype size);

// bank1 must be 2048 bytes, bank2 57600; the caller checks with imageKindForSize.
QString bank1Text(const QByteArray& bank1);
QJsonObject bank1Json(const QByteArray& bank1);
QString bank2Text(const QByteArray& bank2);
QJsonObject bank2Json(const QByteArray& bank2);

struct DumpResult {
    bool ok = false;
    QString output; // the decoded image (text, or indented JSON) when ok
    QString error; // for the user when !ok
};

// Reads a file and decodes it by its length; a file of another length is refused.
DumpResult dumpImageFile(const QString& path, bool json);

} // namespace tarvex::image
