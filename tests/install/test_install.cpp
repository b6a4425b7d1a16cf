// The installed tree: `cmake --install` of this build into a DESTDIR, as the package is made,
// then what a desktop, a package manager and a user find there.

#include "program/ProgramLocation.h"
#include "support/Files.h"
#include "support/Programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

using Run = ProgramRun;

// Child processes are all started through here. A caller that needs a variable of its own adds it
// to a copy of the system environment, so that PATH and the rest still reach the program.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    return runProgram(program, args, 120000, env);
}

// Width and height from a PNG's IHDR chunk.
QSize pngSize(const QByteArray& png)
{
    // The width ends at byte 20 and the height at byte 24: 8 bytes of signature, 4 of chunk
    // length, 4 for "IHDR", then two 4-byte numbers. Anything shorter or different returns an
    // invalid QSize, which cannot equal an expected icon size.
    if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
        return {};
    // PNG numbers are big-endian, so 00 00 01 00 is 256. Each byte goes through quint8 first,
    // because a plain char may be signed and a value above 0x7F would spread its sign over the
    // higher bits.
    auto be32 = [&](int at) {
        return int(quint32(quint8(png[at])) << 24 | quint32(quint8(png[at + 1])) << 16
            | quint32(quint8(png[at + 2])) << 8 | quint32(quint8(png[at + 3])));
    };
    return {be32(16), be32(20)};
}

// The value of key in the [Desktop Entry] group.
QString desktopValue(const QString& text, const QString& key)
{
    // Multiline mode lets ^ and $ match at each line, and the "=" directly after the key keeps
    // translated keys such as Comment[de] out. The first matching line in the text is taken. A
    // missing key and an empty value both give an empty string.
    const QRegularExpression re(
        QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

// initTestCase installs once into dest_, and the other slots examine that tree through path().
// QtTest calls it before the others and runs none of them if it fails. The temporary folder is
// removed together with the test object.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void treeHoldsExactlyTheProgramFiles();
    void programsRun();
    void languagesAreTheShippedFiles();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void desktopEntryNamesInstalledFiles();
    void metadataMatchesProjectAndLicence();
    void manualNamesEveryCommand();
    void installedProgramUsesTheDataFolder();
    void validatorsAccept_data();
    void validatorsAccept();

private:
    // The "/usr/" here has to agree with the --prefix given in initTestCase. The argument is
    // relative, without a leading slash.
    QString path(const QString& relative) const { return root_ + QStringLiteral("/usr/") + relative; }

    QTemporaryDir dest_;
    // Empty until initTestCase sets it. Before that, path() would name files under the machine's
    // own /usr instead of the installed tree.
    QString root_;
};

void TestInstall::initTestCase()
{
    QVERIFY(dest_.isValid());
    root_ = dest_.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix, so files land in root_/usr while the install
    // itself believes in /usr. Without it the command would write to the real /usr.
    env.insert(QStringLiteral("DESTDIR"), root_);
    const Run install = run(QStringLiteral(TARVEX_CMAKE),
        {QStringLiteral("--install"), QStringLiteral(TARVEX_BUILD_DIR), QStringLiteral("--prefix"),
            QStringLiteral("/usr")},
        env);
    // The output of both streams goes into the message, since the cause of a failed install is
    // otherwise lost with the child process.
    QVERIFY2(install.code == 0, qPrintable(install.out + install.err));
}

void TestInstall::treeHoldsExactlyTheProgramFiles()
{
    // English.lng is named here because it comes from src/lang. The other language files are added
    // below from the LANGUAGE folder of the source, so a new one there needs no change in this
    // list.
    QStringList expected{
        QStringLiteral("bin/tarvex"),
        QStringLiteral("bin/tarvex-cli"),
        QStringLiteral("libexec/tarvex/tarvex-pdf"),
        QStringLiteral("share/applications/tarvex.desktop"),
        QStringLiteral("share/doc/tarvex/changelog.gz"),
        QStringLiteral("share/doc/tarvex/copyright"),
        QStringLiteral("share/icons/hicolor/256x256/apps/tarvex.png"),
        QStringLiteral("share/icons/hicolor/48x48/apps/tarvex.png"),
        QStringLiteral("share/icons/hicolor/scalable/apps/tarvex.svg"),
        QStringLiteral("share/man/man1/tarvex-cli.1.gz"),
        QStringLiteral("share/man/man1/tarvex.1.gz"),
        QStringLiteral("share/metainfo/org.tarvex.tarvex.metainfo.xml"),
        QStringLiteral("share/tarvex/LANGUAGE/English.lng"),
    };
    const QDir shipped(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE"));
    for (const QString& name : shipped.entryList(QDir::Files))
        expected << QStringLiteral("share/tarvex/LANGUAGE/") + name;
    // Both lists are sorted before the comparison because QDirIterator promises no order.
    expected.sort();

    QStringList found;
    // The walk starts at root_ and not at usr, so a file installed elsewhere is found too and
    // appears with a leading "../". Hidden and System add dot files and broken links, which would
    // otherwise go unnoticed. Folders are not listed, so an empty one makes no difference.
    QDirIterator it(root_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root_ + QStringLiteral("/usr")).relativeFilePath(it.next());
    found.sort();
    QCOMPARE(found, expected);

    // The list comparison sees names only, so the execute permission is checked separately, and
    // the desktop entry must not have it.
    for (const QString& program :
        {QStringLiteral("bin/tarvex"), QStringLiteral("bin/tarvex-cli"), QStringLiteral("libexec/tarvex/tarvex-pdf")})
        QVERIFY2(QFileInfo(path(program)).isExecutable(), qPrintable(program));
    QVERIFY(!QFileInfo(path(QStringLiteral("share/applications/tarvex.desktop"))).isExecutable());
}

// Runs the command-line program from the tree but not the GUI, whose file length alone is compared
// with the built one. The report then shows that tarvex-cli works together with the separate PDF
// program under libexec.
void TestInstall::programsRun()
{
    const Run version = run(path(QStringLiteral("bin/tarvex-cli")), {QStringLiteral("--version")});
    QCOMPARE(version.code, 0);
    // The version is written out here, while the metadata test uses TARVEX_VERSION. The line break
    // belongs to the expected output, so anything printed after the version fails as well.
    QCOMPARE(version.out, QStringLiteral("tarvex-cli 1.000\n"));
    // The installed GUI is the program's own executable, not a stand-in.
    QCOMPARE(readBytes(path(QStringLiteral("bin/tarvex"))).size(), QFileInfo(QStringLiteral(TARVEX_GUI)).size());

    // The installed tarvex-cli finds its installed PDF writer (an empty folder still has a report).
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("report.pdf"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program's data folder into the temporary folder, so that the run neither reads
    // nor changes what the current user has stored.
    env.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("data")));
    const Run report = run(path(QStringLiteral("bin/tarvex-cli")),
        {QStringLiteral("report"), work.path(), QStringLiteral("--out"), pdf}, env);
    QVERIFY2(report.code == 0, qPrintable(report.err));
    QVERIFY(readBytes(pdf).startsWith("%PDF-"));
}

void TestInstall::languagesAreTheShippedFiles()
{
    // English has its own comparison because its source is src/lang, not the LANGUAGE folder that
    // the loop below goes through.
    QCOMPARE(readBytes(path(QStringLiteral("share/tarvex/LANGUAGE/English.lng"))),
        readBytes(QStringLiteral(TARVEX_SOURCE_DIR "/src/lang/English.lng")));
    const QDir shipped(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE"));
    for (const QString& name : shipped.entryList(QDir::Files))
        QVERIFY2(readBytes(path(QStringLiteral("share/tarvex/LANGUAGE/") + name)) == readBytes(shipped.filePath(name)),
            qPrintable(name));
}

void TestInstall::iconsHaveTheirSizes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::newRow("48") << QStringLiteral("share/icons/hicolor/48x48/apps/tarvex.png") << 48;
    QTest::newRow("256") << QStringLiteral("share/icons/hicolor/256x256/apps/tarvex.png") << 256;
}

void TestInstall::iconsHaveTheirSizes()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    // Compares the size stored in the image with the folder it is installed under, so a 256 pixel
    // file placed in 48x48 fails.
    QCOMPARE(pngSize(readBytes(path(file))), QSize(size, size));
    const QByteArray svg = readBytes(path(QStringLiteral("share/icons/hicolor/scalable/apps/tarvex.svg")));
    QVERIFY(svg.contains("<svg") && svg.contains("viewBox=\"0 0 256 256\""));
}

void TestInstall::desktopEntryNamesInstalledFiles()
{
    const QString entry = QString::fromUtf8(readBytes(path(QStringLiteral("share/applications/tarvex.desktop"))));
    // The bare program name is looked up through PATH, which is why the next check asks for an
    // executable of that name in bin.
    QCOMPARE(desktopValue(entry, QStringLiteral("Exec")), QStringLiteral("tarvex"));
    QVERIFY(QFileInfo(path(QStringLiteral("bin/tarvex"))).isExecutable());
    // An icon name carries neither folder nor extension; the icon theme supplies both. The file
    // name below is built from the value read, which ties the entry to the installed icon.
    const QString icon = desktopValue(entry, QStringLiteral("Icon"));
    QCOMPARE(icon, QStringLiteral("tarvex"));
    QVERIFY(
        QFileInfo::exists(path(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon + QStringLiteral(".svg"))));
    // Lists in desktop entries usually end with a semicolon, and splitting "DALI;BACnet;" would
    // leave an empty third item without SkipEmptyParts.
    const QStringList categories = desktopValue(entry, QStringLiteral("Categories")).split(u';', Qt::SkipEmptyParts);
    QVERIFY(categories.contains(QStringLiteral("Development")) || categories.contains(QStringLiteral("Engineering")));
    const QStringList keywords = desktopValue(entry, QStringLiteral("Keywords")).split(u';', Qt::SkipEmptyParts);
    for (const QString& word : {QStringLiteral("DALI"), QStringLiteral("BACnet"), QStringLiteral("EDE")})
        QVERIFY2(keywords.contains(word), qPrintable(word));
    QVERIFY(!desktopValue(entry, QStringLiteral("Comment")).isEmpty());
}

void TestInstall::metadataMatchesProjectAndLicence()
{
    QXmlStreamReader xml(readBytes(path(QStringLiteral("share/metainfo/org.tarvex.tarvex.metainfo.xml"))));
    QString id, licence, launchable, screenshot, firstRelease;
    // atEnd() also becomes true after a parse error, so the loop ends on broken XML too. Only the
    // hasError() check behind it tells the two cases apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name is a view into the reader's data, so the comparisons have to come before the
        // branch that reads on.
        const auto name = xml.name();
        // Elements are matched by name at any depth. Where a name occurs more than once the last
        // text wins, except for release, where the isEmpty() condition keeps the first version.
        if (name == u"id")
            id = xml.readElementText();
        else if (name == u"project_license")
            licence = xml.readElementText();
        else if (name == u"launchable")
            launchable = xml.readElementText();
        else if (name == u"image")
            screenshot = xml.readElementText();
        else if (name == u"release" && firstRelease.isEmpty())
            firstRelease = xml.attributes().value(QLatin1String("version")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, QStringLiteral("org.tarvex.tarvex"));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("share/applications/") + launchable)));
    // The newest release is listed first and is the one being packaged.
    QCOMPARE(firstRelease, QStringLiteral(TARVEX_VERSION));
    // Looks only at the form of the address and fetches nothing, so the test runs without a
    // network.
    QVERIFY2(screenshot.startsWith(QLatin1String("https://")) && screenshot.endsWith(QLatin1String(".png")),
        qPrintable(screenshot));

    // The licence named in the metadata and the package's copyright file is the one in LICENSE.
    QCOMPARE(licence, QStringLiteral("GPL-3.0-or-later"));
    const QByteArray text = readBytes(QStringLiteral(TARVEX_SOURCE_DIR "/LICENSE"));
    QVERIFY(text.contains("GNU GENERAL PUBLIC LICENSE") && text.contains("Version 3, 29 June 2007"));
    const QByteArray copyright = readBytes(path(QStringLiteral("share/doc/tarvex/copyright")));
    QVERIFY(copyright.contains("License: GPL-3.0-or-later"));
    QVERIFY(!copyright.contains("@"));

    // The package's change log starts with the same release.
    const Run changelog
        = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), path(QStringLiteral("share/doc/tarvex/changelog.gz"))});
    QCOMPARE(changelog.code, 0);
    // The closing bracket and the space belong to the match, so a longer version that merely
    // begins with the same digits does not pass. The message is cut to 80 characters to keep the
    // whole log out of it.
    QVERIFY2(changelog.out.startsWith(QStringLiteral("tarvex (%1) ").arg(QStringLiteral(TARVEX_VERSION))),
        qPrintable(changelog.out.left(80)));
}

// Takes the commands from the program's own help, so a command added there without a manual entry
// fails here with its name.
void TestInstall::manualNamesEveryCommand()
{
    const Run page
        = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), path(QStringLiteral("share/man/man1/tarvex-cli.1.gz"))});
    QCOMPARE(page.code, 0);
    QVERIFY(page.out.startsWith(QLatin1String(".TH TARVEX-CLI 1")));
    const Run help = run(path(QStringLiteral("bin/tarvex-cli")), {QStringLiteral("--help")});
    QCOMPARE(help.code, 0);
    // Each "  name  summary" line of the command list has its own entry in COMMANDS.
    const QRegularExpression commandLine(QStringLiteral("^  ([a-z-]+) +\\S"), QRegularExpression::MultilineOption);
    int commands = 0;
    // A line of two spaces, "report", more spaces and a summary gives "report". Lines indented
    // more deeply do not match, as the third character must be a lower-case letter or a hyphen.
    for (const QRegularExpressionMatch& m : commandLine.globalMatch(help.out)) {
        ++commands;
        const QString name = m.captured(1);
        QVERIFY2(page.out.contains(QStringLiteral("\n.BI \"%1 ").arg(name)), qPrintable(name + " has no entry"));
        QVERIFY2(
            page.out.contains(QStringLiteral("\n.B tarvex-cli %1\n").arg(name)), qPrintable(name + " not in SYNOPSIS"));
    }
    // Without this the test would pass with nothing checked if the layout of the help changed and
    // no line matched any more.
    QVERIFY(commands > 0);
}

// The installed executable finds the installed languages and keeps the user's folders in the data
// folder, even where bin/ can be written (root, or this test's own DESTDIR).
void TestInstall::installedProgramUsesTheDataFolder()
{
    // The data folder is given as an argument and lies inside the temporary tree, so the result
    // does not depend on the home folder of whoever runs the test.
    const QString data = root_ + QStringLiteral("/home/.local/share/tarvex");
    const ProgramLocation location = locateProgram(path(QStringLiteral("bin")), data);
    QVERIFY(location.inDataFolder);
    QCOMPARE(location.programDir, data);
    // Compared as text, so the folder has to come back in plain form: bin/../share would name the
    // same place and still fail.
    QCOMPARE(location.shippedLanguageDir, path(QStringLiteral("share/tarvex/LANGUAGE")));
}

void TestInstall::validatorsAccept_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    // One row for each tool, so a missing tool skips its own row and the other file is still
    // validated.
    QTest::newRow("desktop entry") << QStringLiteral("desktop-file-validate") << QStringList{}
                                   << QStringLiteral("share/applications/tarvex.desktop");
    QTest::newRow("AppStream") << QStringLiteral("appstreamcli")
                               << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"),
                                      QStringLiteral("--pedantic")}
                               << QStringLiteral("share/metainfo/org.tarvex.tarvex.metainfo.xml");
}

void TestInstall::validatorsAccept()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    // Searches PATH and returns an empty string when the tool is absent. The row is then reported
    // as skipped, not as passed.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        QSKIP(qPrintable(tool + " is not installed (make test installs it)"));
    const Run check = run(program, args << path(file));
    QVERIFY2(check.code == 0, qPrintable(check.out + check.err));
    // Warnings and pedantic hints count too: both tools print nothing else for a clean file.
    const QString said = (check.out + check.err).trimmed();
    // The exit code alone would let warnings through. Silence passes, and so does the success
    // line, but only without a colon: "Validation was successful: pedantic: 1" fails because the
    // tool has added a count of hints.
    QVERIFY2(said.isEmpty() || (said.contains(QLatin1String("Validation was successful")) && !said.contains(u':')),
        qPrintable(said));
}

// No display is needed, as the GUI program is only examined as a file and never started.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
