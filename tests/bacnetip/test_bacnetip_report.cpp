// The last verification in the configuration folder, and in the commissioning report.

#include "bacnetip/VerificationFile.h"
#include "configuration/ConfigurationReview.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"
#include "report/ReportDocument.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvex;

namespace {

// A fixed instant in UTC without milliseconds, so the tests depend neither on the clock nor on the
// machine's time zone.
const QDateTime kWhen(QDate(2026, 12, 21), QTime(9, 30), Qt::UTC);

// One rule that is OK and one that is not, so that the count of OK rules differs from the number
// of rules.
StoredVerification twoRules()
{
    RuleVerdict ok;
    ok.table = BACnetTable::Read;
    ok.row = 1;
    ok.slave = QStringLiteral("192.168.0.20");
    ok.object = QStringLiteral("Analog Input 3");
    ok.property = QStringLiteral("Present Value (85)");
    ok.status = VerifyStatus::Ok;
    ok.value = QStringLiteral("21.5");
    ok.dataType = QStringLiteral("Real");
    // Starts as a copy, so slave and property stay the same as in the first verdict.
    RuleVerdict bad = ok;
    bad.table = BACnetTable::Write;
    bad.row = 4;
    // Quotes, angle brackets and an ampersand, which must survive the file and be escaped in the
    // report.
    bad.object = QStringLiteral("Binary Value 1 \"Fan\" <&>");
    bad.status = VerifyStatus::NotCommandable;
    bad.value = QStringLiteral("0");
    bad.dataType = QStringLiteral("Enumerated");
    bad.detail = QStringLiteral("no priority array (property: unknown-property)");
    return StoredVerification{kWhen, {ok, bad}};
}

} // namespace

class TestBACnetIpReport : public QObject {
    Q_OBJECT
private slots:
    void fileKeepsTheVerification()
    {
        QTemporaryDir dir;
        QVERIFY(!loadVerification(dir.path())); // none yet
        QVERIFY(saveVerification(dir.path(), twoRules()).ok);
        const std::optional<StoredVerification> back = loadVerification(dir.path());
        QVERIFY(back);
        QCOMPARE(back->when, kWhen);
        QCOMPARE(back->verdicts.size(), 2);
        QCOMPARE(back->okCount(), 1);
        const RuleVerdict& bad = back->verdicts.at(1);
        QCOMPARE(bad.table, BACnetTable::Write);
        QCOMPARE(bad.row, 4);
        QCOMPARE(bad.object, QStringLiteral("Binary Value 1 \"Fan\" <&>"));
        QCOMPARE(bad.status, VerifyStatus::NotCommandable);
        // The value and its data type come back joined in one text, so a loaded verdict is not
        // field for field the one that was saved.
        QCOMPARE(bad.value, QStringLiteral("0 (Enumerated)"));
        QCOMPARE(bad.detail, QStringLiteral("no priority array (property: unknown-property)"));

        // A file cut short reads as none, not as a verification of fewer rules.
        const QString path = QDir(dir.path()).filePath(kVerificationFileName);
        QByteArray bytes = testing::readBytes(path);
        testing::writeFile(path, bytes.left(bytes.size() / 2));
        QVERIFY(!loadVerification(dir.path()));
    }

    void reportShowsTheLastVerification()
    {
        QTemporaryDir dir;
        // Written before both snapshots, so the verification file alone makes the difference
        // between the two reports.
        QVERIFY(writeParGenFile(QDir(dir.path()).filePath(QStringLiteral("ParGen.xml")), ParGenData()).ok);
        LanguageTable lang;
        lang.resetToDefaults();
        ReportDocument doc = buildReport(snapshotConfiguration(dir.path(), lang), lang, kWhen);
        QVERIFY(doc.html.contains(QStringLiteral("BACnet verification")));
        QVERIFY(doc.html.contains(QStringLiteral("The rules have not been verified against the live slaves")));

        QVERIFY(saveVerification(dir.path(), twoRules()).ok);
        // The snapshot is taken again, because the first one was made before the verification was
        // saved.
        doc = buildReport(snapshotConfiguration(dir.path(), lang), lang, kWhen);
        // The report gives local time. The expected text is converted the same way, so the check
        // holds in any time zone.
        const QString when = kWhen.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // On failure the last 3000 characters of the report are printed.
        QVERIFY2(doc.html.contains(QStringLiteral("Last verified on %1: 1 of 2 rules OK").arg(when)),
            qPrintable(doc.html.right(3000)));
        QVERIFY(doc.html.contains(QStringLiteral("Write 4")));
        QVERIFY(doc.html.contains(QStringLiteral("not commandable")));
        // In HTML text a quotation mark may stand as it is or escaped, so both forms pass. The
        // angle brackets and the ampersand must be escaped in either case.
        QVERIFY(doc.html.contains(QStringLiteral("Binary Value 1 &quot;Fan&quot; &lt;&amp;&gt;"))
            || doc.html.contains(QStringLiteral("Binary Value 1 \"Fan\" &lt;&amp;&gt;")));
    }
};

QTEST_GUILESS_MAIN(TestBACnetIpReport)
#include "test_bacnetip_report.moc"
