// Update Device asks before it sends a configuration to a device at another address than the one
// its images give the converter. That address is the one in the bank1.bin that Step 5 has just
// written: ParGen.xml's when it has one, and the image's own when it has none, which is not the
// address Set Communication starts from.
#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "pargen/gui/TFParGen.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/ScriptedMessages.h"
#include "support/UpdateStandIns.h"
#include "support/WindowDriver.h"
#include "update/gui/TFBoot.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// The converter's IPv4 address in bank1.bin: four bytes at 0x028, first byte first.
QString imageAddress(const QByteArray& bank1)
{
    if (bank1.size() != 2048)
        return QStringLiteral("no bank1.bin");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint8(bank1.at(0x028)))
        .arg(quint8(bank1.at(0x029)))
        .arg(quint8(bank1.at(0x02A)))
        .arg(quint8(bank1.at(0x02B)));
}

QString question(const QString& typed, const QString& converter, const QString& configuration)
{
    return QStringLiteral("The address %1 is not the converter address %2 of the configuration \"%3\". "
                          "Send the update to %1 anyway?")
        .arg(typed, converter, configuration);
}

// One program with an open configuration "Hall", whose Update Device talks to stand-ins: the
// echo never leaves the process and the update tool is not started.
struct Program {
    Program()
        : start(dir.path(), &messages)
        , ctx(start.context())
    {
        QVERIFY(createConfiguration(ctx.folders, QStringLiteral("Hall")) == 0);
        TFBoot& boot = start.updateDevice();
        boot.setEchoClient(&echo);
        boot.setCheckTiming(&timing);
        boot.setToolStarter([this](const QString& program, const QString&, bool) {
            started.append(program);
            ToolRun run;
            run.started = true;
            return run;
        });
    }
    QString bank1Path() const { return ctx.folders.binDir() + QStringLiteral("/bank1.bin"); }

    // Step 5 with the mouse; in the window that opens, the address typed as a person does
    // (empty: the boxes as they open), "Configuration" picked and Execute pressed.
    // False when no window opened.
    bool updateDevice(const QString& typed)
    {
        TFBoot& boot = start.updateDevice();
        bool opened = false;
        whileOpen(&boot, [&] {
            opened = boot.isVisible();
            boot.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&boot));
            QCOMPARE(QApplication::focusWidget(), find<QLineEdit>(boot, QStringLiteral("E_IP1")));
            if (!typed.isEmpty()) {
                QVERIFY(person::press(Qt::Key_A, Qt::ControlModifier)); // the old first byte goes
                QVERIFY(person::type(typed)); // "." moves on to the next box
            }
            pick(find<QComboBox>(boot, QStringLiteral("CB_Update_Options")), QStringLiteral("Configuration"));
            click(find(boot, QStringLiteral("Btn_Update")));
            QVERIFY(boot.isVisible());
        });
        click(find(start.mainWindow(), QStringLiteral("Btn_CreateBin")));
        return opened;
    }

    QTemporaryDir dir;
    ScriptedMessages messages;
    ProgramStart start;
    ProgramContext& ctx;
    FakeTiming timing;
    ScriptedEcho echo{&timing};
    QStringList started;
};

const QByteArray kNoFile = "none";

} // namespace

class TestUpdateAddress : public QObject {
    Q_OBJECT
private slots:
    void asksAgainstTheImagesAddress_data();
    void asksAgainstTheImagesAddress();
    void setCommunicationsAddressAfterOk();
    void noImagesNoWindow_data();
    void noImagesNoWindow();
};

void TestUpdateAddress::asksAgainstTheImagesAddress_data()
{
    QTest::addColumn<QByteArray>("parGen"); // kNoFile: none
    QTest::addColumn<QString>("typed"); // empty: the boxes as they open (LastIPAddress)
    QTest::addColumn<QString>("carried"); // the address bank1.bin gives the converter
    QTest::addColumn<bool>("asks");

    const QByteArray mstp = "<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_IP1>10</BACnet_IP1><BACnet_IP2>0</BACnet_IP2>"
                            "<BACnet_IP3>0</BACnet_IP3><BACnet_IP4>7</BACnet_IP4></Par_Gen>";
    const QByteArray writtenOtherwise = "<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_IP1>+010</BACnet_IP1>"
                                        "<BACnet_IP2>001</BACnet_IP2><BACnet_IP3> 2</BACnet_IP3>"
                                        "<BACnet_IP4>030</BACnet_IP4></Par_Gen>";
    const QByteArray noAddressKeys = "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>";

    // A new configuration has no ParGen.xml: its image keeps its own address, which is also the
    // address the boxes first offer.
    QTest::newRow("no ParGen.xml, the boxes as they open") << kNoFile << ""
                                                           << "192.168.2.205" << false;
    QTest::newRow("no ParGen.xml, Set Communication's first address") << kNoFile << "192.168.0.5"
                                                                      << "192.168.2.205" << true;
    // A ParGen.xml without the address keys compiles the address Set Communication shows.
    QTest::newRow("no address keys, the image's own address") << noAddressKeys << "192.168.2.205"
                                                              << "192.168.0.5" << true;
    QTest::newRow("no address keys, their defaults") << noAddressKeys << "192.168.0.5"
                                                     << "192.168.0.5" << false;
    // Over MS/TP the converter is still updated over Ethernet, at the address of its image.
    QTest::newRow("MS/TP, its address") << mstp << "10.0.0.7"
                                        << "10.0.0.7" << false;
    QTest::newRow("MS/TP, another address") << mstp << "10.0.0.8"
                                            << "10.0.0.7" << true;
    // The question names the address as the converter will have it, not as the file writes it.
    QTest::newRow("bytes written otherwise, the same address") << writtenOtherwise << "10.1.2.30"
                                                               << "10.1.2.30" << false;
    QTest::newRow("bytes written otherwise, another address") << writtenOtherwise << "10.1.2.31"
                                                              << "10.1.2.30" << true;
}

void TestUpdateAddress::asksAgainstTheImagesAddress()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QString, typed);
    QFETCH(QString, carried);
    QFETCH(bool, asks);

    Program p;
    if (parGen != kNoFile)
        writeFile(p.ctx.folders.parGenFile, parGen);
    QVERIFY(!QFileInfo::exists(p.bank1Path()));
    const QString sentTo = typed.isEmpty() ? p.ctx.settings.lastIPAddress : typed;
    p.messages.answers = {false};

    QVERIFY(p.updateDevice(typed));

    QCOMPARE(imageAddress(readBytes(p.bank1Path())), carried);
    QCOMPARE(p.messages.texts(), asks ? QStringList{question(sentTo, carried, QStringLiteral("Hall"))} : QStringList{});
    // No keeps everything as it was; without a question the update goes ahead.
    QCOMPARE(p.echo.calls.isEmpty(), asks);
    QCOMPARE(p.started.size(), asks ? 0 : 1);
    QCOMPARE(QFileInfo::exists(p.ctx.folders.jobFile()), !asks);
}

// Set Communication saves a new address at OK; the next Step 5 compiles it, and the question
// compares with it, not with the images an earlier Step 5 left in bin.
void TestUpdateAddress::setCommunicationsAddressAfterOk()
{
    Program p;
    writeFile(p.ctx.folders.parGenFile,
        "<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_IP1>10</BACnet_IP1><BACnet_IP2>1</BACnet_IP2>"
        "<BACnet_IP3>20</BACnet_IP3><BACnet_IP4>30</BACnet_IP4></Par_Gen>");
    QVERIFY(p.updateDevice(QStringLiteral("10.1.20.30")));
    QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join('\n')));
    QCOMPARE(imageAddress(readBytes(p.bank1Path())), QStringLiteral("10.1.20.30"));

    TFParGen& setCommunication = p.start.setCommunication();
    whileOpen(&setCommunication, [&] {
        setCommunication.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&setCommunication));
        auto* last = find<QLineEdit>(setCommunication, QStringLiteral("E_BACnetIP_IP4"));
        click(last);
        QVERIFY(person::press(Qt::Key_A, Qt::ControlModifier));
        QVERIFY(person::type(QStringLiteral("77")));
        click(find(setCommunication, QStringLiteral("Btn_OK")));
    });
    click(find(p.start.mainWindow(), QStringLiteral("Btn_Prm_Gen")));
    QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join('\n')));
    // The images in bin still carry the old address until the next Step 5.
    QCOMPARE(imageAddress(readBytes(p.bank1Path())), QStringLiteral("10.1.20.30"));

    p.messages.answers = {false};
    person::waitPastDoubleClick();
    QVERIFY(p.updateDevice(QStringLiteral("10.1.20.30")));
    QCOMPARE(imageAddress(readBytes(p.bank1Path())), QStringLiteral("10.1.20.77"));
    QCOMPARE(p.messages.texts(),
        QStringList{question(QStringLiteral("10.1.20.30"), QStringLiteral("10.1.20.77"), QStringLiteral("Hall"))});
    QCOMPARE(p.started.size(), 1); // the first update only
}

// A ParGen.xml that cannot be read gives no images, so there is no address to ask about: the
// window does not open and the old images stay.
void TestUpdateAddress::noImagesNoWindow_data()
{
    QTest::addColumn<QString>("parGen"); // "folder": a folder in its place
    QTest::addColumn<QString>("fault"); // in the message

    QTest::newRow("not well-formed") << "<Par_Gen><BACnet_IP1>10</BACnet_IP1>"
                                     << "ParGen.xml";
    QTest::newRow("an address byte the check refuses")
        << "<Par_Gen><BACnet_Type>0</BACnet_Type><BACnet_IP4>300</BACnet_IP4></Par_Gen>"
        << "ParGen.xml";
    QTest::newRow("a folder in its place") << "folder"
                                           << "ParGen.xml";
}

void TestUpdateAddress::noImagesNoWindow()
{
    QFETCH(QString, parGen);
    QFETCH(QString, fault);

    Program p;
    if (parGen == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(p.ctx.folders.parGenFile));
    else
        writeFile(p.ctx.folders.parGenFile, parGen.toUtf8());
    const QByteArray old(2048, 'x');
    writeFile(p.bank1Path(), old);

    QVERIFY(!p.updateDevice(QStringLiteral("10.0.0.7")));
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(p.messages.shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY2(p.messages.shown.first().text.contains(fault), qPrintable(p.messages.shown.first().text));
    QCOMPARE(readBytes(p.bank1Path()), old);
    QVERIFY(p.echo.calls.isEmpty());
}

QTEST_MAIN(TestUpdateAddress)
#include "test_update_address.moc"
