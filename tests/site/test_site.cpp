// The site: each configuration summarized, and the conflicts between converters found, on small
// configurations written by hand.

#include "lang/LanguageTable.h"
#include "site/SiteReport.h"
#include "site/SiteSurvey.h"
#include "site/SiteTexts.h"
#include "support/Files.h"

#include "SiteFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// A configuration "NAME;KEY=VALUE;...;w=RULE;r=RULE": ParGen.xml keys by their names, BACnet
// write (w=) and read (r=) rules as bacnetRowXml takes them. Configuration i of a case gets, unless
// given, BACnet_IP4 10+i, both device instances 100+i and MS/TP MAC i on network 1, so that only
// what a case names is shared.
void writeShorthand(const QString& projects, int i, const QString& shorthand)
{
    // The name is the part before the first ';'. For i = 1, "B;BACnet_IP4=7" writes folder B with
    // address 7, device instances 101 and MAC 1.
    const QStringList parts = shorthand.split(QLatin1Char(';'));
    QMap<QString, QString> keys{{"BACnet_IP4", QString::number(10 + i)}, {"BACnet_DEV_IDE", QString::number(100 + i)},
        {"BACnet_Ser_DEV_IDE", QString::number(100 + i)}, {"BACnet_Ser_ID", QString::number(i)},
        {"BACnet_Ser_Network", "1"}};
    QStringList reads;
    QStringList writes;
    for (const QString& part : parts.mid(1)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first '=', so "w=...,Enable=N" keeps its own Enable=N for
        // bacnetRowXml to split. A ';' cannot be part of a value.
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("w"))
            writes << value;
        else if (key == QLatin1String("r"))
            reads << value;
        else
            keys.insert(key, value);
    }
    const QString dir = QDir(projects).filePath(parts.first());
    writeConfigurationFile(dir, "ParGen.xml", parGenXml(keys));
    // Without rules no BACnet file is made at all, so such a configuration has ParGen.xml alone.
    if (!reads.isEmpty() || !writes.isEmpty())
        writeConfigurationFile(dir, "BACnet_Master_Access.xml", bacnetXml(reads, writes));
}

} // namespace

// Checks the survey from both ends: conflicts() looks at what several configurations share,
// summary(), emptyConfiguration() and failures() at one configuration by itself, and the remaining
// slots at order, the empty site and the report page. The test functions build their own folder of
// projects, so none depends on another having run.
class TestSite : public QObject {
    Q_OBJECT

private:
    // Findings and messages are compared as text, so the table must hold the default texts.
    LanguageTable lang_;

private slots:
    void initTestCase() { lang_.resetToDefaults(); }

    // The position of a shorthand in the list is the i of writeShorthand, so it also decides the
    // values a configuration gets when the row names none.
    void conflicts_data()
    {
        QTest::addColumn<QStringList>("configurations");
        QTest::addColumn<QStringList>("expected");

        const QString av1 = QStringLiteral("192.168.0.50,Analog Value,1,Present Value (85)");
        // The three get addresses 10, 11 and 12 and instances 100 to 102, which proves that the
        // values filled in do not collide by themselves.
        QTest::newRow("nothing shared") << QStringList{"A", "B", "C"} << QStringList{};
        // Addresses are compared as numbers: 010 equals 10, and the finding shows it without the
        // zero.
        QTest::newRow("same IP address, written differently")
            << QStringList{"A;BACnet_IP4=10", "B;BACnet_IP4=010"} << QStringList{"Same IP address 192.168.0.10: A, B"};
        // Three sharers give one finding with three names, not one for each pair.
        QTest::newRow("one IP address three times: one finding naming all") << QStringList{"A;BACnet_IP4=7",
            "B;BACnet_IP4=7", "C;BACnet_IP4=7"} << QStringList{"Same IP address 192.168.0.7: A, B, C"};
        QTest::newRow("an MS/TP converter's Ethernet address counts too") << QStringList{
            "A;BACnet_IP4=7", "B;BACnet_Type=1;BACnet_IP4=7"} << QStringList{"Same IP address 192.168.0.7: A, B"};
        // The instance that counts depends on the type: BACnet_DEV_IDE for A, BACnet_Ser_DEV_IDE
        // for B. They share one number space, so 500 collides across the two.
        QTest::newRow("same device instance, BACnet/IP and MS/TP") << QStringList{"A;BACnet_DEV_IDE=500",
            "B;BACnet_Type=1;BACnet_Ser_DEV_IDE=500"} << QStringList{"Same BACnet device instance 500: A, B"};
        // B is an MS/TP converter, so its instance is the 101 it got by position, and the 500 in
        // the unused key is ignored.
        QTest::newRow("an MS/TP converter's BACnet/IP instance is not its instance")
            << QStringList{"A;BACnet_DEV_IDE=500", "B;BACnet_Type=1;BACnet_DEV_IDE=500"} << QStringList{};
        // 5 and 05 are the same MAC. The network has to match as well; the next row changes it
        // alone.
        QTest::newRow("same MS/TP MAC on one network")
            << QStringList{"A;BACnet_Type=1;BACnet_Ser_ID=5;BACnet_Ser_Network=7",
                   "B;BACnet_Type=1;BACnet_Ser_ID=05;BACnet_Ser_Network=7"}
            << QStringList{"Same MS/TP MAC address on one network, MAC 5, network 7: A, B"};
        QTest::newRow("same MS/TP MAC on two networks")
            << QStringList{"A;BACnet_Type=1;BACnet_Ser_ID=5;BACnet_Ser_Network=7",
                   "B;BACnet_Type=1;BACnet_Ser_ID=5;BACnet_Ser_Network=8"}
            << QStringList{};
        // Both have MAC 5 on network 1, but B sets no BACnet_Type and so is a BACnet/IP converter,
        // for which these keys do not count.
        QTest::newRow("a BACnet/IP converter's MS/TP MAC is not used")
            << QStringList{"A;BACnet_Type=1;BACnet_Ser_ID=5", "B;BACnet_Ser_ID=5"} << QStringList{};
        // The rule of B differs from av1 by case, spaces, a leading zero and the bare property
        // number, and still names the same object. It is the second w= of B, hence write rule #2.
        QTest::newRow("one object written by two converters, names and numbers alike")
            << QStringList{"A;w=" + av1, "B;w=192.168.0.40,Analog Value,1,85;w=192.168.0.50, analog value ,01,85"}
            << QStringList{"Same slave object and property written, 192.168.0.50, Analog Value (2) 1, Present Value "
                           "(85): A (write rule #1), B (write rule #2)"};
        // B, C and D each differ from A in one part of the key, so this shows that all three parts
        // take part in the match.
        QTest::newRow("another instance, another slave, another property") << QStringList{"A;w=" + av1,
            "B;w=192.168.0.50,Analog Value,2,Present Value (85)", "C;w=192.168.0.51,Analog Value,1,Present Value (85)",
            "D;w=192.168.0.50,Analog Value,1,600"} << QStringList{};
        // The extra Enable=N replaces the preset "Y"; apart from that the two rules are equal.
        QTest::newRow("a disabled write rule writes nothing")
            << QStringList{"A;w=" + av1, "B;w=" + av1 + ",Enable=N"} << QStringList{};
        QTest::newRow("two read rules of one object are no conflict")
            << QStringList{"A;r=" + av1, "B;r=" + av1} << QStringList{};
        // A conflict needs two configurations, so the same target twice within A is not one.
        QTest::newRow("one converter writing an object twice conflicts with nobody")
            << QStringList{"A;w=" + av1 + ";w=" + av1} << QStringList{};
        // A slave MAC means something just within its network: A and B share network 3, while C
        // writes to MAC 20 on network 4, another device.
        QTest::newRow("MS/TP slaves: the same MAC on the same network")
            << QStringList{"A;BACnet_Type=1;BACnet_Ser_Network=3;w=20,Binary Output,4,85",
                   "B;BACnet_Type=1;BACnet_Ser_Network=3;w=20,Binary Output,4,85",
                   "C;BACnet_Type=1;BACnet_Ser_Network=4;w=20,Binary Output,4,85"}
            << QStringList{"Same slave object and property written, MS/TP network 3 MAC 20, Binary Output (4) 4, "
                           "Present Value (85): A (write rule #1), B (write rule #1)"};
        // B names instance 100, which A has by position (100 + 0). C and D share MAC 2 on the
        // network 1 they both get. The findings come as IP address, device instance, MAC, then
        // written object, not in the order of the configurations.
        QTest::newRow("each kind once, in the order of the kinds")
            << QStringList{"A;BACnet_IP4=9;w=" + av1, "B;BACnet_IP4=9;BACnet_DEV_IDE=100;w=" + av1,
                   "C;BACnet_Type=1;BACnet_Ser_ID=2", "D;BACnet_Type=1;BACnet_Ser_ID=2"}
            << QStringList{"Same IP address 192.168.0.9: A, B", "Same BACnet device instance 100: A, B",
                   "Same MS/TP MAC address on one network, MAC 2, network 1: C, D",
                   "Same slave object and property written, 192.168.0.50, Analog Value (2) 1, Present Value "
                   "(85): A (write rule #1), B (write rule #1)"};
    }

    // Writes the configurations of a row, surveys the folder, and compares both the findings and
    // what they do to each configuration.
    void conflicts()
    {
        QFETCH(QStringList, configurations);
        QFETCH(QStringList, expected);
        QTemporaryDir projects;
        for (int i = 0; i < configurations.size(); ++i)
            writeShorthand(projects.path(), i, configurations.at(i));

        // The names in the rows run A, B, C, so the sorted survey has them in the order they were
        // written.
        const SiteSurvey survey = surveySite(projects.path(), lang_);
        QStringList found;
        for (const SiteConflict& c : survey.conflicts)
            found << siteConflictText(c, survey.configurations, lang_);
        QCOMPARE(found, expected);
        // Every configuration named by a conflict shows the conflict as its status.
        for (int i = 0; i < survey.configurations.size(); ++i) {
            const SiteConfiguration& c = survey.configurations.at(i);
            // A conflict refers to configurations by their index in survey.configurations, so i
            // must be that index and not a name.
            const bool named = std::any_of(survey.conflicts.cbegin(), survey.conflicts.cend(),
                [i](const SiteConflict& k) { return k.configurations.contains(i); });
            QCOMPARE(c.conflicts.isEmpty(), !named);
            // The status is checked only where nothing else is wrong, as another problem could
            // decide it instead.
            if (!c.checkFailed && c.compiled && !c.mapConflict)
                QCOMPARE(c.status(), named ? SiteConfiguration::Status::Conflict : SiteConfiguration::Status::Ok);
        }
        // A conflict makes the whole survey fail; the rows that expect no finding must leave it
        // passing.
        QCOMPARE(survey.failed(), !expected.isEmpty());
    }

    // What one configuration's line says: identity, rules, results.
    void summary()
    {
        QTemporaryDir projects;
        // The configuration takes its name from the last part of this path.
        const QString dir = projects.filePath("Hall");
        // The type is MS/TP, so the instance has to be 4001 from BACnet_Ser_DEV_IDE and not the 1
        // in BACnet_DEV_IDE. The network "0040" must show as 40.
        writeConfigurationFile(dir, "ParGen.xml",
            parGenXml({{"BACnet_Type", "1"}, {"BACnet_IP1", "10"}, {"BACnet_IP2", "1"}, {"BACnet_IP3", "2"},
                {"BACnet_IP4", "3"}, {"BACnet_Ser_ID", "12"}, {"BACnet_Ser_Network", "0040"}, {"BACnet_DEV_IDE", "1"},
                {"BACnet_Ser_DEV_IDE", "4001"}}));
        writeConfigurationFile(dir, "BACnet_Master_Access.xml",
            bacnetXml({"20,Analog Input,1,Present Value (85)", "21,Analog Input,2,Present Value (85)", "",
                          "22,Analog Input,3,Present Value (85)"},
                {"20,Analog Value,1,Present Value (85)"}));
        // 0 and 63 are the lowest and highest DALI short addresses, so counting three also checks
        // both ends of the range.
        writeConfigurationFile(dir, "DALI_Access.xml", daliXml({"0", "5", "63"}));

        const SiteConfiguration c = summarizeConfiguration(dir, lang_);
        QCOMPARE(c.name, QStringLiteral("Hall"));
        QCOMPARE(c.bacnetType, 1);
        QCOMPARE(c.typeText(lang_), QStringLiteral("BACnet MS/TP"));
        QCOMPARE(c.addressText(lang_), QStringLiteral("10.1.2.3, MAC 12, network 40"));
        QCOMPARE(c.deviceInstance, QStringLiteral("4001"));
        // The empty third read row ends the table; the rule below it is no rule, which the check
        // and the compiler refuse, as a save would lose it.
        QCOMPARE(c.readRules, 2);
        QCOMPARE(c.writeRules, 1);
        QCOMPARE(c.devicesInUse, 3);
        // There is no DALI2_Access.xml here, which counts as 0 rules and not as an error.
        QCOMPARE(siteRulesText(c, lang_), QStringLiteral("2 read, 1 write, 0 DALI-2"));
        QVERIFY(c.checkFailed);
        QVERIFY(!c.compiled);
        QCOMPARE(c.status(), SiteConfiguration::Status::CheckFails);
        // The message of the check comes first and names the file; the one about compiling comes
        // last.
        QVERIFY2(!c.messages.isEmpty() && c.messages.first().startsWith("BACnet_Master_Access.xml: "),
            qPrintable(c.messages.join('\n')));
        QVERIFY(c.messages.last().startsWith(lang_.text(SiteText::CompileFails)));
        QVERIFY(c.lastChange.isValid());
    }

    // A configuration without files compiles to the images of the defaults and passes.
    void emptyConfiguration()
    {
        QTemporaryDir projects;
        // Makes New and New/bin but no file, so what the summary shows cannot come from a
        // configuration file.
        QDir(projects.path()).mkpath("New/bin");
        const SiteConfiguration c = summarizeConfiguration(projects.filePath("New"), lang_);
        QCOMPARE(c.status(), SiteConfiguration::Status::Ok);
        // What the device gets without ParGen.xml: the image's initial address and instance, not
        // the defaults the Set Communication window would show.
        QCOMPARE(c.ipAddress, QStringLiteral("192.168.2.205"));
        QCOMPARE(c.deviceInstance, QStringLiteral("0"));
        QVERIFY(c.messages.isEmpty());
        // With no file there is no change to date, so the time stays invalid; summary() checks the
        // opposite.
        QVERIFY(!c.lastChange.isValid());
    }

    // A row is one file with bad content, put alone into a folder. The message column holds just
    // the start of the text, as what follows may vary.
    void failures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("compiles");
        QTest::addColumn<QString>("message"); // how the first message starts

        QTest::newRow("not well-formed") << "ParGen.xml" << QByteArray("<Par_Gen><BACnet_IP1>") << false
                                         << "ParGen.xml: ";
        // The compiler refuses what the check refuses.
        QTest::newRow("refused by the check")
            << "ParGen.xml" << parGenXml({{"BACnet_IP1", "300"}}) << false << "ParGen.xml: ";
        // The XML is well-formed but has no BACnet_Write section, which bacnetXml writes even when
        // it has no rows.
        QTest::newRow("does not compile")
            << "BACnet_Master_Access.xml" << QByteArray("<BACnet_Master_Access><BACnet_Read/></BACnet_Master_Access>")
            << false << "BACnet_Master_Access.xml: ";
    }

    // All rows must end as CheckFails, with a first message that tells which file is at fault.
    void failures()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, compiles);
        QFETCH(QString, message);
        QTemporaryDir projects;
        const QString dir = projects.filePath("Broken");
        // The pointer from qPrintable is valid until the end of this statement, which is long
        // enough for the call.
        writeConfigurationFile(dir, qPrintable(file), content);
        const SiteConfiguration c = summarizeConfiguration(dir, lang_);
        QCOMPARE(c.status(), SiteConfiguration::Status::CheckFails);
        QCOMPARE(c.compiled, compiles);
        QVERIFY(!c.messages.isEmpty());
        QVERIFY2(c.messages.first().startsWith(message), qPrintable(c.messages.join('\n')));
        // The message about compiling may stand anywhere in the list, so it is searched for and
        // not expected at a fixed place.
        if (!compiles)
            QVERIFY(std::any_of(c.messages.cbegin(), c.messages.cend(),
                [this](const QString& m) { return m.startsWith(lang_.text(SiteText::CompileFails)); }));
    }

    // The order is the names' (case-blind), whatever the folder listing gives; files are no
    // configurations; every run gives the same result.
    void fixedOrder()
    {
        QTemporaryDir projects;
        // The list is out of order on purpose and holds b and B, which are equal when case is
        // ignored.
        const QStringList names{"b", "C", "a", "B", "10", "9"};
        for (int i = 0; i < names.size(); ++i)
            writeShorthand(projects.path(), i, names.at(i));
        writeFile(projects.filePath("notes.txt"), "not a configuration");
        // Names compare character by character, so "10" precedes "9". B and b tie without case and
        // still need a fixed order, which is B first. notes.txt is a file and must not appear.
        QCOMPARE(siteConfigurationNames(projects.path()), (QStringList{"10", "9", "a", "B", "b", "C"}));

        // Enough configurations that the pool finishes them out of order.
        for (int i = 0; i < 40; ++i)
            writeShorthand(
                projects.path(), 10 + i, QStringLiteral("x%1;BACnet_IP4=%2").arg(i, 2, 10, QChar('0')).arg(i % 3));
        // The addresses i % 3 are shared by 13 or 14 configurations each, so the text holds
        // conflicts as well, and their order is tested too.
        const QByteArray first = QJsonDocument(siteJson(surveySite(projects.path(), lang_), lang_)).toJson();
        // The whole JSON is compared byte for byte, so any order taken from the pool instead of
        // the names would show.
        for (int run = 0; run < 3; ++run)
            QCOMPARE(QJsonDocument(siteJson(surveySite(projects.path(), lang_), lang_)).toJson(), first);
        const QJsonArray list = QJsonDocument::fromJson(first).object().value("configurations").toArray();
        // Six names and forty more make 46. The names x00 to x39 are padded to two digits so that
        // they sort as numbers, and they follow the six from index 6 to 45.
        QCOMPARE(list.size(), 46);
        QCOMPARE(list.at(6).toObject().value("name").toString(), QStringLiteral("x00"));
        QCOMPARE(list.at(45).toObject().value("name").toString(), QStringLiteral("x39"));
    }

    // An empty folder is a valid site: no configurations, no failure, and a summary that still
    // prints its zeros.
    void noConfiguration()
    {
        QTemporaryDir projects;
        const SiteSurvey survey = surveySite(projects.path(), lang_);
        QVERIFY(survey.configurations.isEmpty());
        QVERIFY(!survey.failed());
        QCOMPARE(siteSummaryText(survey, lang_),
            QStringLiteral("0 configurations, 0 failing, 0 conflicts between converters"));
    }

    // The report page names every configuration and every conflict, escaped.
    void reportPage()
    {
        QTemporaryDir projects;
        // Both names hold characters that HTML reserves, and the shared address 4 brings them into
        // a conflict text as well as into the table.
        writeShorthand(projects.path(), 0, "R&D;BACnet_IP4=4");
        writeShorthand(projects.path(), 1, "<Lab>;BACnet_IP4=4");
        const SiteSurvey survey = surveySite(projects.path(), lang_);
        // The time is passed in, so the page does not depend on when the test runs.
        const ReportDocument doc = siteReport(survey, lang_, QDateTime(QDate(2027, 1, 3), QTime(12, 0)));
        QVERIFY(doc.html.contains("<td>R&amp;D</td>"));
        QVERIFY(doc.html.contains("<td>&lt;Lab&gt;</td>"));
        // <Lab> comes first although it was written second, since '<' sorts before 'R'. The names
        // must be escaped inside this sentence too.
        QVERIFY(doc.html.contains("Same IP address 192.168.0.4: &lt;Lab&gt;, R&amp;D"));
        // Catches a place that prints the raw name next to places that escape it.
        QVERIFY(!doc.html.contains("<Lab>"));
    }
};

// No window is opened, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSite)
#include "test_site.moc"
