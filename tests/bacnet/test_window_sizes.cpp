// Window sizes: Set BACnet Access opens as tall as the screen allows, and a resizable window
// comes back at the size it was left at, through Tarvex.xml too, never larger than its screen.

#include "bacnet/gui/TFBACnetAccess.h"
#include "program/ProgramSettings.h"
#include "support/Files.h"
#include "support/TemporaryProgram.h"
#include "support/VirtualScreen.h"
#include "support/WindowDriver.h"

#include <QScreen>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Gives a test a program context, ctx, with an open configuration whose Par_Gen file says
// BACnet_Type 0. The tests make it before the window, which is constructed on that ctx.
struct Fixture : TemporaryProgram {
    Fixture()
    {
        openConfiguration();
        writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    }
};

// Matches the full geometry, not the available one, so a panel or reserved strip would not matter.
// It relies on main making screens of different sizes. There is no null to check for: qFatal ends
// the program when nothing matches.
QScreen* screenOfSize(int width, int height)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().size() == QSize(width, height))
            return screen;
    }
    qFatal("no virtual screen of that size");
}

void closeWithEscape(QWidget& window)
{
    QTest::keyClick(&window, Qt::Key_Escape);
    // Polls with the event loop running, so a close that takes effect later still counts. A
    // failure returns from this helper alone, and the calling test function goes on to its next
    // line.
    QTRY_VERIFY(!window.isVisible());
}

} // namespace

// The window tests each build their own Fixture, so a size stored in one ctx.settings does not
// reach the next test. The settings file test needs no window at all.
class TestWindowSizes : public QObject {
    Q_OBJECT
private slots:
    void bacnetAccessFillsTheScreenHeight()
    {
        Fixture f;
        TFBACnetAccess window(f.ctx, nullptr);
        showAndWait(window);
        const QRect room = window.screen()->availableGeometry();
        // The limit of 900 below has a meaning on the 1080 high screen alone, so the test first
        // makes sure that the window opened there.
        QCOMPARE(window.screen()->geometry().size(), QSize(1920, 1080));
        QVERIFY2(window.height() > 900, qPrintable(QString::number(window.height())));
        // height() leaves out the window frame, frameGeometry() includes it: the window must be
        // tall and still fit with its title bar.
        QVERIFY(room.contains(window.frameGeometry()));
        closeWithEscape(window);
    }

    // Checks the size over two distances: the same window object hidden and shown again, then a
    // new window in a new context that knows the size from the settings file alone.
    void resizedWindowComesBackAtItsSize()
    {
        Fixture f;
        // Fits well inside the 1920x1080 screen, so limiting to the screen cannot change it and
        // the comparisons can be exact.
        const QSize chosen(1100, 640);
        {
            TFBACnetAccess window(f.ctx, nullptr);
            showAndWait(window);
            window.resize(chosen);
            closeWithEscape(window);
            showAndWait(window);
            QCOMPARE(window.size(), chosen);
            closeWithEscape(window);
        }
        // A program start later: the size came through Tarvex.xml.
        const QString file = f.filePath(QStringLiteral("Tarvex.xml"));
        QVERIFY(writeSettingsFile(file, f.ctx.settings, QStringLiteral("Plant")).ok);
        // A second context with settings of its own, so the size can reach it through the file
        // alone. The first fixture stays alive, because the file's path comes from it.
        Fixture restarted;
        QString name;
        QCOMPARE(readSettingsFile(file, restarted.ctx.settings, name), XmlLoad::Status::Ok);
        TFBACnetAccess window(restarted.ctx, nullptr);
        showAndWait(window);
        QCOMPARE(window.size(), chosen);
        closeWithEscape(window);
    }

    void sizeLargerThanTheScreenIsClamped()
    {
        Fixture f;
        // The sizes are keyed by the window's class name. 1900x1040 would fit the large screen but
        // not the 800x600 one.
        f.ctx.settings.windowSizes[QStringLiteral("TFBACnetAccess")] = QSize(1900, 1040);
        TFBACnetAccess window(f.ctx, nullptr);
        QScreen* small = screenOfSize(800, 600);
        // Screen and position are both set before the first show, so the window already belongs to
        // the small screen when it appears.
        window.setScreen(small);
        window.move(small->geometry().topLeft());
        showAndWait(window);
        const QRect room = window.screen()->availableGeometry();
        // Without this check a window that had stayed on the large screen could pass the next one
        // and prove nothing about the limit.
        QCOMPARE(window.screen()->geometry().size(), QSize(800, 600));
        QVERIFY2(room.contains(window.frameGeometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(window.frameGeometry().x())
                           .arg(window.frameGeometry().y())
                           .arg(window.frameGeometry().width())
                           .arg(window.frameGeometry().height())));
        closeWithEscape(window);
    }

    // The groups text is pasted as it stands into the settings file. The size column counts only
    // in rows where stored is true.
    void settingsFileSizes_data()
    {
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QSize>("size");
        QTest::newRow("file without sizes") << QByteArray() << false << QSize();
        QTest::newRow("kept size") << QByteArray("<windowsizes><TFSite>700,500</TFSite></windowsizes>") << true
                                   << QSize(700, 500);
        // One number without a comma and second number gives no size, so the TFSite entry must be
        // absent rather than half filled.
        QTest::newRow("not a size") << QByteArray("<windowsizes><TFSite>700</TFSite></windowsizes>") << false
                                    << QSize();
        QTest::newRow("negative") << QByteArray("<windowsizes><TFSite>-5,400</TFSite></windowsizes>") << false
                                  << QSize();
    }
    void settingsFileSizes()
    {
        QFETCH(QByteArray, groups);
        QFETCH(bool, stored);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tarvex.xml"));
        writeFile(file,
            "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
            "<lastlang><language>Italiano</language></lastlang>"
                + groups + "</Conf_Settings>");
        ProgramSettings settings;
        QString name;
        QCOMPARE(readSettingsFile(file, settings, name), XmlLoad::Status::Ok);
        // Language and project name are compared in the bad rows too: an unusable size must not
        // cost the rest of the file.
        QCOMPARE(settings.language, QStringLiteral("Italiano"));
        QCOMPARE(name, QStringLiteral("Plant"));
        const auto found = settings.windowSizes.find(QStringLiteral("TFSite"));
        QCOMPARE(found != settings.windowSizes.end(), stored);
        // The comparison above has already returned if found and stored disagree, so found can be
        // dereferenced here.
        if (stored)
            QCOMPARE(found->second, size);
    }
};

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which sets up its screens while it is constructed. The
    // returned file is removed once that is done.
    const QString screenFile = useVirtualScreens({QSize(1920, 1080), QSize(800, 600)});
    QApplication app(argc, argv);
    QFile::remove(screenFile);
    // Font sizes in pixels, and the layouts measured from them, then do not depend on the
    // resolution that a virtual screen reports.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowSizes tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_window_sizes.moc"
