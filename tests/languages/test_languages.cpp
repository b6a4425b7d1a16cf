// The language files the program ships: the built-in English texts and every
// LANGUAGE/*.lng beside them. A translation is only useful when the loader takes every one
// of its lines and it fills the same slots as English, with the same placeholders and blanks.

#include "lang/LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>
#include <QtTest>

using namespace tarvex;

namespace {

const QString kSourceDir = QStringLiteral(TARVEX_SOURCE_DIR);
const QString kEnglish = kSourceDir + QStringLiteral("/src/lang/English.lng");

struct LanguageFile {
    QByteArray bytes;
    int strLines = 0; // lines the loader looks at: those starting with STR
    int stored = 0; // what loadLanguageBytes reports
    QMap<int, QString> set; // the slots the file fills, with their texts
};

LanguageFile readLanguageFile(const QString& path)
{
    LanguageFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return f;
    f.bytes = file.readAll();

    const QString text = decodeLanguageBytes(f.bytes);
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (line.trimmed().startsWith(QLatin1String("STR")))
            ++f.strLines;
    }

    // A slot the file fills ends up the same in two tables that start out different.
    LanguageTable a;
    LanguageTable b;
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        a.setText(i, QStringLiteral("\x01"));
        b.setText(i, QStringLiteral("\x02"));
    }
    f.stored = a.loadLanguageBytes(f.bytes);
    b.loadLanguageBytes(f.bytes);
    for (int i = 0; i < LanguageTable::kSize; ++i) {
        if (a.text(i) == b.text(i))
            f.set.insert(i, a.text(i));
    }
    return f;
}

QStringList shippedTranslations()
{
    const QDir dir(kSourceDir + QStringLiteral("/LANGUAGE"));
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

bool startsBlank(const QString& s)
{
    return !s.isEmpty() && s.front() <= QLatin1Char(' ');
}
bool endsBlank(const QString& s)
{
    return !s.isEmpty() && s.back() <= QLatin1Char(' ');
}

QString listOf(const QList<int>& indices)
{
    QStringList parts;
    for (int i : indices)
        parts.append(QString::number(i));
    return parts.join(QLatin1String(", "));
}

// The blocks that the windows of sibling models own. Their language files fill them, so a slot
// of Tarvex's there would show another product's words on Tarvex's buttons and messages.
struct IndexBlock {
    int first;
    int last;
};
constexpr IndexBlock kSiblingBlocks[] = {{1000, 1199}, {1300, 1399}, {1700, 1799}, {1900, 2499}, {2600, 2699}};

// What a landing that went wrong leaves in a language file: the marks of a merge that was not
// resolved, and an index given twice. The loader ignores lines that do not start with STR, so
// both sides of a conflict load without a word, and the later of two lines of one index wins.
// One fault per line, with its line number.
QStringList landingFaults(const QString& text)
{
    static const QRegularExpression mark(QStringLiteral("^(<{7}|={7}|>{7}|\\|{7})(\\s|$)"));
    static const QRegularExpression index(QStringLiteral("^\\s*STR(\\d+)"));
    QStringList faults;
    QMap<int, int> firstLine; // index -> the line that first used it
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const int number = int(i) + 1;
        if (mark.match(line).hasMatch()) {
            faults.append(QStringLiteral("line %1: merge mark \"%2\"").arg(number).arg(line.left(7)));
            continue;
        }
        const QRegularExpressionMatch m = index.match(line);
        if (!m.hasMatch())
            continue;
        const int slot = m.captured(1).toInt();
        if (firstLine.contains(slot))
            faults.append(QStringLiteral("line %1: STR%2 again (first on line %3)")
                              .arg(number)
                              .arg(slot)
                              .arg(firstLine.value(slot)));
        else
            firstLine.insert(slot, number);
    }
    return faults;
}

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private slots:
    void everyLineLoads_data();
    void everyLineLoads();
    void landingFaultsAreFound_data();
    void landingFaultsAreFound();
    void noMergeMarkNorIndexTwice_data();
    void noMergeMarkNorIndexTwice();
    void noSlotInASiblingsBlock_data();
    void noSlotInASiblingsBlock();
    void translationMatchesEnglish_data();
    void translationMatchesEnglish();
    void deviceRowsNameTheirAddress_data();
    void deviceRowsNameTheirAddress();
    void translationKeepsItsTerms_data();
    void translationKeepsItsTerms();
    void translationHasFlag_data();
    void translationHasFlag();
};

void TestLanguages::everyLineLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("English") << kEnglish;
    for (const QString& path : shippedTranslations())
        QTest::newRow(qPrintable(QFileInfo(path).baseName())) << path;
}

void TestLanguages::everyLineLoads()
{
    QFETCH(QString, path);
    const LanguageFile f = readLanguageFile(path);
    QVERIFY2(!f.bytes.isEmpty(), qPrintable(path));

    // UTF-8 with its mark: without it the loader reads Windows-1252 and every accented
    // letter and fence turns into two wrong characters.
    QVERIFY(f.bytes.startsWith("\xEF\xBB\xBF"));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8(f.bytes);
    QVERIFY2(!utf8.hasError(), "not valid UTF-8");

    // A line the loader skips (no blank before "=", an empty text, a bad index) keeps a
    // slot English; a line that lands on another line's slot overwrites it.
    QCOMPARE(f.stored, f.strLines);
    QCOMPARE(f.set.size(), f.strLines);
}

void TestLanguages::landingFaultsAreFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("faults");

    const QString clean = QStringLiteral("[0 - 99: Main window]\r\nSTR0 = Begin\r\nSTR1 = Step 1\r\n");
    QTest::newRow("clean") << clean << QStringList{};
    QTest::newRow("a conflict left in, both sides new")
        << QStringLiteral("STR0 = Begin\n<<<<<<< HEAD\nSTR720 = Event\n=======\nSTR138 = Check\n"
                          ">>>>>>> 31bff98 (Verify)\nSTR1 = Step 1\n")
        << QStringList{QStringLiteral("line 2: merge mark \"<<<<<<<\""),
               QStringLiteral("line 4: merge mark \"=======\""), QStringLiteral("line 6: merge mark \">>>>>>>\"")};
    QTest::newRow("the base of a three-way conflict")
        << QStringLiteral(
               "<<<<<<< ours\r\nSTR5 = A\r\n||||||| base\r\nSTR5 = B\r\n=======\r\nSTR5 = C\r\n>>>>>>> theirs")
        << QStringList{QStringLiteral("line 1: merge mark \"<<<<<<<\""),
               QStringLiteral("line 3: merge mark \"|||||||\""), QStringLiteral("line 4: STR5 again (first on line 2)"),
               QStringLiteral("line 5: merge mark \"=======\""), QStringLiteral("line 6: STR5 again (first on line 2)"),
               QStringLiteral("line 7: merge mark \">>>>>>>\"")};
    QTest::newRow("one index twice, both sides kept")
        << QStringLiteral("STR720 = Event\nSTR721 = Overwrite\n  STR720 = Verify\n")
        << QStringList{QStringLiteral("line 3: STR720 again (first on line 1)")};
    QTest::newRow("a line the loader refuses still holds its index") << QStringLiteral(
        "STR12 = Twelve\nSTR12=twelve\n") << QStringList{QStringLiteral("line 2: STR12 again (first on line 1)")};
    // Texts that merely hold such characters are no marks.
    QTest::newRow("marks inside a text or a comment")
        << QStringLiteral("STR3 = a ======= b\nSTR4 = <<<<<<< x /#/ >>>>>>> y\n ======= indented\n========\n")
        << QStringList{};
}

void TestLanguages::landingFaultsAreFound()
{
    QFETCH(QString, text);
    QFETCH(QStringList, faults);
    QCOMPARE(landingFaults(text), faults);
}

void TestLanguages::noMergeMarkNorIndexTwice_data()
{
    everyLineLoads_data();
}

void TestLanguages::noMergeMarkNorIndexTwice()
{
    QFETCH(QString, path);
    const LanguageFile f = readLanguageFile(path);
    QVERIFY2(!f.bytes.isEmpty(), qPrintable(path));
    const QStringList faults = landingFaults(decodeLanguageBytes(f.bytes));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestLanguages::noSlotInASiblingsBlock_data()
{
    everyLineLoads_data();
}

void TestLanguages::noSlotInASiblingsBlock()
{
    QFETCH(QString, path);
    const LanguageFile f = readLanguageFile(path);
    QVERIFY(!f.set.isEmpty());
    QList<int> inside;
    for (int i : f.set.keys()) {
        for (const IndexBlock& b : kSiblingBlocks) {
            if (i >= b.first && i <= b.last)
                inside.append(i);
        }
    }
    QVERIFY2(inside.isEmpty(), qPrintable(QStringLiteral("slots of a sibling's block: ") + listOf(inside)));
}

void TestLanguages::translationMatchesEnglish_data()
{
    QTest::addColumn<QString>("path");
    const QStringList paths = shippedTranslations();
    QVERIFY2(!paths.isEmpty(), "no LANGUAGE/*.lng found");
    for (const QString& path : paths)
        QTest::newRow(qPrintable(QFileInfo(path).baseName())) << path;
}

void TestLanguages::translationMatchesEnglish()
{
    QFETCH(QString, path);
    const LanguageFile english = readLanguageFile(kEnglish);
    const LanguageFile f = readLanguageFile(path);
    QVERIFY(!english.set.isEmpty());

    // English holds exactly the slots the program reads: a slot English lacks is read by no
    // window, and a slot the translation lacks shows in English.
    QList<int> missing;
    QList<int> extra;
    for (int i : english.set.keys()) {
        if (!f.set.contains(i))
            missing.append(i);
    }
    for (int i : f.set.keys()) {
        if (!english.set.contains(i))
            extra.append(i);
    }
    QStringList faults;
    if (!missing.isEmpty())
        faults.append(QStringLiteral("not translated: ") + listOf(missing));
    if (!extra.isEmpty())
        faults.append(QStringLiteral("not an English index: ") + listOf(extra));

    const QString placeholder = QStringLiteral("%d");
    for (auto it = english.set.cbegin(); it != english.set.cend(); ++it) {
        const int index = it.key();
        const QString& en = it.value();
        if (!f.set.contains(index))
            continue;
        const QString tr = f.set.value(index);
        const QString where = QStringLiteral("STR%1 \"%2\": ").arg(index).arg(tr);
        // fillNumbers puts the numbers in by position.
        if (tr.count(placeholder) != en.count(placeholder))
            faults.append(where + QStringLiteral("%d count differs from English"));
        // Prefixes and group titles are joined to other texts; their blanks must stay (fenced).
        if (startsBlank(en) && !startsBlank(tr))
            faults.append(where + QStringLiteral("leading blank lost"));
        if (endsBlank(en) && !endsBlank(tr))
            faults.append(where + QStringLiteral("trailing blank lost"));
        if (!en.trimmed().isEmpty() && tr.trimmed().isEmpty())
            faults.append(where + QStringLiteral("empty"));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The 64 rows of the device table: row n is DALI short address n, under the column's heading.
constexpr int kDeviceHeading = 758;
constexpr int kFirstDeviceRow = 610;
constexpr int kDeviceRows = 64;

void TestLanguages::deviceRowsNameTheirAddress_data()
{
    everyLineLoads_data();
}

void TestLanguages::deviceRowsNameTheirAddress()
{
    // Written out one by one, 64 lines invite a skipped or repeated number.
    QFETCH(QString, path);
    const LanguageFile f = readLanguageFile(path);
    const QString heading = f.set.value(kDeviceHeading);
    QVERIFY(!heading.trimmed().isEmpty());
    QStringList faults;
    for (int n = 0; n < kDeviceRows; ++n) {
        const int index = kFirstDeviceRow + n;
        const QString expected = heading + QLatin1Char(' ') + QString::number(n);
        if (f.set.value(index) != expected)
            faults.append(QStringLiteral("STR%1 \"%2\", not \"%3\"").arg(index).arg(f.set.value(index), expected));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestLanguages::translationKeepsItsTerms_data()
{
    // Wording that a review of the translations replaced everywhere; a new text must not bring it back.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("wording");
    QTest::addColumn<QString>("use");
    const auto row = [](const char* language, const char* wording, const char* use) {
        QTest::addRow("%s: %s", language, wording)
            << QString::fromLatin1(language) << QString::fromUtf8(wording) << QString::fromUtf8(use);
    };
    row("Deutsch", "\\bNetz\\b", "DALI-Bus (\"Netz\" reads as the mains)");
    row("Deutsch", "DALI 2", "DALI-2");
    row("Deutsch", "Gerät ID", "DALI-Kurzadresse");
    row("Deutsch", "Stationsname", "BACnet-Gerätename");
    row("Deutsch", "Ziellänge", "Länge der Zieladresse");
    row("Deutsch", "Fehler (BACnet|DALI)\\b", "BACnet-Fehler, DALI-Fehler");
    row("Deutsch", "Fehler Ethernet", "Fehler (Ethernet-Update)");
    row("Deutsch", "Fehler Zeile", "Fehler in Zeile");
    row("Deutsch", "\\bfalsch\\b", "ungültig");
    row("Italiano", "DALI\\b.*\\brete\\b", "bus DALI");
    row("Italiano", "DALI 2", "DALI-2");
    row("Italiano", "Dispositivo DALI ID", "Indirizzo breve DALI");
    row("Italiano", "nome della stazione", "nome del dispositivo");
    row("Italiano", "lunghezza di destinazione", "lunghezza dell'indirizzo di destinazione");
    row("Italiano", "Ethernet per aggiornamento", "Ethernet (aggiornamento)");
}

void TestLanguages::translationKeepsItsTerms()
{
    QFETCH(QString, language);
    QFETCH(QString, wording);
    QFETCH(QString, use);
    const LanguageFile f
        = readLanguageFile(kSourceDir + QStringLiteral("/LANGUAGE/") + language + QStringLiteral(".lng"));
    QVERIFY(!f.set.isEmpty());
    const QRegularExpression pattern(wording, QRegularExpression::UseUnicodePropertiesOption);
    QVERIFY(pattern.isValid());
    QStringList faults;
    for (auto it = f.set.cbegin(); it != f.set.cend(); ++it) {
        // The device rows end in their number ("... DALI 2"); they follow their heading.
        if (it.key() >= kFirstDeviceRow && it.key() < kFirstDeviceRow + kDeviceRows)
            continue;
        if (pattern.match(it.value()).hasMatch())
            faults.append(QStringLiteral("STR%1 \"%2\"").arg(it.key()).arg(it.value()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("use %1:\n").arg(use) + faults.join(QLatin1Char('\n'))));
}

void TestLanguages::translationHasFlag_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& path : shippedTranslations())
        QTest::newRow(qPrintable(QFileInfo(path).baseName())) << path;
}

void TestLanguages::translationHasFlag()
{
    // The language page shows each language's own <name>.bmp in a 48 by 48 slot.
    QFETCH(QString, path);
    const QFileInfo info(path);
    QFile flag(info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bmp"));
    QVERIFY2(flag.open(QIODevice::ReadOnly), qPrintable(flag.fileName()));
    const QByteArray bmp = flag.readAll();
    QVERIFY(bmp.size() >= 54);
    auto le32 = [&bmp](int at) { return qFromLittleEndian<qint32>(bmp.constData() + at); };
    auto le16 = [&bmp](int at) { return qFromLittleEndian<quint16>(bmp.constData() + at); };
    QVERIFY(bmp.startsWith("BM"));
    QCOMPARE(le32(2), qint32(bmp.size()));
    QCOMPARE(le32(18), 48); // width
    QCOMPARE(le32(22), 48); // height, rows bottom-up
    QCOMPARE(le16(28), quint16(24));
    QCOMPARE(le32(30), 0); // uncompressed
    QCOMPARE(bmp.size(), le32(10) + 48 * 48 * 3);
}

QTEST_GUILESS_MAIN(TestLanguages)
#include "test_languages.moc"
