// Runs one echo inside a network namespace of its own, where only the loopback interface is up,
// so a test can switch echo replies off without touching the host.
//
//   update_echo_probe <any|dgram|raw> <replies: on|off> <ping sockets: allowed|denied>
//                     [check] [forge=KIND,KIND...] [host=ADDRESS]
//
// forge: a responder answers the request with forged replies, in order, each of one KIND:
// "good" (what the device would send), "badsum" (a checksum that does not add up), "otherdata"
// (data that differs), "shortdata" (one byte short), "otherseq" (another request's number).
//
// host: the address echoed (127.0.0.1 by default); only the loopback network is up.
//
// Prints the outcome; exit code 0 reply / check passed, 1 no reply / check failed, 2 error,
// 77 the namespace could not be set up (not root, or no namespaces here).

#include "update/EchoClient.h"
#include "update/ReachabilityCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <thread>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool writeProc(const char* path, const char* text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t length = ssize_t(std::strlen(text));
    const bool ok = ::write(fd, text, size_t(length)) == length;
    ::close(fd);
    return ok;
}

bool loopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    ok = ok && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return ok;
}

quint16 checksum(const unsigned char* bytes, size_t length)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += quint32(bytes[i] << 8 | bytes[i + 1]);
    if (length % 2)
        sum += quint32(bytes[length - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

// Waits on a raw socket for the next echo request and answers it with one reply per kind.
class Forger {
public:
    bool open()
    {
        fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        return fd_ >= 0;
    }
    void answer(const QList<QByteArray>& kinds)
    {
        thread_ = std::thread([this, kinds] {
            unsigned char buffer[65536];
            for (;;) {
                pollfd ready{fd_, POLLIN, 0};
                if (::poll(&ready, 1, 3000) <= 0)
                    return;
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                const ssize_t n
                    = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (n < 28)
                    continue;
                const size_t header = size_t(buffer[0] & 0x0f) * 4;
                if (buffer[header] != ICMP_ECHO)
                    continue;
                const QByteArray request(reinterpret_cast<const char*>(buffer + header), int(n - ssize_t(header)));
                for (const QByteArray& kind : kinds)
                    send(request, kind, from);
                return;
            }
        });
    }
    ~Forger()
    {
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    void send(QByteArray reply, const QByteArray& kind, const sockaddr_in& to)
    {
        if (kind == "otherdata")
            reply[8] = char(reply[8] ^ 0x20);
        else if (kind == "shortdata")
            reply.chop(1);
        else if (kind == "otherseq")
            reply[7] = char(reply[7] + 1);
        auto* p = reinterpret_cast<unsigned char*>(reply.data());
        p[0] = ICMP_ECHOREPLY;
        p[2] = p[3] = 0;
        quint16 sum = checksum(p, size_t(reply.size()));
        if (kind == "badsum")
            sum = quint16(sum + 1);
        p[2] = sum >> 8;
        p[3] = sum & 0xff;
        ::sendto(fd_, reply.constData(), size_t(reply.size()), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    int fd_ = -1;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 64;
    const QByteArray kind = argv[1];
    const bool replies = QByteArray(argv[2]) == "on";
    const bool pingAllowed = QByteArray(argv[3]) == "allowed";
    bool check = false;
    QByteArray forge;
    QString host = QStringLiteral("127.0.0.1");
    for (int i = 4; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "check")
            check = true;
        else if (arg.startsWith("forge="))
            forge = arg.mid(6);
        else if (arg.startsWith("host="))
            host = QString::fromLatin1(arg.mid(5));
    }

    if (::unshare(CLONE_NEWNET) != 0 || !loopbackUp()
        || !writeProc("/proc/sys/net/ipv4/icmp_echo_ignore_all", replies ? "0" : "1")
        || !writeProc("/proc/sys/net/ipv4/ping_group_range", pingAllowed ? "0 2147483647" : "1 0")) {
        std::printf("setup failed: %s\n", std::strerror(errno));
        return 77;
    }

    using tarvex::IcmpEchoClient;
    const IcmpEchoClient::Socket socket = kind == "dgram" ? IcmpEchoClient::Socket::Datagram
        : kind == "raw"                                   ? IcmpEchoClient::Socket::Raw
                                                          : IcmpEchoClient::Socket::Any;
    IcmpEchoClient client(socket);
    Forger forger;
    if (!forge.isEmpty()) {
        if (!forger.open()) {
            std::printf("setup failed: %s\n", std::strerror(errno));
            return 77;
        }
        forger.answer(forge.split(','));
    }
    QElapsedTimer clock;
    clock.start();
    if (check) {
        QCoreApplication app(argc, argv);
        tarvex::SystemCheckTiming timing;
        tarvex::PingResult result = tarvex::PingResult(-1);
        QString systemError;
        const bool answered = tarvex::pingHost(client, host, result, timing, &systemError);
        std::printf("check %d ping_res %d ms %lld %s\n", int(answered), int(result),
            static_cast<long long>(clock.elapsed()), qPrintable(systemError));
        return answered ? 0 : 1;
    }
    const tarvex::EchoOutcome outcome = client.echo(host, host.toUtf8(), tarvex::kEchoTimeoutMs);
    const long long ms = clock.elapsed();
    switch (outcome.kind) {
    case tarvex::EchoOutcome::Kind::Reply:
        std::printf("reply %d ms %lld\n", outcome.bytesReceived, ms);
        return 0;
    case tarvex::EchoOutcome::Kind::NoReply:
        std::printf("noreply 0 ms %lld\n", ms);
        return 1;
    case tarvex::EchoOutcome::Kind::Error:
        std::printf("error 0 ms %lld %s\n", ms, qPrintable(outcome.error));
        return 2;
    }
    return 3;
}
