/*
 * Turns texts into trimmed, upper-case or integer form under one set of rules. The QString
 * overloads pass a view to the QStringView ones, where the scanning is done. Every integer read
 * goes through the 64-bit parseInt64: parseInt32 narrows its result, intOr puts a fallback in
 * place of a failure, and intInRange and numberKey build on those. Nothing here keeps state, so
 * calls may come in any order.
 */
#include "common/text.h"

#include <limits>

namespace tarvex {

QString trimBlanks(const QString& text)
{
    return trimBlanks(QStringView(text)).toString();
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // The view still points into the caller's text, which must outlive it.
    return text.mid(begin, end - begin);
}

QString trimUpper(const QString& text)
{
    return trimBlanks(text).toUpper();
}

bool trimmedUpperEquals(QStringView text, QLatin1String upper)
{
    // Up to the first character beyond ASCII, upper case maps one character to one in place, so a
    // difference there decides. Beyond ASCII it can change the length or give ASCII letters.
    const QStringView t = trimBlanks(text);
    for (qsizetype i = 0; i < t.size(); ++i) {
        char16_t c = t.at(i).unicode();
        // The German sharp s, for example, becomes "SS", two characters, so only the full
        // conversion can answer.
        if (c >= 0x80)
            return trimUpper(text.toString()) == upper;
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        if (i >= upper.size() || c != char16_t(uchar(upper.at(i).toLatin1())))
            return false;
    }
    return t.size() == upper.size();
}

bool sameTrimmedUpper(const QString& a, const QString& b)
{
    return trimUpper(a) == trimUpper(b);
}

bool isTickedText(const QString& text)
{
    const QStringView t = trimBlanks(QStringView(text));
    return t.size() == 1 && (t.at(0) == QLatin1Char('Y') || t.at(0) == QLatin1Char('y'));
}

std::optional<qint64> parseInt64(const QString& text)
{
    return parseInt64(QStringView(text));
}

std::optional<qint64> parseInt64(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).unicode() <= 0x20 && text.at(i).unicode() != 0)
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits.
    qint64 value = 0;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tested before multiplying, as signed overflow is undefined. After 922337203685477580 a
        // digit 8 still passes, since (minValue + 8) / 10 is exactly that number negated, while a
        // 9 is refused.
        if (value < (minValue + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus sign has no positive counterpart in 64 bits.
        if (value == minValue)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint32> parseInt32(const QString& text)
{
    return parseInt32(QStringView(text));
}

std::optional<qint32> parseInt32(QStringView text)
{
    const auto wide = parseInt64(text);
    if (!wide || *wide < std::numeric_limits<qint32>::min() || *wide > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*wide);
}

qint32 intOr(const QString& text, qint32 fallback)
{
    return parseInt32(QStringView(text)).value_or(fallback);
}

qint32 intOr(QStringView text, qint32 fallback)
{
    return parseInt32(text).value_or(fallback);
}

bool intInRange(const QString& text, qint64 low, qint64 high)
{
    // A text that is no 32-bit integer reads as -1, so it counts as inside a range that includes
    // -1.
    const qint64 v = checkInt(text);
    return v >= low && v <= high;
}

QString numberKey(const QString& text)
{
    // Trimmed first because parseInt32 refuses trailing blanks: "+07 " gives "7". A number beyond
    // 32 bits stays as typed, apart from the blanks.
    const QString trimmed = trimBlanks(text);
    if (const std::optional<qint32> n = parseInt32(trimmed))
        return QString::number(*n);
    return trimmed;
}

} // namespace tarvex
