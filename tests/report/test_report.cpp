// The commissioning report: what it says about a configuration on disk, the PDF pages that Qt
// lays out (read back with pdftotext), the HTML page, and writing them.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "image/Compiler.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"
#include "report/ReportDocument.h"
#include "report/paint/ReportWriter.h"
#include "support/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;
using tarvex::testing::readBytes;
using tarvex::testing::writeFile;

namespace {

const QDateTime kWhen(QDate(2026, 3, 14), QTime(9, 30));

SetAccessRule rule(const QString& sensor, const QString& type, const QString& channel, const QString& function,
    const QString& position, const QString& bytes, const QString& mnemonic)
{
    SetAccessRule r;
    r.DeviceSensor = sensor;
    r.Type = type;
    r.ChannelNumber = channel;
    r.Instance = "0";
    r.Command = "0";
    r.TimeSend = "500";
    r.TimeOut = "2000";
    r.Function = function;
    r.Position = position;
    r.NumBytes = bytes;
    r.Mnemonic = mnemonic;
    return r;
}

// A hall: a push button toggles the hall group and dims it, a light sensor's value goes to the
// building management, a setpoint comes from it to the stair light.
struct Hall {
    ParGenData parGen;
    DaliAccessData dali;
    BACnetAccessData bacnet;

    Hall()
    {
        parGen.BACnet_IP1 = "10";
        parGen.BACnet_IP2 = "0";
        parGen.BACnet_IP3 = "0";
        parGen.BACnet_IP4 = "20";
        parGen.BACnet_NAME_STA = "hallconv";
        parGen.BACnet_DEV_IDE = "4711";
        parGen.DALI_ENABLE_DALI_2 = true;
        dali.Devices[0].Enable = true;
        dali.Devices[5].Enable = true;
        dali.Devices[5].ReCall_Level = kRecallMinMax;
        dali.Functions = {
            {"Toggle", "When Equal to Value", "Short Press", "DALI Group 1", "254", "3", "Toggle hall group"},
            {"Set Out", "No Condition", "1", "DALI Channel 5", "100", "0", "Stair light"},
            {"Dim Up", "No Condition", "2", "DALI Group 1", "10", "0", "Dim hall"},
        };
        dali.SetAccessRules = {rule("Sensor", "Push Button", "3", "1 - Toggle hall group", "12", "1", "Hall button"),
            rule("Sensor", "Light Sensor", "4", "0 - None", "10", "2", "Hall lux")};
        BACnetReadRow read;
        read.IP_Address_Slave_ID = "10.0.0.50";
        read.Object_Type = "Analog Value";
        read.Instance = "7";
        read.Property = "Present Value (85)";
        read.NumByte = "4";
        read.PollTime = "1000";
        read.MaxError = "3";
        read.Position = "Device 5";
        read.Mnemonic = "Stair setpoint";
        BACnetWriteRow write;
        write.IP_Address_Slave_ID = "10.0.0.50";
        write.Object_Type = "Analog Value";
        write.Data_Type = "Real";
        write.Instance = "9";
        write.Property = "Present Value (85)";
        write.Priority = "8";
        write.NumByte = "2";
        write.OnChange = "Y";
        write.PollTime = "1000";
        write.MaxError = "3";
        write.Position = "10";
        write.Mnemonic = "Lux to BMS";
        bacnet.ReadRows = {read};
        bacnet.WriteRows = {write};
    }

    // Saved with the writers the windows use.
    void save(const QString& dir) const
    {
        const QDir d(dir);
        QVERIFY(writeParGenFile(d.filePath("ParGen.xml"), parGen).ok);
        QVERIFY(saveDaliDevices(d.filePath("DALI_Access.xml"), dali.Devices).ok);
        QVERIFY(saveDali2Rules(d.filePath("DALI2_Access.xml"), dali.Functions, dali.SetAccessRules).ok);
        QVERIFY(saveBACnetAccess(d.filePath("BACnet_Master_Access.xml"), bacnet, parGen.BACnet_Type).ok);
    }
};

LanguageTable language(const QString& name)
{
    LanguageTable lang;
    lang.resetToDefaults();
    if (name != "English")
        lang.loadLanguageFile(QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/") + name + ".lng");
    return lang;
}

ReportDocument reportOf(const QString& dir, const LanguageTable& lang)
{
    return buildReport(snapshotConfiguration(dir, lang), lang, kWhen);
}

// The text of a PDF, of one page or of all; a null string when pdftotext could not run.
QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args{"-layout"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    QProcess p;
    p.start("pdftotext", args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    // Compatibility form: the ligatures that the layout set ("ﬁ", "ﬀ") as their letters.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The text between the heading of the page and its first section: where problems belong.
QString top(const ReportDocument& doc)
{
    const qsizetype first = doc.html.indexOf("<h2>Files</h2>");
    return first < 0 ? QString() : doc.html.left(first);
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pdfCarriesTheConfiguration_data();
    void pdfCarriesTheConfiguration();
    void tableHeadingsOnEveryPage();
    void headingsKeepTheirText_data();
    void headingsKeepTheirText();
    void problemsComeFirst_data();
    void problemsComeFirst();
    void imagesInTheBinFolder();
    void reportWritesNothingIntoTheConfiguration();
    void htmlIsOneSelfContainedPage();
    void failedWriteKeepsTheOldFile();
};

void TestReport::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
        "pdftotext (Debian poppler-utils, installed by make test) reads the PDF back");
}

void TestReport::pdfCarriesTheConfiguration_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("words"); // texts of the language table
    QTest::newRow("English") << "English"
                             << QStringList{"Commissioning Report", "Page 1 of", "Set Access 1 \"Hall button\"",
                                    "Short Address", "BACnet Write Points", "Internal Data Array", "No conflict."};
    QTest::newRow("Deutsch") << "Deutsch"
                             << QStringList{"Inbetriebnahmeprotokoll", "Seite 1 von", "Zugriffsregel 1 \"Hall button\"",
                                    "Kurzadresse", "BACnet-Schreibpunkte", "Internes Datenfeld", "Kein Konflikt."};
}

void TestReport::pdfCarriesTheConfiguration()
{
    QFETCH(QString, language);
    QFETCH(QStringList, words);
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("Hall West");
    QVERIFY(QDir().mkpath(dir));
    Hall().save(dir);
    const QString pdf = tmp.filePath("report.pdf");
    const SaveResult written = writeReport(pdf, reportOf(dir, ::language(language)));
    QVERIFY2(written.ok, qPrintable(written.error));
    QVERIFY(readBytes(pdf).startsWith("%PDF-"));

    const QString text = pdfText(pdf).simplified();
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // The configuration's own names, addresses and mnemonics, in every language.
    const QStringList own{"Hall West", "2026-03-14 09:30", "10.0.0.20", "255.255.255.0", "hallconv", "4711",
        "10.0.0.50", "Analog Value", "Present Value (85)", "Device 5", "Recall Min-Max Level for Switch", "Push Button",
        "Light Sensor", "Hall button", "Hall lux", "Stair setpoint", "Lux to BMS", "Toggle hall group",
        "1 Toggle hall group \u2192 3 Dim hall", "bank1.bin", "2048", "57600"};
    for (const QString& word : own + words)
        QVERIFY2(text.contains(word), qPrintable(QStringLiteral("\"%1\" is not in the PDF").arg(word)));
}

void TestReport::tableHeadingsOnEveryPage()
{
    // 200 set-access rules fill several pages; each page the table runs on starts with its headings.
    QTemporaryDir tmp;
    Hall hall;
    for (int i = 2; i < 200; ++i)
        hall.dali.SetAccessRules << rule("Device", "Led Lamp", QString::number(i % 64), "0 - None",
            QString::number(20 + i), "1", QStringLiteral("Lamp %1").arg(i + 1));
    hall.save(tmp.path());
    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);

    QStringList pagesWithRules;
    for (int page = 1;; ++page) {
        const QString text = pdfText(pdf, page);
        if (text.isNull())
            break; // past the last page
        if (text.contains("Led Lamp")) // a row of the set-access table; the map names no types
            pagesWithRules << text;
    }
    QVERIFY2(pagesWithRules.size() >= 3, qPrintable(QString::number(pagesWithRules.size())));
    for (qsizetype i = 0; i < pagesWithRules.size(); ++i) {
        const QString& page = pagesWithRules.at(i);
        QVERIFY2(page.contains("Ch. Number") && page.contains("Time Send") && page.contains("Num Bytes"),
            qPrintable(QStringLiteral("no headings on page %1 of the table").arg(i + 1)));
        // The headings stand above the rows, not somewhere on the page.
        QVERIFY(page.indexOf("Ch. Number") < page.indexOf("Led Lamp"));
    }
    QVERIFY(pagesWithRules.last().contains("Lamp 200"));

    QVERIFY(pdfText(pdf, 2).contains(QRegularExpression("Page 2 of \\d+")));
}

void TestReport::headingsKeepTheirText_data()
{
    // Longer and longer set-access tables push the sections after them down the pages, so that
    // headings come to stand at the foot of a page, where the layout moves them to the next.
    QTest::addColumn<int>("rules");
    for (int rules = 2; rules <= 44; rules += 3)
        QTest::addRow("%d rules", rules) << rules;
}

void TestReport::headingsKeepTheirText()
{
    QFETCH(int, rules);
    QTemporaryDir tmp;
    Hall hall;
    for (int i = 2; i < rules; ++i)
        hall.dali.SetAccessRules << rule("Device", "Led Lamp", "1", "0 - None", QString::number(20 + i), "1", "");
    hall.save(tmp.path());
    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);
    const QString text = pdfText(pdf).simplified();
    for (const char* section : {"Set Access Rules", "Functions", "Function Chains",
             "1 Toggle hall group \u2192 3 Dim hall", "BACnet Read Points", "Stair setpoint", "BACnet Write Points",
             "Lux to BMS", "Internal Data Array", "No conflict.", "Compiled Images", "Size of the data array"})
        QVERIFY2(text.contains(QString::fromUtf8(section)), section);
}

void TestReport::problemsComeFirst_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // replaces the hall's file; empty: the file is removed
    QTest::addColumn<QStringList>("messages"); // at the top of the report

    QByteArray rules;
    {
        Hall hall;
        hall.dali.SetAccessRules[1].Position = "1441";
        QTemporaryDir tmp;
        const QString path = tmp.filePath("DALI2_Access.xml");
        saveDali2Rules(path, hall.dali.Functions, hall.dali.SetAccessRules);
        rules = readBytes(path);
    }
    QTest::newRow("a check fails") << "DALI2_Access.xml" << rules
                                   << QStringList{"DALI2_Access.xml: Set Access - Error Row 2!! Position Must be "
                                                  "Between 0 and 1440"};
    QTest::newRow("not well-formed") << "BACnet_Master_Access.xml"
                                     << QByteArray("<BACnet_Master_Access><BACnet_Read><row Enable=\"Y\"")
                                     << QStringList{"BACnet_Master_Access.xml", "line 1", "Not compiled: "};
    // A rule below an empty Dev/Sen is no rule: the window would not keep it, and no image is made.
    QTest::newRow("does not compile")
        << "DALI2_Access.xml"
        << QByteArray("<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules><row DeviceSensor=\"\"/><row "
                      "Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Push Button\" Function=\"0 - None\" "
                      "Position=\"3\" ChannelNumber=\"1\" Instance=\"0\" Command=\"0\" TimeSend=\"1\" "
                      "TimeOut=\"1\"/></DALI2_SetAccess_Rules></DALI2_Access>")
        << QStringList{"Not compiled: ", "row 1 has no DeviceSensor",
               "Set Access: row 1 has no \"Dev/Sen\", so the 1 rules below it would not be saved."};
    QTest::newRow("no BACnet type") << "ParGen.xml" << QByteArray()
                                    << QStringList{"BACnet_Master_Access.xml: Select the BACnet Type in the \"Set "
                                                   "Communication\" section"};
}

void TestReport::problemsComeFirst()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const QString path = QDir(tmp.path()).filePath(file);
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    const ReportDocument doc = reportOf(tmp.path(), language("English"));
    const QString head = top(doc);
    QVERIFY2(head.contains("<h2>Problems Found</h2>"), qPrintable(head));
    for (const QString& m : messages)
        QVERIFY2(head.contains(m.toHtmlEscaped()), qPrintable(m + "\n" + head));
    // Still the whole report.
    for (const char* section : {"<h2>Communication</h2>", "<h2>DALI Devices</h2>", "<h2>Set Access Rules</h2>",
             "<h2>BACnet Write Points</h2>", "<h2>Internal Data Array</h2>", "<h2>Compiled Images</h2>"})
        QVERIFY2(doc.html.contains(section), section);
    if (content.isEmpty())
        QVERIFY(doc.html.contains("<td>ParGen.xml</td><td>missing: the defaults apply</td>"));
}

void TestReport::imagesInTheBinFolder()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const QString bin = QDir(tmp.path()).filePath("bin");
    const LanguageTable lang = language("English");
    const auto rowOf = [&](const char* image) {
        const QString html = reportOf(tmp.path(), lang).html;
        const qsizetype at = html.indexOf(QStringLiteral("<td>%1</td>").arg(QLatin1String(image)));
        return at < 0 ? QString() : html.mid(at, html.indexOf("</tr>", at) - at);
    };
    QVERIFY(rowOf("bank1.bin").contains("not there"));

    const CompileResult images = compileConfiguration(ConfigurationFiles::inFolder(tmp.path()));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeImageFiles(bin, images).ok);
    // The checksum the converter checks: the byte sum of bank1.bin before its last four bytes.
    quint32 sum = 0;
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(images.bank1.at(i));
    const QString bank1 = rowOf("bank1.bin");
    QVERIFY2(
        bank1.contains(QStringLiteral("0x%1 (%2)").arg(sum, 8, 16, QLatin1Char('0')).arg(sum), Qt::CaseInsensitive),
        qPrintable(bank1));
    QVERIFY(bank1.contains("2048 bytes") && bank1.contains("the same as compiled"));
    QVERIFY(rowOf("bank2.bin").contains("57600 bytes"));

    QByteArray changed = images.bank2;
    changed[100] = char(changed.at(100) ^ 1);
    QVERIFY(saveFileAtomically(QDir(bin).filePath("bank2.bin"), changed).ok);
    QVERIFY(rowOf("bank2.bin").contains("differs from the compiled image"));
    QVERIFY(rowOf("bank1.bin").contains("the same as compiled"));

    // A FIFO in the place of an image is not opened: the report does not wait for a writer.
    QVERIFY(QFile::remove(QDir(bin).filePath("bank1.bin")));
    QCOMPARE(mkfifo(QFile::encodeName(QDir(bin).filePath("bank1.bin")).constData(), 0600), 0);
    QVERIFY(rowOf("bank1.bin").contains("not there"));
}

void TestReport::reportWritesNothingIntoTheConfiguration()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const auto listing = [&] {
        QStringList entries;
        QDirIterator it(
            tmp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next() + ' ' + QString::number(QFileInfo(it.filePath()).size());
        entries.sort();
        return entries;
    };
    const QStringList before = listing();
    const QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvex-report-%1.pdf").arg(getpid()));
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);
    QFile::remove(pdf);
    QCOMPARE(listing(), before);
}

void TestReport::htmlIsOneSelfContainedPage()
{
    QTemporaryDir tmp;
    Hall hall;
    hall.dali.SetAccessRules[0].Mnemonic = "Hall <button> & \"light\"";
    hall.save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("English"));
    const QString path = tmp.filePath("report.html");
    QVERIFY(writeReport(path, doc).ok);
    const QString html = QString::fromUtf8(readBytes(path));
    QCOMPARE(html, doc.html);
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    QVERIFY(html.contains("<style>"));
    for (const char* external : {"src=", "href=", "url(", "@import", "<script", "<link"})
        QVERIFY2(!html.contains(external, Qt::CaseInsensitive), external);
    // Texts from the files are text, never markup.
    QVERIFY(html.contains("Hall &lt;button&gt; &amp; &quot;light&quot;"));
    QVERIFY(!html.contains("<button>"));
}

void TestReport::failedWriteKeepsTheOldFile()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("English"));

    // A folder that does not exist: the system's reason, and no folder made.
    const SaveResult missing = writeReport(tmp.filePath("gone/report.pdf"), doc);
    QVERIFY(!missing.ok);
    QVERIFY2(missing.error.contains("No such file or directory"), qPrintable(missing.error));
    QVERIFY(!QFileInfo::exists(tmp.filePath("gone")));

    // A folder that cannot be written: the old report stays whole.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString out = tmp.filePath("out");
    QVERIFY(QDir().mkpath(out));
    const QString pdf = QDir(out).filePath("report.pdf");
    QVERIFY(saveFileAtomically(pdf, "the old report").ok);
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const SaveResult readOnly = writeReport(pdf, doc);
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!readOnly.ok);
    QVERIFY2(readOnly.error.contains("ermission"), qPrintable(readOnly.error));
    QCOMPARE(readBytes(pdf), QByteArray("the old report"));
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
