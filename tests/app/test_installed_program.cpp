// The program as a package installs it: the executable in a bin/ folder beside
// share/tarvex/LANGUAGE, and the user's folders in the data folder.

#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFNewConfiguration.h"
#include "app/gui/TFOptions.h"
#include "program/ProgramSettings.h"
#include "support/Files.h"
#include "support/WindowDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Every file and folder below dir.
QStringList tree(const QString& dir)
{
    QStringList entries;
    // Hidden entries are included, so a stray dot file would show in a comparison too. A folder
    // that does not exist gives an empty list.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order; sorted relative paths let two trees, or a tree and a written
    // list, be compared directly.
    entries.sort();
    return entries;
}

// An installed tree (usr/bin, usr/share/tarvex/LANGUAGE) and an empty home below one folder.
struct Installation {
    QTemporaryDir root;
    QString bin() const { return root.filePath(QStringLiteral("usr/bin")); }
    QString shipped() const { return root.filePath(QStringLiteral("usr/share/tarvex/LANGUAGE")); }
    // Only named here, not made: the first test leaves it to the program, the second makes it
    // beforehand and the third blocks it.
    QString data() const { return root.filePath(QStringLiteral("home/.local/share/tarvex")); }

    Installation()
    {
        QDir().mkpath(bin());
        QDir().mkpath(shipped());
        QDir().mkpath(root.filePath(QStringLiteral("home")));
        // One text for each language is enough: the tests look up number 18 to see which file is
        // in use.
        writeFile(shipped() + QStringLiteral("/Deutsch.lng"), "STR18 = Fehler\r\n");
        writeFile(shipped() + QStringLiteral("/Italiano.lng"), "STR18 = Errore\r\n");
    }
};

} // namespace

class TestInstalledProgram : public QObject {
    Q_OBJECT
private slots:
    void configurationGoesToTheDataFolder();
    void languagePageListsUserAndInstalledLanguages();
    void dataFolderThatCannotBeCreatedIsReportedOnce();
};

void TestInstalledProgram::configurationGoesToTheDataFolder()
{
    Installation installed;
    const QStringList installedTree = tree(installed.root.filePath(QStringLiteral("usr")));
    {
        // The inner block destroys this program before the data folder is examined and a second
        // program starts on it.
        ScriptedMessages messages;
        ProgramStart program(locateProgram(installed.bin(), installed.data()), &messages);
        TFMain& main = program.mainWindow();
        showAndWait(main);

        TFNewConfiguration* window = &program.newConfiguration();
        // Set up before the click on Btn_New: the dialog's result is read straight after that
        // click, so the keys must already be waiting when the window opens.
        whileOpen(window, [window] {
            QLineEdit* edit = find<QLineEdit>(*window, QStringLiteral("E_New_Proj"));
            QTest::keyClicks(edit, QStringLiteral("Plant A"), {}, 20);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QTest::mouseClick(find(main, QStringLiteral("Btn_New")), Qt::LeftButton);
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join('\n')));
        QCOMPARE(find<QLabel>(main, QStringLiteral("L_Configuration_2"))->text(), QStringLiteral("Plant A"));
        main.close();
    }
    // The list is exact: LANGUAGE stands there with nothing below it, so the installed language
    // files were not copied to the user's folder.
    QCOMPARE(tree(installed.data()),
        QStringList({"LANGUAGE", "MASTER", "PROJECTS", "PROJECTS/Plant A", "PROJECTS/Plant A/bin", "Tarvex.xml"}));
    ProgramSettings settings;
    QString project;
    readSettingsFile(installed.data() + QStringLiteral("/Tarvex.xml"), settings, project);
    QCOMPARE(project, QStringLiteral("Plant A"));
    // Nothing was written into the installed tree.
    QCOMPARE(tree(installed.root.filePath(QStringLiteral("usr"))), installedTree);

    // The next start reopens it.
    ScriptedMessages messages;
    // No configuration is created for this program, so the name can only come from what the first
    // run left in the data folder.
    ProgramStart again(locateProgram(installed.bin(), installed.data()), &messages);
    QCOMPARE(again.context().folders.activeConfigName, QStringLiteral("Plant A"));
}

void TestInstalledProgram::languagePageListsUserAndInstalledLanguages()
{
    Installation installed;
    QVERIFY(QDir().mkpath(installed.data() + QStringLiteral("/LANGUAGE")));
    // The user's own language and the user's edit of an installed one.
    writeFile(installed.data() + QStringLiteral("/LANGUAGE/Klingon.lng"), "STR18 = Qagh\r\n");
    // Same file name as an installed one but another text, so that text 18 tells which of the two
    // was read.
    writeFile(installed.data() + QStringLiteral("/LANGUAGE/Italiano.lng"), "STR18 = Errore mio\r\n");

    ScriptedMessages messages;
    ProgramStart program(locateProgram(installed.bin(), installed.data()), &messages);
    TFOptions& options = program.options();
    showAndWait(options);
    QStringList shown;
    for (int slot = 1; slot <= 6; ++slot) {
        QLabel* name = find<QLabel>(options, QStringLiteral("L_Language_%1").arg(slot));
        if (name->isVisible())
            shown << name->text();
    }
    // Four files give three names: Italiano lies in both folders and is listed once. The order
    // makes Deutsch slot 1 and Italiano slot 2 for the clicks below.
    QCOMPARE(shown, QStringList({"Deutsch", "Italiano", "Klingon"}));

    messages.answers = {true};
    QTest::mouseClick(find<QLabel>(options, QStringLiteral("L_Language_2")), Qt::LeftButton);
    // The user's Italiano wins over the installed one, which would give Errore. The change takes
    // effect in the running program.
    QCOMPARE(program.context().text(18), QStringLiteral("Errore mio"));
    messages.answers = {true};
    QTest::mouseClick(find<QLabel>(options, QStringLiteral("L_Language_1")), Qt::LeftButton);
    QCOMPARE(program.context().text(18), QStringLiteral("Fehler"));
    options.reject();
}

void TestInstalledProgram::dataFolderThatCannotBeCreatedIsReportedOnce()
{
    Installation installed;
    // ~/.local is a file, so ~/.local/share/tarvex cannot be made.
    writeFile(installed.root.filePath(QStringLiteral("home/.local")), "in the way");

    ScriptedMessages messages;
    ProgramStart program(locateProgram(installed.bin(), installed.data()), &messages);
    // The report comes while ProgramStart is built, before any window is asked for.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY2(messages.shown.first().text.startsWith(
                 QStringLiteral("The data folder cannot be created: ") + QDir::toNativeSeparators(installed.data())),
        qPrintable(messages.shown.first().text));

    // The program runs: the main window shows no configuration and opens its windows.
    TFMain& main = program.mainWindow();
    showAndWait(main);
    // The space at the end belongs to the text compared.
    QCOMPARE(
        find<QLabel>(main, QStringLiteral("L_Configuration_1"))->text(), QStringLiteral("None Configuration Opened "));
    program.createWindows();
    // Still the one message from the start: making the windows must not report the folder again.
    QCOMPARE(messages.shown.size(), 1);
}

QTEST_MAIN(TestInstalledProgram)
#include "test_installed_program.moc"
