/*
 * Checks IPv4 addresses in text and takes them apart. The text is cut at its first three dots and
 * each of the four parts must pass isByte(). isIPv4Address() trims nothing itself, while
 * parseIPv4Port() and splitIPv4Address() trim blanks around each part; plainIPv4() builds on the
 * latter.
 */
#include "common/ip.h"

#include "common/text.h"

#include <QStringList>

namespace tarvex {

namespace {
bool isByte(QStringView text)
{
    // The fallback -1 lies outside the range, so unreadable text fails too.
    const qint32 value = intOr(text, -1); // the checks' reading, checkInt()
    return value >= 0 && value <= 255;
}

// Splits at the first three "." into four parts; the fourth keeps any further dots. The parts are
// views of text.
bool splitFour(QStringView text, std::array<QStringView, 4>& parts)
{
    QStringView rest = text;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        parts[i] = rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    // For "1.2.3.4.5" this is "4.5", left for the caller's isByte() to judge.
    parts[3] = rest;
    return true;
}
} // namespace

bool isIPv4Address(const QString& text)
{
    std::array<QStringView, 4> parts;
    if (!splitFour(text, parts))
        return false;
    for (const QStringView part : parts) {
        if (!isByte(part))
            return false;
    }
    return true;
}

bool parseIPv4Port(const QString& text, IpPort& out)
{
    const QStringView trimmed = trimBlanks(QStringView(text));
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    std::array<QStringView, 4> parts;
    if (!splitFour(trimmed.left(colon), parts))
        return false;
    // Filled aside and copied at the end, so that out stays untouched on failure.
    IpPort result;
    for (int i = 0; i < 4; ++i) {
        const QStringView part = trimBlanks(parts[i]);
        if (!isByte(part))
            return false;
        result.bytes[i] = intOr(part, -1);
    }
    // All that follows the first colon must read as the port.
    const qint32 port = intOr(trimBlanks(trimmed.mid(colon + 1)), -1);
    if (port < 0 || port > 65535)
        return false;
    result.port = port;
    out = result;
    return true;
}

bool splitIPv4Address(const QString& text, std::array<QString, 4>& parts)
{
    // Unlike parseIPv4Port(), a failure can leave parts partly filled: "1.2" gives "1" and three
    // empty strings.
    parts = {};
    QString rest = trimBlanks(text);
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        parts[i] = trimBlanks(rest.left(dot));
        rest = trimBlanks(rest.mid(dot + 1));
    }
    parts[3] = rest;
    for (const QString& part : parts) {
        if (!isByte(part))
            return false;
    }
    return true;
}

std::optional<QString> plainIPv4(const QString& text)
{
    std::array<QString, 4> parts;
    if (!splitIPv4Address(text, parts))
        return std::nullopt;
    QStringList numbers;
    // Written afresh from the values, so the input's blanks are gone.
    for (const QString& part : parts)
        numbers.append(QString::number(checkInt(part)));
    return numbers.join(QLatin1Char('.'));
}

} // namespace tarvex
