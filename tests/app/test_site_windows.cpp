// The Site window from the main window and Compare with... in Open Configuration, driven with
// the mouse through the real program.

#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "app/gui/TFOpenConfiguration.h"
#include "site/SiteFixtures.h"
#include "site/gui/TFCompare.h"
#include "site/gui/TFSite.h"
#include "support/Files.h"
#include "support/PersonInput.h"
#include "support/ScriptedMessages.h"
#include "support/WindowDriver.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// The program in a temporary folder of its own, with no configuration open at first. Members are
// destroyed in reverse order, so start goes before messages, whose address it was given, and
// before dir, which removes the folder.
struct Program {
    Program()
    {
        start = std::make_unique<ProgramStart>(dir.path(), &messages);
        projects = start->context().folders.projectsDir;
    }
    // Writes the file straight into the projects folder without opening the configuration, so
    // several can lie side by side before a window looks at them.
    void configuration(const QString& name, const QMap<QString, QString>& keys) const
    {
        writeConfigurationFile(QDir(projects).filePath(name), "ParGen.xml", parGenXml(keys));
    }
    TFMain& main() { return start->mainWindow(); }

    QTemporaryDir dir;
    ScriptedMessages messages;
    std::unique_ptr<ProgramStart> start;
    QString projects;
};

// visualRect answers in the coordinates of the viewport, which is why the clicks below are sent to
// list->viewport() and not to the list.
QRect cellRect(QTableWidget* list, int row, int column)
{
    return list->visualRect(list->model()->index(row, column));
}

// A cell that has no item yet reads as empty text, so a comparison fails with a message where a
// null item would crash the test.
QString cell(QTableWidget* list, int row, int column)
{
    const QTableWidgetItem* item = list->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// In these tests whileOpen is given its steps before the click that opens the window. That click
// comes back after the window has closed, so results gathered in the steps can be checked right
// after it.
class TestSiteWindows : public QObject {
    Q_OBJECT
private slots:
    // The list fills, a click on a status shows its messages, a double click opens the configuration.
    void siteListOpensAConfiguration()
    {
        Program p;
        // Beta and alpha share the address ending in 10 but have different device instances, so
        // the address is the one thing they conflict over.
        p.configuration("Beta", {{"BACnet_IP4", "10"}, {"BACnet_DEV_IDE", "2"}});
        p.configuration("alpha", {{"BACnet_IP4", "10"}, {"BACnet_DEV_IDE", "1"}});
        // The values differ from one another so that each can be recognised in its cell: 12 ends
        // the IP address, 7 is the MAC, 3 the network and 4 the instance.
        p.configuration("Delta",
            {{"BACnet_Type", "1"}, {"BACnet_IP4", "12"}, {"BACnet_Ser_DEV_IDE", "4"}, {"BACnet_Ser_ID", "7"},
                {"BACnet_Ser_Network", "3"}});
        // Both elements are left open, so the XML cannot be parsed. The configuration must still
        // get a row, with a failing status, and must not hold up the others.
        writeConfigurationFile(QDir(p.projects).filePath("Gamma"), "ParGen.xml", "<Par_Gen><BACnet_IP4>");
        showAndWait(p.main());
        TFSite& site = p.start->site();

        bool opened = false;
        whileOpen(&site, [&] {
            auto* list = find<QTableWidget>(site, "Grid_Site");
            QTRY_VERIFY_WITH_TIMEOUT(!site.working(), 30000);
            QCOMPARE(list->rowCount(), 4);
            const QStringList names{cell(list, 0, TFSite::NameColumn), cell(list, 1, TFSite::NameColumn),
                cell(list, 2, TFSite::NameColumn), cell(list, 3, TFSite::NameColumn)};
            // The order ignores case: by character code the lower-case alpha would come last,
            // after Gamma.
            QCOMPARE(names, (QStringList{"alpha", "Beta", "Delta", "Gamma"}));
            QCOMPARE(cell(list, 0, TFSite::StatusColumn), QStringLiteral("Conflict"));
            QCOMPARE(cell(list, 1, TFSite::StatusColumn), QStringLiteral("Conflict"));
            QCOMPARE(cell(list, 2, TFSite::StatusColumn), QStringLiteral("OK"));
            QCOMPARE(cell(list, 3, TFSite::StatusColumn), QStringLiteral("Check fails"));
            QCOMPARE(cell(list, 2, TFSite::AddressColumn), QStringLiteral("192.168.0.12, MAC 7, network 3"));
            QCOMPARE(cell(list, 2, TFSite::InstanceColumn), QStringLiteral("4"));
            QCOMPARE(cell(list, 2, TFSite::TypeColumn), QStringLiteral("BACnet MS/TP"));
            QCOMPARE(cell(list, 2, TFSite::RulesColumn), QStringLiteral("0 read, 0 write, 0 DALI-2"));
            QVERIFY(!cell(list, 2, TFSite::LastChangeColumn).isEmpty());
            auto* progress = find<QProgressBar>(site, "PB_Site");
            QCOMPARE(progress->value(), 4);
            QCOMPARE(progress->text(), QStringLiteral("4 of 4 configurations"));
            // Two rows say Conflict but one conflict is counted, since alpha and Beta share a
            // single address. The failing one is Gamma.
            QCOMPARE(find<QLabel>(site, "L_Summary")->text(),
                QStringLiteral("4 configurations, 1 failing, 1 conflicts between converters"));

            auto* messages = find<QPlainTextEdit>(site, "M_Messages");
            click(list->viewport(), cellRect(list, 3, TFSite::StatusColumn).center());
            QVERIFY2(messages->toPlainText().startsWith("Messages of Gamma\nParGen.xml: "),
                qPrintable(messages->toPlainText()));
            // Without the pause this click and the next could be taken for a double click, which
            // opens a configuration and closes the window.
            person::waitPastDoubleClick();
            click(list->viewport(), cellRect(list, 0, TFSite::StatusColumn).center());
            QCOMPARE(messages->toPlainText(),
                QStringLiteral("Messages of alpha\nSame IP address 192.168.0.10: alpha, Beta"));
            person::waitPastDoubleClick();
            // A click elsewhere in the row leaves the messages alone.
            click(list->viewport(), cellRect(list, 2, TFSite::NameColumn).center());
            QVERIFY(messages->toPlainText().startsWith("Messages of alpha"));
            person::waitPastDoubleClick();
            click(list->viewport(), cellRect(list, 2, TFSite::StatusColumn).center());
            QCOMPARE(messages->toPlainText(),
                QStringLiteral("Messages of Delta\nEvery check passes and no other "
                               "converter conflicts with this one."));
            person::waitPastDoubleClick();
            person::doubleClick(list->viewport(), cellRect(list, 2, TFSite::NameColumn).center());
            // Noted while the steps still run, so it shows that the double click itself closed the
            // window.
            opened = !site.isVisible();
        });
        click(find<QPushButton>(p.main(), "Btn_Site"));
        QVERIFY(opened);
        QCOMPARE(p.start->context().folders.activeConfigName, QStringLiteral("Delta"));
        QCOMPARE(find<QLabel>(p.main(), "L_Configuration_2")->text(), QStringLiteral("Delta"));
        QVERIFY(p.messages.texts().isEmpty());
    }

    // While the configurations are worked on the window answers: rows fill one by one, the
    // progress grows, and a timer of the window's thread keeps running.
    void siteFillsWhileWorking()
    {
        Program p;
        for (int n = 0; n < 40; ++n) {
            // Each converter reads and writes slaves of its own.
            QStringList reads;
            QStringList writes;
            // The third number keeps the addresses apart: reads use 0 and 1, writes 2 and 3. For i
            // = 199 the read address ends in .0.200, for i = 200 in .1.1, and the write for i =
            // 200 in .3.1. The second number is the converter's, so no two converters share a
            // slave.
            for (int i = 0; i < 300; ++i) {
                reads << QStringLiteral("10.%1.%2.%3,Analog Input,%4,Present Value (85)")
                             .arg(n)
                             .arg(i / 200)
                             .arg(i % 200 + 1)
                             .arg(i);
                writes << QStringLiteral("10.%1.%2.%3,Analog Value,%4,Present Value (85)")
                              .arg(n)
                              .arg(i / 200 + 2)
                              .arg(i % 200 + 1)
                              .arg(i);
            }
            // Padded to two digits, so sorting by name gives Floor 00 to Floor 39 and row 39 is
            // the last converter made.
            const QString name = QStringLiteral("Floor %1").arg(n, 2, 10, QChar('0'));
            // Address and instance run from 1 to 40 without repeats, so no conflict spoils the OK
            // expected below.
            p.configuration(name, {{"BACnet_IP4", QString::number(n + 1)}, {"BACnet_DEV_IDE", QString::number(n + 1)}});
            writeConfigurationFile(
                QDir(p.projects).filePath(name), "BACnet_Master_Access.xml", bacnetXml(reads, writes));
        }
        showAndWait(p.main());
        TFSite& site = p.start->site();
        auto* progress = find<QProgressBar>(site, "PB_Site");
        QList<int> seen;
        // Connected before the window opens, so that no early step of the bar is missed.
        connect(progress, &QProgressBar::valueChanged, this, [&seen](int v) { seen.append(v); });
        int ticksWhileWorking = 0;
        QTimer ticker;
        ticker.setInterval(1);
        // The ticker lives in the window's thread and can fire only when that thread gets back to
        // its event loop. Ticks counted during the work therefore show that the window was still
        // answering.
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (site.working())
                ++ticksWhileWorking;
        });
        ticker.start();
        whileOpen(&site, [&] {
            auto* list = find<QTableWidget>(site, "Grid_Site");
            // Checked before waiting for the end: the rows are there from the start, and the work
            // fills them in.
            QCOMPARE(list->rowCount(), 40);
            QTRY_VERIFY_WITH_TIMEOUT(!site.working(), 60000);
            QCOMPARE(progress->value(), 40);
            // On failure the configuration's own messages are printed, as the status text alone
            // would not tell which check failed.
            QVERIFY2(cell(list, 39, TFSite::StatusColumn) == QStringLiteral("OK"),
                qPrintable(site.survey().configurations.at(39).messages.join('\n')));
            QCOMPARE(cell(list, 39, TFSite::RulesColumn), QStringLiteral("300 read, 300 write, 0 DALI-2"));
        });
        click(find<QPushButton>(p.main(), "Btn_Site"));
        QVERIFY2(ticksWhileWorking > 0, "the window's thread stood still while the site was worked on");
        // At least three values must have been seen. A bar that jumped straight to 40 would give
        // just one.
        QVERIFY2(seen.size() > 2 && seen.last() == 40, qPrintable(QString::number(seen.size())));
        // One at a time, in whatever order they finish.
        for (int i = 1; i < seen.size(); ++i)
            QCOMPARE(seen.at(i), seen.at(i - 1) + 1);
    }

    // Compare with... shows the chosen configuration against the open one, grouped; it refuses
    // without an open configuration and with the open one chosen.
    void compareInOpenConfiguration()
    {
        Program p;
        p.configuration("North", {{"BACnet_DEV_IDE", "1"}});
        p.configuration("South", {{"BACnet_DEV_IDE", "2"}});
        showAndWait(p.main());
        TFOpenConfiguration& open = p.start->openConfiguration();
        auto* list = find<QListWidget>(open, "ListBox1");
        // Finds the line by its exact name and clicks it. The pause at the end keeps two
        // selections in a row from being taken as a double click.
        const auto clickLine = [list](const QString& name) {
            const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
            QVERIFY(!items.isEmpty());
            click(list->viewport(), list->visualItemRect(items.first()).center());
            person::waitPastDoubleClick();
        };

        whileOpen(&open, [&] {
            clickLine("South");
            click(find<QPushButton>(open, "Btn_Compare"));
        });
        click(find<QPushButton>(p.main(), "Btn_Open"));
        QCOMPARE(p.messages.texts(),
            QStringList{"Open a configuration first: the selected one is compared with the open one."});
        // Cleared so that the second refusal is compared without the first.
        p.messages.clear();

        p.main().openConfigurationNamed("North");
        TFCompare& compare = p.start->compare();
        QStringList groups;
        QStringList shown;
        QString description;
        // Two attempts in one opening: North is the open configuration and must be refused, then
        // South is compared. The refusal is checked after the window has closed.
        whileOpen(&open, [&] {
            clickLine("North");
            click(find<QPushButton>(open, "Btn_Compare"));
            clickLine("South");
            // Set up before Btn_Compare is clicked below, because that click does not come back
            // until the inner window is closed.
            whileOpen(&compare, [&] {
                QTRY_VERIFY_WITH_TIMEOUT(!compare.working(), 30000);
                auto* tree = find<QTreeWidget>(compare, "TV_Differences");
                for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                    groups << tree->topLevelItem(i)->text(0);
                    // Lines are taken from expanded groups, so the comparison of shown also fails
                    // if a group with differences comes up collapsed.
                    if (tree->topLevelItem(i)->isExpanded()) {
                        for (int c = 0; c < tree->topLevelItem(i)->childCount(); ++c) {
                            const QTreeWidgetItem* item = tree->topLevelItem(i)->child(c);
                            shown << item->text(0);
                            // Several changes of one item stand each on a line below it.
                            for (int f = 0; f < item->childCount(); ++f)
                                shown << "  " + item->child(f)->text(0);
                        }
                    }
                }
                description = find<QLabel>(compare, "L_Count")->text();
                // Closing from within the steps lets the click on Btn_Compare return, and Open
                // Configuration must then still be visible behind it.
                click(find<QPushButton>(compare, "Btn_Close"));
            });
            click(find<QPushButton>(open, "Btn_Compare"));
            QVERIFY(open.isVisible());
            click(find<QPushButton>(open, "Btn_Cancel"));
        });
        click(find<QPushButton>(p.main(), "Btn_Open"));
        QCOMPARE(p.messages.texts(),
            QStringList{"The selected configuration is the open one; select another to compare with it."});
        // A group without differences is still listed, but carries no number.
        QCOMPARE(groups,
            (QStringList{"Communication (1)", "DALI Devices", "DALI-2 Set-Access Rules", "DALI-2 Functions",
                "BACnet Read Rules", "BACnet Write Rules", "Device Images (1)"}));
        // One changed key shows up twice: as the setting itself and as the bytes it alters in the
        // device image.
        QCOMPARE(shown.mid(0, 3),
            (QStringList{"changed BACnet_DEV_IDE: \"1\" -> \"2\"", "changed bank1.bin: general parameters",
                "  0x134  BACnet device instance 1 -> 2"}));
        // Just the start of the checksum line is compared, so the test does not depend on the
        // checksum's values.
        QVERIFY2(shown.value(3).startsWith("  0x7FC  Checksum "), qPrintable(shown.join('\n')));
        // The two lines below bank1.bin count as one difference, which with the changed key makes
        // 2, matching the (1) on each of the two groups.
        QCOMPARE(description, QStringLiteral("2 differences"));
        // Cancel leaves the open configuration as it was.
        QCOMPARE(p.start->context().folders.activeConfigName, QStringLiteral("North"));
    }
};

QTEST_MAIN(TestSiteWindows)
#include "test_site_windows.moc"
