#pragma once
// The checks that must pass before the DALI Access window stores anything.

#include "common/check.h"
#include "dali/DaliAccessData.h"
#include "lang/LanguageTable.h"

#include <QChar>
#include <QString>

namespace tarvex {

// Get_Decimal_Separator: the user's decimal separator when it is "," or "."; "," otherwise.
QChar Get_Decimal_Separator();

// Is_Valid_Float: with separator ".", every "," becomes "."; otherwise every "." becomes ",".
// The result must then be a finite floating-point number in the number format of a system with
// that separator (C locale for ".", German for ","). Group separators are refused, and after
// the replacement none can remain, so "1.234,5" fails on both kinds of system while "1,5" and
// "1.5" pass on both. Blanks around the number, a sign and an exponent are accepted; the empty
// text, "inf" and "nan" are not.
bool Is_Valid_Float(const QString& text, QChar separator);

// Every check in its fixed order; the first failure (table, row and cell included), or nullopt
// when all pass. Functions rows 1..N (N = rows before the first empty Function), their
// Next_Function against N, then the enabled set-access rules before the first empty DeviceSensor.
CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang, QChar decimalSeparator);
// The same with the separator of Get_Decimal_Separator().
CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang);

} // namespace tarvex
