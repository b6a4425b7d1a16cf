#include "app/VersionCheck.h"

#include "common/constants.h"
#include "common/text.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <algorithm>
#include <atomic>
#include <memory>

namespace tarvex {

namespace {
// Read by queries on other threads.
std::atomic<int>& timeoutStorage()
{
    static std::atomic<int> ms{kVersionQueryDefaultTimeoutMs};
    return ms;
}
} // namespace

int versionQueryTimeoutMs()
{
    return timeoutStorage();
}
void setVersionQueryTimeoutMs(int ms)
{
    timeoutStorage() = ms > 0 ? ms : kVersionQueryDefaultTimeoutMs;
}

int versionNumber(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString t = trimBlanks(blank < 0 ? text : text.mid(blank + 1));
    if (t.size() < 5)
        return -1;
    // Character 2 is the point of "d.ddd".
    const QString digits = QString(t.at(0)) + t.mid(2, 3);
    return parseInt32(digits).value_or(-1);
}

bool isNewerVersion(const QString& answer)
{
    const QString upper = trimUpper(answer);
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int local = versionNumber(kProgramVersion);
    const int remote = versionNumber(trimBlanks(answer));
    return local != -1 && remote != -1 && remote > local;
}

namespace {

// The header of an answer is a few hundred bytes; one longer than this is no version answer.
constexpr qsizetype kHeaderMaxBytes = 8 * 1024;
constexpr int kMaxRedirects = 3;
// How often a query on a thread of its own looks whether that thread is asked to stop.
constexpr int kInterruptionPollMs = 50;

bool interrupted()
{
    return QThread::currentThread()->isInterruptionRequested();
}

struct HttpAnswer {
    enum class State { Incomplete, Complete, Broken };
    State state = State::Incomplete;
    int status = 0;
    QByteArray location; // of a redirect
    QByteArray body;
};

// Reads a chunked body from data; Incomplete until the last (empty) chunk is in.
HttpAnswer::State dechunk(const QByteArray& data, QByteArray& body)
{
    body.clear();
    qsizetype at = 0;
    for (;;) {
        const qsizetype end = data.indexOf("\r\n", at);
        if (end < 0)
            return data.size() - at > 64 ? HttpAnswer::State::Broken : HttpAnswer::State::Incomplete;
        QByteArray sizeText = data.mid(at, end - at);
        if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
            sizeText = sizeText.left(semicolon);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > kVersionAnswerMaxBytes + 1)
            return HttpAnswer::State::Broken;
        at = end + 2;
        if (size == 0)
            return HttpAnswer::State::Complete; // trailers, if any, are not needed
        if (data.size() < at + size + 2)
            return HttpAnswer::State::Incomplete;
        body += data.mid(at, qsizetype(size));
        if (body.size() > kVersionAnswerMaxBytes)
            return HttpAnswer::State::Broken;
        at += qsizetype(size) + 2;
    }
}

// What the bytes received so far say; closed: the server has closed the connection.
HttpAnswer parseAnswer(const QByteArray& data, bool closed)
{
    HttpAnswer answer;
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        answer.state
            = closed || data.size() > kHeaderMaxBytes ? HttpAnswer::State::Broken : HttpAnswer::State::Incomplete;
        return answer;
    }
    answer.state = HttpAnswer::State::Broken;
    if (headerEnd > kHeaderMaxBytes)
        return answer;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QByteArray statusLine = lines.first().trimmed();
    if (!(statusLine.startsWith("HTTP/1.0 ") || statusLine.startsWith("HTTP/1.1 ")) || statusLine.size() < 12)
        return answer;
    bool ok = false;
    answer.status = statusLine.mid(9, 3).toInt(&ok);
    if (!ok || answer.status < 200)
        return answer;
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            length = value.toLongLong(&ok);
            if (!ok || length < 0)
                return answer;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            answer.location = value;
        }
    }
    const QByteArray rest = data.mid(headerEnd + 4);
    if (chunked) {
        answer.state = dechunk(rest, answer.body);
        if (answer.state == HttpAnswer::State::Incomplete && closed)
            answer.state = HttpAnswer::State::Broken;
        return answer;
    }
    if (length >= 0) {
        if (length > kVersionAnswerMaxBytes) {
            answer.body = QByteArray(kVersionAnswerMaxBytes + 1, ' '); // over-long: never an answer
            answer.state = HttpAnswer::State::Complete;
            return answer;
        }
        if (rest.size() >= length) {
            answer.body = rest.left(qsizetype(length));
            answer.state = HttpAnswer::State::Complete;
        } else {
            answer.state = closed ? HttpAnswer::State::Broken : HttpAnswer::State::Incomplete;
        }
        return answer;
    }
    // Neither a length nor chunks: the body ends with the connection.
    answer.body = rest;
    answer.state = closed ? HttpAnswer::State::Complete : HttpAnswer::State::Incomplete;
    return answer;
}

// One GET of url, over a socket of this thread, until deadline. Reads at most a header and an
// answer's worth of bytes, so no server can keep it busy or fill the memory.
HttpAnswer getOnce(const QUrl& url, const QDeadlineTimer& deadline)
{
    HttpAnswer answer;
    answer.state = HttpAnswer::State::Broken;
    const bool tls = url.scheme() == QLatin1String("https");
    if ((!tls && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return answer;
    std::unique_ptr<QTcpSocket> socket;
#if QT_CONFIG(ssl)
    if (tls && QSslSocket::supportsSsl())
        socket = std::make_unique<QSslSocket>();
#endif
    if (tls && !socket)
        return answer;
    if (!socket)
        socket = std::make_unique<QTcpSocket>();

    const quint16 port = quint16(url.port(tls ? 443 : 80));
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0)
        host += ':' + QByteArray::number(port);
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // A plain one-shot request: no cookies, no compression, no kept connection.
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nAccept: */*\r\nConnection: close\r\nUser-Agent: Tarvex/" + kProgramVersion.toLatin1() + "\r\n\r\n";

    constexpr qsizetype kMaxBytes = kHeaderMaxBytes + kVersionAnswerMaxBytes + 1024;
    QByteArray received;
    QEventLoop loop;
    bool closed = false;
    bool ended = false;
    const auto update = [&] {
        if (ended)
            return;
        received += socket->read(kMaxBytes + 1 - received.size());
        answer = parseAnswer(received, closed);
        if (received.size() > kMaxBytes && answer.state == HttpAnswer::State::Incomplete)
            answer.state = HttpAnswer::State::Broken;
        if (answer.state != HttpAnswer::State::Incomplete) {
            ended = true;
            loop.quit();
        }
    };
    const auto fail = [&] {
        if (ended)
            return;
        ended = true;
        answer.state = HttpAnswer::State::Broken;
        loop.quit();
    };
    const auto send = [&] { socket->write(request); };
#if QT_CONFIG(ssl)
    if (tls)
        QObject::connect(static_cast<QSslSocket*>(socket.get()), &QSslSocket::encrypted, &loop, send);
    else
#endif
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, update);
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] {
        closed = true;
        update();
        fail(); // closed before the answer could even be judged
    });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            closed = true;
            update();
        }
        fail();
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, fail);
    // A thread that is asked to stop (the program closes) ends its query at once.
    QTimer interruption;
    interruption.setInterval(kInterruptionPollMs);
    QObject::connect(&interruption, &QTimer::timeout, &loop, [&] {
        if (interrupted())
            fail();
    });

#if QT_CONFIG(ssl)
    if (tls)
        static_cast<QSslSocket*>(socket.get())->connectToHostEncrypted(url.host(), port);
    else
#endif
        socket->connectToHost(url.host(), port);
    if (!ended) {
        timer.start(std::max<qint64>(deadline.remainingTime(), 0));
        interruption.start();
        // Timers, painting and network events go on; clicks and keys wait until the answer is in.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    socket->disconnect(&loop);
    socket->abort(); // at once: nothing waits for the server
    return answer;
}

} // namespace

QString fetchVersionAnswer()
{
    // One deadline for the whole query, redirects included.
    const QDeadlineTimer deadline(versionQueryTimeoutMs());
    QUrl url(versionQueryUrl());
    for (int redirects = 0;; ++redirects) {
        if (interrupted())
            return QString();
        const HttpAnswer answer = getOnce(url, deadline);
        if (answer.state != HttpAnswer::State::Complete)
            return QString();
        if (answer.status >= 200 && answer.status < 300)
            return answer.body.size() <= kVersionAnswerMaxBytes ? QString::fromLatin1(answer.body) : QString();
        const bool redirect = answer.status == 301 || answer.status == 302 || answer.status == 303
            || answer.status == 307 || answer.status == 308;
        if (!redirect || answer.location.isEmpty() || redirects == kMaxRedirects || deadline.hasExpired())
            return QString();
        const QUrl next = url.resolved(QUrl::fromEncoded(answer.location));
        // Never from an encrypted query to a plain one.
        if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
            return QString();
        url = next;
    }
}

bool checkForNewVersion()
{
    return isNewerVersion(fetchVersionAnswer());
}

} // namespace tarvex
