#include "app/VersionCheck.h"
#include "common/constants.h"
#include "common/text.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace tarvex;

namespace {

// A one-shot HTTP server on the loopback address: records each request as received and answers
// it with fixed bytes, or keeps the connection open and says nothing.
class LocalServer {
public:
    enum class Mode { Answer, Silent };

    explicit LocalServer(Mode mode, QByteArray response = {})
        : mode_(mode)
        , response_(std::move(response))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    if (mode_ == Mode::Answer && request.contains("\r\n\r\n")) {
                        socket->write(response_);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }

    QByteArray request;

private:
    QTcpServer server_;
    Mode mode_;
    QByteArray response_;
};

QByteArray httpResponse(const QByteArray& statusLine, const QByteArray& body)
{
    return statusLine + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// A port on which nothing listens: bound for a moment, then released.
QString closedPortUrl()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return {};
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
    void cleanup()
    {
        setServerUrl(QStringLiteral(TARVEX_SERVER_URL));
        setVersionQueryTimeoutMs(kVersionQueryDefaultTimeoutMs);
    }

    void convVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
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
        QTest::newRow("leading blank is the first blank") << " VER. 1.002" << -1;
    }
    void convVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(Conv_Version(text), expected);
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
        QTest::newRow("newer, line end") << "answer" << httpResponse(ok, "VER. 1.002\r\n") << "VER. 1.002\r\n"
                                         << 1002 << true;
        QTest::newRow("equal, small letters")
            << "answer" << httpResponse(ok, "ver. 1.000") << "ver. 1.000" << 1000 << false;
        QTest::newRow("older") << "answer" << httpResponse(ok, "VER. 0.999") << "VER. 0.999" << 999 << false;
        QTest::newRow("none known") << "answer" << httpResponse(ok, "VER. 0.000") << "VER. 0.000" << 0 << false;
        QTest::newRow("empty") << "answer" << httpResponse(ok, "") << "" << -1 << false;
        QTest::newRow("short form") << "answer" << httpResponse(ok, "VER. 2.1") << "VER. 2.1" << -1 << false;
        QTest::newRow("garbage") << "answer" << httpResponse(ok, "<html>Sorry</html>") << "<html>Sorry</html>" << -1
                                 << false;
        QTest::newRow("http error") << "answer" << httpResponse("HTTP/1.1 500 Internal Server Error", "VER. 1.001")
                                    << "" << -1 << false;
        QTest::newRow("not found") << "answer" << httpResponse("HTTP/1.1 404 Not Found", "VER. 1.001") << "" << -1
                                   << false;
        QTest::newRow("over-long answer")
            << "answer" << httpResponse(ok, "VER. 1.001" + QByteArray(kVersionAnswerMaxBytes, ' ')) << "" << -1
            << false;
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
        const QString received = fetchVersionAnswer();
        const qint64 elapsed = clock.elapsed();

        QCOMPARE(received, answer);
        QCOMPARE(Conv_Version(trimBlanks(received)), version);
        QCOMPARE(Check_Version(received), newer);
        if (server == QLatin1String("silent"))
            QVERIFY2(elapsed >= kShortTimeoutMs - 50, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < kShortTimeoutMs + 3000, qPrintable(QString::number(elapsed)));
    }

    void checkVersionAnswerTexts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("newer");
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
        QCOMPARE(Check_Version(answer), newer);
    }

    // The request as it arrives: a GET of the fixed path with the software code; a cookie the
    // server set is not sent back.
    void requestAsReceived()
    {
        LocalServer local(
            LocalServer::Mode::Answer, httpResponse("HTTP/1.1 200 OK\r\nSet-Cookie: session=42; Path=/", "VER. 1.001"));
        QVERIFY(local.listen());
        setServerUrl(local.url());

        QVERIFY(checkForNewVersion());
        QVERIFY(checkForNewVersion());

        const QList<QByteArray> lines = local.request.split('\n');
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first().trimmed(), QByteArray("GET /home/download/GetversionSW.asp?nomesw=SW40917 HTTP/1.1"));
        QCOMPARE(local.request.count("GET "), 2);
        for (const QByteArray& line : lines)
            QVERIFY2(!line.toLower().startsWith("cookie:"), line.constData());
    }
};

QTEST_GUILESS_MAIN(TestVersion)
#include "test_version.moc"
