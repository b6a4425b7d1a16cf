// The Update Device window, offscreen, with a scripted echo client on fake time.

#include "support/Files.h"
#include "support/TemporaryProgram.h"
#include "support/UpdateStandIns.h"
#include "support/WindowDriver.h"
#include "update/UpdateTool.h"
#include "update/gui/TFBoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

// Lets an outcome travel through the test data table, which stores its cells as QVariant. The
// macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(tarvex::EchoOutcome)

namespace {

struct Fixture : TemporaryProgram {
    FakeTiming timing;
    ScriptedEcho echo{&timing};
    QStringList started; // tools the window started
    std::unique_ptr<TFBoot> dlg;

    Fixture()
    {
        openConfiguration(QStringLiteral("Hall"));
        // The installation supplies the firmware image.
        writeFile(firmwareFile(), "firmware");
        dlg = std::make_unique<TFBoot>(ctx);
        dlg->setEchoClient(&echo);
        dlg->setCheckTiming(&timing);
        // The default starter runs nothing: it notes the call and reports a tool that started and
        // ended. Tests that need a real process pass a null starter instead, and the window then
        // runs the tool itself.
        dlg->setToolStarter([this](const QString& program, const QString& parameter, bool hidden) {
            // Program, parameter and visibility are joined with bars. The window passes no
            // parameter, so an entry reads as the tool's path followed by "||shown".
            started.append(program + QLatin1Char('|') + parameter + (hidden ? "|hidden" : "|shown"));
            ToolRun run;
            run.started = run.ended = true;
            return run;
        });
    }

    template <typename T> T* get(const char* name) const { return find<T>(*dlg, QLatin1String(name)); }
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid while get() searches for the box.
    QLineEdit* ip(int n) const { return get<QLineEdit>(QStringLiteral("E_IP%1").arg(n).toLatin1().constData()); }
    QStringList boxes() const { return {ip(1)->text(), ip(2)->text(), ip(3)->text(), ip(4)->text()}; }
    // Needs four texts, one for each box. They go in unchecked, so tests can also enter blanks,
    // letters or nothing.
    void setBoxes(const QStringList& texts) const
    {
        for (int i = 0; i < 4; ++i)
            ip(i + 1)->setText(texts[i]);
    }
    QString jobFile() const { return ctx.folders.jobFile(); }
    QString firmwareFile() const { return ctx.folders.masterDir + QStringLiteral("/Sim40917.sim"); }
};

} // namespace

class TestUpdateWindow : public QObject {
    Q_OBJECT
private slots:
    void firstOpening();
    void unusableLastAddressKeepsBoxes_data();
    void unusableLastAddressKeepsBoxes();
    void dotMovesToNextBox_data();
    void dotMovesToNextBox();
    void successfulUpdate();
    void failedCheck_data();
    void failedCheck();
    void jobFileNotWritable();
    void secondExecuteDuringCheck();
    void toolOfTheProgramFolderThenBesideTheExecutable();
    void toolThatCannotRunIsReported_data();
    void toolThatCannotRunIsReported();
    void showsTheConfigurationItSends();
    void asksBeforeSendingToAnotherConverter_data();
    void asksBeforeSendingToAnotherConverter();
    void showsThatItIsChecking();
    void showsHowTheToolEnded_data();
    void showsHowTheToolEnded();
    void asksWhenTheFirmwareIsMissing_data();
    void asksWhenTheFirmwareIsMissing();
};

void TestUpdateWindow::firstOpening()
{
    Fixture f;
    f.dlg->show();
    QCOMPARE(f.dlg->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(f.dlg->size(), QSize(449, 262)); // the configuration's line over the address
    QCOMPARE(f.boxes(), (QStringList{"192", "168", "2", "205"}));
    auto* options = f.get<QComboBox>("CB_Update_Options");
    QCOMPARE(options->count(), 3);
    QCOMPARE(options->itemText(0), QStringLiteral("Firmware + Configuration"));
    QCOMPARE(options->itemText(1), QStringLiteral("Firmware"));
    QCOMPARE(options->itemText(2), QStringLiteral("Configuration"));
    QCOMPARE(options->currentIndex(), 0);
    QVERIFY(!options->isEditable());
    QVERIFY(f.get<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
    QCOMPARE(f.get<QPushButton>("Btn_Update")->text(), QStringLiteral("Execute Update Firmware"));
    // Asks the window which child holds its focus, which has an answer even when the window is not
    // the active one.
    QCOMPARE(f.dlg->focusWidget(), f.ip(1));
}

void TestUpdateWindow::unusableLastAddressKeepsBoxes_data()
{
    // Each row breaks the address in another way: nothing at all, too few parts, a part above 255,
    // too many parts.
    QTest::addColumn<QString>("lastAddress");
    QTest::newRow("empty") << QString();
    QTest::newRow("three parts") << QStringLiteral("192.168.2");
    QTest::newRow("part of 300") << QStringLiteral("192.168.300.1");
    QTest::newRow("five parts") << QStringLiteral("10.0.0.1.5");
}

void TestUpdateWindow::unusableLastAddressKeepsBoxes()
{
    QFETCH(QString, lastAddress);
    Fixture f;
    // The window already exists at this point, so the address has to be read when it is first
    // shown and not when it is built.
    f.ctx.settings.lastIPAddress = lastAddress;
    f.dlg->show();
    QCOMPARE(f.boxes(), (QStringList{"0", "0", "0", "0"}));

    // Later openings keep what was typed last time.
    f.dlg->hide();
    // The address in the settings is still unusable, so the second opening has nothing to fill in
    // and must leave even "x" and an empty box as they are.
    f.setBoxes({"10", "x", "", "7"});
    f.dlg->show();
    QCOMPARE(f.boxes(), (QStringList{"10", "x", "", "7"}));
}

void TestUpdateWindow::dotMovesToNextBox_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("E_IP1") << 1 << 2;
    QTest::newRow("E_IP2") << 2 << 3;
    QTest::newRow("E_IP3") << 3 << 4;
    QTest::newRow("E_IP4 swallows it") << 4 << 4;
}

void TestUpdateWindow::dotMovesToNextBox()
{
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f;
    f.dlg->show();
    QLineEdit* box = f.ip(from);
    box->setFocus();
    box->setText(QStringLiteral("1"));
    // Puts the cursor at the end with nothing selected, so the typed 2 follows the 1 and gives
    // "12".
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("2"));
    QTest::keyClick(box, Qt::Key_Period, Qt::NoModifier);
    // Both dots, from the main keys and from the keypad, are sent to the same box, though the
    // first has already moved the focus on. Neither may enter the text, and the focus must end one
    // box further, not two. In the fourth box there is nowhere to go, so the dot is only
    // swallowed.
    QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
    QCOMPARE(box->text(), QStringLiteral("12"));
    QCOMPARE(f.dlg->focusWidget(), f.ip(to));
    if (to != from) {
        // The box reached is selected whole, so typing replaces its text.
        QVERIFY(f.ip(to)->hasSelectedText());
    }
}

void TestUpdateWindow::successfulUpdate()
{
    Fixture f;
    // A stand-in tool that keeps a copy of the job it finds.
    QVERIFY(
        !writeUpdateTool(f.path(), "cp \"$(dirname \"$0\")/Ethernet_Update.xml\" \"$(dirname \"$0\")/job-seen.xml\"\n")
             .isEmpty());
    f.dlg->setToolStarter(nullptr);
    f.dlg->setBACnetType(1);
    f.dlg->show();
    f.setBoxes({"10", "0", " 0", "07"});
    f.get<QComboBox>("CB_Update_Options")->setCurrentIndex(2);
    f.get<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(false);

    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);

    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    // A check that succeeds sends two echo requests.
    QCOMPARE(f.echo.calls.size(), 2);
    // The echo and the tool get the address the window accepted, written plainly; the setting
    // keeps it as typed.
    QCOMPARE(f.echo.calls[0].host, QStringLiteral("10.0.0.7"));
    QCOMPARE(f.ctx.settings.lastIPAddress, QStringLiteral("10.0. 0.07"));
    QCOMPARE(f.dlg->lastOptionIndex(), 2);
    QCOMPARE(f.dlg->lastReadBack(), false);
    QVERIFY(f.dlg->isVisible());

    // The tool ran after the job was written, and found this job.
    const QString seen = f.filePath(QStringLiteral("job-seen.xml"));
    QVERIFY(QFileInfo::exists(seen));
    QFile job(f.jobFile());
    QVERIFY(job.open(QIODevice::ReadOnly));
    const QByteArray bytes = job.readAll();
    QFile copy(seen);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), bytes);
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.firstChildElement("IP_Address_Dev").text(), QStringLiteral("10.0.0.7"));
    QCOMPARE(root.firstChildElement("Protections").firstChildElement("Protection").text(), QStringLiteral("0x160"));
    QCOMPARE(root.firstChildElement("Operations").elementsByTagName("Operation").size(), 2);
    QCOMPARE(
        root.firstChildElement("Operations").firstChildElement("Operation").firstChildElement("Ope_Read_Back").text(),
        QStringLiteral("0"));

    // The next opening offers the same choices again.
    f.dlg->hide();
    // Boxes and option are changed while the window is hidden, so the values seen after the next
    // opening can only come from what the update stored. The read-back box was left as it was.
    f.setBoxes({"1", "2", "3", "4"});
    f.get<QComboBox>("CB_Update_Options")->setCurrentIndex(0);
    f.dlg->show();
    QCOMPARE(f.get<QComboBox>("CB_Update_Options")->currentIndex(), 2);
    QVERIFY(!f.get<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
    // The stored address is usable, so it fills the boxes again. The blank in " 0" is gone, but
    // "07" keeps its zero.
    QCOMPARE(f.boxes(), (QStringList{"10", "0", "0", "07"}));
}

void TestUpdateWindow::failedCheck_data()
{
    QTest::addColumn<EchoOutcome>("outcome");
    // The message kind is carried as an int, so that enum needs no registration of its own for the
    // table.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no answer") << EchoOutcome::noReply() << int(ScriptedMessages::Kind::Warning)
                               << QStringLiteral("Device Not Found!");
    // Here the client's own words are replaced by a fixed hint at the address. The failures
    // further down keep the reason they were given and add it to the message.
    QTest::newRow("address the client cannot use")
        << EchoOutcome::unusableAddress(QStringLiteral("\"10.1.1.x\" is not an IPv4 address"))
        << int(ScriptedMessages::Kind::Error) << QStringLiteral("Error!!! Check the Ip Address");
    // The system's own reason, not a hint at the address.
    QTest::newRow("network is unreachable")
        << EchoOutcome::failure(QStringLiteral("cannot send the echo request: Network is unreachable"))
        << int(ScriptedMessages::Kind::Error)
        << QStringLiteral(
               "Error!!! The device cannot be reached: cannot send the echo request: Network is unreachable");
    QTest::newRow("no ICMP socket allowed")
        << EchoOutcome::failure(QStringLiteral("cannot open an ICMP socket: Operation not permitted"))
        << int(ScriptedMessages::Kind::Error)
        << QStringLiteral("Error!!! The device cannot be reached: cannot open an ICMP socket: Operation not permitted");
}

void TestUpdateWindow::failedCheck()
{
    QFETCH(EchoOutcome, outcome);
    QFETCH(int, kind);
    QFETCH(QString, message);
    Fixture f;
    // The script holds one outcome, so the check fails on its first request.
    f.echo.setScript({outcome});
    f.dlg->show();
    f.setBoxes({"10", "1", "1", "9"});
    // Address and option both differ from the stored ones, so the checks below would notice a
    // choice that was stored before the device had answered.
    f.get<QComboBox>("CB_Update_Options")->setCurrentIndex(1);

    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);

    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(int(f.messages.shown[0].kind), kind);
    QCOMPARE(f.messages.shown[0].text, message);
    QCOMPARE(f.ctx.settings.lastIPAddress, QStringLiteral("192.168.2.205"));
    QCOMPARE(f.dlg->lastOptionIndex(), 0);
    QVERIFY(!QFileInfo::exists(f.jobFile()));
    QVERIFY(f.started.isEmpty());
    QVERIFY(f.dlg->isVisible());
    // The check switches the controls off while it runs, so a failed check has to switch them on
    // again or the user could not try a second time.
    QVERIFY(f.get<QPushButton>("Btn_Update")->isEnabled());
}

void TestUpdateWindow::jobFileNotWritable()
{
    Fixture f;
    // A folder at the job file's path makes opening it for writing fail for every user, whereas
    // file permissions would not stop root.
    QVERIFY(QDir().mkpath(f.jobFile()));
    f.dlg->show();
    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);

    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].kind, ScriptedMessages::Kind::Error);
    QVERIFY2(
        f.messages.shown[0].text.contains(QDir::toNativeSeparators(f.jobFile())), qPrintable(f.messages.shown[0].text));
    QVERIFY2(f.messages.shown[0].text.endsWith(QStringLiteral("The update tool was not started.")),
        qPrintable(f.messages.shown[0].text));
    // The job comes before the tool: if it cannot be written, the tool must not run, as it would
    // find no job or an old one.
    QVERIFY(f.started.isEmpty());
}

void TestUpdateWindow::secondExecuteDuringCheck()
{
    Fixture f;
    f.dlg->show();
    bool buttonsOff = true;
    bool stillOpen = true;
    // Runs on the fake clock's steps, in the middle of the check. The flags are combined with
    // "and", so one step with an enabled control or a closed window is enough to leave them false.
    f.timing.onStep = [&] {
        buttonsOff = buttonsOff && !f.get<QPushButton>("Btn_Update")->isEnabled()
            && !f.get<QPushButton>("Btn_Cancel")->isEnabled() && !f.ip(1)->isEnabled()
            && !f.get<QComboBox>("CB_Update_Options")->isEnabled();
        // What the user could do while the check lets events through.
        f.dlg->Btn_UpdateClick();
        f.dlg->reject();
        stillOpen = stillOpen && f.dlg->isVisible();
    };
    f.dlg->Btn_UpdateClick();

    // The same count as for a single successful run: the Execute calls made during the check added
    // no requests of their own.
    QCOMPARE(f.echo.calls.size(), 2);
    QVERIFY(buttonsOff);
    QVERIFY(stillOpen);
    QCOMPARE(f.started.size(), 1);
    QCOMPARE(f.started[0], updateToolPath(f.path()) + QStringLiteral("||shown"));
    QVERIFY(f.get<QPushButton>("Btn_Update")->isEnabled());
    QVERIFY(f.ip(4)->isEnabled());

    // Once the check is over, Cancel closes.
    f.timing.onStep = nullptr;
    QTest::mouseClick(f.get<QPushButton>("Btn_Cancel"), Qt::LeftButton);
    QVERIFY(!f.dlg->isVisible());
}

// An installed program's folder is the data folder; its update tool may lie beside the executable.
void TestUpdateWindow::toolOfTheProgramFolderThenBesideTheExecutable()
{
    Fixture f;
    QTemporaryDir executableDir;
    // Set after the window was built, and changed files are found between two runs, so the search
    // for the tool has to happen at each Execute.
    f.ctx.folders.executableDir = executableDir.path();
    // The order carries the test. In the first round only the folder beside the executable has a
    // tool, so that one is used. In the second both have one, and the program folder's must win.
    for (const QString& dir : {executableDir.path(), f.path()}) {
        writeFile(updateToolPath(dir), "#!/bin/sh\n");

        f.started.clear();
        f.dlg->show();
        QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);
        QCOMPARE(f.started, QStringList{updateToolPath(dir) + QStringLiteral("||shown")});
    }
}

void TestUpdateWindow::toolThatCannotRunIsReported_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no tool at all
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("reason"); // empty: not found
    QTest::newRow("no tool") << QByteArray() << false << QString();
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\n") << false << QStringLiteral("Permission denied");
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // "ELF" is one. The file has the execute permission and the ELF mark but no usable header, so
    // it is the system that refuses to run it.
    QTest::newRow("not a program") << QByteArray("\x7f"
                                                 "ELF broken")
                                   << true << QStringLiteral("Exec format error");
}

// The update ended silently when the tool could not run, so the user believed it had: the window
// now says so, with the places looked for or the system's reason, and stays open.
void TestUpdateWindow::toolThatCannotRunIsReported()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(QString, reason);
    Fixture f;
    QTemporaryDir executableDir;
    f.ctx.folders.executableDir = executableDir.path();
    const QString tool = updateToolPath(f.path());
    if (!content.isEmpty()) {
        QFile file(tool);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Replaces the whole set of permissions, so without ExeOwner the file cannot be executed,
        // whatever the defaults are.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | (executable ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
    }
    f.dlg->setToolStarter(nullptr);
    f.dlg->show();
    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);

    // The job is written before the tool is looked for or started, so it exists even when the tool
    // cannot run.
    QVERIFY(QFileInfo::exists(f.jobFile()));
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().kind, ScriptedMessages::Kind::Error);
    // An empty reason stands for a tool that was not found. The message then lists both places in
    // the order of the search, the program folder first.
    if (reason.isEmpty())
        QCOMPARE(f.messages.shown.first().text,
            "Error!!! The update tool was not found. Looked for:\n" + QDir::toNativeSeparators(tool) + "\n"
                + QDir::toNativeSeparators(updateToolPath(executableDir.path())));
    else
        QCOMPARE(f.messages.shown.first().text,
            "Error!!! The update tool cannot be started:\n" + QDir::toNativeSeparators(tool) + "\n" + reason);
    QVERIFY(f.dlg->isVisible());
}

void TestUpdateWindow::showsTheConfigurationItSends()
{
    Fixture f;
    f.dlg->setConfiguration(QStringLiteral("Hall"), QStringLiteral("192.168.2.205"));
    f.dlg->show();
    QCOMPARE(f.get<QLabel>("L_Configuration")->text(), QStringLiteral("Configuration to send"));
    auto* name = f.get<QLabel>("L_Configuration_Name");
    QCOMPARE(name->text(), QStringLiteral("Hall"));
    QVERIFY(name->isVisible());

    // A long name is shortened in the middle, and told whole in the hint.
    const QString longName = QStringLiteral("Plant A - building 7 - second floor, east wing, lighting");
    f.dlg->setConfiguration(longName, QStringLiteral("192.168.2.205"));
    // Checks the shortened text by its properties, not word for word, because the place of the cut
    // depends on the font.
    QVERIFY(name->text() != longName && name->text().startsWith(QStringLiteral("Plant A")));
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->width());
    QCOMPARE(name->toolTip(), longName);
}

// The images carry the converter address of the configuration's ParGen.xml. Sending them to a
// device at another address asks first; No sends nothing and stores nothing.
void TestUpdateWindow::asksBeforeSendingToAnotherConverter_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("converter"); // the address in ParGen.xml
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("sends");

    const QStringList other{"10", "1", "1", "9"};
    QTest::newRow("the converter's address")
        << QStringList{"192", "168", "2", "205"} << 0 << "192.168.2.205" << false << true << true;
    // The addresses are compared by the value of their parts, not as text: "002" counts as 2 and "
    // 205" as 205, so no question is asked.
    QTest::newRow("the same address, written otherwise")
        << QStringList{"192", "168", "002", " 205"} << 0 << "192.168.2.205" << false << true << true;
    QTest::newRow("another address, No") << other << 0 << "192.168.2.205" << true << false << false;
    QTest::newRow("another address, Yes") << other << 0 << "192.168.2.205" << true << true << true;
    QTest::newRow("configuration only, another address") << other << 2 << "192.168.2.205" << true << false << false;
    // Firmware alone carries no converter address, so a different device address is no reason to
    // ask.
    QTest::newRow("firmware only: no configuration sent") << other << 1 << "192.168.2.205" << false << true << true;
    // With no address in the configuration there is nothing to compare with, and the update goes
    // ahead without a question.
    QTest::newRow("no converter address known") << other << 0 << "" << false << true << true;
}

void TestUpdateWindow::asksBeforeSendingToAnotherConverter()
{
    QFETCH(QStringList, typed);
    QFETCH(int, option);
    QFETCH(QString, converter);
    QFETCH(bool, asks);
    QFETCH(bool, answer);
    QFETCH(bool, sends);

    Fixture f;
    f.dlg->setConfiguration(QStringLiteral("Hall"), converter);
    f.dlg->show();
    f.setBoxes(typed);
    f.get<QComboBox>("CB_Update_Options")->setCurrentIndex(option);
    // The reply for the question, if one comes. The rows that expect no question also expect no
    // message at all, so there the reply goes unused.
    f.messages.answers = {answer};
    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);

    if (asks) {
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].kind, ScriptedMessages::Kind::Question);
        QCOMPARE(f.messages.shown[0].text,
            QStringLiteral("The address %1 is not the converter address 192.168.2.205 of the configuration \"Hall\". "
                           "Send the update to %1 anyway?")
                .arg(typed.join('.')));
    } else {
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    }
    // The question comes before the echo, so after No the device is not contacted, no tool starts,
    // no job is written and the last address stays as it was.
    QCOMPARE(f.echo.calls.isEmpty(), !sends);
    QCOMPARE(f.started.size(), sends ? 1 : 0);
    QCOMPARE(QFileInfo::exists(f.jobFile()), sends);
    // An accepted address is stored as typed, for example "192.168.002. 205", and not in the form
    // used for the comparison.
    QCOMPARE(f.ctx.settings.lastIPAddress, sends ? typed.join('.') : QStringLiteral("192.168.2.205"));
}

// While the echo runs (up to five seconds), Execute says that the device is being checked.
void TestUpdateWindow::showsThatItIsChecking()
{
    Fixture f;
    f.dlg->show();
    auto* execute = f.get<QPushButton>("Btn_Update");
    QStringList shown;
    // Notes the caption only when it differs from the one before, so the list shows the sequence
    // of captions, however many steps the check takes.
    f.timing.onStep = [&] {
        if (shown.isEmpty() || shown.last() != execute->text())
            shown.append(execute->text());
    };
    QTest::mouseClick(execute, Qt::LeftButton);
    QCOMPARE(shown, QStringList{QStringLiteral("Checking the device...")});
    QCOMPARE(execute->text(), QStringLiteral("Execute Update Firmware"));
}

// After a run the window says how the tool ended, with its exit status, and shows what it
// printed; the next opening starts clean.
void TestUpdateWindow::showsHowTheToolEnded_data()
{
    QTest::addColumn<QByteArray>("tool"); // a stand-in tool's body; empty: one still running
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("printed");

    QTest::newRow("ends well, silent") << QByteArray("exit 0\n") << "The update tool ended normally (exit status 0)."
                                       << "";
    QTest::newRow("exit 3") << QByteArray("echo 'Bank 1: sent'\necho 'Bank 2: no answer from the device' >&2\nexit 3\n")
                            << "The update tool ended with exit status 3: the update may not have been made."
                            << "Bank 1: sent\nBank 2: no answer from the device\n";
    QTest::newRow("killed") << QByteArray("kill -9 $$\n")
                            << "The update tool was stopped (signal or exception 9): the update may not have been made."
                            << "";
    // The 150 seconds are the window's own limit. Nothing waits that long here, because an empty
    // body selects a starter that returns at once.
    QTest::newRow("still running at the limit")
        << QByteArray() << "The update tool is still running after 150 seconds; this window no longer waits for it."
        << "";
}

void TestUpdateWindow::showsHowTheToolEnded()
{
    QFETCH(QByteArray, tool);
    QFETCH(QString, result);
    QFETCH(QString, printed);

    Fixture f;
    if (tool.isEmpty()) {
        // Leaves ended at its default, which is how a run looks when the limit passes while the
        // tool is still working.
        f.dlg->setToolStarter([](const QString&, const QString&, bool) {
            ToolRun run;
            run.started = true;
            return run;
        });
    } else {
        QVERIFY(!writeUpdateTool(f.path(), tool).isEmpty());
        f.dlg->setToolStarter(nullptr);
    }
    showAndWait(*f.dlg);
    // Taken once the window is on screen, so that the growth after the run and the return to this
    // size can be measured against it.
    const QSize before = f.dlg->size();
    auto* shown = f.get<QLabel>("L_Update_Result");
    QVERIFY(!shown->isVisible());

    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QVERIFY(f.dlg->isVisible());
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), result);
    auto* output = f.get<QPlainTextEdit>("M_Update_Output");
    // The output box appears only when the tool printed something; a silent tool adds just the
    // line with the result.
    QCOMPARE(output->isVisible(), !printed.isEmpty());
    QCOMPARE(output->toPlainText(), printed);
    QVERIFY(output->isReadOnly());
    // Below the buttons, inside the window, which grew for it.
    QVERIFY(f.dlg->height() > before.height());
    // Both positions are mapped into the window's coordinates, since a widget's own geometry is
    // relative to its parent, and that need not be the window.
    const QRect inWindow(shown->mapTo(f.dlg.get(), QPoint()), shown->size());
    QVERIFY(f.dlg->rect().contains(inWindow));
    QVERIFY(inWindow.top() > f.get<QPushButton>("Btn_Update")->mapTo(f.dlg.get(), QPoint()).y());

    f.dlg->hide();
    showAndWait(*f.dlg);
    QVERIFY(!shown->isVisible());
    // The result line and the extra height belong to one run: hiding and opening again must bring
    // back the first size, or the window would grow with each update.
    QCOMPARE(f.dlg->size(), before);
}

// Execute with an option that sends firmware asks first when the firmware file is missing; No
// checks nothing, writes no job and starts no tool.
void TestUpdateWindow::asksWhenTheFirmwareIsMissing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asks");

    QTest::newRow("firmware + configuration, missing, No") << "Firmware + Configuration" << true << false << true;
    QTest::newRow("firmware + configuration, missing, Yes") << "Firmware + Configuration" << true << true << true;
    QTest::newRow("firmware, missing, No") << "Firmware" << true << false << true;
    // Configuration alone does not need the firmware file, so its absence is no reason to ask.
    QTest::newRow("configuration only, missing") << "Configuration" << true << false << false;
    QTest::newRow("firmware, there") << "Firmware" << false << false << false;
}

void TestUpdateWindow::asksWhenTheFirmwareIsMissing()
{
    QFETCH(QString, option);
    QFETCH(bool, missing);
    QFETCH(bool, answer);
    QFETCH(bool, asks);

    Fixture f;
    // The fixture creates the firmware file, so a row that needs it missing has to remove it.
    if (missing)
        QVERIFY(QFile::remove(f.firmwareFile()));
    showActive(*f.dlg);
    pick(f.get<QComboBox>("CB_Update_Options"), option);
    // The rows without a question are scripted with No, so a question asked by mistake would also
    // stop the update and show up in the checks below.
    f.messages.answers = {answer};
    QTest::mouseClick(f.get<QPushButton>("Btn_Update"), Qt::LeftButton);

    const QString question = QStringLiteral("The firmware file does not exist, so the update tool cannot send the "
                                            "firmware:\n%1\n\nStart the update anyway?")
                                 .arg(QDir::toNativeSeparators(f.firmwareFile()));
    QCOMPARE(f.messages.texts(), asks ? QStringList{question} : QStringList());
    // The update proceeds when nothing was asked or the answer was Yes. Echo, tool and job must
    // all follow this one value, so a No leaves no part of the update behind.
    const bool goesOn = !asks || answer;
    QCOMPARE(f.echo.calls.isEmpty(), !goesOn);
    QCOMPARE(f.started.size(), goesOn ? 1 : 0);
    QCOMPARE(QFileInfo::exists(f.jobFile()), goesOn);
}

QTEST_MAIN(TestUpdateWindow)
#include "test_update_window.moc"
