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

namespace {

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void help();
    void usageErrors_data();
    void usageErrors();
    void compileIntoDefaultBin();
    void compileIntoOutFolder();
    void compileFailureWritesNothing();
    void compileMissingFolder();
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
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("help for unknown command") << QStringList{"help", "frobnicate"};
    QTest::newRow("compile without folder") << QStringList{"compile"};
    QTest::newRow("compile with two folders") << QStringList{"compile", "a", "b"};
    QTest::newRow("compile with unknown option") << QStringList{"compile", "a", "--bogus"};
    QTest::newRow("compile --out without value") << QStringList{"compile", "a", "--out"};
    QTest::newRow("dump without file") << QStringList{"dump", "--json"};
    QTest::newRow("dump with two files") << QStringList{"dump", "a", "b"};
    QTest::newRow("dump with a value for --json") << QStringList{"dump", "a", "--json=1"};
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    const Run r = cli(args);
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
    const QByteArray bank1 = read(QDir(bin).filePath(QStringLiteral("bank1.bin")));
    QCOMPARE(bank1.size(), 2048);
    QCOMPARE(bank1.mid(0x7FC, 4), QByteArray::fromHex("DF140000"));
    QCOMPARE(read(QDir(bin).filePath(QStringLiteral("bank2.bin"))), QByteArray(57600, '\0'));
}

void TestCli::compileIntoOutFolder()
{
    QTemporaryDir dir;
    write(QDir(dir.path()).filePath(QStringLiteral("ParGen.xml")),
        "<Par_Gen><BACnet_Type>1</BACnet_Type><BACnet_Ser_ID>12</BACnet_Ser_ID></Par_Gen>");
    const QString out = QDir(dir.path()).filePath(QStringLiteral("images/new"));
    const Run r = cli({QStringLiteral("compile"), dir.path(), QStringLiteral("--out"), out});
    QCOMPARE(r.code, 0);
    QCOMPARE(read(QDir(out).filePath(QStringLiteral("bank1.bin"))).mid(0x100, 1), QByteArray::fromHex("0C"));
    QCOMPARE(QFileInfo(QDir(out).filePath(QStringLiteral("bank2.bin"))).size(), 57600);
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("bin"))));
}

void TestCli::compileFailureWritesNothing()
{
    QTemporaryDir dir;
    write(QDir(dir.path()).filePath(QStringLiteral("DALI2_Access.xml")),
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
    write(QDir(out).filePath(QStringLiteral("bank1.bin")), "old one");
    write(QDir(out).filePath(QStringLiteral("bank2.bin")), "old two");
    r = cli({QStringLiteral("compile"), QStringLiteral("--out=") + out, dir.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(read(QDir(out).filePath(QStringLiteral("bank1.bin"))), QByteArray("old one"));
    QCOMPARE(read(QDir(out).filePath(QStringLiteral("bank2.bin"))), QByteArray("old two"));
}

void TestCli::compileMissingFolder()
{
    QTemporaryDir dir;
    const Run r = cli({QStringLiteral("compile"), QDir(dir.path()).filePath(QStringLiteral("nothing"))});
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QLatin1String("no such folder")));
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
    write(odd, QByteArray(10, 'x'));
    r = cli({QStringLiteral("dump"), odd});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QLatin1String("10 bytes")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(cli({QStringLiteral("dump"), QDir(dir.path()).filePath(QStringLiteral("none.bin"))}).code, 1);
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
