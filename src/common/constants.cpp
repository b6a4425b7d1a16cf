#include "common/constants.h"

namespace tarvex {

namespace {
QString& serverUrlStorage()
{
    static QString url = QStringLiteral(TARVEX_SERVER_URL);
    return url;
}

QString withSlash(QString url)
{
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}
} // namespace

QString serverUrl()
{
    return serverUrlStorage();
}
void setServerUrl(const QString& url)
{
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
