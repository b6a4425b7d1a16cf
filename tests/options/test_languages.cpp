/*
 * Checks how LanguageList collects the .lng files of one or more folders and deals them out in
 * pages of six slots. The tests put small files into temporary folders, call load() and then query
 * the list. Page and slot numbers start at 1, entry indices at 0. slotAt() tells whether a slot
 * holds a language and fills in its name and picture path. Pictures are looked up when a slot is
 * asked for, so one added after load() is still found.
 */
#include "app/LanguageList.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::testing::writeFile;

namespace {

// A language file with one text.
void touch(const QString& path)
{
    // Also used for .bmp and .txt names, whose content plays no part in these tests.
    writeFile(path, "STR0 = x\r\n");
}

// n language files Lang01.lng ... in dir.
void makeLanguages(const QString& dir, int n)
{
    // Two digits with a leading zero make the sorted order match the numbers: Lang02 comes before
    // Lang10.
    for (int i = 1; i <= n; ++i)
        touch(QDir(dir).filePath(QStringLiteral("Lang%1.lng").arg(i, 2, 10, QLatin1Char('0'))));
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT

private slots:
    // Only plain <name>.lng files, sorted ignoring letter case.
    void listsPlainLanguageFiles()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QDir dir(tmp.path());
        for (const char* name : {"italiano.lng", "Zulu.lng", "english.lng", "Deutsch.lng", "notes.txt", "Deutsch.bmp",
                 "old.lng.bak", ".hidden.lng", "locked.lng"})
            touch(dir.filePath(QLatin1String(name)));
        QVERIFY(dir.mkdir(QStringLiteral("Folder.lng")));
        // The link leads to a listed file, yet it must not appear as a language of its own.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("Deutsch.lng")), dir.filePath(QStringLiteral("Linked.lng"))));
        // Readable by owner and group only and writable by nobody, the file must be left out, so
        // being readable by its owner is not enough.
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked.lng")), QFile::ReadOwner | QFile::ReadGroup));
#ifndef Q_OS_WIN
        // Loaded later as <name>.lng, which would not find it on this file system.
        touch(dir.filePath(QStringLiteral("Upper.LNG")));
#endif

        LanguageList list;
        list.load(tmp.path());
        // Sorting by character code would put "Zulu.lng" before "english.lng", because capitals
        // come first there.
        QCOMPARE(list.files(), QStringList({"Deutsch.lng", "english.lng", "italiano.lng", "Zulu.lng"}));
    }

    void missingFolder()
    {
        LanguageList list;
        list.load(QStringLiteral("/nonexistent/LANGUAGE"));
        // A folder that does not exist gives an empty list with no pages, the same as an empty
        // folder.
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.pageCount(), 0);
        LanguageSlot slot;
        QVERIFY(!list.slotAt(1, 1, slot));
    }

    // Pages of six: the page count and which entry each slot shows.
    void pages_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("entry");
        QTest::newRow("none") << 0 << 0 << 1 << 1 << -1;
        QTest::newRow("one") << 1 << 1 << 1 << 1 << 0;
        QTest::newRow("one, second slot empty") << 1 << 1 << 1 << 2 << -1;
        QTest::newRow("six, last slot") << 6 << 1 << 1 << 6 << 5;
        // The entry is (page - 1) * 6 + slot - 1, here 6 + 1 - 1 = 6, the seventh file.
        QTest::newRow("seven, page 2 first slot") << 7 << 2 << 2 << 1 << 6;
        QTest::newRow("seven, page 2 second slot") << 7 << 2 << 2 << 2 << -1;
        QTest::newRow("twelve") << 12 << 2 << 2 << 6 << 11;
        QTest::newRow("thirteen, page 3") << 13 << 3 << 3 << 1 << 12;
        // The formula gives 18, past the last entry 12, so the answer is -1.
        QTest::newRow("thirteen, page 4") << 13 << 3 << 4 << 1 << -1;
        QTest::newRow("page 0") << 13 << 3 << 0 << 6 << -1;
        // The formula alone would give 6, a real entry that belongs to page 2, so the slot number
        // needs its own check.
        QTest::newRow("slot 7") << 13 << 3 << 1 << 7 << -1;
        // Likewise this would give 5, the last entry of page 1.
        QTest::newRow("slot 0") << 13 << 3 << 2 << 0 << -1;
    }
    void pages()
    {
        QFETCH(int, files);
        QFETCH(int, pages);
        QFETCH(int, page);
        QFETCH(int, slot);
        QFETCH(int, entry);
        QTemporaryDir tmp;
        makeLanguages(tmp.path(), files);
        LanguageList list;
        list.load(tmp.path());
        QCOMPARE(list.count(), files);
        QCOMPARE(list.pageCount(), pages);
        QCOMPARE(list.entryIndex(page, slot), entry);
        LanguageSlot shown;
        // slotAt() must agree with entryIndex() on whether there is anything to show.
        QCOMPARE(list.slotAt(page, slot, shown), entry >= 0);
        // Entries count from 0 and file names from 1, so entry 6 is "Lang07".
        if (entry >= 0)
            QCOMPARE(shown.name, QStringLiteral("Lang%1").arg(entry + 1, 2, 10, QLatin1Char('0')));
    }

    // The name drops ".lng"; the picture is the language's own, else the default, else none.
    void pictures()
    {
        QTemporaryDir tmp;
        const QDir dir(tmp.path());
        for (const char* name : {"Deutsch.lng", "Italiano.lng", "Deutsch.bmp"})
            touch(dir.filePath(QLatin1String(name)));

        LanguageList list;
        list.load(tmp.path());
        LanguageSlot deutsch, italiano;
        QVERIFY(list.slotAt(1, 1, deutsch));
        QVERIFY(list.slotAt(1, 2, italiano));
        QCOMPARE(deutsch.name, QStringLiteral("Deutsch"));
        QCOMPARE(deutsch.picturePath, dir.filePath(QStringLiteral("Deutsch.bmp")));
        QCOMPARE(italiano.name, QStringLiteral("Italiano"));
        // With neither an own picture nor a default one, the path is empty.
        QCOMPARE(italiano.picturePath, QString());

        // Added without another load(), so the next slotAt() has to look at the folder again.
        touch(dir.filePath(QStringLiteral("DefaultFlag.bmp")));
        QVERIFY(list.slotAt(1, 2, italiano));
        QCOMPARE(italiano.picturePath, dir.filePath(QStringLiteral("DefaultFlag.bmp")));
        QVERIFY(list.slotAt(1, 1, deutsch));
        QCOMPARE(deutsch.picturePath, dir.filePath(QStringLiteral("Deutsch.bmp")));
    }

    // An installed program: the user's LANGUAGE folder, then the installed one. Each name is
    // listed once; pictures come from the first folder that has them, the language's own picture
    // before any DefaultFlag.bmp.
    void userAndInstalledFolders()
    {
        QTemporaryDir user, installed;
        const QDir u(user.path()), i(installed.path());
        for (const char* name : {"Deutsch.lng", "Klingon.lng", "Italiano.bmp", "DefaultFlag.bmp"})
            touch(u.filePath(QLatin1String(name)));
        for (const char* name :
            {"Deutsch.lng", "Italiano.lng", "English.lng", "Deutsch.bmp", "Italiano.bmp", "DefaultFlag.bmp"})
            touch(i.filePath(QLatin1String(name)));
        // A user entry that is no language file does not hide the installed file of its name.
        QVERIFY(u.mkdir(QStringLiteral("English.lng")));

        LanguageList list;
        // The empty folder name in the middle must add nothing; QDir would take it for the current
        // folder.
        list.load(QStringList{user.path(), QString(), installed.path()});
        QCOMPARE(list.files(), QStringList({"Deutsch.lng", "English.lng", "Italiano.lng", "Klingon.lng"}));
        QCOMPARE(list.pageCount(), 1);

        // In the order of the sorted names. Deutsch has its own picture only in the installed
        // folder, and that beats the user's default. Italiano is installed, but the user's picture
        // for it comes first. English and Klingon have none and get the user's default.
        const QStringList pictures{i.filePath("Deutsch.bmp"), u.filePath("DefaultFlag.bmp"), u.filePath("Italiano.bmp"),
            u.filePath("DefaultFlag.bmp")};
        for (int slot = 1; slot <= 4; ++slot) {
            LanguageSlot shown;
            QVERIFY(list.slotAt(1, slot, shown));
            QCOMPARE(shown.picturePath, pictures.at(slot - 1));
        }
    }
};

// File names and paths are all that is checked, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestLanguages)
#include "test_languages.moc"
