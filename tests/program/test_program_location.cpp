// Where the program keeps its folders: beside a writable executable (portable), else in the
// user's data folder, with the installed languages as a second LANGUAGE folder.

#include "program/FolderModel.h"
#include "program/ProgramLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

// Checks where the program's folders end up, in three steps that build on each other. The rule
// itself is tested on given facts with no file system, through chooseProgramLocation().
// locateProgram() is then tested on trees built below a temporary folder, where it has to find
// those facts itself. Last, a ProgramLocation filled in by hand goes to FolderModel, which derives
// the project, settings and language paths from it and makes the folders. The tests share no
// state, so their order does not matter.
class TestProgramLocation : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void onDisk_data();
    void onDisk();
    void readOnlyExecutableFolder();
    void folderModelOfTheLocation();
};

void TestProgramLocation::rule_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("installed"); // the installed languages found beside the executable
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<bool>("inDataFolder");

    // Written without a trailing slash, while rule() passes the same folder with one: the expected
    // value also checks that the path is cleaned.
    const QString data = QStringLiteral("/home/u/.local/share/tarvex");
    QTest::newRow("portable folder") << true << QString() << "/opt/portable/Tarvex" << QString() << false;
    QTest::newRow("installed, read-only")
        << false << "/usr/share/tarvex/LANGUAGE" << data << "/usr/share/tarvex/LANGUAGE" << true;
    // root, or a prefix the user owns: bin/ is writable, but an installed program never fills it.
    QTest::newRow("installed, writable") << true << "/usr/share/tarvex/LANGUAGE" << data << "/usr/share/tarvex/LANGUAGE"
                                         << true;
    // A portable copy on a read-only medium: its own LANGUAGE folder holds the shipped languages.
    QTest::newRow("portable folder, read-only")
        << false << QString() << data << "/opt/portable/Tarvex/LANGUAGE" << true;
    // inDataFolder stays true although there is no such folder. Only the empty programDir tells
    // that the program has no place to write.
    QTest::newRow("read-only, no data folder known")
        << false << QString() << QString() << "/opt/portable/Tarvex/LANGUAGE" << true;
}

void TestProgramLocation::rule()
{
    QFETCH(bool, writable);
    QFETCH(QString, installed);
    QFETCH(QString, programDir);
    QFETCH(QString, shipped);
    QFETCH(bool, inDataFolder);

    // The installed column also picks the executable's folder, so the two fit together in each
    // row. The portable path ends in a slash, which must be gone from location.executableDir.
    const QString executableDir
        = installed.isEmpty() ? QStringLiteral("/opt/portable/Tarvex/") : QStringLiteral("/usr/bin");
    const bool noDataFolder = programDir.isEmpty();
    const ProgramLocation location = chooseProgramLocation(
        executableDir, writable, installed, noDataFolder ? QString() : QStringLiteral("/home/u/.local/share/tarvex/"));
    QCOMPARE(location.programDir, programDir);
    QCOMPARE(location.executableDir, QDir::cleanPath(executableDir));
    QCOMPARE(location.shippedLanguageDir, shipped);
    QCOMPARE(location.inDataFolder, inDataFolder);
}

// The same rule with what the file system says. An installed tree is recognised by
// share/tarvex/LANGUAGE beside bin/, even where this user may write bin/ (as root does).
void TestProgramLocation::onDisk_data()
{
    QTest::addColumn<QStringList>("folders"); // made below the temporary root
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<QString>("shipped");

    QTest::newRow("portable folder") << QStringList{"Tarvex/LANGUAGE"} << "Tarvex" << false << QString();
    QTest::newRow("installed tree") << QStringList{"usr/bin", "usr/share/tarvex/LANGUAGE"} << "usr/bin" << true
                                    << "usr/share/tarvex/LANGUAGE";
    QTest::newRow("share/tarvex without LANGUAGE is no installed tree")
        << QStringList{"usr/bin", "usr/share/tarvex"} << "usr/bin" << false << QString();
}

void TestProgramLocation::onDisk()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, executableDir);
    QFETCH(bool, inDataFolder);
    QFETCH(QString, shipped);

    QTemporaryDir root;
    // Folders made below a temporary folder can be written by the user who runs the test. So in
    // the installed row the data folder is chosen because of the language folder found, not
    // because bin/ is read-only.
    const QDir dir(root.path());
    for (const QString& folder : folders)
        QVERIFY(dir.mkpath(folder));
    // The test does not make this folder. The location has to be chosen before the data folder
    // exists.
    const QString data = dir.filePath(QStringLiteral("home/.local/share/tarvex"));
    const ProgramLocation location = locateProgram(dir.filePath(executableDir), data);
    QCOMPARE(location.inDataFolder, inDataFolder);
    QCOMPARE(location.programDir, inDataFolder ? data : dir.filePath(executableDir));
    QCOMPARE(location.shippedLanguageDir, shipped.isEmpty() ? QString() : dir.filePath(shipped));
    QCOMPARE(location.executableDir, dir.filePath(executableDir));
    // Asked in each row, also where no usr/ was made. The function therefore gives the path where
    // the languages would be and does not tell whether they are there.
    QCOMPARE(installedLanguageDir(dir.filePath(QStringLiteral("usr/bin"))),
        dir.filePath(QStringLiteral("usr/share/tarvex/LANGUAGE")));
}

void TestProgramLocation::readOnlyExecutableFolder()
{
    QTemporaryDir root;
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("Tarvex/LANGUAGE")));
    const QString exe = dir.filePath(QStringLiteral("Tarvex"));
    // Takes away the write permission but keeps read and search, so the LANGUAGE folder inside can
    // still be found.
    QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner));
    // Noted while the permission is gone: root still gets true here, and the skip below depends on
    // it.
    const bool stillWritable = QFileInfo(exe).isWritable();
    const ProgramLocation location = locateProgram(exe, dir.filePath(QStringLiteral("data")));
    // Given back before the first check, because QSKIP and a failing QVERIFY leave the function at
    // once, and the temporary folder could then not be emptied.
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (stillWritable)
        QSKIP("this user writes to any folder (root): the read-only case is covered by rule()");
    QVERIFY(location.inDataFolder);
    QCOMPARE(location.programDir, dir.filePath(QStringLiteral("data")));
    QCOMPARE(location.shippedLanguageDir, dir.filePath(QStringLiteral("Tarvex/LANGUAGE")));
}

void TestProgramLocation::folderModelOfTheLocation()
{
    QTemporaryDir root;
    const QDir dir(root.path());
    ProgramLocation location;
    // None of these folders exists yet. setLocation() and the path checks work on names alone; the
    // disk is first touched by createProgramFolders().
    location.programDir = dir.filePath(QStringLiteral("data/tarvex"));
    location.executableDir = dir.filePath(QStringLiteral("usr/bin"));
    location.shippedLanguageDir = dir.filePath(QStringLiteral("usr/share/tarvex/LANGUAGE"));
    location.inDataFolder = true;

    FolderModel folders;
    folders.setLocation(location);
    QCOMPARE(folders.programDir, location.programDir);
    QCOMPARE(folders.projectsDir, dir.filePath(QStringLiteral("data/tarvex/PROJECTS")));
    QCOMPARE(folders.settingsFile(), dir.filePath(QStringLiteral("data/tarvex/Tarvex.xml")));
    QCOMPARE(folders.jobFile(), dir.filePath(QStringLiteral("data/tarvex/Ethernet_Update.xml")));
    QCOMPARE(folders.executableDir, location.executableDir);
    // The order counts: the user's own LANGUAGE folder comes first, the shipped one second.
    QCOMPARE(folders.languageDirs(),
        QStringList({dir.filePath(QStringLiteral("data/tarvex/LANGUAGE")), location.shippedLanguageDir}));
    // The data folder is made with its parents.
    QVERIFY(folders.createProgramFolders());
    for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QFileInfo(dir.filePath(QStringLiteral("data/tarvex/") + QLatin1String(folder))).isDir(), folder);

    // A portable folder has one LANGUAGE folder.
    folders.setProgramDir(dir.filePath(QStringLiteral("portable")));
    // setProgramDir() after setLocation() must also forget the shipped languages and move
    // executableDir, or the old installed paths would remain in a portable setup.
    QCOMPARE(folders.languageDirs(), QStringList{dir.filePath(QStringLiteral("portable/LANGUAGE"))});
    QCOMPARE(folders.executableDir, dir.filePath(QStringLiteral("portable")));

    // A folder that cannot be made: a file stands in its way.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder below a regular file cannot be made even by root, so this failure needs no
    // permission bits and no skip.
    folders.setProgramDir(dir.filePath(QStringLiteral("blocker/tarvex")));
    QVERIFY(!folders.createProgramFolders());
    // An empty programDir is what the rule gives when no data folder is known. Making the folders
    // must then fail and not fall back to some other place.
    folders.setProgramDir(QString());
    QVERIFY(!folders.createProgramFolders());
}

QTEST_GUILESS_MAIN(TestProgramLocation)
#include "test_program_location.moc"
