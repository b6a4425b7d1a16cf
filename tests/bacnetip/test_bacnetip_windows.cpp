// Scan Network and Verify through the real program and the mouse: a scan of two third-party
// devices, the objects of one read into the rules through the EDE import, and the rules verified,
// a double click on a failed one going to its row.

#include "BACnetPeers.h"

#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "bacnet/BACnetAccessData.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "bacnet/gui/TFImportEDEFile.h"
#include "bacnetip/VerificationFile.h"
#include "bacnetip/gui/TFScanNetwork.h"
#include "bacnetip/gui/TFVerifyRules.h"
#include "pargen/ParGenData.h"
#include "support/PersonInput.h"
#include "support/WindowDriver.h"
#include "tables/Grid.h"
#include "tables/gui/RuleTableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Asks done every 10 ms through QTest::qWait, which runs the event loop, so the timers and sockets
// of the window under test go on working meanwhile. The time is a limit and not a delay: the wait
// ends as soon as done holds. done is asked once more at the end, so a change during the last wait
// still counts; it is therefore called at least twice and must have no side effects.
template <typename Pred> bool waitUntil(Pred done, int ms = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

// Runs actions once the dialog stands on the screen, whenever that is.
void whenShown(QDialog* dialog, std::function<void()> actions)
{
    auto* timer = new QTimer(dialog);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, actions] {
        if (!dialog->isVisible())
            return;
        // Stopped before the actions run: they handle events themselves while they click and wait,
        // and a running timer would start them a second time. deleteLater, because the timer is
        // still in its own signal here.
        timer->stop();
        timer->deleteLater();
        actions();
        // A failed QVERIFY leaves the actions early with the dialog still open; rejecting it lets
        // the code that waits for its end go on.
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}

int rowOf(const QTableWidget* table, int column, const QString& text)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        // item() is null for a cell that was never filled; such a cell matches no text, not even
        // an empty one.
        if (table->item(r, column) && table->item(r, column)->text() == text)
            return r;
    }
    return -1;
}

void clickRow(QTableWidget* table, int row)
{
    person::waitPastDoubleClick();
    // visualItemRect counts from the viewport and not from the table's frame and headers, so the
    // click goes to the viewport. The row must exist and have an item in column 0.
    click(table->viewport(), table->visualItemRect(table->item(row, 0)).center());
}

// For the README: the window as it stands, when TARVEX_WINDOW_PICTURES names a folder.
void picture(QWidget& window, const char* name)
{
    // Unset or empty, no picture is made, so an ordinary test run leaves no files. The folder must
    // exist already, as save makes none.
    const QString folder = qEnvironmentVariable("TARVEX_WINDOW_PICTURES");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

// The windows are run modally, so the tests register their actions with whileOpen first and then
// open the window by a click or exec; that call returns after the window has closed. Actions nest
// in the same way where one window opens another. The simulated devices in peers_ are started once
// and stay up for all tests, while every test has its own temporary folder and its own
// ProgramStart, so no configuration passes from one test to the next.
class TestBACnetIpWindows : public QObject {
    Q_OBJECT
    BACnetPeers peers_;

private slots:
    void initTestCase()
    {
        // Both devices serve the same object list. They differ in the instance number and in
        // --no-priority 5:1: type 5 is Binary Value in BACnet, so Binary Value 1 of the second
        // device cannot be commanded. The one rule expected to fail below rests on that.
        for (const auto& [address, args] : std::initializer_list<std::pair<const char*, QStringList>>{
                 {"127.0.0.2", {"--device", "1200", "--ede", edeFixture("standard.csv")}},
                 {"127.0.0.4", {"--device", "4000", "--ede", edeFixture("standard.csv"), "--no-priority", "5:1"}},
             }) {
            // start returns an empty text on success and the reason otherwise; a QFAIL here makes
            // QtTest skip the test functions.
            const QString why = peers_.start(QString::fromLatin1(address), args);
            if (!why.isEmpty())
                QFAIL(qPrintable(why));
        }
    }

    void scanReadAndVerify()
    {
        QTemporaryDir dir;
        ScriptedMessages messages;
        ProgramStart program(dir.path(), &messages);
        ProgramContext& ctx = program.context();
        QCOMPARE(createConfiguration(ctx.folders, QStringLiteral("Plant")), 0);
        QVERIFY(writeParGenFile(ctx.folders.parGenFile, ParGenData()).ok); // BACnet/IP, port 47808

        TFBACnetAccess& access = program.setBACnetAccess();
        TFScanNetwork& scan = program.scanNetwork();
        TFVerifyRules& verify = program.verifyRules();
        scan.setWaitMs(600);
        // A failed QVERIFY inside a lambda leaves that lambda and not the test. The flags are set
        // at the end of the lambdas, so the checks outside notice one that stopped halfway or did
        // not run.
        bool scanned = false, imported = false, verified = false;

        whileOpen(&access, [&] {
            whileOpen(&scan, [&] {
                auto* addresses = find<QLineEdit>(scan, QStringLiteral("E_Scan_Addresses"));
                click(addresses);
                QTest::keyClicks(addresses, QStringLiteral("127.0.0.2 127.0.0.4"));
                click(find(scan, QStringLiteral("Btn_Scan")));
                QVERIFY(scan.busy());
                QVERIFY(find<QPushButton>(scan, QStringLiteral("Btn_Cancel_Scan"))->isEnabled());
                QVERIFY(waitUntil([&] { return !scan.busy(); }));
                auto* devices = find<QTableWidget>(scan, QStringLiteral("ASG_Devices"));
                QCOMPARE(devices->rowCount(), 2);
                QCOMPARE(find<QProgressBar>(scan, QStringLiteral("PB_Scan"))->value(), 100);
                picture(scan, "scan-network.png");
                const int row = rowOf(devices, 0, QStringLiteral("1200"));
                QVERIFY(row >= 0);
                QCOMPARE(devices->item(row, 1)->text(), QStringLiteral("127.0.0.2"));
                clickRow(devices, row);
                scanned = true;

                // Read objects ends the window; the EDE import then lists what was read.
                whenShown(access.importWindow(), [&] {
                    TFImportEDEFile& import = *access.importWindow();
                    QCOMPARE(import.address(), QStringLiteral("127.0.0.2"));
                    QCOMPARE(import.objects().size(), 6);
                    QCOMPARE(import.objects().first().objectName, QStringLiteral("Temp Room"));
                    click(find(import, QStringLiteral("Btn_OK")));
                    // Taken here, because whenShown itself rejects a dialog that is still open
                    // after the actions; a later look would find it closed in either case.
                    imported = !import.isVisible();
                });
                click(find(scan, QStringLiteral("Btn_Read_Objects")));
                QVERIFY(waitUntil([&] { return !scan.isVisible(); }));
            });
            click(find(access, QStringLiteral("Btn_Scan_Network")));
            QVERIFY(scanned);
            QVERIFY(imported);
            // The import's one word: its write rules wait for the place each one sends.
            QCOMPARE(messages.texts(),
                QStringList{QStringLiteral("5 write rules were added without a Position and are not enabled: pick in "
                                           "their Position column the place each one sends, then enable them.")});
            messages.clear();
            // Six objects to read, five of them commandable to write.
            QCOMPARE(access.readGrid().text(6, ReadCol::Address), QStringLiteral("127.0.0.2"));
            // Rows count from 1, so the six objects fill rows 1 to 6 and row 7 is the first empty
            // one.
            QCOMPARE(access.readGrid().text(7, ReadCol::Address), QString());
            QCOMPARE(access.writeGrid().text(3, WriteCol::ObjectType), QStringLiteral("Binary Value"));
            QCOMPARE(access.writeGrid().text(5, WriteCol::Address), QStringLiteral("127.0.0.2"));

            // The user picks the place each write rule sends, and enables it.
            access.pages()->setCurrentIndex(1);
            for (int row = 1; row <= 5; ++row) {
                RuleTableView* writes = access.writeTable();
                setCell(writes, writes->indexOf(row, WriteCol::Position), QStringLiteral("Device %1").arg(row));
                QVERIFY(
                    writes->model()->setData(writes->indexOf(row, WriteCol::Enable), Qt::Checked, Qt::CheckStateRole));
                person::waitPastDoubleClick();
            }
            // Binary Value 1's write rule to the device whose Binary Value has no priority array.
            setCell(
                access.writeTable(), access.writeTable()->indexOf(3, WriteCol::Address), QStringLiteral("127.0.0.4"));
            // Back to the first page, so that page 1 at the end can come from the double click
            // alone.
            access.pages()->setCurrentIndex(0);

            whileOpen(&verify, [&] {
                QVERIFY(waitUntil([&] { return !verify.verifier().running(); }));
                QTableWidget* results = verify.results();
                // Six read rules and five write rules.
                QCOMPARE(results->rowCount(), 11);
                picture(verify, "verify-rules.png");
                QStringList failed;
                for (int r = 0; r < results->rowCount(); ++r) {
                    if (results->item(r, TFVerifyRules::StatusColumn)->text() != QLatin1String("OK"))
                        failed << results->item(r, TFVerifyRules::RuleColumn)->text() + QLatin1Char(' ')
                                + results->item(r, TFVerifyRules::StatusColumn)->text();
                }
                QCOMPARE(failed, QStringList{QStringLiteral("Write 3 not commandable")});
                QCOMPARE(find<QLabel>(verify, QStringLiteral("L_Verify_Status"))->text(),
                    QStringLiteral("10 of 11 rules OK"));
                const int row = rowOf(results, TFVerifyRules::RuleColumn, QStringLiteral("Write 3"));
                person::waitPastDoubleClick();
                person::doubleClick(results->viewport(),
                    results->visualItemRect(results->item(row, TFVerifyRules::RuleColumn)).center());
                verified = !verify.isVisible();
            });
            click(find(access, QStringLiteral("Btn_Verify")));
            QVERIFY(verified);
            QCOMPARE(access.pages()->currentIndex(), 1);
            QCOMPARE(access.writeTable()->currentRow(), 3);
        });
        access.exec();
        QVERIFY(imported && verified);
        // The verification stays in the configuration, for the report.
        const std::optional<StoredVerification> stored = loadVerification(ctx.folders.activeConfigDir);
        QVERIFY(stored);
        QCOMPARE(stored->verdicts.size(), 11);
        QCOMPARE(stored->okCount(), 10);
        // secsTo is negative when the stored time is the later one, hence qAbs; ten minutes leave
        // room for a slow run.
        QVERIFY(qAbs(stored->when.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }

    // Cancel while a device that never answers is read: the window is free again at once.
    void cancelStopsAtOnce()
    {
        QTemporaryDir dir;
        ScriptedMessages messages;
        ProgramStart program(dir.path(), &messages);
        TFScanNetwork& scan = program.scanNetwork();
        scan.setConfiguration(0, 47808);
        // A minute of waiting for answers, so the scan cannot end by itself before Cancel is
        // clicked.
        scan.setWaitMs(60000);
        whileOpen(&scan, [&] {
            auto* addresses = find<QLineEdit>(scan, QStringLiteral("E_Scan_Addresses"));
            click(addresses);
            QTest::keyClicks(addresses, QStringLiteral("127.0.0.9"));
            click(find(scan, QStringLiteral("Btn_Scan")));
            QVERIFY(scan.busy());
            click(find(scan, QStringLiteral("Btn_Cancel_Scan")));
            // No waitUntil here: the window must be free when the click returns.
            QVERIFY(!scan.busy());
            QCOMPARE(find<QLabel>(scan, QStringLiteral("L_Scan_Status"))->text(), QStringLiteral("Cancelled."));
            QVERIFY(find<QPushButton>(scan, QStringLiteral("Btn_Scan"))->isEnabled());
        });
        scan.exec();
    }

    void mstpConfigurationsCannotBeScanned()
    {
        QTemporaryDir dir;
        ScriptedMessages messages;
        ProgramStart program(dir.path(), &messages);
        TFScanNetwork& scan = program.scanNetwork();
        // Type 1 is MS/TP; the port is the same as in the BACnet/IP test, so the type alone shuts
        // the button.
        scan.setConfiguration(1, 47808);
        whileOpen(&scan, [&] {
            QVERIFY(
                find<QLabel>(scan, QStringLiteral("L_Scan_Status"))->text().startsWith(QStringLiteral("MS/TP slaves")));
            QVERIFY(!find<QPushButton>(scan, QStringLiteral("Btn_Scan"))->isEnabled());
        });
        scan.exec();
    }
};

QTEST_MAIN(TestBACnetIpWindows)
#include "test_bacnetip_windows.moc"
