#pragma once
// BACnet engineering units (the Units property and the unit-code column of EDE files).

#include <QString>

namespace tarvex {

// The unit's symbol ("°C" for 62, "%" for 98) or, where there is none in common use, its name
// ("no units" for 95); empty for a code the standard does not define.
QString bacnetUnitName(int code);

// The unit an EDE unit-code column names: the unit of the code, or the column's trimmed text
// when it is not a defined code.
QString edeUnitText(const QString& unitCode);

} // namespace tarvex
