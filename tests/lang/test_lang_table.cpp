/*
 * Checks how a LanguageTable gets its texts: how a single line is parsed, how bytes are decoded,
 * and which file or folder supplies the texts for a chosen language. Parser cases go straight in
 * through loadLanguageBytes, reading cases through loadLanguageFile with a real file, and the
 * choice of language through loadLanguageTexts. Qt Test runs a slot once for each row that the
 * function with the same name plus _data has set up, and QFETCH picks up the row's values by
 * column name. Tests build their own tables and temporary folders, so they share no state and can
 * run in any order.
 */
#include "lang/LanguageTable.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvex;
using tarvex::testing::writeFile;

namespace {

// The indices whose text differs from the single blank of an empty table.
QList<int> filledSlots(const LanguageTable& table)
{
    QList<int> filled;
    // Goes through the indices in rising order, so callers can compare the result with a sorted
    // list whatever the order of the lines in the file.
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        // A slot loaded with exactly one blank counts as unfilled, while one loaded with an empty
        // text counts as filled. The rows with a fence and no text depend on that.
        if (table.text(i) != QLatin1String(" "))
            filled.append(i);
    }
    return filled;
}

// UTF-16 bytes written out unit by unit, byte order mark first.
QByteArray utf16(const char16_t* text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    // Stops at the first zero unit, so the text cannot hold U+0000, and no terminator is written.
    for (const char16_t* p = text; *p; ++p) {
        const char low = char(*p & 0xFF);
        const char high = char(*p >> 8);
        // The euro sign U+20AC has low byte AC and high byte 20, so it goes out as AC 20 in little
        // endian and as 20 AC in big endian.
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

} // namespace

// Qt finds the tests through the meta-object, so a new test must be declared under private slots
// to run at all. A data function must keep the exact name of its test plus _data, or the test runs
// without its rows.
class TestLanguageTable : public QObject {
    Q_OBJECT
private slots:
    void oneLine_data();
    void oneLine();
    void encodings_data();
    void encodings();
    void lineEnds_data();
    void lineEnds();
    void laterLinesWin();
    void unreadableFileChangesNothing();
    void builtInTexts_data();
    void builtInTexts();
    void shippedFileIsWellFormed();
    void initLanguage_data();
    void initLanguage();
    void initLanguagePlainNamesOnly_data();
    void initLanguagePlainNamesOnly();
    void initRebuildsTheWholeTable();
    void initLanguageOverFolders_data();
    void initLanguageOverFolders();
    void fillNumbers();
};

void TestLanguageTable::oneLine_data()
{
    // Lines without a byte order mark are Windows-1252, so the fence is the byte B6.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("index"); // -1: the line stores nothing
    QTest::addColumn<QString>("text");

    QTest::newRow("blank before =") << QByteArray("STR18 = Fehler") << 18 << "Fehler";
    // The character right before the = never counts as part of the index. Here that is the 2, so
    // the text lands in slot 1; in the next row it is the only digit, which leaves no index.
    QTest::newRow("no blank before = drops last digit") << QByteArray("STR12=Info") << 1 << "Info";
    QTest::newRow("no blank, one digit: no index") << QByteArray("STR5=x") << -1 << "";
    QTest::newRow("two blanks before =") << QByteArray("STR12  = Info") << 12 << "Info";
    QTest::newRow("blanks around index") << QByteArray("STR 7 = x") << 7 << "x";
    QTest::newRow("index 0") << QByteArray("STR0 = zero") << 0 << "zero";
    // 2699 is the highest index that is stored. This row and the one after it pin the upper limit.
    QTest::newRow("index 2699") << QByteArray("STR2699 = last") << 2699 << "last";
    QTest::newRow("index 2700") << QByteArray("STR2700 = x") << -1 << "";
    QTest::newRow("index -1") << QByteArray("STR-1 = x") << -1 << "";
    QTest::newRow("index not a number") << QByteArray("STRa = x") << -1 << "";
    QTest::newRow("no index") << QByteArray("STR = x") << -1 << "";
    QTest::newRow("no =") << QByteArray("STR5 x") << -1 << "";
    QTest::newRow("lower-case str") << QByteArray("str5 = x") << -1 << "";
    QTest::newRow("text before STR") << QByteArray("XSTR5 = x") << -1 << "";
    QTest::newRow("heading") << QByteArray("[0 - 99: Main window]") << -1 << "";
    QTest::newRow("line trimmed at both ends") << QByteArray(" \t STR5 = x \t") << 5 << "x";
    QTest::newRow("tabs around =") << QByteArray("STR5\t=\tx") << 5 << "x";
    // Without a fence an empty value stores nothing, so the slot keeps what it had. A line needs a
    // fence to set a text to empty on purpose.
    QTest::newRow("empty value") << QByteArray("STR5 =   ") << -1 << "";
    QTest::newRow("later = kept in text") << QByteArray("STR5 = a = b") << 5 << "a = b";
    QTest::newRow("comment cut") << QByteArray("STR20 = Set /#/ comment") << 20 << "Set";
    QTest::newRow("comment only") << QByteArray("STR20 = /#/ comment") << -1 << "";
    // One fence at the start is taken off and the text ends at the next fence, so blanks between
    // the two survive the trimming. In these literals a hex escape swallows any hex digits after
    // it: a text starting with a digit or a to f right behind \xB6 needs a split literal.
    QTest::newRow("fence keeps trailing blank") << QByteArray("STR11 = \xB6Opened: \xB6") << 11 << "Opened: ";
    QTest::newRow("fence keeps leading blanks") << QByteArray("STR11 = \xB6  x\xB6") << 11 << "  x";
    QTest::newRow("fence alone: empty text") << QByteArray("STR5 = \xB6") << 5 << "";
    QTest::newRow("fence pair: empty text") << QByteArray("STR5 = \xB6\xB6") << 5 << "";
    QTest::newRow("unclosed fence") << QByteArray("STR5 = \xB6 x") << 5 << " x";
    // A fence also closes a text that did not open with one: everything from the fence on is lost.
    QTest::newRow("text after fence dropped") << QByteArray("STR5 = a\xB6 b") << 5 << "a";
    QTest::newRow("comment after fence") << QByteArray("STR5 = \xB6 a \xB6 /#/ c") << 5 << " a ";
    // The comment is cut and the rest trimmed before fences are looked at. What remains is the
    // fence, a blank and "a", so the leading blank stays but the one after "a" is gone, unlike in
    // the row above.
    QTest::newRow("comment inside fence cuts first") << QByteArray("STR5 = \xB6 a /#/ b\xB6") << 5 << " a";
}

void TestLanguageTable::oneLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, index);
    QFETCH(QString, text);

    // Left without resetToDefaults, so the slots hold single blanks and filledSlots shows exactly
    // what the line stored.
    LanguageTable table;
    const int stored = table.loadLanguageBytes(line);
    if (index < 0) {
        QCOMPARE(stored, 0);
        QCOMPARE(filledSlots(table), QList<int>());
    } else {
        QCOMPARE(stored, 1);
        // Comparing the whole list also catches a line that writes to a second slot.
        QCOMPARE(filledSlots(table), QList<int>{index});
        QCOMPARE(table.text(index), text);
    }
}

void TestLanguageTable::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text1");

    const QString umlautEuro = QString::fromUtf8("\xC3\x84\xE2\x82\xAC"); // Ä€
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so this row
    // tells the two encodings apart.
    QTest::newRow("no mark: Windows-1252") << QByteArray("STR1 = \xC4\x80\r\nSTR2 = two") << umlautEuro;
    // Without a mark UTF-8 is not guessed: its two bytes are two Windows-1252 characters.
    QTest::newRow("no mark: UTF-8 bytes stay 1252")
        << QByteArray("STR1 = \xC3\x84\r\nSTR2 = two") << QString::fromUtf8("\xC3\x83\xE2\x80\x9E"); // Ã„
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFSTR1 = \xC3\x84\xE2\x82\xAC\r\nSTR2 = two") << umlautEuro;
    QTest::newRow("UTF-16 LE mark") << utf16(u"STR1 = \u00C4\u20AC\r\nSTR2 = two", true) << umlautEuro;
    QTest::newRow("UTF-16 BE mark") << utf16(u"STR1 = \u00C4\u20AC\r\nSTR2 = two", false) << umlautEuro;
    // In UTF-8 the fence is the two bytes C2 B6, and it must act like the single byte B6 of a file
    // without a mark.
    QTest::newRow("UTF-8 mark, fence") << QByteArray("\xEF\xBB\xBFSTR1 = \xC2\xB6 x \xC2\xB6\r\nSTR2 = two") << " x ";
}

void TestLanguageTable::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lng"));
    writeFile(path, bytes);
    LanguageTable table;
    // The second line in each row shows that line ends are still found after decoding, also where
    // CR and LF take two bytes each.
    QCOMPARE(table.loadLanguageFile(path), 2);
    QCOMPARE(table.text(1), text1);
    QCOMPARE(table.text(2), QStringLiteral("two"));
}

void TestLanguageTable::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("STR1 = a\r\nSTR2 = b\r\nSTR3 = c\r\n");
    QTest::newRow("LF") << QByteArray("STR1 = a\nSTR2 = b\nSTR3 = c\n");
    QTest::newRow("CR") << QByteArray("STR1 = a\rSTR2 = b\rSTR3 = c\r");
    QTest::newRow("mixed, no end on last line") << QByteArray("STR1 = a\rSTR2 = b\nSTR3 = c");
    // CR CR LF is a line end followed by an empty line, and LF LF CR holds two empty lines.
    // Neither may add to the count of stored lines or swallow the line that follows.
    QTest::newRow("empty lines between") << QByteArray("\r\n\r\nSTR1 = a\r\r\nSTR2 = b\n\n\rSTR3 = c");
}

void TestLanguageTable::lineEnds()
{
    QFETCH(QByteArray, bytes);
    LanguageTable table;
    QCOMPARE(table.loadLanguageBytes(bytes), 3);
    QCOMPARE(filledSlots(table), (QList<int>{1, 2, 3}));
    QCOMPARE(table.text(1), QStringLiteral("a"));
    QCOMPARE(table.text(2), QStringLiteral("b"));
    QCOMPARE(table.text(3), QStringLiteral("c"));
}

void TestLanguageTable::laterLinesWin()
{
    LanguageTable table;
    table.resetToDefaults();
    // Lines that store nothing leave the text of the line before.
    table.loadLanguageBytes("STR18 = first\r\nSTR18 = second\r\nSTR18 =\r\nSTR18 = /#/ none\r\nSTR18 x\r\n");
    QCOMPARE(table.text(18), QStringLiteral("second"));
    // Loading lays texts over the table without clearing it, so a slot the bytes do not mention
    // keeps its built-in text.
    QCOMPARE(table.text(17), QStringLiteral("Update Device UDP"));
}

void TestLanguageTable::unreadableFileChangesNothing()
{
    QTemporaryDir dir;
    LanguageTable table;
    table.resetToDefaults();
    QCOMPARE(table.loadLanguageFile(dir.filePath(QStringLiteral("missing.lng"))), 0);
    // A folder has to be refused like a missing file, with 0 as the result.
    QCOMPARE(table.loadLanguageFile(dir.path()), 0);
    // Neither blocks on a FIFO nor reads a device without end.
    const QString fifo = dir.filePath(QStringLiteral("Pipe.lng"));
    // Opening a FIFO for reading normally waits until something opens it for writing. Nothing does
    // here, so a plain open would hang the test instead of failing it. mkfifo is a POSIX call, so
    // this needs a Unix-like system.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0644) == 0);
    QCOMPARE(table.loadLanguageFile(fifo), 0);
    const QString zero = dir.filePath(QStringLiteral("Zero.lng"));
    // The path looks like an ordinary .lng file but leads to a device that never reports an end,
    // so reading until the end would not finish.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), zero));
    QCOMPARE(table.loadLanguageFile(zero), 0);
    // After four failed loads the built-in text must still be there: a failed load may not empty
    // the table first.
    QCOMPARE(table.text(18), QStringLiteral("Error! Project not Valid"));
}

void TestLanguageTable::builtInTexts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Begin";
    QTest::newRow("9 ends in a blank") << 9 << "None Configuration Opened ";
    QTest::newRow("11 ends in a blank") << 11 << "Opened Configuration of the Converter : ";
    QTest::newRow("18") << 18 << "Error! Project not Valid";
    QTest::newRow("26") << 26 << "Update the actual Firmware and/or Configuration in the device";
    QTest::newRow("106") << 106 << "Error! Name project is not valid because directory already exists";
    QTest::newRow("202") << 202 << "List of Avaliable Configurations";
    QTest::newRow("902") << 902 << "Error!!! Copy a valid row before Paste it";
    QTest::newRow("99 unused") << 99 << " ";
    QTest::newRow("159 unused") << 159 << " ";
    QTest::newRow("2699 unused") << 2699 << " ";
    // An index outside 0 to 2699 must give the same single blank as an unused slot, so callers get
    // a usable text for a wrong index.
    QTest::newRow("-1 outside") << -1 << " ";
    QTest::newRow("2700 outside") << 2700 << " ";
}

void TestLanguageTable::builtInTexts()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    LanguageTable table;
    table.resetToDefaults();
    // The comparison is exact, blanks at the end included, so rewording a built-in text listed
    // above means changing its row too.
    QCOMPARE(table.text(index), text);
}

void TestLanguageTable::shippedFileIsWellFormed()
{
    // Every helper edits this file; a line that silently fails to load would leave a blank
    // text in some window.
    QFile file(QStringLiteral(TARVEX_SOURCE_DIR "/src/lang/English.lng"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Without this mark the loader would take the file for Windows-1252 and split each non-ASCII
    // character into several wrong ones.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Works on raw bytes, because decoding or a text-mode read could hide a lone CR or LF. The
    // checks on i keep the first and last byte from looking past the array.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n')
            QVERIFY2(i > 0 && bytes.at(i - 1) == '\r', qPrintable(QStringLiteral("bare LF at byte %1").arg(i)));
        if (bytes.at(i) == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes.at(i + 1) == '\n',
                qPrintable(QStringLiteral("bare CR at byte %1").arg(i)));
    }
    QSet<int> seen;
    // Skips the three bytes of the mark, which would otherwise hide the STR of a first line.
    // Splitting at LF leaves a CR on each line, which trimmed() removes below.
    const QList<QByteArray> lines = bytes.mid(3).split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith("STR"))
            continue;
        LanguageTable one;
        // Loads each line by itself into a new table, so a failure names the line at fault. The
        // mark goes back in front so that the line is still decoded as UTF-8.
        QVERIFY2(one.loadLanguageBytes("\xEF\xBB\xBF" + line) == 1, line.constData());
        const QList<int> slot = filledSlots(one);
        // Fails when an index was used by an earlier line, and also when the text is a single
        // blank, since filledSlots cannot see that one.
        QVERIFY2(slot.size() == 1 && !seen.contains(slot.first()), line.constData());
        seen.insert(slot.first());
        // Compares the slot actually filled with the index as written. "STR12=Info" would load
        // without complaint into slot 1, but it does not start with "STR1 = " and so fails here.
        QVERIFY2(line.startsWith("STR" + QByteArray::number(slot.first()) + " = "), line.constData());
    }
}

void TestLanguageTable::initLanguage_data()
{
    QTest::addColumn<QStringList>("files"); // "name=content"; a name ending in "/" is a folder
    QTest::addColumn<QString>("language");
    // loadLanguageTexts takes the language by reference and writes back the one it settled on;
    // this column holds that result.
    QTest::addColumn<QString>("languageAfter");
    QTest::addColumn<QString>("text18");

    QTest::newRow("chosen file, partial") << QStringList{"Deutsch.lng=STR18 = Fehler"} << "Deutsch"
                                          << "Deutsch"
                                          << "Fehler";
    QTest::newRow("chosen file missing: English.lng") << QStringList{"English.lng=STR18 = From file"} << "Deutsch"
                                                      << "English"
                                                      << "From file";
    QTest::newRow("chosen file missing, no English.lng") << QStringList{} << "Deutsch"
                                                         << "English"
                                                         << "Error! Project not Valid";
    QTest::newRow("empty language") << QStringList{"English.lng=STR18 = From file"} << ""
                                    << "English"
                                    << "From file";
    // A folder does not count as a language file, so the name is given up as if nothing were
    // there.
    QTest::newRow("folder named like the file") << QStringList{"Deutsch.lng/"} << "Deutsch"
                                                << "English"
                                                << "Error! Project not Valid";
    QTest::newRow("English chosen, English.lng present") << QStringList{"English.lng=STR18 = From file"} << "English"
                                                         << "English"
                                                         << "From file";
}

void TestLanguageTable::initLanguagePlainNamesOnly_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("up and out") << "../../evil";
    QTest::newRow("one up") << "../evil";
    QTest::newRow("into a subfolder") << "sub/evil";
    // The temporary folder has no path yet when the rows are set up, so the test replaces @ROOT
    // later.
    QTest::newRow("absolute") << "@ROOT/evil";
    QTest::newRow("backslash") << "..\\evil";
    // With .lng added this becomes "...lng", an ordinary file name inside the folder, and it is
    // refused all the same.
    QTest::newRow("dot dot") << "..";
    QTest::newRow("control character") << "ev\til";
}

// A stored name that would reach out of the language folder (each lands on a real file here) is
// not loaded and not kept: English instead.
void TestLanguageTable::initLanguagePlainNamesOnly()
{
    QFETCH(QString, language);
    QTemporaryDir dir;
    const QDir root(dir.path());
    // The folder sits two levels down so that the names going up stay inside the temporary folder:
    // from a/LANGUAGE, "../evil" reaches a/evil.lng and "../../evil" reaches evil.lng in the root.
    QVERIFY(root.mkpath(QStringLiteral("a/LANGUAGE/sub")));
    const QString folder = root.filePath(QStringLiteral("a/LANGUAGE"));
    language.replace(QStringLiteral("@ROOT"), dir.path());
    for (const QString& place : {QStringLiteral("evil.lng"), QStringLiteral("a/evil.lng"),
             QStringLiteral("a/LANGUAGE/sub/evil.lng"), QStringLiteral("a/LANGUAGE/..\\evil.lng"),
             QStringLiteral("a/LANGUAGE/...lng"), QStringLiteral("a/LANGUAGE/ev\til.lng")})
        writeFile(root.filePath(place), "STR18 = Evil\n");
    // Its text differs from both "Evil" and the built-in one, so the last check proves that
    // English.lng itself was read.
    writeFile(QDir(folder).filePath(QStringLiteral("English.lng")), "STR18 = From file\n");
    LanguageTable table;
    loadLanguageTexts(table, language, folder);
    QCOMPARE(language, QStringLiteral("English"));
    QCOMPARE(table.text(18), QStringLiteral("From file"));
}

void TestLanguageTable::initLanguage()
{
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(QString, languageAfter);
    QFETCH(QString, text18);

    QTemporaryDir dir;
    for (const QString& entry : files) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkdir(entry.chopped(1)));
            continue;
        }
        // Splits at the first = only, because the content has its own. "Deutsch.lng=STR18 =
        // Fehler" splits at position 11 into the file name and the line "STR18 = Fehler".
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        writeFile(dir.filePath(entry.left(eq)), entry.mid(eq + 1).toLatin1());
    }
    LanguageTable table;
    loadLanguageTexts(table, language, dir.path());
    QCOMPARE(language, languageAfter);
    QCOMPARE(table.text(18), text18);
    // No row's files set slot 0 or slot 99, so these two checks show that the built-in texts lie
    // under whatever the file supplies.
    QCOMPARE(table.text(0), QStringLiteral("Begin"));
    QCOMPARE(table.text(99), QStringLiteral(" "));
}

void TestLanguageTable::initRebuildsTheWholeTable()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Deutsch.lng")), "STR18 = Fehler\r\nSTR99 = extra\r\n");
    LanguageTable table;
    QString language = QStringLiteral("Deutsch");
    loadLanguageTexts(table, language, dir.path());
    QCOMPARE(table.text(99), QStringLiteral("extra"));
    // The folder has no English.lng, so the second call has only built-in texts to offer. Slot 99
    // must go back to a blank, which means each call resets the table before it loads.
    language = QStringLiteral("English");
    loadLanguageTexts(table, language, dir.path());
    QCOMPARE(table.text(18), QStringLiteral("Error! Project not Valid"));
    QCOMPARE(table.text(99), QStringLiteral(" "));
}

// An installed program reads the user's LANGUAGE folder first, then the installed one.
void TestLanguageTable::initLanguageOverFolders_data()
{
    // "user/<file>=content" or "shipped/<file>=content"; a content of "/" makes a folder.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("languageAfter");
    QTest::addColumn<QString>("text18");

    const QString builtIn = QStringLiteral("Error! Project not Valid");
    QTest::newRow("installed only") << QStringList{"shipped/Deutsch.lng=STR18 = Fehler"} << "Deutsch"
                                    << "Deutsch"
                                    << "Fehler";
    QTest::newRow("user file of the same name wins")
        << QStringList{"user/Deutsch.lng=STR18 = Eigener Fehler", "shipped/Deutsch.lng=STR18 = Fehler"} << "Deutsch"
        << "Deutsch"
        << "Eigener Fehler";
    QTest::newRow("user's own language") << QStringList{"user/Klingon.lng=STR18 = Qagh"} << "Klingon"
                                         << "Klingon"
                                         << "Qagh";
    // A file that stores no line at all is passed over, and the next folder gets its turn.
    QTest::newRow("user file without a single text: the installed one")
        << QStringList{"user/Deutsch.lng=\x01\x02 garbage", "shipped/Deutsch.lng=STR18 = Fehler"} << "Deutsch"
        << "Deutsch"
        << "Fehler";
    QTest::newRow("empty user file: the installed one")
        << QStringList{"user/Deutsch.lng=", "shipped/Deutsch.lng=STR18 = Fehler"} << "Deutsch"
        << "Deutsch"
        << "Fehler";
    QTest::newRow("folder named like the file: the installed one")
        << QStringList{"user/Deutsch.lng=/", "shipped/Deutsch.lng=STR18 = Fehler"} << "Deutsch"
        << "Deutsch"
        << "Fehler";
    // A file of that name exists, so the user's choice is kept even though nothing could be loaded
    // from it. A name with only a folder behind it falls back to English, as initLanguage_data
    // shows.
    QTest::newRow("every file of the name broken: stays, built-in texts")
        << QStringList{"user/Deutsch.lng=garbage", "shipped/Deutsch.lng=more garbage"} << "Deutsch"
        << "Deutsch" << builtIn;
    QTest::newRow("missing everywhere: installed English.lng")
        << QStringList{"shipped/English.lng=STR18 = Installed English"} << "Deutsch"
        << "English"
        << "Installed English";
    // The fallback to English goes through the folders in the same order as the chosen language
    // does.
    QTest::newRow("missing everywhere: user English.lng wins")
        << QStringList{"user/English.lng=STR18 = Own English", "shipped/English.lng=STR18 = Installed English"}
        << "Deutsch"
        << "English"
        << "Own English";
    QTest::newRow("missing everywhere, no English.lng") << QStringList{} << "Deutsch"
                                                        << "English" << builtIn;
}

void TestLanguageTable::initLanguageOverFolders()
{
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(QString, languageAfter);
    QFETCH(QString, text18);

    QTemporaryDir root;
    const QDir dir(root.path());
    // Both folders exist in every row, even when the row puts nothing in them.
    QVERIFY(dir.mkdir(QStringLiteral("user")) && dir.mkdir(QStringLiteral("shipped")));
    for (const QString& entry : files) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString path = dir.filePath(entry.left(eq));
        const QString content = entry.mid(eq + 1);
        // Only a content of exactly "/" makes a folder. An entry that ends in = has empty content
        // and makes an empty file.
        if (content == QLatin1String("/"))
            QVERIFY(QDir().mkdir(path));
        else
            writeFile(path, content.toLatin1());
    }
    LanguageTable table;
    // The order of the list is the priority: the user's folder has to come before the shipped one.
    loadLanguageTexts(
        table, language, QStringList{dir.filePath(QStringLiteral("user")), dir.filePath(QStringLiteral("shipped"))});
    QCOMPARE(language, languageAfter);
    QCOMPARE(table.text(18), text18);
    QCOMPARE(table.text(0), QStringLiteral("Begin"));
}

void TestLanguageTable::fillNumbers()
{
    // The namespace has to be written out, since a plain fillNumbers in here would find this test
    // slot instead of the function under test.
    QCOMPARE(tarvex::fillNumbers(QStringLiteral("Row %d: value %d"), {3, -40}), QStringLiteral("Row 3: value -40"));
    // With fewer numbers than placeholders, the ones left over stay in the text as they are.
    QCOMPARE(tarvex::fillNumbers(QStringLiteral("a %d b %d"), {1}), QStringLiteral("a 1 b %d"));
    // Only %d is replaced. A lone percent sign and %s stay, and the % right after a placeholder is
    // kept, so "%d%" becomes "7%".
    QCOMPARE(tarvex::fillNumbers(QStringLiteral("100% %s %d%"), {7}), QStringLiteral("100% %s 7%"));
}

// Runs the tests with a core application only, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLanguageTable)
#include "test_lang_table.moc"
