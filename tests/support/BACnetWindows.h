#pragma once
// Set BACnet Access and its EDE import window under test: an open configuration of a chosen
// BACnet type, and the import window acted on while the click that opens it runs.

#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "support/TemporaryProgram.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvex::testing {

// An open configuration; it has no ParGen.xml until setType() writes one.
struct BACnetAccessProgram : TemporaryProgram {
    BACnetAccessProgram() { openConfiguration(); }
    // Writes ParGen.xml with this BACnet_Type text (and the first byte of an IP address).
    void setType(const QByteArray& type);
    QString bacnetFile() const { return ctx.folders.bacnetMasterAccessFile; }
};

// Runs act against the import window that the next step opens (Import EDE), once the messages of
// its showing came; closes the window if act did not.
void whileImportWindowShows(TFBACnetAccess& w, std::function<void(TFImportEDEFile&)> act);

} // namespace tarvex::testing
