/*
 * Sends one ICMP echo request to an IPv4 address and waits for the answer that carries the same
 * data. On Windows the system's ICMP service does the exchange; elsewhere the code builds the
 * packet, sends it and sifts incoming messages until one fits or the time is up. Address and data
 * length are checked before anything is opened. Local errors end as a failure, silence or an
 * unfitting answer as no reply.
 */
#include "update/EchoClient.h"

#include <QRandomGenerator>

#include <chrono>

#include <cstring>

#ifdef _WIN32
#include <icmpapi.h>
#include <iphlpapi.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#ifdef _MSC_VER
#pragma comment(lib, "iphlpapi.lib")
#pragma comment(lib, "ws2_32.lib")
#endif
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tarvex {

namespace {

// Larger data would not fit one IPv4 datagram.
constexpr int kMaxData = 65507 - 8;

// Only a plain dotted IPv4 address: no host names, no blanks, no shortened forms.
bool parseAddress(const QString& host, void* address)
{
    // Checked before toLatin1, which cannot represent every character and would replace some of
    // them.
    for (QChar c : host) {
        if (c.unicode() > 0x7f)
            return false;
    }
    const QByteArray ascii = host.toLatin1();
    // The result is written in network byte order, so address must point to an IPv4 address
    // structure.
    return inet_pton(AF_INET, ascii.constData(), address) == 1;
}

QString badAddress(const QString& host)
{
    return QStringLiteral("\"%1\" is not an IPv4 address").arg(host);
}

} // namespace

// The upper bound is exclusive: the identifier lies in 1 to 65535, the sequence start in 0 to
// 65535.
IcmpEchoClient::IcmpEchoClient(Socket socket)
    : socket_(socket)
    , identifier_(quint16(QRandomGenerator::global()->bounded(1, 0x10000)))
    , sequence_(quint16(QRandomGenerator::global()->bounded(0x10000)))
{ }

#ifdef _WIN32

EchoOutcome IcmpEchoClient::echo(const QString& host, const QByteArray& data, int timeoutMs)
{
    IN_ADDR address{};
    if (!parseAddress(host, &address))
        return EchoOutcome::unusableAddress(badAddress(host));
    // At most 65499 bytes pass, so the WORD casts below lose nothing.
    if (data.size() > kMaxData)
        return EchoOutcome::failure(QStringLiteral("the echo data is too long"));
    HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE)
        return EchoOutcome::failure(QStringLiteral("cannot open the ICMP service (error %1)").arg(GetLastError()));
    // IcmpSendEcho needs room for its reply structure, the echoed data and 8 bytes for an ICMP
    // error. With 32 bytes of data this gives the structure plus 104.
    QByteArray answer(int(sizeof(ICMP_ECHO_REPLY)) + data.size() + 8 + 64, '\0');
    const DWORD count = IcmpSendEcho(icmp, address.S_un.S_addr, const_cast<char*>(data.constData()), WORD(data.size()),
        nullptr, answer.data(), DWORD(answer.size()), DWORD(timeoutMs));
    // Read before the handle is closed, because that call may change the last error.
    const DWORD error = GetLastError();
    IcmpCloseHandle(icmp);
    if (count == 0) {
        if (error == IP_REQ_TIMED_OUT)
            return EchoOutcome::noReply();
        return EchoOutcome::failure(QStringLiteral("the echo request failed (error %1)").arg(error));
    }
    const auto* reply = reinterpret_cast<const ICMP_ECHO_REPLY*>(answer.constData());
    if (reply->Status != IP_SUCCESS)
        return EchoOutcome::noReply();
    // Only a reply that brings back exactly the data sent answers this request.
    if (reply->DataSize != WORD(data.size())
        || (data.size() > 0 && std::memcmp(reply->Data, data.constData(), size_t(data.size())) != 0))
        return EchoOutcome::noReply();
    return EchoOutcome::reply(int(reply->DataSize));
}

#else

namespace {

// Closes the socket on every return path of echo. It must not be copied, or the same descriptor
// would be closed twice.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The Internet checksum: 16-bit big-endian words are added, carries folded back in and the result
// inverted. Words 0x0800 and 0x0001 give 0x0801, inverted 0xF7FE. Summed again with that value in
// place they reach 0xFFFF, which inverts to 0, so an intact message yields 0.
quint16 checksum(const unsigned char* bytes, size_t length)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += quint32(bytes[i] << 8 | bytes[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (length % 2)
        sum += quint32(bytes[length - 1] << 8);
    // Repeated because folding can carry again: 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QString systemError(const char* what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

EchoOutcome IcmpEchoClient::echo(const QString& host, const QByteArray& data, int timeoutMs)
{
    in_addr target{};
    if (!parseAddress(host, &target))
        return EchoOutcome::unusableAddress(badAddress(host));
    if (data.size() > kMaxData)
        return EchoOutcome::failure(QStringLiteral("the echo data is too long"));

    Fd sock;
    bool raw = false;
    int openError = 0;
    // Unless one kind was demanded, the datagram socket is tried first and the raw one only if
    // that fails. When both fail, the raw socket's error is the one reported.
    if (socket_ != Socket::Raw) {
        sock.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        openError = errno;
    }
    if (sock.fd < 0 && socket_ != Socket::Datagram) {
        sock.fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        openError = errno;
        raw = true;
    }
    if (sock.fd < 0)
        return EchoOutcome::failure(systemError("cannot open an ICMP socket", openError));

    // A new number for each call lets a late answer to an earlier request be told apart. It wraps
    // from 65535 to 0.
    const quint16 sequence = ++sequence_;
    // A ping socket puts its own identifier in the request and hands back only replies that carry it.
    const quint16 identifier = raw ? identifier_ : 0;
    QByteArray packet(8, '\0');
    packet.append(data);
    auto* p = reinterpret_cast<unsigned char*>(packet.data());
    p[0] = ICMP_ECHO;
    p[1] = 0;
    p[4] = identifier >> 8;
    p[5] = identifier & 0xff;
    p[6] = sequence >> 8;
    p[7] = sequence & 0xff;
    // Taken after all other bytes are set and while bytes 2 and 3 are still zero, as the checksum
    // covers its own field as zero.
    const quint16 sum = checksum(p, size_t(packet.size()));
    p[2] = sum >> 8;
    p[3] = sum & 0xff;

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(
            sock.fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to)
        < 0)
        return EchoOutcome::failure(systemError("cannot send the echo request", errno));

    using Clock = std::chrono::steady_clock;
    // One fixed end for the whole wait: foreign packets and interrupts use up the time instead of
    // restarting it.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Large enough for any IPv4 datagram, kept off the stack, and separate for each thread.
    static thread_local unsigned char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The rest is cut to whole milliseconds, so less than one counts as over. A timeout of 0
        // or below sends the request and reports no reply at once.
        if (left <= 0)
            return EchoOutcome::noReply();
        pollfd ready{sock.fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            return EchoOutcome::failure(systemError("cannot wait for the echo reply", errno));
        }
        if (polled == 0)
            return EchoOutcome::noReply();

        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // poll can report a packet that is gone by the time it is read. Without MSG_DONTWAIT this
        // call could then block past the deadline; with it the loop simply waits again.
        const ssize_t received
            = ::recvfrom(sock.fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return EchoOutcome::failure(systemError("cannot receive the echo reply", errno));
        }
        const unsigned char* icmp = buffer;
        size_t length = size_t(received);
        if (raw) {
            // A raw socket hands over the IP header too, and every ICMP message the host gets.
            if (length < 20)
                continue;
            // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20, and the
            // ICMP message starts at byte 20.
            const size_t headerLength = size_t(buffer[0] & 0x0f) * 4;
            if (headerLength < 20 || length < headerLength)
                continue;
            icmp += headerLength;
            length -= headerLength;
        }
        // The length test comes first, since the header bytes read below and length - 8 need at
        // least 8 bytes.
        if (length < 8 || from.sin_addr.s_addr != target.s_addr)
            continue;
        if (icmp[0] != ICMP_ECHOREPLY || icmp[1] != 0)
            continue;
        if ((quint16(icmp[6] << 8 | icmp[7])) != sequence)
            continue;
        if (raw && quint16(icmp[4] << 8 | icmp[5]) != identifier)
            continue;
        // Only an intact reply that brings back exactly the data sent answers this request: a
        // damaged one, or one forged or meant for another request, is passed over.
        if (checksum(icmp, length) != 0)
            continue;
        // Equal lengths are required before memcmp, so it never reads beyond data.
        if (length - 8 != size_t(data.size()) || std::memcmp(icmp + 8, data.constData(), length - 8) != 0)
            continue;
        return EchoOutcome::reply(int(length - 8));
    }
}

#endif

} // namespace tarvex
