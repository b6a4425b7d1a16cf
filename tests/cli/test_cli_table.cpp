// tarvex-cli table export and import end to end: every table round trip through a CSV gives the
// configuration file byte for byte, CSV files as spreadsheets write them are read, and every bad
// file is refused with its line and column while the configuration stays as it was.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "pargen/ParGenData.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "CliRun.h"

using namespace tarvex;

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/fixtures/") + QLatin1String(name);
}

const QByteArray kBom("\xEF\xBB\xBF");

const QString kReadHeader = QStringLiteral(
    "Enable,IP_Address_Slave_ID,Object_Type,Instance,Property,NumByte,Enable_Destination,Destination_Network,"
    "Destination_Length,Destination_Address,PollTime,MaxError,Position,StartBit,Swap,ConvertFrom,Mnemonic");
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
    BACnetAccessData bacnet{{read, second}, {write}};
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

QString fileOf(const QString& table)
{
    if (table == QLatin1String("dali-devices"))
        return QStringLiteral("DALI_Access.xml");
    if (table.startsWith(QLatin1String("dali-")))
        return QStringLiteral("DALI2_Access.xml");
    return QStringLiteral("BACnet_Master_Access.xml");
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
    void spreadsheetShowsNoFormula();

private:
    // Read rules whose Mnemonics a spreadsheet would take for formulas (an EDE file's object names
    // become them), saved in the configuration.
    void saveFormulaMnemonics();
    QString path(const QString& name) const { return dir_->filePath(name); }
    void writeCsv(const QByteArray& bytes) { writeFile(path(QStringLiteral("in.csv")), bytes); }

    std::unique_ptr<QTemporaryDir> dir_;
    QString config_;
};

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
    p.start(QStringLiteral(TARVEX_CLI), {"table", "export", config_, "bacnet-write"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), expected);

    const QByteArray functions = readBytes(config_ + QStringLiteral("/DALI2_Access.xml"));
    QCOMPARE(cli({"table", "export", config_, "dali-functions", "--out", path("f.csv")}).code, 0);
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
    for (const char* table : {"dali-devices", "dali-rules", "dali-functions", "bacnet-read", "bacnet-write"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

void TestCliTable::roundTripIsByteIdentical()
{
    QFETCH(QString, table);
    const QString file = config_ + QLatin1Char('/') + fileOf(table);
    const QByteArray before = readBytes(file);
    QVERIFY(!before.isEmpty());
    QCOMPARE(cli({"table", "export", config_, table, "--out", path("t.csv")}).code, 0);
    // A comment the readers pass over and the writer leaves out shows that the file was written anew.
    writeFile(file, before + "<!-- to be dropped -->\n");
    const Run imported = cli({"table", "import", config_, table, path("t.csv")});
    QVERIFY2(imported.code == 0, qPrintable(imported.err));
    QVERIFY2(imported.out.endsWith(QStringLiteral(" written to %1\n").arg(QDir::toNativeSeparators(file))),
        qPrintable(imported.out));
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
    QTest::addColumn<QString>("message");

    const QByteArray header = kReadHeader.toUtf8();
    const QByteArray row = kReadRow.toUtf8();
    auto withRow = [&](const QString& replacedRow) { return header + "\r\n" + replacedRow.toUtf8() + "\r\n"; };
    QTest::newRow("unknown column") << "bacnet-read" << header + ",Comment\r\n" + row + ",x\r\n"
                                    << "line 1, column 18: \"Comment\" is not a column of this table";
    QTest::newRow("missing column") << "bacnet-read" << QByteArray(header).replace(",Mnemonic", "") + "\r\n"
                                    << "line 1: the column \"Mnemonic\" is missing";
    QTest::newRow("column twice") << "bacnet-read" << header + ",mnemonic\r\n"
                                  << "line 1, column 18: the column \"mnemonic\" is named twice";
    QTest::newRow("text after a closing quote")
        << "bacnet-read" << withRow(QString(kReadRow).replace("Hall", "\"x\"y"))
        << "line 2, column 17: a closing quote must be followed by the separator or the end of the line";
    QTest::newRow("quote inside a value") << "bacnet-read" << withRow(QString(kReadRow).replace("Hall", "5\" pipe"))
                                          << "line 2, column 17: a quote may only stand in a value enclosed in quotes";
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
    QTest::newRow("character the file cannot store")
        << "bacnet-read" << withRow(QString(kReadRow).replace("Hall", QStringLiteral("Ha\x01ll")))
        << "line 2, column 17 (Mnemonic): the text has a character the configuration file cannot store";
    QTest::newRow("empty key before further rows")
        << "bacnet-read" << withRow(QString(kReadRow).replace("192.168.0.5", "")) + row + "\r\n" + row + "\r\n"
        << "line 2, column 2 (IP_Address_Slave_ID): the cell is empty, so the table would end here; rows below it "
           "that would not be stored: 2";
    QTest::newRow("the window's check, with the line")
        << "bacnet-read" << withRow(kReadRow) + QString(kReadRow).replace(",3,", ",-3,").toUtf8() + "\r\n"
        << "line 3: Error in Read, row 2!! Instance must be between 0 and 4294967295";
    QTest::newRow("a check of another table")
        << "dali-functions" << QByteArray("Function,Condition,Value,Channel,Val,Next_Function,Mnemonic\n")
        << "Set Access - Error Row 1!! Function Must be between 0 and 0";
    QTest::newRow("address out of range")
        << "dali-devices" << QByteArray("Address,DALI_ID_DEVICE,MIN_MAN_VALUE,RECALL_LEVEL\n64,1,0,None\n")
        << "line 2, column 1 (Address): the address must be a number from 0 to 63, "
           "each address once";
    QTest::newRow("address twice") << "dali-devices"
                                   << QByteArray("Address,DALI_ID_DEVICE,MIN_MAN_VALUE,RECALL_LEVEL\n1,1,0,None\n"
                                                 " 1,0,0,None\n")
                                   << "line 3, column 1 (Address): the address must be a number from 0 to 63, "
                                      "each address once";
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
    args.replaceInStrings(QStringLiteral("@DIR"), config_);
    const Run run = cli(args);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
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

QTEST_GUILESS_MAIN(TestCliTable)
#include "test_cli_table.moc"
