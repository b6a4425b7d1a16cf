#include "app/gui/EndSignals.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The data folder of an installed program is ~/.local/share/tarvex, and the desktop matches
    // the windows with tarvex.desktop.
    QCoreApplication::setApplicationName(QStringLiteral("tarvex"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvex"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tarvex/tarvex-256.png")));
    tarvex::EndSignals endSignals; // before anything the settings could lose
    const tarvex::ProgramLocation location = tarvex::locateProgram(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    tarvex::ProgramStart program(location, nullptr, tarvex::ProgramStart::Windows::AfterFirstShow);
    QObject::connect(&endSignals, &tarvex::EndSignals::endRequested, &app,
        [&program] { tarvex::EndSignals::endAsAtClose(&program.mainWindow()); });
    program.showMainWindow();
    return app.exec();
}
