#pragma once
// For the start-up measurement: once the window has been shown (its first expose handled, which
// paints it), prints "shown <steady-clock nanoseconds>" on standard output and ends the event loop.

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

class FirstShow : public QObject {
public:
    explicit FirstShow(QWidget* window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!reported_ && event->type() == QEvent::Expose && watched == window_->windowHandle()) {
            reported_ = true;
            // Queued, so it runs after the expose (and its painting) is done.
            QMetaObject::invokeMethod(
                this,
                [] {
                    const auto now = std::chrono::steady_clock::now().time_since_epoch();
                    std::printf("shown %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
    bool reported_ = false;
};
