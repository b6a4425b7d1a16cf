/*
 * Tests the reader of EDE files, the text lists of BACnet objects, and the import of those objects
 * into the read and write tables. The reading half passes bytes to parseEde or a path to
 * loadEdeFile and compares the EdeLoad that comes back: status, encoding, separator, start line
 * and objects. The import half builds EdeObject values and tables by hand, runs addEdeRows and
 * compares the rows and the counters. Data-driven tests take their cases from the slot of the same
 * name plus _data. The class holds no fields, so no test depends on another having run.
 */
#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetUnits.h"
#include "bacnet/BACnetVocabulary.h"
#include "bacnet/EdeFile.h"
#include "bacnet/EdeImport.h"
#include "lang/LanguageTable.h"
#include "support/Files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvex;
using tarvex::testing::writeFile;

namespace {

QString fixture(const char* name)
{
    // TARVEX_TEST_DATA has to be a string literal: it is joined to "/ede/" by literal
    // concatenation inside QStringLiteral, which does not take a run-time value.
    return QStringLiteral(TARVEX_TEST_DATA "/ede/") + QLatin1String(name);
}

// The five header lines of a standard file.
QByteArray header()
{
    return "PROJECT_NAME;P\nVERSION_OF_REFERENCEFILE;1\nTIMESTAMP_OF_LAST_CHANGE;x\nAUTHOR_OF_LAST_CHANGE;x\n"
           "VERSION_OF_LAYOUT;2.2\n";
}

// Gives an object that is chosen for import and for reading but not for writing, so a test that
// wants a write row sets write itself. The description is the name with a "d" in front, which is
// why AV1 appears as "AV1 - dAV1" in the Mnemonic column. Fields not set here keep the defaults of
// EdeObject.
EdeObject object(int type, int instance, const QString& name, bool commandable = true)
{
    EdeObject v;
    v.objectType = type;
    v.objectInstance = instance;
    v.objectName = name;
    v.description = QStringLiteral("d") + name;
    v.commandable = commandable;
    v.import = true;
    v.read = true;
    v.write = false;
    return v;
}

// Position and NByte say how far the row reaches: "30" with "2" fills places 30 and 31, so 32 is
// the next free one. Both are passed as text so that a test can also put in cells that are no
// number, which the search for a free place has to pass over.
BACnetReadRow usedReadRow(const QString& position, const QString& nbyte)
{
    BACnetReadRow r;
    r.IP_Address_Slave_ID = QStringLiteral("10.0.0.9");
    r.Object_Type = QStringLiteral("Analog Input");
    r.Position = position;
    r.NumByte = nbyte;
    return r;
}

// The instance keeps its default here; tablesAt() sets it afterwards, because it needs a row that
// matches one exact object. The object type "Analog Value" is part of that match.
BACnetWriteRow usedWriteRow(const QString& position, const QString& nbyte)
{
    BACnetWriteRow w;
    w.IP_Address_Slave_ID = QStringLiteral("10.0.0.9");
    w.Object_Type = QStringLiteral("Analog Value");
    w.Position = position;
    w.NumByte = nbyte;
    return w;
}

// Takes one column as texts, top to bottom. The ReadCol numbers count from 1 and field() counts
// from 0, hence the col - 1. With from set to the number of rows that stood in the table before an
// import, the result holds just the rows the import added.
QStringList column(const QList<BACnetReadRow>& rows, int col, int from = 0)
{
    QStringList texts;
    for (int i = from; i < rows.size(); ++i)
        texts.append(rows.at(i).field(col - 1));
    return texts;
}

// The same for write rows, whose columns are numbered by WriteCol. The two numberings differ: a
// write row has a data type cell before the instance, so the instance is its fifth cell but the
// fourth of a read row.
QStringList column(const QList<BACnetWriteRow>& rows, int col, int from = 0)
{
    QStringList texts;
    for (int i = from; i < rows.size(); ++i)
        texts.append(rows.at(i).field(col - 1));
    return texts;
}

// Tests that hold a local list called names have to call this as ::names, since the local variable
// hides the function. The same goes for marks below.
QStringList names(const QList<EdeObject>& objects)
{
    QStringList list;
    for (const EdeObject& v : objects)
        list.append(v.objectName);
    return list;
}

// The marks of the objects as "R" (read), "W" (write) and "-", one group per object: "RW R- ...".
QString marks(const QList<EdeObject>& objects)
{
    // An object read but not settable gives "R-", one marked for both gives "RW". Joining the
    // groups into one string lets a single comparison cover the marks and the order of all objects
    // of a file.
    QStringList list;
    for (const EdeObject& v : objects)
        list.append(
            QString(v.read ? QLatin1Char('R') : QLatin1Char('-')) + (v.write ? QLatin1Char('W') : QLatin1Char('-')));
    return list.join(QLatin1Char(' '));
}

// The 16 columns of an object as the file gave them.
QStringList columnTexts(const EdeObject& v)
{
    // Numbers and flags are turned back into the form a cell has, so the result can be compared
    // with the cells of a data line one by one. The order must stay that of the file's columns,
    // and a default EdeObject run through here tells what a column reads as when the line ends
    // before it.
    auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    return {v.keyName, QString::number(v.deviceObjectInstance), v.objectName, QString::number(v.objectType),
        QString::number(v.objectInstance), v.description, v.presentValueDefault, v.minPresentValue, v.maxPresentValue,
        yn(v.commandable), yn(v.supportsCov), v.hiLimit, v.lowLimit, v.stateTextReference, v.unitCode,
        v.vendorSpecificAddress};
}

QByteArray fileWithMarker(const QByteArray& marker, const QByteArray& data)
{
    return header() + marker + "\n#names\n" + data + "\r\n";
}

QString readPositions(const QList<BACnetReadRow>& rows, int from = 0)
{
    return column(rows, ReadCol::Position, from).join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs each test with its cases
// by name alone: columns_data() fills the table that columns() fetches from. Renaming one slot of
// such a pair without the other leaves the test without its data.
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

    void fieldExports_data();
    void fieldExports();
    void encoding_data();
    void encoding();
    void separator_data();
    void separator();
    void quotedFields_data();
    void quotedFields();
    void badInput_data();
    void badInput();
    void instancesBeyondBACnetAreLeftOut_data();
    void instancesBeyondBACnetAreLeftOut();
    void unclosedQuoteIsNamed_data();
    void unclosedQuoteIsNamed();
    void importKeepsReadPlacesInTheArray_data();
    void importKeepsReadPlacesInTheArray();
    void largestFile();
    void companionFiles_data();
    void companionFiles();
    void messageWhenNothingIsListed_data();
    void messageWhenNothingIsListed();
    void readOnlyTypes_data();
    void readOnlyTypes();
    void writeRowsPassTheChecks();
    void units_data();
    void units();
    void everyUnitCodeHasItsOwnName();

    void importIntoEmptyTables();
    void importContinuesAfterUsedRows();
    void importBinaryOutputForReadAndWrite();
    void importSkipsUnmarkedObjects();
    void importStopsAtRow512();
    void importWithoutAddressColumn();
    void alreadyInTables_data();
    void alreadyInTables();
    void importSkipsObjectsAlreadyInTables();
    void dali2FilledPlaces_data();
    void dali2FilledPlaces();
    void readRowsLeaveDali2PlacesFree_data();
    void readRowsLeaveDali2PlacesFree();
    void notAddedMessage();
};

// Both files must give the same objects although they differ in encoding, line ends and padding,
// so the checks on the content are written once and the encoding is the one expected value that
// varies.
void TestBACnetEde::standardFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<EdeEncoding>("encoding");
    QTest::newRow("windows-1252, CR LF") << fixture("standard.csv") << EdeEncoding::Windows1252;
    QTest::newRow("UTF-8 with BOM, LF, padding and vendor columns") << fixture("utf8-bom.csv") << EdeEncoding::Utf8Bom;
}

void TestBACnetEde::standardFile()
{
    QFETCH(QString, path);
    QFETCH(EdeEncoding, encoding);
    const EdeLoad load = loadEdeFile(path);
    QVERIFY(load.ok());
    QCOMPARE(load.encoding, encoding);
    QCOMPARE(load.separator, QLatin1Char(';'));
    QCOMPARE(load.dataStartLine, 8); // line 6 is the marker, line 7 the column names

    QStringList names;
    for (const EdeObject& v : load.objects)
        names.append(v.objectName);
    // The device (8) and the proprietary object (130) are not listed.
    QCOMPARE(names, (QStringList{"Temp Room", "Setpoint Day", "Setpoint Night", "Occupied", "Fan", "Mode"}));

    // The first object is looked at column by column. It covers a text cell, numeric cells, limits
    // kept as text, both Y/N cells and the degree sign, which comes out right only if the encoding
    // was recognised.
    const EdeObject& ai = load.objects.at(0);
    QCOMPARE(ai.keyName, QStringLiteral("AI3"));
    QCOMPARE(ai.deviceObjectInstance, 1200);
    QCOMPARE(ai.objectType, 0);
    QCOMPARE(ai.objectInstance, 3);
    QCOMPARE(ai.description, QStringLiteral("Room temperature °C"));
    QCOMPARE(ai.minPresentValue, QStringLiteral("-20"));
    QCOMPARE(ai.maxPresentValue, QStringLiteral("60"));
    QVERIFY(!ai.commandable);
    QVERIFY(ai.supportsCov);
    QCOMPARE(ai.unitCode, QStringLiteral("62"));
    QVERIFY(ai.import && ai.read && !ai.write); // not commandable: read only

    QCOMPARE(load.objects.at(1).description, QStringLiteral("Sollwert für Tag"));
    QVERIFY(load.objects.at(1).write);
    // "Fan" is the fifth object listed. Its commandable cell is a small y, and the type is one the
    // write table takes, so it comes marked for writing as well.
    const EdeObject& bo = load.objects.at(4);
    QVERIFY(bo.commandable); // "y" counts
    QVERIFY(bo.write);
    QCOMPARE(bo.objectInstance, 7);
    QCOMPARE(bo.stateTextReference, QStringLiteral("2"));
    QCOMPARE(bo.vendorSpecificAddress, QStringLiteral("0x10"));
}

void TestBACnetEde::dataStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("startLine");
    QTest::addColumn<QStringList>("names");

    // This line begins with "#keyname", so it can serve as the start by itself when the marker is
    // absent. The cases that expect no start at all therefore need the otherNames line defined
    // further down.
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
    // Starts with "#object" in place of "#keyname", so the search for the column names finds
    // nothing either.
    const QByteArray otherNames = "#object;device;name;type;instance\n";
    QTest::newRow("neither marker nor keyname")
        << header() + "x\n" + otherNames + ai << int(EdeLoad::Status::NoMandatoryLine) << 0 << QStringList{};
    QTest::newRow("marker without #") << header() + "mandatory;mandatory\n" + otherNames + ai
                                      << int(EdeLoad::Status::NoMandatoryLine) << 0 << QStringList{};
    QTest::newRow("no marker, the column names give the start")
        << header() + "x\n" + names + ai << ok << 8 << QStringList{"A"};
    QTest::newRow("six lines") << header() + "#mandatory" << int(EdeLoad::Status::TooFewLines) << 0 << QStringList{};
    // A line end after the sixth line does not begin a seventh one, so the file is as short as the
    // one before it. Seven lines are the least that is read.
    QTest::newRow("six lines and a final line end") << header() + "#mandatory\n"
                                                    << int(EdeLoad::Status::TooFewLines) << 0 << QStringList{};
    QTest::newRow("empty file") << QByteArray() << int(EdeLoad::Status::TooFewLines) << 0 << QStringList{};
    QTest::newRow("CR line ends") << QByteArray(header() + "#mandatory\n" + names + ai).replace('\n', '\r') << ok << 8
                                  << QStringList{"A"};
    QTest::newRow("blank lines count as lines")
        << QByteArray("\n\n\n\n\n#mandatory\n\n") + ai << ok << 8 << QStringList{"A"};

    // Files without a "mandatory" line: the data follow the column names.
    QTest::newRow("keyname line only") << header() + "# keyname;device\n" + ai + bi << ok << 7 << QStringList{"A", "B"};
    QTest::newRow("keyname in any letter case") << header() + "#KeyName ;device\n" + ai << ok << 7 << QStringList{"A"};
    QTest::newRow("keyname alone on its line") << header() + "  #  keyname  \n" + ai << ok << 7 << QStringList{"A"};
    QTest::newRow("the last keyname line counts") << "#keyname\n" + ai + "x\ny\nz\n# keyname;a\n" + bi + "w\n"
                                                  << ok << 7 << QStringList{"B"};
    QTest::newRow("a mandatory line wins over a later keyname line")
        << header() + "#mandatory\n" + names + ai + "# keyname;x\n" + bi << ok << 8 << QStringList{"A", "B"};
    // The word has to fill the first field by itself. The data line after it brings the file to
    // seven lines; with six the status would be TooFewLines and the search for the start would not
    // be what is tested.
    QTest::newRow("keyname not the first field")
        << header() + "# name;keyname\n" + ai << int(EdeLoad::Status::NoMandatoryLine) << 0 << QStringList{};
    QTest::newRow("keyname with more in its field")
        << header() + "# keyname x;device\n" + ai << int(EdeLoad::Status::NoMandatoryLine) << 0 << QStringList{};
    QTest::newRow("keyname without #") << header() + "keyname;device\n" + ai << int(EdeLoad::Status::NoMandatoryLine)
                                       << 0 << QStringList{};
}

void TestBACnetEde::dataStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, startLine);
    QFETCH(QStringList, names);
    // Works on bytes in memory, so no file name takes part. The status is compared as int because
    // that is the type of the data column.
    const EdeLoad load = parseEde(bytes);
    QCOMPARE(int(load.status), status);
    QCOMPARE(load.dataStartLine, startLine);
    QCOMPARE(::names(load.objects), names);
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
    // Five cells are enough, since type and instance are the fourth and fifth. The text columns
    // behind them read as empty and the object is not commandable.
    QTest::newRow("short row") << QByteArray("k;1;N;2;5") << true << "N" << 5 << "" << false << ""
                               << "";
    // Spreadsheets fill short lines up with separators. The empty cells past the sixteenth column
    // must not turn into a vendor text made of semicolons.
    QTest::newRow("padding") << QByteArray("k;1;N;2;5;D;;;;N;N;;;;;;;;;;;;") << true << "N" << 5 << "D" << false << ""
                             << "";
    // Column 16 takes everything to the end of the line: v1, v2 and v3 stay one text with the
    // separators and blanks between them, and the separator at the end is dropped.
    QTest::newRow("vendor columns") << QByteArray("k;1;N;2;5;D;;;;N;N;;;;;v1;v2 ; v3;") << true << "N" << 5 << "D"
                                    << false << ""
                                    << "v1;v2 ; v3";
    // Left out: it once came into the list as instance -1.
    QTest::newRow("instance not a number") << QByteArray("k;1;N;2;x") << false << "" << 0 << "" << false << ""
                                           << "";
    QTest::newRow("type with blank") << QByteArray("k;1;N; 2 ;1") << true << "N" << 1 << "" << false << ""
                                     << "";
    // Type 8 is the device itself and is not among the types that can be imported. Such a line is
    // passed over without an error, so the load stays Ok with an empty list.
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
    // The literal is split before the C because a hex escape in C++ takes as many hex digits as
    // follow: "\xb0C" would be read as one character that does not fit a byte.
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
    QCOMPARE(load.objects.size(), listed ? 1 : 0);
    // Leaves before the other columns are fetched, as there is no first object to compare them
    // with.
    if (!listed)
        return;
    QFETCH(QString, name);
    QFETCH(int, instance);
    QFETCH(QString, description);
    QFETCH(bool, commandable);
    QFETCH(QString, unit);
    QFETCH(QString, vendor);
    const EdeObject& v = load.objects.first();
    QCOMPARE(v.objectName, name);
    QCOMPARE(v.objectInstance, instance);
    QCOMPARE(v.description, description);
    QCOMPARE(v.commandable, commandable);
    // The commandable cases here use object type 2, which the write table takes, so the write mark
    // follows the cell. For types that can only be read the two differ; readOnlyTypes() covers
    // that.
    QCOMPARE(v.write, commandable);
    QCOMPARE(v.unitCode, unit);
    QCOMPARE(v.vendorSpecificAddress, vendor);
}

void TestBACnetEde::unknownFileIsUnreadable()
{
    const EdeLoad load = loadEdeFile(fixture("no-such-file.csv"));
    QCOMPARE(load.status, EdeLoad::Status::Unreadable);
    QVERIFY(!load.error.isEmpty());
    // The path is a directory. It exists but has no content to read, so it gives the same status
    // as a missing file.
    QCOMPARE(loadEdeFile(QStringLiteral(TARVEX_TEST_DATA)).status, EdeLoad::Status::Unreadable);

    // A FIFO and a link to a device are refused at once, naming the file and why.
    QTemporaryDir dir;
    // Opening a FIFO for reading normally waits until someone opens it for writing, and a read of
    // /dev/zero has no end. The kind of file therefore has to be looked at before any content is
    // read; otherwise this test would hang here and not fail.
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    const QString zero = dir.filePath(QStringLiteral("zero.csv"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    // Both pairs must have the same type for the braced list to form, which is why the reasons are
    // QStrings like the paths.
    for (const auto& [path, reason] : {std::pair{fifo, QStringLiteral("is a named pipe (FIFO), not a regular file")},
             std::pair{zero, QStringLiteral("is a device, not a regular file")}}) {
        const EdeLoad special = loadEdeFile(path);
        QCOMPARE(special.status, EdeLoad::Status::Unreadable);
        // The whole text is compared, so the error has to begin with the path as it was passed in,
        // here the path of the link and not that of the device behind it.
        QCOMPARE(special.error, path + QStringLiteral(": ") + reason);
        QVERIFY(special.objects.isEmpty());
    }
}

void TestBACnetEde::neverFailsOnArbitraryBytes()
{
    // Pieces that steer the reader into its branches, mixed with any byte value.
    const QList<QByteArray> pieces = {";", ";;", "#", "# mandatory", "mandatory", "\r", "\n", "\r\n", "0", "3", "19",
        "-1", "Y", " ", "\t", QByteArray(1, '\0'), "\xff", "\xef\xbb\xbf", "\xc3", "\xb0", "99999999999999999999", ",",
        "\"", "\"\"", "# keyname", "keyname", "\xff\xfe", "\xfe\xff", "\xe2\x82"};
    // The fixed seed makes each run produce the same 400 inputs, so a failing round can be
    // repeated. A change to the list of pieces or to the order of the bounded() calls gives other
    // inputs.
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        // The upper bound is exclusive: a file gets 1 to 199 parts, about a quarter of them a
        // single byte of any value.
        const int parts = rng.bounded(1, 200);
        for (int i = 0; i < parts; ++i) {
            if (rng.bounded(4) == 0)
                bytes.append(char(rng.bounded(256)));
            else
                bytes.append(pieces.at(rng.bounded(pieces.size())));
        }
        if (round % 2)
            bytes.prepend(header() + "#mandatory\n#x\n");
        // No expected list exists for random input. What must hold for any input is that the
        // reader returns, that each listed object has a known type, and that its write mark agrees
        // with canBeWritten().
        const EdeLoad load = parseEde(bytes);
        for (const EdeObject& v : load.objects)
            QVERIFY(isKnownEdeType(v.objectType) && v.write == canBeWritten(v));
    }
}

// Guards against steps that go back over what was already read. A line of 8 Mi separators costs
// some 8 million steps in one pass, but about 70 million million if each cell scanned the line
// from its beginning again.
void TestBACnetEde::longLinesTakeLinearTime()
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes = header() + "#mandatory\n#names\n";
    // Each of these lines strains another step: more than eight million empty cells, a line with
    // no separator, a marker behind two million # signs with a million blanks after it, and
    // finally 200,000 empty lines.
    bytes += "k;1;N;0;1;" + QByteArray(8 * 1024 * 1024, ';') + "\n";
    bytes += QByteArray(4 * 1024 * 1024, 'x') + "\n";
    bytes += QByteArray(2 * 1024 * 1024, '#') + "mandatory" + QByteArray(1024 * 1024, ' ') + "\n";
    bytes += QByteArray(200000, '\n');
    const EdeLoad load = parseEde(bytes);
    QVERIFY(load.ok());
    // The limit is wide, so a slow machine or an instrumented build still passes, while a
    // quadratic pass over these sizes goes far beyond it. The time includes building the input.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
}

// Cases for whole files from disk, each with everything the load reports. The lists run in step:
// the n-th name, description, unit and mark group belong to the same object. Units are the codes
// as written in the file, not the unit names.
void TestBACnetEde::fieldExports_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<EdeEncoding>("encoding");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("startLine");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("marks");

    // The analog input, the binary input and the accumulator are only read, settable or not.
    QTest::newRow("UTF-8 export with # lines and padding")
        << fixture("export-utf8.csv") << EdeEncoding::Utf8 << QChar(u';') << 10
        << QStringList{"Raumtemperatur", "Sollwert", "Ventil", "Störung", "Wärmemenge"}
        << QStringList{"Temperatur Büro 1.04", "Sollwert Büro 1.04", "Ventilstellung Heizung", "Sammelstörung",
               "Wärmezähler Änderungs-Log"}
        << QStringList{"62", "62", "98", "95", "19"} << "R- RW RW R- R-";
    QTest::newRow("column names only, no mandatory line")
        << fixture("keyname-only.csv") << EdeEncoding::Windows1252 << QChar(u';') << 4
        << QStringList{"Room temp", "Setpoint", "Fan", "Occupancy"}
        << QStringList{"Room temperature", "Room setpoint", "Fan speed", "Presence"}
        << QStringList{"62", "62", "95", ""} << "R- RW RW RW";
    // The first description holds a comma, the separator of this file, so the cell survives only
    // when its quotes are honoured.
    QTest::newRow("comma file from a spreadsheet")
        << fixture("spreadsheet-comma.csv") << EdeEncoding::Windows1252 << QChar(u',') << 8
        << QStringList{"Supply temp", "Damper", "Fan"}
        << QStringList{"Supply air, after coil", "Outdoor damper", "Supply fan"} << QStringList{"62", "98", ""}
        << "R- RW RW";
    QTest::newRow("UTF-16 tab file (Unicode text)")
        << fixture("unicode-text.csv") << EdeEncoding::Utf16LeBom << QChar(u'\t') << 8
        << QStringList{"Vorlauf", "Leistung", "Freigabe"} << QStringList{"Vorlauf 6 °C", "Leistung Kälte", ""}
        << QStringList{"62", "98", ""} << "R- RW RW";
    // The quote in the last description is left open and takes the rest of its line, separators
    // included. The cells behind it are gone for that object: its unit is empty and it is read
    // only, although the other three are read in full.
    QTest::newRow("quoted cells with ; and quotes") << fixture("quoted.csv") << EdeEncoding::Windows1252 << QChar(u';')
                                                    << 8 << QStringList{"Damper", "Mode", "Room; east", "Old sensor"}
                                                    << QStringList{"Damper; north", "Set \"comfort\" or \"eco\"",
                                                           "Room temperature", "Replaced; see AHU2.T;;;;N;N;;;;62;"}
                                                    << QStringList{"98", "", "62", ""} << "RW RW R- R-";
    // standard.csv and two-line-cells.csv as LibreOffice Calc saved them (make-calc-fixtures.sh):
    // every text cell quoted, the header lines too, UTF-8; a cell with line breaks runs over lines.
    const QStringList standardNames{"Temp Room", "Setpoint Day", "Setpoint Night", "Occupied", "Fan", "Mode"};
    const QStringList standardDescriptions{
        "Room temperature °C", "Sollwert für Tag", "Sollwert Nacht", "Occupancy", "Fan on/off", "Operating mode"};
    const QStringList standardUnits{"62", "62", "62", "", "", ""};
    // This case and the next two expect the same names, descriptions, units and marks as
    // standard.csv. Quoting, separator and the trip through a spreadsheet change how the file is
    // written, not what it says.
    QTest::newRow("spreadsheet, quoted text cells, semicolon")
        << fixture("calc-semicolon.csv") << EdeEncoding::Utf8 << QChar(u';') << 8 << standardNames
        << standardDescriptions << standardUnits << "R- RW RW RW RW RW";
    QTest::newRow("spreadsheet, quoted text cells, comma")
        << fixture("calc-comma.csv") << EdeEncoding::Utf8 << QChar(u',') << 8 << standardNames << standardDescriptions
        << standardUnits << "R- RW RW RW RW RW";
    QTest::newRow("spreadsheet, through .xlsx and back")
        << fixture("calc-via-xlsx.csv") << EdeEncoding::Utf8 << QChar(u';') << 8 << standardNames
        << standardDescriptions << standardUnits << "R- RW RW RW RW RW";
    // The damper keeps its unit and stays writable: the line breaks are blanks.
    QTest::newRow("cells with line breaks, header not quoted")
        << fixture("two-line-cells.csv") << EdeEncoding::Windows1252 << QChar(u';') << 8
        << QStringList{"Supply temp", "Damper north", "Fan"}
        << QStringList{"Supply air after coil", "Outdoor damper open 0-100 %", "Supply fan"}
        << QStringList{"62", "98", ""} << "R- RW RW";
    QTest::newRow("spreadsheet, cells with line breaks")
        << fixture("calc-two-line-cells.csv") << EdeEncoding::Windows1252 << QChar(u';') << 8
        << QStringList{"Supply temp", "Damper north", "Fan"}
        << QStringList{"Supply air after coil", "Outdoor damper open 0-100 %", "Supply fan"}
        << QStringList{"62", "98", ""} << "R- RW RW";
    // In UTF-8 the byte B0 cannot stand by itself, so the degree sign rules that encoding out and
    // the file keeps its Windows-1252 reading.
    QTest::newRow("Windows-1252 with °C stays Windows-1252")
        << fixture("standard.csv") << EdeEncoding::Windows1252 << QChar(u';') << 8
        << QStringList{"Temp Room", "Setpoint Day", "Setpoint Night", "Occupied", "Fan", "Mode"}
        << QStringList{"Room temperature °C", "Sollwert für Tag", "Sollwert Nacht", "Occupancy", "Fan on/off",
               "Operating mode"}
        << QStringList{"62", "62", "62", "", "", ""} << "R- RW RW RW RW RW";
}

void TestBACnetEde::fieldExports()
{
    QFETCH(QString, path);
    QFETCH(EdeEncoding, encoding);
    QFETCH(QChar, separator);
    QFETCH(int, startLine);
    QFETCH(QStringList, names);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, units);
    QFETCH(QString, marks);

    const EdeLoad load = loadEdeFile(path);
    QVERIFY(load.ok());
    QCOMPARE(load.encoding, encoding);
    QCOMPARE(load.separator, separator);
    QCOMPARE(load.dataStartLine, startLine);
    QCOMPARE(::names(load.objects), names);
    // Descriptions and units have no helper of their own and are gathered in one pass. Comparing
    // whole lists also catches a missing or an additional object.
    QStringList gotDescriptions, gotUnits;
    for (const EdeObject& v : load.objects) {
        gotDescriptions.append(v.description);
        gotUnits.append(v.unitCode);
    }
    QCOMPARE(gotDescriptions, descriptions);
    QCOMPARE(gotUnits, units);
    QCOMPARE(::marks(load.objects), marks);
}

// The encoding is chosen for the file as a whole. A byte order mark settles it; without one the
// file is UTF-8 if it holds characters beyond ASCII and all of them are well formed, and
// Windows-1252 otherwise. Plain ASCII reads the same either way and is reported as Windows-1252.
void TestBACnetEde::encoding_data()
{
    QTest::addColumn<QByteArray>("description"); // the bytes of the description column
    QTest::addColumn<QByteArray>("prefix"); // before the whole file
    QTest::addColumn<EdeEncoding>("encoding");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("Room") << QByteArray() << EdeEncoding::Windows1252 << "Room";
    QTest::newRow("UTF-8 without mark") << QByteArray("\xc3\x84nderungs-Log 21 \xc2\xb0"
                                                      "C")
                                        << QByteArray() << EdeEncoding::Utf8 << "Änderungs-Log 21 °C";
    // E2 82 AC is the euro sign and F0 9F 8C A1 is U+1F321, which lies beyond 16 bits and takes
    // two QChars in the QString.
    QTest::newRow("UTF-8 of three and four bytes")
        << QByteArray("\xe2\x82\xac 5 \xf0\x9f\x8c\xa1") << QByteArray() << EdeEncoding::Utf8 << "€ 5 \U0001F321";
    QTest::newRow("Windows-1252 degree sign") << QByteArray("21 \xb0"
                                                            "C")
                                              << QByteArray() << EdeEncoding::Windows1252 << "21 °C";
    QTest::newRow("Windows-1252 umlauts and euro")
        << QByteArray("\xc4nderung \x80") << QByteArray() << EdeEncoding::Windows1252 << "Änderung €";
    // C3 A4 would be a valid "ä", but the lone B0 after it is not UTF-8. The whole file then falls
    // back, so the first two bytes become "Ã" and "¤" and are not decoded by themselves.
    QTest::newRow("one byte that is not UTF-8 makes the file Windows-1252")
        << QByteArray("\xc3\xa4 \xb0") << QByteArray() << EdeEncoding::Windows1252 << "Ã¤ °";
    // E2 82 lacks its third byte: the next byte is the semicolon the test puts after the
    // description. Read as Windows-1252 the two bytes are "â" and the low quotation mark "‚".
    QTest::newRow("UTF-8 cut off at the end of the file")
        << QByteArray("\xc3\xa4 \xe2\x82") << QByteArray() << EdeEncoding::Windows1252 << "Ã¤ â‚";
    // C0 AF spells a slash in two bytes where one is enough. UTF-8 forbids such longer forms, so a
    // decoder that accepted them would report the wrong encoding here.
    QTest::newRow("overlong UTF-8 form") << QByteArray("\xc0\xaf") << QByteArray() << EdeEncoding::Windows1252 << "À¯";
    // ED A0 80 would be U+D800, half of a surrogate pair and no character of its own, which UTF-8
    // does not allow. As Windows-1252 the bytes are "í", a no-break space and the euro sign.
    QTest::newRow("a surrogate in UTF-8 form")
        << QByteArray("\xed\xa0\x80") << QByteArray() << EdeEncoding::Windows1252 << "í\u00a0€";
    QTest::newRow("UTF-8 byte order mark")
        << QByteArray("\xc3\xa4") << QByteArray("\xef\xbb\xbf") << EdeEncoding::Utf8Bom << "ä";
}

void TestBACnetEde::encoding()
{
    QFETCH(QByteArray, description);
    QFETCH(QByteArray, prefix);
    QFETCH(EdeEncoding, encoding);
    QFETCH(QString, text);
    // The tested bytes are column 6 and the N after them is column 10. The prefix goes before the
    // first header line, since a byte order mark counts only at the very start of a file.
    const EdeLoad load = parseEde(prefix + fileWithMarker("#mandatory", "k;1;N;0;1;" + description + ";;;;N"));
    QVERIFY(load.ok());
    QCOMPARE(load.encoding, encoding);
    QCOMPARE(load.objects.size(), 1);
    QCOMPARE(load.objects.first().description, text);
}

// The separator is taken from the line that gives the start: the first semicolon, comma or tab
// after the word. If that line has none of the three, it is the semicolon.
void TestBACnetEde::separator_data()
{
    QTest::addColumn<QByteArray>("marker"); // the header line
    QTest::addColumn<QChar>("separator");

    QTest::newRow("semicolon") << QByteArray("#mandatory;mandatory;optional") << QChar(u';');
    QTest::newRow("comma") << QByteArray("#mandatory,mandatory,optional") << QChar(u',');
    QTest::newRow("tab") << QByteArray("#mandatory\tmandatory\toptional") << QChar(u'\t');
    // The line holds a comma, a semicolon and a tab, in this order. The comma is nearest to the
    // word and wins, blank before it or not.
    QTest::newRow("the first after the word counts") << QByteArray("# mandatory , mandatory;x\tz") << QChar(u',');
    QTest::newRow("none: semicolon") << QByteArray("# mandatory") << QChar(u';');
    QTest::newRow("other characters are not separators") << QByteArray("#mandatory|mandatory") << QChar(u';');
    QTest::newRow("comma column names") << QByteArray("# keyname,device obj.-instance") << QChar(u',');
    QTest::newRow("tab column names") << QByteArray("#keyname\tdevice obj.-instance") << QChar(u'\t');
}

void TestBACnetEde::separator()
{
    QFETCH(QByteArray, marker);
    QFETCH(QChar, separator);
    // A data line with each of the three separators: only the one with the file's separator
    // splits into columns; the others are one field each and list nothing.
    QByteArray data;
    // With a comma as separator the second line becomes "k,1,Listed,2,5,D" and the other two carry
    // the name "Other". Reading by the wrong separator thus shows in the name, not just in the
    // number of objects.
    for (const char sep : {';', ',', '\t'}) {
        const QByteArray s(1, sep);
        data += "k" + s + "1" + s + (sep == separator.toLatin1() ? "Listed" : "Other") + s + "2" + s + "5" + s + "D\n";
    }
    // Column names start the data on the next line; a "mandatory" line has them below it.
    const bool columnNames = marker.contains("keyname");
    const EdeLoad load = parseEde(header() + marker + "\n" + (columnNames ? "" : "#names\n") + data);
    QVERIFY(load.ok());
    QCOMPARE(load.separator, separator);
    QCOMPARE(::names(load.objects), QStringList{"Listed"});
}

// A quote opens a quoted cell only at the beginning of the cell, blanks before it aside. Inside it
// separators are text and two quotes stand for one. The expected columns stop where the line
// stops; the test fills up the rest.
void TestBACnetEde::quotedFields_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("columns"); // from column 1; the columns after them are empty

    const QChar semicolon(u';');
    QTest::newRow("separator inside quotes") << semicolon << QByteArray("k;1;N;1;1;\"Damper; north\";0;2")
                                             << QStringList{"k", "1", "N", "1", "1", "Damper; north", "0", "2"};
    QTest::newRow("doubled quotes") << semicolon << QByteArray("k;1;N;1;1;\"Set \"\"comfort\"\" mode\";0")
                                    << QStringList{"k", "1", "N", "1", "1", "Set \"comfort\" mode", "0"};
    // The open quote takes the 0 and the Y with it, so the object is not commandable although the
    // line ends in a Y.
    QTest::newRow("unterminated quote takes the rest of the line")
        << semicolon << QByteArray("k;1;N;1;1;\"Damper; north;0;;;Y")
        << QStringList{"k", "1", "N", "1", "1", "Damper; north;0;;;Y"};
    QTest::newRow("a quote inside a cell is text")
        << semicolon << QByteArray("k;1;N;1;1;12\" duct;0") << QStringList{"k", "1", "N", "1", "1", "12\" duct", "0"};
    // Text between the closing quote and the next separator is kept and joined to the cell, and
    // the blank at its end is cut off.
    QTest::newRow("text after the closing quote") << semicolon << QByteArray("k;1;N;1;1;\"Damper\" north ;0")
                                                  << QStringList{"k", "1", "N", "1", "1", "Damper north", "0"};
    // Blanks go on both sides of the quotes: those around the quoted cell and those just inside
    // it, which leaves "a;b".
    QTest::newRow("blanks around a quoted cell")
        << semicolon << QByteArray("k;1;N;1;1;  \" a;b \"  ;0") << QStringList{"k", "1", "N", "1", "1", "a;b", "0"};
    QTest::newRow("empty quoted cell") << semicolon << QByteArray("k;1;N;1;1;\"\";0")
                                       << QStringList{"k", "1", "N", "1", "1", "", "0"};
    // Type, instance and the Y mean the same with quotes as without. The first cell also shows
    // that a quoted separator does not move the columns behind it.
    QTest::newRow("quoted numbers") << semicolon << QByteArray("\"k;x\";1;N;\"1\";\"7\";D;;;;\"Y\"")
                                    << QStringList{"k;x", "1", "N", "1", "7", "D", "", "", "", "Y"};
    // A single quoted cell in column 16 loses its quotes, and the two separators after it are
    // dropped as padding. With a second cell behind it, as in the next case, the quotes stay,
    // because without them the semicolon inside "a;b" could not be told from the one before c.
    QTest::newRow("quoted vendor column")
        << semicolon << QByteArray("k;1;N;1;1;D;;;;N;N;;;;;\"a;b\";;")
        << QStringList{"k", "1", "N", "1", "1", "D", "", "", "", "N", "N", "", "", "", "", "a;b"};
    QTest::newRow("several vendor columns stay as written")
        << semicolon << QByteArray("k;1;N;1;1;D;;;;N;N;;;;;\"a;b\";c;;")
        << QStringList{"k", "1", "N", "1", "1", "D", "", "", "", "N", "N", "", "", "", "", "\"a;b\";c"};
    QTest::newRow("comma inside quotes") << QChar(u',') << QByteArray("k,1,N,1,1,\"Supply air, after coil\",0")
                                         << QStringList{"k", "1", "N", "1", "1", "Supply air, after coil", "0"};
    // The tab is white space as well as the separator here. Trimming the line before it is split
    // would remove the empty first cell and move each column one to the left.
    QTest::newRow("tab file: an empty first cell") << QChar(u'\t') << QByteArray("\t1\tN\t1\t1\t\"a\tb\"\t\t\t\tY\t")
                                                   << QStringList{"", "1", "N", "1", "1", "a\tb", "", "", "", "Y"};
    QTest::newRow("quotes in a tab file")
        << QChar(u'\t') << QByteArray("k\t1\t\"Fan \"\"A\"\"\"\t4\t2") << QStringList{"k", "1", "Fan \"A\"", "4", "2"};
}

void TestBACnetEde::quotedFields()
{
    QFETCH(QChar, separator);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, columns);
    // The separator has to appear in the marker line, as this is where the reader takes it from.
    // With "#mandatory" alone the comma and tab cases would be read as semicolon files.
    const QByteArray marker = "#mandatory" + QByteArray(1, separator.toLatin1()) + "mandatory";
    const EdeLoad load = parseEde(fileWithMarker(marker, line));
    QVERIFY(load.ok());
    QCOMPARE(load.objects.size(), 1);
    // The columns the line does not reach read as those of an empty line.
    QStringList expected = columns;
    // Filling up to all 16 columns makes the comparison cover the tail too: text that spilled into
    // a later column fails the test and is not just overlooked.
    const QStringList empty = columnTexts(EdeObject());
    for (qsizetype i = expected.size(); i < empty.size(); ++i)
        expected.append(empty.at(i));
    const QStringList got = columnTexts(load.objects.first());
    QCOMPARE(got, expected);
}

// Damaged or odd data under a proper header. The load stays Ok in each case; a line that cannot be
// used costs its own object and not those around it.
void TestBACnetEde::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");

    const QByteArray start = header() + "#mandatory;mandatory\n#names\n";
    // With the semicolon as separator the comma line and the tab line are one cell each. The
    // fourth line splits into "k", "1,D,2" and "4" and so has no type. A and E remain.
    QTest::newRow("mixed separators") << start + "k;1;A;0;1\nk,1,B,0,2\nk\t1\tC\t0\t3\nk;1,D,2;4\nk;1;E;2;5\n"
                                      << QStringList{"A", "E"};
    // B has no instance: it is left out.
    QTest::newRow("fewer columns") << start + "k\nk;1\nk;1;A\nk;1;B;0\nk;1;C;0;1;D\n" << QStringList{"C"};
    QTest::newRow("more columns") << start + "k;1;A;0;1" + QByteArray(40, ';') + "x;y" + QByteArray(3000, ';') + "\n"
                                  << QStringList{"A"};
    QTest::newRow("header lines only") << start << QStringList{};
    // NUL and 01 vanish from the name, leaving "AB". The literal is split after \x01 because the B
    // is a hex digit and would be taken into the escape.
    QTest::newRow("control characters and NUL") << start + "k;1;A" + QByteArray(1, '\0')
            + "\x01"
              "B;0;1\n" << QStringList{"AB"};
    // The first three lines are one quoted cell over three lines, of no known type; the next two
    // one record whose third cell holds a line break.
    QTest::newRow("lone quotes") << start + "\"\n\"\"\n\"\"\"\nk;1;\"A;0;1\n\";1;7;0;1\n" << QStringList{"A;0;1"};
    QTest::newRow("a quote left open runs to the line end only") << start + "k;1;\"A;0;1\nk;1;B;0;2\n"
                                                                 << QStringList{"B"};
    // The CR LF pair becomes one blank. Together with the two blanks that begin the next line
    // there are three between A and B, as blanks inside a cell are not merged.
    QTest::newRow("a quoted cell over two lines") << start + "k;1;\"A\r\n  B\";0;1\nk;1;C;0;2\n"
                                                  << QStringList{"A   B", "C"};
    // The most line breaks a cell may hold. Each becomes one blank, so the name is 34 characters
    // long. The next case has one more.
    QTest::newRow("a quoted cell over 32 line breaks") << start + "k;1;\"A" + QByteArray(32, '\n') + "B\";0;1\n"
                                                       << QStringList{"A" + QString(32, u' ') + "B"};
    // Past 32 line breaks the quote is taken as left open: each line is read by itself.
    QTest::newRow("a quoted cell over 33 line breaks") << start + "k;1;\"A;0;1" + QByteArray(33, '\n')
            + "k;1;B;0;2;x\";0;1\n" << QStringList{"B"};
    QTest::newRow("two cells with line breaks in one record") << start + "k;1;\"A\nB\";0;1;\"D\nE\";N\n"
                                                              << QStringList{"A B"};
}

void TestBACnetEde::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    const EdeLoad load = parseEde(bytes);
    QVERIFY(load.ok());
    QCOMPARE(::names(load.objects), names);
}

void TestBACnetEde::instancesBeyondBACnetAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("lines"); // the data lines, from line 8 on
    QTest::addColumn<QStringList>("names"); // the objects listed
    QTest::addColumn<QStringList>("leftOut"); // "line: instance"
    // 4194303 is 2 to the power of 22, less 1.
    QTest::newRow("the largest instance") << QByteArray("k;1;A;0;4194303\n") << QStringList{"A"} << QStringList{};
    QTest::newRow("one beyond it") << QByteArray("k;1;A;0;7\nk;1;B;0;4194304\n") << QStringList{"A"}
                                   << QStringList{"9: 4194304"};
    // Once listed as -1.
    QTest::newRow("beyond 32 bits") << QByteArray("k;1;B;0;99999999999\nk;1;C;0;1\n") << QStringList{"C"}
                                    << QStringList{"8: 99999999999"};
    QTest::newRow("negative") << QByteArray("k;1;B;0;-1\n") << QStringList{} << QStringList{"8: -1"};
    // The text of the cell is reported as written, even when it is empty, as in "9: ".
    QTest::newRow("no number") << QByteArray("k;1;B;0;12a\nk;1;C;0;\n") << QStringList{}
                               << QStringList{"8: 12a", "9: "};
    QTest::newRow("blanks around a number") << QByteArray("k;1;A;0; 12 \n") << QStringList{"A"} << QStringList{};
    // The type is looked at first. A line of an unknown type is no concern of the import, so its
    // instance, though too large, is not reported.
    QTest::newRow("a type the import does not know")
        << QByteArray("k;1;A;999;4194304\n") << QStringList{} << QStringList{};
    QTest::newRow("named by the line its record starts on")
        << QByteArray("k;1;\"two\nlines\";0;4194304\n") << QStringList{} << QStringList{"8: 4194304"};
}

// BACnet instances have 22 bits: an object whose instance is no number from 0 to 4194303 is not
// listed, so no rule gets an instance the device cannot ask for, and the load names its line.
void TestBACnetEde::instancesBeyondBACnetAreLeftOut()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, leftOut);
    const EdeLoad load = parseEde(header() + "#mandatory;mandatory\n#names\n" + lines);
    QVERIFY(load.ok());
    QCOMPARE(::names(load.objects), names);
    // Line and instance are joined into one text per entry, so the comparison covers both and
    // their order. The instance is text in the load: 99999999999 would not fit an int.
    QStringList refused;
    for (const EdeLoad::LeftOut& o : load.leftOut)
        refused.append(QStringLiteral("%1: %2").arg(o.line).arg(o.instance));
    QCOMPARE(refused, leftOut);
    LanguageTable lang;
    lang.resetToDefaults();
    const QString message = edeLeftOutMessage(load, lang);
    // The message is empty exactly when nothing was left out, so a caller can use it to decide
    // whether there is anything to show.
    QCOMPARE(message.isEmpty(), leftOut.isEmpty());
    if (!leftOut.isEmpty())
        QVERIFY2(message.startsWith(QStringLiteral("These objects of the EDE file are left out, because their "
                                                   "instance is not a number from 0 to 4194303:\nline %1: instance \"")
                                        .arg(load.leftOut.first().line)),
            qPrintable(message));
}

void TestBACnetEde::unclosedQuoteIsNamed_data()
{
    QTest::addColumn<QByteArray>("lines"); // the data lines, from line 8 on
    QTest::addColumn<QStringList>("names"); // the objects listed
    QTest::addColumn<QString>("firstDescription"); // of the first object listed
    QTest::addColumn<QList<int>>("unclosed"); // the lines named
    QTest::newRow("before a plain line") << QByteArray("k;1;A;0;1;\"open;x;;Y\nk;1;B;0;2;b\n") << QStringList{"A", "B"}
                                         << QString("open;x;;Y") << QList<int>{8};
    // Once joined to the quote of the next line, which then vanished.
    QTest::newRow("before a line with quotes") << QByteArray("k;1;A;0;1;\"open\nk;1;\"B\";0;2;b\n")
                                               << QStringList{"A", "B"} << QString("open") << QList<int>{8};
    // The open cell takes the type and the instance: nothing is listed, but the line is named.
    QTest::newRow("in the name column") << QByteArray("k;1;\"A;0;1\nk;1;B;0;2;b\n") << QStringList{"B"} << QString("b")
                                        << QList<int>{8};
    // The file ends inside the open cell, without a line end. The line is still read, so B is
    // listed, and it is named like the others.
    QTest::newRow("on the last line") << QByteArray("k;1;A;0;1;a\nk;1;B;0;2;\"b") << QStringList{"A", "B"}
                                      << QString("a") << QList<int>{9};
    QTest::newRow("a cell over two lines is closed") << QByteArray("k;1;A;0;1;\"two\nlines\"\nk;1;B;0;2;b\n")
                                                     << QStringList{"A", "B"} << QString("two lines") << QList<int>{};
    QTest::newRow("a doubled quote inside")
        << QByteArray("k;1;A;0;1;\"12\"\" pipe\"\n") << QStringList{"A"} << QString("12\" pipe") << QList<int>{};
}

// A quote that never closes must not swallow the lines after it, nor drop its own line unseen.
void TestBACnetEde::unclosedQuoteIsNamed()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, names);
    QFETCH(QString, firstDescription);
    QFETCH(QList<int>, unclosed);
    const EdeLoad load = parseEde(header() + "#mandatory;mandatory\n#names\n" + lines);
    QVERIFY(load.ok());
    QCOMPARE(::names(load.objects), names);
    // Needs at least one listed object; each case of the table provides one. A new case that lists
    // nothing would have to skip this line.
    QCOMPARE(load.objects.first().description, firstDescription);
    QCOMPARE(load.unclosedQuotes, unclosed);
    LanguageTable lang;
    lang.resetToDefaults();
    const QString message = edeUnclosedQuoteMessage(load, lang);
    if (unclosed.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.startsWith(QStringLiteral("These lines of the EDE file hold a quote that is not closed"))
                && message.endsWith(QStringLiteral("\nline %1").arg(unclosed.first())),
            qPrintable(message));
}

void TestBACnetEde::importKeepsReadPlacesInTheArray_data()
{
    QTest::addColumn<int>("nextPlace"); // where the used rows end (one row of NByte 1 before it)
    QTest::addColumn<QList<int>>("types"); // the EDE types imported for reading, in order
    QTest::addColumn<QList<DataPlaces>>("reserved");
    QTest::addColumn<QStringList>("positions"); // of the rows added
    QTest::addColumn<int>("dropped");
    // Four, one and eight bytes per object, the size of the present value of each type. The last
    // usable place is 1440, so an analog input fits at 1437 (places 1437 to 1440) but not at 1438.
    const int ai = 0, bi = 3, lav = 46; // 4, 1 and 8 places
    QTest::newRow("the last four places")
        << 1437 << QList<int>{ai, ai} << QList<DataPlaces>{} << QStringList{"1437"} << 1;
    // The first input takes 1436 to 1439. The second would need 1440 to 1443 and is dropped, but
    // the binary input after it still gets 1440. An object that does not fit thus uses up no place
    // and does not end the import.
    QTest::newRow("a small one still fits")
        << 1436 << QList<int>{ai, ai, bi, ai} << QList<DataPlaces>{} << QStringList{"1436", "1440"} << 2;
    QTest::newRow("place 1440 taken") << 1441 << QList<int>{bi, bi} << QList<DataPlaces>{} << QStringList{} << 2;
    QTest::newRow("eight bytes at the end")
        << 1433 << QList<int>{lav, lav} << QList<DataPlaces>{} << QStringList{"1433"} << 1;
    // The reserved run moves the next place from 1430 to 1438. The analog input would reach 1441
    // and is dropped; the binary input takes 1438.
    QTest::newRow("a reserved run pushes past the end")
        << 1430 << QList<int>{ai, bi} << QList<DataPlaces>{{1430, 1437}} << QStringList{"1438"} << 1;
}

// Set BACnet Access takes read places 0 .. 1440 only: an import never fills beyond, and every
// object that found no place is counted in the warning.
void TestBACnetEde::importKeepsReadPlacesInTheArray()
{
    QFETCH(int, nextPlace);
    QFETCH(QList<int>, types);
    QFETCH(QList<DataPlaces>, reserved);
    QFETCH(QStringList, positions);
    QFETCH(int, dropped);
    BACnetAccessData tables;
    // A row of one byte at nextPlace - 1 makes nextPlace the first free place: for 1437 the used
    // row stands at 1436.
    tables.ReadRows.append(usedReadRow(QString::number(nextPlace - 1), "1"));
    QList<EdeObject> objects;
    for (int i = 0; i < types.size(); ++i)
        objects.append(object(types.at(i), i, QStringLiteral("O%1").arg(i)));
    EdeImportOptions options;
    options.reservedReadPlaces = reserved;
    const EdeImportResult r = addEdeRows(tables, objects, QStringLiteral("1.2.3.4"), 0, options);
    QStringList added;
    // Starts at 1 to pass over the row that was there before the import.
    for (qsizetype i = 1; i < tables.ReadRows.size(); ++i) {
        added.append(tables.ReadRows.at(i).Position);
        QVERIFY(isReadPosition(tables.ReadRows.at(i).Position));
    }
    QCOMPARE(added, positions);
    QCOMPARE(r.readAdded, int(positions.size()));
    QCOMPARE(r.readDropped, dropped);
    LanguageTable lang;
    lang.resetToDefaults();
    // The objects are not marked for writing, so the second count must be 0. The end of the text
    // is compared because it carries the numbers.
    QVERIFY2(
        edeNotAddedMessage(r, lang).endsWith(QStringLiteral("Not added for reading: %1, for writing: 0").arg(dropped)),
        qPrintable(edeNotAddedMessage(r, lang)));
}

void TestBACnetEde::largestFile()
{
    // 100,000 objects and a file of the largest size read, padded with blank lines.
    QByteArray bytes = header() + "#mandatory;mandatory\n#names\n";
    for (int i = 0; i < 100000; ++i)
        bytes += "K" + QByteArray::number(i) + ";1;P" + QByteArray::number(i) + ";2;" + QByteArray::number(i)
            + ";Room;21;;;Y;N;;;;62;\r\n";
    // The records come to about 4.6 MB; line ends fill the file up to exactly the limit, so it is
    // the largest that may be read. The size is worked out from what was written before, so the
    // records can change without touching this line.
    bytes += QByteArray(kEdeMaxFileSize - bytes.size(), '\n');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.csv"));
    QVERIFY(writeFile(path, bytes));
    const EdeLoad load = loadEdeFile(path);
    QVERIFY(load.ok());
    QCOMPARE(load.objects.size(), 100000);
    QCOMPARE(load.objects.last().objectName, QStringLiteral("P99999"));
    QCOMPARE(load.objects.last().objectInstance, 99999);
    QVERIFY(load.objects.last().write);

    // One byte more is refused with a message, not read.
    {
        // The inner block matters: f is flushed and closed when it ends. Loaded earlier, the file
        // could still have its old size and would be accepted.
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        QCOMPARE(f.write("\n"), 1);
    }
    const EdeLoad tooLarge = loadEdeFile(path);
    QCOMPARE(tooLarge.status, EdeLoad::Status::Unreadable);
    QVERIFY2(tooLarge.error.endsWith(QStringLiteral("the file is larger than 64 MB")), qPrintable(tooLarge.error));
    QVERIFY(tooLarge.objects.isEmpty());
}

// EDE files come in sets, and a user can pick the wrong one. The kind is found by the file name or
// by the header line, and the message then names the file to choose. A name that follows the
// pattern gives the wanted name, as "Plant_StateTexts.csv" gives "Plant_EDE.csv"; otherwise the
// general wording in anyName is shown.
void TestBACnetEde::companionFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("companion");
    QTest::addColumn<QString>("message"); // its start, up to the file wanted
    QTest::addColumn<QString>("wanted");

    const int stateTexts = int(EdeLoad::Companion::StateTexts);
    const int unitTexts = int(EdeLoad::Companion::UnitTexts);
    const int objectTypes = int(EdeLoad::Companion::ObjectTypes);
    const int none = int(EdeLoad::Companion::None);
    const QString anyName = QStringLiteral(
        "the file of the set with the \"#mandatory\" and \"# keyname\" lines (its name mostly ends in _EDE.csv)");
    QTest::newRow("state texts, by name and header")
        << "Plant_StateTexts.csv" << header() + "#StateTextReference;Text 1;Text 2\n1;Off;On\n2;Auto;Manual\n"
        << stateTexts << "Error!! This is the state-text file of an EDE file set"
        << "Plant_EDE.csv";
    QTest::newRow("unit texts, quoted header cells as a spreadsheet saves them")
        << "export 3.csv" << QByteArray("\"#Unit Code\";\"Unit Text\"\n62;\"degrees-Celsius\"\n98;\"percent\"\n")
        << unitTexts << "Error!! This is the unit-text file of an EDE file set" << anyName;
    // Two lines and no header: by its content alone this file would just have too few lines. The
    // name decides, and the hyphen it uses is kept in "Site-EDE.csv".
    QTest::newRow("object types, by the name only")
        << "Site-Object-Types.csv" << QByteArray("0;Analog Input\n1;Analog Output\n") << objectTypes
        << "Error!! This is the object-type file of an EDE file set"
        << "Site-EDE.csv";
    QTest::newRow("object types, by the header")
        << "types.csv" << header() + "#Object-Type;Object-Type-Text\n0;Analog Input\n"
        << objectTypes << "Error!! This is the object-type file" << anyName;
    // What lists objects is an EDE file, whatever its name.
    QTest::newRow("an EDE file named like a companion")
        << "Plant_Units.csv" << header() + "#mandatory\n#names\nk;1;A;0;1\n"
        << none << QString() << QString();
    QTest::newRow("neither an EDE file nor a companion")
        << "Plant.csv" << header() + "x\ny\n"
        << none << "Error!! The EDE file has no \"mandatory\" header line" << QString();
}

void TestBACnetEde::companionFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, companion);
    QFETCH(QString, message);
    QFETCH(QString, wanted);
    QTemporaryDir dir;
    // The name takes part in the decision, so each case is written to disk under its own name and
    // not handed to parseEde as bytes.
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, bytes));
    const EdeLoad load = loadEdeFile(path);
    QCOMPARE(int(load.companion), companion);
    const int none = int(EdeLoad::Companion::None);
    // Ties the two fields together in both directions: the status says companion file exactly when
    // a kind is given.
    QCOMPARE(load.status == EdeLoad::Status::CompanionFile, companion != none);
    LanguageTable lang;
    lang.resetToDefaults();
    const QString shown = edeLoadMessage(load, lang);
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    if (!wanted.isEmpty())
        QVERIFY2(shown.endsWith(QStringLiteral(": ") + wanted), qPrintable(shown));
    QVERIFY(load.objects.isEmpty() || companion == none);
}

void TestBACnetEde::messageWhenNothingIsListed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("fewer than seven lines")
        << QByteArray("a\nb\n") << "Error!! The EDE file has fewer than seven lines";
    QTest::newRow("no header line") << header() + "x\ny\nk;1;A;0;1\n"
                                    << "Error!! The EDE file has no \"mandatory\" header line: no object is listed";
    // Both lines are well formed, but types 8 and 130 are not imported. An empty list with status
    // Ok still needs a message, or the user would face an empty window without a reason.
    QTest::newRow("no object of a known type") << header() + "#mandatory\n#names\nD;1;Controller;8;1\nP;1;X;130;1\n"
                                               << "Error!! The EDE file lists no object of a type that can be imported";
    QTest::newRow("objects listed") << header() + "#mandatory\n#names\nk;1;A;0;1\n" << QString();
}

void TestBACnetEde::messageWhenNothingIsListed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    LanguageTable lang;
    lang.resetToDefaults();
    QCOMPARE(edeLoadMessage(parseEde(bytes), lang), message);

    // An unreadable file gets a fixed beginning followed by the error of the load, which holds the
    // path and the cause.
    const EdeLoad missing = loadEdeFile(fixture("no-such-file.csv"));
    QVERIFY(edeLoadMessage(missing, lang).startsWith(QStringLiteral("Error!! The EDE file cannot be read: ")));
    QVERIFY(edeLoadMessage(missing, lang).endsWith(missing.error));
}

void TestBACnetEde::readOnlyTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("writable");

    // Inputs, accumulators and the life safety types: the write table refuses the object type or
    // every data type of its present value.
    const QList<std::pair<int, bool>> types
        = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {13, false}, {14, true}, {19, true},
            {21, false}, {22, false}, {23, false}, {45, true}, {46, true}, {48, true}, {8, false}, {130, false}};
    for (const auto& [type, writable] : types)
        QTest::addRow("%d", type) << type << writable;
}

void TestBACnetEde::readOnlyTypes()
{
    QFETCH(int, type);
    QFETCH(bool, writable);
    QCOMPARE(isWritableEdeType(type), writable);

    // A settable object of the type is marked for writing only when the write table takes it.
    const EdeLoad load = parseEde(fileWithMarker("#mandatory", "k;1;N;" + QByteArray::number(type) + ";1;D;;;;Y"));
    QCOMPARE(load.objects.size(), isKnownEdeType(type) ? 1 : 0);
    if (load.objects.isEmpty())
        return;
    QCOMPARE(load.objects.first().write, writable);
    QCOMPARE(canBeWritten(load.objects.first()), writable);

    // A write mark set on a read-only object adds no write row.
    EdeObject v = load.objects.first();
    // The mark is forced, as a caller could do. The import has to check the type again and not
    // rely on the mark the reader set. A refused write is not counted as dropped: that count is
    // for objects that found no room.
    v.write = true;
    BACnetAccessData tables;
    const EdeImportResult r = addEdeRows(tables, {v}, QStringLiteral("10.0.0.1"), 0);
    QCOMPARE(r.readAdded, 1);
    QCOMPARE(r.writeAdded, writable ? 1 : 0);
    QCOMPARE(r.writeDropped, 0);
}

void TestBACnetEde::writeRowsPassTheChecks()
{
    // Every type, settable, imported for reading and writing: the rows pass the checks at OK.
    QList<EdeObject> objects;
    for (const int type : {0, 1, 2, 3, 4, 5, 13, 14, 19, 21, 22, 23, 45, 46, 48}) {
        EdeObject v = object(type, type + 100, QStringLiteral("T%1").arg(type));
        v.write = true;
        objects.append(v);
    }
    LanguageTable lang;
    lang.resetToDefaults();
    // The address has to suit the table type, since the checks look at it: an IP address for 0 and
    // a slave ID for 1.
    for (const int bacnetType : {0, 1}) {
        BACnetAccessData tables;
        const EdeImportResult r = addEdeRows(
            tables, objects, bacnetType == 0 ? QStringLiteral("192.168.0.7") : QStringLiteral("7"), bacnetType);
        QCOMPARE(r.readAdded, 15);
        QCOMPARE(r.writeAdded, 9);
        const CheckResult check = checkBACnetAccess(tables, bacnetType, lang);
        // An empty result means no objection. Otherwise it holds the message, which is printed on
        // failure.
        QVERIFY2(!check, qPrintable(check ? check->message : QString()));
    }
}

// A code with a known unit gives its name, blanks around it aside. Whatever has no name, be it
// 255, a negative number or a word, comes back as it was, so the list still shows what the file
// says.
void TestBACnetEde::units_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("unit");

    QTest::newRow("62") << "62"
                        << "°C";
    QTest::newRow("98") << "98"
                        << "%";
    QTest::newRow("95") << "95"
                        << "no units";
    QTest::newRow("0") << "0"
                       << "m²";
    QTest::newRow("19") << "19"
                        << "kWh";
    QTest::newRow("29") << "29"
                        << "% RH";
    QTest::newRow("64") << "64"
                        << "°F";
    QTest::newRow("96") << "96"
                        << "ppm";
    QTest::newRow("135") << "135"
                         << "m³/h";
    QTest::newRow("190") << "190"
                         << "µS";
    QTest::newRow("254") << "254"
                         << "million std ft³/min";
    QTest::newRow("47808") << "47808"
                           << "std ft³/day";
    QTest::newRow("47815") << "47815"
                           << "mrem/h";
    QTest::newRow("blanks around") << " 62 "
                                   << "°C";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("not defined") << "255"
                                 << "255";
    QTest::newRow("negative") << "-1"
                              << "-1";
    QTest::newRow("not a number") << "degC"
                                  << "degC";
}

void TestBACnetEde::units()
{
    QFETCH(QString, code);
    QFETCH(QString, unit);
    QCOMPARE(edeUnitText(code), unit);
}

// Two codes with the same name could not be told apart in the list, and an empty name would hide
// the unit. Code 254 is the last of the unbroken run; 255 is not defined.
void TestBACnetEde::everyUnitCodeHasItsOwnName()
{
    QSet<QString> seen;
    for (int c = 0; c <= 254; ++c) {
        const QString name = bacnetUnitName(c);
        QVERIFY2(!name.isEmpty() && !seen.contains(name), qPrintable(QStringLiteral("%1 %2").arg(c).arg(name)));
        seen.insert(name);
    }
}

void TestBACnetEde::importIntoEmptyTables()
{
    BACnetAccessData tables;
    const QList<EdeObject> vars = {object(2, 1, "AV1"), object(2, 2, "AV2"), object(5, 7, "BV7")};
    const EdeImportResult r = addEdeRows(tables, vars, QStringLiteral("192.168.0.9"), 0);
    QCOMPARE(r.readAdded, 3);
    QCOMPARE(r.writeAdded, 0);
    // The places follow from the sizes: AV1 fills 0 to 3, AV2 fills 4 to 7 and the one byte of BV7
    // goes to 8.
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
    // "30" with 2 bytes ends at 31, and "20" with 4 bytes ends at 23, so the next free place is
    // 32. The row at "90" is not counted because its size is no number. On the write side 20 + 4
    // gives 24, and the prepared rows without an address add nothing.
    QCOMPARE(firstFreeReadPlace(tables.ReadRows, 0).position, 32);
    QCOMPARE(firstFreeWritePlace(tables.WriteRows, 0).position, 24);

    QList<EdeObject> vars = {object(1, 1, "A"), object(46, 2, "L"), object(14, 3, "M")};
    for (EdeObject& v : vars)
        v.write = true;
    const EdeImportResult r = addEdeRows(tables, vars, QStringLiteral("10.0.0.1"), 0);
    QCOMPARE(r.readAdded, 3);
    QCOMPARE(r.writeAdded, 3);
    QCOMPARE(tables.ReadRows.size(), 8);
    // From 32 on: 4 bytes for A, 8 bytes for L from 36 to 43, then M at 44. M has 4 bytes too, so
    // the second import below begins at 48.
    QCOMPARE(column(tables.ReadRows, ReadCol::Position, 5), (QStringList{"32", "36", "44"}));
    QCOMPARE(column(tables.ReadRows, ReadCol::Instance, 5), (QStringList{"1", "2", "3"}));
    QCOMPARE(tables.ReadRows.at(0).Position, QStringLiteral("30")); // used rows stay
    // One used row and three free ones stood here before. The three new rows take the places of
    // the free ones, so the table does not grow.
    QCOMPARE(tables.WriteRows.size(), 4);
    // Write rows get no place by counting: each waits, not enabled, for the user to pick one.
    QCOMPARE(column(tables.WriteRows, WriteCol::Position, 1), (QStringList{"", "", ""}));
    QCOMPARE(column(tables.WriteRows, WriteCol::Enable, 1), (QStringList{"N", "N", "N"}));
    QCOMPARE(column(tables.WriteRows, WriteCol::DataType, 1), (QStringList{"Real", "Double", "Unsigned Int"}));

    // A second import continues where the first ended.
    addEdeRows(tables, {object(3, 9, "B")}, QStringLiteral("10.0.0.2"), 0);
    QCOMPARE(tables.ReadRows.size(), 9);
    QCOMPARE(tables.ReadRows.last().Position, QStringLiteral("48"));
    QCOMPARE(tables.ReadRows.last().NumByte, QStringLiteral("1"));
}

void TestBACnetEde::importBinaryOutputForReadAndWrite()
{
    BACnetAccessData tables;
    EdeObject bo = object(4, 7, "Fan");
    bo.description = QStringLiteral("Fan on/off");
    bo.write = true;
    addEdeRows(tables, {bo}, QStringLiteral("17"), 1);
    QCOMPARE(tables.ReadRows.size(), 1);
    QCOMPARE(tables.WriteRows.size(), 1);
    // Whole rows are compared so that the preset cells are covered as well as those from the
    // object. The read row comes enabled with place 0, the write row disabled and without a place.
    // The write row also has its data type, "Enumerated", between object type and instance.
    QCOMPARE(tables.ReadRows.first().cells(),
        (QStringList{"Y", "17", "Binary Output", "7", "Present Value (85)", "1", "N", "", "", "", "1000", "0", "0", "0",
            "N", "None", "Fan - Fan on/off"}));
    QCOMPARE(tables.WriteRows.first().cells(),
        (QStringList{"N", "17", "Binary Output", "Enumerated", "7", "Present Value (85)", "0", "1", "N", "", "", "",
            "N", "N", "1000", "0", "", "0", "N", "None", "Fan - Fan on/off"}));
}

void TestBACnetEde::importSkipsUnmarkedObjects()
{
    BACnetAccessData tables;
    // Two ways to be passed over: A has both marks but is not chosen, and B is chosen but has
    // neither mark, as object() leaves write off.
    QList<EdeObject> vars = {object(0, 1, "A"), object(1, 2, "B")};
    vars[0].import = false; // "Unselect All"
    vars[0].write = true;
    vars[1].read = false; // neither read nor write
    const EdeImportResult r = addEdeRows(tables, vars, QStringLiteral("1.2.3.4"), 0);
    QCOMPARE(r.readAdded + r.writeAdded, 0);
    QVERIFY(tables.ReadRows.isEmpty() && tables.WriteRows.isEmpty());
}

void TestBACnetEde::importStopsAtRow512()
{
    BACnetAccessData tables;
    // The rows fill places 0 to 509, far below 1440, so it is the row limit of 512 that stops the
    // import and not the data array.
    for (int i = 0; i < 510; ++i)
        tables.ReadRows.append(usedReadRow(QString::number(i), "1"));
    QList<EdeObject> vars;
    for (int i = 0; i < 5; ++i)
        vars.append(object(0, i, "A"));
    const EdeImportResult r = addEdeRows(tables, vars, QStringLiteral("1.2.3.4"), 0);
    QCOMPARE(r.readAdded, 2);
    QCOMPARE(r.readDropped, 3);
    QCOMPARE(tables.ReadRows.size(), 512);
    // The first new row takes 510 to 513, so the second and last one stands at 514.
    QCOMPARE(tables.ReadRows.at(511).Position, QStringLiteral("514"));
}

void TestBACnetEde::importWithoutAddressColumn()
{
    // Types other than 0 and 1 have no slave address: rows are found by their object type and
    // the address column stays empty.
    BACnetAccessData tables;
    // Without an address the row must still be seen as used; if it were not, the new object would
    // be put at place 0 on top of it.
    BACnetReadRow used = usedReadRow("0", "4");
    used.IP_Address_Slave_ID.clear();
    tables.ReadRows = {used};
    // The address passed in must not reach the table when the type has no address column.
    addEdeRows(tables, {object(0, 5, "A")}, QStringLiteral("ignored"), 2);
    QCOMPARE(tables.ReadRows.size(), 2);
    QCOMPARE(tables.ReadRows.at(1).IP_Address_Slave_ID, QString());
    QCOMPARE(tables.ReadRows.at(1).Position, QStringLiteral("4"));
}

namespace {

// Read rows: Analog Value 1 and 2 at the address, 3 at another address, 6 at the address;
// write row: Analog Value 4 at the address. Texts as a user may have typed them.
BACnetAccessData tablesAt(const QString& address)
{
    BACnetAccessData tables;
    // All rows share place 0, as the comparison with the chosen objects looks at address, object
    // type and instance and not at the place. Letter case, blanks and leading zeros vary, since
    // these cells can be typed by hand.
    auto read = [&](const QString& at, const QString& type, const QString& instance, const QString& enable) {
        BACnetReadRow r = usedReadRow(QStringLiteral("0"), QStringLiteral("4"));
        r.Enable = enable;
        r.IP_Address_Slave_ID = at;
        r.Object_Type = type;
        r.Instance = instance;
        tables.ReadRows.append(r);
    };
    read(address, QStringLiteral("Analog Value"), QStringLiteral("1"), QStringLiteral("Y"));
    read(address, QStringLiteral(" analog VALUE "), QStringLiteral(" 02"), QStringLiteral("N")); // disabled rows count
    read(QStringLiteral("10.0.0.1"), QStringLiteral("Analog Value"), QStringLiteral("3"), QStringLiteral("Y"));
    read(address, QStringLiteral("Analog Value"), QStringLiteral("6"), QStringLiteral("Y"));
    BACnetWriteRow w = usedWriteRow(QStringLiteral("0"), QStringLiteral("4"));
    w.IP_Address_Slave_ID = address;
    w.Instance = QStringLiteral("4");
    tables.WriteRows.append(w);
    return tables;
}

// Analog Values 1 to 6 and Binary Value 1, chosen for reading; 4 only for writing, 5 for both;
// 6 is not chosen.
QList<EdeObject> chosenObjects()
{
    QList<EdeObject> objects;
    for (int i = 1; i <= 6; ++i)
        objects.append(object(2, i, QStringLiteral("AV%1").arg(i)));
    // Index 3 is AV4, 4 is AV5 and 5 is AV6, because the instances start at 1. BV1 has the same
    // instance as AV1, so a comparison that left out the object type would take it for already
    // present.
    objects[3].read = false;
    objects[3].write = true;
    objects[4].write = true;
    objects[5].import = false;
    objects.append(object(5, 1, QStringLiteral("BV1")));
    return objects;
}

} // namespace

void TestBACnetEde::alreadyInTables_data()
{
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<QString>("tableAddress");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("count");

    // AV1 and AV2 (read) and AV4 (write) stand at the address; AV3 at 10.0.0.1.
    QTest::newRow("the same IP address") << 0 << "192.168.0.9"
                                         << "192.168.0.9" << 3;
    QTest::newRow("the same IP address with leading zeros") << 0 << "192.168.0.9"
                                                            << "192.168.000.009" << 3;
    QTest::newRow("blanks around the address") << 0 << " 192.168.0.9"
                                               << "192.168.0.9 " << 3;
    QTest::newRow("another IP address") << 0 << "192.168.0.9"
                                        << "192.168.0.10" << 0;
    QTest::newRow("the address of the one other row") << 0 << "192.168.0.9"
                                                      << "10.0.0.1" << 1;
    QTest::newRow("the same slave ID") << 1 << "17"
                                       << "017" << 3;
    QTest::newRow("another slave ID") << 1 << "17"
                                      << "18" << 0;
    // Without an address the row of AV3 matches too, which makes four with AV1, AV2 and AV4. AV6
    // stands in the table but is not chosen and does not count.
    QTest::newRow("no address: object type and instance") << 2 << ""
                                                          << "" << 4;
}

void TestBACnetEde::alreadyInTables()
{
    QFETCH(int, bacnetType);
    QFETCH(QString, tableAddress);
    QFETCH(QString, address);
    QFETCH(int, count);
    QCOMPARE(countAlreadyInTables(tablesAt(tableAddress), chosenObjects(), address, bacnetType), count);
}

void TestBACnetEde::importSkipsObjectsAlreadyInTables()
{
    const QString address = QStringLiteral("192.168.0.9");
    BACnetAccessData tables = tablesAt(address);
    EdeImportOptions options;
    // Reading: AV1 and AV2 are skipped, while AV3, AV5 and BV1 are added. AV3 is in the table, but
    // at another address. Writing: AV4 is skipped and AV5 added.
    options.skipExisting = true;
    const EdeImportResult r = addEdeRows(tables, chosenObjects(), address, 0, options);
    QCOMPARE(r.readAdded, 3);
    QCOMPARE(r.readSkipped, 2);
    QCOMPARE(r.writeAdded, 1);
    QCOMPARE(r.writeSkipped, 1);
    // The first four read rows come from tablesAt(), so the new ones start at index 4; on the
    // write side one row precedes them.
    QCOMPARE(column(tables.ReadRows, ReadCol::Instance, 4), (QStringList{"3", "5", "1"}));
    QCOMPARE(
        column(tables.ReadRows, ReadCol::ObjectType, 4), (QStringList{"Analog Value", "Analog Value", "Binary Value"}));
    QCOMPARE(column(tables.WriteRows, WriteCol::Instance, 1), QStringList{"5"});

    // Without skipping, every chosen row is added again.
    BACnetAccessData again = tablesAt(address);
    const EdeImportResult all = addEdeRows(again, chosenObjects(), address, 0);
    QCOMPARE(all.readAdded, 5);
    QCOMPARE(all.writeAdded, 2);
    QCOMPARE(all.readSkipped + all.writeSkipped, 0);
}

// Positions and byte counts are paired by index. A position p with count n fills p to p + n - 1,
// and a count that is empty, 0 or missing stands for one place. Entries that are no valid position
// yield no run at all.
void TestBACnetEde::dali2FilledPlaces_data()
{
    QTest::addColumn<QStringList>("positions");
    QTest::addColumn<QStringList>("numBytes");
    QTest::addColumn<QList<int>>("places"); // first, last, first, last, ...

    QTest::newRow("two bytes") << QStringList{"10"} << QStringList{"2"} << QList<int>{10, 11};
    QTest::newRow("one byte") << QStringList{"10"} << QStringList{"1"} << QList<int>{10, 10};
    QTest::newRow("a device rule without a count") << QStringList{"10"} << QStringList{""} << QList<int>{10, 10};
    QTest::newRow("count 0") << QStringList{"3"} << QStringList{"0"} << QList<int>{3, 3};
    QTest::newRow("count list shorter") << QStringList{"3", "7"} << QStringList{"2"} << QList<int>{3, 4, 7, 7};
    QTest::newRow("leading blank") << QStringList{" 7"} << QStringList{" 2"} << QList<int>{7, 8};
    QTest::newRow("not a place") << QStringList{"x", "-1", "", "0"} << QStringList{"2", "2", "2", "2"}
                                 << QList<int>{0, 1};
}

void TestBACnetEde::dali2FilledPlaces()
{
    QFETCH(QStringList, positions);
    QFETCH(QStringList, numBytes);
    QFETCH(QList<int>, places);
    QList<int> got;
    // The slot has the same name as the function under test and would hide it, hence the namespace
    // in front.
    for (const DataPlaces& p : tarvex::dali2FilledPlaces(positions, numBytes))
        got << int(p.first) << int(p.last);
    QCOMPARE(got, places);
}

// A read row must not overlap a reserved run. The search starts at the first free place, and on
// touching a run it goes on behind that run, until the whole size of the object fits.
void TestBACnetEde::readRowsLeaveDali2PlacesFree_data()
{
    QTest::addColumn<QStringList>("used"); // Position and NByte of a used read row, or nothing
    QTest::addColumn<QList<int>>("reserved"); // first, last, ...
    QTest::addColumn<QList<int>>("types"); // EDE types of the objects, in order
    QTest::addColumn<QString>("positions");

    const QList<int> av = {2}; // 4 bytes
    QTest::newRow("no reserved place") << QStringList{} << QList<int>{} << QList<int>{2, 5, 2} << "0 4 5";
    // The analog value fills 0 to 3. Place 4 is reserved up to 5, so the binary value goes to 6
    // and the next analog value to 7.
    QTest::newRow("a binary value moves past a sensor")
        << QStringList{} << QList<int>{4, 5} << QList<int>{2, 5, 2} << "0 6 7";
    QTest::newRow("the first place reserved") << QStringList{} << QList<int>{0, 0} << av << "1";
    // Four bytes from 0 hit the run at 2, and from 3 they hit the one at 5, so the object lands at
    // 6. The binary value would fit at 0 but goes to 10: the order of the objects is kept and gaps
    // are not filled later.
    QTest::newRow("an object too large for the gap")
        << QStringList{} << QList<int>{2, 2, 5, 5} << QList<int>{2, 5} << "6 10";
    QTest::newRow("runs that touch") << QStringList{} << QList<int>{1, 1, 2, 3} << QList<int>{5, 5} << "0 4";
    // From 0 the search moves to 4, which lies in the run 2 to 5, then to 6, where four bytes
    // would touch 8, and so to 10. The runs need not be sorted or merged by the caller.
    QTest::newRow("runs out of order and overlapping")
        << QStringList{} << QList<int>{8, 9, 0, 3, 2, 5} << QList<int>{2, 2} << "10 14";
    QTest::newRow("after the used rows") << QStringList{"20", "4"} << QList<int>{24, 25} << av << "26";
    QTest::newRow("places below the used rows do not matter")
        << QStringList{"20", "4"} << QList<int>{10, 11} << av << "24";
    // The used row ends at 21 and 22 would be next, but the run from 20 covers it up to 23, so the
    // value goes to 24.
    QTest::newRow("a run that begins below the free position")
        << QStringList{"20", "2"} << QList<int>{20, 23} << av << "24";
}

void TestBACnetEde::readRowsLeaveDali2PlacesFree()
{
    QFETCH(QStringList, used);
    QFETCH(QList<int>, reserved);
    QFETCH(QList<int>, types);
    QFETCH(QString, positions);

    BACnetAccessData tables;
    if (!used.isEmpty())
        tables.ReadRows.append(usedReadRow(used.at(0), used.at(1)));
    EdeImportOptions options;
    // Takes the numbers two at a time as first and last place; the bound keeps i + 1 inside the
    // list.
    for (qsizetype i = 0; i + 1 < reserved.size(); i += 2)
        options.reservedReadPlaces.append({reserved.at(i), reserved.at(i + 1)});
    QList<EdeObject> objects;
    for (const int type : types) {
        // The objects share one instance. That does no harm, as skipExisting is off and repeated
        // objects are added like others.
        objects.append(object(type, 1, QStringLiteral("O")));
        // Marked for writing so that there is a write row to look at below; types 2 and 5 are both
        // writable.
        objects.last().write = true;
    }
    const EdeImportResult r = addEdeRows(tables, objects, QStringLiteral("10.0.0.1"), 0, options);
    QCOMPARE(r.readAdded, types.size());
    QCOMPARE(readPositions(tables.ReadRows, used.isEmpty() ? 0 : 1), positions);
    // Write rows get no place: the user picks what each one sends.
    QCOMPARE(column(tables.WriteRows, WriteCol::Position).first(), QString());
}

void TestBACnetEde::notAddedMessage()
{
    LanguageTable lang;
    lang.resetToDefaults();
    BACnetAccessData tables;
    // Room is left for two read rows and for no write row. Of five objects to read three are
    // dropped, and both of those marked for writing.
    for (int i = 0; i < 510; ++i)
        tables.ReadRows.append(usedReadRow(QString::number(i), "1"));
    for (int i = 0; i < 512; ++i)
        tables.WriteRows.append(usedWriteRow(QString::number(i), "1"));
    QList<EdeObject> objects;
    for (int i = 0; i < 5; ++i) {
        objects.append(object(1, i, "AO"));
        objects.last().write = i < 2;
    }
    const EdeImportResult r = addEdeRows(tables, objects, QStringLiteral("1.2.3.4"), 0);
    QCOMPARE(r.readDropped, 3);
    QCOMPARE(r.writeDropped, 2);
    QCOMPARE(edeNotAddedMessage(r, lang),
        QStringLiteral(
            "Not every chosen object was added: a table holds 512 rows, and read rows take places 0 to 1440 of the "
            "data array. Not added for reading: 3, for "
            "writing: 2"));
    // The six numbers fill the fields in the order EdeImportResult declares them, so moving a
    // field there changes what this line checks. Rows added or skipped as already present are no
    // reason for a warning.
    QCOMPARE(edeNotAddedMessage(EdeImportResult{5, 2, 0, 0, 3, 1}, lang), QString());
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBACnetEde)
#include "test_bacnet_ede.moc"
