#include "app/gui/EndSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvex {

namespace {

// The handler may only write a byte (async-signal-safe); the event loop reads it.
int g_pipe[2] = {-1, -1};

void onSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(g_pipe[1], &byte, 1) == 1)
            emit endRequested(byte);
    });
    handle(SIGTERM, onSignal);
    handle(SIGHUP, onSignal);
}

EndSignals::~EndSignals()
{
    if (!notifier_)
        return;
    handle(SIGTERM, SIG_DFL);
    handle(SIGHUP, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void EndSignals::endAsAtClose(QWidget* mainWindow)
{
    // Innermost first: a message box, then the window that asked it.
    for (int guard = 0; guard < 16; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == mainWindow)
            break;
        dialog->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents();
        if (QApplication::activeModalWidget() == dialog)
            break; // it did not go: leave the rest to the close below
    }
    mainWindow->close();
}

} // namespace tarvex
