// tarvex-cli map and report end to end: exit codes a build can stop on, the JSON, a PDF made
// without any display, the language of the settings beside the program, and failed writes.

#include "program/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "CliRun.h"

#include <sys/stat.h>

namespace {

// A configuration of hand-written files: a two-byte light sensor at place 4 goes out to BACnet;
// when conflict is set, a BACnet read rule writes place 5 too.
void writeConfiguration(const QString& dir, bool conflict)
{
    // The sensor's two bytes at Position 4 take places 4 and 5, and the lamp's single byte takes
    // place 9. The tests below count on these numbers: 10 places in the data array and three
    // places in use. Moving a rule here changes the expected texts and the JSON counts.
    writeFile(dir + "/DALI2_Access.xml",
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Light Sensor\" ChannelNumber=\"2\" Instance=\"0\" "
        "Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" Function=\"0 - None\" Position=\"4\" NumBytes=\"2\" "
        "Mnemonic=\"Lux\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Led Lamp\" ChannelNumber=\"3\" Instance=\"0\" "
        "Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" Function=\"0 - None\" Position=\"9\" NumBytes=\"1\" "
        "Mnemonic=\"Lamp\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    QByteArray bacnet = "<BACnet_Master_Access><BACnet_Read>";
    if (conflict) {
        // One byte at Position 5 lands on the sensor's second byte, so place 5 gets two writers
        // while place 4 keeps one.
        bacnet += "<row Enable=\"Y\" IP_Address_Slave_ID=\"10.0.0.5\" Object_Type=\"Analog Value\" Instance=\"1\" "
                  "Property=\"Present Value (85)\" NumByte=\"1\" PollTime=\"1000\" MaxError=\"0\" Position=\"5\" "
                  "Mnemonic=\"Override\"/>";
    }
    // The write rule is there with and without the conflict. It takes places 4 and 5 out of the
    // data array, so the map shows it beside the writers, and "No conflict." holds while it shares
    // both places with the sensor.
    bacnet += "</BACnet_Read><BACnet_Write><row Enable=\"Y\" IP_Address_Slave_ID=\"10.0.0.5\" "
              "Object_Type=\"Analog Value\" Data_Type=\"Real\" Instance=\"2\" Property=\"Present Value (85)\" "
              "Priority=\"8\" NumByte=\"2\" PollTime=\"1000\" MaxError=\"0\" Position=\"4\" Mnemonic=\"Lux out\"/>"
              "</BACnet_Write></BACnet_Master_Access>";
    writeFile(dir + "/BACnet_Master_Access.xml", bacnet);
    writeFile(dir + "/ParGen.xml", "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
}

// Runs a tarvex-cli without a display and without a chosen platform, as on a build server.
Run headless(const QString& program, const QStringList& args)
{
    // Starting from the system's environment keeps PATH and the rest; just the three variables
    // that lead to a display or a platform plugin are taken out.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    return tarvex::testing::runProgram(program, args, 60000, env);
}

// The "-" sends the text of pdftotext to its standard output. When the tool is not installed,
// takes over 30 seconds or fails, the result is empty, so a caller looking for words in it fails
// instead of passing by accident.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    // Form KC turns ligatures such as a joined "fi" back into single letters, and simplified()
    // makes one blank of each line break, so that a phrase the page layout wraps is still found.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

// Each test builds its configuration in a temporary folder of its own, so the tests share no state
// and can run alone or in any order. The map tests use cli(), the report tests mostly headless(),
// and the last one starts the PDF writer directly.
class TestCliReport : public QObject {
    Q_OBJECT
private slots:
    void mapExitCodes_data();
    void mapExitCodes();
    void mapJson();
    void mapOfAnUnreadableFile();
    void reportHeadless_data();
    void reportHeadless();
    void reportInTheSettingsLanguage();
    void reportCannotBeWritten();
    void reportWithoutThePdfWriter();
    void pdfWriterRefusesOtherInput_data();
    void pdfWriterRefusesOtherInput();
};

void TestCliReport::mapExitCodes_data()
{
    QTest::addColumn<bool>("conflict");
    QTest::addColumn<int>("code");
    // Pieces the output must hold, written with single blanks because the test simplifies the
    // output before it searches; the padding of the table's columns does not matter.
    QTest::addColumn<QStringList>("lines");
    // The data array is 10 places long (the lamp at 9), so the sensor's second byte fits.
    QTest::newRow("no conflict") << false << 0
                                 << QStringList{"Size of the data array in bank1.bin: 10 places",
                                        "5 Set Access 1 \"Lux\" BACnet Write 1 \"Lux out\"", "No conflict."};
    // Place 5 must show up twice: in its own row of the table, with both writers before the
    // reader, and again in the list of conflicts.
    QTest::newRow("two writers") << true << 1
                                 << QStringList{"5 Set Access 1 \"Lux\", BACnet Read 1 \"Override\" BACnet Write 1 "
                                                "\"Lux out\" written by more than one rule",
                                        "Place 5: written by more than one rule: Set Access 1 \"Lux\", BACnet Read 1 "
                                        "\"Override\""};
}

void TestCliReport::mapExitCodes()
{
    QFETCH(bool, conflict);
    QTemporaryDir tmp;
    writeConfiguration(tmp.path(), conflict);
    const Run r = cli({"map", tmp.path()});
    // QTEST compares with the "code" column of the current row by itself, which is why that column
    // has no QFETCH.
    QTEST(r.code, "code");
    // A conflict is a result and not an error: it is told on the standard output, and the error
    // output stays empty even with exit code 1.
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QFETCH(QStringList, lines);
    for (const QString& line : lines)
        QVERIFY2(r.out.simplified().contains(line), qPrintable(line + "\n" + r.out));
    // Mapping only reads: although its first line speaks of bank1.bin, no "bin" may appear in the
    // configuration folder.
    QVERIFY(!QFileInfo::exists(tmp.filePath("bin")));
}

void TestCliReport::mapJson()
{
    QTemporaryDir tmp;
    writeConfiguration(tmp.path(), true);
    const Run r = cli({"map", tmp.path(), "--json"});
    // The JSON form keeps the exit code of the text form, so a build can stop on a conflict
    // without parsing anything.
    QCOMPARE(r.code, 1);
    QJsonParseError error;
    // Text that is not JSON gives an empty object here, so the parse error is compared before any
    // value is looked at.
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.value("dataArraySize").toInt(), 10);
    QCOMPARE(json.value("places").toArray().size(), 3); // 4, 5 and the lamp's 9
    // at(0) of an empty array gives an undefined value and then an empty object, so a missing
    // conflict fails in the next comparison instead of crashing.
    const QJsonObject conflict = json.value("conflicts").toArray().at(0).toObject();
    QCOMPARE(conflict.value("kind").toString(), QStringLiteral("twoWriters"));
    // The conflict starts at place 5, where the override meets the sensor's second byte; place 4
    // has one writer and is not part of it.
    QCOMPARE(conflict.value("first").toInt(), 5);
    QCOMPARE(conflict.value("rules").toArray().size(), 2);
    QVERIFY(json.value("problems").toArray().isEmpty());
}

void TestCliReport::mapOfAnUnreadableFile()
{
    // A map from a file that cannot be read is not whole: a build must not pass it.
    QTemporaryDir tmp;
    writeConfiguration(tmp.path(), false);
    // This replaces the good file just written, so it must come after writeConfiguration().
    // Neither element is closed, which makes the XML unreadable from its first line.
    writeFile(tmp.filePath("BACnet_Master_Access.xml"), "<BACnet_Master_Access><BACnet_Read>");
    const Run r = cli({"map", tmp.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("BACnet_Master_Access.xml: line 1"), qPrintable(r.err));
    // The DALI file is still mapped: place 4 keeps its writer, and "-" stands where "Lux out"
    // would be, as no BACnet rule could be read.
    QVERIFY2(r.out.simplified().contains("4 Set Access 1 \"Lux\" -"), qPrintable(r.out));
}

void TestCliReport::reportHeadless_data()
{
    QTest::addColumn<QString>("name");
    // The ending chooses the format. The blank in both names shows that such a path arrives whole.
    QTest::newRow("PDF") << "Plant report.pdf";
    QTest::newRow("HTML") << "Plant report.html";
}

void TestCliReport::reportHeadless()
{
    QFETCH(QString, name);
    QTemporaryDir tmp;
    // No file of the configuration contains the word "Plant" that is looked for below; it stands
    // only in the names of this folder and of the report.
    const QString config = tmp.filePath("Plant");
    QVERIFY(QDir().mkpath(config));
    writeConfiguration(config, true);
    const QString out = tmp.filePath(name);
    const Run r = headless(TARVEX_CLI, {"report", config, "--out", out});
    // Unlike map, report ends with 0 although this configuration has a conflict: the report counts
    // it, and the exit code tells whether the report was written.
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QDir::toNativeSeparators(out)), qPrintable(r.out));
    const QString text = name.endsWith(".pdf") ? pdfText(out) : QString::fromUtf8(readBytes(out));
    // The first bytes show that the content fits the ending, which the words alone would not.
    QVERIFY2(readBytes(out).startsWith(name.endsWith(".pdf") ? "%PDF-" : "<!DOCTYPE html>"), qPrintable(name));
    for (const char* word :
        {"Commissioning Report", "Plant", "Lux out", "10.0.0.5", "Conflicts in the internal data array: 1"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
}

void TestCliReport::reportInTheSettingsLanguage()
{
    // A program folder of its own: tarvex-cli beside Tarvex.xml and the LANGUAGE folder.
    QTemporaryDir tmp;
    // The settings are looked for beside the running program, so the test needs a copy in a folder
    // it can fill without touching the build's own.
    const QString program = tmp.filePath("program");
    QVERIFY(QDir().mkpath(program + "/LANGUAGE"));
    const QString copy = program + "/tarvex-cli";
    QVERIFY(QFile::copy(TARVEX_CLI, copy));
    QVERIFY(QFile::copy(TARVEX_SOURCE_DIR "/LANGUAGE/Italiano.lng", program + "/LANGUAGE/Italiano.lng"));
    // This file lies outside the LANGUAGE folder on purpose: it can be reached only through the
    // path given to --lang.
    QVERIFY(QFile::copy(TARVEX_SOURCE_DIR "/LANGUAGE/Deutsch.lng", tmp.filePath("Deutsch.lng")));
    tarvex::ProgramSettings settings;
    settings.language = "Italiano";
    QVERIFY(tarvex::writeSettingsFile(program + "/Tarvex.xml", settings, QString()).ok);
    writeConfiguration(tmp.path(), false);

    const QString html = tmp.filePath("report.html");
    QCOMPARE(headless(copy, {"report", tmp.path(), "--out", html}).code, 0);
    QVERIFY(readBytes(html).contains("<h1>Verbale di messa in servizio</h1>"));
    // --lang lays a file over the built-in English texts instead.
    QCOMPARE(headless(copy, {"report", tmp.path(), "--out", html, "--lang", tmp.filePath("Deutsch.lng")}).code, 0);
    // Tarvex.xml still says Italiano at this point, so a German heading shows that --lang wins
    // over the settings.
    QVERIFY(readBytes(html).contains("<h1>Inbetriebnahmeprotokoll</h1>"));
    // Without settings: English.
    QVERIFY(QFile::remove(program + "/Tarvex.xml"));
    // Italiano.lng is still in the LANGUAGE folder; with no settings naming it, it is not used.
    // The three runs write to the same path, so each must also replace the report before it.
    QCOMPARE(headless(copy, {"report", tmp.path(), "--out", html}).code, 0);
    QVERIFY(readBytes(html).contains("<h1>Commissioning Report</h1>"));
}

void TestCliReport::reportCannotBeWritten()
{
    QTemporaryDir tmp;
    writeConfiguration(tmp.path(), false);
    // The folder "missing" is not created by the test, and the command must not create it either
    // but give the system's reason.
    const QString out = tmp.filePath("missing/report.pdf");
    const Run r = headless(TARVEX_CLI, {"report", tmp.path(), "--out", out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(out) + ": No such file or directory"), qPrintable(r.err));
    // On success the path of the report is printed here, so a failed write must leave it empty.
    QVERIFY(r.out.isEmpty());
    // A folder where the file should be.
    QVERIFY(QDir().mkpath(tmp.filePath("taken.pdf")));
    const Run taken = headless(TARVEX_CLI, {"report", tmp.path(), "--out", tmp.filePath("taken.pdf")});
    QCOMPARE(taken.code, 1);
    QVERIFY2(taken.err.contains("taken.pdf: "), qPrintable(taken.err));
    // The failed write must not have removed or replaced the folder.
    QVERIFY(QFileInfo(tmp.filePath("taken.pdf")).isDir());
    // A FIFO there has a reader waiting on it: it was silently replaced by a file, now it stays.
    for (const QString name : {"pipe.pdf", "pipe.html"}) {
        const QString fifo = tmp.filePath(name);
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
        // Nobody reads from this FIFO, and a plain open for writing would block until somebody
        // does, so the command has to recognise it beforehand.
        const Run piped = headless(TARVEX_CLI, {"report", tmp.path(), "--out", fifo});
        QCOMPARE(piped.code, 1);
        QVERIFY2(piped.err.contains(name + ": is a named pipe (FIFO), not a regular file"), qPrintable(piped.err));
        struct stat st { };
        // That the path still exists would prove little, as a regular file put in its place exists
        // too; the type must still be FIFO.
        QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    }
}

// A tarvex-cli whose PDF writer is not beside it (nor installed) fails clearly, writes nothing, and
// still writes HTML, which needs no writer.
void TestCliReport::reportWithoutThePdfWriter()
{
    QTemporaryDir tmp;
    const QString program = tmp.filePath("program");
    QVERIFY(QDir().mkpath(program));
    const QString copy = program + "/tarvex-cli";
    QVERIFY(QFile::copy(TARVEX_CLI, copy));
    writeConfiguration(tmp.path(), false);
    // A writer in the current folder is never taken.
    QVERIFY(QFile::copy(TARVEX_PDF, tmp.filePath("tarvex-pdf")));

    const QString pdf = tmp.filePath("report.pdf");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    // The writer copied above lies in this folder, so a search in the current folder would find it
    // and the test would fail. headless() takes no working folder, hence the QProcess of its own.
    p.setWorkingDirectory(tmp.path());
    p.start(copy, {"report", tmp.path(), "--out", pdf});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // The text is compared up to " or ", which leaves open the second folder the message names.
    QVERIFY2(err.contains(QDir::toNativeSeparators(pdf) + ": the PDF writer tarvex-pdf is missing; it belongs in "
                 + QDir::toNativeSeparators(program) + " or "),
        qPrintable(err));
    QVERIFY(p.readAllStandardOutput().isEmpty());
    QVERIFY(!QFileInfo::exists(pdf));

    const QString html = tmp.filePath("report.html");
    QCOMPARE(headless(copy, {"report", tmp.path(), "--out", html}).code, 0);
    QVERIFY(readBytes(html).startsWith("<!DOCTYPE html>"));
}

// The writer takes only a request from tarvex-cli: anything else on its input writes no file.
void TestCliReport::pdfWriterRefusesOtherInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("nothing") << QByteArray();
    // The first line looks like a file name, so a writer that took plain text as a request could
    // leave a report.pdf behind.
    QTest::newRow("text") << QByteArray("report.pdf\n<html></html>\n");
    QTest::newRow("cut short") << QByteArray::fromHex("0000001474617276");
}

void TestCliReport::pdfWriterRefusesOtherInput()
{
    QFETCH(QByteArray, input);
    QTemporaryDir tmp;
    QProcess p;
    p.setWorkingDirectory(tmp.path());
    p.start(TARVEX_PDF, {});
    QVERIFY(p.waitForStarted());
    p.write(input);
    // The writer reads until its input ends; with the channel left open it could wait for more
    // until the test gives up.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    // After a crash the exit code means nothing, so the normal exit is checked first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    QVERIFY2(p.readAllStandardError().contains("tarvex-cli report"), "names the command to use");
    // The temporary folder is also the working folder, so a file written under a relative name
    // would show up here.
    QVERIFY(QDir(tmp.path()).isEmpty());
}

// No QGuiApplication is made, so the test program itself runs without a display too.
QTEST_GUILESS_MAIN(TestCliReport)
#include "test_cli_report.moc"
