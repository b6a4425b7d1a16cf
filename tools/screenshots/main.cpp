// Renders the pictures of the windows offscreen.
//
//   tarvex_screenshots [--readme DIR] [--windows DIR]
//
// --readme writes the README's pictures (docs/images) from a sample configuration; --windows
// writes the pictures of each window's states, for a person to look at.

#include "Pictures.h"
#include "support/VirtualScreen.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QString readmeDir;
    QString windowsDir;
    bool usage = argc < 3 || argc % 2 == 0;
    for (int i = 1; !usage && i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--readme") == 0)
            readmeDir = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--windows") == 0)
            windowsDir = QString::fromLocal8Bit(argv[i + 1]);
        else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s [--readme DIR] [--windows DIR]\n", argv[0]);
        return 2;
    }
    // The pictures are those of the offscreen platform, whatever the desktop: a screen with room
    // for every window, and beside it a 1366 x 768 one, for the windows on a small screen.
    const QString screens = tarvex::useVirtualScreens({QSize(1600, 1000), QSize(1366, 768)});
    QApplication app(argc, argv);
    QFile::remove(screens);
    app.setAttribute(Qt::AA_Use96Dpi, true);

    // QTest reads its own options from the command line: give it the program name only.
    int testArgc = 1;
    int failed = 0;
    using namespace tarvex::screenshots;
    if (!readmeDir.isEmpty()) {
        setOutputDir(readmeDir);
        failed += runReadmePictures(testArgc, argv);
    }
    if (!windowsDir.isEmpty()) {
        setOutputDir(windowsDir);
        failed += runWindowPictures(testArgc, argv);
    }
    return failed == 0 ? 0 : 1;
}
