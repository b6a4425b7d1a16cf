#pragma once
// Decoding of the two device images for people and scripts: every named field of bank1.bin
// with its checksum, every non-zero record of bank2.bin with its fields.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace tarvex::image {

enum class ImageKind { Bank1, Bank2 };

// The image an exact length belongs to; nullopt for any other length.
std::optional<ImageKind> imageKindForSize(qsizetype size);

// bank1 must be 2048 bytes, bank2 57600; the caller checks with imageKindForSize.
QString bank1Text(const QByteArray& bank1);
QJsonObject bank1Json(const QByteArray& bank1);
QString bank2Text(const QByteArray& bank2);
QJsonObject bank2Json(const QByteArray& bank2);

// The IPv4 address a bank1.bin gives the converter, dotted ("192.168.2.205"): the address the
// device has once the image is loaded. Empty for bytes of another length.
QString bank1ConverterAddress(const QByteArray& bank1);

// One decoded record, for comparing two images record by record: bank1.bin's general parameters
// (one record of every field, the checksum last) or a non-zero record of a bank2.bin table.
struct ImageRecord {
    QString key; // the record's place, the same in any image: "bank1", "bacnetRules/12", "devices/5"
    QString title; // as the dump heads it: "BACnet rule record 12 at 0x0240"
    QList<std::pair<QString, QString>> fields; // label and text, as the dump prints them
};

// The records of an image by its length (imageKindForSize), in the dump's order; another length
// gives none.
QList<ImageRecord> imageRecords(const QByteArray& image);

// The records of two images of one kind whose bytes differ, decoded in each image where they are
// not zero (bank1.bin's one record in both), in the dump's order; equal records are not decoded.
struct DifferingRecords {
    QList<ImageRecord> a;
    QList<ImageRecord> b;
};
DifferingRecords differingImageRecords(const QByteArray& a, const QByteArray& b);

// Reads a bank1.bin or bank2.bin that must have its own length; error for the user otherwise.
struct ImageFileRead {
    bool ok = false;
    QByteArray bytes;
    QString error;
};
ImageFileRead readImageFile(const QString& path, ImageKind kind);

struct DumpResult {
    bool ok = false;
    QString output; // the decoded image (text, or indented JSON) when ok
    QString error; // for the user when !ok
};

// Reads a file and decodes it by its length; a file of another length is refused.
DumpResult dumpImageFile(const QString& path, bool json);

} // namespace tarvex::image
