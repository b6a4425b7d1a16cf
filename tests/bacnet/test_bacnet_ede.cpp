#include "bacnet/EdeFile.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using namespace tarvex;

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(TARVEX_TEST_DATA "/ede/") + QLatin1String(name);
}

// The five header lines of a standard file.
QByteArray header()
{
    return "PROJECT_NAME;P\nVERSION_OF_REFERENCEFILE;1\nTIMESTAMP_OF_LAST_CHANGE;x\nAUTHOR_OF_LAST_CHANGE;x\n"
           "VERSION_OF_LAYOUT;2.2\n";
}

TBACnet_Var object(int type, int instance, const QString& name, bool commandable = true)
{
    TBACnet_Var v;
    v.object_type = type;
    v.object_instance = instance;
    v.object_name = name;
    v.description = QStringLiteral("d") + name;
    v.commandable = commandable;
    v.import = true;
    v.read = true;
    v.write = false;
    return v;
}

BACnetReadRow usedReadRow(const QString& position, const QString& nbyte)
{
    BACnetReadRow r;
    r.IP_Address_Slave_ID = QStringLiteral("10.0.0.9");
    r.Object_Type = QStringLiteral("Analog Input");
    r.Position = position;
    r.NumByte = nbyte;
    return r;
}

BACnetWriteRow usedWriteRow(const QString& position, const QString& nbyte)
{
    BACnetWriteRow w;
    w.IP_Address_Slave_ID = QStringLiteral("10.0.0.9");
    w.Object_Type = QStringLiteral("Analog Value");
    w.Position = position;
    w.NumByte = nbyte;
    return w;
}

QStringList column(const QList<BACnetReadRow>& rows, int col, int from = 0)
{
    QStringList texts;
    for (int i = from; i < rows.size(); ++i)
        texts.append(rows.at(i).field(col - 1));
    return texts;
}

QStringList column(const QList<BACnetWriteRow>& rows, int col, int from = 0)
{
    QStringList texts;
    for (int i = from; i < rows.size(); ++i)
        texts.append(rows.at(i).field(col - 1));
    return texts;
}

} // namespace

class TestBACnetEde : public QObject {
    Q_OBJECT
private slots:
    void standardFile_data();
    void standardFile();
    void dataStart_data();
    void dataStart();
    void columns_data();
    void columns();
    void unknownFileIsUnreadable();
    void neverFailsOnArbitraryBytes();
    void longLinesTakeLinearTime();

    void importIntoEmptyTables();
    void importContinuesAfterUsedRows();
    void importBinaryOutputForReadAndWrite();
    void importSkipsUnmarkedObjects();
    void importStopsAtRow512();
    void importWithoutAddressColumn();
};

void TestBACnetEde::standardFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("windows-1252, CR LF") << fixture("standard.csv");
    QTest::newRow("UTF-8 with BOM, LF, padding and vendor columns") << fixture("utf8-bom.csv");
}

void TestBACnetEde::standardFile()
{
    QFETCH(QString, path);
    const EdeLoad load = Load_EDE_File(path);
    QVERIFY(load.ok());
    QCOMPARE(load.dataStartLine, 8); // line 6 is the marker, line 7 the column names

    QStringList names;
    for (const TBACnet_Var& v : load.vars)
        names.append(v.object_name);
    // The device (8) and the proprietary object (130) are not listed.
    QCOMPARE(names, (QStringList{"Temp Room", "Setpoint Day", "Setpoint Night", "Occupied", "Fan", "Mode"}));

    const TBACnet_Var& ai = load.vars.at(0);
    QCOMPARE(ai.keyname, QStringLiteral("AI3"));
    QCOMPARE(ai.device_obj_instance, 1200);
    QCOMPARE(ai.object_type, 0);
    QCOMPARE(ai.object_instance, 3);
    QCOMPARE(ai.description, QStringLiteral("Room temperature °C"));
    QCOMPARE(ai.min_present_value, QStringLiteral("-20"));
    QCOMPARE(ai.max_present_value, QStringLiteral("60"));
    QVERIFY(!ai.commandable);
    QVERIFY(ai.support_COV);
    QCOMPARE(ai.unit_code, QStringLiteral("62"));
    QVERIFY(ai.import && ai.read && !ai.write); // not commandable: read only

    QCOMPARE(load.vars.at(1).description, QStringLiteral("Sollwert für Tag"));
    QVERIFY(load.vars.at(1).write);
    const TBACnet_Var& bo = load.vars.at(4);
    QVERIFY(bo.commandable); // "y" counts
    QVERIFY(bo.write);
    QCOMPARE(bo.object_instance, 7);
    QCOMPARE(bo.stete_text_reference, QStringLiteral("2"));
    QCOMPARE(bo.vendor_specific_address, QStringLiteral("0x10"));
}

void TestBACnetEde::dataStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("startLine");
    QTest::addColumn<QStringList>("names");

    const QByteArray names = "#keyname;device;name;type;instance\n";
    const QByteArray ai = "k;1;A;0;1\n";
    const QByteArray bi = "k;1;B;3;2\n";
    const int ok = int(EdeLoad::Status::Ok);

    QTest::newRow("marker on line 6") << header() + "#mandatory;mandatory\n" + names + ai + bi << ok << 8
                                      << QStringList{"A", "B"};
    QTest::newRow("marker on line 7") << header() + "EXTRA;1\n# mandatory\n" + names + ai << ok << 9
                                      << QStringList{"A"};
    QTest::newRow("marker on line 7 wins over a later one")
        << header() + "x\n#mandatory\n" + names + ai + "#mandatory\n" + bi << ok << 9 << QStringList{"A", "B"};
    QTest::newRow("the last marker counts")
        << "#mandatory\n" + names + ai + "a\nb\nc\nd\n  #  mandatory;x\n" + names + bi << ok << 10 << QStringList{"B"};
    QTest::newRow("marker in the last line") << header() + "x\n#mandatory" << ok << 9 << QStringList{};
    QTest::newRow("no marker") << header() + "x\n" + names + ai << int(EdeLoad::Status::NoMandatoryLine) << 0
                               << QStringList{};
    QTest::newRow("marker without #") << header() + "mandatory;mandatory\n" + names + ai
                                      << int(EdeLoad::Status::NoMandatoryLine) << 0 << QStringList{};
    QTest::newRow("six lines") << header() + "#mandatory" << int(EdeLoad::Status::TooFewLines) << 0 << QStringList{};
    QTest::newRow("six lines and a final line end") << header() + "#mandatory\n"
                                                    << int(EdeLoad::Status::TooFewLines) << 0 << QStringList{};
    QTest::newRow("empty file") << QByteArray() << int(EdeLoad::Status::TooFewLines) << 0 << QStringList{};
    QTest::newRow("CR line ends") << QByteArray(header() + "#mandatory\n" + names + ai).replace('\n', '\r') << ok << 8
                                  << QStringList{"A"};
    QTest::newRow("blank lines count as lines")
        << QByteArray("\n\n\n\n\n#mandatory\n\n") + ai << ok << 8 << QStringList{"A"};
}

void TestBACnetEde::dataStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, startLine);
    QFETCH(QStringList, names);
    const EdeLoad load = parseEde(bytes);
    QCOMPARE(int(load.status), status);
    QCOMPARE(load.dataStartLine, startLine);
    QStringList got;
    for (const TBACnet_Var& v : load.vars)
        got.append(v.object_name);
    QCOMPARE(got, names);
}

void TestBACnetEde::columns_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("instance");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("commandable");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("vendor");

    QTest::newRow("full") << QByteArray("k;1;N;2;5;D;1;0;9;Y;N;h;l;s;62;v") << true << "N" << 5 << "D" << true << "62"
                          << "v";
    QTest::newRow("blanks around cells") << QByteArray("  k ; 1 ;  N x ; 2 ; 5 ;  D  ;;;; y ;;;;; 62 ;  v  ") << true
                                         << "N x" << 5 << "D" << true << "62"
                                         << "v";
    QTest::newRow("short row") << QByteArray("k;1;N;2;5") << true << "N" << 5 << "" << false << ""
                               << "";
    QTest::newRow("padding") << QByteArray("k;1;N;2;5;D;;;;N;N;;;;;;;;;;;;") << true << "N" << 5 << "D" << false << ""
                             << "";
    QTest::newRow("vendor columns") << QByteArray("k;1;N;2;5;D;;;;N;N;;;;;v1;v2 ; v3;") << true << "N" << 5 << "D"
                                    << false << ""
                                    << "v1;v2 ; v3";
    QTest::newRow("instance not a number") << QByteArray("k;1;N;2;x") << true << "N" << -1 << "" << false << ""
                                           << "";
    QTest::newRow("type with blank") << QByteArray("k;1;N; 2 ;1") << true << "N" << 1 << "" << false << ""
                                     << "";
    QTest::newRow("device object") << QByteArray("k;1;N;8;1") << false << "" << 0 << "" << false << ""
                                   << "";
    QTest::newRow("proprietary type") << QByteArray("k;1;N;200;1") << false << "" << 0 << "" << false << ""
                                      << "";
    QTest::newRow("type missing") << QByteArray("k;1;N") << false << "" << 0 << "" << false << ""
                                  << "";
    QTest::newRow("no separator") << QByteArray("just text") << false << "" << 0 << "" << false << ""
                                  << "";
    QTest::newRow("commented line") << QByteArray("# k;1;N;x;1") << false << "" << 0 << "" << false << ""
                                    << "";
    QTest::newRow("windows-1252 text") << QByteArray("k;1;Temp\xfc;0;1;21 \xb0"
                                                     "C")
                                       << true << "Temp\u00fc" << 1 << "21 \u00b0C" << false << ""
                                       << "";
}

void TestBACnetEde::columns()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, listed);
    const EdeLoad load = parseEde(header() + "#mandatory\n#names\n" + line + "\r\n");
    QVERIFY(load.ok());
    QCOMPARE(load.vars.size(), listed ? 1 : 0);
    if (!listed)
        return;
    QFETCH(QString, name);
    QFETCH(int, instance);
    QFETCH(QString, description);
    QFETCH(bool, commandable);
    QFETCH(QString, unit);
    QFETCH(QString, vendor);
    const TBACnet_Var& v = load.vars.first();
    QCOMPARE(v.object_name, name);
    QCOMPARE(v.object_instance, instance);
    QCOMPARE(v.description, description);
    QCOMPARE(v.commandable, commandable);
    QCOMPARE(v.write, commandable);
    QCOMPARE(v.unit_code, unit);
    QCOMPARE(v.vendor_specific_address, vendor);
}

void TestBACnetEde::unknownFileIsUnreadable()
{
    const EdeLoad load = Load_EDE_File(fixture("no-such-file.csv"));
    QCOMPARE(load.status, EdeLoad::Status::Unreadable);
    QVERIFY(!load.error.isEmpty());
    QCOMPARE(Load_EDE_File(QStringLiteral(TARVEX_TEST_DATA)).status, EdeLoad::Status::Unreadable);
}

void TestBACnetEde::neverFailsOnArbitraryBytes()
{
    // Pieces that steer the reader into its branches, mixed with any byte value.
    const QList<QByteArray> pieces = {";", ";;", "#", "# mandatory", "mandatory", "\r", "\n", "\r\n", "0", "3", "19",
        "-1", "Y", " ", "\t", QByteArray(1, '\0'), "\xff", "\xef\xbb\xbf", "\xc3", "\xb0", "99999999999999999999"};
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int parts = rng.bounded(1, 200);
        for (int i = 0; i < parts; ++i) {
            if (rng.bounded(4) == 0)
                bytes.append(char(rng.bounded(256)));
            else
                bytes.append(pieces.at(rng.bounded(pieces.size())));
        }
        if (round % 2)
            bytes.prepend(header() + "#mandatory\n#x\n");
        const EdeLoad load = parseEde(bytes);
        for (const TBACnet_Var& v : load.vars)
            QVERIFY(isKnownEdeType(v.object_type));
    }
}

void TestBACnetEde::longLinesTakeLinearTime()
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes = header() + "#mandatory\n#names\n";
    bytes += "k;1;N;0;1;" + QByteArray(8 * 1024 * 1024, ';') + "\n";
    bytes += QByteArray(4 * 1024 * 1024, 'x') + "\n";
    bytes += QByteArray(2 * 1024 * 1024, '#') + "mandatory" + QByteArray(1024 * 1024, ' ') + "\n";
    bytes += QByteArray(200000, '\n');
    const EdeLoad load = parseEde(bytes);
    QVERIFY(load.ok());
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
}

void TestBACnetEde::importIntoEmptyTables()
{
    BACnetAccessData tables;
    const QList<TBACnet_Var> vars = {object(2, 1, "AV1"), object(2, 2, "AV2"), object(5, 7, "BV7")};
    const EdeImportResult r = Add_EDE_Rows(tables, vars, QStringLiteral("192.168.0.9"), 0);
    QCOMPARE(r.readAdded, 3);
    QCOMPARE(r.writeAdded, 0);
    QCOMPARE(column(tables.ReadRows, ReadCol::Position), (QStringList{"0", "4", "8"}));
    QCOMPARE(column(tables.ReadRows, ReadCol::NumByte), (QStringList{"4", "4", "1"}));
    QCOMPARE(
        column(tables.ReadRows, ReadCol::ObjectType), (QStringList{"Analog Value", "Analog Value", "Binary Value"}));
    QCOMPARE(column(tables.ReadRows, ReadCol::Address), (QStringList{"192.168.0.9", "192.168.0.9", "192.168.0.9"}));
    QCOMPARE(column(tables.ReadRows, ReadCol::Mnemonic), (QStringList{"AV1 - dAV1", "AV2 - dAV2", "BV7 - dBV7"}));
    QVERIFY(tables.WriteRows.isEmpty());
}

void TestBACnetEde::importContinuesAfterUsedRows()
{
    BACnetAccessData tables;
    // Positions that are names or not numbers do not count; the largest end does, not the last row's.
    tables.ReadRows = {usedReadRow("30", "2"), usedReadRow("Device 5", "4"), usedReadRow("20", "4"),
        usedReadRow("-3", "100"), usedReadRow("90", "x")};
    tables.WriteRows = {usedWriteRow("20", "4")};
    for (int i = 0; i < 3; ++i)
        tables.WriteRows.append(BACnetWriteRow::fromCells({"Y"})); // free rows of a prepared table
    QCOMPARE(firstFreeReadPlace(tables.ReadRows, 0).position, 32);
    QCOMPARE(firstFreeWritePlace(tables.WriteRows, 0).position, 24);

    QList<TBACnet_Var> vars = {object(0, 1, "A"), object(46, 2, "L"), object(14, 3, "M")};
    for (TBACnet_Var& v : vars)
        v.write = true;
    const EdeImportResult r = Add_EDE_Rows(tables, vars, QStringLiteral("10.0.0.1"), 0);
    QCOMPARE(r.readAdded, 3);
    QCOMPARE(r.writeAdded, 3);
    QCOMPARE(tables.ReadRows.size(), 8);
    QCOMPARE(column(tables.ReadRows, ReadCol::Position, 5), (QStringList{"32", "36", "44"}));
    QCOMPARE(column(tables.ReadRows, ReadCol::Instance, 5), (QStringList{"1", "2", "3"}));
    QCOMPARE(tables.ReadRows.at(0).Position, QStringLiteral("30")); // used rows stay
    QCOMPARE(tables.WriteRows.size(), 4);
    QCOMPARE(column(tables.WriteRows, WriteCol::Position, 1), (QStringList{"24", "28", "36"}));
    QCOMPARE(column(tables.WriteRows, WriteCol::DataType, 1), (QStringList{"Real", "Double", "Unsigned Int"}));

    // A second import continues where the first ended.
    Add_EDE_Rows(tables, {object(3, 9, "B")}, QStringLiteral("10.0.0.2"), 0);
    QCOMPARE(tables.ReadRows.size(), 9);
    QCOMPARE(tables.ReadRows.last().Position, QStringLiteral("48"));
    QCOMPARE(tables.ReadRows.last().NumByte, QStringLiteral("1"));
}

void TestBACnetEde::importBinaryOutputForReadAndWrite()
{
    BACnetAccessData tables;
    TBACnet_Var bo = object(4, 7, "Fan");
    bo.description = QStringLiteral("Fan on/off");
    bo.write = true;
    Add_EDE_Rows(tables, {bo}, QStringLiteral("17"), 1);
    QCOMPARE(tables.ReadRows.size(), 1);
    QCOMPARE(tables.WriteRows.size(), 1);
    QCOMPARE(tables.ReadRows.first().cells(),
        (QStringList{"Y", "17", "Binary Output", "7", "Present Value (85)", "1", "N", "", "", "", "1000", "0", "0", "0",
            "N", "", "Fan - Fan on/off"}));
    QCOMPARE(tables.WriteRows.first().cells(),
        (QStringList{"Y", "17", "Binary Output", "Enumerated", "7", "Present Value (85)", "0", "1", "N", "", "", "",
            "N", "N", "1000", "0", "0", "0", "N", "", "Fan - Fan on/off"}));
}

void TestBACnetEde::importSkipsUnmarkedObjects()
{
    BACnetAccessData tables;
    QList<TBACnet_Var> vars = {object(0, 1, "A"), object(1, 2, "B")};
    vars[0].import = false; // "Unselect All"
    vars[0].write = true;
    vars[1].read = false; // neither read nor write
    const EdeImportResult r = Add_EDE_Rows(tables, vars, QStringLiteral("1.2.3.4"), 0);
    QCOMPARE(r.readAdded + r.writeAdded, 0);
    QVERIFY(tables.ReadRows.isEmpty() && tables.WriteRows.isEmpty());
}

void TestBACnetEde::importStopsAtRow512()
{
    BACnetAccessData tables;
    for (int i = 0; i < 510; ++i)
        tables.ReadRows.append(usedReadRow(QString::number(i), "1"));
    QList<TBACnet_Var> vars;
    for (int i = 0; i < 5; ++i)
        vars.append(object(0, i, "A"));
    const EdeImportResult r = Add_EDE_Rows(tables, vars, QStringLiteral("1.2.3.4"), 0);
    QCOMPARE(r.readAdded, 2);
    QCOMPARE(r.readDropped, 3);
    QCOMPARE(tables.ReadRows.size(), 512);
    QCOMPARE(tables.ReadRows.at(511).Position, QStringLiteral("514"));
}

void TestBACnetEde::importWithoutAddressColumn()
{
    // Types other than 0 and 1 have no slave address: rows are found by their object type and
    // the address column stays empty.
    BACnetAccessData tables;
    BACnetReadRow used = usedReadRow("0", "4");
    used.IP_Address_Slave_ID.clear();
    tables.ReadRows = {used};
    Add_EDE_Rows(tables, {object(0, 5, "A")}, QStringLiteral("ignored"), 2);
    QCOMPARE(tables.ReadRows.size(), 2);
    QCOMPARE(tables.ReadRows.at(1).IP_Address_Slave_ID, QString());
    QCOMPARE(tables.ReadRows.at(1).Position, QStringLiteral("4"));
}

QTEST_GUILESS_MAIN(TestBACnetEde)
#include "test_bacnet_ede.moc"
