#pragma once
// ICMP echo: one request, one wait for its reply.

#include <QByteArray>
#include <QString>

namespace tarvex {

struct EchoOutcome {
    enum class Kind {
        Reply, // the matching reply came back
        NoReply, // nothing matching came back in time
        Error, // the request could not be sent: an address the client cannot use, no permission, ...
    };
    Kind kind = Kind::NoReply;
    int bytesReceived = 0; // data bytes the reply carried (Reply only)
    QString error; // what went wrong (Error only)
    // Error only: the address itself cannot be used (not a dotted IPv4 address), as opposed to the
    // system refusing the echo (no route to the network, no permission, ...).
    bool badAddress = false;

    static EchoOutcome reply(int bytes) { return {Kind::Reply, bytes, QString(), false}; }
    static EchoOutcome noReply() { return {Kind::NoReply, 0, QString(), false}; }
    static EchoOutcome failure(const QString& text) { return {Kind::Error, 0, text, false}; }
    static EchoOutcome unusableAddress(const QString& text) { return {Kind::Error, 0, text, true}; }
};

class EchoClient {
public:
    virtual ~EchoClient() = default;
    // Sends one echo request to host (a dotted IPv4 address) carrying data, and waits at most
    // timeoutMs for its reply: an intact echo reply (valid checksum) to this request that brings
    // back exactly data. Anything else that arrives is passed over.
    virtual EchoOutcome echo(const QString& host, const QByteArray& data, int timeoutMs) = 0;
};

// The platform's ICMP echo. On Linux an unprivileged ping socket is tried first (it needs the
// process's group in net.ipv4.ping_group_range), then a raw socket (it needs CAP_NET_RAW).
class IcmpEchoClient : public EchoClient {
public:
    enum class Socket { Any, Datagram, Raw }; // Datagram / Raw: only that kind (for tests)

    explicit IcmpEchoClient(Socket socket = Socket::Any);
    EchoOutcome echo(const QString& host, const QByteArray& data, int timeoutMs) override;

private:
    Socket socket_;
    quint16 identifier_;
    quint16 sequence_;
};

} // namespace tarvex
