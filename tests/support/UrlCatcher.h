#pragma once
// What the program asks the desktop to open, caught instead of a web browser:
// QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open").

#include <QList>
#include <QObject>
#include <QUrl>

namespace tarvex::testing {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace tarvex::testing
