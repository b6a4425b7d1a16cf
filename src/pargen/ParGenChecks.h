#pragma once
// The checks the Set Communication window runs before it saves ParGen.xml.

#include "common/check.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"

#include <QString>

namespace tarvex {

// Runs the steps in order and stops at the first value that fails (its message and its key,
// no table).
// The BACnet type must be one of the list; then the address bytes always; the gateway bytes only
// when the gateway is on; then the MS/TP values (type 1: baud rate and parity chosen, the
// numbers, a device name of at most 15 one-byte characters) or the BACnet/IP values (type 0: the
// port, a device name of at most 15 ASCII letters and digits, the identifier); then the DALI
// console port. The address messages use the "Ethernet Update" wording for type 1 and "BACnet"
// otherwise.
CheckResult checkParGen(const ParGenData& data, const LanguageTable& lang);

// What the checks let pass but the user should know, or an empty text: an MS/TP device name with
// characters beyond Latin-1, which the device cannot store (it keeps each one's low byte), named.
QString parGenWarning(const ParGenData& data, const LanguageTable& lang);

// True when text is an acceptable device name: ASCII letters and digits only. The empty name is
// acceptable; the length is not checked here.
bool isValidDeviceName(const QString& text);

} // namespace tarvex
