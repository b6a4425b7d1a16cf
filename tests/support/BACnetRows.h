#pragma once
// BACnet rules that pass every check, for tests that change one field or need a table that saves.

#include "bacnet/BACnetAccessData.h"

#include <QString>

namespace tarvex::testing {

// Analog Input 3, Present Value, 4 bytes, polled every 1000 ms, no error allowed, at Position 20.
BACnetReadRow validReadRow(const QString& address = QStringLiteral("192.168.1.20"));

// Analog Value 1 as Real, Present Value at priority 0, 4 bytes, every 1000 ms, from Device 1.
BACnetWriteRow validWriteRow(const QString& address = QStringLiteral("192.168.1.20"));

// Rows of a sheet that holds every read column, tab-separated, as the read table's clipboard
// carries them: without the hidden columns (StartBit, Swap, ConvertFrom).
QString shownReadColumns(const QString& sheetRows);

} // namespace tarvex::testing
