// The program's own start (what src/main.cpp does), ending as soon as the main window is shown.
// With the argument "bacnet" it goes on to open Set BACnet Access on the configuration and ends
// once that window is shown, for the peak memory of the largest window.
#include "FirstShow.h"

#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "bacnet/gui/TFBACnetAccess.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv)
{
    const bool bacnet = argc > 1 && std::strcmp(argv[1], "bacnet") == 0;
    QApplication app(argc, argv);
    tarvex::ProgramStart program(
        QCoreApplication::applicationDirPath(), nullptr, tarvex::ProgramStart::Windows::AfterFirstShow);
    if (bacnet) {
        FirstShow first(&program.setBACnetAccess());
        program.showMainWindow();
        QTimer::singleShot(0, &app, [&program] { program.setBACnetAccess().show(); });
        return app.exec();
    }
    FirstShow first(&program.mainWindow());
    program.showMainWindow();
    return app.exec();
}
