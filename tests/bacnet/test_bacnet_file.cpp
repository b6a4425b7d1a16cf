/*
 * Checks how the read and write rule lists become the bytes of an XML file and are read back,
 * mostly in memory and in a few tests through a file in a temporary folder. A test fills a
 * BACnetAccessData or spells out the XML, sends it through bacnetAccessBytes or parseBACnetAccess,
 * and compares rows, flags or exact bytes. The number given when writing selects the field whose
 * first blank text ends a list, so it has to suit the rows of the test. Reading makes no such cut:
 * it keeps rows without an address, and reports malformed XML, a missing list or dropped rows
 * through clean().
 */
#include "bacnet/BACnetAccessData.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tarvex;
using tarvex::testing::rowAttributes;
using tarvex::testing::writeFile;

namespace {

// Fields not set here keep the defaults of BACnetReadRow. The object type can be chosen because
// it, and not the address, is what keeps a row in the file when the list is written with type 2.
BACnetReadRow readRow(const QString& address, const QString& objectType = QStringLiteral("Analog Input"))
{
    BACnetReadRow r;
    r.IP_Address_Slave_ID = address;
    r.Object_Type = objectType;
    r.Instance = QStringLiteral("3");
    r.Property = QStringLiteral("Present Value (85)");
    r.NumByte = QStringLiteral("4");
    return r;
}

// Instance, Property, Priority and NumByte stay at the defaults of BACnetWriteRow. The address has
// to be filled for types 0 and 1, or the written list ends before this row.
BACnetWriteRow writeRow(const QString& address)
{
    BACnetWriteRow w;
    w.IP_Address_Slave_ID = address;
    w.Object_Type = QStringLiteral("Analog Value");
    w.Data_Type = QStringLiteral("Real");
    return w;
}

// The attribute names of every <row> of one list, in document order.
QList<QStringList> attributeOrders(const QByteArray& bytes, const QString& list)
{
    QList<QStringList> rows;
    for (const QXmlStreamAttributes& attributes : rowAttributes(bytes, list)) {
        QStringList names;
        for (const QXmlStreamAttribute& a : attributes)
            names.append(a.name().toString());
        rows.append(names);
    }
    return rows;
}

// "name=value" for every attribute of every <row> of one list, in document order.
QList<QStringList> attributeTexts(const QByteArray& bytes, const QString& list)
{
    QList<QStringList> rows;
    for (const QXmlStreamAttributes& attributes : rowAttributes(bytes, list)) {
        QStringList texts;
        // The parser has already decoded the values, so an escaped quote in the file is compared
        // here as a plain one. The qualified name would also show a namespace prefix, if an
        // attribute had one.
        for (const QXmlStreamAttribute& a : attributes)
            texts.append(a.qualifiedName().toString() + QLatin1Char('=') + a.value().toString());
        rows.append(texts);
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data runs
// before its namesake and fills a table; the namesake then runs once for each row of that table.
class TestBACnetFile : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsEveryText();
    void attributesInFileOrder();
    void documentStartsWithRootAndEndsWithComment();
    void listStopsAtFirstEmptyKey_data();
    void listStopsAtFirstEmptyKey();
    void absentAttributesTakeDefaults();
    void rulesWhateverTheirElementName();
    void unknownAttributesAreWrittenBack_data();
    void unknownAttributesAreWrittenBack();
    void contentAroundTheRulesIsWrittenBack();
    void missingFileIsEmptyAndClean();
    void malformedFileIsReported();
    void missingListIsReportedAndOtherListRead();
    void rowsBeyond512AreDropped();
    void controlCharactersDoNotSpoilTheFile();
    void saveIntoMissingFolderFails();
};

void TestBACnetFile::roundTripKeepsEveryText()
{
    BACnetAccessData data;
    // The blanks around the address must survive. Blank text only matters for the question whether
    // a row ends the list; the text itself is written untrimmed.
    BACnetReadRow r = readRow(QStringLiteral(" 10.0.0.1 "));
    r.Enable = QStringLiteral("N");
    r.StartBit = QStringLiteral("5");
    r.Swap = QStringLiteral("Y");
    r.ConvertFrom = QStringLiteral("(Float to Int) * 10");
    // An XML parser turns a raw tab or line break inside an attribute value into a blank. This
    // text therefore comes back unchanged only if the writer puts them in the file as character
    // references; the angle brackets, the ampersand and the quotes test the other escapes.
    r.Mnemonic = QStringLiteral("  Raum 1 <Süd> & \"Temp\" 21 °C\tline\nnext  ");
    r.Position = QString(); // empty stays empty, not a default
    data.ReadRows = {r, readRow(QStringLiteral("10.0.0.2"))};
    BACnetWriteRow w = writeRow(QStringLiteral("10.0.0.3"));
    w.OnChange = QStringLiteral("Y");
    w.OnTimer = QStringLiteral("y");
    // An absent ConvertFrom would be read as None, so the empty text has to be written as an empty
    // attribute for the comparison to hold.
    w.ConvertFrom = QString();
    w.Mnemonic = QStringLiteral("Größe ' x");
    data.WriteRows = {w};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BACnet_Master_Access.xml"));
    // Type 0 ends each list at the first blank address. All three rows have one, so nothing is cut
    // before the comparison.
    QVERIFY(saveBACnetAccess(path, data, 0).ok);
    const BACnetAccessLoad load = loadBACnetAccess(path);
    QVERIFY(load.clean());
    QCOMPARE(load.data, data);
}

void TestBACnetFile::attributesInFileOrder()
{
    BACnetAccessData data;
    data.ReadRows = {readRow(QStringLiteral("1.2.3.4"))};
    data.WriteRows = {writeRow(QStringLiteral("1.2.3.4"))};
    const QByteArray bytes = bacnetAccessBytes(data, 0);

    // The comparison is by position, so moving a name fails as surely as losing one. The write
    // list has the same 17 names in the same order, with Data_Type, Priority, OnChange and OnTimer
    // put in between, which makes 21.
    const QStringList readOrder = {"Enable", "IP_Address_Slave_ID", "Object_Type", "Instance", "Property", "NumByte",
        "Enable_Destination", "Destination_Network", "Destination_Length", "Destination_Address", "PollTime",
        "MaxError", "Position", "StartBit", "Swap", "ConvertFrom", "Mnemonic"};
    const QStringList writeOrder = {"Enable", "IP_Address_Slave_ID", "Object_Type", "Data_Type", "Instance", "Property",
        "Priority", "NumByte", "Enable_Destination", "Destination_Network", "Destination_Length", "Destination_Address",
        "OnChange", "OnTimer", "PollTime", "MaxError", "Position", "StartBit", "Swap", "ConvertFrom", "Mnemonic"};
    QCOMPARE(attributeOrders(bytes, QStringLiteral("BACnet_Read")), QList<QStringList>{readOrder});
    QCOMPARE(attributeOrders(bytes, QStringLiteral("BACnet_Write")), QList<QStringList>{writeOrder});
}

void TestBACnetFile::documentStartsWithRootAndEndsWithComment()
{
    const QByteArray bytes = bacnetAccessBytes(BACnetAccessData{}, 0);
    // The very first byte belongs to the root tag, so no XML declaration may be written in front
    // of it.
    QVERIFY2(bytes.startsWith("<BACnet_Master_Access>"), bytes.constData());
    QXmlStreamReader reader(bytes);
    QStringList topLevel;
    // Depth 0 means outside the root. It is back at 0 once the root's end tag is read, so a
    // comment is recorded only if it stands beside the root and not within it.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth == 0)
                topLevel.append(reader.name().toString());
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        } else if (reader.isComment() && depth == 0) {
            topLevel.append(QStringLiteral("<!--%1-->").arg(reader.text()));
        }
    }
    // The reader also reports its end after an error, so the loop alone does not prove that the
    // whole document was read.
    QVERIFY(!reader.hasError());
    QCOMPARE(topLevel, (QStringList{"BACnet_Master_Access", "<!--SW_VERSION = 1.000-->"}));
    // Both lists are present even when empty.
    const BACnetAccessLoad load = parseBACnetAccess(bytes);
    QVERIFY(load.clean());
}

void TestBACnetFile::listStopsAtFirstEmptyKey_data()
{
    // Types 0 and 1 take the address as the key, type 2 the object type. A key of blanks or a tab
    // counts as empty.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("objectTypes");
    QTest::addColumn<int>("written");
    // The address in row 3 is a single blank, so rows 1 and 2 are written. Row 4 is lost although
    // it has an address, because the list ends at the gap and does not skip it.
    QTest::newRow("ip: row 3 empty") << 0 << QStringList{"1.1.1.1", "1.1.1.2", " ", "1.1.1.4"}
                                     << QStringList{"AI", "AI", "AI", "AI"} << 2;
    QTest::newRow("ip: object type without address ends")
        << 0 << QStringList{"1.1.1.1", ""} << QStringList{"AI", "AI"} << 1;
    QTest::newRow("ms/tp: first row empty") << 1 << QStringList{"", "5"} << QStringList{"AI", "AI"} << 0;
    // No row has an address, yet two are written: AI and BV are keys here, and the tab in row 3
    // ends the list.
    QTest::newRow("other type: object type is the key")
        << 2 << QStringList{"", "", ""} << QStringList{"AI", "BV", "\t"} << 2;
}

void TestBACnetFile::listStopsAtFirstEmptyKey()
{
    QFETCH(int, type);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, objectTypes);
    QFETCH(int, written);
    BACnetAccessData data;
    for (int i = 0; i < addresses.size(); ++i) {
        data.ReadRows.append(readRow(addresses.at(i), objectTypes.at(i)));
        // Both lists get the same keys, so one expected count serves for both.
        BACnetWriteRow w = writeRow(addresses.at(i));
        w.Object_Type = objectTypes.at(i);
        data.WriteRows.append(w);
    }
    // The cut is made by the writer. The parser would keep a row without a key, so the number of
    // rows read back is the number written.
    const BACnetAccessLoad load = parseBACnetAccess(bacnetAccessBytes(data, type));
    QCOMPARE(load.data.ReadRows.size(), written);
    QCOMPARE(load.data.WriteRows.size(), written);
    QCOMPARE(load.data.ReadRows, data.ReadRows.mid(0, written));
}

void TestBACnetFile::absentAttributesTakeDefaults()
{
    // The root is named X, which shows that its name is not checked. The second read row has
    // neither address nor object type and is still loaded, as the count of 2 below proves.
    const BACnetAccessLoad load
        = parseBACnetAccess("<X><BACnet_Read><row IP_Address_Slave_ID=\"1.2.3.4\"/><row Enable=\"\"/></BACnet_Read>"
                            "<BACnet_Write><row Mnemonic=\"m\"/></BACnet_Write></X>");
    QVERIFY(load.clean());
    QCOMPARE(load.data.ReadRows.size(), 2);
    const BACnetReadRow& r = load.data.ReadRows.at(0);
    QCOMPARE(r.Enable, QStringLiteral("Y"));
    QCOMPARE(r.Enable_Destination, QStringLiteral("N"));
    QCOMPARE(r.Swap, QStringLiteral("N"));
    QCOMPARE(r.ConvertFrom, QStringLiteral("None"));
    QCOMPARE(r.StartBit, QString());
    QCOMPARE(r.Object_Type, QString());
    QCOMPARE(load.data.ReadRows.at(1).Enable, QString()); // an empty attribute is not absent
    const BACnetWriteRow& w = load.data.WriteRows.at(0);
    QCOMPARE(w.OnChange, QStringLiteral("N"));
    QCOMPARE(w.OnTimer, QStringLiteral("N"));
    QCOMPARE(w.Priority, QString());
    QCOMPARE(w.Mnemonic, QStringLiteral("m"));
}

void TestBACnetFile::rulesWhateverTheirElementName()
{
    // Every child element of a list is a rule, whatever its name; a save writes each as "row".
    const BACnetAccessLoad load = parseBACnetAccess(
        "<X><BACnet_Read><row Instance=\"1\"/><item Instance=\"2\"/><!--c--><row Instance=\"3\"/></BACnet_Read>"
        "<BACnet_Write><rule IP_Address_Slave_ID=\"5\"/><Row/></BACnet_Write></X>");
    QVERIFY(load.clean());
    QCOMPARE(load.data.ReadRows.size(), 3);
    QCOMPARE(load.data.ReadRows.at(1).Instance, QStringLiteral("2"));
    QCOMPARE(load.data.ReadRows.at(2).Instance, QStringLiteral("3"));
    QCOMPARE(load.data.WriteRows.size(), 2);
    QCOMPARE(load.data.WriteRows.at(0).IP_Address_Slave_ID, QStringLiteral("5"));
    // With type 1 the address is the key: the rule with address 5 is written, and the element
    // without attributes after it ends the write list. Enable is Y in the expected text because
    // loading filled in the default for the absent attribute.
    const QByteArray saved = bacnetAccessBytes(load.data, 1);
    QVERIFY2(saved.contains("<BACnet_Write>\n  <row Enable=\"Y\" IP_Address_Slave_ID=\"5\""), saved.constData());
    QVERIFY(!saved.contains("<rule") && !saved.contains("<item"));
}

void TestBACnetFile::unknownAttributesAreWrittenBack_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QByteArray>("row"); // one rule of that list, as another tool wrote it
    QTest::addColumn<QStringList>("kept"); // what the save writes after the rule's known attributes

    const QString read = QStringLiteral("BACnet_Read");
    const QString write = QStringLiteral("BACnet_Write");
    QTest::newRow("after the known ones")
        << read << QByteArray(R"(<row IP_Address_Slave_ID="1" Vendor="acme"/>)") << QStringList{"Vendor=acme"};
    // Tag stands before a known attribute and Note after one, yet both follow the known ones in
    // the saved row and keep their order. Note is expected in decoded form, as attributeTexts
    // returns it.
    QTest::newRow("in the order of the file, wherever they stood")
        << read
        << QByteArray(R"(<row Tag="t" IP_Address_Slave_ID="1" Instance="4" Note="a &amp; &quot;b&quot; &lt;"/>)")
        << QStringList{"Tag=t", "Note=a & \"b\" <"};
    QTest::newRow("empty and blank texts as they are")
        << read << QByteArray(R"(<row IP_Address_Slave_ID="1" Empty="" Blank="  "/>)")
        << QStringList{"Empty=", "Blank=  "};
    QTest::newRow("a write rule") << write << QByteArray(R"(<row IP_Address_Slave_ID="1" Data_Type="Real" Site="B2"/>)")
                                  << QStringList{"Site=B2"};
    // The reader takes names as written: a known name in another letter case is no field, and
    // written back beside the field it would read as a second Enable to anyone who ignores case.
    QTest::newRow("a known name in another letter case is not doubled")
        << read << QByteArray(R"(<row enable="N" IP_Address_Slave_ID="1" MNEMONIC="x" Other="o"/>)")
        << QStringList{"Other=o"};
    // Both attributes match OnChange and OnTimer except for letter case, so nothing is left to be
    // written after the known names.
    QTest::newRow("the same for a write rule")
        << write << QByteArray(R"(<row IP_Address_Slave_ID="1" onchange="Y" ONTIMER="Y"/>)") << QStringList{};
}

void TestBACnetFile::unknownAttributesAreWrittenBack()
{
    QFETCH(QString, list);
    QFETCH(QByteArray, row);
    QFETCH(QStringList, kept);
    const bool isRead = list == QLatin1String("BACnet_Read");
    // The list that is not under test is still present, only empty. Without it the load would
    // report a missing list and the check of clean() would fail.
    const QByteArray file = "<BACnet_Master_Access><BACnet_Read>" + (isRead ? row : QByteArray())
        + "</BACnet_Read><BACnet_Write>" + (isRead ? QByteArray() : row) + "</BACnet_Write></BACnet_Master_Access>";
    const BACnetAccessLoad load = parseBACnetAccess(file);
    QVERIFY(load.clean());
    const QByteArray saved = bacnetAccessBytes(load.data, 0);

    const QList<QStringList> rows = attributeTexts(saved, list);
    QCOMPARE(rows.size(), 1);
    const QStringList& written = rows.first();
    const QStringList& known = isRead ? BACnetReadRow::attributeNames() : BACnetWriteRow::attributeNames();
    // The exact total rules out a known attribute written a second time among the kept ones.
    QCOMPARE(written.size(), known.size() + kept.size());
    // Each known name must stand at its own index. The equals sign closes the name, since Enable
    // alone would also match the start of Enable_Destination.
    for (qsizetype i = 0; i < known.size(); ++i)
        QVERIFY2(written.at(i).startsWith(known.at(i) + QLatin1Char('=')), qPrintable(written.at(i)));
    QCOMPARE(written.mid(known.size()), kept);
    // Saved again, the file stays as it is.
    QCOMPARE(bacnetAccessBytes(parseBACnetAccess(saved).data, 0), saved);
}

void TestBACnetFile::contentAroundTheRulesIsWrittenBack()
{
    // The root's and the lists' attributes stay on them; the root's other elements that hold a
    // text follow the lists, in the order of the file. A second list and a list in other letters
    // would read as the list twice, and an element holding elements has no text to keep.
    const BACnetAccessLoad load = parseBACnetAccess(
        "<BACnet_Master_Access version=\"3\"><Project>Hall &amp; 2</Project><BACnet_Read scan=\"on\"/>"
        "<Note> n </Note><BACnet_Write/><BACnet_Read><row IP_Address_Slave_ID=\"9\"/></BACnet_Read>"
        "<bacnet_write/><Group><x/></Group><Empty/></BACnet_Master_Access>");
    QVERIFY(load.clean());
    // The row with address 9 stands in the second BACnet_Read. Only the first, empty list counts,
    // so that row is not loaded.
    QVERIFY(load.data.ReadRows.isEmpty());
    const QByteArray saved = bacnetAccessBytes(load.data, 0);
    // The exact bytes fix the layout as well: one blank of indent, empty elements closed in one
    // tag, and Project and Note moved behind the two lists though they stood before or between
    // them.
    QCOMPARE(saved,
        QByteArray("<BACnet_Master_Access version=\"3\">\n"
                   " <BACnet_Read scan=\"on\"/>\n"
                   " <BACnet_Write/>\n"
                   " <Project>Hall &amp; 2</Project>\n"
                   " <Note> n </Note>\n"
                   " <Empty/>\n"
                   "</BACnet_Master_Access>\n"
                   "<!--SW_VERSION = 1.000-->\n"));
    QCOMPARE(parseBACnetAccess(saved).data, load.data);
}

void TestBACnetFile::missingFileIsEmptyAndClean()
{
    QTemporaryDir dir;
    // A file that does not exist gives empty lists and no problem text, unlike one that exists and
    // cannot be parsed. The new temporary folder ensures that the name is not there.
    const BACnetAccessLoad load = loadBACnetAccess(dir.filePath(QStringLiteral("none.xml")));
    QVERIFY(load.clean());
    QVERIFY(load.problem(QStringLiteral("x")).isEmpty());
    QVERIFY(load.data.ReadRows.isEmpty() && load.data.WriteRows.isEmpty());
}

void TestBACnetFile::malformedFileIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BACnet_Master_Access.xml"));
    QVERIFY(writeFile(path, "<BACnet_Master_Access>\n<BACnet_Read><row Enable=\"Y\">\n</BACnet_Master_Access>"));
    const BACnetAccessLoad load = loadBACnetAccess(path);
    QCOMPARE(load.status, XmlLoad::Status::Malformed);
    QVERIFY(!load.clean());
    const QString problem = load.problem(path);
    QVERIFY2(problem.contains(path) && problem.contains(QStringLiteral("line 3")), qPrintable(problem));
    // The reader met the start of a row before the error, but a malformed file must hand over no
    // part of its rows.
    QVERIFY(load.data.ReadRows.isEmpty());
}

void TestBACnetFile::missingListIsReportedAndOtherListRead()
{
    const BACnetAccessLoad load
        = parseBACnetAccess("<?xml version=\"1.0\"?><!-- c --><BACnet_Master_Access><BACnet_Read>"
                            "<row IP_Address_Slave_ID=\"1.2.3.4\"/></BACnet_Read></BACnet_Master_Access>");
    // One missing list is enough to make the load not clean, yet the list that is there is read in
    // full. The problem text names the missing list alone.
    QVERIFY(!load.clean());
    QVERIFY(!load.readListMissing);
    QVERIFY(load.writeListMissing);
    QCOMPARE(load.data.ReadRows.size(), 1);
    QVERIFY(load.problem(QStringLiteral("f.xml")).contains(QStringLiteral("BACnet_Write")));
    QVERIFY(!load.problem(QStringLiteral("f.xml")).contains(QStringLiteral("BACnet_Read")));
}

void TestBACnetFile::rowsBeyond512AreDropped()
{
    QByteArray bytes = "<BACnet_Master_Access><BACnet_Read>";
    // Instances run from 0 to 513. The first 512 are kept, so the last one is 511, and the rows
    // 512 and 513 make up the dropped count of 2.
    for (int i = 0; i < 514; ++i)
        bytes += "<row Instance=\"" + QByteArray::number(i) + "\"/>";
    bytes += "</BACnet_Read><BACnet_Write/></BACnet_Master_Access>";
    const BACnetAccessLoad load = parseBACnetAccess(bytes);
    QCOMPARE(load.data.ReadRows.size(), 512);
    QCOMPARE(load.data.ReadRows.last().Instance, QStringLiteral("511"));
    QCOMPARE(load.readRowsDropped, 2);
    QVERIFY(!load.clean());
}

void TestBACnetFile::controlCharactersDoNotSpoilTheFile()
{
    BACnetAccessData data;
    BACnetReadRow r = readRow(QStringLiteral("1.2.3.4"));
    // XML 1.0 allows neither of these two characters, not even as a character reference. Written
    // out, they would make the whole file malformed on the next load; the writer leaves them out,
    // and a, b and c close up.
    r.Mnemonic = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x1B) + QStringLiteral("c");
    data.ReadRows = {r};
    const BACnetAccessLoad load = parseBACnetAccess(bacnetAccessBytes(data, 0));
    QVERIFY(load.clean());
    QCOMPARE(load.data.ReadRows.at(0).Mnemonic, QStringLiteral("abc"));
}

void TestBACnetFile::saveIntoMissingFolderFails()
{
    QTemporaryDir dir;
    // The folder named gone does not exist and saving does not create it. The caller gets a failed
    // result with an error text to show.
    const SaveResult result
        = saveBACnetAccess(dir.filePath(QStringLiteral("gone/BACnet_Master_Access.xml")), BACnetAccessData{}, 0);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
}

// No test here needs a window, so a core application without a GUI is enough. The moc file has to
// be included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBACnetFile)
#include "test_bacnet_file.moc"
