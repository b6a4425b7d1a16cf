// Where the Report button's report goes, and what the user is told of it.

#include "lang/LanguageTable.h"
#include "report/ReportDestination.h"
#include "report/ReportTexts.h"

#include <QtTest>

using namespace tarvex;

// Both functions under test turn text into a path, so the rows use made-up folders and no file is
// created.
class TestReportDestination : public QObject {
    Q_OBJECT
private slots:
    void aChosenNameGetsPdf_data();
    void aChosenNameGetsPdf();
    void suggestedBesideTheConfiguration();
};

void TestReportDestination::aChosenNameGetsPdf_data()
{
    // The column names must match the QFETCH names in the test function, which reads one row per
    // run.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("a PDF") << "/site/out/Plant.pdf"
                           << "/site/out/Plant.pdf";
    // The ending is compared without regard to case, and the spelling the user chose stays: .PDF
    // is neither doubled nor made small.
    QTest::newRow("in capitals") << "/site/out/Plant.PDF"
                                 << "/site/out/Plant.PDF";
    QTest::newRow("no ending") << "/site/out/Plant"
                               << "/site/out/Plant.pdf";
    // The button writes a PDF whatever the name says: a page is no PDF.
    QTest::newRow("an HTML name") << "/site/out/Plant.html"
                                  << "/site/out/Plant.html.pdf";
    // A dot alone is no ending, so the whole ".pdf" is added and two dots follow each other.
    QTest::newRow("a dot at the end") << "/site/out/Plant."
                                      << "/site/out/Plant..pdf";
    // Only the very end of the name counts; a ".pdf" further in does not stop the ending from
    // being added.
    QTest::newRow("pdf inside the name") << "/site/out/Plant.pdf.old"
                                         << "/site/out/Plant.pdf.old.pdf";
    // The ".pdf" of a folder must not be taken for the ending of the file name.
    QTest::newRow("a folder named like a PDF") << "/site/out.pdf/Plant"
                                               << "/site/out.pdf/Plant.pdf";
    QTest::newRow("blanks kept") << "/site/out/Plant - Report "
                                 << "/site/out/Plant - Report .pdf";
}

void TestReportDestination::aChosenNameGetsPdf()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(pdfReportPath(chosen), written);
}

void TestReportDestination::suggestedBesideTheConfiguration()
{
    LanguageTable lang;
    // The defaults supply the title "Commissioning Report" that the first comparison expects.
    lang.resetToDefaults();
    QCOMPARE(suggestedReportPath(QStringLiteral("/site/PROJECTS/Plant"), QStringLiteral("Plant"), lang),
        QStringLiteral("/site/PROJECTS/Plant/Plant - Commissioning Report.pdf"));
    // A language file's title with blanks around it makes no blanks in the name.
    lang.setText(ReportText::Title, QStringLiteral("  Verbale di messa in servizio "));
    // The folder ends in a slash here, unlike above, and the result must still have a single slash
    // before the file name.
    QCOMPARE(suggestedReportPath(QStringLiteral("/site/PROJECTS/Hall 2/"), QStringLiteral("Hall 2"), lang),
        QStringLiteral("/site/PROJECTS/Hall 2/Hall 2 - Verbale di messa in servizio.pdf"));
}

QTEST_GUILESS_MAIN(TestReportDestination)
#include "test_report_destination.moc"
