// tarvex-cli site and diff end to end: exit codes a build can stop on, the lines people read, the
// JSON, and the site's report as HTML and PDF.

#include "CliRun.h"
#include "site/SiteFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex::testing;

namespace {

// Writes a configuration that consists of ParGen.xml alone, in a folder called name below
// projects. The folder's name is the one the site's lines, messages and JSON use for the
// configuration.
void configuration(const QString& projects, const QString& name, const QMap<QString, QString>& keys)
{
    writeConfigurationFile(QDir(projects).filePath(name), "ParGen.xml", parGenXml(keys));
}

// The result is empty when pdftotext cannot be started, takes over 30 seconds or fails, so the
// searches in it fail as well. Line breaks become single blanks, so a line wrapped on the page is
// found as one.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

// Each test fills a temporary folder with small configurations and runs the real program on it.
// Nothing is shared between the tests, so they can run alone or in any order.
class TestCliSite : public QObject {
    Q_OBJECT
private slots:
    void siteExitCodes_data()
    {
        QTest::addColumn<QStringList>("ips"); // BACnet_IP4 per configuration, "x" for a file that is not XML
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("line"); // a line stdout holds

        QTest::newRow("every configuration passes")
            << QStringList{"10", "11"} << 0 << "2 configurations, 0 failing, 0 conflicts between converters";
        QTest::newRow("two converters, one address")
            << QStringList{"10", "10"} << 1 << "Same IP address 192.168.0.10: Site0, Site1";
        QTest::newRow("a configuration fails")
            << QStringList{"10", "x"} << 1 << "2 configurations, 1 failing, 0 conflicts between converters";
        // An empty folder is no failure: the exit code is 0, and a sentence says why there is no
        // table.
        QTest::newRow("no configuration") << QStringList{} << 0 << "There is no configuration in the PROJECTS folder.";
    }
    void siteExitCodes()
    {
        QFETCH(QStringList, ips);
        QFETCH(int, code);
        QFETCH(QString, line);
        QTemporaryDir projects;
        // The device instance is the listed number with a 0 behind it: 10 and 11 give 100 and 110,
        // so the passing row has no instance in common either. With 10 twice the instance 100 is
        // shared as well, but the row looks only for the line about the address.
        for (int i = 0; i < ips.size(); ++i) {
            const QString name = QStringLiteral("Site%1").arg(i);
            // The element is not closed, so the file exists but cannot be read as XML.
            if (ips.at(i) == "x")
                writeConfigurationFile(projects.filePath(name), "ParGen.xml", "<Par_Gen>");
            else
                configuration(projects.path(), name, {{"BACnet_IP4", ips.at(i)}, {"BACnet_DEV_IDE", ips.at(i) + "0"}});
        }
        const Run run = cli({"site", projects.path()});
        QCOMPARE(run.code, code);
        // The output is split first, so the expected text must be a whole line and not just a part
        // of one.
        QVERIFY2(run.out.split('\n').contains(line), qPrintable(run.out));
        // Failing configurations and conflicts are results: they go to the standard output and
        // leave the error output empty.
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    }

    // One line per configuration with its results and identity, the messages after its name.
    void siteLines()
    {
        QTemporaryDir projects;
        configuration(projects.path(), "North", {{"BACnet_IP4", "20"}, {"BACnet_DEV_IDE", "7"}});
        // The serial keys can be followed into the row expected below: BACnet_Ser_ID 3 becomes
        // "MAC 3", BACnet_Ser_Network 9 becomes "network 9", and BACnet_Ser_DEV_IDE 8 is the
        // instance.
        configuration(projects.path(), "South",
            {{"BACnet_Type", "1"}, {"BACnet_IP4", "21"}, {"BACnet_Ser_ID", "3"}, {"BACnet_Ser_Network", "9"},
                {"BACnet_Ser_DEV_IDE", "8"}, {"BACnet_Ser_Max_Master", "0"}});
        const Run run = cli({"site", projects.path()});
        // One failing configuration is enough for exit code 1, though North passes.
        QCOMPARE(run.code, 1);
        const QStringList out = run.out.split('\n');
        // value() gives an empty string past the end, so output that is too short fails the
        // comparison instead of stopping the test program.
        QCOMPARE(out.value(2).simplified(),
            QStringLiteral("Configuration Status Check Compile Map Type Address Instance Rules R/W/S/F bank1.bin "
                           "bank2.bin SHA-256"));
        // The comparison ends at "0x", because the figures that follow depend on the compiled
        // images.
        QVERIFY2(out.value(3).simplified().startsWith("North OK OK OK OK BACnet/IP 192.168.0.20 7 0/0/0/0 0x"),
            qPrintable(out.value(3)));
        // What the check refuses does not compile: no images.
        QCOMPARE(out.value(4).simplified(),
            QStringLiteral(
                "South Check fails fails fails OK BACnet MS/TP 192.168.0.21, MAC 3, network 9 8 0/0/0/0 - -"));
        QVERIFY2(out.value(6).startsWith("South: ParGen.xml: "), qPrintable(run.out));
    }

    void siteJson()
    {
        QTemporaryDir projects;
        // "b" is written first and "A" second, while the list must have "A" first: the order comes
        // from the names, not from the order of creation.
        configuration(projects.path(), "b", {{"BACnet_DEV_IDE", "5"}});
        configuration(projects.path(), "A", {{"BACnet_DEV_IDE", "5"}, {"BACnet_IP4", "6"}});
        const Run run = cli({"site", projects.path(), "--json"});
        QCOMPARE(run.code, 1);
        const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
        const QJsonArray list = o.value("configurations").toArray();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).toObject().value("name").toString(), QStringLiteral("A"));
        QCOMPARE(list.at(0).toObject().value("status").toString(), QStringLiteral("conflict"));
        QCOMPARE(list.at(1).toObject().value("ipAddress").toString(), QStringLiteral("192.168.0.5"));
        const QJsonArray conflicts = o.value("conflicts").toArray();
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts.at(0).toObject().value("kind").toString(), QStringLiteral("sameDeviceInstance"));
        QCOMPARE(conflicts.at(0).toObject().value("configurations").toArray(), (QJsonArray{"A", "b"}));
        // Says in the JSON what the exit code 1 says to a build.
        QVERIFY(o.value("failed").toBool());
    }

    void siteReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("HTML") << "site.html";
        QTest::newRow("PDF") << "site.pdf";
    }
    void siteReport()
    {
        QFETCH(QString, name);
        QTemporaryDir projects;
        // The report gets a folder of its own, so that it does not land among the configurations
        // being read.
        QTemporaryDir outDir;
        configuration(projects.path(), "Plant West", {{"BACnet_IP4", "30"}});
        configuration(projects.path(), "Plant East", {{"BACnet_IP4", "30"}});
        const QString out = outDir.filePath(name);
        const Run run = cli({"site", projects.path(), "--out", out});
        QCOMPARE(run.code, 1); // the conflict, not the report
        // With --out the note about the written file goes to the error output, so an empty error
        // output is not to be expected here.
        QVERIFY2(run.err.startsWith("wrote "), qPrintable(run.err));
        const bool pdf = name.endsWith(".pdf");
        QVERIFY(readBytes(out).startsWith(pdf ? "%PDF-" : "<!DOCTYPE html>"));
        const QString text = pdf ? pdfText(out) : QString::fromUtf8(readBytes(out));
        QVERIFY2(text.contains("Plant West") && text.contains("Plant East"), qPrintable(text));
        // East comes before West although West was written first: a conflict names its
        // configurations in order of name.
        QVERIFY2(text.contains("Same IP address 192.168.0.30: Plant East, Plant West"), qPrintable(text));
    }

    // Two kinds of failure are kept apart: 2 for a command line that makes no sense, 1 for a
    // proper one whose folder does not exist.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("site: two folders") << QStringList{"site", "a", "b"} << 2;
        QTest::newRow("site: a report of another kind") << QStringList{"site", ".", "--out", "site.txt"} << 2;
        QTest::newRow("site: no such folder") << QStringList{"site", "/nonexistent/PROJECTS"} << 1;
        QTest::newRow("diff: one folder") << QStringList{"diff", "."} << 2;
        // Images are compared with one configuration, so a second folder beside --images is
        // refused.
        QTest::newRow("diff: images of two") << QStringList{"diff", ".", ".", "--images", "."} << 2;
        QTest::newRow("diff: no such folder") << QStringList{"diff", ".", "/nonexistent/B"} << 1;
    }
    void usage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const Run run = cli(args);
        QCOMPARE(run.code, code);
        // The wording is left open; it matters only that the user is told something.
        QVERIFY(!run.err.isEmpty());
    }

    void diffExitCodes()
    {
        QTemporaryDir folder;
        configuration(folder.path(), "A", {{"BACnet_PORT", "47808"}});
        configuration(folder.path(), "B", {{"BACnet_PORT", "47809"}});
        // C sets no key at all, while A spells out port 47808. That the two show no difference
        // proves that a key left out counts as its default.
        configuration(folder.path(), "C", {});
        // D is a folder without ParGen.xml, which is not the same as C, whose file is there but
        // sets nothing.
        QDir().mkpath(folder.filePath("D"));

        const Run same = cli({"diff", folder.filePath("A"), folder.filePath("C")});
        QCOMPARE(same.code, 0);
        QCOMPARE(same.out, QStringLiteral("No difference\n"));
        // Without ParGen.xml the window shows the same defaults, but the image keeps its own
        // initial address: the models agree, the images do not.
        const Run missing = cli({"diff", folder.filePath("C"), folder.filePath("D")});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.out.startsWith("Device Images\n  changed bank1.bin: general parameters: 0x028  IP address "
                                        "192.168.0.5 -> 192.168.2.205"),
            qPrintable(missing.out));

        const Run other = cli({"diff", folder.filePath("A"), folder.filePath("B")});
        QCOMPARE(other.code, 1);
        const QStringList lines = other.out.split('\n');
        // The changed settings come first and the images after them, each under its own heading.
        QCOMPARE(lines.mid(0, 3),
            (QStringList{"Communication", "  changed BACnet_PORT: \"47808\" -> \"47809\"", "Device Images"}));
        QVERIFY2(lines.value(3).startsWith(
                     "  changed bank1.bin: general parameters: 0x03A  BACnet/IP UDP port 47808 -> 47809"),
            qPrintable(other.out));

        const Run json = cli({"diff", folder.filePath("A"), folder.filePath("B"), "--json"});
        QCOMPARE(json.code, 1);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(o.value("communication").toArray().at(0).toObject().value("item").toString(),
            QStringLiteral("BACnet_PORT"));
        // The one changed port counts twice: once as the key BACnet_PORT and once as the record in
        // bank1.bin.
        QCOMPARE(o.value("differences").toInt(), 2);
    }

    // Images read back from a device: the same as compiled, one record off, or not there.
    void diffImages()
    {
        QTemporaryDir folder;
        const QString config = folder.filePath("Hall");
        writeConfigurationFile(config, "DALI_Access.xml", daliXml({"2"}));
        const QString device = folder.filePath("device");
        // Compiling into another folder stands in for reading a device: it leaves bank1.bin and
        // bank2.bin there, which the steps below compare, change and remove in turn.
        QCOMPARE(cli({"compile", config, "--out", device}).code, 0);

        Run run = cli({"diff", config, "--images", device});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("No difference\n"));

        QByteArray bank2 = readBytes(device + "/bank2.bin");
        // The flags take two bytes per address, low byte first, from 0xE004 on. Address 2 is
        // therefore at 0xE004 + 4 = 0xE008, the offset the output must name. Only the low byte is
        // set, so the 0x80 of "in use" stays in the high byte.
        bank2[0xE004 + 2 * 2] = 0x04; // Min-Max Value on address 2: 0x8004
        QVERIFY(writeFile(device + "/bank2.bin", bank2));
        run = cli({"diff", config, "--images", device});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.out,
            QStringLiteral("Device Images\n  changed DALI short address 2 at 0xE008: Flags 0x8000 (in "
                           "use) -> 0x8004 (in use, Min-Max Value)\n"));

        // bank1.bin stays, so one absent image is enough for a failure.
        QFile::remove(device + "/bank2.bin");
        run = cli({"diff", config, "--images", device});
        QCOMPARE(run.code, 1);
        // A difference also ends with 1, so only the message tells that the file was not there.
        QVERIFY2(run.err.contains("bank2.bin: the file does not exist"), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCliSite)
#include "test_cli_site.moc"
