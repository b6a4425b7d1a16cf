/*
 * Tests how the communication settings in ParGen.xml are read, converted and saved. Most tests put
 * a file in a temporary folder, read it with readParGenFile, save the result with writeParGenFile
 * and then look at the saved bytes through a parser of their own, so an error shared by reader and
 * writer can still show. What the reader finds beyond the keys travels in the read result's kept
 * member and has to be handed to the writer along with the data. kKeys is the common yardstick:
 * the order checks and the search for extra content both compare with it. The tests share no state
 * apart from constants.
 */
#include "pargen/ParGenData.h"
#include "support/Files.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::testing;

namespace {

// The macro has to expand to a quoted string, since QStringLiteral takes a literal and not a
// variable. It names the folder that holds full.xml and extra_and_duplicate.xml.
const QString kData = QStringLiteral(TARVEX_TEST_DATA);

// The keys of ParGen.xml in the order of the file.
const QStringList kKeys = {
    "BACnet_IP1",
    "BACnet_IP2",
    "BACnet_IP3",
    "BACnet_IP4",
    "BACnet_SM1",
    "BACnet_SM2",
    "BACnet_SM3",
    "BACnet_SM4",
    "BACnet_GAT1",
    "BACnet_GAT2",
    "BACnet_GAT3",
    "BACnet_GAT4",
    "BACnet_EN_GAT",
    "BACnet_PORT",
    "BACnet_NAME_STA",
    "BACnet_DEV_IDE",
    "BACnet_Type",
    "BACnet_Ser_Baudrate",
    "BACnet_Ser_Parity",
    "BACnet_Ser_ID",
    "BACnet_Ser_NAME_STA",
    "BACnet_Ser_Max_Master",
    "BACnet_Ser_Max_Info_Frames",
    "BACnet_Ser_DEV_IDE",
    "BACnet_Ser_Network",
    "DALI_CONSOLE_PORT",
    "DALI_DISABLE_SCAN",
    "DALI_ENABLE_DALI_2",
};

// The written file as (element name, text) pairs, checked for the layout every file must have.
QList<QPair<QString, QString>> writtenKeys(const QString& path)
{
    // Each failed layout check returns this list while it is still empty. A caller that compares
    // the names with kKeys then fails, and writtenText() answers "<missing>".
    QList<QPair<QString, QString>> keys;
    QDomDocument doc;
    if (!doc.setContent(readBytes(path)))
        return keys;
    // The root has to be the very first node of the document, so a comment ahead of it already
    // counts as a wrong layout.
    const QDomNode first = doc.firstChild();
    if (!first.isElement() || first.nodeName() != QLatin1String("Par_Gen"))
        return keys;
    // The version comment is a sibling of the root, not a child: it stands directly after the
    // closing root tag. Its text is compared untrimmed, so a blank inside the comment marks would
    // fail.
    const QDomNode comment = first.nextSibling();
    if (!comment.isComment() || comment.nodeValue() != QLatin1String("SW_VERSION = 1.000"))
        return keys;
    // A key written twice gives two pairs here, so comparing the names with kKeys also reveals
    // duplicates. Attributes are not looked at; writtenExtras() covers those.
    for (QDomElement e = first.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        keys.append({e.tagName(), e.text()});
    return keys;
}

// Returns the text of the first pair with that name. The fallback is not an empty string because
// an empty text is a valid saved value, and a lost key must not pass for one.
QString writtenText(const QList<QPair<QString, QString>>& keys, const QString& name)
{
    for (const auto& k : keys) {
        if (k.first == name)
            return k.second;
    }
    return QStringLiteral("<missing>");
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The names of such a pair must therefore
// be changed together.
class TestParGenFile : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void readsEveryKey();
    void writesTheKeysInOrder();
    void roundTripKeepsTextsAsTyped();
    void secondKeyDroppedUnknownElementKept();
    void unknownContentIsWrittenBack_data();
    void unknownContentIsWrittenBack();
    void valueConversions_data();
    void valueConversions();
    void malformedFileGivesDefaultsAndError();
    void bacnetType_data();
    void bacnetType();
};

// A missing file is a normal start, not an error: it has a status of its own, failed() stays false
// and the data holds the defaults. Other tests rely on these values, for example when an
// unreadable baud rate is saved as 3.
void TestParGenFile::missingFileGivesDefaults()
{
    QTemporaryDir dir;
    const ParGenFileRead read = readParGenFile(dir.filePath("ParGen.xml"));
    QCOMPARE(read.status, XmlLoad::Status::Missing);
    QVERIFY(!read.failed());
    QVERIFY(read.error.isEmpty());
    const ParGenData& d = read.data;
    QCOMPARE(
        QStringList({d.BACnet_IP1, d.BACnet_IP2, d.BACnet_IP3, d.BACnet_IP4}), QStringList({"192", "168", "0", "5"}));
    QCOMPARE(
        QStringList({d.BACnet_SM1, d.BACnet_SM2, d.BACnet_SM3, d.BACnet_SM4}), QStringList({"255", "255", "255", "0"}));
    QCOMPARE(QStringList({d.BACnet_GAT1, d.BACnet_GAT2, d.BACnet_GAT3, d.BACnet_GAT4}),
        QStringList({"192", "168", "0", "1"}));
    QCOMPARE(d.BACnet_EN_GAT, false);
    QCOMPARE(d.BACnet_PORT, QString("47808"));
    QCOMPARE(d.BACnet_NAME_STA, QString("devicename1"));
    QCOMPARE(d.BACnet_DEV_IDE, QString("1"));
    QCOMPARE(d.BACnet_Type, 0);
    QCOMPARE(d.BACnet_Ser_Baudrate, 3);
    QCOMPARE(d.BACnet_Ser_Parity, 0);
    QCOMPARE(QStringList({d.BACnet_Ser_ID, d.BACnet_Ser_NAME_STA, d.BACnet_Ser_Max_Master, d.BACnet_Ser_Max_Info_Frames,
                 d.BACnet_Ser_DEV_IDE, d.BACnet_Ser_Network}),
        QStringList({"0", "devicename1", "1", "1", "1", "1"}));
    QCOMPARE(d.DALI_CONSOLE_PORT, QString("10001"));
    QCOMPARE(d.DALI_DISABLE_SCAN, false);
    QCOMPARE(d.DALI_ENABLE_DALI_2, false);
    // Reading must leave the disk alone; the file comes into being with the first save.
    QVERIFY(!QFile::exists(dir.filePath("ParGen.xml")));
}

void TestParGenFile::readsEveryKey()
{
    // Apart from BACnet_SM1, which is 255 in both, the values in this file differ from the
    // defaults checked in missingFileGivesDefaults(), so a key the reader skipped would show up.
    // The "040" also proves that address parts stay texts and keep their zeros.
    const ParGenFileRead read = readParGenFile(kData + "/full.xml");
    QCOMPARE(read.status, XmlLoad::Status::Ok);
    const ParGenData& d = read.data;
    QCOMPARE(
        QStringList({d.BACnet_IP1, d.BACnet_IP2, d.BACnet_IP3, d.BACnet_IP4}), QStringList({"10", "20", "30", "040"}));
    QCOMPARE(QStringList({d.BACnet_SM1, d.BACnet_SM2, d.BACnet_SM3, d.BACnet_SM4}),
        QStringList({"255", "254", "253", "128"}));
    QCOMPARE(QStringList({d.BACnet_GAT1, d.BACnet_GAT2, d.BACnet_GAT3, d.BACnet_GAT4}),
        QStringList({"10", "21", "31", "41"}));
    QCOMPARE(d.BACnet_EN_GAT, true);
    QCOMPARE(d.BACnet_PORT, QString("47809"));
    QCOMPARE(d.BACnet_NAME_STA, QString("Converter7"));
    QCOMPARE(d.BACnet_DEV_IDE, QString("4194303"));
    QCOMPARE(d.BACnet_Type, 1);
    QCOMPARE(d.BACnet_Ser_Baudrate, 5);
    QCOMPARE(d.BACnet_Ser_Parity, 2);
    QCOMPARE(QStringList({d.BACnet_Ser_ID, d.BACnet_Ser_NAME_STA, d.BACnet_Ser_Max_Master, d.BACnet_Ser_Max_Info_Frames,
                 d.BACnet_Ser_DEV_IDE, d.BACnet_Ser_Network}),
        QStringList({"12", "serial name", "127", "100", "5000", "65534"}));
    QCOMPARE(d.DALI_CONSOLE_PORT, QString("10002"));
    QCOMPARE(d.DALI_DISABLE_SCAN, true);
    QCOMPARE(d.DALI_ENABLE_DALI_2, true);
}

void TestParGenFile::writesTheKeysInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ParGenData d;
    d.BACnet_EN_GAT = true;
    // A selection of -1 is saved as it stands and not replaced by the default 0.
    d.BACnet_Ser_Parity = -1;
    d.DALI_ENABLE_DALI_2 = true;
    QVERIFY(writeParGenFile(path, d).ok);

    // Checked on the raw bytes, so that a byte order mark or a blank line before the root fails as
    // well.
    QVERIFY2(readBytes(path).startsWith("<Par_Gen>"), "no declaration before the root");

    const auto keys = writtenKeys(path);
    QStringList names;
    for (const auto& k : keys)
        names.append(k.first);
    // One comparison covers completeness, order, duplicates and, because writtenKeys() returns
    // nothing for a wrong layout, the version comment too.
    QCOMPARE(names, kKeys);
    QCOMPARE(writtenText(keys, "BACnet_EN_GAT"), QString("1"));
    QCOMPARE(writtenText(keys, "DALI_DISABLE_SCAN"), QString("0"));
    QCOMPARE(writtenText(keys, "DALI_ENABLE_DALI_2"), QString("1"));
    // Fields the test did not set are written with their defaults, here 3 and further down 10001.
    QCOMPARE(writtenText(keys, "BACnet_Ser_Baudrate"), QString("3"));
    QCOMPARE(writtenText(keys, "BACnet_Ser_Parity"), QString("-1"));
    QCOMPARE(writtenText(keys, "DALI_CONSOLE_PORT"), QString("10001"));
}

void TestParGenFile::roundTripKeepsTextsAsTyped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    ParGenData d;
    // These texts would change under a number conversion (007 to 7), trimming (" 12 "), dropping
    // of empty or blank values, or missing escapes ("<&>"). Checking what a field may contain is
    // thus not the task of reading or writing.
    d.BACnet_IP1 = "007";
    d.BACnet_IP2 = " 12 ";
    d.BACnet_IP3 = "";
    d.BACnet_SM4 = "  ";
    d.BACnet_GAT2 = "<&>";
    d.BACnet_NAME_STA = QString::fromUtf8("Gerät");
    d.BACnet_Ser_NAME_STA = "a b";
    d.BACnet_Ser_Network = "not a number";
    d.BACnet_EN_GAT = true;
    d.DALI_DISABLE_SCAN = true;
    d.BACnet_Type = -1;
    d.BACnet_Ser_Baudrate = 0;
    d.BACnet_Ser_Parity = 2;
    QVERIFY(writeParGenFile(path, d).ok);
    const ParGenFileRead read = readParGenFile(path);
    QCOMPARE(read.status, XmlLoad::Status::Ok);
    QCOMPARE(read.data.BACnet_IP1, QString("007"));
    QCOMPARE(read.data.BACnet_SM4, QString("  "));
    // QCOMPARE prints both values when it fails, whereas this line reports just the expression;
    // the two fields above give a more telling message.
    QVERIFY(read.data == d);
}

void TestParGenFile::secondKeyDroppedUnknownElementKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // The test saves over its input, so it works on a copy and leaves the test data unchanged for
    // the next run.
    QVERIFY(QFile::copy(kData + "/extra_and_duplicate.xml", path));
    const ParGenFileRead read = readParGenFile(path);
    QCOMPARE(read.status, XmlLoad::Status::Ok);
    QCOMPARE(read.data.BACnet_IP1, QString("11")); // the first of the two
    QCOMPARE(read.data.DALI_CONSOLE_PORT, QString("2000"));
    QCOMPARE(read.data.BACnet_IP2, QString("168")); // nested deeper: not a key of the root

    // The kept content goes from the read to the write by hand. A call without the third argument,
    // as in valueConversions(), passes on the data alone.
    QVERIFY(writeParGenFile(path, read.data, read.kept).ok);
    const auto keys = writtenKeys(path);
    QStringList names;
    for (const auto& k : keys)
        names.append(k.first);
    // The second BACnet_IP1 is not written; the element no key names is, after the keys.
    QCOMPARE(names, kKeys + QStringList{"Unknown_Key"});
    QCOMPARE(writtenText(keys, "BACnet_IP1"), QString("11"));
    QCOMPARE(writtenText(keys, "Unknown_Key"), QString("42"));
    // writtenKeys() sees just the child elements of the root, so content that must be gone is
    // searched for in the raw bytes.
    const QByteArray bytes = readBytes(path);
    // Without this check an empty result would satisfy both of the negative checks that follow.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains("Nested")); // it holds elements, not a text
    QVERIFY(!bytes.contains("another tool"));
}

namespace {

// Every element and attribute of the written file that is not a key with its text alone:
// "Par_Gen@name=value" for the root's attributes, "Key@name=value" for a key's, "Name=text"
// for an element no key names; in document order. Empty when the keys do not come first, in order.
QStringList writtenExtras(const QByteArray& bytes)
{
    QStringList extras;
    QXmlStreamReader reader(bytes);
    // Counts the open elements: 0 before the root, 1 between its children.
    int depth = 0;
    int key = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement())
            --depth;
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        // Attributes have to be collected before readElementText() below, which moves the reader
        // on to the end tag. That also puts a key's attributes ahead of whatever follows it.
        for (const QXmlStreamAttribute& a : reader.attributes())
            extras.append(name + QLatin1Char('@') + a.name().toString() + QLatin1Char('=') + a.value().toString());
        if (depth++ == 1) {
            const bool isKey = kKeys.contains(name);
            // key counts the keys met so far. While it is below 28 each child must be the next
            // key, and from 28 on none may be one. With key at 0, "Site" is no key and is
            // reported; a second BACnet_IP1 at key 1 is compared with BACnet_IP2 and reported too.
            // key++ runs just when the name is a key and key is still below 28, so at() stays in
            // range.
            if (isKey != (key < kKeys.size()) || (isKey && name != kKeys.at(key++)))
                return {QStringLiteral("%1 out of place").arg(name)};
            // Child elements are included because the default behaviour is to raise an error on
            // them, which would end the loop early.
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            // readElementText() stops on the end tag, and the next readNext() moves past it, so
            // the check at the top of the loop never sees that tag. Without this step the depth
            // would stay at 2 and the following children would be overlooked.
            --depth;
            if (!isKey)
                extras.append(name + QLatin1Char('=') + text);
        }
    }
    return extras;
}

} // namespace

void TestParGenFile::unknownContentIsWrittenBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("extras"); // writtenExtras() of the saved file

    QTest::newRow("an element no key names, after the keys")
        << QByteArray("<Par_Gen><Site>Hall 2</Site><BACnet_IP1>10</BACnet_IP1></Par_Gen>")
        << QStringList{"Site=Hall 2"};
    // B stands before the key in the input but is saved after all 28 keys; the order B, A, C among
    // the extras remains. An element without text is kept too and gives "C=".
    QTest::newRow("in the order of the file, texts as they are")
        << QByteArray("<Par_Gen><B>1</B><BACnet_IP1>10</BACnet_IP1><A> a &amp; b </A><C/></Par_Gen>")
        << QStringList{"B=1", "A= a & b ", "C="};
    QTest::newRow("attributes of the root and of a key")
        << QByteArray(R"(<Par_Gen version="2"><BACnet_PORT unit="udp" note="a&lt;b">47808</BACnet_PORT></Par_Gen>)")
        << QStringList{"Par_Gen@version=2", "BACnet_PORT@unit=udp", "BACnet_PORT@note=a<b"};
    // Names are read as written: a key in other letters is no key, and written back beside the
    // real one it would read as the same key twice to anyone who ignores case.
    QTest::newRow("a key in other letters or a second copy is not doubled") << QByteArray(
        "<Par_Gen><bacnet_ip1>7</bacnet_ip1><BACnet_IP1>10</BACnet_IP1><BACnet_IP1 a=\"x\">11</BACnet_IP1>"
        "<BACNET_TYPE>1</BACNET_TYPE><Other>o</Other></Par_Gen>") << QStringList{"Other=o"};
    QTest::newRow("an element that holds elements is not kept")
        << QByteArray("<Par_Gen><Group><X>1</X></Group><Y>2</Y></Par_Gen>") << QStringList{"Y=2"};
}

void TestParGenFile::unknownContentIsWrittenBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, extras);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    QVERIFY(writeFile(path, file));
    const ParGenFileRead read = readParGenFile(path);
    QVERIFY(read.file.ok());
    QVERIFY(writeParGenFile(path, read.data, read.kept).ok);
    const QByteArray saved = readBytes(path);
    QCOMPARE(writtenExtras(saved), extras);
    // This covers the key's value, which writtenExtras() leaves out. A row without BACnet_IP1
    // compares the default 192 on both sides.
    QCOMPARE(writtenText(writtenKeys(path), "BACnet_IP1"), read.data.BACnet_IP1);
    // Read and saved again, the file stays as it is.
    const ParGenFileRead again = readParGenFile(path);
    // The extras have moved behind the keys by now, and what is kept must not depend on where they
    // stood.
    QCOMPARE(again.kept, read.kept);
    QVERIFY(writeParGenFile(path, again.data, again.kept).ok);
    // Equal bytes show that saving settles after one pass, so repeated saves neither pile up
    // extras nor reorder them.
    QCOMPARE(readBytes(path), saved);
}

void TestParGenFile::valueConversions_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("content"); // raw element content in the file
    QTest::addColumn<QString>("saved"); // the key's text after reading and saving again

    QTest::newRow("leading zeros kept") << "BACnet_IP1"
                                        << "007"
                                        << "007";
    QTest::newRow("blanks kept") << "BACnet_PORT"
                                 << " 47808 "
                                 << " 47808 ";
    QTest::newRow("empty text") << "BACnet_NAME_STA"
                                << ""
                                << "";
    // A text of blanks only is a text, kept as it stands, however the file writes it.
    QTest::newRow("blanks only") << "BACnet_NAME_STA"
                                 << "   "
                                 << "   ";
    QTest::newRow("blanks as references") << "BACnet_Ser_NAME_STA"
                                          << "&#32;&#9;"
                                          << " \t";
    // The comment splits the text in two; one blank from each side is joined to two.
    QTest::newRow("blanks around a comment") << "BACnet_NAME_STA"
                                             << " <!--c--> "
                                             << "  ";
    QTest::newRow("blanks in CDATA") << "BACnet_NAME_STA"
                                     << "<![CDATA[ ]]>"
                                     << " ";
    // Text inside a nested element does not count as the key's text, so the default 5 is saved.
    QTest::newRow("element content") << "BACnet_IP4"
                                     << "<b>9</b>"
                                     << "5";
    QTest::newRow("flag 1") << "BACnet_EN_GAT"
                            << "1"
                            << "1";
    // A flag is set by the exact text "1" alone. "true", " 1" and "01" all read as off, although
    // the last two would be 1 as numbers.
    QTest::newRow("flag true") << "BACnet_EN_GAT"
                               << "true"
                               << "0";
    QTest::newRow("flag blank 1") << "DALI_DISABLE_SCAN"
                                  << " 1"
                                  << "0";
    QTest::newRow("flag 01") << "DALI_ENABLE_DALI_2"
                             << "01"
                             << "0";
    // Numbers have two fallbacks. A text that is no number gives the default, 3 for the baud rate
    // and 0 for type and parity. A number outside the range gives -1: for the baud rate 0 and 5
    // are kept, while 6, 9 and -2 become -1.
    QTest::newRow("baud x") << "BACnet_Ser_Baudrate"
                            << "x"
                            << "3";
    QTest::newRow("baud empty") << "BACnet_Ser_Baudrate"
                                << ""
                                << "3";
    QTest::newRow("baud 9") << "BACnet_Ser_Baudrate"
                            << "9"
                            << "-1";
    QTest::newRow("baud 6") << "BACnet_Ser_Baudrate"
                            << "6"
                            << "-1";
    QTest::newRow("baud 5") << "BACnet_Ser_Baudrate"
                            << "5"
                            << "5";
    QTest::newRow("baud 0") << "BACnet_Ser_Baudrate"
                            << "0"
                            << "0";
    QTest::newRow("baud -2") << "BACnet_Ser_Baudrate"
                             << "-2"
                             << "-1";
    QTest::newRow("type 2") << "BACnet_Type"
                            << "2"
                            << "-1";
    QTest::newRow("type word") << "BACnet_Type"
                               << "IP"
                               << "0";
    // A leading blank is accepted in a number, but a trailing one makes it no number, so "1 "
    // falls back to the default 0.
    QTest::newRow("type leading blank") << "BACnet_Type"
                                        << " 1"
                                        << "1";
    QTest::newRow("type trailing blank") << "BACnet_Type"
                                         << "1 "
                                         << "0";
    QTest::newRow("parity 3") << "BACnet_Ser_Parity"
                              << "3"
                              << "-1";
    QTest::newRow("parity x") << "BACnet_Ser_Parity"
                              << "x"
                              << "0";
    QTest::newRow("parity 2") << "BACnet_Ser_Parity"
                              << "2"
                              << "2";
}

void TestParGenFile::valueConversions()
{
    QFETCH(QString, key);
    QFETCH(QString, content);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // The content goes in unescaped, so that rows can hold markup, references and CDATA. arg()
    // with two arguments replaces both in one pass and would leave a "%1" inside the content
    // untouched.
    writeFile(path, QStringLiteral("<Par_Gen><%1>%2</%1></Par_Gen>").arg(key, content).toUtf8());
    const ParGenFileRead read = readParGenFile(path);
    // Odd values are converted silently; they do not turn the status into an error.
    QCOMPARE(read.status, XmlLoad::Status::Ok);
    QVERIFY(writeParGenFile(path, read.data).ok);
    // Looking at the saved text instead of the field lets one table serve texts, flags and numbers
    // alike.
    QCOMPARE(writtenText(writtenKeys(path), key), saved);
}

void TestParGenFile::malformedFileGivesDefaultsAndError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // BACnet_IP2 is closed by the root's end tag on the third line, which is where the message
    // must point.
    writeFile(path, "<Par_Gen>\n<BACnet_IP1>10</BACnet_IP1>\n<BACnet_IP2>20</Par_Gen>\n");
    const ParGenFileRead read = readParGenFile(path);
    QCOMPARE(read.status, XmlLoad::Status::Malformed);
    QVERIFY(read.failed());
    QVERIFY2(read.error.contains(path), qPrintable(read.error));
    QVERIFY2(read.error.contains("line 3"), qPrintable(read.error));
    QVERIFY2(read.error.contains("column"), qPrintable(read.error));
    // BACnet_IP1 was complete before the error, yet its 10 is not taken over: a malformed file
    // gives all defaults, never a mixture.
    QVERIFY(read.data == ParGenData());
}

// readBACnetType() follows rules of its own. It accepts any root name and returns 2 unchanged,
// where readParGenFile() makes it -1. found tells whether the key is a direct child of the root,
// so an unreadable value gives 0 with true and a missing key 0 with false. In the malformed row
// the key itself is complete, but the missing root end tag still gives 0 and false.
void TestParGenFile::bacnetType_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("found");
    QTest::newRow("no file") << QByteArray() << 0 << false;
    QTest::newRow("no key") << QByteArray("<Par_Gen><BACnet_IP1>1</BACnet_IP1></Par_Gen>") << 0 << false;
    QTest::newRow("MS/TP") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type></Par_Gen>") << 1 << true;
    QTest::newRow("other type") << QByteArray("<Par_Gen><BACnet_Type>2</BACnet_Type></Par_Gen>") << 2 << true;
    QTest::newRow("not a number") << QByteArray("<Par_Gen><BACnet_Type>x</BACnet_Type></Par_Gen>") << 0 << true;
    QTest::newRow("empty") << QByteArray("<Par_Gen><BACnet_Type/></Par_Gen>") << 0 << true;
    QTest::newRow("any root name") << QByteArray("<X><BACnet_Type>1</BACnet_Type></X>") << 1 << true;
    QTest::newRow("deeper only") << QByteArray("<X><Y><BACnet_Type>1</BACnet_Type></Y></X>") << 0 << false;
    QTest::newRow("first of two") << QByteArray("<X><BACnet_Type>1</BACnet_Type><BACnet_Type>0</BACnet_Type></X>") << 1
                                  << true;
    QTest::newRow("malformed") << QByteArray("<Par_Gen><BACnet_Type>1</BACnet_Type>") << 0 << false;
}

void TestParGenFile::bacnetType()
{
    QFETCH(QByteArray, file);
    QFETCH(int, type);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    if (!file.isEmpty())
        writeFile(path, file);
    const BACnetTypeRead read = readBACnetType(path);
    QCOMPARE(read.type, type);
    QCOMPARE(read.found, found);
}

// This main needs no display, as the tests touch files and data only. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestParGenFile)
#include "test_pargen_file.moc"
