/*
 * Runs the complete program in temporary folders and checks its main window, the windows that
 * create and open configurations, the settings file and the periodic version query. A test first
 * prepares the folder, then builds a Program on it, and at the end compares labels, recorded
 * message boxes and the files left behind. Windows opened by a button are driven from a callback
 * that is handed to whileOpen before the click that opens them. The server address and the query
 * time-out are shared by the whole process, so they are put back after each test.
 */
#include "app/Configurations.h"
#include "app/VersionCheck.h"
#include "app/gui/EndSignals.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOpenConfiguration.h"
#include "common/constants.h"
#include "pargen/gui/TFParGen.h"
#include "program/ProgramSettings.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/UrlCatcher.h"
#include "support/WindowDriver.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <functional>

#include <csignal>
#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

using Kind = ScriptedMessages::Kind;

// One run of the program in a folder, with answered message boxes.
struct Program {
    // The program starts inside this constructor, so settings and folders that a test wants found
    // at the start must be in dir before the object is built. Changes made afterwards count as
    // changes during the run.
    explicit Program(const QString& dir)
        : start(std::make_unique<ProgramStart>(dir, &messages))
    { }
    TFMain& main() { return start->mainWindow(); }
    ProgramContext& ctx() { return start->context(); }
    // Searches the main window unless in names another one. The windows for creating and opening
    // both have a Btn_OK and a Btn_Cancel, so those need their window passed. The call is
    // qualified with testing:: because this member hides the free function of the same name.
    template <class T = QWidget> T* find(const char* name, QWidget* in = nullptr)
    {
        return testing::find<T>(in ? *in : static_cast<QWidget&>(main()), QString::fromLatin1(name));
    }
    QString line1() { return find<QLabel>("L_Configuration_1")->text(); }
    QString line2() { return find<QLabel>("L_Configuration_2")->text(); }

    // Must stay declared before start: the constructor hands its address to ProgramStart, and
    // members are destroyed in reverse order, so the recorder is still there while the program
    // shuts down.
    ScriptedMessages messages;
    std::unique_ptr<ProgramStart> start;
};

// Writes a complete Tarvex.xml with default values except for the project and the two switches.
// Tests call it before the start to prepare a run, and again during a run to act as another
// program that changed the file. A failed QVERIFY here marks the test as failed but returns only
// from this helper.
void writeSettings(const QString& dir, const QString& project, bool internet = false, bool update = false)
{
    ProgramSettings settings;
    settings.enableInternet = internet;
    settings.enableUpdate = update;
    QVERIFY(writeSettingsFile(QDir(dir).filePath(QStringLiteral("Tarvex.xml")), settings, project).ok);
}

QString storedProject(const QString& dir)
{
    ProgramSettings settings;
    // The start value is a name that no test stores, so a read that leaves the variable alone
    // cannot pass for a stored empty project name.
    QString name = QStringLiteral("unread");
    readSettingsFile(QDir(dir).filePath(QStringLiteral("Tarvex.xml")), settings, name);
    return name;
}

// Replaces what a main window button opens with a count of its requests.
void countRequests(TFMain& main, const QString& button, int& calls)
{
    if (button == QLatin1String("Btn_Report")) {
        // The report asks for its file name first; the count answers with none.
        main.setReportFileChooser([&calls](QWidget*, const QString&, const QString&) {
            ++calls;
            return QString();
        });
        return;
    }
    using Request = void (TFMain::*)();
    // Btn_Info has no branch of its own: a name that matches none of the others ends at
    // infoRequested. A misspelt button name would therefore count the wrong signal instead of
    // failing here.
    const Request request = button == QLatin1String("Btn_Prm_Gen") ? &TFMain::setCommunicationRequested
        : button == QLatin1String("Btn_DALI_Access")               ? &TFMain::daliAccessRequested
        : button == QLatin1String("Btn_Set_BACnet_Access")         ? &TFMain::setBACnetAccessRequested
        : button == QLatin1String("Btn_CreateBin")                 ? &TFMain::updateDeviceRequested
        : button == QLatin1String("Btn_Opz")                       ? &TFMain::optionsRequested
                                                                   : &TFMain::infoRequested;
    // The null receiver and method remove every connection of this one signal, so the click no
    // longer reaches what the program had attached to it. The new connection keeps calls by
    // reference, so the counter must exist for as long as the button may be clicked.
    QObject::disconnect(&main, request, nullptr, nullptr);
    QObject::connect(&main, request, &main, [&calls] { ++calls; });
}

// A server on the loopback address that takes the version query and never answers. listen()
// points the query at it with a time-out far beyond any test's run, so that only a query that was
// stopped closes the connection.
class SilentServer {
public:
    SilentServer()
    {
        // One newConnection signal may stand for several waiting connections, hence the loop until
        // nextPendingConnection() returns null. The request is appended piece by piece because TCP
        // may deliver the header in more than one read.
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket] { request_ += socket->readAll(); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closed_ = true; });
            }
        });
    }
    // Port 0 lets the system pick a free port, which is then built into the server address. The
    // time-out becomes 60 * 60 * 1000 = 3,600,000 ms, one hour. Call this before any query starts;
    // on failure it returns before touching the address or the time-out.
    bool listen()
    {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            return false;
        setServerUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()));
        setVersionQueryTimeoutMs(60 * 60 * 1000);
        return true;
    }
    // An empty line ends an HTTP header, so this turns true only when the whole header has
    // arrived, not at the first bytes.
    bool requestIn() const { return request_.contains("\r\n\r\n"); }
    // Turns true with the first connection that ends and is not reset, so one server object serves
    // one test.
    bool closed() const { return closed_; }

private:
    QTcpServer server_;
    QByteArray request_;
    bool closed_ = false;
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table for the slot with the same name, which then runs once
// per row.
class TestAppWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test and every data row, also when a check failed and the
    // test returned early. A test may therefore change the address and the time-out without
    // restoring them on each way out.
    void cleanup()
    {
        setServerUrl(QStringLiteral(TARVEX_SERVER_URL));
        setVersionQueryTimeoutMs(kVersionQueryDefaultTimeoutMs);
    }

    void firstStartInEmptyFolder();
    void layout_data();
    void layout();
    void buttonsCheckTheConfiguration_data();
    void buttonsCheckTheConfiguration();
    void closingWritesTheSettings();
    void endSignalWhileAnEditorIsOpen();
    void closingReportsAFailedWrite();
    void closingKeepsUnreadableSettings();
    void closingAsksAboutChangedSettings_data();
    void closingAsksAboutChangedSettings();
    void optionsAskAboutChangedSettings();
    void newConfigurationIsReopenedAtRestart();
    void newConfigurationRefusals();
    void newConfigurationWherePROJECTSIsAFile();
    void configurationDeletedBetweenRuns();
    void longNameIsShortenedInTheBox();
    void markupNameShowsAsText();
    void openPreselectsIgnoringCase();
    void openPreselectsFirstWhenOpenOneIsGone();
    void openCancelChangesNothing();
    void openClickedLine();
    void openConfigurationGoneMeanwhile();
    void openUnreadableProjectsFolder();
    void openDoubleClickedLine();
    void messageBoxButtonsSpeakTheLanguage();
    void openPreselectsTheExactCaseFirst();
    void openEmptyListClosesTheConfiguration();
    void changeLanguageRewritesEveryText();
    void timerRule_data();
    void timerRule();
    void timerTicks();
    void timerWhileAQueryRuns();
    void windowIsFreeWhileTheServerIsSilent();
    void closingDuringAQuery();
    void links();
};

// Nothing is prepared, so this shows what the start supplies by itself: the three folders, the
// built-in English texts and the hidden parts. The last check, that no message was shown, means
// that a missing Tarvex.xml is not reported as an error.
void TestAppWindows::firstStartInEmptyFolder()
{
    QTemporaryDir dir;
    Program p(dir.path());
    for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir(), folder);
    // The blank at the end belongs to the text; QCOMPARE compares exactly.
    QCOMPARE(p.line1(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(p.line2(), QStringLiteral("Use Step1 to open or create new configuration"));
    QCOMPARE(p.main().windowTitle(), kWindowTitle);
    QCOMPARE(p.find<QLabel>("L_SW_Code")->text(), kSoftwareCode);
    QCOMPARE(p.find<QLabel>("L_SW_Desc")->text(), kSoftwareDescription);
    QCOMPARE(p.find<QPushButton>("Btn_Set_BACnet_Access")->text(), QStringLiteral("Set BACnet Access"));
    QVERIFY(p.find<QPushButton>("Btn_Set_BACnet_Access")->toolTip().isEmpty());
    // isHidden() is asked rather than isVisible(), because the main window is not shown in this
    // test and isVisible() would be false for every widget in it. isHidden() tells the hidden ones
    // apart.
    QVERIFY(p.find("LL_Update")->isHidden());
    for (const char* hidden : {"L_Step_6", "L_Step_7", "L_Step_8"})
        QVERIFY2(p.find(hidden)->isHidden(), hidden);

    // A fixed window with a close box only.
    QCOMPARE(p.main().minimumSize(), QSize(694, 440));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    QCOMPARE(p.main().maximumSize(), QSize(694, 440));
    const Qt::WindowFlags flags = p.main().windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(p.messages.shown.isEmpty());
}

void TestAppWindows::layout_data()
{
    // Width and height 0: not checked.
    QTest::addColumn<QString>("name");
    // The rectangle is x, y, width, height in pixels inside the main window, whose size is 694 x
    // 440.
    QTest::addColumn<QRect>("rect");
    QTest::newRow("code") << "L_SW_Code" << QRect(16, 8, 0, 0);
    QTest::newRow("description") << "L_SW_Desc" << QRect(16, 42, 0, 0);
    QTest::newRow("update link") << "LL_Update" << QRect(208, 19, 0, 0);
    // The three square buttons stand 8 pixels apart: 516 + 50 + 8 = 574 and 574 + 50 + 8 = 632.
    QTest::newRow("info") << "Btn_Info" << QRect(516, 8, 50, 50);
    QTest::newRow("options") << "Btn_Opz" << QRect(574, 8, 50, 50);
    QTest::newRow("close") << "Btn_Close" << QRect(632, 8, 50, 50);
    QTest::newRow("begin") << "L_Begin" << QRect(16, 84, 0, 0);
    QTest::newRow("box") << "Box_Configuration" << QRect(80, 70, 348, 36);
    QTest::newRow("box line 1") << "L_Configuration_1" << QRect(87, 75, 0, 0);
    QTest::newRow("box line 2") << "L_Configuration_2" << QRect(87, 88, 0, 0);
    QTest::newRow("step 1") << "L_Step_1" << QRect(16, 128, 0, 0);
    QTest::newRow("step 5") << "L_Step_5" << QRect(16, 304, 0, 0);
    // The step buttons form a grid of 170 x 36 cells with 44 pixels from row to row: 112, 156,
    // 200, 244, 288. Btn_Open starts at 80 + 170 + 8 = 258 and ends at 428, the right edge of the
    // configuration box (80 + 348). The step labels lie 16 below the top of their row, as 112 + 16
    // = 128. Move a whole row together, not a single entry.
    QTest::newRow("new") << "Btn_New" << QRect(80, 112, 170, 36);
    QTest::newRow("open") << "Btn_Open" << QRect(258, 112, 170, 36);
    QTest::newRow("communication") << "Btn_Prm_Gen" << QRect(80, 156, 170, 36);
    QTest::newRow("DALI") << "Btn_DALI_Access" << QRect(80, 200, 170, 36);
    QTest::newRow("BACnet") << "Btn_Set_BACnet_Access" << QRect(80, 244, 170, 36);
    QTest::newRow("update") << "Btn_CreateBin" << QRect(80, 288, 170, 36);
    QTest::newRow("home link") << "LL_Home_Page" << QRect(565, 304, 0, 0);
    // Leaves the same margin on both sides: it starts at 10 and ends at 10 + 674 = 684, which is
    // 10 short of the window's width.
    QTest::newRow("separator") << "Separator" << QRect(10, 339, 674, 1);
    QTest::newRow("report") << "Btn_Report" << QRect(80, 360, 170, 36);
}

void TestAppWindows::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QTemporaryDir dir;
    Program p(dir.path());
    const QWidget* w = p.find(name.toLatin1().constData());
    QVERIFY(w);
    QCOMPARE(w->pos(), rect.topLeft());
    if (rect.width() > 0)
        QCOMPARE(w->size(), rect.size());
    // Also guards the labels whose size is not checked: a text that grows past the window's edge
    // fails here. The comparison works because geometry() is given in the parent's coordinates,
    // which holds for direct children of the main window.
    QVERIFY(p.main().rect().contains(w->geometry()));
}

void TestAppWindows::buttonsCheckTheConfiguration_data()
{
    QTest::addColumn<QString>("button");
    // True for buttons that must refuse with an error while no configuration is open, false for
    // those that work at any time.
    QTest::addColumn<bool>("needsConfiguration");
    QTest::newRow("Step 2") << "Btn_Prm_Gen" << true;
    QTest::newRow("Step 3") << "Btn_DALI_Access" << true;
    QTest::newRow("Step 4") << "Btn_Set_BACnet_Access" << true;
    QTest::newRow("Step 5") << "Btn_CreateBin" << true;
    QTest::newRow("Report") << "Btn_Report" << true;
    QTest::newRow("Options") << "Btn_Opz" << false;
    QTest::newRow("Information") << "Btn_Info" << false;
}

// Clicks the same button twice, first without and then with an open configuration. The first click
// must either be refused with one error and no request, or go through without a message; the
// second must go through for every button.
void TestAppWindows::buttonsCheckTheConfiguration()
{
    QFETCH(QString, button);
    QFETCH(bool, needsConfiguration);
    QTemporaryDir dir;
    Program p(dir.path());
    QAbstractButton* b = p.find<QAbstractButton>(button.toLatin1().constData());

    int calls = 0;
    // Has to come before the first click, since Options and Information go through even without a
    // configuration and would otherwise reach what the program attached to them.
    countRequests(p.main(), button, calls);
    click(b);
    QCOMPARE(calls, needsConfiguration ? 0 : 1);
    QCOMPARE(p.messages.texts(), needsConfiguration ? QStringList{"Error! Project not Valid"} : QStringList());
    if (needsConfiguration)
        QCOMPARE(p.messages.shown.first().kind, Kind::Error);
    // Drops the refusal of the first click, so that the check at the end sees only messages from
    // the second.
    p.messages.clear();

    // The return value 0 means success. The main window is not told of the new configuration, yet
    // the next click passes, so the buttons look at the folders when they are clicked and not at a
    // state kept from the start.
    QCOMPARE(createConfiguration(p.ctx().folders, QStringLiteral("Plant")), 0);
    calls = 0;
    click(b);
    QCOMPARE(calls, 1);
    QVERIFY(p.messages.shown.isEmpty());
}

// The program lives in an inner block so that it has ended completely before the file is read. No
// settings file exists beforehand, so the values found are the defaults that the close wrote.
void TestAppWindows::closingWritesTheSettings()
{
    QTemporaryDir dir;
    {
        Program p(dir.path());
        p.main().show();
        click(p.find("Btn_Close"));
        QVERIFY(!p.main().isVisible());
        QVERIFY(p.messages.shown.isEmpty());
    }
    QFile file(dir.filePath(QStringLiteral("Tarvex.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("<Conf_Settings>"));
    // Each fragment runs from the element name to the bracket after the value, as in
    // language>English<, so it checks name and value together without depending on line breaks or
    // indentation. projectname stands alone because no project is open.
    for (const char* element : {"projectname", "ipaddress>192.168.2.205<", "language>English<", "enable_internet>0<",
             "enable_update>0<", "enable_jump_field_tables>0<", "Double_Click_Auto_Size>0<"})
        QVERIFY2(bytes.contains(element), element);
    // A null QString compares equal to an empty one, so this accepts an empty stored name. It does
    // not accept the "unread" that storedProject() starts with.
    QCOMPARE(storedProject(dir.path()), QString());
}

// SIGTERM while Set Communication is open with an edit: the editor goes as Cancel leaves it,
// without a question and without writing, and the program ends as at its close box.
void TestAppWindows::endSignalWhileAnEditorIsOpen()
{
    QTemporaryDir dir;
    // The folder is made without a ParGen.xml, so the check at the end that the file does not
    // exist proves that the editor wrote nothing.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Plant")));
    writeSettings(dir.path(), QStringLiteral("Plant"), true);
    const QString settings = dir.filePath(QStringLiteral("Tarvex.xml"));
    // A comment the writer leaves out shows that the file was written anew.
    writeFile(settings, readBytes(settings) + "<!-- to be dropped -->\n");
    {
        Program p(dir.path());
        // Must exist before the signal is raised. Without a handler, SIGTERM ends the whole test
        // process by default.
        EndSignals endSignals;
        connect(&endSignals, &EndSignals::endRequested, &p.main(), [&p] { EndSignals::endAsAtClose(&p.main()); });
        p.main().show();
        // The window object can be had before it is shown, which allows the callback to be
        // attached ahead of the click on Btn_Prm_Gen that opens it.
        TFParGen* editor = &p.start->setCommunication();
        // Set only when the callback gets to its end. A failed check inside the lambda returns
        // from the lambda alone, so the flag lets the test itself notice a callback that broke
        // off.
        bool ended = false;
        whileOpen(editor, [&] {
            QTest::keyClicks(find<QLineEdit>(*editor, QStringLiteral("E_BACnet_Name_Station")), QStringLiteral("x"));
            ::raise(SIGTERM);
            // Waits instead of checking at once, because the editor need not have closed by the
            // time raise() returns; the waiting also lets events be processed.
            QTRY_VERIFY(!editor->isVisible());
            ended = true;
        });
        click(p.find("Btn_Prm_Gen"));
        QVERIFY(ended);
        QTRY_VERIFY(!p.main().isVisible());
        QVERIFY2(p.messages.shown.isEmpty(), qPrintable(p.messages.texts().join(QLatin1Char('\n'))));
    }
    QVERIFY(!readBytes(settings).contains("to be dropped"));
    QCOMPARE(storedProject(dir.path()), QStringLiteral("Plant"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("PROJECTS/Plant/ParGen.xml"))));
}

// One obstacle causes two errors, one when the start reads and one when the close writes. The
// messages are cleared in between so that each count belongs to its own step. The close must still
// succeed: a failed write is reported but does not hold the window open.
void TestAppWindows::closingReportsAFailedWrite()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tarvex.xml"))); // a folder cannot be replaced by the file
    Program p(dir.path());
    p.main().show();
    QCOMPARE(p.messages.shown.size(), 1); // the start could not read it either
    QVERIFY2(p.messages.shown.first().text.endsWith(QStringLiteral("Tarvex.xml: is a folder, not a file")),
        qPrintable(p.messages.shown.first().text));
    p.messages.clear();
    QVERIFY(p.main().close());
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(p.messages.shown.first().kind, Kind::Error);
    QVERIFY(p.messages.shown.first().text.contains(QStringLiteral("Tarvex.xml")));
    QVERIFY(!p.main().isVisible());
}

// A Tarvex.xml that the start could not read (merge-conflict markers): the start says so, and the
// close keeps it beside it, saying where; the settings are written anew.
void TestAppWindows::closingKeepsUnreadableSettings()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Tarvex.xml"));
    const QByteArray broken = "<Conf_Settings>\n<<<<<<< HEAD\n<lastlang><language>Deutsch</language></lastlang>\n"
                              "=======\n<lastlang><language>Italiano</language></lastlang>\n>>>>>>> theirs\n"
                              "</Conf_Settings>\n";
    writeFile(settings, broken);
    {
        Program p(dir.path());
        p.main().show();
        QCOMPARE(p.messages.shown.size(), 1);
        QCOMPARE(p.messages.shown.first().kind, Kind::Error);
        QVERIFY2(p.messages.shown.first().text.contains(QDir::toNativeSeparators(settings) + ": line 2"),
            qPrintable(p.messages.shown.first().text));
        p.messages.clear();
        click(p.find("Btn_Close"));
        QVERIFY(!p.main().isVisible());
        QCOMPARE(p.messages.shown.size(), 1);
        // Setting the old file aside is reported as a warning, while failing to read it at the
        // start was an error.
        QCOMPARE(p.messages.shown.first().kind, Kind::Warning);
        QVERIFY2(p.messages.shown.first().text.contains(QDir::toNativeSeparators(settings) + ".unreadable-"),
            qPrintable(p.messages.shown.first().text));
    }
    // Only the beginning of the kept file's name is fixed, so it is searched by pattern. Exactly
    // one match shows that a single copy was made, and its bytes must equal the original text.
    const QStringList kept = QDir(dir.path()).entryList({"Tarvex.xml.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile keptFile(dir.filePath(kept.first()));
    QVERIFY(keptFile.open(QIODevice::ReadOnly));
    QCOMPARE(keptFile.readAll(), broken);
    QCOMPARE(storedProject(dir.path()), QString());
}

// Another Tarvex wrote Tarvex.xml while this one ran: closing asks first, with three answers.
void TestAppWindows::closingAsksAboutChangedSettings_data()
{
    // The answer is the index of the button in the order offered: 0 overwrites, 1 closes without
    // saving, 2 stays open.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<QString>("stored"); // the project Tarvex.xml names afterwards
    // This run has no project of its own, so an empty stored name means that its settings were
    // written, while Theirs means that the other program's file was left alone.
    QTest::newRow("overwrite") << 0 << false << QString();
    QTest::newRow("close without saving") << 1 << false << QStringLiteral("Theirs");
    QTest::newRow("stay open") << 2 << true << QStringLiteral("Theirs");
}

void TestAppWindows::closingAsksAboutChangedSettings()
{
    QFETCH(int, answer);
    QFETCH(bool, stillOpen);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    // Gives the program a file to read at the start. The second writeSettings call, after the
    // window is shown, replaces that file and so makes the close ask.
    writeSettings(dir.path(), QString());
    Program p(dir.path());
    p.main().show();
    writeSettings(dir.path(), QStringLiteral("Theirs"));

    p.messages.choices = {answer};
    click(p.find("Btn_Close"));
    QCOMPARE(p.main().isVisible(), stillOpen);
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(p.messages.shown.first().kind, Kind::Question);
    QCOMPARE(p.messages.shown.first().text,
        "This file was changed by another program since this window opened:\n"
            + QDir::toNativeSeparators(p.ctx().folders.settingsFile()) + "\nOverwrite it?");
    QCOMPARE(p.messages.offeredAnswers, (QStringList{"Overwrite", "Close without saving", "Stay open"}));
    QCOMPARE(storedProject(dir.path()), stored);
    // Two of the three rows end here with the window closed. Only the row that stayed open goes on
    // to close a second time.
    if (!stillOpen)
        return;
    // Staying open changes nothing: the next close asks again, and Overwrite then writes.
    p.messages.clear();
    p.messages.choices = {0};
    click(p.find("Btn_Close"));
    QVERIFY(!p.main().isVisible());
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(storedProject(dir.path()), QString());
}

// Options OK writes Tarvex.xml too: after another Tarvex wrote it, No leaves the other's file,
// and the close asks again.
void TestAppWindows::optionsAskAboutChangedSettings()
{
    QTemporaryDir dir;
    writeSettings(dir.path(), QString());
    Program p(dir.path());
    p.main().show();
    writeSettings(dir.path(), QStringLiteral("Theirs"));

    // A yes/no question takes its reply from answers, while a question with several named buttons,
    // like the one at the close, takes an index from choices.
    p.messages.answers = {false};
    // Changes the settings in memory and calls optionsAccepted() directly, which takes the place
    // of editing the Options window and pressing its OK.
    p.ctx().settings.enableInternet = true;
    p.main().optionsAccepted();
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(p.messages.shown.first().kind, Kind::Question);
    QVERIFY(p.messages.shown.first().text.contains(QDir::toNativeSeparators(p.ctx().folders.settingsFile())));
    QCOMPARE(storedProject(dir.path()), QStringLiteral("Theirs"));

    p.messages.clear();
    p.messages.choices = {0}; // Overwrite
    click(p.find("Btn_Close"));
    QCOMPARE(p.messages.shown.size(), 1);
    QCOMPARE(p.messages.shown.first().kind, Kind::Question);
    QVERIFY(!p.main().isVisible());
    ProgramSettings stored;
    QString name;
    readSettingsFile(p.ctx().folders.settingsFile(), stored, name);
    // Refusing to save did not undo the choice in memory: enableInternet was set before the
    // question, and the later overwrite stores it. The empty name shows that the other program's
    // project was replaced.
    QVERIFY(stored.enableInternet);
    QCOMPARE(name, QString());
}

// Follows one configuration through two runs on the same folder. The first run creates it by
// keyboard and closes, and its block ends so that the second Program starts from nothing but what
// is on disk.
void TestAppWindows::newConfigurationIsReopenedAtRestart()
{
    QTemporaryDir dir;
    {
        Program p(dir.path());
        p.main().show();
        TFNewConfiguration* window = &p.start->newConfiguration();
        whileOpen(window, [&] {
            QLineEdit* edit = p.find<QLineEdit>("E_New_Proj", window);
            QTest::keyClicks(edit, QStringLiteral("Plant A"));
            QTest::keyClick(edit, Qt::Key_Return); // Enter acts as OK
        });
        click(p.find("Btn_New"));
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(p.messages.shown.isEmpty());
        // Creating a configuration makes its bin subfolder as well, so checking this path covers
        // both levels.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("PROJECTS/Plant A/bin"))).isDir());
        QCOMPARE(p.line1(), QStringLiteral("Opened Configuration of the Converter : "));
        QCOMPARE(p.line2(), QStringLiteral("Plant A"));
        QCOMPARE(
            p.ctx().folders.parGenFile, QDir::cleanPath(dir.filePath(QStringLiteral("PROJECTS/Plant A/ParGen.xml"))));

        // The request is counted instead of carried out, so the click shows that Step 2 accepts
        // the new configuration without opening its window.
        int calls = 0;
        countRequests(p.main(), QStringLiteral("Btn_Prm_Gen"), calls);
        click(p.find("Btn_Prm_Gen"));
        QCOMPARE(calls, 1);
        p.main().close();
    }
    QCOMPARE(storedProject(dir.path()), QStringLiteral("Plant A"));
    Program again(dir.path());
    QCOMPARE(again.ctx().folders.activeConfigName, QStringLiteral("Plant A"));
    QCOMPARE(again.line2(), QStringLiteral("Plant A"));
}

// PROJECTS was replaced by a plain file while the program ran: the name is fine, the folder cannot
// be made, and the message gives the system's reason instead of calling the name invalid.
void TestAppWindows::newConfigurationWherePROJECTSIsAFile()
{
    QTemporaryDir dir;
    Program p(dir.path());
    p.main().show();
    const QString projects = p.ctx().folders.projectsDir;
    // The folder is swapped for a file only after the start, because the start itself creates
    // PROJECTS when it is missing.
    QVERIFY(QDir(projects).removeRecursively());
    writeFile(projects, "not a folder");
    TFNewConfiguration* window = &p.start->newConfiguration();
    // Results are copied out of the callback and compared after the window has gone. A check that
    // fails inside the lambda would leave only the lambda, skipping the Cancel click while the
    // test carried on.
    QString shown;
    bool stayedOpen = false;
    whileOpen(window, [&] {
        p.find<QLineEdit>("E_New_Proj", window)->setText(QStringLiteral("Plant"));
        click(p.find<QPushButton>("Btn_OK", window));
        shown = p.messages.shown.isEmpty() ? QString() : p.messages.shown.last().text;
        stayedOpen = window->isVisible();
        click(p.find("Btn_Cancel", window));
    });
    click(p.find("Btn_New"));
    QCOMPARE(shown, QStringLiteral("Error! The configuration folder cannot be created: Not a directory"));
    QVERIFY(stayedOpen);
    QVERIFY(!p.ctx().folders.isConfigurationOpen());
    QVERIFY(QFileInfo(projects).isFile());
}

void TestAppWindows::newConfigurationRefusals()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Existing")));
    writeFile(dir.filePath(QStringLiteral("PROJECTS/Notes")), "a file, not a configuration");
    Program p(dir.path());
    p.main().show();
    TFNewConfiguration* window = &p.start->newConfiguration();
    QLineEdit* edit = p.find<QLineEdit>("E_New_Proj", window);
    QPushButton* ok = p.find<QPushButton>("Btn_OK", window);

    QStringList seen;
    QList<bool> stayedOpen;
    // Enters a name, presses OK and records the outcome. The messages are not cleared between
    // attempts, so the last one belongs to the attempt just made. An attempt counts as refused
    // properly only if the window is still open and the typed name is still in the box for
    // correction.
    const auto tryName = [&](const QString& name) {
        edit->setText(name);
        click(ok);
        seen << (p.messages.shown.isEmpty() ? QString() : p.messages.shown.last().text);
        stayedOpen << (window->isVisible() && edit->text() == name);
    };
    whileOpen(window, [&] {
        // The four attempts are an empty name, a folder that exists, a path that would lead out of
        // PROJECTS, and a name already taken by a plain file. Each has its own expected text
        // below, in the same order; the first and third differ only in the capital of Project.
        tryName(QString());
        tryName(QStringLiteral("Existing"));
        tryName(QStringLiteral("../MASTER"));
        tryName(QStringLiteral("Notes"));
        click(p.find("Btn_Cancel", window));
    });
    click(p.find("Btn_New"));

    QCOMPARE(seen,
        (QStringList{"Error! Name Project is not valid",
            "Error! Name project is not valid because directory already exists", "Error! Name project is not valid",
            "Error! Name project is not valid because a file of that name already exists"}));
    QCOMPARE(stayedOpen, (QList<bool>{true, true, true, true}));
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QVERIFY(!p.ctx().folders.isConfigurationOpen());
    QCOMPARE(p.line1(), QStringLiteral("None Configuration Opened "));
    // The plain file Notes is not listed as a configuration, and none of the refused names has
    // left a folder behind.
    QCOMPARE(configurationNames(p.ctx().folders.projectsDir), QStringList{"Existing"});
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("PROJECTS/Notes"))).isFile());

    // Every opening starts with an empty box.
    QString shownText = QStringLiteral("unset");
    whileOpen(window, [&] { shownText = edit->text(); });
    click(p.find("Btn_New"));
    QCOMPARE(shownText, QString());
}

// The settings name a configuration that has no folder. The start then opens none and shows the
// same two lines as a first start, and the close stores an empty name, so the lost configuration
// is forgotten.
void TestAppWindows::configurationDeletedBetweenRuns()
{
    QTemporaryDir dir;
    writeSettings(dir.path(), QStringLiteral("Gone"));
    Program p(dir.path());
    QVERIFY(!p.ctx().folders.isConfigurationOpen());
    QCOMPARE(p.line1(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(p.line2(), QStringLiteral("Use Step1 to open or create new configuration"));
    p.main().close();
    QCOMPARE(storedProject(dir.path()), QString());
}

void TestAppWindows::longNameIsShortenedInTheBox()
{
    QTemporaryDir dir;
    // The name has 6 + 80 = 86 characters, too many for a box 348 pixels wide.
    const QString name = QStringLiteral("Plant ") + QString(80, QLatin1Char('x'));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + name));
    writeSettings(dir.path(), name);
    Program p(dir.path());
    QLabel* line2 = p.find<QLabel>("L_Configuration_2");
    QVERIFY(line2->text().startsWith(QStringLiteral("Plant x")));
    QVERIFY(line2->text().size() < name.size());
    // Measures the shortened text in the label's own font, since a character count alone would not
    // prove that it fits. The full name remains readable in the tool tip.
    QVERIFY(line2->fontMetrics().horizontalAdvance(line2->text()) <= line2->width());
    QCOMPARE(line2->toolTip(), name);
    QVERIFY(p.find<QLabel>("L_Configuration_1")->toolTip().isEmpty());
}

// A folder named like markup once showed in the main window as a large red link. Opened as a
// person opens it, its name shows as written, in the box and in the box's tool tip.
void TestAppWindows::markupNameShowsAsText()
{
    QTemporaryDir dir;
    // Contains no slash, because mkpath() would take one as the start of a subfolder. The tags
    // would change both colour and size if the label read the name as rich text.
    const QString name = QStringLiteral("<a href=http:attacker.example><font size=5 color=red>URGENT call the hotline");
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + name));
    Program p(dir.path());
    p.main().show();
    TFOpenConfiguration* window = &p.start->openConfiguration();
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // The click goes to the viewport because that is the widget in which a Qt item view
        // receives mouse events; visualItemRect() gives the line's position in the same
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        click(p.find("Btn_OK", window));
    });
    click(p.find("Btn_Open"));
    QCOMPARE(p.ctx().folders.activeConfigName, name);

    QLabel* line2 = p.find<QLabel>("L_Configuration_2");
    // Leaving off the last character must give a beginning of the name, so the mark for the
    // shortening has to be a single character. Three separate dots would fail this check.
    QVERIFY2(name.startsWith(line2->text().chopped(1)), qPrintable(line2->text())); // shortened with "..."
    QCOMPARE(line2->textFormat(), Qt::PlainText);
    const QImage drawn = line2->grab().toImage();
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Pure red (255, 0, 0) meets all three limits, while black text fails on red and a
            // light grey such as (200, 200, 200) fails on green. The limits leave room for the
            // blended pixels at the edges of letters.
            QVERIFY2(!(c.red() > 180 && c.green() < 90 && c.blue() < 90), "the name is drawn in red");
        }
    }
    // The tool tip, which Qt shows as rich text when it looks like markup, reads as the name.
    QTextDocument tip;
    tip.setHtml(line2->toolTip());
    QCOMPARE(tip.toPlainText(), name);
}

void TestAppWindows::openPreselectsIgnoringCase()
{
    QTemporaryDir dir;
    // A second configuration is needed so that BETA is not preselected merely for being the only
    // line.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Alpha")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Beta")));
    writeSettings(dir.path(), QStringLiteral("Beta"));
    Program p(dir.path());
    p.main().show();
    QCOMPARE(p.line2(), QStringLiteral("Beta"));
    // Renamed outside the program to other letter case only.
    QVERIFY(QDir(dir.filePath(QStringLiteral("PROJECTS"))).rename(QStringLiteral("Beta"), QStringLiteral("BETA")));

    TFOpenConfiguration* window = &p.start->openConfiguration();
    QString preselected;
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        preselected = list->currentItem() ? list->currentItem()->text() : QString();
        QCOMPARE(list->selectedItems().size(), 1);
        click(p.find("Btn_OK", window));
    });
    click(p.find("Btn_Open"));
    // The program still knows the open configuration as Beta, which no longer matches any line
    // exactly, so the match must ignore case. After OK the program takes over the spelling from
    // the list.
    QCOMPARE(preselected, QStringLiteral("BETA"));
    QCOMPARE(p.ctx().folders.activeConfigName, QStringLiteral("BETA"));
    QCOMPARE(p.line2(), QStringLiteral("BETA"));
}

// Removes the open configuration while the program runs, then looks at the list. With no line left
// for Beta, the first line is selected, and Name_Conf() must agree with it.
void TestAppWindows::openPreselectsFirstWhenOpenOneIsGone()
{
    QTemporaryDir dir;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + QString::fromLatin1(name)));
    writeSettings(dir.path(), QStringLiteral("Beta"));
    Program p(dir.path());
    p.main().show();
    QVERIFY(QDir(dir.filePath(QStringLiteral("PROJECTS/Beta"))).removeRecursively());

    TFOpenConfiguration* window = &p.start->openConfiguration();
    QStringList lines;
    // Row -1 is how Qt reports that no line is current, so it cannot be confused with the expected
    // row 0.
    int row = -1;
    QString chosen;
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        row = list->currentRow();
        chosen = window->Name_Conf();
        click(p.find("Btn_Cancel", window));
    });
    click(p.find("Btn_Open"));
    QCOMPARE(lines, configurationNames(dir.filePath(QStringLiteral("PROJECTS"))));
    QCOMPARE(row, 0);
    // value(0) gives an empty string for an empty list, where an index operator would stop the
    // whole test run.
    QCOMPARE(chosen, lines.value(0));
    QCOMPARE(p.ctx().folders.activeConfigName, QStringLiteral("Beta")); // cancelled
}

void TestAppWindows::openCancelChangesNothing()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Alpha")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Beta")));
    writeSettings(dir.path(), QStringLiteral("Alpha"));
    Program p(dir.path());
    p.main().show();
    const QString dirBefore = p.ctx().folders.activeConfigDir;

    TFOpenConfiguration* window = &p.start->openConfiguration();
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        // Moves to the line that is not selected, so that Cancel has a different choice to
        // discard. Pressing Cancel on the preselected line would prove nothing.
        list->setCurrentRow(list->currentRow() == 0 ? 1 : 0);
        click(p.find("Btn_Cancel", window));
    });
    click(p.find("Btn_Open"));
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(p.ctx().folders.activeConfigDir, dirBefore);
    QCOMPARE(p.line1(), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(p.line2(), QStringLiteral("Alpha"));
}

// Starts without any open configuration and picks the last line with a real mouse click, so the
// result comes from the click and not from a preselection on the first line.
void TestAppWindows::openClickedLine()
{
    QTemporaryDir dir;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + QString::fromLatin1(name)));
    Program p(dir.path());
    p.main().show();

    TFOpenConfiguration* window = &p.start->openConfiguration();
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("Gamma"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        click(p.find("Btn_OK", window));
    });
    click(p.find("Btn_Open"));
    QCOMPARE(p.ctx().folders.activeConfigName, QStringLiteral("Gamma"));
    QCOMPARE(p.ctx().folders.activeConfigDir, QDir::cleanPath(dir.filePath(QStringLiteral("PROJECTS/Gamma"))));
    QCOMPARE(p.line2(), QStringLiteral("Gamma"));
}

// The chosen configuration was removed (by hand, by a "git pull") after the list was made: OK
// says so, opens nothing and shows the list as it is now.
void TestAppWindows::openConfigurationGoneMeanwhile()
{
    QTemporaryDir dir;
    for (const char* name : {"Alpha", "Beta"})
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + QString::fromLatin1(name)));
    Program p(dir.path());
    p.main().show();
    TFOpenConfiguration* window = &p.start->openConfiguration();
    QStringList listed;
    bool stayedOpen = false;
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("Beta"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        // The folder goes only after its line has been selected, so OK acts on a line that was
        // right when the list was made.
        QVERIFY(QDir(dir.filePath(QStringLiteral("PROJECTS/Beta"))).removeRecursively());
        click(p.find("Btn_OK", window));
        stayedOpen = window->isVisible();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
    });
    click(p.find("Btn_Open"));
    QVERIFY(stayedOpen);
    QCOMPARE(p.messages.texts(), QStringList{"Error! This configuration no longer exists: Beta"});
    QCOMPARE(listed, QStringList{"Alpha"});
    QVERIFY(!p.ctx().folders.isConfigurationOpen());
}

// A PROJECTS folder that cannot be listed is not taken for an empty one.
void TestAppWindows::openUnreadableProjectsFolder()
{
    QTemporaryDir dir;
    Program p(dir.path());
    p.main().show();
    const QString projects = p.ctx().folders.projectsDir;
    QVERIFY(QDir(projects).removeRecursively());
    writeFile(projects, "a file where the folder should be");
    TFOpenConfiguration* window = &p.start->openConfiguration();
    // Nothing is clicked in the window: opening it is enough to bring the message. The check waits
    // because the message may come after the callback has begun.
    whileOpen(window, [&] { QTRY_COMPARE(p.messages.shown.size(), 1); });
    click(p.find("Btn_Open"));
    QCOMPARE(p.messages.texts(),
        QStringList{"Error! The configurations folder cannot be read: " + QDir::toNativeSeparators(projects)
            + "\nNot a directory"});
}

// The program's own message boxes: Yes and No in the language the user chose, and a click on one
// is its answer.
void TestAppWindows::messageBoxButtonsSpeakTheLanguage()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("LANGUAGE")));
    // The configuration must exist and be named in the settings, otherwise Btn_Prm_Gen would
    // refuse and the editor would never open.
    QVERIFY(root.mkpath(QStringLiteral("PROJECTS/Plant/bin")));
    QVERIFY(QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/Italiano.lng"),
        root.filePath(QStringLiteral("LANGUAGE/Italiano.lng"))));
    ProgramSettings settings;
    settings.language = QStringLiteral("Italiano");
    QVERIFY(writeSettingsFile(root.filePath(QStringLiteral("Tarvex.xml")), settings, QStringLiteral("Plant")).ok);
    ProgramStart start(dir.path()); // the Qt message boxes, not scripted ones
    start.mainWindow().show();

    // Cancel in Set Communication after an edit asks; the box's buttons are answered by clicks.
    TFParGen& window = start.setCommunication();
    QStringList captions;
    int questions = 0;
    // Answers a box that does not exist yet. The click on Cancel returns only after the question
    // is answered, so the reply comes from a timer that fires in the box's own event loop. If no
    // message box is the active modal window after 20 ms, the function arms itself again. The
    // caption is copied into the timer's lambda because the parameter ends with the call.
    std::function<void(const QString&)> answerWith = [&](const QString& caption) {
        QTimer::singleShot(20, [&, caption] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                answerWith(caption);
                return;
            }
            ++questions;
            captions.clear();
            for (QAbstractButton* b : box->buttons())
                captions.append(b->text());
            // The order of the buttons depends on the platform's style, so the captions are sorted
            // before they are compared.
            captions.sort();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == caption) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            box->reject(); // no such button: the test fails, it does not wait
        });
    };
    whileOpen(&window, [&] {
        // Changing a field is what makes Cancel ask; the value itself plays no part in the checks.
        testing::find<QLineEdit>(window, QStringLiteral("E_BACnet_Dev_Ide"))->setText(QStringLiteral("7"));
        // Armed before the click, since the click does not return until the box has been answered.
        // No must leave the editor open, and the second round with the other button must close it.
        answerWith(QStringLiteral("No"));
        click(testing::find(window, QStringLiteral("Btn_Cancel")));
        QVERIFY(window.isVisible());
        answerWith(QString::fromUtf8("Sì"));
        click(testing::find(window, QStringLiteral("Btn_Cancel")));
    });
    click(testing::find(start.mainWindow(), QStringLiteral("Btn_Prm_Gen")));
    // One question for each of the two Cancel clicks. The captions are cleared at every box, so
    // the list compared next is that of the second one.
    QCOMPARE(questions, 2);
    QCOMPARE(captions, (QStringList{QStringLiteral("No"), QString::fromUtf8("Sì")}));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

// A double click on a line opens that configuration at once.
void TestAppWindows::openDoubleClickedLine()
{
    QTemporaryDir dir;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + QString::fromLatin1(name)));
    // Opens Alpha at the start, so that Beta can become the open configuration only through the
    // double click.
    writeSettings(dir.path(), QStringLiteral("Alpha"));
    Program p(dir.path());
    p.main().show();

    TFOpenConfiguration* window = &p.start->openConfiguration();
    QStringList lines;
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        const QList<QListWidgetItem*> items = list->findItems(QStringLiteral("Beta"), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // No click on OK follows. The accepted result and the new active name therefore come from
        // the double click alone.
        person::doubleClick(list->viewport(), list->visualItemRect(items.first()).center());
    });
    click(p.find("Btn_Open"));
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(lines, (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(p.ctx().folders.activeConfigName, QStringLiteral("Beta"));
    QCOMPARE(p.line2(), QStringLiteral("Beta"));
}

// Where letter case tells folders apart, the open one is the one spelt exactly so.
void TestAppWindows::openPreselectsTheExactCaseFirst()
{
    QTemporaryDir dir;
    for (const char* name : {"Plant_A", "plant_a"})
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + QString::fromLatin1(name)));
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("PROJECTS/Plant_A"))))
        QSKIP("this file system does not tell letter case apart");
    writeSettings(dir.path(), QStringLiteral("plant_a"));
    Program p(dir.path());
    p.main().show();

    TFOpenConfiguration* window = &p.start->openConfiguration();
    QString preselected;
    whileOpen(window, [&] {
        QListWidget* list = p.find<QListWidget>("ListBox1", window);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Plant_A")); // the other spelling comes first
        // A search that only ignores case would stop at Plant_A in row 0. Getting plant_a shows
        // that the exact spelling is looked for before the looser match.
        preselected = list->currentItem() ? list->currentItem()->text() : QString();
        click(p.find("Btn_OK", window));
    });
    click(p.find("Btn_Open"));
    QCOMPARE(preselected, QStringLiteral("plant_a"));
    QCOMPARE(p.ctx().folders.activeConfigName, QStringLiteral("plant_a"));
}

// Removes the only configuration during the run and confirms the empty list with OK. Unlike
// Cancel, which leaves even a vanished configuration active, this clears the active name and
// paths, returns the box to its first-start lines and makes the step buttons refuse again.
void TestAppWindows::openEmptyListClosesTheConfiguration()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Alpha")));
    writeSettings(dir.path(), QStringLiteral("Alpha"));
    Program p(dir.path());
    p.main().show();
    QVERIFY(p.ctx().folders.isConfigurationOpen());
    QVERIFY(QDir(dir.filePath(QStringLiteral("PROJECTS/Alpha"))).removeRecursively());

    TFOpenConfiguration* window = &p.start->openConfiguration();
    // The value -1 cannot come from count(), so 0 shows that the callback ran and the list was
    // really empty.
    int lines = -1;
    whileOpen(window, [&] {
        lines = p.find<QListWidget>("ListBox1", window)->count();
        click(p.find("Btn_OK", window));
    });
    click(p.find("Btn_Open"));
    QCOMPARE(lines, 0);
    QVERIFY(!p.ctx().folders.isConfigurationOpen());
    QVERIFY(p.ctx().folders.activeConfigName.isEmpty());
    QVERIFY(p.ctx().folders.parGenFile.isEmpty());
    QCOMPARE(p.line1(), QStringLiteral("None Configuration Opened "));
    QCOMPARE(p.line2(), QStringLiteral("Use Step1 to open or create new configuration"));
    click(p.find("Btn_CreateBin"));
    QCOMPARE(p.messages.texts(), QStringList{"Error! Project not Valid"});
}

void TestAppWindows::changeLanguageRewritesEveryText()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("LANGUAGE")));
    QByteArray file;
    // Each entry is its own number, STR15 = T15, so a widget that takes the wrong entry shows
    // which one it took. Numbers 11 and 18 are left out: 18 shows that a missing entry keeps the
    // built-in text, and 11 is set by hand further down. Every number used in the table below must
    // be listed here.
    for (int i : {0, 1, 2, 3, 4, 5, 9, 10, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 100, 101, 102, 103,
             104, 108, 109, 110, 200, 201, 202, 203, 204, 205, 206, 207, 1400})
        file += "STR" + QByteArray::number(i) + " = T" + QByteArray::number(i) + "\r\n";
    writeFile(dir.filePath(QStringLiteral("LANGUAGE/Test.lng")), file);

    Program p(dir.path());
    QCOMPARE(p.find<QLabel>("L_Begin")->text(), QStringLiteral("Begin"));
    QStringList order;
    // The first listener records what L_Begin reads at the moment of the signal. T0 there means
    // that the main window renewed its own texts before it told the others.
    QObject::connect(&p.main(), &TFMain::languageChanged, &p.main(),
        [&] { order << QStringLiteral("first:") + p.find<QLabel>("L_Begin")->text(); });
    QObject::connect(&p.main(), &TFMain::languageChanged, &p.main(), [&] { order << QStringLiteral("second"); });

    p.ctx().settings.language = QStringLiteral("Test");
    // The order matters: the language name selects the file, loading fills the table, and
    // Change_Language() then renews the windows from that table.
    loadLanguageTexts(p.ctx().lang, p.ctx().settings.language, p.ctx().folders.languageDir);
    p.main().Change_Language();
    QCOMPARE(order, (QStringList{"first:T0", "second"})); // the main window comes first

    // One row ties a widget to a text number. A null window means the main window, and the
    // property is read by its name, so labels, buttons, lists and tool tips all go through the
    // same loop.
    struct Shown {
        QWidget* in;
        const char* name;
        const char* property;
        int index;
    };
    QWidget* newWindow = &p.start->newConfiguration();
    QWidget* openWindow = &p.start->openConfiguration();
    const Shown texts[] = {
        {nullptr, "L_Begin", "text", 0},
        {nullptr, "L_Step_1", "text", 1},
        {nullptr, "L_Step_2", "text", 2},
        {nullptr, "L_Step_3", "text", 3},
        {nullptr, "L_Step_4", "text", 4},
        {nullptr, "L_Step_5", "text", 5},
        {nullptr, "L_Configuration_1", "text", 9},
        {nullptr, "L_Configuration_2", "text", 10},
        {nullptr, "Btn_Info", "toolTip", 12},
        {nullptr, "Btn_Opz", "toolTip", 13},
        {nullptr, "Btn_Close", "toolTip", 14},
        {nullptr, "Btn_New", "text", 15},
        {nullptr, "Btn_New", "toolTip", 22},
        {nullptr, "Btn_Open", "text", 16},
        {nullptr, "Btn_Open", "toolTip", 23},
        {nullptr, "Btn_CreateBin", "text", 17},
        {nullptr, "Btn_CreateBin", "toolTip", 26},
        {nullptr, "LL_Update", "text", 19},
        {nullptr, "Btn_Prm_Gen", "text", 20},
        {nullptr, "Btn_Prm_Gen", "toolTip", 24},
        {nullptr, "Btn_DALI_Access", "text", 21},
        {nullptr, "Btn_DALI_Access", "toolTip", 25},
        {nullptr, "Btn_Set_BACnet_Access", "text", 1400}, // the title of the window it opens
        {newWindow, "L_SW_Desc", "text", 101},
        {newWindow, "L_Name", "text", 102},
        {newWindow, "Btn_OK", "text", 103},
        {newWindow, "Btn_Cancel", "text", 104},
        {newWindow, "E_New_Proj", "toolTip", 108},
        {newWindow, "Btn_OK", "toolTip", 109},
        {newWindow, "Btn_Cancel", "toolTip", 110},
        {openWindow, "L_SW_Desc", "text", 201},
        {openWindow, "L_List", "text", 202},
        {openWindow, "Btn_OK", "text", 203},
        {openWindow, "Btn_Cancel", "text", 204},
        {openWindow, "ListBox1", "toolTip", 205},
        {openWindow, "Btn_OK", "toolTip", 206},
        {openWindow, "Btn_Cancel", "toolTip", 207},
    };
    for (const Shown& s : texts) {
        QWidget* w = p.find(s.name, s.in);
        QVERIFY(w);
        QCOMPARE(w->property(s.property).toString(), QStringLiteral("T%1").arg(s.index));
    }
    QCOMPARE(newWindow->windowTitle(), QStringLiteral("T100"));
    QCOMPARE(openWindow->windowTitle(), QStringLiteral("T200"));
    // Texts that are not the table's stay.
    QCOMPARE(p.main().windowTitle(), kWindowTitle);
    QCOMPARE(p.find<QLabel>("L_SW_Code", newWindow)->text(), kSoftwareCode);

    // Messages follow at once.
    click(p.find("Btn_Prm_Gen"));
    QCOMPARE(p.messages.texts(), QStringList{"Error! Project not Valid"}); // text 18 is not in the file

    // With a configuration open, line 1 is text 11.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/Alpha")));
    // Opens the configuration in the folders object directly, without the window that normally
    // does it. The two lines are checked only after Change_Language() has rewritten them.
    p.ctx().folders.openConfiguration(QStringLiteral("Alpha"));
    p.ctx().lang.setText(11, QStringLiteral("T11"));
    p.main().Change_Language();
    QCOMPARE(p.line1(), QStringLiteral("T11"));
    QCOMPARE(p.line2(), QStringLiteral("Alpha"));
}

void TestAppWindows::timerRule_data()
{
    // The four rows cover every combination of the two switches; the timer may run only when both
    // are on.
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::newRow("both off") << false << false;
    QTest::newRow("internet only") << true << false;
    QTest::newRow("update only") << false << true;
    QTest::newRow("both on") << true << true;
}

void TestAppWindows::timerRule()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QTemporaryDir dir;
    writeSettings(dir.path(), QString(), internet, update);
    Program p(dir.path());
    QTimer* timer = find<QTimer>(p.main(), QStringLiteral("Timer_Update"));
    QCOMPARE(timer, p.main().Timer_Update());
    QCOMPARE(timer->isActive(), internet && update);
    // The first period is 60,000 ms, one minute, and it is set even when the timer does not run.
    QCOMPARE(timer->interval(), 60000);
    QVERIFY(!timer->isSingleShot());

    // Options OK with the other choice: the rule again, and the settings are written.
    p.ctx().settings.enableInternet = !internet;
    p.ctx().settings.enableUpdate = !update;
    p.main().optionsAccepted();
    // Both switches were inverted, so only the row with both off now has a running timer. A row
    // with one switch on ends with the other one on instead, and its timer stays off.
    QCOMPARE(timer->isActive(), !internet && !update);
    ProgramSettings stored;
    QString name;
    readSettingsFile(p.ctx().folders.settingsFile(), stored, name);
    QCOMPARE(stored.enableInternet, !internet);
    QCOMPARE(stored.enableUpdate, !update);
}

void TestAppWindows::timerTicks()
{
    QTemporaryDir dir;
    writeSettings(dir.path(), QString(), true, true);
    Program p(dir.path());
    QTimer* timer = p.main().Timer_Update();
    QWidget* link = p.find("LL_Update");
    // The check runs on the query's thread: what it reads and counts is shared with this one.
    std::atomic<int> checks{0};
    std::atomic<bool> answer{false};
    // Replaces the query to the server with a local answer, so that the test controls the result
    // and can count the checks.
    p.main().setVersionCheck([&] {
        ++checks;
        return answer.load();
    });

    // Options OK on a running timer keeps its time.
    const int remainingBefore = timer->remainingTime();
    QTest::qWait(100);
    p.main().optionsAccepted();
    QVERIFY(timer->isActive());
    // After waiting 100 ms the remaining time must have dropped by more than 50 ms. Had
    // optionsAccepted() restarted the timer, it would be back near the full 60,000 ms; the smaller
    // limit allows for coarse timers.
    QVERIFY2(timer->remainingTime() < remainingBefore - 50,
        qPrintable(QStringLiteral("%1 then %2").arg(remainingBefore).arg(timer->remainingTime())));

    answer = true;
    // Calls the tick directly instead of waiting a minute for it. The answer is set beforehand
    // because the check may read it at once on its own thread.
    p.main().Timer_UpdateTimer();
    QTRY_VERIFY(!link->isHidden());
    QCOMPARE(link->property("text").toString(), QStringLiteral("New Version Available. Click Here for more Details"));
    // The timer is off while the query runs, so its restart has to be waited for. From here on the
    // period is 7,200,000 ms, two hours, whichever answer came.
    QTRY_VERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 7200000);

    answer = false;
    p.main().Timer_UpdateTimer();
    QTRY_VERIFY(link->isHidden());
    QTRY_VERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 7200000);

    answer = true;
    p.main().Timer_UpdateTimer();
    QTRY_VERIFY(!link->isHidden());
    QTRY_VERIFY(timer->isActive());
    // Switching the options off stops the timer and leaves the link as it is.
    p.ctx().settings.enableUpdate = false;
    p.main().optionsAccepted();
    QVERIFY(!timer->isActive());
    QVERIFY(!link->isHidden());
    // On again: the later period stays.
    p.ctx().settings.enableUpdate = true;
    p.main().optionsAccepted();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 7200000);
    // Three ticks, three checks: none of the calls to optionsAccepted() in between asked the
    // server.
    QCOMPARE(checks.load(), 3);

    // The timer really runs the check.
    answer = false;
    // A period of 1 ms lets the timer itself fire, with no direct call. After the answer the
    // period must be back at two hours, which also keeps a fifth check from following.
    timer->setInterval(1);
    timer->start();
    QTRY_COMPARE(checks.load(), 4);
    QTRY_VERIFY(link->isHidden());
    QTRY_COMPARE(timer->interval(), 7200000);
    QVERIFY(timer->isActive());
}

// While a query runs: the timer is off, a tick starts no second query, and switching the options
// off keeps the timer off when the answer comes.
void TestAppWindows::timerWhileAQueryRuns()
{
    QTemporaryDir dir;
    writeSettings(dir.path(), QString(), true, true);
    Program p(dir.path());
    QTimer* timer = p.main().Timer_Update();
    QWidget* link = p.find("LL_Update");
    std::atomic<int> checks{0};
    // Starts with no units, so the check blocks its thread in acquire() until the test releases
    // one. This holds the query open for as long as the test needs.
    QSemaphore answerNow;
    p.main().setVersionCheck([&] {
        ++checks;
        answerNow.acquire();
        return true;
    });

    p.main().Timer_UpdateTimer();
    // Waits until the check has really begun; only then do the second tick and the change of
    // options fall inside a running query.
    QTRY_COMPARE(checks.load(), 1);
    QVERIFY(!timer->isActive());
    p.main().Timer_UpdateTimer();
    p.ctx().settings.enableInternet = false;
    p.main().optionsAccepted();
    answerNow.release(2); // enough for a second query too, were there one
    // The answer still counts although the options were switched off meanwhile: the link appears
    // and the period becomes two hours, but the timer stays stopped.
    QTRY_VERIFY(!link->isHidden());
    QVERIFY(!timer->isActive());
    QCOMPARE(timer->interval(), 7200000);
    QCOMPARE(checks.load(), 1);

    // On again: the next tick asks again.
    p.ctx().settings.enableInternet = true;
    p.main().optionsAccepted();
    QVERIFY(timer->isActive());
    // One of the two units released earlier is still unused, so this query is not held up and can
    // finish as soon as it acquires it.
    p.main().Timer_UpdateTimer();
    QTRY_COMPARE(checks.load(), 2);
    answerNow.release();
    QTRY_VERIFY(timer->isActive());
}

// A server that takes the request and says nothing: the window goes on taking clicks while the
// periodic query waits for it.
void TestAppWindows::windowIsFreeWhileTheServerIsSilent()
{
    // Declared before the program so that it outlives it, and listening before the start so that
    // the query finds the address already set.
    SilentServer server;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    writeSettings(dir.path(), QString(), true, true);
    Program p(dir.path());
    showAndWait(p.main());
    std::atomic<bool> asking{false};
    p.main().setVersionCheck([&asking] {
        asking = true;
        // Calls the program's real query, which goes to the silent server. The flag around it
        // shows from outside whether the query is still waiting.
        const bool newer = checkForNewVersion();
        asking = false;
        return newer;
    });
    int calls = 0;
    countRequests(p.main(), QStringLiteral("Btn_Info"), calls);

    p.main().Timer_Update()->start(1);
    QTRY_VERIFY(server.requestIn());
    // Checked before and after the click. Since the flag is still set the second time, the click
    // was handled while the query waited and not after it had ended.
    QVERIFY(asking);
    click(p.find("Btn_Info"));
    QCOMPARE(calls, 1);
    QVERIFY(p.find("LL_Update")->isHidden());
    QVERIFY(asking);
}

// Closing the program while the periodic query waits for a silent server ends the query: the
// window goes without waiting out the time-out.
void TestAppWindows::closingDuringAQuery()
{
    SilentServer server;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    writeSettings(dir.path(), QString(), true, true);
    {
        Program p(dir.path()); // with the program's own check
        p.main().show();
        p.main().Timer_UpdateTimer();
        QTRY_VERIFY(server.requestIn());
        // Makes sure that the connection is still open before the close button is pressed, so that
        // its end can be put down to the program closing.
        QVERIFY(!server.closed());
        click(p.find("Btn_Close"));
        QVERIFY(!p.main().isVisible());
    }
    // Stands outside the block so that the program is gone by now. The check waits because the
    // server learns of the disconnect through its event loop. The time-out of one hour cannot be
    // the cause.
    QTRY_VERIFY(server.closed());
}

void TestAppWindows::links()
{
    const QString oldServer = serverUrl();
    // The address has a port and a path so that the two uses can be told apart: the home label
    // shows only the host, while the opened links must keep all of it.
    setServerUrl(QStringLiteral("http://127.0.0.1:8123/maker"));
    UrlCatcher catcher;
    // Qt now passes every http address to the catcher's slot named open instead of starting a
    // browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    {
        QTemporaryDir dir;
        Program p(dir.path());
        p.main().show();
        QLabel* home = p.find<QLabel>("LL_Home_Page");
        QCOMPARE(home->text(), QStringLiteral("127.0.0.1"));
        click(home);
        // The link is hidden until a newer version has been found, so it is shown by hand to make
        // it clickable.
        p.find("LL_Update")->show();
        click(p.find("LL_Update"));
    }
    // The catcher is local to this function, so the handler is removed before the catcher goes.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    setServerUrl(oldServer);
    // The addresses are expected in the order of the clicks, home page first. Each is the server
    // address with its path /maker kept, followed by the page.
    QCOMPARE(catcher.urls,
        (QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8123/maker/HOME/default.asp?frompg=SW40917")),
            QUrl(QStringLiteral("http://127.0.0.1:8123/maker/Home/download/download.asp#HD40917"))}));
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// a class with Q_OBJECT that is defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestAppWindows)
#include "test_app_windows.moc"
