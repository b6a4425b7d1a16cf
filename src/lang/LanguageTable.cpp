/*
 * Turns language files into a table of numbered texts and fills the placeholders of those texts.
 * Loading starts from blank slots, lays the built-in English over them and then one language file
 * over that, so a slot the language file leaves out still shows English. The bytes are decoded
 * first, then cut into lines, and each line that parses replaces one slot. The fill and decode
 * functions at the end keep no state and work without a table.
 */
#include "lang/LanguageTable.h"

#include "common/files.h"
#include "common/text.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace tarvex {

namespace {

const QString kBlank = QStringLiteral(" ");
const QChar kFence(0x00B6); // ¶

// Handles one line of a language file; returns true when it stored a text.
bool applyLine(QVector<QString>& table, const QString& rawLine)
{
    const QString line = trimBlanks(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return false;
    // The first "=" separates index and text, so the text itself may contain more of them.
    const qsizetype eq = line.indexOf(QLatin1Char('=')); // 0-based
    if (eq < 0)
        return false;
    // The index text runs from after "STR" up to, but not including, the character just
    // before the "=" (files write one blank there: "STR9 = ...").
    const qsizetype indexLength = eq - 4;
    // "STR = x" has its "=" at 4, which leaves no room for an index. "STR12 = Open" has it at 6:
    // two characters from position 3 give 12.
    if (indexLength <= 0)
        return false;
    const auto index = parseInt32(trimBlanks(line.mid(3, indexLength)));
    if (!index || *index < 0 || *index >= LanguageTable::kSize)
        return false;

    QString value = trimBlanks(line.mid(eq + 1));
    if (value.isEmpty())
        return false;
    // The remark is cut off before the fences are looked at, so "/#/" ends the text even between
    // two fences.
    const qsizetype comment = value.indexOf(QLatin1String("/#/"));
    if (comment >= 0) {
        value = trimBlanks(value.left(comment));
        if (value.isEmpty())
            return false;
    }
    // Fences protect blanks at the ends from trimming: "¶ Open ¶ /#/ note" is stored as " Open "
    // with both blanks. "¶¶" stores an empty text, which an unfenced line cannot do.
    if (value.startsWith(kFence))
        value.remove(0, 1);
    const qsizetype fence = value.indexOf(kFence);
    if (fence >= 0)
        value.truncate(fence);
    // A later line with the same index replaces the earlier one, and both count as stored.
    table[*index] = value;
    return true;
}

} // namespace

QString decodeLanguageBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // The mark gives the byte order; mid(2) drops it so that it does not become part of the first
    // line.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    // Qt may be built without this codec. Latin-1 then stands in, which differs only for the bytes
    // 0x80 to 0x9F: 0x80 is the euro sign in Windows-1252 but a control character in Latin-1.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252(bytes);
    return QString::fromLatin1(bytes);
}

LanguageTable::LanguageTable()
{
    clearToBlanks();
}

QString LanguageTable::text(int index) const
{
    if (index < 0 || index >= kSize)
        return kBlank;
    return slots_.at(index);
}

void LanguageTable::setText(int index, const QString& value)
{
    if (index >= 0 && index < kSize)
        slots_[index] = value;
}

void LanguageTable::clearToBlanks()
{
    // The vector gets its full kSize here, from the constructor on, which is why the range checks
    // against kSize are enough for text() and setText().
    slots_ = QVector<QString>(kSize, kBlank);
}

void LanguageTable::resetToDefaults()
{
    clearToBlanks();
    loadLanguageFile(QStringLiteral(":/English.lng"));
}

int LanguageTable::loadLanguageBytes(const QByteArray& bytes)
{
    const QString text = decodeLanguageBytes(bytes);
    int stored = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Lines end in CR LF, LF or CR.
    for (qsizetype i = 0; i <= n; ++i) {
        // i == n counts as a line end, so a last line without a line break is stored too.
        if (i == n || text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r')) {
            if (applyLine(slots_, text.mid(start, i - start)))
                ++stored;
            // Steps over the LF of a CR LF pair. In "STR1 = A", CR, LF, "STR2 = B" the CR is at 8,
            // i moves to 9 and the next line starts at 10.
            if (i + 1 < n && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    return stored;
}

int LanguageTable::loadLanguageFile(const QString& path)
{
    const FileRead read = readRegularFile(path);
    return read.ok() ? loadLanguageBytes(read.bytes) : 0;
}

namespace {
// Overlays the first fileName of dirs that gives at least one text. False when no folder has it.
bool loadFirstUsable(LanguageTable& table, const QStringList& dirs, const QString& fileName)
{
    bool found = false;
    for (const QString& dir : dirs) {
        // QDir takes an empty path as the working directory, which must not be searched.
        if (dir.isEmpty())
            continue;
        const QString path = QDir(dir).filePath(fileName);
        if (!QFileInfo(path).isFile())
            continue;
        // Set before loading: a file that exists but gives no text still counts as found, so the
        // caller keeps the language name and shows the built-in English.
        found = true;
        // A file that stores nothing has changed nothing.
        if (table.loadLanguageFile(path) > 0)
            break;
    }
    return found;
}
} // namespace

void loadLanguageTexts(LanguageTable& table, QString& language, const QStringList& languageDirs)
{
    table.resetToDefaults();
    // The name comes from Tarvex.xml: only a plain name stays inside the language folders.
    if (isPlainFileName(language) && loadFirstUsable(table, languageDirs, language + QStringLiteral(".lng")))
        return;
    // The caller's variable changes too, so it names the language really in use. The result of the
    // next call does not matter, since the built-in texts are already loaded.
    language = QStringLiteral("English");
    loadFirstUsable(table, languageDirs, QStringLiteral("English.lng"));
}

void loadLanguageTexts(LanguageTable& table, QString& language, const QString& languageDir)
{
    loadLanguageTexts(table, language, QStringList{languageDir});
}

QString fillNumbers(const QString& format, std::initializer_list<qint64> numbers)
{
    QString result;
    auto next = numbers.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        // When the numbers run out, a further "%d" stays as it is: "%d of %d" with only 3 gives "3
        // of %d". Surplus numbers are ignored.
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1) == QLatin1Char('d')
            && next != numbers.end()) {
            result += QString::number(*next++);
            ++i;
        } else {
            result += format.at(i);
        }
    }
    return result;
}

QString fillTexts(const QString& format, std::initializer_list<QString> texts)
{
    QString result;
    auto next = texts.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size() && format.at(i + 1) == QLatin1Char('s')
            && next != texts.end()) {
            // Goes straight to the result, while the loop reads only format; that is why inserted
            // texts are not searched.
            result += *next++;
            ++i;
        } else {
            result += format.at(i);
        }
    }
    return result;
}

QString decodeTextBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeLanguageBytes(bytes);
    // Stateless: a sequence cut off at the end is an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder works only when its result is converted to QString, so this must stay a QString
    // and come before hasError(). "caf" followed by the byte E9 is a cut-off UTF-8 sequence, hence
    // an error, and is read as Windows-1252 "café".
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return decodeLanguageBytes(bytes);
}

} // namespace tarvex
