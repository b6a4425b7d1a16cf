// tarvex-cli scan and verify against third-party BACnet/IP devices on 127.0.0.x, and the
// broadcast scan inside a network namespace of the test's own.

#include "BACnetPeers.h"

#include "bacnet/BACnetAccessData.h"
#include "bacnet/EdeFile.h"
#include "pargen/ParGenData.h"
#include "support/BACnetRows.h"
#include "support/Files.h"
#include "support/Programs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tarvex;
using tarvex::testing::BACnetPeers;
using tarvex::testing::edeFixture;
using Run = tarvex::testing::ProgramRun;

namespace {

// Runs the built program as a child process. It inherits the network namespace that BACnetPeers
// moved this process into, which is how it reaches the peers.
Run cli(const QStringList& args)
{
    return tarvex::testing::runProgram(QStringLiteral(TARVEX_CLI), args);
}

QString said(const Run& run)
{
    // The last two texts go in through one arg call, so a percent sign with a digit in the
    // program's output is not taken for a placeholder.
    return QStringLiteral("exit %1\nout: %2\nerr: %3").arg(run.code).arg(run.out, run.err);
}

// A BACnet/IP configuration folder with these rules.
void writeConfiguration(const QString& dir, const BACnetAccessData& rules, int bacnetType = 0)
{
    ParGenData parGen;
    // The type goes into both files, here and through saveBACnetAccess, so that they agree. The
    // default 0 is what the BACnet/IP tests use; verifyRefusesMstp passes 1.
    parGen.BACnet_Type = bacnetType;
    QVERIFY(writeParGenFile(dir + QStringLiteral("/ParGen.xml"), parGen).ok);
    QVERIFY(saveBACnetAccess(dir + QStringLiteral("/BACnet_Master_Access.xml"), rules, bacnetType).ok);
}

} // namespace

// The peers are started once and shared by the test functions, which read from them and do not
// change them. As a member, peers_ is constructed with the test object, before a test function
// opens a socket, and its destructor stops the node processes.
class TestBACnetIpCli : public QObject {
    Q_OBJECT
    BACnetPeers peers_;

private slots:
    // Starts the three devices that the later tests count on. start returns once a peer listens,
    // so no further waiting is needed. A failure here makes Qt Test skip the test functions,
    // rather than let them fail one by one.
    void initTestCase()
    {
        // Device 1200 serves the objects of the EDE file. Device 3000 has 40 generated objects and
        // a small APDU, which forces reading its list item by item. Device 4000 has the same EDE
        // file, but its object 5:1, Binary Value 1, has no priority array, for the verdict on a
        // write target that is not commandable.
        for (const auto& [address, args] : std::initializer_list<std::pair<const char*, QStringList>>{
                 {"127.0.0.2", {"--device", "1200", "--ede", edeFixture("standard.csv")}},
                 {"127.0.0.3", {"--device", "3000", "--generate", "40", "--max-apdu", "206"}},
                 {"127.0.0.4", {"--device", "4000", "--ede", edeFixture("standard.csv"), "--no-priority", "5:1"}},
             }) {
            const QString why = peers_.start(QString::fromLatin1(address), args);
            if (!why.isEmpty())
                QFAIL(qPrintable(why));
        }
    }

    void scanListsDevices()
    {
        // Covers both ways to write an option's value and an address with and without its port. No
        // peer was started at the third target: its silence must neither fail the scan nor add an
        // entry.
        Run run = cli({"scan", "--target", "127.0.0.2", "--target=127.0.0.3:47808", "--target", "127.0.0.9", "--wait",
            "600", "--json"});
        QVERIFY2(run.code == 0, qPrintable(said(run)));
        const QJsonArray devices = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QCOMPARE(devices.size(), 2);
        // Answers may come in any order. The map sorts them by instance, so the list of keys can
        // be compared as a whole.
        QMap<int, QJsonObject> byInstance;
        for (const QJsonValue& d : devices)
            byInstance.insert(d[QStringLiteral("instance")].toInt(), d.toObject());
        QCOMPARE(byInstance.keys(), (QList<int>{1200, 3000}));
        QCOMPARE(byInstance[1200][QStringLiteral("address")].toString(), QStringLiteral("127.0.0.2"));
        QCOMPARE(byInstance[1200][QStringLiteral("segmentation")].toString(), QStringLiteral("none"));
        QCOMPARE(byInstance[1200][QStringLiteral("vendor")].toInt(), 260);

        run = cli({"scan", "--target", "127.0.0.2", "--wait", "400"});
        QVERIFY2(run.code == 0, qPrintable(said(run)));
        // The columns are as wide as their longest text plus two blanks. With this single target
        // the address has 9 characters, so the 7 of the heading are followed by 4 blanks, and 1200
        // is filled up to the 8 of Instance plus 2.
        QVERIFY(run.out.startsWith(QStringLiteral("Instance  Address    Max APDU  Segmentation  Vendor")));
        QVERIFY(run.out.contains(QStringLiteral("1200      127.0.0.2  ")));

        run = cli({"scan", "--target", "127.0.0.9", "--wait", "300"});
        // A scan that ran but found nobody gives 1; a command line that cannot be used gives 2, as
        // scanCommandLineErrors checks.
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("no device answered")));
    }

    // Each row has one mistake, and the message must name the option at fault. 70000 is above the
    // largest port, 65535. 4194303 is the highest number that 22 bits hold, which BACnet keeps as
    // a wildcard, so the largest instance of a real device is 4194302.
    void scanCommandLineErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("target not an address") << QStringList{"scan", "--target", "127.0.0"} << "--target 127.0.0";
        QTest::newRow("port out of range") << QStringList{"scan", "--target", "127.0.0.2:70000"} << "--target";
        QTest::newRow("range backwards") << QStringList{"scan", "--target", "127.0.0.2", "--range", "9-1"} << "--range";
        QTest::newRow("ede without device")
            << QStringList{"scan", "--target", "127.0.0.2", "--ede", "x.csv"} << "--ede needs --device";
        QTest::newRow("device out of range") << QStringList{"scan", "--device", "4194303"} << "--device";
    }
    void scanCommandLineErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run run = cli(args);
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // The objects of a device into an EDE file that tarvex-cli ede (the import's reader) lists.
    void scanReadsADeviceIntoAnEdeFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("byIndex");
        QTest::addColumn<int>("listed"); // objects of a known type
        QTest::newRow("whole list") << "127.0.0.2" << 1200 << false << 6;
        // 40 object identifiers of 5 octets make 200, and the other fields of the answer add 12.
        // That is more than the peer's 206 octets, so the list cannot come in one piece and the
        // scan has to ask for one index after the other.
        QTest::newRow("item by item after an abort") << "127.0.0.3" << 3000 << true << 40;
    }
    // Goes the whole way round: the scan writes the file, tarvex-cli ede lists it, and loadEdeFile
    // reads it directly for the fields to be compared. The scan's JSON also tells which way the
    // object list was read.
    void scanReadsADeviceIntoAnEdeFile()
    {
        QFETCH(QString, target);
        QFETCH(int, device);
        QFETCH(bool, byIndex);
        QFETCH(int, listed);
        QTemporaryDir dir;
        const QString ede = dir.filePath(QStringLiteral("objects.csv"));
        const Run run = cli({"scan", "--target", target, "--device", QString::number(device), "--ede", ede, "--json"});
        QVERIFY2(run.code == 0, qPrintable(said(run)));
        const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(doc[QStringLiteral("instance")].toInt(), device);
        QCOMPARE(doc[QStringLiteral("listedByIndex")].toBool(), byIndex);
        const Run listedRun = cli({"ede", ede, "--json"});
        QVERIFY2(listedRun.code == 0, qPrintable(said(listedRun)));
        const QJsonArray objects = QJsonDocument::fromJson(listedRun.out.toUtf8()).array();
        QCOMPARE(objects.size(), listed);
        const EdeLoad load = loadEdeFile(ede);
        QVERIFY(load.ok());
        QCOMPARE(load.objects.first().deviceObjectInstance, device);
        // These texts come from the EDE file that device 1200 was started with; device 3000 has
        // generated objects instead. The umlaut shows that the encoding survives the way from the
        // peer into the file and back.
        if (device == 1200) {
            QCOMPARE(load.objects.first().objectName, QStringLiteral("Temp Room"));
            QCOMPARE(load.objects.first().unitCode, QStringLiteral("62"));
            QCOMPARE(load.objects.at(1).description, QStringLiteral("Sollwert f\u00fcr Tag"));
            QVERIFY(load.objects.at(1).commandable);
        }
    }

    // Verifies one folder twice: first with two rules that the peers can satisfy, then with a bad
    // rule added to each table. The good rules stay in, so the second run also shows that a bad
    // rule does not spoil the verdict on the others.
    void verifyExitsByTheVerdicts()
    {
        QTemporaryDir dir;
        BACnetAccessData rules;
        rules.ReadRows = {testing::validReadRow(QStringLiteral("127.0.0.2"))}; // Analog Input 3
        rules.WriteRows = {testing::validWriteRow(QStringLiteral("127.0.0.2"))}; // Analog Value 1, Real
        writeConfiguration(dir.path(), rules);
        Run run = cli({"verify", dir.path(), "--timeout", "300"});
        QVERIFY2(run.code == 0, qPrintable(said(run)));
        QVERIFY2(
            run.out.contains(QStringLiteral("Read 1  127.0.0.2  Analog Input 3  Present Value (85)  OK: 0 (Real)")),
            qPrintable(run.out));
        // One read rule and one write rule: the total counts both tables.
        QVERIFY(run.out.endsWith(QStringLiteral("2 of 2 rules OK\n")));

        // A rule the slave cannot answer, and a write target that is not commandable.
        BACnetReadRow missing = testing::validReadRow(QStringLiteral("127.0.0.2"));
        // An instance that the peer does not have, so it answers with an error instead of staying
        // silent until the timeout.
        missing.Instance = QStringLiteral("99");
        // Goes to device 4000, whose Binary Value 1 was started without a priority array. Type,
        // data type and length are changed together so that the row stays consistent and the
        // missing priority array decides the verdict.
        BACnetWriteRow binary = testing::validWriteRow(QStringLiteral("127.0.0.4"));
        binary.Object_Type = QStringLiteral("Binary Value");
        binary.Data_Type = QStringLiteral("Enumerated");
        binary.NumByte = QStringLiteral("1");
        rules.ReadRows.append(missing);
        rules.WriteRows.append(binary);
        writeConfiguration(dir.path(), rules);
        run = cli({"verify", dir.path(), "--json", "--timeout", "300"});
        // The exit code is 1, yet the JSON is still complete, with a verdict for the good rules as
        // well.
        QVERIFY2(run.code == 1, qPrintable(said(run)));
        const QJsonObject doc = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(doc[QStringLiteral("ok")].toBool(), false);
        QStringList statuses;
        // Builds texts such as Read2 unknown object from table, row number and status, so one
        // comparison covers verdicts, numbering and order: the read rules first, then the write
        // rules, each table counted from 1.
        for (const QJsonValue& r : doc[QStringLiteral("rules")].toArray())
            statuses << r[QStringLiteral("table")].toString() + QString::number(r[QStringLiteral("row")].toInt())
                    + QLatin1Char(' ') + r[QStringLiteral("status")].toString();
        QCOMPARE(statuses, (QStringList{"Read1 OK", "Read2 unknown object", "Write1 OK", "Write2 not commandable"}));
    }

    // With type 1 the slave is named by a station number, here 5, and there is no IP address to
    // ask. The command has to say so and exit with 1.
    void verifyRefusesMstp()
    {
        QTemporaryDir dir;
        BACnetAccessData rules;
        rules.ReadRows = {testing::validReadRow(QStringLiteral("5"))};
        writeConfiguration(dir.path(), rules, 1);
        const Run run = cli({"verify", dir.path()});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("MS/TP slaves cannot be reached from a PC")));
    }

    // Broadcast only where nothing else hears it: in a network namespace of this test, whose
    // loopback carries a /24 with its broadcast address.
    void broadcastScanInANamespace()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
        // Fails rather than skips, so that a run without the needed rights is not mistaken for one
        // that covered the broadcast.
        if (geteuid() != 0 || unshare.isEmpty() || ip.isEmpty())
            QFAIL("the broadcast scan needs a network namespace of its own: run the tests as root with unshare "
                  "and ip (util-linux, iproute2)");
        // The peer runs in the background on the wildcard address, so that it also hears
        // broadcasts. The loop gives it up to 50 times 0.1 s, that is 5 s, to say that it listens.
        // Its output goes to a file, which keeps the script's own output pure JSON.
        const QString script = QStringLiteral(
            "set -e; ip link set lo up; ip addr add 10.47.0.1/24 brd 10.47.0.255 dev lo; "
            "NODE_PATH='%1' '%2' '%3' --address 0.0.0.0 --device 77 --generate 3 > peer.out 2>&1 & peer=$!; "
            "for i in $(seq 50); do grep -q listening peer.out && break; sleep 0.1; done; "
            "'%4' scan --broadcast 10.47.0.255 --wait 600 --json; code=$?; kill $peer; exit $code")
                                   .arg(QStringLiteral(TARVEX_PEER_MODULES), QStringLiteral(TARVEX_NODE),
                                       QStringLiteral(TARVEX_PEER_SCRIPT), QStringLiteral(TARVEX_CLI));
        // The script writes peer.out into its working directory, so that has to be a folder of its
        // own.
        QTemporaryDir dir;
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // The new namespace has another loopback than the one that the peers of initTestCase
        // listen on, so they cannot answer this scan.
        p.start(unshare, {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script});
        QVERIFY(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Tells a system that refuses the namespace from a scan that failed inside it.
        if (p.exitCode() != 0 && err.contains(QStringLiteral("unshare failed")))
            QFAIL(qPrintable(QStringLiteral("no network namespace could be made: ") + err));
        QVERIFY2(p.exitCode() == 0, qPrintable(out + err));
        const QJsonArray devices = QJsonDocument::fromJson(out.toUtf8()).array();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.first()[QStringLiteral("instance")].toInt(), 77);
        // The peer was bound to the wildcard address; the scan must report the address that the
        // answer came from.
        QCOMPARE(devices.first()[QStringLiteral("address")].toString(), QStringLiteral("10.47.0.1"));
    }
};

// A QCoreApplication is enough for QProcess, so the test needs no display.
QTEST_GUILESS_MAIN(TestBACnetIpCli)
#include "test_bacnetip_cli.moc"
