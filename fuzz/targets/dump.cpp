#include "fuzz_support.h"
#include "image/ImageDump.h"

#include <QJsonDocument>

// The first byte chooses what the file holds: even a bank1.bin (2048 bytes), odd a bank2.bin
// (57600 bytes), each the rest of the input padded with zeros or cut; 0xFF the rest as it is (a
// length dump refuses, mostly). Text and JSON decode every image and refuse every other length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    if (size == 0)
        return 0;
    QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    if (data[0] != 0xFF)
        bytes = bytes.leftJustified(data[0] % 2 == 0 ? 2048 : 57600, '\0', true);
    const QString path = fuzz::writeInput(QStringLiteral("image.bin"), bytes);
    const bool image = bytes.size() == 2048 || bytes.size() == 57600;

    const image::DumpResult text = image::dumpImageFile(path, false);
    require(text.ok == image, "an image refused, or another length decoded");
    require(text.ok ? !text.output.isEmpty() && text.error.isEmpty() : !text.error.isEmpty(),
        "no output for an image, or no message for a refusal");
    const image::DumpResult json = image::dumpImageFile(path, true);
    require(json.ok == image, "text and JSON differ on whether the file is an image");
    if (json.ok) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json.output.toUtf8(), &error);
        require(error.error == QJsonParseError::NoError && doc.isObject(), "the JSON output does not parse");
    }
    return 0;
}
