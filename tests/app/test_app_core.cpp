/*
 * Checks the settings file, the creating, listing and finding of configurations, and the program
 * start, mostly against real files in temporary folders. A function ending in _data fills a table,
 * and Qt Test calls the function of the same name once for each row, which reads its columns by
 * name with QFETCH. The start tests prepare a folder, run startProgramState on a fresh
 * ProgramContext and then look at the context, the message and the files left behind. Links, a
 * FIFO, permission bits and chattr tie parts of it to Unix-like systems, and chattr to Linux. The
 * class has no data members, so nothing passes from one test to the next.
 */
#include "app/Configurations.h"
#include "app/ProgramState.h"
#include "program/ProgramSettings.h"
#include "support/Files.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Every value here differs from the default the reader falls back to, so a group that was skipped
// would show in the result. Several rows below are made from this text by a small change.
const QByteArray kFullSettings = "<Conf_Settings>"
                                 "<lastproj><projectname>Plant A</projectname></lastproj>"
                                 "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                                 "<lastlang><language>Deutsch</language></lastlang>"
                                 "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                                 "<enable_jump_field_tables>1</enable_jump_field_tables>"
                                 "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>"
                                 "</Conf_Settings>";

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here.
class TestAppCore : public QObject {
    Q_OBJECT
private slots:
    void readSettings_data();
    void readSettings();
    void writeThenRead_data();
    void writeThenRead();
    void writtenFileIsComplete();
    void writeFailureIsReported();

    void createConfiguration_data();
    void createConfiguration();
    void createWithoutProjectsFolder_data();
    void createWithoutProjectsFolder();
    void listConfigurations();
    void listIsSortedForReading();
    void listWithoutProjectsFolder();
    void searchOpenConfiguration_data();
    void searchOpenConfiguration();

    void start_data();
    void start();
    void startInEmptyFolder();
    void startWithSpecialSettingsFile_data();
    void startWithSpecialSettingsFile();
    void startInDataFolder();
    void dataFolderThatCannotBeCreated_data();
    void dataFolderThatCannotBeCreated();
};

// ---------------------------------------------------------------- settings file

void TestAppCore::readSettings_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("language");
    // Four digits in this order: 0100 means that just the update flag is on.
    QTest::addColumn<QString>("flags"); // internet, update, jump, auto size

    // The defaults in full; rows whose file lacks a value, or cannot be parsed, expect the same
    // ones.
    QTest::newRow("no file") << QByteArray() << ""
                             << "192.168.2.205"
                             << "English"
                             << "0000";
    QTest::newRow("complete") << kFullSettings << "Plant A"
                              << "10.0.0.7"
                              << "Deutsch"
                              << "1111";
    QTest::newRow("without lastinternet")
        << QByteArray("<Conf_Settings><lastproj><projectname>P</projectname></lastproj>"
                      "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                      "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
        << "P"
        << "10.0.0.7"
        << "Deutsch"
        << "0000";
    // A flag is on for the exact text 1 alone: the word true and a 1 with a blank on either side
    // read as off, so just the last of the four is set.
    QTest::newRow("true, blank 1, 1 blank, 1")
        << QByteArray("<Conf_Settings><lastinternet><enable_internet>true</enable_internet>"
                      "<enable_update> 1</enable_update><enable_jump_field_tables>1 </enable_jump_field_tables>"
                      "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "English"
        << "0001";
    // The replacement changes both the opening and the closing tag, so the file stays well formed
    // and the root's name is all that differs.
    QTest::newRow("other root name") << QByteArray(kFullSettings).replace("Conf_Settings", "Something") << "Plant A"
                                     << "10.0.0.7"
                                     << "Deutsch"
                                     << "1111";
    // The reader has to go past the declaration and the comment to the root element instead of
    // taking the document's first node.
    QTest::newRow("declaration and comment before root")
        << "<?xml version=\"1.0\"?><!-- saved elsewhere -->" + kFullSettings << "Plant A"
        << "10.0.0.7"
        << "Deutsch"
        << "1111";
    QTest::newRow("only lastlang") << QByteArray(
        "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
                                   << ""
                                   << "192.168.2.205"
                                   << "Deutsch"
                                   << "0000";
    // An element that is present but empty replaces the default with an empty text. The next row
    // shows the other case, where the element is absent and the default stays.
    QTest::newRow("empty texts stay empty")
        << QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress></ipaddress></lastipadd>"
                      "<lastlang><language/></lastlang></Conf_Settings>")
        << ""
        << ""
        << ""
        << "0000";
    // The address sits under an unknown element name, so the default address stays. In
    // lastinternet one flag is given, and the three absent ones stay off.
    QTest::newRow("group without its element")
        << QByteArray("<Conf_Settings><lastipadd><address>1.2.3.4</address></lastipadd>"
                      "<lastinternet><enable_update>1</enable_update></lastinternet></Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "English"
        << "0100";
    // XML names are case-sensitive, so neither the lower-case flag nor LastLang is recognised.
    QTest::newRow("element case matters")
        << QByteArray("<Conf_Settings><lastinternet><double_click_auto_size>1</double_click_auto_size>"
                      "</lastinternet><LastLang><language>Deutsch</language></LastLang></Conf_Settings>")
        << ""
        << "192.168.2.205"
        << "English"
        << "0000";
    // Cutting four characters leaves the closing tag as </Conf_Setti. All the groups before it are
    // complete, yet none of their values may be taken from a file that does not parse.
    QTest::newRow("malformed") << QByteArray(kFullSettings).chopped(4) << ""
                               << "192.168.2.205"
                               << "English"
                               << "0000";
    QTest::newRow("not XML at all") << QByteArray("just text") << ""
                                    << "192.168.2.205"
                                    << "English"
                                    << "0000";
}

// Starts from settings and a name that already hold other values, so a reader that left them
// untouched when the file is missing or broken would fail.
void TestAppCore::readSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, project);
    QFETCH(QString, ip);
    QFETCH(QString, language);
    QFETCH(QString, flags);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvex.xml"));
    if (!file.isEmpty())
        writeFile(path, file);
    ProgramSettings settings;
    settings.enableInternet = true; // the reader must start from the defaults
    QString name = QStringLiteral("stale");
    readSettingsFile(path, settings, name);
    QCOMPARE(name, project);
    QCOMPARE(settings.lastIPAddress, ip);
    QCOMPARE(settings.language, language);
    // QString::number turns each bool into 0 or 1, which gives a four-digit text in the column's
    // order.
    const QString read = QString::number(settings.enableInternet) + QString::number(settings.enableUpdate)
        + QString::number(settings.jumpFieldTables) + QString::number(settings.doubleClickAutoSize);
    QCOMPARE(read, flags);
}

void TestAppCore::writeThenRead_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("language");
    // Bit values 1, 2, 4 and 8: 0x5 is internet and jump, 0xA is update and auto size. Together
    // these two rows set each flag once with its neighbours off, so swapped neighbours would show.
    QTest::addColumn<int>("flags"); // bits: internet, update, jump, auto size

    QTest::newRow("defaults") << ""
                              << "192.168.2.205"
                              << "English" << 0;
    QTest::newRow("all on") << "Plant A"
                            << "10.0.0.7"
                            << "Deutsch" << 0xF;
    QTest::newRow("single flags") << "x"
                                  << "1.2.3.4"
                                  << "Italiano" << 0x5;
    // The writer has to escape &, < and >, and the language name carries a letter outside ASCII,
    // so the encoding must survive the round trip as well.
    QTest::newRow("markup characters") << "A&B <c> \"d\""
                                       << "1.2.3.4"
                                       << "Fran\u00e7ais" << 0xA;
    // XML readers may drop a text made of blanks alone or trim one at its ends; here all three
    // must come back unchanged.
    QTest::newRow("blank-only and padded texts") << " padded "
                                                 << " "
                                                 << "  " << 0x2;
    // An address or language saved as empty has to return empty, not as the default.
    QTest::newRow("empty ip and language") << "P"
                                           << ""
                                           << "" << 0x8;
}

void TestAppCore::writeThenRead()
{
    QFETCH(QString, project);
    QFETCH(QString, ip);
    QFETCH(QString, language);
    QFETCH(int, flags);

    ProgramSettings written;
    written.lastIPAddress = ip;
    written.language = language;
    written.enableInternet = flags & 1;
    written.enableUpdate = flags & 2;
    written.jumpFieldTables = flags & 4;
    written.doubleClickAutoSize = flags & 8;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvex.xml"));
    QVERIFY(writeSettingsFile(path, written, project).ok);
    // A fresh object, so a value the file fails to carry shows up as a default that differs from
    // what was written.
    ProgramSettings read;
    QString name;
    readSettingsFile(path, read, name);
    QCOMPARE(name, project);
    QVERIFY(read == written);
}

void TestAppCore::writtenFileIsComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvex.xml"));
    // An older file with another root lies in the way. The new content has to replace it whole:
    // anything left over would spoil the start of the file or its parsing.
    writeFile(path, "<Old><kept>no</kept></Old>");
    ProgramSettings settings;
    settings.enableUpdate = true;
    QVERIFY(writeSettingsFile(path, settings, QString()).ok);

    const QByteArray bytes = readBytes(path);
    QVERIFY2(bytes.startsWith("<Conf_Settings>"), bytes.constData()); // no declaration before the root
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    QCOMPARE(doc.firstChild().nodeName(), QStringLiteral("Conf_Settings"));
    // The comment follows the root as its sibling instead of lying inside it. XML allows a comment
    // there, and nodeValue() must match to the letter.
    QVERIFY(doc.firstChild().nextSibling().isComment());
    QCOMPARE(doc.firstChild().nextSibling().nodeValue(), QStringLiteral("SW_VERSION = 1.000"));

    // Every group and element in order, each with its text.
    QStringList tree;
    // The outer loop walks the groups and the inner one their elements, giving entries such as
    // lastlang/language=English. Comparing the whole list catches a wrong order or an extra
    // element as well as a wrong text.
    for (QDomElement group = doc.documentElement().firstChildElement(); !group.isNull();
         group = group.nextSiblingElement()) {
        for (QDomElement e = group.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            tree << group.tagName() + QLatin1Char('/') + e.tagName() + QLatin1Char('=') + e.text();
    }
    // The parentheses around the list keep its commas from being taken as separators between the
    // macro's arguments.
    QCOMPARE(tree,
        (QStringList{"lastproj/projectname=", "lastipadd/ipaddress=192.168.2.205", "lastlang/language=English",
            "lastinternet/enable_internet=0", "lastinternet/enable_update=1", "lastinternet/enable_jump_field_tables=0",
            "lastinternet/Double_Click_Auto_Size=0"}));
}

void TestAppCore::writeFailureIsReported()
{
    QTemporaryDir dir;
    // The folder named missing is never made, so the file cannot be opened; the writer has to
    // report that instead of creating the folder.
    const QString path = dir.filePath(QStringLiteral("missing/Tarvex.xml"));
    const SaveResult result = writeSettingsFile(path, ProgramSettings(), QString());
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
}

// ---------------------------------------------------------------- configurations

void TestAppCore::createConfiguration_data()
{
    QTest::addColumn<QString>("name");
    // 0 stands for success; other values are the constants for the reason of the refusal.
    QTest::addColumn<int>("failure");

    QTest::newRow("plain") << "Plant A" << 0;
    // The blank at the start and the one at the end belong to the name, and the folder must carry
    // both.
    QTest::newRow("not trimmed") << " Plant " << 0;
    QTest::newRow("starts with a dot") << ".hidden" << 0;
    QTest::newRow("empty") << "" << kConfigNameEmpty;
    QTest::newRow("existing folder") << "Existing" << kConfigNameExists;
    QTest::newRow("existing file") << "AFile" << kConfigNameIsAFile;
    // QFileInfo::exists() follows a link and reports false for one leading nowhere, although the
    // name is taken. The link itself has to be noticed.
    QTest::newRow("link leading nowhere") << "Dangling" << kConfigNameIsAFile;
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name.
    QTest::newRow("longer than the file system takes") << QString(300, QLatin1Char('n')) << kConfigNameInvalid;
    QTest::newRow("slash") << "a/b" << kConfigNameInvalid;
    // The parent folder exists, so making this folder would work; the slash alone must be enough
    // to refuse it.
    QTest::newRow("slash into existing") << "Existing/sub" << kConfigNameInvalid;
    // Unix allows a backslash in a file name, so this refusal is the program's own rule and not
    // the file system's.
    QTest::newRow("backslash") << "a\\b" << kConfigNameInvalid;
    QTest::newRow("dot") << "." << kConfigNameInvalid;
    QTest::newRow("dot dot") << ".." << kConfigNameInvalid;
    QTest::newRow("up and out") << "../MASTER" << kConfigNameInvalid;
    QTest::newRow("tab") << "a\tb" << kConfigNameInvalid;
    QTest::newRow("line end") << "a\n" << kConfigNameInvalid;
    // The delete character is 0x7f, above the control characters below 0x20, so a test for that
    // lower range alone would let it through.
    QTest::newRow("delete character") << "a\x7f" << kConfigNameInvalid;
}

// Makes a folder, a file and a dangling link in PROJECTS for the rows that expect a taken name,
// then tries the row's name.
void TestAppCore::createConfiguration()
{
    QFETCH(QString, name);
    QFETCH(int, failure);

    QTemporaryDir dir;
    FolderModel folders;
    folders.setProgramDir(dir.path());
    folders.createProgramFolders();
    QVERIFY(QDir(folders.projectsDir).mkdir(QStringLiteral("Existing")));
    writeFile(QDir(folders.projectsDir).filePath(QStringLiteral("AFile")), "x");
    QVERIFY(QFile::link(QStringLiteral("gone"), QDir(folders.projectsDir).filePath(QStringLiteral("Dangling"))));
    // Taken at the level above PROJECTS, hidden entries included, so that something created
    // outside PROJECTS by a refused name would be seen.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QStringList projectsBefore = configurationNames(folders.projectsDir);

    // The qualifier is needed because the test function of the same name hides the free function
    // inside the class.
    QCOMPARE(tarvex::createConfiguration(folders, name), failure);
    // A refused name must leave no trace: no open configuration, no new folder, and the same
    // entries as before on both levels.
    if (failure != 0) {
        QVERIFY(!folders.isConfigurationOpen());
        QVERIFY(folders.parGenFile.isEmpty());
        QCOMPARE(configurationNames(folders.projectsDir), projectsBefore);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        return;
    }
    const QString configDir = QDir(folders.projectsDir).filePath(name);
    QVERIFY(QFileInfo(configDir).isDir());
    QVERIFY(QFileInfo(configDir + QStringLiteral("/bin")).isDir());
    // A new configuration holds an empty frame of just bin. The paths checked below are set, but
    // the files they name do not exist yet.
    QCOMPARE(QDir(configDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"bin"});
    QCOMPARE(folders.activeConfigName, name);
    QCOMPARE(folders.activeConfigDir, configDir);
    QCOMPARE(folders.parGenFile, configDir + QStringLiteral("/ParGen.xml"));
    QCOMPARE(folders.bacnetMasterAccessFile, configDir + QStringLiteral("/BACnet_Master_Access.xml"));
    QCOMPARE(openConfigurationName(folders), name);
}

void TestAppCore::createWithoutProjectsFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file where PROJECTS should be") << "file";
    QTest::newRow("PROJECTS read-only") << "read-only";
}

// PROJECTS cannot take the new folder: the name is refused saying why, and nothing breaks.
void TestAppCore::createWithoutProjectsFolder()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    FolderModel folders;
    folders.setProgramDir(dir.path());
    QString expected;
    // Records that the folder was made immutable, so that the flag is taken off again afterwards.
    bool immutable = false;
    if (kind == QLatin1String("file")) {
        // setProgramDir has set the paths without creating any folder, so a plain file can take
        // the place of PROJECTS.
        writeFile(folders.projectsDir, "not a folder");
        expected = QStringLiteral("Not a directory");
    } else {
        QVERIFY(QDir().mkpath(folders.projectsDir));
        if (::geteuid() == 0) {
            // Root passes permission bits; an immutable folder stops it.
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folders.projectsDir}) != 0)
                QSKIP("this file system does not support chattr +i");
            immutable = true;
            expected = QStringLiteral("Operation not permitted");
        } else {
            // Mode 0555 allows listing and entering the folder but not making entries in it.
            QVERIFY(::chmod(QFile::encodeName(folders.projectsDir).constData(), 0555) == 0);
            expected = QStringLiteral("Permission denied");
        }
    }
    QString reason;
    const int failure = tarvex::createConfiguration(folders, QStringLiteral("Plant"), &reason);
    // Undone before the comparisons, because a failing QCOMPARE returns at once. The temporary
    // folder could then not be removed while PROJECTS is still immutable.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folders.projectsDir});
    else if (kind != QLatin1String("file"))
        ::chmod(QFile::encodeName(folders.projectsDir).constData(), 0755);
    QCOMPARE(failure, kConfigCannotCreate);
    QCOMPARE(reason, expected);
    QVERIFY(!folders.isConfigurationOpen());
}

void TestAppCore::listConfigurations()
{
    QTemporaryDir dir;
    QDir projects(dir.path());
    for (const char* name : {"Beta", "alpha", ".hidden", "Gamma"})
        QVERIFY(projects.mkpath(QString::fromLatin1(name) + QStringLiteral("/bin")));
    writeFile(dir.filePath(QStringLiteral("notes.txt")), "a file is no configuration");
    QStringList names = configurationNames(dir.path());
    // Sorting by character code makes this test independent of the order delivered: the dot comes
    // first, then capitals, then small letters. The order itself is checked in
    // listIsSortedForReading.
    names.sort();
    QCOMPARE(names, (QStringList{".hidden", "Beta", "Gamma", "alpha"}));
}

// The list reads as a person sorts: letter case ignored, numbers by value, names that differ in
// letter case only side by side in a fixed order.
void TestAppCore::listIsSortedForReading()
{
    QTemporaryDir dir;
    QDir projects(dir.path());
    // Made out of order and with pairs differing in letter case alone, which needs a file system
    // that tells such names apart.
    const QStringList made{"plant 10", "Plant_A", "beta", "plant 9", "plant_a", "Alpha", "plant 09b", "alpha"};
    for (const QString& name : made)
        QVERIFY(projects.mkpath(name));
    // 9 and 09 have the same value, so "plant 09b" follows "plant 9" by its extra letter, and both
    // come before 10. Between names that differ in case alone, the capital goes first.
    QCOMPARE(configurationNames(dir.path()),
        (QStringList{"Alpha", "alpha", "beta", "plant 9", "plant 09b", "plant 10", "Plant_A", "plant_a"}));
}

void TestAppCore::listWithoutProjectsFolder()
{
    QTemporaryDir dir;
    QCOMPARE(configurationNames(dir.filePath(QStringLiteral("missing"))), QStringList());
    writeFile(dir.filePath(QStringLiteral("file")), "x");
    QCOMPARE(configurationNames(dir.filePath(QStringLiteral("file"))), QStringList());
    // QDir takes an empty path for the current folder, so without a check of its own the list
    // would show whatever lies there.
    QCOMPARE(configurationNames(QString()), QStringList());
}

void TestAppCore::searchOpenConfiguration_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    // The two spellings of beta at positions 1 and 2 let the rows tell an exact match from one
    // that ignores case.
    const QStringList list{"Alpha", "beta", "BETA", "Gamma"};
    QTest::newRow("same case") << list << "Gamma" << 3;
    QTest::newRow("other case") << list << "ALPHA" << 0;
    // No entry is spelled Beta, so the first one that matches without regard to case is taken, at
    // position 1.
    QTest::newRow("first of two case variants") << list << "Beta" << 1;
    // Position 1 would match when case is ignored, but the exact spelling at 2 has to win; a
    // search in one pass that ignores case would return 1.
    QTest::newRow("exact case before another case") << list << "BETA" << 2;
    QTest::newRow("exact case before another case, first") << list << "beta" << 1;
    QTest::newRow("absent") << list << "Delta" << -1;
    QTest::newRow("prefix is not a match") << list << "Alp" << -1;
    QTest::newRow("nothing open") << list << "" << -1;
    QTest::newRow("empty list") << QStringList() << "Alpha" << -1;
}

void TestAppCore::searchOpenConfiguration()
{
    QFETCH(QStringList, list);
    QFETCH(QString, name);
    QFETCH(int, position);
    QCOMPARE(findConfiguration(list, name), position);
}

// ---------------------------------------------------------------- program start

void TestAppCore::start_data()
{
    QTest::addColumn<QString>("storedName"); // projectname in Tarvex.xml
    QTest::addColumn<QString>("storedLanguage");
    QTest::addColumn<QStringList>("folders"); // folders under PROJECTS
    QTest::addColumn<QString>("openName"); // expected open configuration
    QTest::addColumn<QString>("language");

    QTest::newRow("folder exists") << "Plant"
                                   << "English" << QStringList{"Plant"} << "Plant"
                                   << "English";
    // The stored configuration is gone, and the start must open none instead of falling back to
    // the one that exists.
    QTest::newRow("folder deleted") << "Plant"
                                    << "English" << QStringList{"Other"} << ""
                                    << "English";
    // A stored name comes from a file anyone can edit, so it must not open a folder beside
    // PROJECTS.
    QTest::newRow("name leads out of PROJECTS") << "../MASTER"
                                                << "English" << QStringList{} << ""
                                                << "English";
    QTest::newRow("nothing stored") << ""
                                    << "English" << QStringList{"Plant"} << ""
                                    << "English";
    // The temporary folder holds no file for Deutsch, so the language falls back to English while
    // the configuration still opens.
    QTest::newRow("language file deleted") << "Plant"
                                           << "Deutsch" << QStringList{"Plant"} << "Plant"
                                           << "English";
}

void TestAppCore::start()
{
    QFETCH(QString, storedName);
    QFETCH(QString, storedLanguage);
    QFETCH(QStringList, folders);
    QFETCH(QString, openName);
    QFETCH(QString, language);

    QTemporaryDir dir;
    for (const QString& folder : folders)
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROJECTS/") + folder));
    ProgramSettings stored;
    stored.language = storedLanguage;
    // Differs from the default address, which proves that the stored file was read even in the
    // rows where name and language end up as defaults.
    stored.lastIPAddress = QStringLiteral("10.1.1.1");
    QVERIFY(writeSettingsFile(dir.filePath(QStringLiteral("Tarvex.xml")), stored, storedName).ok);

    ProgramContext ctx;
    // A leftover cell from before, which the start has to clear.
    ctx.clipboard.cells << QStringLiteral("stale");
    startProgramState(ctx, dir.path());

    QCOMPARE(ctx.folders.activeConfigName, openName);
    QCOMPARE(ctx.folders.isConfigurationOpen(), !openName.isEmpty());
    // The path is set exactly when a configuration is open, so code that tests either one gets the
    // same answer.
    QCOMPARE(ctx.folders.parGenFile.isEmpty(), openName.isEmpty());
    QCOMPARE(ctx.settings.language, language);
    QCOMPARE(ctx.settings.lastIPAddress, QStringLiteral("10.1.1.1"));
    QVERIFY(ctx.clipboard.cells.isEmpty());

    // The next write stores what the start settled on.
    QVERIFY(saveProgramSettings(ctx).ok);
    ProgramSettings reread;
    QString name;
    // Reads the file back from disk: a folder that was gone is now stored as an empty name, and a
    // missing language as English.
    readSettingsFile(ctx.folders.settingsFile(), reread, name);
    QCOMPARE(name, openName);
    QCOMPARE(reread.language, language);
}

void TestAppCore::startInEmptyFolder()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("MASTER")), "a file where a folder should be");
    ProgramContext ctx;
    QCOMPARE(startProgramState(ctx, dir.path()), QString()); // a portable folder stays silent
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("PROJECTS"))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("LANGUAGE"))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("MASTER"))).isFile()); // the failure is ignored
    // Starting alone writes no settings file; it appears with the first save.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Tarvex.xml"))));
    QVERIFY(!ctx.folders.isConfigurationOpen());
    QVERIFY(ctx.settings == ProgramSettings());
    QVERIFY(!versionCheckWanted(ctx.settings));
    // No language file exists here, so this text comes from the program itself.
    QCOMPARE(ctx.text(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(ctx.folders.programDir, QDir::cleanPath(dir.path()));
}

void TestAppCore::startWithSpecialSettingsFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo"
                            << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("a link to /dev/zero") << "zero"
                                         << "is a device, not a regular file";
    // The tags are never closed either, but the nesting limit has to be reported first, before the
    // parser has gone through them all.
    QTest::newRow("40,000 levels deep") << "deep"
                                        << "line 1: elements nested more than 64 levels deep";
    QTest::newRow("merge-conflict markers") << "conflict"
                                            << "line 2, column 2: ";
}

// The start once blocked for good on a FIFO and read a device without end: such a Tarvex.xml now
// counts as unreadable, and the program starts with the defaults, saying which file and why.
void TestAppCore::startWithSpecialSettingsFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Tarvex.xml"));
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(settings).constData(), 0644) == 0);
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), settings));
    else if (kind == QLatin1String("deep"))
        writeFile(settings, "<Conf_Settings>" + QByteArray("<a>").repeated(40000));
    else
        writeFile(settings,
            "<Conf_Settings>\n<<<<<<< HEAD\n<lastproj><projectname>Plant</projectname></lastproj>\n"
            "=======\n>>>>>>> theirs\n</Conf_Settings>\n");
    ProgramContext ctx;
    const QString message = startProgramState(ctx, dir.path());
    QVERIFY(ctx.settings == ProgramSettings());
    // The conflict row contains a complete project name, which must not be used once the file has
    // failed to parse.
    QVERIFY(!ctx.folders.isConfigurationOpen());
    const QString expected = QStringLiteral("The program's settings could not be read; it starts with the default "
                                            "settings:\n")
        + QDir::toNativeSeparators(settings) + QStringLiteral(": ") + reason;
    // Compares the beginning alone because some reasons go on with the parser's wording.
    QVERIFY2(message.startsWith(expected), qPrintable(message));
}

// An installed program: its folders and settings in the data folder, the languages from the
// user's LANGUAGE folder and the installed one.
void TestAppCore::startInDataFolder()
{
    // Lays out an installed program below one temporary root: an empty usr/bin, the shared
    // languages, and a data folder in a home directory.
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("usr/bin")) && dir.mkpath(QStringLiteral("usr/share/tarvex/LANGUAGE")));
    writeFile(dir.filePath(QStringLiteral("usr/share/tarvex/LANGUAGE/Deutsch.lng")), "STR18 = Fehler\r\n");
    const QString data = dir.filePath(QStringLiteral("home/.local/share/tarvex"));
    QVERIFY(dir.mkpath(QStringLiteral("home/.local/share/tarvex/PROJECTS/Plant")));
    ProgramSettings stored;
    stored.language = QStringLiteral("Deutsch");
    QVERIFY(writeSettingsFile(data + QStringLiteral("/Tarvex.xml"), stored, QStringLiteral("Plant")).ok);

    ProgramContext ctx;
    QCOMPARE(startProgramState(ctx, locateProgram(dir.filePath(QStringLiteral("usr/bin")), data)), QString());
    for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QFileInfo(data + QLatin1Char('/') + QLatin1String(folder)).isDir(), folder);
    // Nothing may be written beside the executable, where an installed program commonly has no
    // right to write.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("usr/bin"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());
    QCOMPARE(ctx.folders.activeConfigDir, data + QStringLiteral("/PROJECTS/Plant"));
    QCOMPARE(ctx.settings.language, QStringLiteral("Deutsch"));
    QCOMPARE(ctx.text(18), QStringLiteral("Fehler"));

    // A user file of the same name wins.
    writeFile(data + QStringLiteral("/LANGUAGE/Deutsch.lng"), "STR18 = Eigener Fehler\r\n");
    // A fresh context, so the new text has to come from the files and not from the first start.
    ProgramContext again;
    startProgramState(again, locateProgram(dir.filePath(QStringLiteral("usr/bin")), data));
    QCOMPARE(again.text(18), QStringLiteral("Eigener Fehler"));
    QVERIFY(saveProgramSettings(again).ok);
    QCOMPARE(again.folders.settingsFile(), data + QStringLiteral("/Tarvex.xml"));
}

void TestAppCore::dataFolderThatCannotBeCreated_data()
{
    QTest::addColumn<QString>("dataDir"); // "<root>" stands for the temporary folder
    // Here the parent of the data folder is a file; in the next row the data folder's own path is
    // one.
    QTest::newRow("a file in its way") << "<root>/blocker/tarvex";
    QTest::newRow("a file of its name") << "<root>/blocker";
    QTest::newRow("no data folder known") << QString();
}

// The program says so in one message, and starts as it does with an unusable portable folder.
void TestAppCore::dataFolderThatCannotBeCreated()
{
    QFETCH(QString, dataDir);
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("blocker")), "a file");
    // The temporary path is known only at run time, so the rows carry a marker. A row without it,
    // such as the empty one, passes through unchanged.
    dataDir.replace(QStringLiteral("<root>"), root.path());

    // The location is put together from explicit paths because neither usr/bin nor the installed
    // LANGUAGE folder exists under this root.
    ProgramLocation location = chooseProgramLocation(root.filePath(QStringLiteral("usr/bin")), false,
        root.filePath(QStringLiteral("usr/share/tarvex/LANGUAGE")), dataDir);
    ProgramContext ctx;
    const QString message = startProgramState(ctx, location);
    QCOMPARE(message,
        QStringLiteral("The data folder cannot be created: ") + QDir::toNativeSeparators(dataDir)
            + QStringLiteral("\nTarvex starts, but it cannot keep configurations or settings until the folder can be "
                             "created."));
    QVERIFY(!ctx.folders.isConfigurationOpen());
    QVERIFY(ctx.settings == ProgramSettings());
    QCOMPARE(ctx.text(9), QStringLiteral("None Configuration Opened "));
    // The start itself succeeds with the defaults, but a later save still has to report its
    // failure instead of losing the settings silently.
    QVERIFY(!saveProgramSettings(ctx).ok);

    // The same path as a portable folder: silent, as before.
    if (!dataDir.isEmpty()) {
        ProgramContext portable;
        QCOMPARE(startProgramState(portable, dataDir), QString());
    }
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestAppCore)
#include "test_app_core.moc"
