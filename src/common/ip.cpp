#include "common/ip.h"

#include "common/text.h"

#include <QStringList>

namespace tarvex {

namespace {
bool isByte(const QString& text)
{
    return intInRange(text, 0, 255);
}

// Splits at the first three "." into four parts; the fourth keeps any further dots.
bool splitFour(const QString& text, std::array<QString, 4>& parts)
{
    QString rest = text;
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        parts[i] = rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    parts[3] = rest;
    return true;
}
} // namespace

bool Check_IP_Address(const QString& text)
{
    std::array<QString, 4> parts;
    if (!splitFour(text, parts))
        return false;
    for (const QString& part : parts) {
        if (!isByte(part))
            return false;
    }
    return true;
}

bool Split_IP_Port(const QString& text, IpPort& out)
{
    const QString trimmed = trimBlanks(text);
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    std::array<QString, 4> parts;
    if (!splitFour(trimmed.left(colon), parts))
        return false;
    IpPort result;
    for (int i = 0; i < 4; ++i) {
        const QString part = trimBlanks(parts[i]);
        if (!isByte(part))
            return false;
        result.bytes[i] = checkInt(part);
    }
    const QString port = trimBlanks(trimmed.mid(colon + 1));
    if (!intInRange(port, 0, 65535))
        return false;
    result.port = checkInt(port);
    out = result;
    return true;
}

bool Split_IP_Address(const QString& text, std::array<QString, 4>& parts)
{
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
    if (!Split_IP_Address(text, parts))
        return std::nullopt;
    QStringList numbers;
    for (const QString& part : parts)
        numbers.append(QString::number(checkInt(part)));
    return numbers.join(QLatin1Char('.'));
}

} // namespace tarvex
