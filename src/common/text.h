#pragma once
// Number reading and blank trimming: the one place for these rules.

#include <QString>
#include <optional>

namespace tarvex {

// Removes every character up to and including the blank (code <= 0x20) from both ends:
// blanks, tabs, line ends and other control characters.
QString trimBlanks(const QString& text);
QStringView trimBlanks(QStringView text);

// trimBlanks() then upper case.
QString trimUpper(const QString& text);

// trimUpper(text) == upper, for an upper-case ASCII text; makes no copy when text is ASCII.
bool trimmedUpperEquals(QStringView text, QLatin1String upper);

// True when both texts are equal after trimBlanks() and upper case.
bool sameTrimmedUpper(const QString& a, const QString& b);

// The one reading of a check-box text ("Y" ticked, "N" not) in a grid, a check, the compiler or a
// reader: ticked exactly when the text is "Y" after trimBlanks(), in either letter case, so "y" and
// " Y " are ticked and "N", "Yes", "X" and the empty text are not.
bool isTickedText(const QString& text);

// A decimal integer in the signed 32-bit range: leading blanks allowed, an optional sign,
// then digits only up to the end. Anything else (empty text, trailing blanks, out of range) fails.
std::optional<qint32> parseInt32(const QString& text);
std::optional<qint32> parseInt32(QStringView text);

// The same rule in the signed 64-bit range.
std::optional<qint64> parseInt64(const QString& text);
std::optional<qint64> parseInt64(QStringView text);

// "Integer, default D": parseInt32() or D when the text is not such an integer.
// The checks use D = -1, so a text that is not a number fails every range with a lower bound >= 0.
qint32 intOr(const QString& text, qint32 fallback);
qint32 intOr(QStringView text, qint32 fallback);

// The checks' reading of a number: intOr(text, -1).
inline qint32 checkInt(const QString& text)
{
    return intOr(text, -1);
}

// True when checkInt(text) lies in [low, high].
bool intInRange(const QString& text, qint64 low, qint64 high);

// A text as the compiler reads a number, for comparing and showing: a decimal integer in its plain
// form, so that "007" and "7" are the same address; any other text trimmed.
QString numberKey(const QString& text);

} // namespace tarvex
