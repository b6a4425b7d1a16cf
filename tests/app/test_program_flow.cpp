// The whole road of Step 5 through the real program: compile, write the images, check that the
// device answers (127.0.0.1), write the job file, run the update tool and come back to the window.
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "pargen/gui/TFParGen.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/UpdateStandIns.h"
#include "support/WindowDriver.h"
#include "update/EchoClient.h"
#include "update/gui/TFBoot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDomDocument>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

// Each test starts its own program on a fresh temporary folder and creates a configuration through
// the program's context where it needs one. Windows are driven by code registered before the
// button is pressed, because the press returns only after the window has closed.
class TestProgramFlow : public QObject {
    Q_OBJECT
private slots:
    void updateDeviceRunsTheWholeRoad();
    void compileFailureStopsBeforeTheWindow();
    void otherAddressThanTheConfigurationsAsksFirst();
    void windowsFollowTheFirstPaint();
};

void TestProgramFlow::updateDeviceRunsTheWholeRoad()
{
    IcmpEchoClient probe;
    // Only an Error outcome skips the test. Any other outcome means that a socket could be opened,
    // and the test goes on.
    if (probe.echo(QStringLiteral("127.0.0.1"), "127.0.0.1", 400).kind == EchoOutcome::Kind::Error)
        QSKIP("no ICMP socket may be opened here");

    QTemporaryDir dir;
    // A stand-in update tool: records that it ran and which job it found, then ends.
    QVERIFY(!writeUpdateTool(
        dir.path(), "cp \"$(dirname \"$0\")/Ethernet_Update.xml\" \"$(dirname \"$0\")/job-seen.xml\"\n")
                 .isEmpty());

    ScriptedMessages messages;
    ProgramStart program(dir.path(), &messages);
    ProgramContext& ctx = program.context();
    // Creating the configuration also makes it the active one, so the paths in ctx.folders point
    // into it from here on. It has to come before the file is written below.
    QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Plant")), 0);
    // The converter's address in the configuration is the one the update goes to: no question.
    writeFile(ctx.folders.parGenFile,
        "<Par_Gen><BACnet_IP1>127</BACnet_IP1><BACnet_IP2>0</BACnet_IP2><BACnet_IP3>0</BACnet_IP3>"
        "<BACnet_IP4>1</BACnet_IP4><BACnet_Type>1</BACnet_Type></Par_Gen>");

    // This only fetches the window. It is opened by the click on Btn_CreateBin, after the images
    // have been compiled.
    TFBoot& boot = program.updateDevice();
    bool windowSeen = false;
    whileOpen(&boot, [&] {
        windowSeen = boot.isVisible();
        // The type comes from the BACnet_Type element written above, after the program had
        // started.
        QCOMPARE(boot.bacnetType(), 1);
        QCOMPARE(find<QLabel>(boot, QStringLiteral("L_Configuration_Name"))->text(), QStringLiteral("Plant"));
        const char* names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
        const char* parts[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            find<QLineEdit>(boot, QLatin1String(names[i]))->setText(QLatin1String(parts[i]));
        find<QComboBox>(boot, QStringLiteral("CB_Update_Options"))->setCurrentIndex(2);
        click(find(boot, QStringLiteral("Btn_Update")));
        QVERIFY(boot.isVisible()); // the window stays open after the tool
    });
    QTest::mouseClick(find(program.mainWindow(), QStringLiteral("Btn_CreateBin")), Qt::LeftButton);

    // The checks inside the lambda do not run at all if the window never opens; without this flag
    // the test could miss that.
    QVERIFY(windowSeen);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(readBytes(ctx.folders.binDir() + QStringLiteral("/bank1.bin")).size(), 2048);
    QCOMPARE(readBytes(ctx.folders.binDir() + QStringLiteral("/bank2.bin")).size(), 57600);
    // The four address fields come back joined as one dotted address.
    QCOMPARE(ctx.settings.lastIPAddress, QStringLiteral("127.0.0.1"));
    QCOMPARE(boot.lastOptionIndex(), 2);

    const QByteArray job = readBytes(dir.filePath(QStringLiteral("job-seen.xml")));
    QDomDocument doc;
    QVERIFY(doc.setContent(job));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("IP_Address_Dev")).text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(root.firstChildElement(QStringLiteral("Protections")).firstChildElement().text(), QStringLiteral("0x160"));
    QCOMPARE(
        root.firstChildElement(QStringLiteral("Operations")).elementsByTagName(QStringLiteral("Operation")).size(), 2);
}

// The address the images carry is that of the configuration's ParGen.xml; the window asks before
// it sends them to a device at another address, and sends nothing on No.
void TestProgramFlow::otherAddressThanTheConfigurationsAsksFirst()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramStart program(dir.path(), &messages);
    ProgramContext& ctx = program.context();
    QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Hall 2")), 0);
    writeFile(ctx.folders.parGenFile,
        "<Par_Gen><BACnet_IP1>10</BACnet_IP1><BACnet_IP2>1</BACnet_IP2><BACnet_IP3>20</BACnet_IP3>"
        "<BACnet_IP4>30</BACnet_IP4><BACnet_Type>0</BACnet_Type></Par_Gen>");

    TFBoot& boot = program.updateDevice();
    whileOpen(&boot, [&] {
        const char* names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
        const char* parts[] = {"10", "1", "20", "31"};
        for (int i = 0; i < 4; ++i)
            find<QLineEdit>(boot, QLatin1String(names[i]))->setText(QLatin1String(parts[i]));
        // The answer No has to be in place before the click, because the question is asked during
        // it.
        messages.answers = {false};
        click(find(boot, QStringLiteral("Btn_Update")));
        QVERIFY(boot.isVisible());
    });
    QTest::mouseClick(find(program.mainWindow(), QStringLiteral("Btn_CreateBin")), Qt::LeftButton);

    // The whole list is compared, so a second question or an error after the No would fail here.
    QCOMPARE(messages.texts(),
        QStringList{
            QStringLiteral("The address 10.1.20.31 is not the converter address 10.1.20.30 of the configuration "
                           "\"Hall 2\". Send the update to 10.1.20.31 anyway?")});
    // A refused update leaves no trace: neither a job file nor, below, the refused address as the
    // last one used.
    QVERIFY(!QFileInfo::exists(ctx.folders.jobFile()));
    QVERIFY(ctx.settings.lastIPAddress != QStringLiteral("10.1.20.31"));
}

void TestProgramFlow::compileFailureStopsBeforeTheWindow()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramStart program(dir.path(), &messages);
    ProgramContext& ctx = program.context();
    QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Plant")), 0);
    // The elements are never closed, so the file cannot be parsed and the compile must fail on it.
    writeFile(ctx.folders.bacnetMasterAccessFile, "<BACnet_Master_Access><BACnet_Read>");
    // As long as a real bank1.bin, which is 2048 bytes, but filled with a marker. The size alone
    // would not reveal a rewritten image, the content does.
    const QByteArray oldImage(2048, 'x');
    writeFile(ctx.folders.binDir() + QStringLiteral("/bank1.bin"), oldImage);

    bool windowOpened = false;
    // The lambda runs only if the window opens after all, and then sets the flag that must stay
    // false.
    whileOpen(&program.updateDevice(), [&] { windowOpened = program.updateDevice().isVisible(); });
    QTest::mouseClick(find(program.mainWindow(), QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    // Lets events still queued run, so a window opening late is noticed before the flag is
    // checked.
    QCoreApplication::processEvents();

    QVERIFY(!windowOpened);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("BACnet_Master_Access.xml")));
    // The failed compile must leave the earlier image byte for byte as it was.
    QCOMPARE(readBytes(ctx.folders.binDir() + QStringLiteral("/bank1.bin")), oldImage);
}

void TestProgramFlow::windowsFollowTheFirstPaint()
{
    QTemporaryDir dir;
    // Shared by both programs below, so the check at the end covers the two starts together.
    ScriptedMessages messages;
    {
        // The program shows its main window first and builds the editor windows right after.
        ProgramStart program(dir.path(), &messages, ProgramStart::Windows::AfterFirstShow);
        // The editor windows are children of the main window, so findChild() tells whether they
        // have been built yet.
        QVERIFY(!program.mainWindow().findChild<TFParGen*>());
        program.showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));
        // The windows are built from the event loop after the first show, so this check is
        // repeated until it holds or times out.
        QTRY_VERIFY(program.mainWindow().findChild<TFParGen*>());
    }
    {
        // A step pressed before that still opens its window.
        ProgramStart program(dir.path(), &messages, ProgramStart::Windows::AfterFirstShow);
        QCOMPARE(createConfiguration(program.context().folders, QStringLiteral("Plant")), 0);
        bool opened = false;
        // Queued before the click, the timer fires in the event loop that the opened window runs.
        // The main window is never shown in this block, so the press itself must get the window
        // built.
        QTimer::singleShot(0, &program.mainWindow(), [&] {
            auto* window = program.mainWindow().findChild<TFParGen*>();
            opened = window && window->isVisible();
            // Closing the window ends its loop and lets the click below return. If no window was
            // found, opened stays false and the test fails.
            if (window)
                window->done(QDialog::Rejected);
        });
        QTest::mouseClick(find(program.mainWindow(), QStringLiteral("Btn_Prm_Gen")), Qt::LeftButton);
        QVERIFY(opened);
    }
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestProgramFlow)
#include "test_program_flow.moc"
