#pragma once
// Every text the user sees, by index. The built-in English texts are the resource
// :/English.lng (the same format as a language file, read by the same loader);
// a language file in the LANGUAGE folder overlays them.

#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>

namespace tarvex {

class LanguageTable {
public:
    static constexpr int kSize = 2700;

    LanguageTable();

    // The text of slot index; a single blank for an index outside the table.
    QString text(int index) const;
    QString operator[](int index) const { return text(index); }
    void setText(int index, const QString& value);

    // Every slot a single blank (the state before the built-in texts are loaded).
    void clearToBlanks();
    // clearToBlanks(), then the built-in English texts.
    void resetToDefaults();

    // Overlays the table with one language file; returns the number of lines stored.
    // A file that cannot be read changes nothing.
    int loadLanguageFile(const QString& path);
    // The same rules for bytes already in memory.
    int loadLanguageBytes(const QByteArray& bytes);

private:
    QVector<QString> slots_;
};

// loadLanguageTexts: fills the table with the built-in texts and overlays languageDir/<language>.lng.
// When that file does not exist, or language is not a plain file name (isPlainFileName: a stored
// "../../x" must not load a file outside the folder), language becomes "English" and
// languageDir/English.lng is loaded if it exists.
void loadLanguageTexts(LanguageTable& table, QString& language, const QString& languageDir);
// The same over several folders, the user's first: the first <language>.lng that gives at least
// one text wins, so an unreadable or empty file does not hide one of the same name further on.
// language becomes "English" only when no folder holds <language>.lng.
void loadLanguageTexts(LanguageTable& table, QString& language, const QStringList& languageDirs);

// Replaces each "%d" of format, in order, with the next number (as the texts of the messages expect).
QString fillNumbers(const QString& format, std::initializer_list<qint64> numbers);
// Replaces each "%s" of format, in order, with the next text; the texts put in are not searched
// again, so a "%d" or "%s" inside them stays as it is. Fill the numbers first.
QString fillTexts(const QString& format, std::initializer_list<QString> texts);

// The bytes of a language file decoded: a byte order mark selects UTF-8 or UTF-16,
// anything else is Windows-1252.
QString decodeLanguageBytes(const QByteArray& bytes);
// Text that spreadsheets and other programs write: a byte order mark selects UTF-8 or UTF-16;
// without one, text that is valid UTF-8 is UTF-8, anything else Windows-1252.
QString decodeTextBytes(const QByteArray& bytes);

} // namespace tarvex
