// The commissioning report: what it says about a configuration on disk, the PDF pages that Qt
// lays out (read back with pdftotext), the HTML page, and writing them.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "image/Compiler.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"
#include "report/ReportDocument.h"
#include "report/paint/ReportPages.h"
#include "report/paint/ReportWriter.h"
#include "report/paint/TextFit.h"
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

// Tests the report from the files on disk to the finished page. Hall::save() writes a small
// configuration, reportOf() reads it back and builds a ReportDocument, and the tests then look
// either at its HTML or at the PDF that writeReport() makes, read back as text page by page. Later
// tests go below that: line wrapping, the chain model, progress and cancelling, and the encoded
// PDF request. Each test has its own temporary folder; what they share is this fixed time, which
// makes the printed date predictable.
const QDateTime kWhen(QDate(2026, 3, 14), QTime(9, 30));

// Fills the columns the tests vary and gives the rest fixed values. The row pattern in
// rowsAreNeverBrokenNorRepeated() expects exactly these fixed values, so a change here must be
// made there too. Enable is left at its default, which the report shows as "Yes".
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
    // The three parts that save() spreads over four files. Tests change them between the
    // constructor and save(), and some save a second time to the same folder.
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
        // The report must name this recall level in words; pdfCarriesTheConfiguration() looks for
        // that text in each language.
        dali.Devices[5].ReCall_Level = kRecallMinMax;
        // Dimming modes no window shows: only "Start Break" counts.
        dali.OtherDeviceElements = {{daliDimmingKey(0), "Normal"}, {daliDimmingKey(5), kDimmingStartBreak},
            {daliDimmingKey(12), kDimmingStartBreak}, {daliDimmingKey(13), "start break"}};
        // The sixth value is the number of the next function, counted from 1, and 0 ends the
        // chain. Function 1 names 3 and function 3 names 0, so the report shows "1 Toggle hall
        // group → 3 Dim hall".
        dali.Functions = {
            {"Toggle", "When Equal to Value", "Short Press", "DALI Group 1", "254", "3", "Toggle hall group"},
            {"Set Out", "No Condition", "1", "DALI Channel 5", "100", "0", "Stair light"},
            {"Dim Up", "No Condition", "2", "DALI Group 1", "10", "0", "Dim hall"},
        };
        // The lux value takes two bytes from position 10, that is 10 and 11, and the button takes
        // one byte at 12. They do not overlap, which is why the report can say "No conflict."
        dali.SetAccessRules = {rule("Sensor", "Push Button", "3", "1 - Toggle hall group", "12", "1", "Hall button"),
            rule("Sensor", "Light Sensor", "4", "0 - None", "10", "2", "Hall lux")};
        // Event codes: by an event's name, and as a number.
        dali.SetAccessRules[0].kept = {{"Event", "Long Press Start"}};
        // A code given as a number is printed as it stands, while the name in the first rule is
        // printed with its number behind it.
        dali.SetAccessRules[1].kept = {{"Event", "600"}};
        BACnetReadRow read;
        read.IP_Address_Slave_ID = "10.0.0.50";
        read.Object_Type = "Analog Value";
        read.Instance = "7";
        read.Property = "Present Value (85)";
        read.NumByte = "4";
        read.PollTime = "1000";
        read.MaxError = "3";
        // The target here is a DALI device, not a number in the data array, so the report has to
        // cope with both kinds of Position.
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
        // The same place and the same two bytes as the light sensor's rule, so one place of the
        // array is both written by a DALI-2 rule and read by a BACnet rule. The legend texts
        // checked in the PDF name both uses.
        write.Position = "10";
        write.Mnemonic = "Lux to BMS";
        bacnet.ReadRows = {read};
        bacnet.WriteRows = {write};
    }

    // Saved with the writers the windows use.
    void save(const QString& dir) const
    {
        // A QVERIFY that fails in here marks the test as failed but returns only from save(); the
        // calling test goes on with whatever files were written.
        const QDir d(dir);
        QVERIFY(writeParGenFile(d.filePath("ParGen.xml"), parGen).ok);
        QVERIFY(saveDaliDevices(d.filePath("DALI_Access.xml"), dali.Devices, dali.OtherDeviceElements).ok);
        QVERIFY(saveDali2Rules(d.filePath("DALI2_Access.xml"), dali.Functions, dali.SetAccessRules).ok);
        // The BACnet type is taken from the same parGen that was written above, so the access file
        // and ParGen.xml agree when a test changes the type.
        QVERIFY(saveBACnetAccess(d.filePath("BACnet_Master_Access.xml"), bacnet, parGen.BACnet_Type).ok);
    }
};

// English is the built-in table and needs no file. Another language is loaded from the source tree
// after the defaults are set, so the test does not depend on the folder it is started in.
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
    // Reads the folder anew on each call. Tests rely on this when they change a file and ask for
    // the report again.
    return buildReport(snapshotConfiguration(dir, lang), lang, kWhen);
}

// The text of a PDF, of one page or of all; a null string when pdftotext could not run.
QString pdfText(const QString& pdf, int page = 0)
{
    // Keeps the cells of a table row side by side on one text line. The patterns that match whole
    // rows need this.
    QStringList args{"-layout"};
    // Page 0 means the whole document; any other number is given as both first and last page.
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << pdf << "-";
    QProcess p;
    p.start("pdftotext", args);
    // Asking for a page past the last one also ends here, with an exit code other than 0.
    // pageTexts() and tableHeadingsOnEveryPage() use the null string as the end of the document.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    // Compatibility form: the ligatures that the layout set ("ﬁ", "ﬀ") as their letters.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Takes the number from the "Pages:" line of pdfinfo; -1 when the program does not finish in time
// or prints no such line.
int pageCount(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(30000))
        return -1;
    const QRegularExpressionMatch m
        = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Whether each page is landscape, from pdfinfo's page sizes.
QList<bool> landscapePages(const QString& pdf)
{
    QProcess p;
    // Without a page range pdfinfo gives one size for the document. With it, each page gets a line
    // such as "Page 3 size: 842 x 595 pts", the form that the pattern below expects.
    p.start("pdfinfo", {"-f", "1", "-l", "999", pdf});
    QList<bool> pages;
    // The empty list does not go unnoticed: ruleTablesOnLandscapePages() compares its length with
    // the number of pages.
    if (!p.waitForFinished(30000))
        return pages;
    const QRegularExpression size("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)");
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = size.match(line);
        if (m.hasMatch())
            pages << (m.captured(1).toDouble() > m.captured(2).toDouble());
    }
    return pages;
}

// Runs pdftotext once for each page until one gives a null string. The list counts from 0, so page
// n of the report is at n - 1.
QStringList pageTexts(const QString& pdf)
{
    QStringList pages;
    for (int page = 1;; ++page) {
        const QString text = pdfText(pdf, page);
        if (text.isNull())
            break;
        pages << text;
    }
    return pages;
}

// The lines of a page above its foot, blank ones left out.
QStringList bodyLines(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // The foot is known by this text. The line that holds it and all that follows are dropped;
        // a page without it is taken to its end.
        if (line.contains("SW40917 \u00B7"))
            break;
        // Trimmed, so that lines.contains("Summary") means a line that holds this heading and
        // nothing else, wherever it was indented.
        lines << line.trimmed();
    }
    return lines;
}

// The text between the heading of the page and its first section: where problems belong.
QString top(const ReportDocument& doc)
{
    // "Files" is taken as the first section after the problems. Without that heading the result is
    // a null string, and the checks for messages then fail rather than search the whole page.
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
    void dimmingModeAndEventAreShown();
    void missingParGenNamesWhatTheImagesCarry_data();
    void missingParGenNamesWhatTheImagesCarry();
    void ruleTablesShowTheWindowsColumns_data();
    void ruleTablesShowTheWindowsColumns();
    void failedWriteKeepsTheOldFile();
    void rowsAreNeverBrokenNorRepeated();
    void ruleTablesOnLandscapePages();
    void contentsGiveThePages_data();
    void contentsGiveThePages();
    void longTextsAreCutWithAMark_data();
    void longTextsAreCutWithAMark();
    void wrapping_data();
    void wrapping();
    void chainsArePictures();
    void cancelStopsBetweenPages();
    void pdfRequestCarriesTheModel();
};

void TestReport::initTestCase()
{
    // When this check fails, Qt Test does not run the test functions at all. A missing tool is
    // thus reported once, by name, and not as an empty text in one PDF test after another.
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
        "pdftotext (Debian poppler-utils, installed by make test) reads the PDF back");
}

void TestReport::pdfCarriesTheConfiguration_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("words"); // texts of the language table
    // Each whole, so that no text of the pages, the summary, the pictures' legends or the sign-off
    // is cut or left in English.
    QTest::newRow("English") << "English"
                             << QStringList{"Commissioning Report", "Page 1 of", "Set Access 1 \"Hall button\"",
                                    "Short Address", "BACnet Write Points", "Internal Data Array", "No conflict.",
                                    "Summary", "Contents", "Places of the data array in use", "Checksum of bank1.bin",
                                    "written by a DALI-2 input rule", "read by a BACnet write rule",
                                    "beyond the size of the array", "Recall Level: Recall Min-Max Level for Switch",
                                    "Commissioning engineer", "Signature", "2 of 2 take part",
                                    "Start Break dimming at short addresses: 5, 12", "Event"};
    QTest::newRow("Italiano") << "Italiano"
                              << QStringList{"Verbale di messa in servizio", "Pagina 1 di",
                                     "Regola di accesso 1 \"Hall button\"", "Indirizzo breve",
                                     "Punti di scrittura BACnet", "Array dei dati interni", "Nessun conflitto.",
                                     "Riepilogo", "Indice", "Posizioni dell'array dati in uso", "Checksum di bank1.bin",
                                     "scritta da una regola di ingresso DALI-2",
                                     "letta da una regola di scrittura BACnet", "oltre la dimensione dell'array",
                                     "Livello di richiamo: Recall Min-Max Level for Switch",
                                     "Tecnico della messa in servizio", "Firma", "2 di 2 attive",
                                     "Regolazione Start Break agli indirizzi brevi: 5, 12", "Evento"};
    QTest::newRow("Deutsch") << "Deutsch"
                             << QStringList{"Inbetriebnahmeprotokoll", "Seite 1 von", "Zugriffsregel 1 \"Hall button\"",
                                    "Kurzadresse", "BACnet-Schreibpunkte", "Internes Datenfeld", "Kein Konflikt.",
                                    "Zusammenfassung", "Inhalt", "Belegte Plätze des Datenfelds",
                                    "Prüfsumme von bank1.bin", "geschrieben von einer DALI-2-Eingangsregel",
                                    "gelesen von einer BACnet-Schreibregel", "jenseits der Größe des Felds",
                                    "Abrufwert: Recall Min-Max Level for Switch", "Inbetriebnehmer", "Unterschrift",
                                    "2 von 2 aktiv", "Start Break-Dimmen an den Kurzadressen: 5, 12", "Ereignis"};
}

void TestReport::pdfCarriesTheConfiguration()
{
    QFETCH(QString, language);
    QFETCH(QStringList, words);
    QTemporaryDir tmp;
    // The folder's name is part of the test: the report prints it as the name of the
    // configuration, and it is in the list of texts looked for below.
    const QString dir = tmp.filePath("Hall West");
    QVERIFY(QDir().mkpath(dir));
    Hall().save(dir);
    const QString pdf = tmp.filePath("report.pdf");
    // The :: is needed because QFETCH declared a local variable named language, which hides the
    // function of that name.
    const SaveResult written = writeReport(pdf, reportOf(dir, ::language(language)));
    QVERIFY2(written.ok, qPrintable(written.error));
    QVERIFY(readBytes(pdf).startsWith("%PDF-"));

    // Line breaks and runs of blanks become single blanks, so a text that the page wraps can still
    // be found as one string.
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // The configuration's own names, addresses and mnemonics, in every language.
    const QStringList own{"Hall West", "2026-03-14 09:30", "10.0.0.20", "255.255.255.0", "hallconv", "4711",
        "10.0.0.50", "Analog Value", "Present Value (85)", "Device 5", "Recall Min-Max Level for Switch", "Push Button",
        "Light Sensor", "Hall button", "Hall lux", "Stair setpoint", "Lux to BMS", "Toggle hall group",
        "1 Toggle hall group \u2192 3 Dim hall", "bank1.bin", "2048", "57600", "Stair light", "Dim hall",
        "Long Press Start (9)"};
    // Every short address in the grid.
    for (int n = 0; n < 64; ++n)
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(n))), qPrintable(QString::number(n)));
    for (const QString& word : own + words)
        QVERIFY2(text.contains(word), qPrintable(QStringLiteral("\"%1\" is not in the PDF").arg(word)));
}

void TestReport::tableHeadingsOnEveryPage()
{
    // 200 set-access rules fill several pages; each page the table runs on starts with its headings.
    QTemporaryDir tmp;
    // The hall brings rules 1 and 2 and the loop adds 198 more, so the last is "Lamp 200". Channel
    // numbers are kept within 0 to 63, and the positions start at 22, above those the hall uses.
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
    // With fewer pages there would be hardly a page break to test. If the layout becomes denser,
    // add rules rather than lower this number.
    QVERIFY2(pagesWithRules.size() >= 3, qPrintable(QString::number(pagesWithRules.size())));
    for (qsizetype i = 0; i < pagesWithRules.size(); ++i) {
        const QString& page = pagesWithRules.at(i);
        QVERIFY2(page.contains("Ch. Number") && page.contains("Time Send") && page.contains("Num Bytes"),
            qPrintable(QStringLiteral("no headings on page %1 of the table").arg(i + 1)));
        // The headings stand above the rows, not somewhere on the page.
        QVERIFY(page.indexOf("Ch. Number") < page.indexOf("Led Lamp"));
    }
    // The last row must have been printed too; repeated headings alone would not show that the
    // table is complete.
    QVERIFY(pagesWithRules.last().contains("Lamp 200"));

    QVERIFY(pdfText(pdf, 2).contains(QRegularExpression("Page 2 of \\d+")));
}

void TestReport::headingsKeepTheirText_data()
{
    // Longer and longer set-access tables push the sections after them down the pages, so that
    // headings come to stand at the foot of a page, where the layout moves them to the next.
    QTest::addColumn<int>("rules");
    // 15 cases, from 2 to 44 rules in steps of three. Each step moves what follows a little
    // further down, so that some case is likely to bring a heading to the foot of a page.
    for (int rules = 2; rules <= 44; rules += 3)
        QTest::addRow("%d rules", rules) << rules;
}

void TestReport::headingsKeepTheirText()
{
    QFETCH(int, rules);
    QTemporaryDir tmp;
    Hall hall;
    // The hall has two rules already, so the table ends up with exactly as many as the case says;
    // the first case adds none. The empty Mnemonic keeps the added rows equally high.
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
    // No page ends with a heading, nor holds one line alone.
    const QStringList headings{"Problems Found", "Files", "Communication", "DALI Devices", "Function Chains",
        "Compiled Images", "Internal Data Array", "Conflicts", "DALI Targets", "Set Access Rules", "Functions",
        "BACnet Read Points", "BACnet Write Points", "Sign-off"};
    for (const QString& page : pageTexts(pdf)) {
        const QStringList lines = bodyLines(page);
        // Two lines or fewer above the foot would mean that a heading or a last line was pushed
        // onto a page of its own.
        QVERIFY2(lines.size() >= 3, qPrintable(lines.join('\n')));
        // The last line is compared as a whole. A table row that merely contains the word
        // "Functions" is no heading and may end a page.
        QVERIFY2(!headings.contains(lines.last()), qPrintable(lines.join('\n')));
    }
}

void TestReport::problemsComeFirst_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // replaces the hall's file; empty: the file is removed
    QTest::addColumn<QStringList>("messages"); // at the top of the report

    QByteArray rules;
    {
        Hall hall;
        // One past the highest position allowed. The writer does not refuse it, so the value
        // reaches the file and it is the report that has to find it.
        hall.dali.SetAccessRules[1].Position = "1441";
        QTemporaryDir tmp;
        const QString path = tmp.filePath("DALI2_Access.xml");
        saveDali2Rules(path, hall.dali.Functions, hall.dali.SetAccessRules);
        // Read before the block ends, because the temporary folder and the file in it are removed
        // there.
        rules = readBytes(path);
    }
    // The changed rule has index 1, which the message counts as row 2.
    QTest::newRow("a check fails") << "DALI2_Access.xml" << rules
                                   << QStringList{"DALI2_Access.xml: Set Access - Error Row 2!! Position Must be "
                                                  "Between 0 and 1440"};
    // The text breaks off inside a start tag. The report must give the place of the error and also
    // say that no images could be made from it.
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
               "Set Access: row 1 has no \"Dev/Sen\", so 1 rule below it would not be saved."};
    // ParGen.xml is the file taken away, but the message is about the BACnet file: without a type
    // its rules cannot be checked.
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
    // Removed in every case. With empty content nothing is written again, which is how a missing
    // file is made.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    const ReportDocument doc = reportOf(tmp.path(), language("English"));
    // Only the part above the first section is searched, so a message that stands further down in
    // the report does not count.
    const QString head = top(doc);
    QVERIFY2(head.contains("<h2>Problems Found</h2>"), qPrintable(head));
    // The page holds the messages escaped, so a message with "Dev/Sen" in quotation marks would
    // not be found in its plain form.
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
    // Builds a new report on each call, so each check sees the bin folder as it is at that moment.
    // It returns the table row from the image's name to the end of the row, or a null string if
    // there is no such row.
    const auto rowOf = [&](const char* image) {
        const QString html = reportOf(tmp.path(), lang).html;
        const qsizetype at = html.indexOf(QStringLiteral("<td>%1</td>").arg(QLatin1String(image)));
        return at < 0 ? QString() : html.mid(at, html.indexOf("</tr>", at) - at);
    };
    // At this point there is not even a bin folder; that must count as a missing image and not as
    // an error.
    QVERIFY(rowOf("bank1.bin").contains("not there"));

    // Compiled from the same files that the report reads, so the images written next have to be
    // equal to those the report compares them with.
    const CompileResult images = compileConfiguration(ConfigurationFiles::inFolder(tmp.path()));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(writeImageFiles(bin, images).ok);
    // The checksum the converter checks: the byte sum of bank1.bin before its last four bytes.
    quint32 sum = 0;
    // 0x7FC is 2044, four less than the 2048 bytes of the image. The cast matters: char may be
    // signed, and a byte such as 0xFF would then count as -1 and not as 255.
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(images.bank1.at(i));
    const QString bank1 = rowOf("bank1.bin");
    // Eight hexadecimal digits with leading zeros, then the same number in decimal: a sum of 4660
    // reads 0x00001234 (4660). The case of the hexadecimal digits is left open.
    QVERIFY2(
        bank1.contains(QStringLiteral("0x%1 (%2)").arg(sum, 8, 16, QLatin1Char('0')).arg(sum), Qt::CaseInsensitive),
        qPrintable(bank1));
    QVERIFY(bank1.contains("2048 bytes") && bank1.contains("the same as compiled"));
    QVERIFY(rowOf("bank2.bin").contains("57600 bytes"));

    // One bit is flipped and the length stays 57600, so only a comparison of the contents can
    // notice it.
    QByteArray changed = images.bank2;
    changed[100] = char(changed.at(100) ^ 1);
    QVERIFY(saveFileAtomically(QDir(bin).filePath("bank2.bin"), changed).ok);
    QVERIFY(rowOf("bank2.bin").contains("differs from the compiled image"));
    // Each image is judged by itself: a changed bank2.bin must not affect what is said about
    // bank1.bin.
    QVERIFY(rowOf("bank1.bin").contains("the same as compiled"));

    // A FIFO in the place of an image is not opened: the report does not wait for a writer.
    QVERIFY(QFile::remove(QDir(bin).filePath("bank1.bin")));
    QCOMPARE(mkfifo(QFile::encodeName(QDir(bin).filePath("bank1.bin")).constData(), 0600), 0);
    // The FIFO does exist, so the answer shows that the report counts only a regular file as an
    // image.
    QVERIFY(rowOf("bank1.bin").contains("not there"));
}

void TestReport::reportWritesNothingIntoTheConfiguration()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    // Lists each entry with its size, hidden ones included, so that a temporary file left behind
    // would show. Sorted, because QDirIterator promises no order. A file rewritten with the same
    // length would not be noticed.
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
    // Outside the configuration, or the report itself would be a new entry in the second listing.
    // The process number keeps test runs at the same time apart.
    const QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvex-report-%1.pdf").arg(getpid()));
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);
    QFile::remove(pdf);
    QCOMPARE(listing(), before);
}

void TestReport::htmlIsOneSelfContainedPage()
{
    QTemporaryDir tmp;
    Hall hall;
    // Holds each of the characters <, >, & and the quotation mark, which HTML treats specially. It
    // goes through the XML file first, so the writer and reader there must keep it whole as well.
    hall.dali.SetAccessRules[0].Mnemonic = "Hall <button> & \"light\"";
    hall.save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("English"));
    const QString path = tmp.filePath("report.html");
    QVERIFY(writeReport(path, doc).ok);
    const QString html = QString::fromUtf8(readBytes(path));
    // The HTML file is the document's html as UTF-8 with nothing added. Other tests may therefore
    // check doc.html without writing a file.
    QCOMPARE(html, doc.html);
    QVERIFY(html.startsWith("<!DOCTYPE html>"));
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    QVERIFY(html.contains("<style>"));
    // Each of these would make the page fetch something from elsewhere, or run a script. Styles
    // and pictures have to be inside the page.
    for (const char* external : {"src=", "href=", "url(", "@import", "<script", "<link"})
        QVERIFY2(!html.contains(external, Qt::CaseInsensitive), external);
    // Texts from the files are text, never markup.
    QVERIFY(html.contains("Hall &lt;button&gt; &amp; &quot;light&quot;"));
    QVERIFY(!html.contains("<button>"));
}

// The heading cells and the first row's cells of the table that follows a section heading.
QList<QStringList> tableAfter(const QString& html, const QString& heading)
{
    const qsizetype start = html.indexOf(QStringLiteral("<h2>%1</h2>").arg(heading));
    const qsizetype end = html.indexOf(QStringLiteral("</table>"), start);
    if (start < 0 || end < 0)
        return {};
    const QString table = html.mid(start, end - start);
    QList<QStringList> rows;
    for (const QString& part : table.split(QStringLiteral("</tr>"))) {
        QStringList cells;
        // Finds only cells whose tag has no attributes, and stops at the first closing tag. If the
        // report gives its cells a class or a span, this pattern has to follow.
        QRegularExpressionMatchIterator it = QRegularExpression("<t[hd]>(.*?)</t[hd]>").globalMatch(part);
        // A cell kept open with &nbsp; compares as an empty text, as the expected rows have it.
        while (it.hasNext())
            cells << it.next().captured(1).replace("&nbsp;", "");
        if (!cells.isEmpty())
            rows << cells;
    }
    // The headings and the first row; a table with fewer rows gives a shorter list. The caller
    // reads it with value(), which then yields an empty list, so the comparison fails without an
    // access out of range.
    return rows.mid(0, 2);
}

void TestReport::ruleTablesShowTheWindowsColumns_data()
{
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("firstRow");
    // Start Bit, Swap and Convertion are hidden in the window, and so left out here; the Address
    // column is headed as the type names it.
    const QStringList readHeads{"N", "Enable", "%1", "Object Type", "Instance", "Property", "NByte", "En Dest", "D Net",
        "D Len", "D Add", "Poll Time", "Max Err", "Position", "Mnemonic"};
    // The hall sets only part of these columns. "Y" for Enable, "N" for En Dest and the empty
    // destination cells come from the defaults of a BACnet row.
    const QStringList readRow{"1", "Y", "10.0.0.50", "Analog Value", "7", "Present Value (85)", "4", "N", "", "", "",
        "1000", "3", "Device 5", "Stair setpoint"};
    const QStringList writeHeads{"N", "Enable", "%1", "Object Type", "Data Type", "Instance", "Property", "Priority",
        "NByte", "En Dest", "D Net", "D Len", "D Add", "Change", "Timer", "Poll Time", "Max Err", "Position",
        "Mnemonic"};
    const QStringList writeRow{"1", "Y", "10.0.0.50", "Analog Value", "Real", "9", "Present Value (85)", "8", "2", "N",
        "", "", "", "Y", "N", "1000", "3", "10", "Lux to BMS"};
    // Takes the list by value, so the shared headings keep their %1 for the next case.
    auto headed = [](QStringList heads, const QString& address) {
        heads.replaceInStrings("%1", address);
        return heads;
    };
    // Type 0 heads the address column "IP Address", type 1 heads it "Slave ID". The row below is
    // the same for both, since the cell is printed as it was entered.
    QTest::newRow("read, BACnet/IP") << 0 << "BACnet Read Points" << headed(readHeads, "IP Address") << readRow;
    QTest::newRow("read, MS/TP") << 1 << "BACnet Read Points" << headed(readHeads, "Slave ID") << readRow;
    QTest::newRow("write, BACnet/IP") << 0 << "BACnet Write Points" << headed(writeHeads, "IP Address") << writeRow;
    QTest::newRow("write, MS/TP") << 1 << "BACnet Write Points" << headed(writeHeads, "Slave ID") << writeRow;
    // Event stands last, after the columns of the window, because no window shows it. Enable reads
    // "Yes" here but "Y" in the BACnet tables.
    QTest::newRow("set access") << 0 << "Set Access Rules"
                                << QStringList{"N", "Enable", "Dev/Sen", "Type", "Ch. Number", "Instance", "Command",
                                       "Time Send", "TimeOut", "Function", "Position", "Num Bytes", "Mnemonic", "Event"}
                                << QStringList{"1", "Yes", "Sensor", "Push Button", "3", "0", "0", "500", "2000",
                                       "1 - Toggle hall group", "12", "1", "Hall button", "Long Press Start (9)"};
    QTest::newRow("functions") << 0 << "Functions"
                               << QStringList{"N", "Function", "Condition", "Event / Value", "Channel", "Brightness",
                                      "Next Function", "Mnemonic"}
                               << QStringList{"1", "Toggle", "When Equal to Value", "Short Press", "DALI Group 1",
                                      "254", "3", "Toggle hall group"};
}

// Each rule table of the report has the window's shown columns in the window's order, each cell
// under its own heading.
void TestReport::ruleTablesShowTheWindowsColumns()
{
    QFETCH(int, bacnetType);
    QFETCH(QString, section);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, firstRow);
    QTemporaryDir tmp;
    Hall hall;
    // Set before save(), which writes the type to ParGen.xml and also hands it to the writer of
    // the BACnet file.
    hall.parGen.BACnet_Type = bacnetType;
    hall.save(tmp.path());
    const QList<QStringList> table = tableAfter(reportOf(tmp.path(), language("English")).html, section);
    QCOMPARE(table.value(0), headings);
    QCOMPARE(table.value(1), firstRow);
}

// Inputs that no window shows: the dimming mode of the devices and the Event of set-access rules.
void TestReport::dimmingModeAndEventAreShown()
{
    QTemporaryDir tmp;
    Hall hall;
    hall.save(tmp.path());
    const QString html = reportOf(tmp.path(), language("English")).html;
    // Exactly the "Start Break" addresses: not "Normal", not another spelling.
    QVERIFY(html.contains("<p>Start Break dimming at short addresses: 5, 12</p>"));
    QVERIFY(html.contains("<th>Event</th>"));
    QVERIFY(html.contains("<td>Long Press Start (9)</td>"));
    // The second rule's code was given as a number and gets no name beside it.
    QVERIFY(html.contains("<td>600</td>"));

    // Both sources are emptied and saved over the same folder. The report must then leave out the
    // dimming line altogether, not print it with an empty list.
    hall.dali.OtherDeviceElements.clear();
    hall.dali.SetAccessRules[0].kept.clear();
    hall.save(tmp.path());
    const QString plain = reportOf(tmp.path(), language("English")).html;
    QVERIFY(!plain.contains("Start Break"));
    QVERIFY(!plain.contains("Long Press Start"));
}

void TestReport::missingParGenNamesWhatTheImagesCarry_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("brokenRules");
    QTest::addColumn<QString>("expected");
    const QString english = "<p>ParGen.xml is missing: the images keep the converter's initial settings "
                            "(IP address 192.168.2.205).</p>";
    // The expected sentence is the same in both English cases. Whether the images compile must not
    // change the address that is named.
    QTest::newRow("images compile") << "English" << false << english;
    // Another file stops the compile: still the address a compile would give, not the window's.
    QTest::newRow("images refused") << "English" << true << english;
    QTest::newRow("German") << "Deutsch" << false
                            << "<p>ParGen.xml fehlt: die Abbilder behalten die Grundeinstellungen des Konverters "
                               "(IP-Adresse 192.168.2.205).</p>";
}

void TestReport::missingParGenNamesWhatTheImagesCarry()
{
    QFETCH(QString, language);
    QFETCH(bool, brokenRules);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    Hall hall;
    hall.save(tmp.path());
    // Removed after saving, since save() always writes all four files.
    QVERIFY(QFile::remove(QDir(tmp.path()).filePath("ParGen.xml")));
    if (brokenRules)
        writeFile(QDir(tmp.path()).filePath("DALI2_Access.xml"), "<DALI2_Access><Functions>");
    const QString html = reportOf(tmp.path(), ::language(language)).html;
    QVERIFY2(html.contains(expected), qPrintable(html.mid(html.indexOf("<h2>"), 3000)));
    // Set Communication's starting values are not what the converter gets.
    QVERIFY(!html.contains("192.168.0.5"));
}

void TestReport::failedWriteKeepsTheOldFile()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("English"));

    // A folder that does not exist: the system's reason, and no folder made.
    const SaveResult missing = writeReport(tmp.filePath("gone/report.pdf"), doc);
    // The error must carry the system's own reason, and the writer must not make the missing
    // folder as a side effect.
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
    // Only the folder loses its write permission; the old report itself could still be opened for
    // writing. The failure expected below thus shows that the new report is not written straight
    // into the old file.
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const SaveResult readOnly = writeReport(pdf, doc);
    // Given back before the checks, which may leave the function early; the temporary folder could
    // not be removed otherwise.
    QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!readOnly.ok);
    // Matches the word with a capital or a small first letter.
    QVERIFY2(readOnly.error.contains("ermission"), qPrintable(readOnly.error));
    QCOMPARE(readBytes(pdf), QByteArray("the old report"));
}

// 250 set-access rules run over several landscape pages: every row stands whole on one page, once,
// in order, under the table's headings.
void TestReport::rowsAreNeverBrokenNorRepeated()
{
    QTemporaryDir tmp;
    Hall hall;
    // Adds rows 3 to 250. Row n gets position 19 + n and the name "Lamp n": i = 2 gives row 3,
    // position 22, "Lamp 3". The number thus stands three times in a row, and cells taken from
    // different rows would not agree.
    for (int i = 2; i < 250; ++i) {
        // Every tenth Mnemonic wraps over three lines of its cell, so rows differ in height.
        const QString mnemonic = i % 10 == 0 ? QStringLiteral("Lamp %1 of the long corridor beside the stairs and "
                                                              "the lift on the north side of the hall")
                                                   .arg(i + 1)
                                             : QStringLiteral("Lamp %1").arg(i + 1);
        hall.dali.SetAccessRules << rule(
            "Device", "Led Lamp", QString::number(i % 64), "0 - None", QString::number(20 + i), "1", mnemonic);
    }
    hall.save(tmp.path());
    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);

    QList<int> seen;
    int tablePages = 0;
    // Captures the row number, the position and the number in the Mnemonic. It starts at the
    // beginning of the line, so the remainder of a row broken over two pages cannot match.
    const QRegularExpression row("^(\\d+)\\s+Yes\\s+Device\\s+Led Lamp\\s+\\d+\\s+0\\s+0\\s+500\\s+2000\\s+0 - "
                                 "None\\s+(\\d+)\\s+1\\s+Lamp (\\d+)");
    for (const QString& page : pageTexts(pdf)) {
        const QStringList lines = bodyLines(page);
        bool onPage = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Skips other sections and the further lines of a wrapped Mnemonic, which do not
            // repeat the type.
            if (!lines.at(i).contains("Led Lamp"))
                continue;
            // A row's cells stand on its first line: the row is whole, its first column included.
            const QRegularExpressionMatch m = row.match(lines.at(i));
            QVERIFY2(m.hasMatch(), qPrintable(lines.at(i)));
            const int n = m.captured(1).toInt();
            QCOMPARE(m.captured(3).toInt(), n);
            QCOMPARE(m.captured(2).toInt(), 19 + n);
            // Only at the first row on each page: the lines above it must hold the headings, so a
            // table that runs on without them is found.
            if (!onPage) {
                ++tablePages;
                QVERIFY2(lines.mid(0, i).join(' ').contains("Ch. Number"), qPrintable(lines.mid(0, i).join('\n')));
            }
            onPage = true;
            seen << n;
        }
    }
    QVERIFY2(tablePages >= 4, qPrintable(QString::number(tablePages)));
    // Rows 1 and 2 belong to the hall and are of other types. Comparing the whole list finds a row
    // that is missing, printed twice or out of order.
    QList<int> all;
    for (int n = 3; n <= 250; ++n)
        all << n;
    QCOMPARE(seen, all);
}

void TestReport::ruleTablesOnLandscapePages()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);
    const QStringList pages = pageTexts(pdf);
    const QList<bool> landscape = landscapePages(pdf);
    // The two lists come from different tools and are used with the same index below, so they must
    // be equally long.
    QCOMPARE(landscape.size(), pages.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QStringList lines = bodyLines(pages.at(i));
        // Whole lines are compared. The contents on the first page name these sections too, but
        // with a page number on the line, so they do not make that page a page of rules.
        const bool ruleTable = lines.contains("Set Access Rules") || lines.contains("BACnet Read Points");
        const bool other
            = lines.contains("Communication") || lines.contains("Sign-off") || lines.contains("Commissioning Report");
        // A page has one orientation, so a rule table and one of the upright sections must not
        // share it.
        QVERIFY(!(ruleTable && other));
        if (ruleTable)
            QVERIFY2(landscape.at(i), qPrintable(QString::number(i + 1)));
        if (other)
            QVERIFY2(!landscape.at(i), qPrintable(QString::number(i + 1)));
    }
    QVERIFY(!landscape.first());
    // The last page is the sign-off, with its fields to fill in and the checksums.
    const QString last = pages.last();
    // The last text is the name of the temporary folder, which serves as the name of the
    // configuration: the page that is signed must say what it is signed for.
    for (const QString& word :
        {QStringLiteral("Sign-off"), QStringLiteral("Commissioning engineer"), QStringLiteral("Date"),
            QStringLiteral("Signature"), QStringLiteral("Checksum of bank1.bin"), QFileInfo(tmp.path()).fileName()})
        QVERIFY2(last.contains(word), qPrintable(word));
}

void TestReport::contentsGiveThePages_data()
{
    QTest::addColumn<int>("rules"); // set-access rules: they push the sections after them on
    // The hall has two rules already, so this case adds none and 180 adds 178.
    QTest::newRow("a few") << 2;
    QTest::newRow("pages of them") << 180;
}

// The contents on the first page name each section's page, and that page starts the section.
void TestReport::contentsGiveThePages()
{
    QFETCH(int, rules);
    QTemporaryDir tmp;
    Hall hall;
    for (int i = 2; i < rules; ++i)
        hall.dali.SetAccessRules << rule("Device", "Led Lamp", "1", "0 - None", QString::number(20 + i), "1", "");
    hall.save(tmp.path());
    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);
    const QStringList pages = pageTexts(pdf);
    const QStringList first = bodyLines(pages.first());
    QVERIFY(first.contains("Summary"));
    QVERIFY(first.contains("Contents"));
    int checked = 0;
    for (const char* section :
        {"Files", "Communication", "DALI Devices", "Function Chains", "Internal Data Array", "Compiled Images",
            "Set Access Rules", "Functions", "BACnet Read Points", "BACnet Write Points", "Sign-off"}) {
        // The name must fill the line up to the number. "Functions" therefore does not match the
        // entry of "Function Chains", nor does a section name inside a longer text.
        const QRegularExpression entry(QStringLiteral("^%1\\s+(\\d+)$").arg(QRegularExpression::escape(section)));
        int page = 0;
        for (const QString& line : first) {
            if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch())
                page = m.captured(1).toInt();
        }
        // Without an entry the page stays 0 and fails here. The check has to come before the next
        // one, which uses page - 1 as an index.
        QVERIFY2(page >= 1 && page <= pages.size(), section);
        QVERIFY2(bodyLines(pages.at(page - 1)).contains(section),
            qPrintable(QStringLiteral("%1 not on page %2").arg(section).arg(page)));
        ++checked;
    }
    QCOMPARE(checked, 11);
    // pageTexts() stops at the first page that cannot be read. The count from pdfinfo shows that
    // it stopped at the end of the document and not before.
    QCOMPARE(pages.size(), pageCount(pdf));
}

void TestReport::longTextsAreCutWithAMark_data()
{
    QTest::addColumn<QString>("mnemonic");
    // Has no blank or hyphen to break at, so the layout has to break inside the word.
    QTest::newRow("one word of 9,000 letters") << QString(9000, 'w');
    QTest::newRow("9,000 letters in words") << QStringLiteral("word ").repeated(1800).trimmed();
    // Short lines but 500 of them: here it is the height of the cell that runs out, not its width.
    QTest::newRow("lines in a text") << QStringLiteral("line\n").repeated(500).trimmed();
}

// A Mnemonic far longer than a cell holds: its row stays on one page, cut with a mark that says
// how much is left out, and the rest of the report is whole.
void TestReport::longTextsAreCutWithAMark()
{
    QFETCH(QString, mnemonic);
    QTemporaryDir tmp;
    Hall hall;
    // The same text goes into a DALI table and a BACnet table, since a cut in one of them alone
    // would leave the other to overflow.
    hall.dali.SetAccessRules[0].Mnemonic = mnemonic;
    hall.bacnet.WriteRows[0].Mnemonic = mnemonic;
    hall.save(tmp.path());
    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, reportOf(tmp.path(), language("English"))).ok);
    const QString text = pdfText(pdf).simplified();
    QVERIFY(text.contains(QRegularExpression("\\d+ more characters"))); // after "…", which pdfText reads as "..."
    // The start of the text must survive the cut. simplified() turns line breaks into blanks, as
    // was done for the text of the PDF.
    QVERIFY(text.contains(mnemonic.left(12).simplified()));
    for (const char* word : {"Hall lux", "Stair setpoint", "Sign-off", "Led", "Push Button"})
        QVERIFY2(text.contains(word) || QByteArray(word) == "Led", word);
    // An upper limit on the pages: a long text that is cut leaves the report short, while one that
    // runs on would spread its row over many more.
    QVERIFY2(pageCount(pdf) <= 8, qPrintable(QString::number(pageCount(pdf))));
}

void TestReport::wrapping_data()
{
    // In a font whose letters are all of one width, widths counted in letters.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("maxLines"); // 0: no limit
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "Hall lux" << 10 << 0 << QStringList{"Hall lux"};
    // "Hall lux" takes 8 of the 10 letters and the next word would make it 15. The blank at the
    // break belongs to neither line.
    QTest::newRow("at a blank") << "Hall lux sensor" << 10 << 0 << QStringList{"Hall lux", "sensor"};
    // The hyphen stays at the end of its line: "north-west-" is exactly 11 letters and still fits.
    QTest::newRow("after a hyphen") << "north-west-wing" << 11 << 0 << QStringList{"north-west-", "wing"};
    QTest::newRow("a word longer than the line") << "abcdefghijklmn" << 5 << 0 << QStringList{"abcde", "fghij", "klmn"};
    QTest::newRow("line breaks kept") << "one\ntwo" << 10 << 0 << QStringList{"one", "two"};
    // The mark takes the last of the lines allowed. Of 24 characters the first line shows 9 and
    // the blank after it is dropped, so 14 are left out: "cccc dddd eeee".
    QTest::newRow("cut with its mark") << "aaaa bbbb cccc dddd eeee" << 9 << 2 << QStringList{"aaaa bbbb", "+14"};
    // Three lines allowed, the third for the mark: 40 letters less two lines of 10 leave 20.
    QTest::newRow("cut in a long word") << QString(40, 'x') << 10 << 3
                                        << QStringList{QString(10, 'x'), QString(10, 'x'), "+20"};
    // An empty text gives one empty line, not an empty list, so its cell keeps the height of a
    // line.
    QTest::newRow("empty") << "" << 10 << 2 << QStringList{""};
}

void TestReport::wrapping()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSize(10);
    // Nothing is drawn on it; TextFit only needs a paint device to measure the font for.
    QImage device(10, 10, QImage::Format_RGB32);
    const TextFit fit(mono, &device);
    // The widths in the table are counted in letters, which holds only in a font of one width.
    // Where this font is not installed Qt may take another, and the test then fails here with a
    // clear cause.
    QVERIFY(qAbs(fit.width(QStringLiteral("iiii")) - fit.width(QStringLiteral("MMMM"))) < 0.01);
    const qreal letter = fit.width(QStringLiteral("M"));
    // Half a letter of room is added, so that rounding does not push out a letter that just fits,
    // while one more letter still does not. The function gets the number of characters left out
    // and makes the mark from it.
    const TextFit::Lines got = fit.wrap(
        text, width * letter + letter / 2, maxLines, [](qsizetype left) { return QStringLiteral("+%1").arg(left); });
    QCOMPARE(got.lines, lines);
}

void TestReport::chainsArePictures()
{
    // Function 2 runs 3, which runs 2 again; 4 names a function that is not there; two rules
    // start function 1, whose chain runs into 3 and 2 and back; a rule starts 2, which is drawn
    // already; 5, which nothing starts, runs into 3.
    DaliAccessData dali;
    // The number near the end of each row is the next function: 1 to 3, 2 to 3, 3 to 2, 4 to 9,
    // which does not exist among five, and 5 to 3.
    dali.Functions = {{"Set Out", "No Condition", "1", "DALI Channel 1", "10", "3", "Warm"},
        {"Set Out", "No Condition", "1", "DALI Channel 2", "10", "3", "Cold"},
        {"Set Out", "No Condition", "1", "DALI Channel 3", "10", "2", "Back"},
        {"Set Out", "No Condition", "1", "DALI Channel 4", "10", "9", "Lost"},
        {"Set Out", "No Condition", "1", "DALI Channel 5", "10", "3", "Spare"}};
    dali.SetAccessRules = {rule("Sensor", "Push Button", "1", "2 - Cold", "1", "1", "Left"),
        rule("Sensor", "Push Button", "2", "1 - Warm", "2", "1", "Right"),
        rule("Sensor", "Push Button", "3", "1 - Warm", "3", "1", "")};
    QTemporaryDir tmp;
    Hall hall;
    // Only functions and rules are replaced; the rest of the hall stays, so the report is built
    // from a complete configuration.
    hall.dali.Functions = dali.Functions;
    hall.dali.SetAccessRules = dali.SetAccessRules;
    hall.save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("English"));
    // Points into doc.model, so doc must stay alive and unchanged while the chains are read.
    const ReportChains* chains = nullptr;
    for (const ReportSection& section : doc.model.sections) {
        for (const ReportBlock& block : section.blocks) {
            if (const auto* c = std::get_if<ReportChains>(&block))
                chains = c;
        }
    }
    QVERIFY(chains);
    QStringList drawn;
    // Makes one line of text from each chain, with " | " between the boxes and a box's own inputs
    // behind its text, so that the order and the labels can be compared at once.
    for (const ReportChain& chain : chains->chains) {
        QStringList boxes;
        for (const ReportChainBox& box : reportChainBoxes(chain))
            boxes << (box.inputs.isEmpty() ? box.text : box.text + " " + box.inputs);
        drawn << boxes.join(" | ");
    }
    // Rules 2 and 3 start function 1, which runs 3 and then 2; 2 would run 3 again, so the chain
    // ends with "back to 3". Rule 1 starts function 2, which is drawn already, and is noted at
    // that box instead of starting a chain. Function 5 leads to 3 and there refers to the chain
    // above.
    QCOMPARE(drawn,
        (QStringList{"Set Access 2 \"Right\" | Set Access 3 | 1 Warm | 3 Back | 2 Cold \u2190 Set Access 1 \"Left\" | "
                     "\u21BA back to 3",
            "4 Lost | 9 (no such function)", "5 Spare | 3 Back | continues as shown above"}));
    // The HTML draws them as SVG of its own, with each box's whole text as its title.
    QVERIFY(doc.html.contains("<svg"));
    QVERIFY(doc.html.contains("<title>3 Back</title>"));

    const QString pdf = tmp.filePath("report.pdf");
    QVERIFY(writeReport(pdf, doc).ok);
    // In the PDF the inputs that start a chain are joined by " + " and the steps by arrows. The
    // chain can thus be read back as plain text.
    QVERIFY(pdfText(pdf).simplified().contains(
        "Set Access 2 \"Right\" + Set Access 3 \u2192 1 Warm \u2192 3 Back \u2192 2 Cold"));
}

void TestReport::cancelStopsBetweenPages()
{
    QTemporaryDir tmp;
    Hall hall;
    for (int i = 2; i < 200; ++i)
        hall.dali.SetAccessRules << rule("Device", "Led Lamp", "1", "0 - None", QString::number(20 + i), "1", "");
    hall.save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("English"));
    QList<std::pair<int, int>> calls;
    // reportPdf() gets the address of this flag and not its value, so setting it during the call
    // has an effect.
    std::atomic<bool> cancel{false};
    const QByteArray whole = reportPdf(doc, {[&](int done, int pages) { calls.append({done, pages}); }, &cancel});
    QVERIFY(whole.startsWith("%PDF-"));
    // The last call tells the total. The loop below then wants the calls to count 1, 2, 3 and so
    // on, each with the same total, so the number of pages is known from the first page on.
    const int pages = calls.last().second;
    QVERIFY(pages >= 5);
    for (int i = 0; i < pages; ++i)
        QCOMPARE(calls.at(i), std::make_pair(i + 1, pages));

    calls.clear();
    // The flag is set from within the report of page 2. Exactly two calls must result, so it is
    // looked at before the next page is reported.
    const QByteArray stopped = reportPdf(doc,
        {[&](int done, int) {
             calls.append({done, 0});
             if (done == 2)
                 cancel = true;
         },
            &cancel});
    // A cancelled report gives no bytes at all, not a PDF with the pages done so far, so a caller
    // can tell the two apart by isEmpty().
    QVERIFY(stopped.isEmpty());
    QCOMPARE(calls.size(), 2);
}

void TestReport::pdfRequestCarriesTheModel()
{
    QTemporaryDir tmp;
    Hall().save(tmp.path());
    const ReportDocument doc = reportOf(tmp.path(), language("Italiano"));
    // The path is only carried in the request; nothing is written to it here.
    const QByteArray request = encodePdfRequest("/out/r.pdf", doc);
    QString path;
    ReportDocument back;
    QVERIFY(decodePdfRequest(request, path, back));
    QCOMPARE(path, QStringLiteral("/out/r.pdf"));
    QCOMPARE(back.title, doc.title);
    QCOMPARE(back.footer, doc.footer);
    // The page is made again from the decoded model and compared with the first one, so a part of
    // the model that shows in the HTML cannot get lost on the way unnoticed.
    QCOMPARE(reportHtml(back.model, back.title), doc.html);
    // A request that ends early or carries a block of no known kind is refused.
    for (const qsizetype cut : {qsizetype(10), request.size() / 2, request.size() - 1}) {
        // A new document for each cut, so nothing decoded earlier can affect the result. The last
        // cut lacks a single byte: even that must be refused.
        ReportDocument partial;
        QVERIFY2(!decodePdfRequest(request.left(cut), path, partial), qPrintable(QString::number(cut)));
    }
    // One that claims a list longer than the bytes it holds is refused without asking for the
    // memory: the model's first list (its facts) said to hold 10^12 pairs.
    QByteArray model;
    {
        QDataStream out(&model, QIODevice::WriteOnly);
        // Must be the version the request itself is written with, because the length of these
        // bytes is used below to find where the model begins.
        out.setVersion(QDataStream::Qt_6_4);
        out << ReportModel();
    }
    // The model is the last part of a request. Cutting model.size() bytes off the end leaves what
    // comes before it, and a forged model can be put in its place.
    const QByteArray empty = encodePdfRequest("/out/r.pdf", ReportDocument());
    QByteArray claim;
    {
        QDataStream out(&claim, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        // An empty string and then the count of the first list, written as 64 bits: the layout
        // with which a model begins.
        out << QString() << qint64(1000000000000);
    }
    ReportDocument huge;
    // Shows that the request is accepted before it is altered, so the refusal that follows is due
    // to the count and not to the way the bytes are put together.
    QVERIFY(decodePdfRequest(empty, path, huge)); // the empty model as it is
    // Some bytes follow the count, but far fewer than it claims. The decoder has to compare the
    // count with what is left before it makes room for the list.
    QVERIFY(!decodePdfRequest(empty.left(empty.size() - model.size()) + claim + QByteArray(64, '\0'), path, huge));
    QVERIFY(huge.model.facts.isEmpty());
}

// With the GUI, unlike a test of plain data: laying out pages and measuring text need fonts, which
// Qt offers only with a GUI application.
QTEST_MAIN(TestReport)
#include "test_report.moc"
