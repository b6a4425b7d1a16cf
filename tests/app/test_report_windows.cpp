// The report and the map in the program's windows: the main window's Report button and the
// Data array page of Set BACnet Access, through the real program.

#include "app/Configurations.h"
#include "app/gui/ProgramStart.h"
#include "app/gui/TFMain.h"
#include "bacnet/BACnetAccessData.h"
#include "bacnet/gui/TFBACnetAccess.h"
#include "program/ProgramSettings.h"
#include "report/gui/ReportPictureView.h"
#include "support/Configurations.h"
#include "support/Files.h"
#include "support/ScriptedMessages.h"
#include "support/UrlCatcher.h"
#include "support/WindowDriver.h"
#include "tables/gui/RuleTableView.h"
#include "tables/gui/TableLook.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <functional>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// One run of the program in a folder with one open configuration, "Plant" unless named.
struct Program {
    explicit Program(const QString& dir, const QString& language = QStringLiteral("English"),
        const QString& configuration = QStringLiteral("Plant"))
    {
        ProgramSettings settings;
        settings.language = language;
        QDir().mkpath(dir + "/LANGUAGE");
        if (language != "English")
            QFile::copy(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/%1.lng").arg(language),
                QStringLiteral("%1/LANGUAGE/%2.lng").arg(dir, language));
        writeSettingsFile(dir + "/Tarvex.xml", settings, QString());
        start = std::make_unique<ProgramStart>(dir, &messages);
        createConfiguration(start->context().folders, configuration);
        writeSharedPlaceConfiguration(start->context().folders);
        start->mainWindow().showConfigurationLabels();
    }
    TFMain& main() { return start->mainWindow(); }
    const FolderModel& folders() { return start->context().folders; }

    ScriptedMessages messages;
    std::unique_ptr<ProgramStart> start;
};

// The cells of the page's table, one line per row, and which rows stand in the error colour.
struct Shown {
    QStringList rows;
    QList<int> conflictRows;
};
Shown shown(QTableView* table)
{
    Shown s;
    const QAbstractItemModel* m = table->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        s.rows << cells.join(" | ");
        if (m->index(r, 0).data(Qt::BackgroundRole).value<QBrush>().color() == TableLook::errorBackground())
            s.conflictRows << r;
    }
    return s;
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void reportButtonWritesThePdf_data();
    void reportButtonWritesThePdf();
    void dataArrayPageShowsTheTablesAsTheyStand();
    void saveDialogSpeaksTheLanguageAndAsksBeforeReplacing_data();
    void saveDialogSpeaksTheLanguageAndAsksBeforeReplacing();
    void windowAnswersWhileTheReportIsMade_data();
    void windowAnswersWhileTheReportIsMade();
};

void TestReportWindows::reportButtonWritesThePdf_data()
{
    QTest::addColumn<QString>("chosen"); // relative to the test folder; empty: cancelled
    QTest::addColumn<QString>("written"); // empty: nothing
    QTest::addColumn<QString>("message");
    QTest::newRow("a PDF") << "out/Plant.pdf"
                           << "out/Plant.pdf"
                           << "The report was saved as:\n%1/out/Plant.pdf\n\nOpen it now?";
    QTest::newRow("a name without .pdf") << "out/Plant"
                                         << "out/Plant.pdf"
                                         << "The report was saved as:\n%1/out/Plant.pdf\n\nOpen it now?";
    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
    QTest::newRow("a folder that does not exist")
        << "gone/Plant.pdf"
        << ""
        << "The report could not be written: %1/gone/Plant.pdf\nNo such file or directory";
}

void TestReportWindows::reportButtonWritesThePdf()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("out"));
    Program p(dir.path());
    QString suggested;
    QString filter;
    p.main().setReportFileChooser([&](QWidget*, const QString& s, const QString& f) {
        suggested = s;
        filter = f;
        return chosen.isEmpty() ? QString() : dir.filePath(chosen);
    });
    // Yes to the offer to open it: the desktop is asked to open the file.
    UrlCatcher opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    p.main().show();
    click(find(p.main(), "Btn_Report"));
    QTRY_VERIFY(!p.main().reportRunning());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Proposed beside the configuration it reports on.
    QCOMPARE(suggested, QDir(p.folders().activeConfigDir).filePath("Plant - Commissioning Report.pdf"));
    QCOMPARE(opened.urls, written.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(dir.filePath(written))});
    QCOMPARE(filter, QStringLiteral("PDF files (*.pdf)"));
    QCOMPARE(p.messages.texts().join('\n'), message.arg(QDir::toNativeSeparators(dir.path())));
    if (!written.isEmpty())
        QVERIFY(readBytes(dir.filePath(written)).startsWith("%PDF-"));
    QCOMPARE(
        QDir(dir.filePath("out")).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{"Plant.pdf"});
    // The configuration gets no files of the report's making.
    QCOMPARE(QDir(p.folders().activeConfigDir).entryList(QDir::Files | QDir::NoDotAndDotDot),
        (QStringList{"BACnet_Master_Access.xml", "DALI2_Access.xml", "ParGen.xml"}));
}

void TestReportWindows::dataArrayPageShowsTheTablesAsTheyStand()
{
    QTemporaryDir dir;
    Program p(dir.path());
    TFBACnetAccess& window = p.start->setBACnetAccess();
    const QByteArray file = readBytes(p.folders().bacnetMasterAccessFile);
    bool checked = false;
    whileOpen(&window, [&] {
        QCOMPARE(window.pages()->count(), 3);
        QCOMPARE(window.pages()->tabText(2), QStringLiteral("Data Array"));
        auto* table = find<QTableView>(window, "ACG_DataArray");

        clickTab(window.pages(), 2);
        QCOMPARE(window.pages()->currentIndex(), 2);
        Shown s = shown(table);
        QCOMPARE(s.rows,
            (QStringList{"4 | Set Access 1 \"Lux\" | BACnet Write 1 \"Lux out\" | ",
                "5 | Set Access 1 \"Lux\", BACnet Read 1 \"Override\" | - | written by more than one rule",
                "9 | Set Access 2 \"Lamp\" | - | "}));
        QCOMPARE(s.conflictRows, QList<int>{1});
        QVERIFY(find<QLabel>(window, "L_DataArray")->text().contains("Conflicts in the internal data array: 1"));
        // The strip below: what writes each place, the place a write rule reads, the conflict.
        auto* pictures = find<ReportPictureView>(window, "IMG_DataArray");
        using P = ReportDataStrip;
        QCOMPARE(pictures->strip().places,
            QByteArray("\0\0\0\0", 4) + char(P::ByInput | P::ReadByWrite) + char(P::ByInput | P::ByRead | P::InConflict)
                + QByteArray("\0\0\0", 3) + char(P::ByInput));
        // The row buttons act on the rule tables only.
        for (const char* name : {"Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"})
            QVERIFY2(!find<QPushButton>(window, name)->isEnabled(), name);

        // An edit not yet saved, made in the cell's own list: the read rule goes to a DALI device.
        clickTab(window.pages(), 0);
        QVERIFY(find<QPushButton>(window, "Btn_DelRow")->isEnabled());
        setCell(window.readTable(), window.readTable()->indexOf(1, ReadCol::Position), "Device 3");
        clickTab(window.pages(), 2);
        s = shown(table);
        QCOMPARE(s.rows,
            (QStringList{"4 | Set Access 1 \"Lux\" | BACnet Write 1 \"Lux out\" | ", "5 | Set Access 1 \"Lux\" | - | ",
                "9 | Set Access 2 \"Lamp\" | - | ", "Device 3 | BACnet Read 1 \"Override\" | - | "}));
        QVERIFY(s.conflictRows.isEmpty());
        QVERIFY(find<QLabel>(window, "L_DataArray")->text().contains("No conflict."));
        QCOMPARE(pictures->strip().places.at(5), char(P::ByInput));
        checked = true;
    });
    window.exec();
    QVERIFY(checked);
    QCOMPARE(readBytes(p.folders().bacnetMasterAccessFile), file); // cancelled: nothing written
    QVERIFY(p.messages.shown.isEmpty());
}

void TestReportWindows::windowAnswersWhileTheReportIsMade_data()
{
    QTest::addColumn<QByteArray>("before"); // the file at the chosen place; empty: none
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel, no file before") << QByteArray() << true;
    QTest::newRow("Cancel, an old report") << QByteArray("the old report") << true;
    QTest::newRow("to the end, over an old report") << QByteArray("the old report") << false;
}

// The report is held on its thread after its first page: meanwhile the window shows the pages
// drawn, takes a click on another button, and Cancel stops the report without a file.
void TestReportWindows::windowAnswersWhileTheReportIsMade()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    Program p(dir.path());
    const QString out = dir.filePath("Plant.pdf");
    if (!before.isEmpty())
        writeFile(out, before);
    p.main().setReportFileChooser([&](QWidget*, const QString&, const QString&) { return out; });
    p.messages.answers = {false}; // not opened when it is written
    QSemaphore goOn;
    std::atomic<int> drawn{0};
    p.main().setReportPageHook([&](int page) {
        drawn = page;
        if (page == 1)
            goOn.acquire();
    });
    int about = 0; // About itself would wait for its OK
    QObject::disconnect(&p.main(), &TFMain::infoRequested, nullptr, nullptr);
    QObject::connect(&p.main(), &TFMain::infoRequested, &p.main(), [&about] { ++about; });
    showAndWait(p.main());
    auto* report = find<QPushButton>(p.main(), "Btn_Report");
    auto* bar = find<QProgressBar>(p.main(), "PB_Report");
    auto* stop = find<QPushButton>(p.main(), "Btn_Report_Cancel");
    QVERIFY(!bar->isVisible() && !stop->isVisible());

    QTest::mouseClick(report, Qt::LeftButton);
    QTRY_COMPARE(drawn.load(), 1);
    QTRY_COMPARE(bar->value(), 1);
    QVERIFY(bar->isVisible() && stop->isVisible());
    QVERIFY(!report->isEnabled());
    QVERIFY2(bar->text().startsWith("Writing the report: page 1 of "), qPrintable(bar->text()));
    QCOMPARE(bar->text(), QStringLiteral("Writing the report: page 1 of %1").arg(bar->maximum()));
    QVERIFY(bar->maximum() >= 3);

    // The window answers while the report waits on its thread.
    QTest::mouseClick(find<QAbstractButton>(p.main(), "Btn_Info"), Qt::LeftButton, {}, QPoint(20, 20), 40);
    QCOMPARE(about, 1);
    QVERIFY(p.main().reportRunning());
    QCOMPARE(readBytes(out), before);

    if (cancel)
        QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(20, 10), 40);
    goOn.release();
    QTRY_VERIFY(!p.main().reportRunning());
    QVERIFY(!bar->isVisible() && !stop->isVisible());
    QVERIFY(report->isEnabled());
    if (cancel) {
        QCOMPARE(readBytes(out), before);
        QCOMPARE(QDir(dir.path()).entryList({"*.pdf*", ".*pdf*"}, QDir::Files | QDir::Hidden),
            before.isEmpty() ? QStringList() : QStringList{"Plant.pdf"});
        QVERIFY(drawn.load() <= 2); // it stopped at the next page
    } else {
        QVERIFY(readBytes(out).startsWith("%PDF-"));
        QCOMPARE(drawn.load(), bar->maximum());
    }
    QCOMPARE(p.messages.texts(),
        cancel ? QStringList()
               : QStringList{"The report was saved as:\n" + QDir::toNativeSeparators(out) + "\n\nOpen it now?"});
}

QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"

void TestReportWindows::saveDialogSpeaksTheLanguageAndAsksBeforeReplacing_data()
{
    QTest::addColumn<bool>("replace"); // the answer to the question
    QTest::addColumn<QString>("typed"); // the name typed over the suggested one; empty: none
    QTest::newRow("No: the dialog stays, Cancel keeps the old file") << false << QString();
    QTest::newRow("Yes: the report replaces it") << true << QString();
    // The ending is added before the question, so the file it would write is asked about.
    QTest::newRow("typed without .pdf, No") << false << "Plant - Verbale di messa in servizio";
    QTest::newRow("typed without .pdf, Yes") << true << "Plant - Verbale di messa in servizio";
}

// Where Qt draws the save dialog itself, it speaks the chosen language, and overwriting a file is
// asked in that language too.
void TestReportWindows::saveDialogSpeaksTheLanguageAndAsksBeforeReplacing()
{
    QFETCH(bool, replace);
    QFETCH(QString, typed);
    QTemporaryDir dir;
    Program p(dir.path(), QStringLiteral("Italiano"));
    const QString existing = QDir(p.folders().activeConfigDir).filePath("Plant - Verbale di messa in servizio.pdf");
    writeFile(existing, "old");
    p.messages.answers = {replace, false}; // then: not opened
    p.main().show();

    // Each time the dialog opens: its captions are noted, then Save, then (if it is back) Cancel.
    QList<QStringList> captions;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        QStringList shown;
        QHash<QString, QPushButton*> buttons;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->isVisible()) {
                shown.append(b->text().remove('&'));
                buttons.insert(b->text().remove('&'), b);
            }
        }
        shown.sort();
        captions.append(shown);
        if (captions.size() == 1 && !typed.isEmpty()) {
            auto* name = find<QLineEdit>(*dialog, QStringLiteral("fileNameEdit"));
            name->selectAll();
            QTest::keyClicks(name, typed, Qt::NoModifier, 20);
        }
        QPushButton* next = buttons.value(captions.size() == 1 ? "Salva" : "Annulla");
        if (next && next->isEnabled())
            QTest::mouseClick(next, Qt::LeftButton);
        else
            dialog->reject(); // not as expected: the comparisons below tell
    });
    poll.start();
    click(find(p.main(), "Btn_Report"));
    poll.stop();
    QTRY_VERIFY(!p.main().reportRunning());

    const QStringList italian{"Annulla", "Salva"};
    QCOMPARE(captions, replace ? QList<QStringList>{italian} : (QList<QStringList>{italian, italian}));
    const QString replaceQuestion
        = "Il file " + QDir::toNativeSeparators(existing) + QString::fromUtf8(" esiste già. Sostituirlo?");
    const QString savedQuestion = QString::fromUtf8("Il verbale è stato salvato come:\n")
        + QDir::toNativeSeparators(existing) + "\n\nAprirlo ora?";
    QCOMPARE(
        p.messages.texts(), replace ? (QStringList{replaceQuestion, savedQuestion}) : QStringList{replaceQuestion});
    if (replace)
        QVERIFY(readBytes(existing).startsWith("%PDF-"));
    else
        QCOMPARE(readBytes(existing), QByteArray("old"));
}
