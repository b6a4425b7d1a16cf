// tarvex-cli end to end: exit codes, what is written and what is not.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "CliRun.h"

#include <sys/stat.h>

// The tests run the real executable as a process of its own, mostly through cli(), and look at the
// exit code, standard output, standard error and the folder left behind. The code tells the kind
// of outcome: 0 done, 1 the work failed, 2 the command line was wrong. An empty temporary folder
// serves as a working configuration, because files that are missing stand for their defaults;
// tests that need a mistake add just the file that holds it.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void help();
    void usageErrors_data();
    void usageErrors();
    void compileIntoDefaultBin();
    void compileIntoOutFolder();
    void compileFailureWritesNothing();
    void missingFolderFails_data();
    void missingFolderFails();
    void specialFilesAreRefused_data();
    void specialFilesAreRefused();
    void compileRefusesLinksOut();
    void unwritableOutputFails_data();
    void unwritableOutputFails();
    void dump();
};

void TestCli::help()
{
    const Run all = cli({QStringLiteral("--help")});
    QCOMPARE(all.code, 0);
    QVERIFY(all.out.contains(QLatin1String("compile")) && all.out.contains(QLatin1String("dump")));
    QVERIFY(all.err.isEmpty());
    for (const QStringList& args : {QStringList{"compile", "--help"}, QStringList{"help", "compile"}}) {
        const Run one = cli(args);
        QCOMPARE(one.code, 0);
        QVERIFY2(
            one.out.contains(QLatin1String("Usage: tarvex-cli compile CONFIG_DIR [--out DIR]")), qPrintable(one.out));
    }
    QCOMPARE(cli({QStringLiteral("dump"), QStringLiteral("-h")}).code, 0);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    // No arguments at all count as a mistake, unlike --help, which exits with 0.
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("help for unknown command") << QStringList{"help", "frobnicate"};
    QTest::newRow("compile without folder") << QStringList{"compile"};
    // The folders a and b need not exist: the count of arguments is judged first, and a missing
    // folder would give code 1.
    QTest::newRow("compile with two folders") << QStringList{"compile", "a", "b"};
    QTest::newRow("compile with unknown option") << QStringList{"compile", "a", "--bogus"};
    QTest::newRow("compile --out without value") << QStringList{"compile", "a", "--out"};
    QTest::newRow("dump without file") << QStringList{"dump", "--json"};
    QTest::newRow("dump with two files") << QStringList{"dump", "a", "b"};
    QTest::newRow("dump with a value for --json") << QStringList{"dump", "a", "--json=1"};
    QTest::newRow("map without folder") << QStringList{"map", "--json"};
    // "." is a folder that exists. report looks at its folder before it misses --out, as
    // missingFolderFails shows, so a made-up name here would give code 1 instead of 2.
    QTest::newRow("report without --out") << QStringList{"report", "."};
    QTest::newRow("report into a text file") << QStringList{"report", ".", "--out", "report.txt"};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = cli(args);
    // The usage goes to standard error and standard output stays empty, so a caller that reads the
    // output gets nothing by mistake.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QLatin1String("Usage:")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TestCli::compileIntoDefaultBin()
{
    QTemporaryDir dir;
    const Run r = cli({QStringLiteral("compile"), dir.path()});
    QCOMPARE(r.code, 0);
    const QString bin = QDir(dir.path()).filePath(QStringLiteral("bin"));
    QVERIFY2(
        r.out.contains(QDir::toNativeSeparators(QDir(bin).filePath(QStringLiteral("bank1.bin")))), qPrintable(r.out));
    QVERIFY(r.out.contains(QLatin1String("bank2.bin")));
    const QByteArray bank1 = readBytes(QDir(bin).filePath(QStringLiteral("bank1.bin")));
    QCOMPARE(bank1.size(), 2048);
    // 0x7FC is 2044, so these are the last four of the 2048 bytes.
    QCOMPARE(bank1.mid(0x7FC, 4), QByteArray::fromHex("DF140000"));
    // With no rules, the second image still has its full size and holds zeros.
    QCOMPARE(readBytes(QDir(bin).filePath(QStringLiteral("bank2.bin"))), QByteArray(57600, '\0'));
}

void TestCli::compileIntoOutFolder()
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("ParGen.xml")),
        "<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_ID>12</BACnet_Ser_ID></Par_Gen>");
    // Neither images nor new exists yet; compile makes the whole path.
    const QString out = QDir(dir.path()).filePath(QStringLiteral("images/new"));
    const Run r = cli({QStringLiteral("compile"), dir.path(), QStringLiteral("--out"), out});
    QCOMPARE(r.code, 0);
    // The ID 12 from ParGen.xml is 0x0C in the image, which shows that the file was read and not
    // replaced by defaults.
    QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("bank1.bin"))).mid(0x100, 1), QByteArray::fromHex("0C"));
    QCOMPARE(QFileInfo(QDir(out).filePath(QStringLiteral("bank2.bin"))).size(), 57600);
    // --out takes the place of bin, it does not add a second copy.
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("bin"))));
}

void TestCli::compileFailureWritesNothing()
{
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("DALI2_Access.xml")),
        "<DALI2_Access><DALI2_SetAccess_Rules/>\n<oops></DALI2_Access>");
    // No bin folder yet: it must not appear.
    Run r = cli({QStringLiteral("compile"), dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("DALI2_Access.xml")) && r.err.contains(QLatin1String("line 2")),
        qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("bin"))));

    // Earlier images stay as they were.
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // Contents no compile would produce, so any write shows, even one that stops halfway.
    writeFile(QDir(out).filePath(QStringLiteral("bank1.bin")), "old one");
    writeFile(QDir(out).filePath(QStringLiteral("bank2.bin")), "old two");
    // This also covers the --out=DIR spelling and the option before the folder.
    r = cli({QStringLiteral("compile"), QStringLiteral("--out=") + out, dir.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("bank1.bin"))), QByteArray("old one"));
    QCOMPARE(readBytes(QDir(out).filePath(QStringLiteral("bank2.bin"))), QByteArray("old two"));
}

void TestCli::missingFolderFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Two rows for each of the four commands: a name that is not there, and plain.txt, which the
    // test makes as a file.
    for (const char* command : {"check", "compile", "map", "report"}) {
        QTest::addRow("%s, nothing there", command) << command << "nothing"
                                                    << "no such folder";
        QTest::addRow("%s, a file", command) << command << "plain.txt"
                                             << "is not a folder";
    }
}

// The same failure for every command: exit code 1 (not a wrong command line) and one line.
void TestCli::missingFolderFails()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeFile(QDir(dir.path()).filePath(QStringLiteral("plain.txt")), "x");
    const QString path = QDir(dir.path()).filePath(name);
    const Run r = cli({command, path});
    QCOMPARE(r.code, 1);
    // The whole text is compared, so no usage and no second line may follow.
    QCOMPARE(r.err, QStringLiteral("tarvex-cli %1: %2: %3\n").arg(command, QDir::toNativeSeparators(path), message));
    QVERIFY(r.out.isEmpty());
}

void TestCli::specialFilesAreRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ParGen.xml a FIFO") << "ParGen.xml"
                                       << "fifo"
                                       << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("DALI_Access.xml a link to a FIFO") << "DALI_Access.xml"
                                                      << "link to fifo"
                                                      << "is a named pipe (FIFO), not a regular file";
    QTest::newRow("DALI2_Access.xml a link to /dev/zero") << "DALI2_Access.xml"
                                                          << "link to zero"
                                                          << "is a device, not a regular file";
    QTest::newRow("BACnet_Master_Access.xml 40,000 levels deep") << "BACnet_Master_Access.xml"
                                                                 << "deep"
                                                                 << "line 1: elements nested more than 64 levels deep";
    QTest::newRow("ParGen.xml 100,000 attributes") << "ParGen.xml"
                                                   << "attributes"
                                                   << "line 1: an element with more than 128 attributes";
}

// Neither command blocks or reads without end: each names the file and why, and compile writes
// no image.
void TestCli::specialFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QDir config(dir.path());
    const QString path = config.filePath(file);
    const QString fifo = config.filePath(QStringLiteral("pipe"));
    // Opening a FIFO for reading waits for a writer, and there is none here: a command that opened
    // it the plain way would hang instead of failing.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    } else if (kind == QLatin1String("link to fifo")) {
        // link(target, name): the file under the configuration's name is the link, the pipe is
        // what it leads to.
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("link to zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("deep")) {
        // As many closing tags as opening ones, so the depth is the one thing to object to.
        writeFile(path, QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000));
    } else {
        // The number makes each attribute name different, a0 to a99999; a repeated name would be
        // an XML error and give another message.
        QByteArray e = "<Par_Gen";
        for (int i = 0; i < 100000; ++i)
            e += " a" + QByteArray::number(i) + "=\"\"";
        writeFile(path, e + "/>");
    }

    const Run compiled = cli({QStringLiteral("compile"), dir.path()});
    QCOMPARE(compiled.code, 1);
    // compile names the full path on standard error; check, below, reports a finding on standard
    // output under the bare file name.
    QVERIFY2(compiled.err.contains(QDir::toNativeSeparators(path)) && compiled.err.contains(reason),
        qPrintable(compiled.err));
    QVERIFY(!QFileInfo::exists(config.filePath(QStringLiteral("bin"))));

    const Run checked = cli({QStringLiteral("check"), dir.path()});
    QCOMPARE(checked.code, 1);
    QVERIFY2(checked.out.contains(file + QStringLiteral(": ") + reason), qPrintable(checked.out));
}

// A configuration folder from elsewhere whose bin/bank1.bin leads to the user's own file: the
// file is not touched, nothing is made beside it, and the compile fails saying why.
void TestCli::compileRefusesLinksOut()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("config/bin")) && root.mkpath(QStringLiteral("home")));
    const QString victim = root.filePath(QStringLiteral("home/.profile"));
    writeFile(victim, "the user's file");
    // A relative link is resolved from the folder it lies in, config/bin, so two steps up reach
    // the root and home from there.
    QVERIFY(QFile::link(QStringLiteral("../../home/.profile"), root.filePath(QStringLiteral("config/bin/bank1.bin"))));
    Run r = cli({QStringLiteral("compile"), root.filePath(QStringLiteral("config"))});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("outside its folder")), qPrintable(r.err));
    QCOMPARE(readBytes(victim), QByteArray("the user's file"));
    // The listing shows that no temporary or renamed file was left next to .profile. Hidden is
    // needed for a name that begins with a dot.
    QCOMPARE(
        QDir(root.filePath(QStringLiteral("home"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{".profile"});

    // The same with the bin folder itself leading out.
    QVERIFY(QDir(root.filePath(QStringLiteral("config/bin"))).removeRecursively());
    // Here the link lies in config, one level higher, so one step up is enough.
    QVERIFY(QFile::link(QStringLiteral("../home"), root.filePath(QStringLiteral("config/bin"))));
    r = cli({QStringLiteral("compile"), root.filePath(QStringLiteral("config"))});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("outside its folder")), qPrintable(r.err));
    QCOMPARE(
        QDir(root.filePath(QStringLiteral("home"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{".profile"});

    // A folder named with --out is the user's own choice, even through a link.
    QVERIFY(root.mkpath(QStringLiteral("images")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("images")), root.filePath(QStringLiteral("config/out"))));
    // config/bin still leads out of the folder at this point; with --out it plays no part.
    r = cli({QStringLiteral("compile"), root.filePath(QStringLiteral("config")), QStringLiteral("--out"),
        root.filePath(QStringLiteral("config/out"))});
    QCOMPARE(r.code, 0);
    QCOMPARE(QFileInfo(root.filePath(QStringLiteral("images/bank2.bin"))).size(), 57600);
}

void TestCli::unwritableOutputFails_data()
{
    QTest::addColumn<QStringList>("args"); // @DIR: a folder with a compiled configuration
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
    QTest::newRow("command help") << QStringList{"compile", "--help"};
    QTest::newRow("compile") << QStringList{"compile", "@DIR"};
    QTest::newRow("check") << QStringList{"check", "@DIR"};
    QTest::newRow("dump") << QStringList{"dump", "@DIR/bin/bank1.bin"};
}

// Output into a full disk (/dev/full) is a failure, with the system's reason.
void TestCli::unwritableOutputFails()
{
    QFETCH(QStringList, args);
    if (!QFileInfo(QStringLiteral("/dev/full")).exists())
        QSKIP("this system has no /dev/full");
    QTemporaryDir dir;
    // Done first with an ordinary output: the dump row needs bin/bank1.bin, and the folder itself
    // must be shown to compile, so the failure below comes from the output alone.
    QCOMPARE(cli({QStringLiteral("compile"), dir.path()}).code, 0);
    args.replaceInStrings(QStringLiteral("@DIR"), dir.path());
    // A QProcess of its own, because cli() collects standard output and here it has to go to
    // /dev/full, which refuses every write with the error for a full disk.
    QProcess p;
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(TARVEX_CLI), args);
    QVERIFY(p.waitForFinished(60000));
    // A process killed by a signal is no orderly failure, so the way it ended is checked before
    // its code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // endsWith leaves room for other messages before this one.
    QVERIFY2(err.endsWith(QLatin1String("tarvex-cli: the output could not be written: No space left on device\n")),
        qPrintable(err));
}

void TestCli::dump()
{
    QTemporaryDir dir;
    QCOMPARE(cli({QStringLiteral("compile"), dir.path()}).code, 0);
    const QString bank1 = QDir(dir.path()).filePath(QStringLiteral("bin/bank1.bin"));

    Run r = cli({QStringLiteral("dump"), bank1});
    QCOMPARE(r.code, 0);
    QVERIFY2(
        r.out.contains(QLatin1String("192.168.2.205")) && r.out.contains(QLatin1String("matches")), qPrintable(r.out));

    r = cli(
        {QStringLiteral("dump"), QStringLiteral("--json"), QDir(dir.path()).filePath(QStringLiteral("bin/bank2.bin"))});
    QCOMPARE(r.code, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value("image").toString(), QStringLiteral("bank2"));
    QCOMPARE(o.value("size").toInt(), 57600);

    const QString odd = QDir(dir.path()).filePath(QStringLiteral("odd.bin"));
    // Ten bytes fit neither image; the message must give the size found.
    writeFile(odd, QByteArray(10, 'x'));
    r = cli({QStringLiteral("dump"), odd});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("10 bytes")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // A file that does not exist is a failure of the work, code 1, not a wrong command line.
    QCOMPARE(cli({QStringLiteral("dump"), QDir(dir.path()).filePath(QStringLiteral("none.bin"))}).code, 1);

    // A FIFO is refused at once, a device too (it once read 57601 bytes and called the size 0).
    const QString fifo = QDir(dir.path()).filePath(QStringLiteral("pipe.bin"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    r = cli({QStringLiteral("dump"), fifo});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("is a named pipe (FIFO), not a regular file")), qPrintable(r.err));
    r = cli({QStringLiteral("dump"), QStringLiteral("/dev/zero")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("is a device, not a regular file")), qPrintable(r.err));
    const QString big = QDir(dir.path()).filePath(QStringLiteral("big.bin"));
    // One byte more than the 57600 of bank2, the nearest size above it that must fail.
    writeFile(big, QByteArray(57601, 'x'));
    r = cli({QStringLiteral("dump"), big});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("57601 bytes")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
