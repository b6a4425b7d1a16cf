#pragma once
// A desktop's log-out sends SIGTERM, a closed terminal SIGHUP: either used to end the program on
// the spot, and the settings it keeps at its close were lost. EndSignals turns both into a
// request the event loop answers as it answers the close box.

#include <QObject>

class QSocketNotifier;

namespace tarvex {

class EndSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers of SIGTERM and SIGHUP for as long as the object lives (one at a time).
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

    // Ends the program as its close box does: the open windows are left as Cancel leaves them,
    // without questions, and the main window closes, which saves Tarvex.xml.
    static void endAsAtClose(QWidget* mainWindow);

signals:
    void endRequested(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tarvex
