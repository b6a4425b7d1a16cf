#pragma once
// Windows on screens of chosen sizes: the offscreen platform, told by a configuration file to
// have those screens (and the frames of a window system), so a window sees the room a real
// screen of that size leaves it. For the window tests and the picture tool.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QtTest>

namespace tarvex {

// Call before the QApplication is made: screens of the given sizes, side by side from the
// left, the first one primary. Returns the configuration file, which must stay until the
// application has started.
inline QString useVirtualScreens(const QList<QSize>& sizes)
{
    QStringList screens;
    int left = 0;
    for (const QSize& size : sizes) {
        screens.append(QStringLiteral(R"({"name": "Screen%1", "x": %2, "y": 0, "width": %3, "height": %4,)"
                                      R"( "logicalDpi": 96, "logicalBaseDpi": 96})")
                           .arg(screens.size() + 1)
                           .arg(left)
                           .arg(size.width())
                           .arg(size.height()));
        left += size.width();
    }
    const QString path
        = QDir(QDir::tempPath())
              .filePath(QStringLiteral("tarvex-screens-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [%1]})")
                       .arg(screens.join(QLatin1String(", ")))
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path).toLocal8Bit());
    return path;
}

// One screen of width x height.
inline QString useVirtualScreen(int width, int height)
{
    return useVirtualScreens({QSize(width, height)});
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
