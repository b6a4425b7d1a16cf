/*
 * Runs the version query against small HTTP servers on the loopback address and compares the
 * returned text, the number parsed from it and the verdict on a newer version. The server address
 * and the time-out are settings shared by the whole process, so a test points them at its own
 * server before the query and cleanup() puts them back. LocalServer works on the event loop of the
 * test's thread, while ThreadServer uses blocking sockets on its own thread and can flood or
 * starve the query. Table rows carry the reply and the expected outcome; the tests without rows
 * cover interruption and the request itself.
 */
#include "app/VersionCheck.h"
#include "common/constants.h"
#include "common/text.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvex;

namespace {

// A one-shot HTTP server on the loopback address: records each request as received and answers
// it with fixed bytes, or keeps the connection open and says nothing.
class LocalServer {
public:
    enum class Mode { Answer, Silent };

    // A silent server needs no response, hence the empty default. The lambdas below capture this,
    // so the object must stay where it was built for as long as connections can arrive.
    explicit LocalServer(Mode mode, QByteArray response = {})
        : mode_(mode)
        , response_(std::move(response))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // Takes every waiting connection, since more than one may be pending by the time the
            // slot runs. The sockets are children of server_ and are deleted with it.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Data may come in pieces, so it is gathered until the blank line that ends
                    // the request headers shows up. The buffer spans connections, which lets
                    // requestAsReceived() count two requests in it.
                    request += socket->readAll();
                    if (mode_ == Mode::Answer && request.contains("\r\n\r\n")) {
                        socket->write(response_);
                        // Closes only after the queued response bytes are written, so the client
                        // gets the reply whole before it sees the end of the connection.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }

    // Port 0 lets the system choose a free port. url() depends on that choice, so listen() has to
    // succeed first.
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

    QByteArray request;

private:
    QTcpServer server_;
    Mode mode_;
    QByteArray response_;
};

// The status line may bring further header lines with it, joined by CRLF, as requestAsReceived()
// does for its cookie. The length is taken from the body: "VER. 1.001" gives Content-Length: 10.
QByteArray httpResponse(const QByteArray& statusLine, const QByteArray& body)
{
    return statusLine + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// A server on a thread of its own, so that it goes on sending while the query waits (as a real
// server would): each connection gets the next reply of the list (the last one again when they
// run out), sent once, followed by bytes without end, or trickled one byte per 100 ms.
class ThreadServer {
public:
    enum class Feed { Once, EndlessAfter, Trickle };
    struct Reply {
        QByteArray bytes;
        Feed feed = Feed::Once;
    };

    // The list must hold at least one reply, because serve() reads its last element for each
    // connection. If a socket call fails, the constructor returns with port_ still 0 and no thread
    // started; listening() reports that.
    explicit ThreadServer(QList<Reply> replies)
        : replies_(std::move(replies))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname() reads this as the size of the buffer and overwrites it with the size used.
        // It is needed because the address is bound with port 0 and the real port is known only
        // afterwards.
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 8) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Started last, when the listener and the port are set, so the new thread finds them ready
        // and port_ needs no locking.
        thread_ = std::thread([this] { serve(); });
    }
    ~ThreadServer()
    {
        // The order matters: raise the flag, wait for the thread, then close the listener. Closing
        // it earlier would leave serve() polling a descriptor that may already belong to something
        // else.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }

    bool listening() const { return port_ != 0; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    int connections() const { return connections_; }

private:
    // Serves one client at a time; a further connection waits in the listen queue until answer()
    // returns. The short poll brings the loop back to stop_ every 20 ms even when nobody connects.
    void serve()
    {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // The connection count is the index into the list. With {again, again, again, ok},
            // connections 0 to 2 are redirected and connection 3 gets ok; with the single entry
            // {again}, index 1 and beyond fall back to that same entry.
            const Reply reply = replies_.value(connections_, replies_.last());
            // Counted before the reply goes out, so the test's thread cannot finish a query whose
            // connection is still missing from the count.
            ++connections_;
            answer(client, reply);
            ::close(client);
        }
    }
    void answer(int client, const Reply& reply)
    {
        QByteArray request;
        char buffer[4096];
        // Waits for the whole request header before replying. A client that closes early makes
        // recv() return 0, and the connection is then given up without a reply.
        while (!stop_ && !request.contains("\r\n\r\n")) {
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, n);
        }
        // Reports success only if the socket took all the bytes. MSG_NOSIGNAL turns a write to a
        // closed connection into a plain error; without it SIGPIPE would end the test program.
        const auto send = [client](const QByteArray& bytes) {
            return ::send(client, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
        };
        if (reply.feed == Feed::Trickle) {
            // Starts the reply over when it runs out, so the bytes must not be empty or the
            // remainder would divide by zero. At 100 ms a byte, about four bytes arrive within the
            // 400 ms time-out.
            for (qsizetype i = 0; !stop_ && send(reply.bytes.mid(i % reply.bytes.size(), 1)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return;
        }
        if (!send(reply.bytes) || reply.feed == Feed::Once)
            return;
        // The filler has no line ends, so after an open header line it only makes that line
        // longer. The loop stops when the client hangs up and send() fails, or when stop_ is set.
        const QByteArray more(16 * 1024, 'a');
        while (!stop_ && send(more)) { }
    }

    QList<Reply> replies_;
    int listener_ = -1;
    // Stays 0 until the whole set-up has succeeded and so doubles as the success flag.
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// A port on which nothing listens: bound for a moment, then released.
QString closedPortUrl()
{
    // Binding first finds a port that was free a moment ago, instead of trusting a fixed number.
    // An empty result means that not even this bind worked, and the caller checks for it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return {};
    // Read before close(), after which serverPort() returns 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

} // namespace

class TestVersion : public QObject {
    Q_OBJECT

    static constexpr int kShortTimeoutMs = 400;

private slots:
    void init() { setVersionQueryTimeoutMs(kShortTimeoutMs); }
    // Qt Test runs this after each row, a failed one included, so neither a test's server address
    // nor the one-hour time-out of the thread test reaches the next test.
    void cleanup()
    {
        setServerUrl(QStringLiteral(TARVEX_SERVER_URL));
        setVersionQueryTimeoutMs(kVersionQueryDefaultTimeoutMs);
    }

    void convVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // The digits before and after the point are read as one number: 1 and 002 give 1 * 1000 +
        // 2 = 1002. Text that is no version gives -1, which keeps it apart from the valid 0 of
        // "0.000".
        QTest::newRow("answer") << "VER. 1.002" << 1002;
        QTest::newRow("bare version") << "1.000" << 1000;
        QTest::newRow("text after the first blank, trimmed") << "VER.   1.002  " << 1002;
        QTest::newRow("later words are kept but only 5 chars count") << "V 1.002 beta" << 1002;
        QTest::newRow("point not checked") << "VER. 1,234" << 1234;
        QTest::newRow("zero version") << "VER. 0.000" << 0;
        QTest::newRow("two digits after the point") << "VER. 2.1" << -1;
        QTest::newRow("four characters") << "VER. 1.00" << -1;
        QTest::newRow("no blank, not a version") << "VER.1.002" << -1;
        QTest::newRow("letters") << "VER. 1.0x2" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("only a blank") << " " << -1;
        // The text after the first blank is here "VER. 1.002", which does not start with a digit.
        // That is why checkVersion() trims the answer before it asks for the number.
        QTest::newRow("leading blank is the first blank") << " VER. 1.002" << -1;
    }
    void convVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(versionNumber(text), expected);
    }

    // Each answer as the server sends it: what the query returns, its version number and whether
    // a newer version is reported.
    void checkVersion_data()
    {
        QTest::addColumn<QString>("server"); // "answer", "silent" or "none"
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("newer");

        const QByteArray ok = "HTTP/1.1 200 OK";
        QTest::newRow("newer") << "answer" << httpResponse(ok, "VER. 1.001") << "VER. 1.001" << 1001 << true;
        // The line end stays in the returned answer; removing it is left to whoever reads the
        // text.
        QTest::newRow("newer, line end") << "answer" << httpResponse(ok, "VER. 1.002\r\n") << "VER. 1.002\r\n"
                                         << 1002 << true;
        // Together with the rows around it this fixes the limit: 1001 is newer, while 1000 and 999
        // are not.
        QTest::newRow("equal, small letters")
            << "answer" << httpResponse(ok, "ver. 1.000") << "ver. 1.000" << 1000 << false;
        QTest::newRow("older") << "answer" << httpResponse(ok, "VER. 0.999") << "VER. 0.999" << 999 << false;
        QTest::newRow("none known") << "answer" << httpResponse(ok, "VER. 0.000") << "VER. 0.000" << 0 << false;
        QTest::newRow("empty") << "answer" << httpResponse(ok, "") << "" << -1 << false;
        QTest::newRow("short form") << "answer" << httpResponse(ok, "VER. 2.1") << "VER. 2.1" << -1 << false;
        QTest::newRow("garbage") << "answer" << httpResponse(ok, "<html>Sorry</html>") << "<html>Sorry</html>" << -1
                                 << false;
        // The body is a valid newer version on purpose, so the row fails if the query overlooks
        // the status. The 404 row does the same.
        QTest::newRow("http error") << "answer" << httpResponse("HTTP/1.1 500 Internal Server Error", "VER. 1.001")
                                    << "" << -1 << false;
        QTest::newRow("not found") << "answer" << httpResponse("HTTP/1.1 404 Not Found", "VER. 1.001") << "" << -1
                                   << false;
        // Ten bytes of version plus the full limit in blanks exceed the limit by ten. The expected
        // answer is empty, so an over-long text is dropped rather than cut to the part that fits.
        QTest::newRow("over-long answer")
            << "answer" << httpResponse(ok, "VER. 1.001" + QByteArray(kVersionAnswerMaxBytes, ' ')) << "" << -1
            << false;
        // Announces 100 bytes but sends 10 and closes. The part that arrived reads like a good
        // answer and must still not be returned.
        QTest::newRow("broken transfer")
            << "answer" << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nVER. 1.001")
            << "" << -1 << false;
        QTest::newRow("no server") << "none" << QByteArray() << "" << -1 << false;
        QTest::newRow("never answers") << "silent" << QByteArray() << "" << -1 << false;
    }
    void checkVersion()
    {
        QFETCH(QString, server);
        QFETCH(QByteArray, response);
        QFETCH(QString, answer);
        QFETCH(int, version);
        QFETCH(bool, newer);

        // Declared outside the branches so that the server lives until the query below has ended.
        std::unique_ptr<LocalServer> local;
        if (server == QLatin1String("none")) {
            const QString url = closedPortUrl();
            QVERIFY(!url.isEmpty());
            setServerUrl(url);
        } else {
            local = std::make_unique<LocalServer>(
                server == QLatin1String("silent") ? LocalServer::Mode::Silent : LocalServer::Mode::Answer, response);
            QVERIFY(local->listen());
            setServerUrl(local->url());
        }

        QElapsedTimer clock;
        clock.start();
        // The local server shares this thread, so it can accept and reply only because the query
        // lets the thread's events run while it waits.
        const QString received = fetchVersionAnswer();
        const qint64 elapsed = clock.elapsed();

        QCOMPARE(received, answer);
        QCOMPARE(versionNumber(trimBlanks(received)), version);
        QCOMPARE(isNewerVersion(received), newer);
        // A silent server must use up the time-out, so the query may not give up early; the 50 ms
        // are slack for the timer. With 400 ms, the accepted range is 350 ms up to, but not
        // including, 3400 ms.
        if (server == QLatin1String("silent"))
            QVERIFY2(elapsed >= kShortTimeoutMs - 50, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < kShortTimeoutMs + 3000, qPrintable(QString::number(elapsed)));
    }

    // Answers that a server makes last: each query still ends within its time-out, whatever
    // the server goes on sending.
    void answersThatDoNotEnd_data()
    {
        using Feed = ThreadServer::Feed;
        QTest::addColumn<QList<ThreadServer::Reply>>("replies");
        QTest::addColumn<QString>("answer");
        // A true value also demands that the test's timer has ticked. The other rows may be over
        // before its first 20 ms have passed, so they make no such demand.
        QTest::addColumn<bool>("waits"); // until the time-out
        const QByteArray ok = httpResponse("HTTP/1.1 200 OK", "VER. 1.001");
        // The relative address leads back to the same server, whatever port it was given.
        const QByteArray again = "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n";
        QTest::newRow("endless header line")
            << QList<ThreadServer::Reply>{{"HTTP/1.1 200 OK\r\nX-Padding: ", Feed::EndlessAfter}} << "" << false;
        QTest::newRow("endless body without a length") << QList<ThreadServer::Reply>{
            {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nVER. 1.001",
                Feed::EndlessAfter}} << "" << false;
        // Announces a chunk of 0x7fffffff = 2147483647 bytes, so the limit on the answer has to
        // act before the chunk is complete.
        QTest::newRow("endless chunk")
            << QList<ThreadServer::Reply>{{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffff\r\n",
                   Feed::EndlessAfter}}
            << "" << false;
        // The gaps of 100 ms are shorter than the 400 ms time-out, so a limit that started anew
        // with each byte would not run out. The row passes only if the time-out covers the query
        // as a whole.
        QTest::newRow("one byte at a time") << QList<ThreadServer::Reply>{{ok, Feed::Trickle}} << "" << true;
        QTest::newRow("redirects without end") << QList<ThreadServer::Reply>{{again}} << "" << false;
        // The same limits let ordinary answers through.
        QTest::newRow("chunked answer")
            << QList<ThreadServer::Reply>{{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                           "5\r\nVER. \r\n5;x=1\r\n1.001\r\n0\r\n\r\n"}}
            << "VER. 1.001" << false;
        QTest::newRow("three redirects") << QList<ThreadServer::Reply>{{again}, {again}, {again}, {ok}} << "VER. 1.001"
                                         << false;
    }
    void answersThatDoNotEnd()
    {
        QFETCH(QList<ThreadServer::Reply>, replies);
        QFETCH(QString, answer);
        QFETCH(bool, waits);
        ThreadServer server(replies);
        QVERIFY(server.listening());
        setServerUrl(server.url());
        // The window's own events (its paints, its timers) go on while the query waits.
        int ticks = 0;
        // Fires only if events are handled on this thread, so its ticks show whether the query
        // blocks the caller.
        QTimer tick;
        tick.setInterval(20);
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(fetchVersionAnswer(), answer);
        QVERIFY2(clock.elapsed() < kShortTimeoutMs + 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(server.connections() <= 4); // the first query and at most three redirects
        if (waits)
            QVERIFY2(ticks > 0, "the thread's events stood still while the query waited");
    }

    // A query on a thread of its own ends when that thread is asked to stop, long before its
    // time-out; the interruption gives no answer.
    void queryOnAThreadStopsWhenAsked()
    {
        LocalServer silent(LocalServer::Mode::Silent);
        QVERIFY(silent.listen());
        setServerUrl(silent.url());
        // An hour, so that the time-out cannot be what ends the query.
        setVersionQueryTimeoutMs(60 * 60 * 1000);
        // Starts with text, so the empty value at the end proves that the query returned and
        // stored its result.
        QString answer = QStringLiteral("not ended");
        std::unique_ptr<QThread> query(QThread::create([&answer] { answer = fetchVersionAnswer(); }));
        query->start();
        // Runs this thread's events, which the silent server needs to accept and read. It also
        // makes sure that the interruption strikes while the query is waiting for the reply, not
        // before it has begun.
        QTRY_VERIFY(silent.request.contains("\r\n\r\n"));
        query->requestInterruption();
        // Blocks this thread, so the query has to notice the request without help from the server.
        // After it, answer can be read without a lock, because its writer has ended.
        QVERIFY(query->wait());
        QCOMPARE(answer, QString());
    }

    void checkVersionAnswerTexts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("newer");
        // isNewerVersion() gets the raw text here and has to cope with the blanks itself, unlike
        // versionNumber(), which rejects a leading blank.
        QTest::newRow("blanks around") << "  VER. 1.001 \r\n" << true;
        QTest::newRow("highest") << "VER. 9.999" << true;
        QTest::newRow("zero in small letters") << "ver. 0.000" << false;
        QTest::newRow("zero with blanks around") << " VER. 0.000 " << false;
        QTest::newRow("blank only") << "   " << false;
    }
    void checkVersionAnswerTexts()
    {
        QFETCH(QString, answer);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(answer), newer);
    }

    // The request as it arrives: a GET of the fixed path with the software code; a cookie the
    // server set is not sent back.
    void requestAsReceived()
    {
        LocalServer local(
            LocalServer::Mode::Answer, httpResponse("HTTP/1.1 200 OK\r\nSet-Cookie: session=42; Path=/", "VER. 1.001"));
        QVERIFY(local.listen());
        setServerUrl(local.url());

        // The first query receives the cookie and only the second could send it back, so both are
        // needed.
        QVERIFY(checkForNewVersion());
        QVERIFY(checkForNewVersion());

        const QList<QByteArray> lines = local.request.split('\n');
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().trimmed(), QByteArray("GET /home/download/GetversionSW.asp?nomesw=SW40917 HTTP/1.1"));
        // Confirms that the second request is in the buffer; otherwise the cookie check below
        // would prove nothing.
        QCOMPARE(local.request.count("GET "), 2);
        for (const QByteArray& line : lines)
            QVERIFY2(!line.toLower().startsWith("cookie:"), line.constData());
    }
};

// Supplies the application object and event loop that Qt's sockets and timers need, without a
// display.
QTEST_GUILESS_MAIN(TestVersion)
#include "test_version.moc"
