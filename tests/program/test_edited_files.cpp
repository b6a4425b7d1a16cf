// What a window's OK does with the files it read: asks before overwriting one that another
// program changed, and keeps beside it what a file it could not read held.

#include "common/files.h"
#include "common/xml.h"
#include "program/EditedFiles.h"
#include "support/Files.h"
#include "support/Languages.h"
#include "support/ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;
using tarvex::testing::english;
using tarvex::testing::readBytes;
using tarvex::testing::ScriptedMessages;
using tarvex::testing::writeFile;
using Go = EditedFiles::Go;

namespace { } // namespace

class TestEditedFiles : public QObject {
    Q_OBJECT
private slots:
    void changesSinceRead_data();
    void changesSinceRead();
    void overwriteOnlyWhenAsked();
    void unreadableFileIsKeptBeside_data();
    void unreadableFileIsKeptBeside();
    void nothingToKeep();
    void keepingThatFailsWritesNothing();
    void keptNamesDoNotCollide();
    void keptCopyHasTheFileMode_data();
    void keptCopyHasTheFileMode();
    void linkOutOfTheFolderIsNotKept_data();
    void linkOutOfTheFolderIsNotKept();
};

void TestEditedFiles::changesSinceRead_data()
{
    QTest::addColumn<QString>("before"); // "absent" or the bytes
    QTest::addColumn<QString>("after"); // "absent", "fifo" or the bytes
    QTest::addColumn<bool>("changed");
    QTest::newRow("untouched") << "<a/>"
                               << "<a/>" << false;
    QTest::newRow("saved again with the same bytes") << "<a/>"
                                                     << "=<a/>" << false;
    QTest::newRow("other bytes of the same length") << "<a/>"
                                                    << "<b/>" << true;
    QTest::newRow("made by another program") << "absent"
                                             << "<a/>" << true;
    QTest::newRow("removed: nothing to lose") << "<a/>"
                                              << "absent" << false;
    QTest::newRow("still absent") << "absent"
                                  << "absent" << false;
    QTest::newRow("replaced by a FIFO") << "<a/>"
                                        << "fifo" << true;
}

void TestEditedFiles::changesSinceRead()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("ParGen.xml"));
    const QString other = tmp.filePath(QStringLiteral("DALI_Access.xml"));
    writeFile(other, "untouched");
    if (before != QLatin1String("absent"))
        writeFile(path, before.toUtf8());
    EditedFiles files;
    files.opened({path, other});
    QCOMPARE(files.paths(), QStringList({path, other}));
    if (after == QLatin1String("absent")) {
        QFile::remove(path);
    } else if (after == QLatin1String("fifo")) {
        QFile::remove(path);
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    } else if (after.startsWith(QLatin1Char('='))) {
        QVERIFY(QFile::remove(path)); // a new file, a new time: the same content all the same
        writeFile(path, after.mid(1).toUtf8());
    } else {
        writeFile(path, after.toUtf8());
    }
    QCOMPARE(files.changedSinceRead(), changed ? QStringList{path} : QStringList{});
}

// Yes or No for each changed file; an unchanged file is never asked about; after a save the
// file as written is the window's own.
void TestEditedFiles::overwriteOnlyWhenAsked()
{
    QTemporaryDir tmp;
    const QString a = tmp.filePath(QStringLiteral("DALI_Access.xml"));
    const QString b = tmp.filePath(QStringLiteral("DALI2_Access.xml"));
    writeFile(a, "mine");
    writeFile(b, "mine");
    EditedFiles files;
    files.opened({a, b});
    writeFile(b, "theirs");
    ScriptedMessages messages;
    messages.answers = {false};
    QCOMPARE(files.beforeSave(messages, english()), Go::Declined);
    QCOMPARE(messages.texts(),
        QStringList{"This file was changed by another program since this window opened:\n" + QDir::toNativeSeparators(b)
            + "\nOverwrite it?"});

    messages.clear();
    messages.answers = {true};
    QCOMPARE(files.beforeSave(messages, english()), Go::Save);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(saveFileAtomically(b, "saved").ok);
    files.afterSave(messages, english());
    QCOMPARE(messages.shown.size(), 1); // nothing was kept: nothing more to say
    QCOMPARE(files.changedSinceRead(), QStringList());

    // One file of two saved, the other failed: the saved one is no change of another program.
    writeFile(a, "theirs again");
    QCOMPARE(files.changedSinceRead(), QStringList{a});
    files.saved(a);
    QCOMPARE(files.changedSinceRead(), QStringList());
}

void TestEditedFiles::unreadableFileIsKeptBeside_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("the file") << false;
    QTest::newRow("a link to a file in the folder") << true;
}

// The bytes kept are the ones the save then replaces, also through a link; the file stays in
// place until the save; the warning names both.
void TestEditedFiles::unreadableFileIsKeptBeside()
{
    QFETCH(bool, throughLink);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("DALI2_Access.xml"));
    const QByteArray broken = "<DALI2_Access><row Mnemonic=\"R&D\"/></DALI2_Access>\n";
    if (throughLink) {
        QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("keep")));
        writeFile(tmp.filePath(QStringLiteral("keep/rules.xml")), broken);
        QVERIFY(QFile::link(QStringLiteral("keep/rules.xml"), path));
    } else {
        writeFile(path, broken);
    }
    EditedFiles files;
    files.opened({path});
    QCOMPARE(XmlReader(path).finish().status, XmlLoad::Status::Malformed);
    files.readFailed(path);
    QCOMPARE(files.unreadable(), QStringList{path});

    ScriptedMessages messages;
    QCOMPARE(files.beforeSave(messages, english()), Go::Save);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(files.unreadable(), QStringList());
    const QStringList kept = QDir(tmp.path()).entryList({"DALI2_Access.xml.unreadable-*"}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    const QString keptPath = tmp.filePath(kept.first());
    QCOMPARE(readBytes(keptPath), broken);
    QCOMPARE(readBytes(path), broken);

    QVERIFY(saveFileAtomically(path, "<DALI2_Access/>\n").ok);
    QCOMPARE(readBytes(keptPath), broken);
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    files.afterSave(messages, english());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Warning);
    QCOMPARE(messages.shown.first().text,
        "This file could not be read when the window opened; it is now saved anew:\n" + QDir::toNativeSeparators(path)
            + "\n\nWhat it held is kept beside it, in:\n" + QDir::toNativeSeparators(keptPath));
    // Saved and noted: a second save keeps nothing.
    messages.clear();
    QCOMPARE(files.beforeSave(messages, english()), Go::Save);
    files.afterSave(messages, english());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(QDir(tmp.path()).entryList({"DALI2_Access.xml.unreadable-*"}, QDir::Files).size(), 1);
}

// A folder or FIFO in a file's place has no bytes to keep, and one removed meanwhile neither.
void TestEditedFiles::nothingToKeep()
{
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath(QStringLiteral("ParGen.xml"));
    const QString folder = tmp.filePath(QStringLiteral("DALI_Access.xml"));
    const QString gone = tmp.filePath(QStringLiteral("DALI2_Access.xml"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    QVERIFY(QDir().mkpath(folder));
    writeFile(gone, "<broken");
    EditedFiles files;
    files.opened({fifo, folder, gone});
    for (const QString& path : {fifo, folder, gone})
        files.readFailed(path);
    QFile::remove(gone);
    ScriptedMessages messages;
    QCOMPARE(files.beforeSave(messages, english()), Go::Save);
    files.afterSave(messages, english());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList({"DALI_Access.xml", "ParGen.xml"}));
}

// Where nothing can be made beside the file, the unreadable file is not replaced: an error, and
// the save must not go on.
void TestEditedFiles::keepingThatFailsWritesNothing()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("ParGen.xml"));
    writeFile(path, "<Par_Gen>");
    EditedFiles files;
    files.opened({path});
    files.readFailed(path);
    const bool root = ::geteuid() == 0;
    if (root) {
        // Root passes permission bits; an immutable folder stops it.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
            QSKIP("this file system does not support chattr +i");
    } else {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    }
    ScriptedMessages messages;
    const Go go = files.beforeSave(messages, english());
    if (root)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    else
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    QCOMPARE(go, Go::CannotKeep);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().kind, ScriptedMessages::Kind::Error);
    QVERIFY2(messages.shown.first().text.startsWith(
                 "This file could not be read when the window opened, and what it holds cannot be kept beside it, "
                 "so it is not replaced:\n"
                 + QDir::toNativeSeparators(path) + "\n"),
        qPrintable(messages.shown.first().text));
    QCOMPARE(files.unreadable(), QStringList{path});
}

void TestEditedFiles::keptNamesDoNotCollide()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("Tarvex.xml"));
    writeFile(path, "first");
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7));
    const KeepResult one = keepBeside(path, when);
    writeFile(path + QStringLiteral(".unreadable-20240309-140507-2"), "someone else's");
    const KeepResult two = keepBeside(path, when);
    QCOMPARE(one.keptPath, path + QStringLiteral(".unreadable-20240309-140507"));
    QCOMPARE(two.keptPath, path + QStringLiteral(".unreadable-20240309-140507-3"));
    QCOMPARE(readBytes(two.keptPath), QByteArray("first"));
    QCOMPARE(readBytes(path + QStringLiteral(".unreadable-20240309-140507-2")), QByteArray("someone else's"));
}

void TestEditedFiles::keptCopyHasTheFileMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group may read") << 0640;
    QTest::newRow("anyone may read") << 0644;
    QTest::newRow("set-user-ID dropped") << 04700;
}

// The copy is no easier to read than the file was.
void TestEditedFiles::keptCopyHasTheFileMode()
{
    QFETCH(int, mode);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("ParGen.xml"));
    writeFile(path, "<Par_Gen>");
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    const KeepResult kept = keepBeside(path);
    QVERIFY2(!kept.keptPath.isEmpty(), qPrintable(kept.error));
    struct stat st { };
    QVERIFY(::lstat(QFile::encodeName(kept.keptPath).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), mode & 0777);
    QCOMPARE(readBytes(kept.keptPath), QByteArray("<Par_Gen>"));
}

void TestEditedFiles::linkOutOfTheFolderIsNotKept_data()
{
    QTest::addColumn<QString>("link"); // the target of ParGen.xml, from the configuration folder
    QTest::newRow("to a file beside the folder") << "../secret";
    QTest::newRow("by its absolute path") << "ABSOLUTE";
    QTest::newRow("through a link to a folder outside") << "out/secret";
}

// ParGen.xml was a link to someone's 0600 file elsewhere; OK in Set Communication kept a 0644
// copy of it (or a hard link to it) in the configuration. Now the link gets a message, nothing is
// made beside it and the save does not go on.
void TestEditedFiles::linkOutOfTheFolderIsNotKept()
{
    QFETCH(QString, link);
    QTemporaryDir tmp;
    const QString config = tmp.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    const QString secret = tmp.filePath(QStringLiteral("secret"));
    const QByteArray secretBytes = "password=only-for-root\n";
    writeFile(secret, secretBytes);
    QVERIFY(::chmod(QFile::encodeName(secret).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral(".."), QDir(config).filePath(QStringLiteral("out"))));
    const QString path = QDir(config).filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(QFile::link(link == QLatin1String("ABSOLUTE") ? secret : link, path));

    EditedFiles files;
    files.opened({path});
    files.readFailed(path);
    ScriptedMessages messages;
    QCOMPARE(files.beforeSave(messages, english()), Go::CannotKeep);
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().text.contains(QLatin1String("outside its folder")),
        qPrintable(messages.shown.first().text));
    QCOMPARE(QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
        QStringList({"ParGen.xml", "out"}));
    struct stat st { };
    QVERIFY(::stat(QFile::encodeName(secret).constData(), &st) == 0);
    QCOMPARE(st.st_nlink, nlink_t(1));
    QCOMPARE(readBytes(secret), secretBytes);
    QVERIFY(QFileInfo(path).isSymLink());
}

QTEST_GUILESS_MAIN(TestEditedFiles)
#include "test_edited_files.moc"
