#pragma once
// BACnet EDE files (the object lists vendors and engineering tools export): reading them, and
// what their object types are to the BACnet rule tables. The rows an import adds are in
// EdeImport.h, where they go in ImportPlacement.h.

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

class LanguageTable;

// One object listed from an EDE file, with the user's marks.
struct EdeObject {
    QString keyName; // column 1
    int deviceObjectInstance = -1; // column 2
    QString objectName; // column 3
    int objectType = -1; // column 4, the BACnet object type number
    int objectInstance = -1; // column 5
    QString description; // column 6
    QString presentValueDefault; // column 7
    QString minPresentValue; // column 8
    QString maxPresentValue; // column 9
    bool commandable = false; // column 10 (settable)
    bool supportsCov = false; // column 11
    QString hiLimit; // column 12
    QString lowLimit; // column 13
    QString stateTextReference; // column 14
    QString unitCode; // column 15
    QString vendorSpecificAddress; // column 16 and the rest of the line
    bool import = false;
    bool read = false;
    bool write = false;

    bool operator==(const EdeObject&) const = default;
};

// How the bytes of a file were read.
enum class EdeEncoding {
    Windows1252, // no byte order mark, and not UTF-8 (or plain ASCII)
    Utf8, // no byte order mark, valid UTF-8 with at least one non-ASCII byte
    Utf8Bom,
    Utf16LeBom,
    Utf16BeBom,
};

struct EdeLoad {
    enum class Status {
        Ok, // the data lines were read (the list may still be empty)
        Unreadable, // the file could not be read (error holds the reason)
        TooFewLines, // fewer than seven lines
        NoMandatoryLine, // neither a "mandatory" line nor a "keyname" line: nothing is listed
        CompanionFile, // one of the other files of an EDE set (see companion): nothing is listed
    };
    // The other files of an EDE set, which an EDE file refers to by number.
    enum class Companion { None, StateTexts, UnitTexts, ObjectTypes };
    Status status = Status::Ok;
    QString error; // system error text for Unreadable
    EdeEncoding encoding = EdeEncoding::Windows1252;
    QChar separator = QLatin1Char(';');
    int lineCount = 0;
    int dataStartLine = 0; // 1-based line of the first data line (0 when none)
    QList<EdeObject> objects;
    Companion companion = Companion::None;
    // For a companion file: the name the set's EDE file has beside it, when its name tells it
    // ("Plant_Units.csv" -> "Plant_EDE.csv"); empty otherwise.
    QString wantedFile;
    // Data lines of a known type whose object instance (column 5) is no number from 0 to
    // kEdeMaxInstance: not listed, so no rule gets an instance the device cannot ask for.
    struct LeftOut {
        int line = 0; // 1-based
        QString instance; // as written, blanks trimmed
        bool operator==(const LeftOut&) const = default;
    };
    QList<LeftOut> leftOut;
    // 1-based lines (where the record starts) with a quoted cell that does not close: read alone,
    // the open cell taking the rest of the line. Listed when their type is known, named either way.
    QList<int> unclosedQuotes;

    bool ok() const { return status == Status::Ok; }
};

// The largest object instance BACnet has (22 bits).
inline constexpr int kEdeMaxInstance = 4194303;

// Largest EDE file read; real ones are a few hundred kilobytes.
inline constexpr qint64 kEdeMaxFileSize = 64LL * 1024 * 1024;

// Reads an EDE file.
// - Text: a byte order mark decides (UTF-8, UTF-16 LE or BE); without one, bytes that are valid
//   UTF-8 with a non-ASCII byte are UTF-8, anything else Windows-1252. CR LF, LF or CR line ends.
// - Data start: two lines below line 7 when it is the "# mandatory" line, else two lines below the
//   last such line; without one, the line after the last "# keyname" line.
// - Separator: the first ";", "," or tab after the word "mandatory" (or "keyname") of that line;
//   ";" when there is none. A field that begins with a double quote runs to its closing quote (the
//   rest of the line when there is none), and a doubled quote inside it is one quote.
// - A spreadsheet's way of saving is read too: header lines whose cells are quoted, and quoted cells
//   that hold line breaks (up to 32), each of which becomes a blank.
// Objects of an unknown type are dropped, and so are those whose instance is no number from 0 to
// kEdeMaxInstance (leftOut names them); the others are marked import and read, and write when
// commandable and of a type the write table takes. A file without header lines that is one of
// the state-text, unit-text or object-type files of an EDE set says so (CompanionFile).
EdeLoad loadEdeFile(const QString& path);
// The same for bytes already in memory.
EdeLoad parseEde(const QByteArray& bytes);

// The message for a load that lists nothing (fewer than seven lines, no header line, unreadable,
// no object of a known type); empty when there are objects to choose from.
QString edeLoadMessage(const EdeLoad& load, const LanguageTable& lang);

// The objects left out for their instance, one line each, after an intro naming the range; empty
// when none was.
QString edeLeftOutMessage(const EdeLoad& load, const LanguageTable& lang);
// The lines with a quote that does not close, one line each, after an intro; empty when none.
QString edeUnclosedQuoteMessage(const EdeLoad& load, const LanguageTable& lang);

// The device object instances (column 2) of the objects, each once, in the order they first
// appear; -1 stands for a device column that holds no number. markedOnly: only the objects marked
// import. An EDE file may list the objects of several devices, which have addresses of their own.
QList<int> edeDevices(const QList<EdeObject>& objects, bool markedOnly = false);

// The texts the import writes for an EDE object type; empty text / 0 for a type it does not know.
QString edeObjectTypeName(int edeType);
QString edeDataTypeName(int edeType);
int edeNumBytes(int edeType);
bool isKnownEdeType(int edeType);
// "0 - Analog Input": the EDE number and the type's name, as the import list shows them.
QString edeObjectTypeLabel(int edeType);
// True when the write table takes a present-value row of this type with its data type. Inputs,
// accumulators and the life safety types are only read.
bool isWritableEdeType(int edeType);
// True when the object can get a write row: commandable and of a writable type.
bool canBeWritten(const EdeObject& object);

} // namespace tarvex
