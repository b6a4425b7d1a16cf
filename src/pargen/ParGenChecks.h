#pragma once
// The checks the Set Communication window runs before it saves ParGen.xml.

#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"

#include <QString>

namespace tarvex {

struct ParGenCheckResult {
    bool ok = true;
    int textIndex = -1; // LanguageTable index of the first failing step's message
    QString message; // that text as the table holds it

    explicit operator bool() const { return ok; }
};

// Controllo_Dati: runs the steps in order and stops at the first value that fails.
// Address bytes always; the gateway bytes only when the gateway is on; then the MS/TP values
// (any type but 0) or the BACnet/IP values (type 0); then the DALI console port.
// The address messages use the "Ethernet Update" wording for type 1 and "BACnet" otherwise.
ParGenCheckResult Controllo_Dati(const ParGenData& data, const LanguageTable& lang);

// True when text is NOT an acceptable device name: it holds a character other than the ASCII
// letters and digits. The empty name is acceptable; the length is not checked.
bool Check_Device_Name(const QString& text);

} // namespace tarvex
