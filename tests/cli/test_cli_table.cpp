// tarvex-cli table export and import end to end: every table round trip through a CSV gives the
// configuration file byte for byte, CSV files as spreadsheets write them are read, and every bad
// file is refused with its line and column while the configuration stays as it was.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "pargen/ParGenData.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

#include "CliRun.h"

using namespace tarvex;
using tarvex::testing::runProgram;

namespace {

// The folder is fixed when the test is compiled, so the path holds from whatever folder the test
// is started.
QString fixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/fixtures/") + QLatin1String(name);
}

// The UTF-8 byte order mark. An export begins with it; an import reads files with and without it.
const QByteArray kBom("\xEF\xBB\xBF");

// The 17 columns in the order of an export. Expected messages count on these positions: Position
// is column 13, Mnemonic is 17, and a column added at the end is 18.
const QString kReadHeader = QStringLiteral(
    "Enable,IP_Address_Slave_ID,Object_Type,Instance,Property,NumByte,Enable_Destination,Destination_Network,"
    "Destination_Length,Destination_Address,PollTime,MaxError,Position,StartBit,Swap,ConvertFrom,Mnemonic");
// A valid row for these columns, which the tests spoil by replacing one piece of text.
// QString::replace changes every occurrence, so a piece must occur once: "Y,192" and ",3," carry
// their commas for that reason.
const QString kReadRow
    = QStringLiteral("Y,192.168.0.5,Analog Input,3,Present Value (85),4,N,,,,1000,0,Device 1,0,N,None,Hall");

// A configuration of BACnet/IP whose texts a CSV must carry whole: separators, quotes, umlauts,
// "°C", blanks at both ends and a line end; and a set-access rule naming a function by a mnemonic
// the function no longer has, as the window stores it.
void saveOddConfiguration(const QString& dir)
{
    const QDir d(dir);
    ParGenData parGen;
    parGen.BACnet_Type = 0;
    QVERIFY(writeParGenFile(d.filePath(QStringLiteral("ParGen.xml")), parGen).ok);

    DaliDevices devices{};
    devices[0].Enable = true;
    devices[5].MinMax_Value = true;
    devices[63].Enable = true;
    devices[63].ReCall_Level = kRecallOldValue;
    QVERIFY(saveDaliDevices(d.filePath(QStringLiteral("DALI_Access.xml")), devices).ok);

    const QList<FunctionRule> functions{
        {"Set Out", "When Equal to Value", "Button Pressed", "DALI Channel 0", "254", "2", "Hall; east, \"main\""},
        {"Dim Up", "No Condition", "12,5", "DALI Group 1", "10", "0", "  Größe °C  "},
        {"Toggle", "No Condition", "1.5", "DALI Broadcast", "", "", "two\nlines"}};
    SetAccessRule rule;
    rule.DeviceSensor = QStringLiteral("Sensor");
    rule.Type = QStringLiteral("Push Button");
    rule.ChannelNumber = QStringLiteral("1");
    rule.Instance = QStringLiteral("0");
    rule.Command = QStringLiteral("144");
    rule.TimeSend = QStringLiteral("1000");
    rule.TimeOut = QStringLiteral("5000");
    rule.Function = QStringLiteral("1 - Hall (old name)");
    rule.Position = QStringLiteral("12");
    rule.NumBytes = QStringLiteral("2");
    rule.Mnemonic = QStringLiteral("Taster; \"Flur\" ä");
    SetAccessRule disabled = rule;
    disabled.Enable = false;
    disabled.ChannelNumber = QStringLiteral("99"); // stored as typed: a disabled rule is not checked
    disabled.Mnemonic = QStringLiteral(" ");
    QVERIFY(saveDali2Rules(d.filePath(QStringLiteral("DALI2_Access.xml")), functions, {rule, disabled}).ok);

    BACnetReadRow read;
    read.IP_Address_Slave_ID = QStringLiteral("192.168.0.5");
    read.Object_Type = QStringLiteral("analog input");
    read.Instance = QStringLiteral("3");
    read.Property = QStringLiteral("Present Value (85)");
    read.NumByte = QStringLiteral("4");
    read.PollTime = QStringLiteral("1000");
    read.MaxError = QStringLiteral("0");
    read.Position = QStringLiteral("Device 1");
    read.StartBit = QStringLiteral("0");
    read.Mnemonic = QStringLiteral("Temp; °C \"outside\", north");
    BACnetReadRow second = read;
    second.Instance = QStringLiteral("4");
    second.Enable_Destination = QStringLiteral("Y");
    second.Destination_Network = QStringLiteral("7");
    second.Destination_Length = QStringLiteral("M4");
    second.Destination_Address = QStringLiteral("10,0,0,1");
    second.Mnemonic = QStringLiteral("  leading blanks");
    // What a spreadsheet would take for a number, a date or a formula: an MS/TP destination
    // address, a leading zero, "=", "+" and "-" in front.
    BACnetReadRow third = read;
    third.Instance = QStringLiteral("007");
    third.Enable_Destination = QStringLiteral("Y");
    third.Destination_Network = QStringLiteral("5");
    third.Destination_Length = QStringLiteral("M3");
    third.Destination_Address = QStringLiteral("15,105,195");
    third.Mnemonic = QStringLiteral("=1+2");
    BACnetReadRow fourth = read;
    fourth.Instance = QStringLiteral("8");
    fourth.Mnemonic = QStringLiteral("+49 30 1234; -5 dB; 2024-03-01; 1/2");
    BACnetWriteRow write;
    write.IP_Address_Slave_ID = QStringLiteral("192.168.0.6");
    write.Object_Type = QStringLiteral("Analog Output");
    write.Data_Type = QStringLiteral("Real");
    write.Instance = QStringLiteral("1");
    write.Property = QStringLiteral("Present Value (85)");
    write.Priority = QStringLiteral("8");
    write.NumByte = QStringLiteral("4");
    write.PollTime = QStringLiteral("1000");
    write.MaxError = QStringLiteral("0");
    write.Position = QStringLiteral("12"); // the set-access rule's position
    write.StartBit = QStringLiteral("0");
    write.Mnemonic = QStringLiteral("Ventil; \"West\" Übergröße");
    BACnetAccessData bacnet{{read, second, third, fourth}, {write}};
    QVERIFY(saveBACnetAccess(d.filePath(QStringLiteral("BACnet_Master_Access.xml")), bacnet, 0).ok);
}

// Mnemonics as an EDE file can plant them, and what the export writes for each (before CSV
// quoting).
const QList<std::pair<QString, QString>> kFormulaTexts = {
    {"=HYPERLINK(\"http://attacker.example/\";\"Click for the manual\")",
        "'=HYPERLINK(\"http://attacker.example/\";\"Click for the manual\")"},
    {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
    {"-2+3", "'-2+3"},
    {"@SUM(1+1)", "'@SUM(1+1)"},
    {"'quoted already", "''quoted already"},
    {"\tTAB", "'\tTAB"},
    {"\rcarriage return", "'\rcarriage return"},
    {"-5", "-5"}, // a plain negative number is no formula
    {"-2,5", "-2,5"},
    {"a=b", "a=b"},
    {" =1+1", " =1+1"},
};

// Gives the configuration file that holds a table. Two files hold two tables each, so an import
// into one table rewrites a file that also stores another.
QString fileOf(const QString& table)
{
    // Must come before the test for "dali-", which would match this name too and give the wrong
    // file.
    if (table == QLatin1String("dali-devices"))
        return QStringLiteral("DALI_Access.xml");
    if (table.startsWith(QLatin1String("dali-")))
        return QStringLiteral("DALI2_Access.xml");
    return QStringLiteral("BACnet_Master_Access.xml");
}

// The file as another tool might leave it, in the form a save writes: attributes no column shows
// on the first and the last rule, an element of its own after the device keys or the BACnet lists.
QByteArray withUnshownContent(QByteArray bytes)
{
    if (bytes.contains("</DALI_Access>")) {
        bytes.replace("</DALI_Access>", " <Site>Hall &amp; stairs</Site>\n</DALI_Access>");
    } else {
        bytes.replace("</BACnet_Master_Access>", " <Project>Hall 2</Project>\n</BACnet_Master_Access>");
        bytes.replace("</DALI2_Access>", " <Project>Hall 2</Project>\n</DALI2_Access>");
        bytes.insert(bytes.lastIndexOf("\"/>") + 1, " Site=\"B2\"");
        bytes.insert(bytes.indexOf("\"/>") + 1, " Vendor=\"acme &amp; co\" Note=\"\"");
    }
    return bytes;
}

} // namespace

class TestCliTable : public QObject {
    Q_OBJECT
private slots:
    void init();

    void exportFormat();
    void roundTripIsByteIdentical_data();
    void roundTripIsByteIdentical();
    void importReplacesOnlyItsTable();
    void throughSpreadsheetPrograms_data();
    void throughSpreadsheetPrograms();
    void xlsxCellsAreText();
    void xlsxFromAnotherProgram();
    void refusedWorkbooksWriteNothing();
    void spreadsheetFiles_data();
    void spreadsheetFiles();
    void devicesByAddress();
    void refusedFilesWriteNothing_data();
    void refusedFilesWriteNothing();
    void tooManyRows();
    void messagesInTheChosenLanguage();
    void usageErrors_data();
    void usageErrors();
    void formulasStayText();
    void formulasStayTextInWorkbooks_data();
    void formulasStayTextInWorkbooks();
    void spreadsheetShowsNoFormula();

private:
    // Read rules whose Mnemonics a spreadsheet would take for formulas (an EDE file's object names
    // become them), saved in the configuration.
    void saveFormulaMnemonics();
    QString path(const QString& name) const { return dir_->filePath(name); }
    void writeCsv(const QByteArray& bytes) { writeFile(path(QStringLiteral("in.csv")), bytes); }

    // Owns the folder of the current test; giving it a new one deletes the old folder with all its
    // files.
    std::unique_ptr<QTemporaryDir> dir_;
    // A folder below dir_, so CSV files and exports lie beside the configuration and not in it.
    QString config_;
};

// Qt Test calls this before each test function and again before each data row, so a row that
// changes the configuration leaves nothing behind for the next one.
void TestCliTable::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    config_ = path(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config_));
    saveOddConfiguration(config_);
}

// The bytes of an export, written out by hand: byte order mark, the attribute names, CR LF, and
// quotes exactly where a field holds a separator (either), a quote, a line end or outer blanks.
void TestCliTable::exportFormat()
{
    const Run run = cli({"table", "export", config_, "bacnet-write", "--out", path("write.csv")});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QString());
    // The literal is split after \x9C and \x9F because the next letters, b and e, are hex digits
    // and would be read as part of the escape. The mnemonic is quoted for its semicolon and quotes
    // although the export separates with commas.
    const QByteArray expected = kBom
        + "Enable,IP_Address_Slave_ID,Object_Type,Data_Type,Instance,Property,Priority,NumByte,Enable_Destination,"
          "Destination_Network,Destination_Length,Destination_Address,OnChange,OnTimer,PollTime,MaxError,Position,"
          "StartBit,Swap,ConvertFrom,Mnemonic\r\n"
          "Y,192.168.0.6,Analog Output,Real,1,Present Value (85),8,4,N,,,,N,N,1000,0,12,0,N,None,"
          "\"Ventil; \"\"West\"\" \xC3\x9C"
          "bergr\xC3\xB6\xC3\x9F"
          "e\"\r\n";
    QCOMPARE(readBytes(path("write.csv")), expected);

    // Without --out the same bytes go to the standard output.
    QProcess p;
    // Read through QProcess directly, so that the raw bytes are compared, with the byte order mark
    // and CR LF, and not a decoded text.
    p.start(QStringLiteral(TARVEX_CLI), {"table", "export", config_, "bacnet-write"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), expected);

    // The configuration file before the export, kept for the comparison at the end.
    const QByteArray functions = readBytes(config_ + QStringLiteral("/DALI2_Access.xml"));
    QCOMPARE(cli({"table", "export", config_, "dali-functions", "--out", path("f.csv")}).code, 0);
    // "12,5" needs quotes and 1.5 does not; empty fields stay bare. The line end inside
    // "two\nlines" remains a single LF while the rows end with CR LF, so an export must not
    // convert line ends in values.
    QCOMPARE(readBytes(path("f.csv")),
        kBom
            + "Function,Condition,Value,Channel,Val,Next_Function,Mnemonic\r\n"
              "Set Out,When Equal to Value,Button Pressed,DALI Channel 0,254,2,\"Hall; east, \"\"main\"\"\"\r\n"
              "Dim Up,No Condition,\"12,5\",DALI Group 1,10,0,\"  Gr\xC3\xB6\xC3\x9F"
              "e \xC2\xB0"
              "C  \"\r\n"
              "Toggle,No Condition,1.5,DALI Broadcast,,,\"two\nlines\"\r\n");
    QCOMPARE(readBytes(config_ + QStringLiteral("/DALI2_Access.xml")), functions); // an export writes nothing else
}

void TestCliTable::roundTripIsByteIdentical_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name"); // the exported file: its ending gives the format
    for (const char* name : {"t.csv", "t.xlsx", "T.XLSX"}) {
        for (const char* table : {"dali-devices", "dali-rules", "dali-functions", "bacnet-read", "bacnet-write"})
            QTest::addRow("%s %s", table, name) << QString::fromLatin1(table) << QString::fromLatin1(name);
    }
}

void TestCliTable::roundTripIsByteIdentical()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    const QString file = config_ + QLatin1Char('/') + fileOf(table);
    // What no column shows is written back as it was read.
    QVERIFY(writeFile(file, withUnshownContent(readBytes(file))));
    const QByteArray before = readBytes(file);
    QVERIFY(before.contains("Site"));
    QCOMPARE(cli({"table", "export", config_, table, "--out", path(name)}).code, 0);
    QCOMPARE(readBytes(path(name)).startsWith("PK\x03\x04"), name.endsWith(QLatin1String("xlsx"), Qt::CaseInsensitive));
    // A comment the readers pass over and the writer leaves out shows that the file was written anew.
    writeFile(file, before + "<!-- to be dropped -->\n");
    const Run imported = cli({"table", "import", config_, table, path(name)});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QVERIFY2(imported.out.endsWith(QStringLiteral(" written to %1\n").arg(QDir::toNativeSeparators(file))),
        qPrintable(imported.out));
    QCOMPARE(readBytes(file), before);
}

namespace {

// The Python that has openpyxl: Debian's, which may not be the first one on PATH.
QString openpyxlPython()
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (!python.isEmpty() && runProgram(python, {"-c", "import openpyxl"}).code == 0)
            return python;
    }
    return QString();
}

// Opens the workbook in a spreadsheet program we did not write and saves it as a workbook again,
// as a user would who changes nothing: LibreOffice Calc headless, or openpyxl.
QString resaved(const QString& peer, const QString& in, const QString& work)
{
    const QString out = work + QStringLiteral("/resaved");
    if (!QDir().mkpath(out))
        return QString();
    const QString target = out + QLatin1Char('/') + QFileInfo(in).fileName();
    if (peer == QLatin1String("LibreOffice")) {
        // A profile of its own, so that runs side by side do not meet.
        const Run run = runProgram(QStringLiteral("soffice"),
            {"-env:UserInstallation=" + QUrl::fromLocalFile(work + QStringLiteral("/profile")).toString(), "--headless",
                "--convert-to", "xlsx", "--outdir", out, in},
            180000);
        if (run.code != 0)
            qWarning("soffice: %s %s", qPrintable(run.out), qPrintable(run.err));
    } else {
        const Run run = runProgram(openpyxlPython(),
            {"-c", "import sys, openpyxl; openpyxl.load_workbook(sys.argv[1]).save(sys.argv[2])", in, target});
        if (run.code != 0)
            qWarning("openpyxl: %s", qPrintable(run.err));
    }
    return QFileInfo(target).isFile() ? target : QString();
}

} // namespace

// Export, a spreadsheet program opens the workbook and saves it, import: the configuration file
// comes back byte for byte, the MS/TP address, the leading zero and "=1+2" included. The same
// through CSV loses them to numbers and formulas under a spreadsheet's default settings.
void TestCliTable::throughSpreadsheetPrograms_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("table");
    for (const char* peer : {"LibreOffice", "openpyxl"}) {
        for (const char* table : {"dali-devices", "dali-rules", "dali-functions", "bacnet-read", "bacnet-write"})
            QTest::addRow("%s %s", peer, table) << QString::fromLatin1(peer) << QString::fromLatin1(table);
    }
}

void TestCliTable::throughSpreadsheetPrograms()
{
    QFETCH(QString, peer);
    QFETCH(QString, table);
    if (peer == QLatin1String("openpyxl"))
        QVERIFY2(!openpyxlPython().isEmpty(), "python3-openpyxl is not installed");
    else
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
            "LibreOffice (libreoffice-calc-nogui) is not installed");
    const QString file = config_ + QLatin1Char('/') + fileOf(table);
    const QByteArray before = readBytes(file);
    QCOMPARE(cli({"table", "export", config_, table, "--out", path("table.xlsx")}).code, 0);
    const QString saved = resaved(peer, path("table.xlsx"), dir_->path());
    QVERIFY(!saved.isEmpty());
    QVERIFY(readBytes(saved) != readBytes(path("table.xlsx"))); // the program wrote a workbook of its own
    writeFile(file, before + "<!-- to be dropped -->\n"); // written anew by the import
    const Run imported = cli({"table", "import", config_, table, saved});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QCOMPARE(readBytes(file), before);
}

// openpyxl as a reader of its own: every cell of the export is a text cell holding the table's
// text, and every column is formatted as text.
void TestCliTable::xlsxCellsAreText()
{
    const QString python = openpyxlPython();
    QVERIFY2(!python.isEmpty(), "python3-openpyxl is not installed");
    QCOMPARE(cli({"table", "export", config_, "bacnet-read", "--out", path("read.xlsx")}).code, 0);
    const Run run = runProgram(python,
        {"-c",
            "import sys, json, openpyxl\n"
            "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
            "cells = [[c.value for c in row] for row in ws.iter_rows()]\n"
            "types = sorted({c.data_type for row in ws.iter_rows() for c in row if c.value is not None})\n"
            "formats = sorted({c.number_format for row in ws.iter_rows() for c in row if c.value is not None})\n"
            "print(json.dumps({'title': ws.title, 'types': types, 'formats': formats, 'rows': cells}))",
            path("read.xlsx")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QJsonObject got = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(got.value("title").toString(), QStringLiteral("BACnet Read"));
    QCOMPARE(got.value("types").toArray(), QJsonArray{"s"});
    QCOMPARE(got.value("formats").toArray(), QJsonArray{"@"});
    const QJsonArray rows = got.value("rows").toArray();
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("Enable"));
    const QJsonArray third = rows.at(3).toArray();
    QCOMPARE(third.at(3).toString(), QStringLiteral("007"));
    QCOMPARE(third.at(9).toString(), QStringLiteral("15,105,195"));
    QCOMPARE(third.at(16).toString(), QStringLiteral("=1+2"));
    QCOMPARE(rows.at(1).toArray().at(16).toString(), QStringLiteral("Temp; °C \"outside\", north"));
    QCOMPARE(rows.at(2).toArray().at(16).toString(), QStringLiteral("  leading blanks"));
    QVERIFY(rows.at(1).toArray().at(7).isNull()); // an empty cell is no cell
}

// A workbook that openpyxl made from scratch, as a user would type it: numbers as numbers, check
// boxes as booleans, columns in another order, the sheet's name another.
void TestCliTable::xlsxFromAnotherProgram()
{
    const QString python = openpyxlPython();
    QVERIFY2(!python.isEmpty(), "python3-openpyxl is not installed");
    const Run made = runProgram(python,
        {"-c",
            "import sys, openpyxl\n"
            "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Points'\n"
            "first = ['Mnemonic', 'Instance', 'PollTime', 'Enable']\n"
            "columns = first + [h for h in sys.argv[2].split(',') if h not in first]\n"
            "ws.append(columns)\n"
            "rest = {'IP_Address_Slave_ID': '192.168.0.9', 'Object_Type': 'Analog Value', 'Property': "
            "'Present Value (85)', 'NumByte': 4, 'MaxError': 0, 'Position': 'Device 3'}\n"
            "for n, (name, on) in enumerate([('Supply', True), ('Return', False)]):\n"
            "    ws.append([name, n + 3, 1000, on] + [rest.get(h) for h in columns[4:]])\n"
            "wb.save(sys.argv[1])",
            path("typed.xlsx"), kReadHeader});
    QVERIFY2(made.code == 0, qPrintable(made.err));
    const Run run = cli({"table", "import", config_, "bacnet-read", path("typed.xlsx")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QList<BACnetReadRow> rows
        = loadBACnetAccess(config_ + QStringLiteral("/BACnet_Master_Access.xml")).data.ReadRows;
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).Mnemonic, QStringLiteral("Supply"));
    QCOMPARE(rows.at(0).Instance, QStringLiteral("3"));
    QCOMPARE(rows.at(0).PollTime, QStringLiteral("1000"));
    QCOMPARE(rows.at(0).Enable, QStringLiteral("Y"));
    QCOMPARE(rows.at(1).Enable, QStringLiteral("N"));
    QCOMPARE(rows.at(1).StartBit, QString());
    QCOMPARE(rows.at(1).Position, QStringLiteral("Device 3"));
}

// A workbook refused names the row and the column as a CSV file names its line; one that is no
// workbook says so; the configuration stays as it was.
void TestCliTable::refusedWorkbooksWriteNothing()
{
    const QString file = config_ + QStringLiteral("/BACnet_Master_Access.xml");
    const QByteArray before = readBytes(file);
    QCOMPARE(cli({"table", "export", config_, "bacnet-read", "--out", path("read.xlsx")}).code, 0);
    // The same workbook with "Device 64" in row 2: a value the Position list does not hold.
    const QString python = openpyxlPython();
    QVERIFY2(!python.isEmpty(), "python3-openpyxl is not installed");
    const Run edited = runProgram(python,
        {"-c",
            "import sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1]); wb.active['M2'] = 'Device 64'; wb.save(sys.argv[1])",
            path("read.xlsx")});
    QVERIFY2(edited.code == 0, qPrintable(edited.err));
    Run run = cli({"table", "import", config_, "bacnet-read", path("read.xlsx")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.endsWith(QStringLiteral(
                 ": line 2, column 13 (Position): \"Device 64\" is not a value of this column's list\nnothing was "
                 "written\n")),
        qPrintable(run.err));

    writeFile(path("not.xlsx"), kBom + kReadHeader.toUtf8() + "\r\n");
    run = cli({"table", "import", config_, "bacnet-read", path("not.xlsx")});
    QCOMPARE(run.code, 1);
    QVERIFY2(
        run.err.contains(QStringLiteral("The file is not an XLSX workbook that can be read")), qPrintable(run.err));
    QCOMPARE(readBytes(file), before);
}

// Importing one table leaves the other tables of the same file as they were.
void TestCliTable::importReplacesOnlyItsTable()
{
    writeCsv(kBom
        + "Enable,DeviceSensor,Type,ChannelNumber,Instance,Command,TimeSend,TimeOut,Function,Position,NumBytes,"
          "Mnemonic\r\n"
          "N,Device,Led Lamp,2,0,5,100,200,0 - None,3,1,new\r\n");
    const Dali2RulesRead before = loadDali2Rules(config_ + QStringLiteral("/DALI2_Access.xml"));
    const Run run = cli({"table", "import", config_, "dali-rules", path("in.csv")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith(QStringLiteral("1 row of ")), qPrintable(run.out));
    const Dali2RulesRead after = loadDali2Rules(config_ + QStringLiteral("/DALI2_Access.xml"));
    QCOMPARE(after.functions, before.functions);
    QCOMPARE(after.rules.size(), 1);
    QCOMPARE(after.rules.at(0).Enable, false);
    QCOMPARE(after.rules.at(0).Mnemonic, QStringLiteral("new"));

    writeCsv((kReadHeader + "\n" + kReadRow + "\n").toUtf8());
    const BACnetAccessData bacnet = loadBACnetAccess(config_ + QStringLiteral("/BACnet_Master_Access.xml")).data;
    QCOMPARE(cli({"table", "import", config_, "bacnet-read", path("in.csv")}).code, 0);
    const BACnetAccessData now = loadBACnetAccess(config_ + QStringLiteral("/BACnet_Master_Access.xml")).data;
    QCOMPARE(now.WriteRows, bacnet.WriteRows);
    QCOMPARE(now.ReadRows.size(), 1);
    QCOMPARE(now.ReadRows.at(0).Mnemonic, QStringLiteral("Hall"));
}

// Rows saved by LibreOffice Calc from a spreadsheet (calc_read_rows.fods, converted with soffice
// --convert-to csv: "," and the system's 8-bit code page; and with the filter options 59,34,76:
// ";" and UTF-8 without a byte order mark). Check boxes written "y" are stored "Y"; list values
// in other letter case keep the typed text where the list accepts typing.
void TestCliTable::spreadsheetFiles_data()
{
    QTest::addColumn<QString>("file");
    // Both files hold the same rows, so one set of expected values serves for both. It holds only
    // if the separator and the encoding are recognised from the file itself, as the command line
    // names neither.
    QTest::newRow("comma, Latin-1") << fixture("calc_read_rows_latin1.csv");
    QTest::newRow("semicolon, UTF-8") << fixture("calc_read_rows_semicolon.csv");
}

void TestCliTable::spreadsheetFiles()
{
    QFETCH(QString, file);
    const Run run = cli({"table", "import", config_, "bacnet-read", file});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QList<BACnetReadRow> rows
        = loadBACnetAccess(config_ + QStringLiteral("/BACnet_Master_Access.xml")).data.ReadRows;
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).Mnemonic, QStringLiteral("Hall; temperature °C"));
    QCOMPARE(rows.at(1).Enable, QStringLiteral("Y"));
    QCOMPARE(rows.at(1).Object_Type, QStringLiteral("binary input"));
    QCOMPARE(rows.at(1).Mnemonic, QStringLiteral("Door \"north\""));
    QCOMPARE(rows.at(2).Enable, QStringLiteral("N"));
    QCOMPARE(rows.at(2).Destination_Address, QStringLiteral("10.0.0.7:47808"));
    QCOMPARE(rows.at(2).Mnemonic, QStringLiteral("  Größe, Büro"));
}

// The device table names its rows by address: any order, any subset; the addresses left out are
// not in use and have the defaults.
void TestCliTable::devicesByAddress()
{
    writeCsv("Address;RECALL_LEVEL;MIN_MAN_VALUE;DALI_ID_DEVICE\n"
             "7;recall min-max level for switch;x;true\n"
             "2;None;0;1\n");
    const Run run = cli({"table", "import", config_, "dali-devices", path("in.csv")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const DaliDevices devices = loadDaliDevices(config_ + QStringLiteral("/DALI_Access.xml")).devices;
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        QCOMPARE(devices[n].Enable, n == 7 || n == 2);
        QCOMPARE(devices[n].MinMax_Value, n == 7);
        QCOMPARE(devices[n].ReCall_Level, n == 7 ? kRecallMinMax : kRecallNone);
    }
}

void TestCliTable::refusedFilesWriteNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("csv");
    // The text expected between the file name and the closing "nothing was written".
    QTest::addColumn<QString>("message");

    const QByteArray header = kReadHeader.toUtf8();
    const QByteArray row = kReadRow.toUtf8();
    auto withRow = [&](const QString& replacedRow) { return header + "\r\n" + replacedRow.toUtf8() + "\r\n"; };
    QTest::newRow("unknown column") << "bacnet-read" << header + ",Comment\r\n" + row + ",x\r\n"
                                    << "line 1, column 18: \"Comment\" is not a column of this table";
    // The header is copied first because QByteArray::replace changes the object it is called on,
    // and the later rows still need it whole.
    QTest::newRow("missing column") << "bacnet-read" << QByteArray(header).replace(",Mnemonic", "") + "\r\n"
                                    << "line 1: the column \"Mnemonic\" is missing";
    // Names are matched without regard to case: "mnemonic" in column 18 repeats "Mnemonic" in
    // column 17.
    QTest::newRow("column twice") << "bacnet-read" << header + ",mnemonic\r\n"
                                  << "line 1, column 18: the column \"mnemonic\" is named twice";
    QTest::newRow("text after a closing quote")
        << "bacnet-read" << withRow(QString(kReadRow).replace("Hall", "\"x\"y"))
        << "line 2, column 17: a closing quote must be followed by the separator or the end of the line";
    QTest::newRow("quote inside a value") << "bacnet-read" << withRow(QString(kReadRow).replace("Hall", "5\" pipe"))
                                          << "line 2, column 17: a quote may only stand in a value enclosed in quotes";
    // The open quote swallows the rest of the file, including the row after it. The message
    // therefore points to where the value starts and not to the end of the file, where the fault
    // is noticed.
    QTest::newRow("quote never closed") << "bacnet-read"
                                        << withRow(QString(kReadRow).replace("Hall", "\"Hall")) + row + "\r\n"
                                        << "line 2, column 17: the quoted value that starts here has no closing quote";
    QTest::newRow("value missing") << "bacnet-read" << withRow(QString(kReadRow).replace(",Hall", ""))
                                   << "line 2: 16 values, but the first line names 17 columns";
    QTest::newRow("check box") << "bacnet-read" << withRow(QString(kReadRow).replace("Y,192", "ja,192"))
                               << "line 2, column 1 (Enable): a check box takes Y or N (also 1 or 0, x or empty, "
                                  "true or false), not \"ja\"";
    QTest::newRow("not in a pick-only list")
        << "bacnet-read" << withRow(QString(kReadRow).replace("Device 1", "Device 64"))
        << "line 2, column 13 (Position): \"Device 64\" is not a value of this column's list";
    // U+0001 is a character that XML 1.0 cannot hold, even escaped, so it must be refused before
    // the file is written.
    QTest::newRow("character the file cannot store")
        << "bacnet-read" << withRow(QString(kReadRow).replace("Hall", QStringLiteral("Ha\x01ll")))
        << "line 2, column 17 (Mnemonic): the text has a character the configuration file cannot store";
    // An empty address ends the table when it is stored, so the two good rows below would be lost
    // without a word. The import refuses this and counts them.
    QTest::newRow("empty key before further rows")
        << "bacnet-read" << withRow(QString(kReadRow).replace("192.168.0.5", "")) + row + "\r\n" + row + "\r\n"
        << "line 2, column 2 (IP_Address_Slave_ID): the cell is empty, so the table would end here; rows below it "
           "that would not be stored: 2";
    QTest::newRow("the window's check, with the line")
        << "bacnet-read" << withRow(kReadRow) + QString(kReadRow).replace(",3,", ",-3,").toUtf8() + "\r\n"
        << "line 3: Error in Read, row 2!! Instance must be between 0 and 4294967295";
    // The CSV has no rows, which empties the function table. The stored set-access rule still
    // names function 1, while the allowed range has shrunk to 0 to 0. The fault lies in the other
    // table, so the message has no CSV line.
    QTest::newRow("a check of another table")
        << "dali-functions" << QByteArray("Function,Condition,Value,Channel,Val,Next_Function,Mnemonic\n")
        << "Set Access - Error Row 1!! Function Must be between 0 and 0";
    QTest::newRow("address out of range")
        << "dali-devices" << QByteArray("Address,DALI_ID_DEVICE,MIN_MAN_VALUE,RECALL_LEVEL\n64,1,0,None\n")
        << "line 2, column 1 (Address): the address must be a number from 0 to 63, "
           "each address once";
    // The second address is written " 1": blanks around it are ignored, so it counts as the same
    // address and is refused on its own line.
    QTest::newRow("address twice") << "dali-devices"
                                   << QByteArray("Address,DALI_ID_DEVICE,MIN_MAN_VALUE,RECALL_LEVEL\n1,1,0,None\n"
                                                 " 1,0,0,None\n")
                                   << "line 3, column 1 (Address): the address must be a number from 0 to 63, "
                                      "each address once";
    // A byte order mark and a blank line count as an empty file, not as a header without columns.
    QTest::newRow("empty file") << "dali-functions" << kBom + "\r\n"
                                << "The file is empty: its first line must name the columns";
}

void TestCliTable::refusedFilesWriteNothing()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const QString file = config_ + QLatin1Char('/') + fileOf(table);
    const QByteArray before = readBytes(file);
    writeCsv(csv);
    const Run run = cli({"table", "import", config_, table, path("in.csv")});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QString());
    const QString expected = QStringLiteral("tarvex-cli table: %1: %2\nnothing was written\n")
                                 .arg(QDir::toNativeSeparators(path("in.csv")), message);
    // Only the end is compared, so the program may print other lines before it, but "nothing was
    // written" must be the last.
    QVERIFY2(run.err.endsWith(expected), qPrintable(run.err));
    QCOMPARE(readBytes(file), before);
}

// 512 rows fit the BACnet table, the 513th is refused on its own line.
void TestCliTable::tooManyRows()
{
    QByteArray csv = kReadHeader.toUtf8() + "\n";
    for (int i = 0; i < 512; ++i)
        csv += QString(kReadRow).replace(",3,", QStringLiteral(",%1,").arg(i)).toUtf8() + "\n";
    writeCsv(csv);
    Run run = cli({"table", "import", config_, "bacnet-read", path("in.csv")});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    QCOMPARE(loadBACnetAccess(config_ + QStringLiteral("/BACnet_Master_Access.xml")).data.ReadRows.size(), 512);

    writeCsv(csv + kReadRow.toUtf8() + "\n");
    run = cli({"table", "import", config_, "bacnet-read", path("in.csv")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral(": line 514: the table holds at most 512 rows\n")), qPrintable(run.err));
}

void TestCliTable::messagesInTheChosenLanguage()
{
    // The same fault as the "check box" row of the refused files, so only the language of the
    // message differs. The column name Enable stays as it is in the file and is not translated.
    writeCsv((kReadHeader + "\n" + QString(kReadRow).replace("Y,192", "ja,192") + "\n").toUtf8());
    const Run run = cli({"table", "import", config_, "bacnet-read", path("in.csv"), "--lang",
        QStringLiteral(TARVEX_SOURCE_DIR "/LANGUAGE/Deutsch.lng")});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Zeile 2, Spalte 1 (Enable): Ein Kontrollkästchen nimmt Y oder N an")),
        qPrintable(run.err));
}

void TestCliTable::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no action") << QStringList{"table"} << "export or import is missing";
    // "@DIR" stands for the configuration folder. Qt Test fills the data table before init() runs,
    // so the real path is not known yet when these rows are made.
    QTest::newRow("unknown action") << QStringList{"table", "merge", "@DIR", "bacnet-read"} << "unknown action merge";
    QTest::newRow("unknown table") << QStringList{"table", "export", "@DIR", "knx"} << "unknown table knx";
    QTest::newRow("no folder") << QStringList{"table", "export", "@DIR/none", "bacnet-read"} << "is not a folder";
    QTest::newRow("import without file") << QStringList{"table", "import", "@DIR", "bacnet-read"}
                                         << "import takes CONFIG_DIR, TABLE and FILE";
    QTest::newRow("export with a file") << QStringList{"table", "export", "@DIR", "bacnet-read", "x.csv"}
                                        << "export takes CONFIG_DIR and TABLE";
    QTest::newRow("--out on import") << QStringList{"table", "import", "@DIR", "bacnet-read", "x.csv", "--out", "y"}
                                     << "--out belongs to export";
}

void TestCliTable::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Replaces inside each argument, so "@DIR/none" becomes a path below the configuration folder
    // that does not exist.
    args.replaceInStrings(QStringLiteral("@DIR"), config_);
    const Run run = cli(args);
    // Code 2 means a wrong command line, apart from code 1, with which an import refuses a file. A
    // script can tell the two cases apart.
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The usage text comes with each of these errors, also those of import, so the line for export
    // is found in all rows.
    QVERIFY2(run.err.contains(QStringLiteral("Usage: tarvex-cli table export CONFIG_DIR TABLE")), qPrintable(run.err));
}

void TestCliTable::saveFormulaMnemonics()
{
    BACnetAccessData data;
    for (const auto& [text, written] : kFormulaTexts) {
        BACnetReadRow r;
        r.IP_Address_Slave_ID = QStringLiteral("192.168.0.5");
        r.Object_Type = QStringLiteral("Analog Input");
        r.Instance = QString::number(data.ReadRows.size());
        r.Property = QStringLiteral("Present Value (85)");
        r.NumByte = QStringLiteral("4");
        r.PollTime = QStringLiteral("1000");
        r.MaxError = QStringLiteral("0");
        r.Position = QString::number(100 + data.ReadRows.size() * 4);
        r.StartBit = QStringLiteral("0");
        r.Mnemonic = text;
        data.ReadRows.append(r);
    }
    QVERIFY(saveBACnetAccess(config_ + QStringLiteral("/BACnet_Master_Access.xml"), data, 0).ok);
}

// A cell a spreadsheet would run as a formula is exported after a "'" (one more "'" for a text
// that starts with one), and the import gives every text back, the file byte for byte.
void TestCliTable::formulasStayText()
{
    saveFormulaMnemonics();
    const QString file = config_ + QStringLiteral("/BACnet_Master_Access.xml");
    const QByteArray before = readBytes(file);
    QCOMPARE(cli({"table", "export", config_, "bacnet-read", "--out", path("f.csv")}).code, 0);
    const QStringList lines = QString::fromUtf8(readBytes(path("f.csv")).mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), kFormulaTexts.size() + 2); // the header, the rows, the last line end
    for (qsizetype i = 0; i < kFormulaTexts.size(); ++i) {
        QString cell = kFormulaTexts.at(i).second;
        if (cell.contains(u'"') || cell.contains(u';') || cell.contains(u',') || cell.contains(u'\t')
            || cell.contains(u'\r') || cell.startsWith(u' '))
            cell = u'"' + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        QVERIFY2(lines.at(i + 1).endsWith(u',' + cell), qPrintable(lines.at(i + 1)));
    }
    writeFile(file, before + "<!-- to be dropped -->\n");
    const Run imported = cli({"table", "import", config_, "bacnet-read", path("f.csv")});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QCOMPARE(readBytes(file), before);
}

// What a spreadsheet makes of the export: LibreOffice Calc, run headless, reads it and writes its
// flat file format, which marks every formula cell with table:formula. There must be none, and the
// texts must be there as text.
void TestCliTable::spreadsheetShowsNoFormula()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    saveFormulaMnemonics();
    QCOMPARE(cli({"table", "export", config_, "bacnet-read", "--out", path("points.csv")}).code, 0);
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own, so that no other LibreOffice (or another test) gets in the way; the
    // filter options: "," between fields, '"' around them, UTF-8.
    office.start(soffice,
        {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
            QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:44,34,76"), QStringLiteral("--convert-to"),
            QStringLiteral("fods"), QStringLiteral("--outdir"), path(QStringLiteral("out")),
            path(QStringLiteral("points.csv"))});
    QVERIFY2(office.waitForFinished(120000), "LibreOffice did not finish in two minutes");
    const QByteArray sheet = readBytes(path(QStringLiteral("out/points.fods")));
    QVERIFY2(!sheet.isEmpty(), office.readAll().constData());

    QXmlStreamReader xml(sheet);
    int formulas = 0;
    QStringList shown;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.qualifiedName() == QLatin1String("table:table-cell")
            && xml.attributes().hasAttribute(QStringLiteral("table:formula")))
            ++formulas;
        if (xml.qualifiedName() == QLatin1String("text:p"))
            shown.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    QVERIFY(!xml.hasError());
    QCOMPARE(formulas, 0);
    // Calc shows the marked cells with their "'": text, never a value or a link. (Its tab and line
    // break are elements of their own.)
    for (const auto& [text, written] : kFormulaTexts) {
        if (written != text && !text.contains(u'\t') && !text.contains(u'\r'))
            QVERIFY2(shown.contains(written), qPrintable(written));
    }
}

// A workbook needs no "'" before a formula-like text: its cells are text cells. Every text comes
// back as it was, one that starts with "'" too, also after a spreadsheet program saved the file.
void TestCliTable::formulasStayTextInWorkbooks_data()
{
    QTest::addColumn<QString>("peer"); // empty: the export read back as it is
    QTest::newRow("as exported") << QString();
    QTest::newRow("LibreOffice") << QStringLiteral("LibreOffice");
    QTest::newRow("openpyxl") << QStringLiteral("openpyxl");
}

void TestCliTable::formulasStayTextInWorkbooks()
{
    QFETCH(QString, peer);
    saveFormulaMnemonics();
    const QString file = config_ + QStringLiteral("/BACnet_Master_Access.xml");
    const QByteArray before = readBytes(file);
    QCOMPARE(cli({"table", "export", config_, "bacnet-read", "--out", path("f.xlsx")}).code, 0);
    const QString in = peer.isEmpty() ? path("f.xlsx") : resaved(peer, path("f.xlsx"), dir_->path());
    QVERIFY(!in.isEmpty());
    writeFile(file, before + "<!-- to be dropped -->\n");
    const Run imported = cli({"table", "import", config_, "bacnet-read", in});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QCOMPARE(readBytes(file), before);
}

// Needs no display: the guiless main makes a QCoreApplication, which is enough for QProcess.
QTEST_GUILESS_MAIN(TestCliTable)
#include "test_cli_table.moc"
