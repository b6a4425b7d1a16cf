#pragma once
// Dotted IPv4 texts, shared by the BACnet checks, the EDE import, the compiler and the
// Update Device window.

#include <QString>
#include <array>
#include <optional>

namespace tarvex {

// isIPv4Address: four parts separated by ".", each an integer from 0 to 255. The fourth part is
// everything after the third ".", so a fifth part makes it fail. Parts are not trimmed (leading
// blanks are allowed by the integer rule).
bool isIPv4Address(const QString& text);

struct IpPort {
    std::array<int, 4> bytes{};
    int port = 0;
};

// parseIPv4Port: the trimmed text is a.b.c.d:port, each part trimmed, a..d from 0 to 255 and the
// port from 0 to 65535. On success fills out.
bool parseIPv4Port(const QString& text, IpPort& out);

// splitIPv4Address: splits a dotted address into four trimmed part texts (handed back even when
// the answer is no) and answers whether all four are integers from 0 to 255.
bool splitIPv4Address(const QString& text, std::array<QString, 4>& parts);

// The address splitIPv4Address accepts, written plainly ("127.000.000.001" and " 127.0.0.01"
// give "127.0.0.1"), for the echo and the job; nullopt when it does not accept the text.
std::optional<QString> plainIPv4(const QString& text);

} // namespace tarvex
