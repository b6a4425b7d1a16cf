#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    tarvex::ProgramStart program(
        QCoreApplication::applicationDirPath(), nullptr, tarvex::ProgramStart::Windows::AfterFirstShow);
    program.showMainWindow();
    return app.exec();
}
