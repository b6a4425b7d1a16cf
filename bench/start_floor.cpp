// The floors of the start-up measurement: a QApplication showing one empty window of the main
// window's size, ending as soon as it is shown. With the argument "text" the window holds one
// line of text, so that the font set-up (which any window with text pays) is in the floor too.
#include "FirstShow.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    const bool text = argc > 1 && std::strcmp(argv[1], "text") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(694, 440);
    if (text)
        (new QLabel(QStringLiteral("DALI / BACnet Master - Converter"), &window))->move(16, 42);
    FirstShow first(&window);
    window.show();
    return app.exec();
}
