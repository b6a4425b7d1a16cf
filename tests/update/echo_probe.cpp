// Runs one echo inside a network namespace of its own, where only the loopback interface is up,
// so a test can switch echo replies off without touching the host.
//
//   update_echo_probe <any|dgram|raw> <replies: on|off> <ping sockets: allowed|denied> [check]
//
// Prints the outcome; exit code 0 reply / check passed, 1 no reply / check failed, 2 error,
// 77 the namespace could not be set up (not root, or no namespaces here).

#include "update/EchoClient.h"
#include "update/ReachabilityCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 64;
    const QByteArray kind = argv[1];
    const bool replies = QByteArray(argv[2]) == "on";
    const bool pingAllowed = QByteArray(argv[3]) == "allowed";
    const bool check = argc > 4 && QByteArray(argv[4]) == "check";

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
    const QString host = QStringLiteral("127.0.0.1");
    QElapsedTimer clock;
    clock.start();
    if (check) {
        QCoreApplication app(argc, argv);
        tarvex::SystemCheckTiming timing;
        tarvex::PingResult result = tarvex::PingResult(-1);
        const bool answered = tarvex::Send_Ping(client, host, result, timing);
        std::printf(
            "check %d ping_res %d ms %lld\n", int(answered), int(result), static_cast<long long>(clock.elapsed()));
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
