// The job file of the update tool, read back from disk and compared with element tables
// written out by hand.

#include "program/FolderModel.h"
#include "support/Files.h"
#include "update/UpdateJob.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::testing::writeFile;

namespace {

// Builds update jobs with makeUpdateJob, writes them out and compares the result with what the
// tables below spell out. For whole jobs, the saved file is parsed and flattened to one line per
// element, so a single list comparison covers order, nesting and text. The expected list is put
// together from the same kind of lines: marks such as %R are filled in first, then each operation
// is moved below the Operations element. Parsing hides how a character was escaped, so a separate
// test looks at the raw bytes. The remaining tests save over a path that is already taken, once by
// an older file and once by a folder.
const QStringList kHeader = {
    "Ethernet_Update/",
    "Ethernet_Update/Version=1000",
    "Ethernet_Update/Title=Velmora - SW40917 Ethernet Update",
    "Ethernet_Update/IP_Address_Dev=%A",
    "Ethernet_Update/Application_Port=10000",
    "Ethernet_Update/Boot_Port=2008",
    "Ethernet_Update/Boot_Port_Sec=2007",
    "Ethernet_Update/Address_Protection=0x07800",
    "Ethernet_Update/Protections/",
    "Ethernet_Update/Protections/Protection=%P",
    "Ethernet_Update/Operations/",
};

// %R: Read Back, %G: the firmware's return to the application.
const QStringList kFirmware = {
    "Operation/",
    "Operation/Ope_Protection_Enabled=",
    "Operation/Ope_GoToBoot_Before=0",
    "Operation/Ope_GoToApp_Before=0",
    "Operation/Ope_IP_Address=",
    "Operation/Ope_Port=2008",
    "Operation/Ope_Port_Sec=2007",
    "Operation/Ope_Erase_Memory=0",
    "Operation/Ope_FileName=/opt/tarvex/MASTER/Sim40917.sim",
    "Operation/Ope_Start_Address=0x8000",
    "Operation/Ope_Memory_Type=0",
    "Operation/Ope_Bank_Type=1",
    "Operation/Ope_Read_Back=%R",
    "Operation/Ope_Write_CSS=1",
    "Operation/Ope_Address_CSS=0x07A00",
    "Operation/Ope_Command_CSS=0x02",
    "Operation/Ope_Write_Internal_Data=0",
    "Operation/Ope_WID_Address=0x07810",
    "Operation/Ope_WID_Command=0x02",
    "Operation/Ope_WID_Data=0x00, 0x00, 0x00, 0x01",
    "Operation/Ope_GoToApp_After=%G",
};

// The return to the application is fixed at 0 here and at 1 in the table for bank 2. Bank 2
// follows bank 1 in every expected job that has them, so the 1 stands in the last operation of the
// file.
const QStringList kBank1 = {
    "Operation/",
    "Operation/Ope_Protection_Enabled=",
    "Operation/Ope_GoToBoot_Before=0",
    "Operation/Ope_GoToApp_Before=0",
    "Operation/Ope_IP_Address=",
    "Operation/Ope_Port=2008",
    "Operation/Ope_Port_Sec=2007",
    "Operation/Ope_Erase_Memory=0",
    "Operation/Ope_FileName=/opt/tarvex/PROJECTS/Hall 2/bin/bank1.bin",
    "Operation/Ope_Start_Address=0x07000",
    "Operation/Ope_Memory_Type=0",
    "Operation/Ope_Bank_Type=2",
    "Operation/Ope_Read_Back=%R",
    "Operation/Ope_Write_CSS=0",
    "Operation/Ope_Address_CSS=0x07A00",
    "Operation/Ope_Command_CSS=0x02",
    "Operation/Ope_Write_Internal_Data=0",
    "Operation/Ope_WID_Address=0x07810",
    "Operation/Ope_WID_Command=0x02",
    "Operation/Ope_WID_Data=0x00, 0x00, 0x00, 0x01",
    "Operation/Ope_GoToApp_After=0",
};

// Differs from kBank1 in three lines only: the file name, the start address and the final return
// to the application. A change to one of the shared lines has to be made in both tables.
const QStringList kBank2 = {
    "Operation/",
    "Operation/Ope_Protection_Enabled=",
    "Operation/Ope_GoToBoot_Before=0",
    "Operation/Ope_GoToApp_Before=0",
    "Operation/Ope_IP_Address=",
    "Operation/Ope_Port=2008",
    "Operation/Ope_Port_Sec=2007",
    "Operation/Ope_Erase_Memory=0",
    "Operation/Ope_FileName=/opt/tarvex/PROJECTS/Hall 2/bin/bank2.bin",
    "Operation/Ope_Start_Address=0x80000",
    "Operation/Ope_Memory_Type=0",
    "Operation/Ope_Bank_Type=2",
    "Operation/Ope_Read_Back=%R",
    "Operation/Ope_Write_CSS=0",
    "Operation/Ope_Address_CSS=0x07A00",
    "Operation/Ope_Command_CSS=0x02",
    "Operation/Ope_Write_Internal_Data=0",
    "Operation/Ope_WID_Address=0x07810",
    "Operation/Ope_WID_Command=0x02",
    "Operation/Ope_WID_Data=0x00, 0x00, 0x00, 0x01",
    "Operation/Ope_GoToApp_After=1",
};

// Gives back a copy of the lines in which each occurrence of the mark is replaced. Calls are
// nested, one per mark, and a later call also searches the values put in by an earlier one: an
// address holding "%P" would be changed when the protection is filled in.
QStringList fill(const QStringList& lines, const QString& mark, const QString& value)
{
    QStringList out;
    for (const QString& line : lines)
        out.append(QString(line).replace(mark, value));
    return out;
}

// Turns "Operation/Ope_Port=2008" into "Ethernet_Update/Operations/Operation/Ope_Port=2008". The
// path carries no index, so lines of different operations are told apart only by their place in
// the list.
QStringList underOperations(const QStringList& operation)
{
    QStringList out;
    for (const QString& line : operation)
        out.append(QStringLiteral("Ethernet_Update/Operations/") + line);
    return out;
}

// Every element in document order: "path/" for one with children, "path=text" for a leaf.
// Fails the test on attributes or on a leaf whose empty text is not a truly empty element.
void flatten(const QDomElement& element, const QString& parentPath, QStringList& out)
{
    // On failure the macro returns from this call alone, which is why the function is void and
    // fills a list passed in. The caller goes on with the next sibling, and the list simply lacks
    // this element.
    QVERIFY2(element.attributes().isEmpty(), qPrintable(element.tagName()));
    const QString path = parentPath.isEmpty() ? element.tagName() : parentPath + QLatin1Char('/') + element.tagName();
    // Only child elements count here, so the line breaks and blanks that indent them do not appear
    // in the list.
    if (!element.firstChildElement().isNull()) {
        out.append(path + QLatin1Char('/'));
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            flatten(child, path, out);
        return;
    }
    const QString text = element.text();
    // An element that holds just a comment has empty text too, yet it has a child node and is
    // refused here.
    if (text.isEmpty())
        QVERIFY2(!element.hasChildNodes(), qPrintable(path));
    out.append(path + QLatin1Char('=') + text);
}

// Gives the flattened lines of a job file. A problem comes back as a list with one message in it,
// which equals no expected list, so the caller's QCOMPARE fails and shows the reason.
QStringList readJobFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot open ") + path};
    const QByteArray bytes = file.readAll();
    QDomDocument doc;
    if (!doc.setContent(bytes))
        return {QStringLiteral("not well-formed")};
    // Checked on the raw bytes, because the root must be the very first thing in the file: an XML
    // declaration, a byte order mark or a leading blank would all parse well but fail here.
    if (!bytes.startsWith("<Ethernet_Update>"))
        return {QStringLiteral("does not start with its root")};
    // The check above rules out anything before the root; this one catches a comment or processing
    // instruction after it.
    if (doc.childNodes().size() != 1)
        return {QStringLiteral("more than the root at the top")};
    QStringList lines;
    flatten(doc.documentElement(), QString(), lines);
    return lines;
}

// The program folder and the configuration name must match the Ope_FileName lines of the tables,
// such as "/opt/tarvex/PROJECTS/Hall 2/bin/bank1.bin". The blank in the name makes the tests cover
// a path with a space.
FolderModel folders()
{
    FolderModel model;
    model.setProgramDir(QStringLiteral("/opt/tarvex"));
    model.openConfiguration(QStringLiteral("Hall 2"));
    return model;
}

} // namespace

class TestUpdateJob : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its rows by name, so a test and its _data slot have to be renamed
    // together.
    void jobFile_data();
    void jobFile();
    void textsAsWritten_data();
    void textsAsWritten();
    void replacesEarlierFile();
    void unwritablePathIsReported();
};

void TestUpdateJob::jobFile_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<int>("bacnetType");
    QTest::addColumn<QStringList>("expected");

    struct Case {
        const char* name;
        int option;
        bool readBack;
        int type;
        QString protection;
    };
    // Only type 1 expects 0x160. Types 0, 2 and 7 all expect 0x15F, so a number without a meaning
    // of its own is covered as well.
    const Case cases[] = {
        {"both, read back, BACnet/IP", 0, true, 0, "0x15F"},
        {"both, no read back, MS/TP", 0, false, 1, "0x160"},
        {"both, read back, other type", 0, true, 2, "0x15F"},
        {"firmware, read back, MS/TP", 1, true, 1, "0x160"},
        {"firmware, no read back, BACnet/IP", 1, false, 0, "0x15F"},
        {"firmware, no read back, other type", 1, false, 2, "0x15F"},
        {"configuration, no read back, BACnet/IP", 2, false, 0, "0x15F"},
        {"configuration, read back, MS/TP", 2, true, 1, "0x160"},
        {"configuration, no read back, other type", 2, false, 2, "0x15F"},
        {"configuration, read back, type 7", 2, true, 7, "0x15F"},
    };
    for (const Case& c : cases) {
        const QString r = c.readBack ? QStringLiteral("1") : QStringLiteral("0");
        QStringList expected = fill(fill(kHeader, "%A", "192.168.2.205"), "%P", c.protection);
        // Option 0 puts the firmware ahead of both banks, so its own return to the application
        // stays 0. With 11 header lines and three operations of 21 lines, such a job flattens to
        // 74 lines.
        if (c.option == 0)
            expected += underOperations(fill(fill(kFirmware, "%R", r), "%G", "0"));
        // Here the firmware is the only operation, so it carries the 1 itself.
        if (c.option == 1)
            expected += underOperations(fill(fill(kFirmware, "%R", r), "%G", "1"));
        // Options 0 and 2 both write the banks, bank 1 first; the comparison is sensitive to that
        // order.
        if (c.option != 1) {
            expected += underOperations(fill(kBank1, "%R", r));
            expected += underOperations(fill(kBank2, "%R", r));
        }
        QTest::newRow(c.name) << c.option << c.readBack << c.type << expected;
    }
}

void TestUpdateJob::jobFile()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(int, bacnetType);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ethernet_Update.xml"));
    const UpdateJob job = makeUpdateJob(folders(), QStringLiteral("192.168.2.205"), option, readBack, bacnetType);
    // Checked before reading, so that a failed save is not mistaken for wrong content.
    QVERIFY(saveJobFile(path, job).ok);
    QCOMPARE(readJobFile(path), expected);
}

void TestUpdateJob::textsAsWritten_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("markup characters") << QStringLiteral("a&b<c>\"'")
                                       << QByteArray("<IP_Address_Dev>a&amp;b&lt;c>\"'</IP_Address_Dev>");
    // XML does not allow "]]>" in plain text, so the ">" is escaped here, while the lone one in
    // the row above stays as it is.
    QTest::newRow("end of a CDATA section")
        << QStringLiteral("x]]>") << QByteArray("<IP_Address_Dev>x]]&gt;</IP_Address_Dev>");
    // A parser turns a bare carriage return into a line feed, so it has to go out as a character
    // reference to survive. The line feed is written as is.
    QTest::newRow("carriage return") << QStringLiteral("a\r\nb")
                                     << QByteArray("<IP_Address_Dev>a&#xd;\nb</IP_Address_Dev>");
    QTest::newRow("blanks only") << QStringLiteral(" \t") << QByteArray("<IP_Address_Dev> \t</IP_Address_Dev>");
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("\xc3\xa9\xe2\x82\xac")
                                          << QByteArray("<IP_Address_Dev>\xc3\xa9\xe2\x82\xac</IP_Address_Dev>");
    // The character is dropped, but the text was not empty to begin with: a start and end tag
    // remain, unlike the self-closing element of the next row.
    QTest::newRow("only a character XML cannot carry")
        << QStringLiteral("\x01") << QByteArray("<IP_Address_Dev></IP_Address_Dev>");
    QTest::newRow("empty") << QString() << QByteArray("<IP_Address_Dev/>");
}

// The tool is given each text in the same bytes, whatever it holds.
void TestUpdateJob::textsAsWritten()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, line);
    // Option 2 makes bank 2 the last operation, which the check of the ending relies on.
    const QByteArray bytes = jobFileBytes(makeUpdateJob(folders(), address, 2, false, 0));
    // Starts at the first byte and runs into the element after the address, so it also fixes the
    // indentation of one blank per level.
    QVERIFY2(bytes.startsWith("<Ethernet_Update>\n <Version>1000</Version>\n"
                              " <Title>Velmora - SW40917 Ethernet Update</Title>\n "
                 + line + "\n <Application_Port>"),
        bytes.constData());
    QVERIFY(bytes.endsWith(
        "   <Ope_GoToApp_After>1</Ope_GoToApp_After>\n  </Operation>\n </Operations>\n</Ethernet_Update>\n"));
}

void TestUpdateJob::replacesEarlierFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ethernet_Update.xml"));
    // The older file has an element that no job writes. If the save merged with or appended to it,
    // the file would hold an extra line or stop being well-formed.
    QVERIFY(writeFile(path, "<Ethernet_Update><Version>9</Version><Extra>left over</Extra></Ethernet_Update>"));
    // The address goes out as typed, whatever it holds.
    const UpdateJob job = makeUpdateJob(folders(), QStringLiteral("1&2.<3>.0.07"), 1, false, 0);
    QVERIFY(saveJobFile(path, job).ok);
    QStringList expected = fill(fill(kHeader, "%A", "1&2.<3>.0.07"), "%P", "0x15F");
    expected += underOperations(fill(fill(kFirmware, "%R", "0"), "%G", "1"));
    QCOMPARE(readJobFile(path), expected);
}

void TestUpdateJob::unwritablePathIsReported()
{
    QTemporaryDir dir;
    // A folder where the file should be: nothing can replace it.
    const QString path = dir.filePath(QStringLiteral("Ethernet_Update.xml"));
    // mkpath creates a folder under the file's own name.
    QVERIFY(QDir().mkpath(path));
    const SaveResult result = saveJobFile(path, makeUpdateJob(folders(), "10.0.0.1", 0, true, 0));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // A failed save must leave what was at the path in place.
    QVERIFY(QFileInfo(path).isDir());
}

// Runs without a GUI application, so no display is needed. The moc include has to stay, since the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestUpdateJob)
#include "test_update_job.moc"
