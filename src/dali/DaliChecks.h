#pragma once
// The checks that must pass before the DALI Access window stores anything.

#include "common/check.h"
#include "dali/DaliAccessData.h"
#include "lang/LanguageTable.h"
#include "tables/KeyGaps.h"

#include <QChar>
#include <QString>
#include <optional>

namespace tarvex {

// userDecimalSeparator: the user's decimal separator when it is "," or "."; "," otherwise.
QChar userDecimalSeparator();

// A decimal number with decimalSeparator as its decimal point, optionally signed, with an
// optional exponent and blanks around it. The other of "," and "." is first turned into the
// separator, so both marks read as the decimal point on either kind of system, and a text with
// two marks ("1.234,5") is no number. nullopt when the text is not such a number or is beyond the
// range of a double; "inf", "nan", hexadecimal and the empty text are no numbers.
std::optional<double> parseDecimal(const QString& text, QChar decimalSeparator);

// isValidFloat: the text is a number by parseDecimal that fits a single-precision float (the
// device stores the value as one), so "1e39" is refused.
bool isValidFloat(const QString& text, QChar separator);

// The value a function's Value text stands for, as the check accepts it and the compiler stores
// it: an event name (trimmed, exact) gives the event's value, any other text must pass
// isValidFloat. nullopt otherwise.
std::optional<float> functionValueOf(const QString& text, QChar separator);

// Every check in its fixed order; the first failure (table, row and cell included), or nullopt
// when all pass. Functions rows 1..N (N = rows before the first empty Function), their
// Next_Function against N, then the enabled set-access rules before the first empty DeviceSensor.
// Every text that reaches the device image is checked: a function's operation, condition and
// channel are names of their lists (the channel may be empty, channel code 0), its brightness
// empty or 0..255; a rule's Dev/Sen is "Device" or "Sensor", and a sensor's Num Bytes is empty
// (one byte), "1" or "2".
CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang, QChar decimalSeparator);
// The same with the separator of userDecimalSeparator().
CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang);

// The gaps of the two rule tables, Functions first, each named as the window names its page.
QList<TableGap> daliGaps(const DaliAccessData& data, const LanguageTable& lang);

// The warning for DALI-2 rules (set-access rules or functions) kept while "Enable DALI 2" is off:
// the device then runs no DALI-2 protocol and ignores them. Empty when DALI 2 is on or there are
// no rules. A warning only: the rules are still saved and compiled.
QString dali2OffWarning(const DaliAccessData& data, bool dali2Enabled, const LanguageTable& lang);

} // namespace tarvex
