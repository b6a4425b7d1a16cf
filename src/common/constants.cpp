/*
 * Keeps the server address in one mutex-guarded string and builds the page addresses from a fresh
 * copy at each call, so a changed address shows in the next one built.
 */
#include "common/constants.h"

#include <QMutex>
#include <QMutexLocker>

namespace tarvex {

namespace {
// The version check reads the address on a thread of its own while tests may set it.
QMutex& serverUrlMutex()
{
    static QMutex mutex;
    return mutex;
}
QString& serverUrlStorage()
{
    static QString url = QStringLiteral(TARVEX_SERVER_URL);
    return url;
}

// Gives the same result whether or not the address was set with a closing slash; an empty one
// becomes "/".
QString withSlash(QString url)
{
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}
} // namespace

QString serverUrl()
{
    const QMutexLocker lock(&serverUrlMutex());
    // The copy is made before the lock is released, so a later set cannot touch it.
    return serverUrlStorage();
}
void setServerUrl(const QString& url)
{
    const QMutexLocker lock(&serverUrlMutex());
    serverUrlStorage() = url;
}

QString homePageUrl()
{
    return withSlash(serverUrl()) + QStringLiteral("HOME/default.asp?frompg=") + kSoftwareCode;
}
QString downloadPageUrl()
{
    return withSlash(serverUrl()) + QStringLiteral("Home/download/download.asp#") + kDeviceCode;
}
QString versionQueryUrl()
{
    return withSlash(serverUrl()) + QStringLiteral("home/download/GetversionSW.asp?nomesw=") + kSoftwareCode;
}

} // namespace tarvex
