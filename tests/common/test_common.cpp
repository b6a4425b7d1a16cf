/*
 * Checks small helpers for text, numbers, IPv4 addresses, XML, saving and delimited records by
 * comparing exact results for literal input. A function ending in _data fills a table, and Qt Test
 * runs its partner once per row, which fetches the cells by column name. The XML tests take the
 * children of a root in order and ask finish() for the status last; the builder tests write a
 * document and read it back the same way. The delimited tests run one reader in a strict and a
 * forgiving mode. The tests share no state, so each can run alone.
 */
#include "common/csv.h"
#include "common/ip.h"
#include "common/text.h"
#include "common/xml.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

// Qt Test finds the tests through the private slots and pairs a slot with its table by name alone:
// renaming one of the two without the other leaves the test without its rows. Slots ending in
// _data are not run as tests themselves.
class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void trimming();
    void numberKeys_data();
    void numberKeys();
    void tickedTexts_data();
    void tickedTexts();
    void plainAddresses_data();
    void plainAddresses();
    void rootSkipsLeadingNodes();
    void elementTexts_data();
    void elementTexts();
    void childrenByNameAndAttributes();
    void wholeDocumentOrNothing_data();
    void wholeDocumentOrNothing();
    void builderWritesRootThenComment();
    void blankTextSurvivesRoundTrip_data();
    void blankTextSurvivesRoundTrip();
    void malformedReportsLineAndColumn();
    void saveIntoMissingFolderFails();
    void delimitedReading_data();
    void delimitedReading();
    void delimitedFaults_data();
    void delimitedFaults();
    void delimitedWriting_data();
    void delimitedWriting();
};

void TestCommon::tickedTexts_data()
{
    QTest::addColumn<QString>("text");
    // The type given here must match the one in QFETCH exactly, or the row fails when it is
    // fetched.
    QTest::addColumn<bool>("ticked");
    QTest::newRow("Y") << "Y" << true;
    QTest::newRow("y") << "y" << true;
    QTest::newRow("blanks around") << " \tY " << true;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("empty") << "" << false;
    // The whole text has to be the one letter: neither a first letter Y nor a repeated one is
    // enough.
    QTest::newRow("Yes") << "Yes" << false;
    QTest::newRow("YY") << "YY" << false;
    QTest::newRow("1") << "1" << false;
}

void TestCommon::tickedTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ticked);
    QCOMPARE(isTickedText(text), ticked);
}

void TestCommon::plainAddresses_data()
{
    // What the Update Device window accepts, and the address the echo and the tool then get.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("plain"); // empty: not accepted
    QTest::newRow("plain") << "192.168.2.205"
                           << "192.168.2.205";
    // Each part is read as a decimal number and written back without its padding, so 001 becomes
    // 1.
    QTest::newRow("leading zeros") << "127.000.000.001"
                                   << "127.0.0.1";
    QTest::newRow("one leading zero") << "127.0.0.01"
                                      << "127.0.0.1";
    // Blanks are dropped at both ends of each part, not just at the ends of the whole text.
    QTest::newRow("blanks around parts") << " 10 . 0. 0 .7 "
                                         << "10.0.0.7";
    // One above 255, the largest value a part can have.
    QTest::newRow("byte 256") << "10.0.0.256"
                              << "";
    QTest::newRow("three parts") << "10.0.0"
                                 << "";
    QTest::newRow("five parts") << "10.0.0.1.2"
                                << "";
    QTest::newRow("host name") << "localhost"
                               << "";
}

void TestCommon::plainAddresses()
{
    QFETCH(QString, typed);
    QFETCH(QString, plain);
    // A refused text gives no value, which value_or turns into the empty string that marks refusal
    // in the table.
    QCOMPARE(plainIPv4(typed).value_or(QString()), plain);
}

void TestCommon::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Wider than the 32 bits under test, so that a result can be compared without being cut to
    // size first. Rows with valid false carry 0 as a filler that is not compared.
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "42" << true << qint64(42);
    QTest::newRow("leading blanks") << "  7" << true << qint64(7);
    // Blanks are skipped before the number but refused after it, so a caller with padded text has
    // to trim it first.
    QTest::newRow("trailing blank") << "7 " << false << qint64(0);
    QTest::newRow("plus") << "+5" << true << qint64(5);
    QTest::newRow("minus") << "-5" << true << qint64(-5);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("decimal") << "1.5" << false << qint64(0);
    // The four limit rows stand in pairs: the last value that fits 32 bits with its sign, then the
    // first that does not. A parser that wrapped around would turn 2147483648 into -2147483648
    // instead of refusing it.
    QTest::newRow("max int32") << "2147483647" << true << qint64(2147483647);
    QTest::newRow("above int32") << "2147483648" << false << qint64(0);
    // The LL suffix makes the literal 64 bits wide before the minus sign is applied to it.
    QTest::newRow("min int32") << "-2147483648" << true << qint64(-2147483648LL);
    QTest::newRow("below int32") << "-2147483649" << false << qint64(0);
}

void TestCommon::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const auto parsed = parseInt32(text);
    QCOMPARE(parsed.has_value(), valid);
    // The number may be taken out only when there is one; the comparison above has already ended
    // the test if the two disagree.
    if (valid)
        QCOMPARE(qint64(*parsed), value);
    // checkInt reports a refused text as -1, so its result alone cannot tell "-1" from a fault.
    // Other negative numbers pass through, as the row with -5 shows.
    QCOMPARE(qint64(checkInt(text)), valid ? value : qint64(-1));
    // intOr returns the caller's fallback instead; 99 occurs in no row, so it can come from
    // nowhere else.
    QCOMPARE(qint64(intOr(text, 99)), valid ? value : qint64(99));
}

// Two texts are one address or instance when the compiler reads the same number from them; any
// other text is compared as it stands, blanks at its ends aside.
void TestCommon::numberKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    // The key needs its own trimming before the number is read, because parseInt32 refuses a blank
    // after the digits.
    QTest::newRow("blanks around") << " \t7 "
                                   << "7";
    QTest::newRow("plus") << "+5"
                          << "5";
    // The key is the number written out again, not the text with its zeros cut, so the sign of
    // zero disappears too.
    QTest::newRow("minus zero") << "-0"
                                << "0";
    QTest::newRow("beyond 32 bits stays text") << "2147483648"
                                               << "2147483648";
    // Blanks inside the text stay: trimming touches the ends alone.
    QTest::newRow("not a number, trimmed") << " MAC 3 "
                                           << "MAC 3";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCommon::numberKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(numberKey(text), key);
}

void TestCommon::trimming()
{
    QCOMPARE(trimBlanks(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    QCOMPARE(trimUpper(QStringLiteral(" analog input ")), QStringLiteral("ANALOG INPUT"));
    QVERIFY(sameTrimmedUpper(QStringLiteral("Analog Input"), QStringLiteral("  ANALOG INPUT")));
    // 4294967296 is 2 to the power of 32; cut to 32 bits it would read as 0.
    QCOMPARE(parseInt64(QStringLiteral("4294967296")).value(), qint64(4294967296LL));
    // 2 to the power of 63 is one more than a qint64 holds, and it has to be refused, not wrapped.
    QVERIFY(!parseInt64(QStringLiteral("9223372036854775808")).has_value());
}

namespace {

// The root's name, then "name=text" for each child of the root in order ("name" alone for one
// holding elements), as XmlReader reads them; the load's status last.
QStringList readChildren(const QByteArray& bytes)
{
    // Bytes passed to the constructor are the document itself, while a QString is taken as the
    // path of a file.
    XmlReader xml(bytes);
    QStringList out;
    if (xml.readRoot()) {
        out.append(xml.name().toString());
        while (xml.readNextChild()) {
            // The name is taken before readText, which moves the reader on through the element.
            const QString name = xml.name().toString();
            const std::optional<QString> text = xml.readText();
            // An empty text and no text must stay apart: <C/> gives "C=", while an element holding
            // others gives "C".
            out.append(text ? name + QLatin1Char('=') + *text : name);
        }
    }
    // finish() is asked even when no root was found, so for a document without one the list holds
    // just the status.
    out.append(QString::number(int(xml.finish().status)));
    return out;
}

// The status in the form readChildren appends it, for use at the end of an expected list.
QString ok()
{
    return QString::number(int(XmlLoad::Status::Ok));
}

} // namespace

void TestCommon::rootSkipsLeadingNodes()
{
    // The declaration, a comment and an instruction stand before the root and a comment after it.
    // None may appear in the list or spoil the status.
    QCOMPARE(readChildren("<?xml version=\"1.0\"?><!--note--><?pi x?><Par_Gen><A>1</A></Par_Gen><!--c-->"),
        QStringList({"Par_Gen", "A=1", ok()}));
}

void TestCommon::elementTexts_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("text"); // "<elements>" for mixed content
    QTest::newRow("plain") << QByteArray("<A>x y</A>") << "x y";
    QTest::newRow("empty") << QByteArray("<A/>") << "";
    QTest::newRow("blanks only") << QByteArray("<A>  </A>") << "  ";
    // Blanks written as character references have to come back as they are, a tab as a tab.
    QTest::newRow("blank references") << QByteArray("<A>&#32;&#9;</A>") << " \t";
    // XML parsers turn CR LF into a single LF, so the text is one character long, and it must not
    // be dropped as mere layout.
    QTest::newRow("a line end only") << QByteArray("<A>\r\n</A>") << "\n";
    // &#x41; is the letter A by its hexadecimal number, 65.
    QTest::newRow("references") << QByteArray("<A>a&amp;b&lt;&#x41;</A>") << "a&b<A";
    QTest::newRow("CDATA of blanks") << QByteArray("<A><![CDATA[ <x> ]]></A>") << " <x> ";
    // The text arrives in three pieces, split by the comment and the instruction, and is joined
    // without gaps.
    QTest::newRow("comment and instruction inside") << QByteArray("<A>a<!--c-->b<?pi?>c</A>") << "abc";
    // The second piece is a single blank. Dropping pieces made of blanks alone would lose it and
    // give "x".
    QTest::newRow("blank beside a comment") << QByteArray("<A>x<!--c--> </A>") << "x ";
    QTest::newRow("an element inside") << QByteArray("<A>x<B/>y</A>") << "<elements>";
    QTest::newRow("only an element inside") << QByteArray("<A><B>t</B></A>") << "<elements>";
}

void TestCommon::elementTexts()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, text);
    const QString expected = text == QLatin1String("<elements>") ? QStringLiteral("A") : QStringLiteral("A=") + text;
    // Z shows where the reader stands afterwards: even if it gives up on the text at an inner
    // element, it must leave A completely before the next child is read.
    QCOMPARE(readChildren("<R>" + element + "<Z>after</Z></R>"), QStringList({"R", expected, "Z=after", ok()}));
}

void TestCommon::childrenByNameAndAttributes()
{
    // Elements below a child are passed over with it; a prefix is part of a name.
    QCOMPARE(readChildren("<R><A>x<B/></A><A>second</A><C/><p:C xmlns:p=\"u\">n</p:C></R>"),
        QStringList({"R", "A", "A=second", "C=", "p:C=n", ok()}));

    // The prefix x is bound to no namespace, yet the load has to end well: names are compared as
    // written, and x:a is a different name from a.
    XmlReader xml(QByteArray("<R><row b=\"v\" a=\"\" x:a=\"p\" other=\"o\"/></R>"));
    QVERIFY(xml.readRoot());
    QVERIFY(xml.readNextChild());
    QCOMPARE(xml.attribute(QLatin1String("a")).value(), QString()); // empty, not absent
    QCOMPARE(xml.attribute(QLatin1String("b")).value(), QStringLiteral("v"));
    QVERIFY(!xml.attribute(QLatin1String("c")).has_value());
    // The listed names in any order; names not listed are passed over.
    const XmlNames names(QStringList{"a", "b", "c"});
    QStringList taken;
    // The index refers to the list of names, while the calls follow the order in the document: b
    // comes first, then a. The absent c causes no call.
    xml.readAttributes(names, [&](int i, QStringView value) { taken.append(names.at(i) + "=" + value.toString()); });
    QCOMPARE(taken, QStringList({"b=v", "a="}));
    QCOMPARE(names.indexOf(u"c"), 2);
    QCOMPARE(names.indexOf(u"x:a"), -1);
    // Reading attributes does not leave the element. After this step the reader is past row, and
    // the next call meets the end of the root.
    xml.skipElement();
    QVERIFY(!xml.readNextChild());
    QVERIFY(xml.finish().ok());
}

void TestCommon::wholeDocumentOrNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // Lines count from 1 and columns count the characters read on the line, so 0 means nothing has
    // been read there yet. A load that is not malformed has 0 for both.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    const int malformed = int(XmlLoad::Status::Malformed);
    QTest::newRow("whole") << QByteArray("<R><A>1</A></R>\n<!--SW_VERSION = 1.000-->\n") << int(XmlLoad::Status::Ok)
                           << 0 << 0;
    // The fault lies after everything a reader takes: the document still counts as broken.
    QTest::newRow("broken after the root") << QByteArray("<R><A>1</A></R>\n<B/>") << malformed << 2 << 4;
    // The input ends right after a line end: two lines are complete and nothing is read on the
    // third, hence 3 and 0.
    QTest::newRow("root not closed") << QByteArray("<R>\n<A>1</A>\n") << malformed << 3 << 0;
    // Where the bytes end inside a text: the place of the end, not of a second look past it.
    QTest::newRow("ends inside a text") << QByteArray("<R><A>x<![CDATA[y") << malformed << 1 << 17;
    QTest::newRow("undeclared entity") << QByteArray("<R>\n<A>&x;</A></R>") << malformed << 2 << 6;
    // The fault is placed at the end of the tag, not at the second a: <row a="1" a="2"/> is 18
    // characters long.
    QTest::newRow("repeated attribute") << QByteArray("<R>\n\n<row a=\"1\" a=\"2\"/></R>") << malformed << 3 << 18;
    QTest::newRow("empty") << QByteArray() << malformed << 1 << 0;
    QTest::newRow("document type") << QByteArray("<!DOCTYPE R><R/>") << int(XmlLoad::Status::Unreadable) << 0 << 0;
}

// The line and column are those the parser gives, as before any reader took a part.
void TestCommon::wholeDocumentOrNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, line);
    QFETCH(int, column);
    XmlReader xml(bytes);
    // The results are thrown away on purpose. Whatever these loops took, it is finish() that
    // decides whether the document counts.
    if (xml.readRoot()) {
        while (xml.readNextChild())
            (void)xml.readText();
    }
    const XmlLoad load = xml.finish();
    QCOMPARE(int(load.status), status);
    QCOMPARE(load.line, line);
    QCOMPARE(load.column, column);
    QCOMPARE(load.failed(), status != int(XmlLoad::Status::Ok));
}

void TestCommon::builderWritesRootThenComment()
{
    XmlBuilder xml(QStringLiteral("Root"));
    xml.addTextElement(xml.root(), QStringLiteral("Key"), QStringLiteral("a<b"));
    const auto row
        = xml.addEmptyElement(xml.root(), QStringLiteral("row"), {{QStringLiteral("Z"), QStringLiteral("1")}});
    xml.addAttribute(row, QStringLiteral("A"), QStringLiteral("2"));
    // A bare tab in an attribute becomes a blank when XML is parsed, so the builder has to write
    // it as a reference. U+0001 is not allowed in XML 1.0 in any form.
    xml.addAttribute(row, QStringLiteral("M"), QStringLiteral("a\tb\u0001"));
    const QByteArray bytes = xml.toBytes();
    // The output begins with the root itself, without an XML declaration.
    QVERIFY2(bytes.startsWith("<Root>"), bytes.constData());
    QVERIFY(bytes.trimmed().endsWith("<!--SW_VERSION = 1.000-->"));
    // Z was given with the element, A and M were added later; sorting by name would put A first.
    QVERIFY(bytes.indexOf("Z=\"1\" A=\"2\" M=") > 0); // attributes in the order they were added
    XmlReader back(bytes);
    QVERIFY(back.readRoot() && back.readNextChild());
    QCOMPARE(back.readText().value(), QStringLiteral("a<b"));
    QVERIFY(back.readNextChild());
    // A tab survives; a character XML cannot carry is left out so that the file stays readable.
    QCOMPARE(back.attribute(QLatin1String("M")).value(), QStringLiteral("a\tb"));
    back.skipElement();
    QVERIFY(back.finish().ok());
}

void TestCommon::blankTextSurvivesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks") << "  ";
    QTest::newRow("padded") << " x ";
    // A no-break space is an ordinary character to XML, although QChar::isSpace counts it as a
    // blank.
    QTest::newRow("no-break space and tabs") << "\u00a0\t\t";
    // A bare CR would be read back as LF, so it has to be written as a reference to survive.
    QTest::newRow("a CR") << "\r";
    QTest::newRow("CR LF between blanks") << " \r\n ";
    QTest::newRow("blanks with a CR inside") << "\u00a0\t\t\r\t\t";
    QTest::newRow("a CR inside a text") << "a\rb\r";
}

// What a file held is what its next save writes: blank texts and carriage returns included.
void TestCommon::blankTextSurvivesRoundTrip()
{
    QFETCH(QString, text);
    XmlBuilder xml(QStringLiteral("Root"));
    xml.addTextElement(xml.root(), QStringLiteral("T"), text);
    xml.addTextElement(xml.root(), QStringLiteral("After"), QStringLiteral("x"));
    QCOMPARE(readChildren(xml.toBytes()), QStringList({"Root", "T=" + text, "After=x", ok()}));
}

void TestCommon::malformedReportsLineAndColumn()
{
    XmlReader xml(QByteArray("<R>\n<A>\n</R>"));
    const XmlLoad load = xml.finish();
    QCOMPARE(load.status, XmlLoad::Status::Malformed);
    QCOMPARE(load.line, 3);
    QVERIFY(load.column > 0);
    QVERIFY(load.describe(QStringLiteral("f.xml")).startsWith(QStringLiteral("f.xml: line 3, column ")));
    XmlReader missing(QStringLiteral("/nonexistent/x.xml"));
    QVERIFY(!missing.readRoot());
    QCOMPARE(missing.finish().status, XmlLoad::Status::Missing);
}

void TestCommon::saveIntoMissingFolderFails()
{
    QTemporaryDir dir;
    // The folder "gone" is not created first: saving has to report the failure with a text, not
    // make the folder.
    const QString path = dir.filePath(QStringLiteral("gone/file.xml"));
    const SaveResult r = saveFileAtomically(path, "x");
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    const QString good = dir.filePath(QStringLiteral("file.xml"));
    QVERIFY(saveFileAtomically(good, "old").ok);
    // Saving over an existing file must replace its content completely; appending would leave
    // "oldnew".
    QVERIFY(saveFileAtomically(good, "new").ok);
    QFile f(good);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
}

using Records = QList<QStringList>;

// Records and fields as spreadsheets write them; strict and forgiving reading agree on all of these.
void TestCommon::delimitedReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Records>("records");
    // The line on which each record starts, counted from 1; it differs from the record's position
    // once a quoted field spans lines.
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("empty text") << "" << QChar(',') << Records{} << QList<int>{};
    QTest::newRow("final line end adds no record") << "a,b\r\n" << QChar(',') << Records{{"a", "b"}} << QList<int>{1};
    // Each of the three line ends counts once, so CR LF does not produce an empty record between b
    // and c.
    QTest::newRow("LF, CR LF and CR") << "a\nb\r\nc\rd" << QChar(',') << Records{{"a"}, {"b"}, {"c"}, {"d"}}
                                      << QList<int>{1, 2, 3, 4};
    QTest::newRow("empty fields kept") << ",,\n" << QChar(',') << Records{{"", "", ""}} << QList<int>{1};
    // A blank line is a record with one empty field, unlike an empty text, which has no record.
    QTest::newRow("blank line") << "a\n\nb\n" << QChar(',') << Records{{"a"}, {""}, {"b"}} << QList<int>{1, 2, 3};
    QTest::newRow("blanks are part of the field")
        << " a , b " << QChar(',') << Records{{" a ", " b "}} << QList<int>{1};
    QTest::newRow("quoted separator and quote")
        << "\"a,b\",\"say \"\"hi\"\"\"" << QChar(',') << Records{{"a,b", "say \"hi\""}} << QList<int>{1};
    QTest::newRow("quoted line ends count lines") << "\"one\r\ntwo\nthree\",x\nnext" << QChar(',')
                                                  << Records{{"one\r\ntwo\nthree", "x"}, {"next"}} << QList<int>{1, 4};
    QTest::newRow("empty quoted field") << "\"\";x" << QChar(';') << Records{{"", "x"}} << QList<int>{1};
    QTest::newRow("other separator is text") << "a,b;c" << QChar(';') << Records{{"a,b", "c"}} << QList<int>{1};
    QTest::newRow("tab-separated, umlauts") << "Größe\t°C\n"
                                            << QChar('\t') << Records{{"Größe", "°C"}} << QList<int>{1};
}

void TestCommon::delimitedReading()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Records, records);
    QFETCH(QList<int>, lines);
    for (bool strict : {true, false}) {
        const DelimitedRead read = readDelimited(text, separator, strict);
        QVERIFY(read.ok());
        Records fields;
        QList<int> starts;
        for (const DelimitedRecord& r : read.records) {
            fields.append(r.fields);
            starts.append(r.line);
        }
        QCOMPARE(fields, records);
        QCOMPARE(starts, lines);
    }
}

// Broken quoting: strict reading names the fault, its line and field; forgiving reading takes
// the field as it stands up to the next separator or line end.
void TestCommon::delimitedFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("line");
    // The number of the field in its record, counted from 1, not a character position.
    QTest::addColumn<int>("column");
    QTest::addColumn<Records>("forgiving");
    using F = DelimitedRead::Fault;
    QTest::newRow("text after the closing quote")
        << "a\nb,\"x\"y,c" << int(F::TextAfterQuote) << 2 << 2 << Records{{"a"}, {"b", "\"x\"y", "c"}};
    QTest::newRow("quote inside a field")
        << "5\" pipe,b" << int(F::QuoteInField) << 1 << 1 << Records{{"5\" pipe", "b"}};
    QTest::newRow("quote never closed") << "a,\"open\nb,c" << int(F::QuoteNotClosed) << 1 << 2
                                        << Records{{"a", "\"open"}, {"b", "c"}};
    QTest::newRow("closing quote on a later line")
        << "\"x\n\ny\"z" << int(F::TextAfterQuote) << 3 << 1 << Records{{"\"x"}, {""}, {"y\"z"}};
}

void TestCommon::delimitedFaults()
{
    QFETCH(QString, text);
    QFETCH(int, fault);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(Records, forgiving);
    const DelimitedRead strict = readDelimited(text, QLatin1Char(','), true);
    QCOMPARE(int(strict.fault), fault);
    QCOMPARE(strict.line, line);
    QCOMPARE(strict.column, column);
    const DelimitedRead read = readDelimited(text, QLatin1Char(','), false);
    QVERIFY(read.ok());
    Records fields;
    for (const DelimitedRecord& r : read.records)
        fields.append(r.fields);
    QCOMPARE(fields, forgiving);
}

void TestCommon::delimitedWriting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Analog Input"
                           << "Analog Input";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("separator") << "a,b"
                               << "\"a,b\"";
    // The quote inside is doubled and the whole field quoted, since strict reading refuses a bare
    // quote in the middle of a field.
    QTest::newRow("quote") << "5\" pipe"
                           << "\"5\"\" pipe\"";
    QTest::newRow("line end") << "two\nlines"
                              << "\"two\nlines\"";
    QTest::newRow("leading blank") << " x"
                                   << "\" x\"";
    QTest::newRow("trailing blank") << "x "
                                    << "\"x \"";
    // A semicolon does not separate here; it is quoted because the caller names it as a further
    // character to quote.
    QTest::newRow("also quoted") << "a;b"
                                 << "\"a;b\"";
    QTest::newRow("umlauts and degrees") << "Größe °C"
                                         << "Größe °C";
}

void TestCommon::delimitedWriting()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(delimitedField(field, QLatin1Char(','), u";"), written);
    // What is written reads back as the field.
    const DelimitedRead read
        = readDelimited(delimitedLine({field, QStringLiteral("end")}, QLatin1Char(',')), QLatin1Char(','), true);
    QVERIFY(read.ok());
    // A line end inside the field must not split the line into two records.
    QCOMPARE(read.records.size(), 1);
    QCOMPARE(read.records.at(0).fields, (QStringList{field, QStringLiteral("end")}));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCommon)
#include "test_common.moc"
