#pragma once
#include "common/xml.h"

#include <QSize>
#include <QString>

#include <map>

namespace tarvex {

// The settings kept in Tarvex.xml beside the program.
struct ProgramSettings {
    QString lastIPAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool enableInternet = false;
    bool enableUpdate = false;
    bool jumpFieldTables = false;
    bool doubleClickAutoSize = false;
    // The last size of each resizable window, by its objectName; a window not in it has none stored.
    std::map<QString, QSize> windowSizes;

    bool operator==(const ProgramSettings&) const = default;
};

// Reads Tarvex.xml group by group, each on its own. A missing or malformed file gives the
// defaults (and an empty configuration name). Returns how the file could be read; when it could not
// be (unreadable or malformed), fault, if given, says where and why ("<file>: ...").
XmlLoad::Status readSettingsFile(
    const QString& path, ProgramSettings& settings, QString& activeConfigName, QString* fault = nullptr);

// Save_Setting: writes the whole file, flags as "1" / "0".
SaveResult writeSettingsFile(const QString& path, const ProgramSettings& settings, const QString& activeConfigName);

} // namespace tarvex
