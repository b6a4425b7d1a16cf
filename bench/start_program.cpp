// The program's own start (what src/main.cpp does), ending as soon as the main window is shown.
#include "FirstShow.h"

#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tarvex::ProgramStart program(
        QCoreApplication::applicationDirPath(), nullptr, tarvex::ProgramStart::Windows::AfterFirstShow);
    FirstShow first(&program.mainWindow());
    program.showMainWindow();
    return app.exec();
}
