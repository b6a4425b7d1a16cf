#pragma once
// Third-party BACnet/IP devices for the tests: peer/peer.js on @bacnet-js/client, one node
// process per 127.0.0.x:47808, started and stopped by the test that needs them.
//
// The addresses are fixed, so each test process first moves into a network namespace of its
// own with a loopback of its own: two runs at once on one machine (another checkout's suite, a
// peer a killed run left behind) would otherwise hold the same 127.0.0.x:47808, and one run's
// requests would reach the other's devices.

#include <QDir>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvex::testing {

namespace detail {

inline bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Moves this process into a new network namespace and brings its loopback up. Empty on
// success, else why not. As root a network namespace is enough; otherwise a user namespace
// around it gives the right to make one, where the system allows that.
inline QString enterOwnNetwork()
{
    if (::unshare(CLONE_NEWNET) != 0) {
        const int rootError = errno;
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return QStringLiteral("no network namespace of its own could be made (%1; %2): run the tests as root")
                .arg(QString::fromLocal8Bit(std::strerror(rootError)), QString::fromLocal8Bit(std::strerror(errno)));
        // The same user and group inside as outside, so files keep their owners.
        writeProcFile("/proc/self/setgroups", "deny");
        writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1");
        writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1");
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    const int upError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!up)
        return QStringLiteral("the loopback of the test's own network namespace could not be brought up: %1")
            .arg(QString::fromLocal8Bit(std::strerror(upError)));
    return {};
}

// Once per process, before the first socket: the sockets made before it stay outside.
inline const QString& ownNetworkError()
{
    static const QString error = enterOwnNetwork();
    return error;
}

} // namespace detail

inline QString edeFixture(const QString& name)
{
    return QDir(QStringLiteral(TARVEX_SOURCE_DIR "/tests/bacnet/ede")).filePath(name);
}

class BACnetPeers {
public:
    // Made before any socket of the test (as a member of the test object), it moves the process
    // into its own network; the test's clients, forgers and child processes are all in there.
    BACnetPeers() { detail::ownNetworkError(); }
    BACnetPeers(const BACnetPeers&) = delete;
    BACnetPeers& operator=(const BACnetPeers&) = delete;
    ~BACnetPeers() { stopAll(); }

    // Starts a device at address:47808 (args: --device N --ede FILE ...) and waits until it
    // listens. Empty on success, else why not: the test fails with that.
    QString start(const QString& address, const QStringList& args)
    {
        if (QString(QStringLiteral(TARVEX_NODE)).isEmpty())
            return QStringLiteral("node was not found when the build was configured: the BACnet peers cannot run");
        if (!QDir(QStringLiteral(TARVEX_PEER_MODULES "/@bacnet-js/client")).exists())
            return QStringLiteral("@bacnet-js/client is not installed in " TARVEX_PEER_MODULES);
        if (!detail::ownNetworkError().isEmpty())
            return detail::ownNetworkError();
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(TARVEX_PEER_MODULES));
        process->setProcessEnvironment(env);
        // A test that crashes or is killed takes its peers with it.
        process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process->start(QStringLiteral(TARVEX_NODE),
            QStringList{QStringLiteral(TARVEX_PEER_SCRIPT), QStringLiteral("--address"), address} + args);
        if (!process->waitForStarted(5000))
            return QStringLiteral("node did not start: ") + process->errorString();
        QByteArray said;
        while (!said.contains("listening")) {
            if (!process->waitForReadyRead(10000)) {
                const QString why = QString::fromUtf8(said + process->readAllStandardError());
                process->kill();
                process->waitForFinished();
                return QStringLiteral("the peer at %1 did not start listening: %2").arg(address, why);
            }
            said += process->readAllStandardOutput();
        }
        processes_.push_back(std::move(process));
        return {};
    }

    void stopAll()
    {
        for (auto& p : processes_) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
        processes_.clear();
    }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

} // namespace tarvex::testing
