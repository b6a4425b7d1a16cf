#pragma once
// Window tests on a screen of a chosen size: the offscreen platform, told by a configuration
// file to have one screen of width x height (and the frames of a window system), so a window
// sees the room a real screen of that size leaves it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace tarvex {

// Call before the QApplication is made; returns the configuration file, which must stay until
// the application has started.
inline QString useVirtualScreen(int width, int height)
{
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("tarvex-screen-%1x%2-%3.json")
                                           .arg(width)
                                           .arg(height)
                                           .arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Screen", "x": 0, "y": 0,)"
                                  R"( "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path).toLocal8Bit());
    return path;
}

} // namespace tarvex

// QTEST_MAIN, with the screen of the given size.
#define TARVEX_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        const QString screenFile = tarvex::useVirtualScreen(width, height);                                            \
        QApplication app(argc, argv);                                                                                  \
        QFile::remove(screenFile);                                                                                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
