// The whole road of Step 5 through the real program: compile, write the images, check that the
// device answers (127.0.0.1), write the job file, run the update tool and come back to the window.
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "pargen/gui/TFParGen.h"
#include "update/EchoClient.h"
#include "update/gui/TFBoot.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tarvex;

class TestProgramFlow : public QObject {
    Q_OBJECT
private slots:
    void updateDeviceRunsTheWholeRoad();
    void compileFailureStopsBeforeTheWindow();
    void windowsFollowTheFirstPaint();
};

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

void TestProgramFlow::updateDeviceRunsTheWholeRoad()
{
    IcmpEchoClient probe;
    if (probe.echo(QStringLiteral("127.0.0.1"), "127.0.0.1", 400).kind == EchoOutcome::Kind::Error)
        QSKIP("no ICMP socket may be opened here");

    QTemporaryDir dir;
    // A stand-in update tool: records that it ran and which job it found, then ends.
    const QString tool = dir.filePath(QStringLiteral("Ethernet_Update"));
    writeFile(tool, "#!/bin/sh\ncp \"$(dirname \"$0\")/Ethernet_Update.xml\" \"$(dirname \"$0\")/job-seen.xml\"\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ScriptedMessages messages;
    ProgramStart program(dir.path(), &messages);
    ProgramContext& ctx = program.context();
    QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Plant")), 0);
    writeFile(ctx.folders.parGenFile, "<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>");

    TFBoot& boot = program.updateDevice();
    bool windowSeen = false;
    QTimer::singleShot(0, &boot, [&] {
        windowSeen = boot.isVisible();
        QCOMPARE(boot.bacnetType(), 1);
        const char* names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
        const char* parts[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            boot.findChild<QLineEdit*>(QLatin1String(names[i]))->setText(QLatin1String(parts[i]));
        boot.findChild<QComboBox*>(QStringLiteral("CB_Update_Options"))->setCurrentIndex(2);
        QTest::mouseClick(boot.findChild<QAbstractButton*>(QStringLiteral("Btn_Update")), Qt::LeftButton);
        QVERIFY(boot.isVisible()); // the window stays open after the tool
        boot.reject();
    });
    QTest::mouseClick(
        program.mainWindow().findChild<QAbstractButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);

    QVERIFY(windowSeen);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(readAll(ctx.folders.binDir() + QStringLiteral("/bank1.bin")).size(), 2048);
    QCOMPARE(readAll(ctx.folders.binDir() + QStringLiteral("/bank2.bin")).size(), 57600);
    QCOMPARE(ctx.settings.lastIPAddress, QStringLiteral("127.0.0.1"));
    QCOMPARE(boot.lastOptionIndex(), 2);

    const QByteArray job = readAll(dir.filePath(QStringLiteral("job-seen.xml")));
    QDomDocument doc;
    QVERIFY(doc.setContent(job));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("IP_Address_Dev")).text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(root.firstChildElement(QStringLiteral("Protections")).firstChildElement().text(), QStringLiteral("0x160"));
    QCOMPARE(
        root.firstChildElement(QStringLiteral("Operations")).elementsByTagName(QStringLiteral("Operation")).size(), 2);
}

void TestProgramFlow::compileFailureStopsBeforeTheWindow()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramStart program(dir.path(), &messages);
    ProgramContext& ctx = program.context();
    QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Plant")), 0);
    writeFile(ctx.folders.bacnetMasterAccessFile, "<BACnet_Master_Access><BACnet_Read>");
    const QByteArray oldImage(2048, 'x');
    writeFile(ctx.folders.binDir() + QStringLiteral("/bank1.bin"), oldImage);

    bool windowOpened = false;
    QTimer::singleShot(0, &program.updateDevice(), [&] {
        windowOpened = program.updateDevice().isVisible();
        program.updateDevice().reject();
    });
    QTest::mouseClick(
        program.mainWindow().findChild<QAbstractButton*>(QStringLiteral("Btn_CreateBin")), Qt::LeftButton);
    QCoreApplication::processEvents();

    QVERIFY(!windowOpened);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("BACnet_Master_Access.xml")));
    QCOMPARE(readAll(ctx.folders.binDir() + QStringLiteral("/bank1.bin")), oldImage);
}

void TestProgramFlow::windowsFollowTheFirstPaint()
{
    QTemporaryDir dir;
    ScriptedMessages messages;
    {
        // The program shows its main window first and builds the editor windows right after.
        ProgramStart program(dir.path(), &messages, ProgramStart::Windows::AfterFirstShow);
        QVERIFY(!program.mainWindow().findChild<TFParGen*>());
        program.showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&program.mainWindow()));
        QTRY_VERIFY(program.mainWindow().findChild<TFParGen*>());
    }
    {
        // A step pressed before that still opens its window.
        ProgramStart program(dir.path(), &messages, ProgramStart::Windows::AfterFirstShow);
        QCOMPARE(createConfiguration(program.context().folders, QStringLiteral("Plant")), 0);
        bool opened = false;
        QTimer::singleShot(0, &program.mainWindow(), [&] {
            auto* window = program.mainWindow().findChild<TFParGen*>();
            opened = window && window->isVisible();
            if (window)
                window->done(QDialog::Rejected);
        });
        QTest::mouseClick(
            program.mainWindow().findChild<QAbstractButton*>(QStringLiteral("Btn_Prm_Gen")), Qt::LeftButton);
        QVERIFY(opened);
    }
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestProgramFlow)
#include "test_program_flow.moc"
