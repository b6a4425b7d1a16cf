#include "bacnet/EdeFile.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetVocabulary.h"
#include "common/text.h"
#include "common/xml.h"
#include "lang/LanguageTable.h"

#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tarvex {

namespace {

constexpr int kColumns = 16;
const QChar kQuote = QLatin1Char('"');

// ---- text ----

QString decodeEde(const QByteArray& bytes, EdeEncoding& encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = EdeEncoding::Utf8Bom;
        return decodeLanguageBytes(bytes);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = bytes.startsWith("\xFF\xFE") ? EdeEncoding::Utf16LeBom : EdeEncoding::Utf16BeBom;
        return decodeLanguageBytes(bytes);
    }
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii) {
        // Stateless: a sequence cut off at the end of the file is an error too.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8(bytes);
        if (!utf8.hasError()) {
            encoding = EdeEncoding::Utf8;
            return text;
        }
    }
    encoding = EdeEncoding::Windows1252;
    return decodeLanguageBytes(bytes);
}

// The lines of a text in turn, without keeping them: a file of millions of line ends needs no list.
// Lines end in CR LF, LF or CR; a final line end adds no empty line.
class LineReader {
public:
    explicit LineReader(QStringView text)
        : end_(text.utf16() + text.size())
        , pos_(text.utf16())
    { }

    bool next(QStringView& line)
    {
        if (pos_ >= end_)
            return false;
        const char16_t* i = pos_;
        while (i < end_ && *i != u'\n' && *i != u'\r')
            ++i;
        line = QStringView(pos_, i);
        if (i < end_ && *i == u'\r' && i + 1 < end_ && i[1] == u'\n')
            ++i;
        pos_ = i + 1;
        return true;
    }

private:
    const char16_t* end_;
    const char16_t* pos_;
};

// True when the line, trimmed, begins with "#", or with a quote and "#" (a spreadsheet quotes
// every text cell): the only lines that can be header lines.
bool mayBeHeaderLine(QStringView line)
{
    bool quote = false;
    for (const QChar c : line) {
        if (c.unicode() <= 0x20)
            continue;
        if (c == kQuote && !quote) {
            quote = true;
            continue;
        }
        return c == QLatin1Char('#');
    }
    return false;
}

// A header line as it would read without the quotes of its first cell: "\"#mandatory\";..." reads
// as "#mandatory;...". The later cells keep theirs; the separator search passes over them.
QString headerText(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(kQuote))
        return t.toString();
    QString cell;
    qsizetype i = 1;
    while (i < t.size()) {
        if (t.at(i) == kQuote) {
            if (i + 1 < t.size() && t.at(i + 1) == kQuote) {
                cell += kQuote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        cell += t.at(i++);
    }
    return cell + t.mid(i).toString();
}

bool isSeparatorCandidate(QChar c)
{
    return c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('\t');
}

// The first ";", "," or tab of the text; ";" when it has none.
QChar firstSeparator(QStringView text)
{
    for (const QChar c : text) {
        if (isSeparatorCandidate(c))
            return c;
    }
    return QLatin1Char(';');
}

// The text after the "#" of a line that, trimmed, begins with "#", trimmed; a null view otherwise.
QStringView afterHash(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('#')))
        return QStringView();
    return trimBlanks(t.mid(1));
}

// "# mandatory;..." and the like: the header line that precedes the column names.
bool isMandatoryLine(QStringView line)
{
    return afterHash(headerText(line)).startsWith(QLatin1String("mandatory"));
}

QChar mandatorySeparator(QStringView line)
{
    return firstSeparator(afterHash(headerText(line)).mid(qsizetype(sizeof("mandatory") - 1)));
}

// "# keyname;device obj.-instance;...": the column names, in files without a "mandatory" line.
// The first field after the "#" is "keyname" in any letter case.
bool isKeynameLine(QStringView line)
{
    const QString text = headerText(line);
    const QStringView rest = afterHash(text);
    qsizetype end = 0;
    while (end < rest.size() && !isSeparatorCandidate(rest.at(end)))
        ++end;
    return trimBlanks(rest.first(end)).compare(QLatin1String("keyname"), Qt::CaseInsensitive) == 0;
}

QChar keynameSeparator(QStringView line)
{
    return firstSeparator(afterHash(headerText(line)));
}

// True when the line ends inside a quoted cell: one whose first character after blanks is a
// quote, as the field reader reads it. inside: the line begins within such a cell.
bool endsInsideQuotes(QStringView line, QChar separator, bool inside)
{
    enum class State { CellStart, Plain, Quoted, QuoteSeen };
    State state = inside ? State::Quoted : State::CellStart;
    for (const QChar c : line) {
        switch (state) {
        case State::CellStart:
            if (c == kQuote)
                state = State::Quoted;
            else if (c != separator && c.unicode() > 0x20)
                state = State::Plain;
            break;
        case State::Plain:
            if (c == separator)
                state = State::CellStart;
            break;
        case State::Quoted:
            if (c == kQuote)
                state = State::QuoteSeen;
            break;
        case State::QuoteSeen: // a doubled quote, or the cell closed
            if (c == kQuote)
                state = State::Quoted;
            else
                state = c == separator ? State::CellStart : State::Plain;
            break;
        }
    }
    return state == State::Quoted;
}

// The most line breaks one quoted cell may hold; a quote left open longer is read as before, to
// the end of its line, so that one stray quote cannot swallow the lines after it.
constexpr int kMaxCellLineBreaks = 32;

// ---- fields ----

// Reads the fields of one line in turn. Each field is trimmed. A field whose first character
// after blanks is a double quote runs to the closing quote, with "" read as one quote; text
// between the closing quote and the next separator is kept after it. An unclosed quote takes the
// rest of the line.
class FieldReader {
public:
    FieldReader(QStringView line, QChar separator)
        : line_(line)
        , separator_(separator)
    { }

    // True when no field is left (past the last separator).
    bool atEnd() const { return pos_ > line_.size(); }
    // The unread rest of the line.
    QStringView rest() const { return atEnd() ? QStringView() : line_.mid(pos_); }

    QString next()
    {
        const qsizetype n = line_.size();
        if (pos_ > n)
            return QString();
        qsizetype i = pos_;
        while (i < n && line_.at(i) != separator_ && line_.at(i).unicode() <= 0x20)
            ++i;
        if (i == n || line_.at(i) != kQuote) {
            qsizetype end = line_.indexOf(separator_, pos_);
            if (end < 0)
                end = n;
            const QString field = trimBlanks(line_.mid(pos_, end - pos_)).toString();
            pos_ = end + 1;
            return field;
        }
        QString field;
        ++i; // the opening quote
        for (;;) {
            const qsizetype quote = line_.indexOf(kQuote, i);
            if (quote < 0) { // not closed: the rest of the line
                field += line_.mid(i);
                pos_ = n + 1;
                return trimBlanks(QStringView(field)).toString();
            }
            field += line_.mid(i, quote - i);
            if (quote + 1 < n && line_.at(quote + 1) == kQuote) {
                field += kQuote;
                i = quote + 2;
                continue;
            }
            i = quote + 1;
            break;
        }
        qsizetype end = line_.indexOf(separator_, i);
        if (end < 0)
            end = n;
        field += line_.mid(i, end - i);
        pos_ = end + 1;
        return trimBlanks(QStringView(field)).toString();
    }

private:
    QStringView line_;
    QChar separator_;
    qsizetype pos_ = 0;
};

// The 16 columns of a data line: the first 15 fields, then the rest of the line (vendor columns
// included) without the separators that pad its end. When that rest is one quoted field, its text.
std::array<QString, kColumns> splitColumns(QStringView line, QChar separator)
{
    std::array<QString, kColumns> cols;
    FieldReader reader(line, separator);
    for (int c = 0; c < kColumns - 1; ++c) {
        if (reader.atEnd())
            return cols; // no further separator: the remaining columns stay empty
        cols[c] = reader.next();
    }
    if (reader.atEnd())
        return cols;
    QStringView rest = trimBlanks(reader.rest());
    while (rest.endsWith(separator))
        rest = trimBlanks(rest.chopped(1));
    if (rest.startsWith(kQuote)) {
        FieldReader last(rest, separator);
        QString field = last.next();
        if (last.atEnd()) {
            cols[kColumns - 1] = std::move(field);
            return cols;
        }
    }
    cols[kColumns - 1] = rest.toString();
    return cols;
}

// True when the line, read alone, is the data line of an object the import would list.
bool isObjectLine(QStringView line, QChar separator)
{
    const std::array<QString, kColumns> columns = splitColumns(line, separator);
    if (!isKnownEdeType(checkInt(columns[3])))
        return false;
    const std::optional<qint32> number = parseInt32(trimBlanks(columns[4]));
    return number && *number >= 0 && *number <= kEdeMaxInstance;
}

// trimUpper(text) == "Y" without building the upper-case copy: only "y" and "Y" turn into "Y".
bool isYes(const QString& text)
{
    const QStringView t = trimBlanks(QStringView(text));
    return t.size() == 1 && (t.front() == QLatin1Char('Y') || t.front() == QLatin1Char('y'));
}

EdeObject objectFromColumns(std::array<QString, kColumns>& c)
{
    EdeObject v;
    v.keyName = std::move(c[0]);
    v.deviceObjectInstance = checkInt(c[1]);
    v.objectName = std::move(c[2]);
    v.objectType = checkInt(c[3]);
    v.objectInstance = checkInt(c[4]);
    v.description = std::move(c[5]);
    v.presentValueDefault = std::move(c[6]);
    v.minPresentValue = std::move(c[7]);
    v.maxPresentValue = std::move(c[8]);
    v.commandable = isYes(c[9]);
    v.supportsCov = isYes(c[10]);
    v.hiLimit = std::move(c[11]);
    v.lowLimit = std::move(c[12]);
    v.stateTextReference = std::move(c[13]);
    v.unitCode = std::move(c[14]);
    v.vendorSpecificAddress = std::move(c[15]);
    return v;
}

// ---- object types ----

// The index of the type in edeObjectTypes(); -1 when the import does not know it.
int typeIndex(int type)
{
    const QList<EdeObjectTypeInfo>& types = edeObjectTypes();
    for (qsizetype i = 0; i < types.size(); ++i) {
        if (types.at(i).edeType == type)
            return int(i);
    }
    return -1;
}

const EdeObjectTypeInfo* typeInfo(int type)
{
    const int i = typeIndex(type);
    return i < 0 ? nullptr : &edeObjectTypes().at(i);
}

// ---- the other files of an EDE set ----

// Letters and digits of a text in lower case: "#State-Text Reference" -> "statetextreference".
QString letters(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

using Companion = EdeLoad::Companion;

// What the first cell of a line near the top says the file is.
Companion companionOfCell(QStringView line, QChar separator)
{
    const QString text = headerText(line);
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != separator)
        ++end;
    const QString cell = letters(QStringView(text).first(end));
    if (cell.startsWith(QLatin1String("statetext")) || cell.startsWith(QLatin1String("referencenumber")))
        return Companion::StateTexts;
    if (cell.startsWith(QLatin1String("unitcode")) || cell.startsWith(QLatin1String("unittext")))
        return Companion::UnitTexts;
    if (cell.startsWith(QLatin1String("objecttype")) || cell.startsWith(QLatin1String("objtype")))
        return Companion::ObjectTypes;
    return Companion::None;
}

struct CompanionName {
    const char* suffix; // in letters(), as the end of the file's base name
    Companion companion;
};
constexpr CompanionName kCompanionNames[] = {
    {"statetexts", Companion::StateTexts},
    {"statetext", Companion::StateTexts},
    {"unittexts", Companion::UnitTexts},
    {"units", Companion::UnitTexts},
    {"objecttypes", Companion::ObjectTypes},
    {"objtypes", Companion::ObjectTypes},
};

// The companion a file name ends in ("Plant_StateTexts.csv"), and the name of the set's EDE file
// beside it ("Plant_EDE.csv").
Companion companionOfName(const QString& fileName, QString& wanted)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString ending = dot < 0 ? QString() : fileName.mid(dot);
    for (const CompanionName& n : kCompanionNames) {
        const QLatin1String suffix(n.suffix);
        // Walk back over the base name until its letters are the suffix.
        QString tail;
        qsizetype i = base.size();
        while (i > 0 && tail.size() < suffix.size()) {
            --i;
            if (base.at(i).isLetterOrNumber())
                tail.prepend(base.at(i).toLower());
        }
        if (tail != suffix)
            continue;
        QString prefix = base.left(i);
        if (!prefix.isEmpty() && !prefix.back().isLetterOrNumber())
            wanted = prefix + QStringLiteral("EDE") + ending;
        else if (!prefix.isEmpty())
            wanted = prefix + QStringLiteral("_EDE") + ending;
        return n.companion;
    }
    return Companion::None;
}

// The lines near the top that tell a companion file; headers stand there.
constexpr qsizetype kCompanionLines = 20;

} // namespace

// ---- reading ----

EdeLoad parseEde(const QByteArray& bytes)
{
    EdeLoad result;
    // The texts go into the rule tables and from there into an XML file, which cannot carry
    // control characters or lone surrogates: leave them out here, so the tables hold what is saved.
    const QString text = xmlSafe(decodeEde(bytes, result.encoding));

    // First pass: the number of lines and the header lines. Line 7 holds the header when the file
    // has one line more than usual; otherwise the last "mandatory" line counts, and the data start
    // two lines below it (past the column names). Without one, the line after the column names.
    qsizetype lineCount = 0;
    qsizetype mandatory = -1, keyname = -1; // 0-based
    QStringView mandatoryLine, keynameLine;
    bool line7IsMandatory = false;
    Companion companion = Companion::None;
    {
        LineReader lines(text);
        for (QStringView line; lines.next(line); ++lineCount) {
            if (lineCount < kCompanionLines && companion == Companion::None)
                companion = companionOfCell(line, firstSeparator(line));
            if (!mayBeHeaderLine(line))
                continue;
            if (isMandatoryLine(line)) {
                if (lineCount == 6)
                    line7IsMandatory = true;
                if (lineCount == 6 || !line7IsMandatory) {
                    mandatory = lineCount;
                    mandatoryLine = line;
                }
            } else if (isKeynameLine(line)) {
                keyname = lineCount;
                keynameLine = line;
            }
        }
    }
    result.lineCount = int(std::min<qsizetype>(lineCount, std::numeric_limits<int>::max()));
    if (mandatory < 0 && keyname < 0 && companion != Companion::None) {
        result.status = EdeLoad::Status::CompanionFile;
        result.companion = companion;
        return result;
    }
    if (lineCount < 7) {
        result.status = EdeLoad::Status::TooFewLines;
        return result;
    }
    qsizetype start = 0;
    if (mandatory >= 0) {
        start = mandatory + 2;
        result.separator = mandatorySeparator(mandatoryLine);
    } else if (keyname >= 0) {
        start = keyname + 1;
        result.separator = keynameSeparator(keynameLine);
    } else {
        result.status = EdeLoad::Status::NoMandatoryLine;
        return result;
    }
    result.dataStartLine = int(std::min<qsizetype>(start + 1, std::numeric_limits<int>::max()));

    // Second pass: the data lines. A quoted cell may hold line breaks (a spreadsheet writes a cell
    // with several lines so); each becomes a blank, and the record runs on over the next lines.
    LineReader lines(text);
    qsizetype index = 0;
    QString joined;
    for (QStringView line; lines.next(line); ++index) {
        if (index < start)
            continue;
        // Not trimmed before it is split: a tab separator is a blank, and a line may begin with
        // an empty key name.
        if (line.isEmpty() || trimBlanks(line).isEmpty())
            continue;
        const qsizetype recordIndex = index; // where the record starts
        const int recordLine = int(std::min<qsizetype>(recordIndex + 1, std::numeric_limits<int>::max()));
        if (endsInsideQuotes(line, result.separator, false)) {
            bool closed = false;
            LineReader ahead = lines;
            joined = line.toString();
            QStringView more;
            for (int breaks = 1; breaks <= kMaxCellLineBreaks && ahead.next(more); ++breaks) {
                // A stray quote: the next record begins here, and must not be swallowed.
                if (isObjectLine(more, result.separator))
                    break;
                joined += QLatin1Char(' ');
                joined += more;
                if (!endsInsideQuotes(more, result.separator, true)) {
                    lines = ahead; // the record ends on this line
                    index += breaks;
                    line = joined;
                    closed = true;
                    break;
                }
            }
            if (!closed)
                result.unclosedQuotes.append(recordLine);
        }
        std::array<QString, kColumns> columns = splitColumns(line, result.separator);
        if (!isKnownEdeType(checkInt(columns[3])))
            continue;
        // A number beyond 32 bits once came out as -1, and 4194304 as a valid instance.
        const QString instance = trimBlanks(columns[4]);
        const std::optional<qint32> number = parseInt32(instance);
        if (!number || *number < 0 || *number > kEdeMaxInstance) {
            result.leftOut.append({recordLine, instance});
            continue;
        }
        EdeObject v = objectFromColumns(columns);
        v.import = true;
        v.read = true;
        v.write = canBeWritten(v);
        result.objects.append(std::move(v));
    }
    return result;
}

EdeLoad loadEdeFile(const QString& path)
{
    const FileRead read = readRegularFile(path, kEdeMaxFileSize);
    if (read.ok()) {
        EdeLoad load = parseEde(read.bytes);
        if (load.status == EdeLoad::Status::Ok)
            return load;
        // A file that lists nothing may still be named as a companion of a set.
        QString wanted;
        const Companion named = companionOfName(QFileInfo(path).fileName(), wanted);
        if (load.status == EdeLoad::Status::CompanionFile || named != Companion::None) {
            load.status = EdeLoad::Status::CompanionFile;
            if (load.companion == Companion::None)
                load.companion = named;
            load.wantedFile = wanted;
        }
        return load;
    }
    EdeLoad result;
    result.status = EdeLoad::Status::Unreadable;
    result.error = QStringLiteral("%1: %2").arg(
        path, read.status == FileRead::Status::Missing ? QStringLiteral("the file does not exist") : read.error);
    return result;
}

QString edeLoadMessage(const EdeLoad& load, const LanguageTable& lang)
{
    switch (load.status) {
    case EdeLoad::Status::Ok:
        return load.objects.isEmpty() ? lang.text(ImportEdeText::NoObjects) : QString();
    case EdeLoad::Status::TooFewLines:
        return lang.text(ImportEdeText::TooFewLines);
    case EdeLoad::Status::NoMandatoryLine:
        return lang.text(ImportEdeText::NoMandatoryLine);
    case EdeLoad::Status::Unreadable:
        return lang.text(ImportEdeText::Unreadable) + load.error;
    case EdeLoad::Status::CompanionFile: {
        int index = ImportEdeText::StateTextFile;
        if (load.companion == EdeLoad::Companion::UnitTexts)
            index = ImportEdeText::UnitTextFile;
        else if (load.companion == EdeLoad::Companion::ObjectTypes)
            index = ImportEdeText::ObjectTypeFile;
        const QString wanted = load.wantedFile.isEmpty() ? lang.text(ImportEdeText::WantedEdeFile) : load.wantedFile;
        return fillTexts(lang.text(index), {wanted});
    }
    }
    return QString();
}

QString edeLeftOutMessage(const EdeLoad& load, const LanguageTable& lang)
{
    if (load.leftOut.isEmpty())
        return QString();
    QString text = fillNumbers(lang.text(ImportEdeText::LeftOutIntro), {kEdeMaxInstance});
    for (const EdeLoad::LeftOut& o : load.leftOut)
        text += QLatin1Char('\n')
            + fillTexts(fillNumbers(lang.text(ImportEdeText::LeftOutLine), {o.line}), {o.instance});
    return text;
}

QString edeUnclosedQuoteMessage(const EdeLoad& load, const LanguageTable& lang)
{
    if (load.unclosedQuotes.isEmpty())
        return QString();
    QString text = lang.text(ImportEdeText::UnclosedQuoteIntro);
    for (int line : load.unclosedQuotes)
        text += QLatin1Char('\n') + fillNumbers(lang.text(ImportEdeText::UnclosedQuoteLine), {line});
    return text;
}

QList<int> edeDevices(const QList<EdeObject>& objects, bool markedOnly)
{
    QList<int> devices;
    QSet<int> seen;
    for (const EdeObject& v : objects) {
        if ((!markedOnly || v.import) && !seen.contains(v.deviceObjectInstance)) {
            seen.insert(v.deviceObjectInstance);
            devices.append(v.deviceObjectInstance);
        }
    }
    return devices;
}

// ---- object types ----

QString edeObjectTypeName(int edeType)
{
    const EdeObjectTypeInfo* t = typeInfo(edeType);
    return t ? t->name : QString();
}

QString edeDataTypeName(int edeType)
{
    const EdeObjectTypeInfo* t = typeInfo(edeType);
    return t ? t->dataType : QString();
}

int edeNumBytes(int edeType)
{
    const EdeObjectTypeInfo* t = typeInfo(edeType);
    return t ? t->nbyte : 0;
}

bool isKnownEdeType(int edeType)
{
    return typeIndex(edeType) >= 0;
}

QString edeObjectTypeLabel(int edeType)
{
    const EdeObjectTypeInfo* t = typeInfo(edeType);
    return t ? QString::number(edeType) + QStringLiteral(" - ") + t->name : QString::number(edeType);
}

bool isWritableEdeType(int edeType)
{
    // What the write table's checks say of the row an import would write, once per type.
    static const QList<bool> writable = [] {
        QList<bool> list;
        for (const EdeObjectTypeInfo& t : edeObjectTypes()) {
            const int objectCode = objectTypeCheckCode(t.name, BACnetTable::Write);
            const int propertyCode
                = objectCode < 0 ? -1 : propertyCheckCode(presentValueName(), BACnetTable::Write, objectCode);
            list.append(propertyCode >= 0 && checkWriteDataType(t.dataType, objectCode, propertyCode) >= 0);
        }
        return list;
    }();
    const int i = typeIndex(edeType);
    return i >= 0 && writable.at(i);
}

bool canBeWritten(const EdeObject& object)
{
    return object.commandable && isWritableEdeType(object.objectType);
}

} // namespace tarvex
