#include "app/VersionCheck.h"

#include "common/constants.h"
#include "common/text.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace tarvex {

namespace {
int& timeoutStorage()
{
    static int ms = kVersionQueryDefaultTimeoutMs;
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

int Conv_Version(const QString& Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString t = trimBlanks(blank < 0 ? Ver_str : Ver_str.mid(blank + 1));
    if (t.size() < 5)
        return -1;
    // Character 2 is the point of "d.ddd".
    const QString digits = QString(t.at(0)) + t.mid(2, 3);
    return parseInt32(digits).value_or(-1);
}

bool Check_Version(const QString& answer)
{
    const QString upper = trimUpper(answer);
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int local = Conv_Version(kProgramVersion);
    const int remote = Conv_Version(trimBlanks(answer));
    return local != -1 && remote != -1 && remote > local;
}

QString fetchVersionAnswer()
{
    // A fresh manager each time: an empty cookie jar, no cache, no kept connections.
    QNetworkAccessManager manager;

    QNetworkRequest request{QUrl(versionQueryUrl())};
    // The server expects a plain one-shot request: no cookies, no HTTP/2, no kept connection.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Connection", "close");
    request.setMaximumRedirectsAllowed(3);

    QPointer<QNetworkReply> reply = manager.get(request);
    QByteArray body;
    bool failed = false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);

    auto fail = [&] {
        if (failed)
            return;
        failed = true;
        if (reply)
            reply->abort();
        loop.quit();
    };
    QObject::connect(&deadline, &QTimer::timeout, &loop, fail);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->read(kVersionAnswerMaxBytes + 1 - body.size());
        if (body.size() > kVersionAnswerMaxBytes)
            fail();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!reply->isFinished()) {
        deadline.start(versionQueryTimeoutMs());
        // Timers and network events go on; clicks and keys wait until the answer is in.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    deadline.stop();

    QString answer;
    if (!failed && reply && reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status < 300) {
            body += reply->read(kVersionAnswerMaxBytes + 1 - body.size());
            if (body.size() <= kVersionAnswerMaxBytes)
                answer = QString::fromLatin1(body);
        }
    }
    if (reply) {
        reply->disconnect(&loop);
        delete reply.data();
    }
    return answer;
}

bool checkForNewVersion()
{
    return Check_Version(fetchVersionAnswer());
}

} // namespace tarvex
