// The workbook reader and writer: what spreadsheets write is read as the texts they show, the
// writer's texts come back whole, and hostile archives are refused before they are unpacked
// further than the limits.

#include "common/xlsx.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QtTest>

using namespace tarvex;

namespace {

struct Entry {
    QString name;
    QByteArray bytes;
    // Entries written with two values keep -1 and take the ordinary path through QuaZip.
    qint64 declaredSize = -1; // >= 0: stored raw, deflated by the test, with this size in its headers
};

// Raw deflate of the bytes: qCompress's zlib stream without its size, header and checksum.
QByteArray rawDeflate(const QByteArray& bytes)
{
    const QByteArray z = qCompress(bytes, 9);
    // Drops 6 bytes in front (4 of size, 2 of zlib header) and 4 of checksum behind: of 30 bytes,
    // the 20 from offset 6 remain.
    return z.mid(4 + 2, z.size() - 4 - 2 - 4);
}

// Builds the archive in memory, entries in the order given. An empty result means that QuaZip
// failed to open the archive or an entry; refused() checks for that, so a failed build cannot pass
// for a refused archive.
QByteArray zipOf(const QList<Entry>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const Entry& e : entries) {
        QuaZipNewInfo info(e.name);
        QuaZipFile file(&zip);
        if (e.declaredSize < 0) {
            if (!file.open(QIODevice::WriteOnly, info))
                return {};
            file.write(e.bytes);
        } else {
            info.uncompressedSize = quint64(e.declaredSize);
            // The last argument asks for raw mode: QuaZip writes the bytes as they come and takes
            // the size for the headers from info. That is how an entry can claim 100 bytes and
            // unpack to far more.
            if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 9, true))
                return {};
            file.write(rawDeflate(e.bytes));
        }
        file.close();
    }
    // Writes the central directory, without which the bytes are no complete archive, so it must
    // come before the return.
    zip.close();
    return bytes;
}

// The target is relative to xl/, so it leads to xl/worksheets/sheet1.xml. Its rId1 must match the
// r:id of the sheet in kWorkbook.
const QByteArray kRels
    = "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"x\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const QByteArray kWorkbook = "<?xml version=\"1.0\"?><workbook "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                             "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// A workbook of the sheet (the <sheetData> content) and the shared strings (the <sst> content).
QByteArray workbook(const QByteArray& sheetData, const QByteArray& sharedStrings = {})
{
    QList<Entry> entries{{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    // Without shared strings the part is left out altogether, so those rows also show that a
    // workbook can be read without it.
    if (!sharedStrings.isEmpty())
        entries.append({"xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>"});
    return zipOf(entries);
}

using Rows = QList<QStringList>;

} // namespace

class TestXlsx : public QObject {
    Q_OBJECT
private slots:
    void writtenTextsReadBack_data();
    void writtenTextsReadBack();
    void cellsAsSpreadsheetsWriteThem_data();
    void cellsAsSpreadsheetsWriteThem();
    void refused_data();
    void refused();
    void fileNames();
};

void TestXlsx::writtenTextsReadBack_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::newRow("texts a spreadsheet would change")
        << Rows{{"Address", "Note"}, {"15,105,195", "=1+2"}, {"007", "+49 30"}, {"-5", "2024-03-01"}};
    QTest::newRow("blanks, line ends, tabs, quotes, markup")
        << Rows{{"a"}, {"  both ends  "}, {"two\nlines"}, {"cr\rlf\r\n"}, {"tab\there"}, {"\"q\" & <b>"}};
    // A reader turns _x0041_ into A, so the writer has to escape the underscore that begins such a
    // text: _x005F_x0041_ reads back as _x0041_.
    QTest::newRow("what looks like an escape stays text")
        << Rows{{"_x0041_"}, {"_x005F_"}, {"a_x00"}, {"__x0041__"}, {"_x004"}};
    QTest::newRow("umlauts, symbols, beyond the BMP") << Rows{{"Größe °C"}, {"€ \U0001F321"}};
    // Two control characters, a lone high and a lone low surrogate, and U+FFFF. XML 1.0 allows
    // none of them, not even as character references, so they survive only in escaped form.
    QTest::newRow("what XML cannot carry") << Rows{{QString(u'\x01') + u'\x1F'}, {QString(QChar(0xD800)) + u'x'},
        {QString(QChar(0xDC00))}, {QString(QChar(0xFFFF))}};
    // The empty third row must come back as an empty list, since a filled row follows it; dropping
    // it would move "d" up.
    QTest::newRow("empty cells inside and at the end") << Rows{{"a", "", "c"}, {"", "b"}, {}, {"d"}};
    // Thirty columns run from A to AD: index 25 is Z, 26 is AA and 29 is AD, so the step from one
    // letter to two is covered in both directions.
    QStringList wide;
    for (int c = 0; c < 30; ++c)
        wide.append(QString::number(c)); // past column Z: AA, AB, ...
    QTest::newRow("thirty columns") << Rows{wide};
}

void TestXlsx::writtenTextsReadBack()
{
    QFETCH(Rows, rows);
    const XlsxWrite written = xlsxSheetBytes(QStringLiteral("Sheet"), rows);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QVERIFY(written.bytes.startsWith("PK\x03\x04"));
    // The same rows, the same bytes.
    QCOMPARE(xlsxSheetBytes(QStringLiteral("Sheet"), rows).bytes, written.bytes);
    const XlsxRead read = readXlsxSheet(written.bytes);
    QVERIFY2(read.ok(), qPrintable(read.detail));
    // A row ends at its last cell, and empty rows at the end are not there.
    Rows expected = rows;
    // Only the end is cut: {"a", "", ""} would become {"a"}, while {"", "b"} keeps its leading
    // blank.
    for (QStringList& row : expected) {
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    }
    // Comes after the loop over the rows, because a row of nothing but blanks counts as empty only
    // once its cells are gone.
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    QCOMPARE(read.rows, expected);
}

void TestXlsx::cellsAsSpreadsheetsWriteThem_data()
{
    QTest::addColumn<QByteArray>("sheetData");
    QTest::addColumn<QByteArray>("sharedStrings");
    QTest::addColumn<Rows>("rows");

    // The cells hold indexes into the table: 0 gives "plain", 1 joins its runs "bold" and " text".
    // The blank between the words comes from the second run and must not be trimmed.
    QTest::newRow("shared strings, rich runs, a phonetic run left out")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>")
        << QByteArray("<si><t>plain</t></si><si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> "
                      "text</t></r><rPh><t>ignored</t></rPh></si>")
        << Rows{{"plain", "bold text"}};
    // Cells with a formula give the stored result and not the formula: G1 reads as 3, not 1+2.
    // Booleans turn from 1 and 0 into TRUE and FALSE; the number 1000 gets no separators.
    QTest::newRow("numbers, booleans, errors, dates and formulas as the file holds them")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1000</v></c><c r=\"B1\" t=\"n\"><v>0.1</v></c>"
                      "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"b\"><v>0</v></c><c r=\"E1\" "
                      "t=\"e\"><v>#N/A</v></c><c r=\"F1\" t=\"str\"><f>A1&amp;\"x\"</f><v>1000x</v></c>"
                      "<c r=\"G1\"><f>1+2</f><v>3</v></c><c r=\"H1\" t=\"d\"><v>2024-03-01</v></c></row>")
        << QByteArray() << Rows{{"1000", "0.1", "TRUE", "FALSE", "#N/A", "1000x", "3", "2024-03-01"}};
    // Decoding goes through the text once: _x000D_ becomes a carriage return and _x005F_ an
    // underscore. The x0041_ left behind it must not join that underscore and be decoded again to
    // A.
    QTest::newRow("inline strings with escapes")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_x000D_b_x005F_x0041_</t></is></c></row>")
        << QByteArray() << Rows{{"a\rb_x0041_"}};
    // Gaps are filled from the references: row 2 puts an empty row before it, C2 two blanks before
    // "x", and row 4 an empty third row.
    QTest::newRow("rows and cells the file leaves out")
        << QByteArray("<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>y</t></is></c></row>")
        << QByteArray() << Rows{{}, {"", "", "x"}, {}, {"y"}};
    QTest::newRow("without references, one after the other")
        << QByteArray("<row><c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><t>b</t></is></c></row>"
                      "<row><c t=\"inlineStr\"><is><t>c</t></is></c></row>")
        << QByteArray() << Rows{{"a", "b"}, {"c"}};
    // The prefix is bound to a made-up namespace, so elements have to be known by their local
    // names. B1 also puts a blank in column A.
    QTest::newRow("prefixed elements") << QByteArray(
        "<x:row xmlns:x=\"urn:x\" r=\"1\"><x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>p</x:t></x:is>"
        "</x:c></x:row>") << QByteArray()
                                       << Rows{{"", "p"}};
    QTest::newRow("empty cells and styled empty rows add nothing")
        << QByteArray("<row r=\"1\"><c r=\"A1\" s=\"1\"/></row><row r=\"9\" s=\"1\"/>") << QByteArray() << Rows{};
}

void TestXlsx::cellsAsSpreadsheetsWriteThem()
{
    QFETCH(QByteArray, sheetData);
    QFETCH(QByteArray, sharedStrings);
    QFETCH(Rows, rows);
    const XlsxRead read = readXlsxSheet(workbook(sheetData, sharedStrings));
    QVERIFY2(read.ok(), qPrintable(read.detail));
    QCOMPARE(read.rows, rows);
}

void TestXlsx::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The fault travels as an int, a type QTest can store and print without any registration.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("detail"); // its start

    using F = XlsxRead::Fault;
    // A sound cell, so in the rows that use it the fault can only come from what is put around it.
    const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>";
    QTest::newRow("no ZIP archive") << QByteArray("Enable,Instance\r\n") << int(F::NotWorkbook) << QString();
    QTest::newRow("an archive without a worksheet")
        << zipOf({{"readme.txt", "x"}}) << int(F::NotWorkbook) << "xl/worksheets/sheet1.xml";
    // One byte over the limit and no ZIP at all: TooLarge instead of NotWorkbook shows that the
    // size is looked at before the format.
    QTest::newRow("larger than the limit") << QByteArray(kXlsxMaxFileBytes + 1, 'P') << int(F::TooLarge) << QString();

    // A zip bomb that tells its size, and one whose headers claim a small part.
    const QByteArray zeros(kXlsxMaxUnpackedBytes + 1024, '0');
    QTest::newRow("zip bomb, declared") << zipOf({{"xl/worksheets/sheet1.xml", zeros}}) << int(F::TooMuchUnpacked)
                                        << QString();
    // Unpacking stops at the size the headers give; what does not match them is a damaged archive.
    QTest::newRow("zip bomb, hidden behind small headers")
        << zipOf({{"xl/worksheets/sheet1.xml", zeros, 100}}) << int(F::NotWorkbook) << "xl/worksheets/sheet1.xml";
    QList<Entry> many;
    // Runs up to and including the limit, so there is one entry too many.
    for (int i = 0; i <= kXlsxMaxEntries; ++i)
        many.append({QStringLiteral("xl/media/p%1.xml").arg(i), "<a/>"});
    QTest::newRow("too many entries") << zipOf(many) << int(F::TooManyEntries) << QString();

    // A way up at the start, one hidden further in, an absolute path, a drive letter and a
    // backslash. The good worksheet beside them shows that one bad name refuses the whole archive,
    // even if nothing refers to it.
    for (const char* name : {"../evil.xml", "xl/../../evil.xml", "/etc/evil.xml", "C:evil.xml", "xl\\evil.xml"})
        QTest::addRow("entry name %s", name) << zipOf({{"xl/worksheets/sheet1.xml", "<worksheet/>"}, {name, "<a/>"}})
                                             << int(F::BadEntryName) << QString::fromLatin1(name);
    // The target is joined to xl/ and climbs out of the archive. No entry has that name, yet the
    // fault is BadEntryName, so the path is judged before it is looked up.
    QTest::newRow("a relationship out of the archive") << zipOf({{"xl/workbook.xml", kWorkbook},
        {"xl/_rels/workbook.xml.rels", QByteArray(kRels).replace("worksheets/sheet1.xml", "../../x.xml")}})
                                                       << int(F::BadEntryName) << "xl/../../x.xml";

    // Each entity holds ten of the one before: lol1 is ten times "lol", and lol9 would grow to
    // 10^9 of them, 3 billion characters from a tiny file. The parser has to stop before that.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&lol%1;").arg(i == 1 ? QString() : QString::number(i - 1)).repeated(10))
                      .toUtf8();
    laughs += "]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&lol9;</t></is></c></row></sheetData>"
              "</worksheet>";
    QTest::newRow("billion laughs") << zipOf({{"xl/worksheets/sheet1.xml", laughs}}) << int(F::BadXml)
                                    << "xl/worksheets/sheet1.xml: ";
    // 200000 items of 17 bytes make 3.4 million bytes. The only cell is an inline string and uses
    // none of them, but the table is refused all the same.
    QByteArray strings;
    for (int i = 0; i < 200000; ++i)
        strings += "<si><t>x</t></si>";
    QTest::newRow("a huge shared-strings table")
        << workbook(cell, strings) << int(F::BadXml) << "xl/sharedStrings.xml: ";
    QTest::newRow("not well-formed") << workbook(cell + "<row>") << int(F::BadXml) << "xl/worksheets/sheet1.xml: line";
    // The table has one text, so 0 is the only valid index; 3 must be reported and not read past
    // the end.
    QTest::newRow("a shared text that is not there") << workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>",
        "<si><t>a</t></si>") << int(F::BadXml) << "xl/worksheets/sheet1.xml: line 1: no shared text 3";
    // The row says 1 but the cell's own reference says 70000, so the limit has to hold for cell
    // references too; filling up to it would create that many rows.
    QTest::newRow("a cell far down") << workbook("<row r=\"1\"><c r=\"A70000\"><v>1</v></c></row>")
                                     << int(F::TooManyCells) << "A70000";
    // The last row an xlsx sheet can have, 2^20. The cell has no reference, so the detail names
    // the row.
    QTest::newRow("a row far down") << workbook("<row r=\"1048576\"><c><v>1</v></c></row>") << int(F::TooManyCells)
                                    << "row 1048576";
    // XFD is column 16384, the last in the format: valid in a spreadsheet, but beyond what this
    // reader accepts.
    QTest::newRow("a cell far right") << workbook("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>")
                                      << int(F::TooManyCells) << "XFD1";
}

void TestXlsx::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, fault);
    QFETCH(QString, detail);
    QVERIFY(!bytes.isEmpty());
    const XlsxRead read = readXlsxSheet(bytes);
    QCOMPARE(int(read.fault), fault);
    // Only the start is compared, as the rest may be the XML parser's own wording. Rows with an
    // empty detail check the fault alone.
    QVERIFY2(read.detail.startsWith(detail), qPrintable(read.detail));
    // A refused file gives no rows at all, not even those read before the fault was met.
    QVERIFY(read.rows.isEmpty());
}

// Case does not matter, and only the last extension counts: t.xlsx.csv is not a workbook name.
void TestXlsx::fileNames()
{
    QVERIFY(isXlsxFileName(QStringLiteral("/a/b/Table.xlsx")));
    QVERIFY(isXlsxFileName(QStringLiteral("T.XLSX")));
    QVERIFY(!isXlsxFileName(QStringLiteral("t.csv")));
    QVERIFY(!isXlsxFileName(QStringLiteral("t.xlsx.csv")));
    QVERIFY(!isXlsxFileName(QStringLiteral("t.xls")));
}

// Reader and writer need no widgets, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestXlsx)
#include "test_xlsx.moc"
