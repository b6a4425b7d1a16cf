#pragma once
// BACnet_Master_Access.xml: the BACnet master read and write rules of one configuration.

#include "common/rules.h"
#include "common/xml.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace tarvex {

// Column numbers of the read table (column 0 is the row number). Field i of a read row is column i + 1.
namespace ReadCol {
enum : int {
    Number = 0,
    Enable,
    Address,
    ObjectType,
    Instance,
    Property,
    NumByte,
    EnDest,
    DNet,
    DLen,
    DAdd,
    PollTime,
    MaxErr,
    Position,
    StartBit,
    Swap,
    Conversion,
    Mnemonic,
    Kept, // hidden: the rule's attributes no column shows (keptToCell), so they move with the row
    Count // 19 columns, row number included
};
}

// Column numbers of the write table (column 0 is the row number). Field i of a write row is column i + 1.
namespace WriteCol {
enum : int {
    Number = 0,
    Enable,
    Address,
    ObjectType,
    DataType,
    Instance,
    Property,
    Priority,
    NumByte,
    EnDest,
    DNet,
    DLen,
    DAdd,
    Change,
    Timer,
    PollTime,
    MaxErr,
    Position,
    StartBit,
    Swap,
    Conversion,
    Mnemonic,
    Kept, // hidden, as in the read table
    Count // 23 columns
};
}

inline constexpr int kBACnetMaxRows = 512;

// The two tables of the file.
enum class BACnetTable { Read, Write };

// The element names of BACnet_Master_Access.xml: the one spelling of its reader, its writer and
// the compiler. Each rule is a kRuleRowElement of its list.
inline const QString kBACnetAccessRoot = QStringLiteral("BACnet_Master_Access");
inline const QString kBACnetReadList = QStringLiteral("BACnet_Read");
inline const QString kBACnetWriteList = QStringLiteral("BACnet_Write");

// The attribute names of the rule rows; the field tables of the two row types order them.
namespace BACnetAttr {
inline constexpr QLatin1String Enable{"Enable"};
inline constexpr QLatin1String IP_Address_Slave_ID{"IP_Address_Slave_ID"};
inline constexpr QLatin1String Object_Type{"Object_Type"};
inline constexpr QLatin1String Data_Type{"Data_Type"};
inline constexpr QLatin1String Instance{"Instance"};
inline constexpr QLatin1String Property{"Property"};
inline constexpr QLatin1String Priority{"Priority"};
inline constexpr QLatin1String NumByte{"NumByte"};
inline constexpr QLatin1String Enable_Destination{"Enable_Destination"};
inline constexpr QLatin1String Destination_Network{"Destination_Network"};
inline constexpr QLatin1String Destination_Length{"Destination_Length"};
inline constexpr QLatin1String Destination_Address{"Destination_Address"};
inline constexpr QLatin1String OnChange{"OnChange"};
inline constexpr QLatin1String OnTimer{"OnTimer"};
inline constexpr QLatin1String PollTime{"PollTime"};
inline constexpr QLatin1String MaxError{"MaxError"};
inline constexpr QLatin1String Position{"Position"};
inline constexpr QLatin1String StartBit{"StartBit"};
inline constexpr QLatin1String Swap{"Swap"};
inline constexpr QLatin1String ConvertFrom{"ConvertFrom"};
inline constexpr QLatin1String Mnemonic{"Mnemonic"};
} // namespace BACnetAttr

// Each row type has a field table: fields() lists its text fields in file order and
// attributeNames() the attribute each is stored under, entry for entry; field i is also the
// table's column i + 1. The reader, the writer and the grids walk these tables.

// Every field is the text as typed or picked. The initial values are those an absent attribute
// reads as.

// The fields of every rule. A write rule adds the data type it writes, its priority and when it
// is sent; what the fields mean is the same in both.
struct BACnetRuleFields {
    QString Enable = QStringLiteral("Y");
    QString IP_Address_Slave_ID;
    QString Object_Type;
    QString Instance;
    QString Property;
    QString NumByte;
    QString Enable_Destination = QStringLiteral("N");
    QString Destination_Network;
    QString Destination_Length;
    QString Destination_Address;
    QString PollTime;
    QString MaxError;
    QString Position;
    QString StartBit;
    QString Swap = QStringLiteral("N");
    QString ConvertFrom = QStringLiteral("None");
    QString Mnemonic;
    XmlKept kept = {}; // the attributes of the rule that no field names, written after the fields

    bool operator==(const BACnetRuleFields&) const = default;
};

struct BACnetReadRow : BACnetRuleFields {
    static constexpr int kFieldCount = 17;
    // Fields in file order; field i is the read table's column i + 1.
    static const std::array<QString BACnetReadRow::*, kFieldCount>& fields();
    static const QStringList& attributeNames();
    QString& field(int i) { return this->*fields()[i]; }
    const QString& field(int i) const { return this->*fields()[i]; }

    // The row as table cells, columns 1 .. 17.
    QStringList cells() const;
    static BACnetReadRow fromCells(const QStringList& cells); // missing cells read as empty

    bool operator==(const BACnetReadRow&) const = default;
};

struct BACnetWriteRow : BACnetRuleFields {
    QString Data_Type;
    QString Priority;
    QString OnChange = QStringLiteral("N");
    QString OnTimer = QStringLiteral("N");

    static constexpr int kFieldCount = 21;
    static const std::array<QString BACnetWriteRow::*, kFieldCount>& fields();
    static const QStringList& attributeNames();
    QString& field(int i) { return this->*fields()[i]; }
    const QString& field(int i) const { return this->*fields()[i]; }

    QStringList cells() const; // columns 1 .. 21
    static BACnetWriteRow fromCells(const QStringList& cells);

    bool operator==(const BACnetWriteRow&) const = default;
};

// A rule the user starts from nothing, and the start of every imported rule: Enable ticked, the
// other check boxes "N", Start Bit "0", Convertion "None", every other field empty. So a rule
// typed in by hand is stored with the same texts as an imported one.
BACnetReadRow newReadRule();
BACnetWriteRow newWriteRule();

// What the file holds around its rules that no window shows, written back as it was read: the
// attributes of the root and of each list, and the root's other elements that hold a text, which
// follow the lists (a second list, or a list's name in other letters, is not kept).
struct BACnetFileKept {
    XmlKept rootAttributes;
    XmlKept readListAttributes;
    XmlKept writeListAttributes;
    XmlKept elements;

    bool operator==(const BACnetFileKept&) const = default;
};

struct BACnetAccessData {
    QList<BACnetReadRow> ReadRows; // 0 .. 512
    QList<BACnetWriteRow> WriteRows; // 0 .. 512
    BACnetFileKept kept = {};

    bool operator==(const BACnetAccessData&) const = default;
};

// The key field of a row: the slave address for BACnet types 0 and 1, the object type otherwise.
// A row whose key, trimmed, is empty ends its table.
bool keyIsUsedAsAddress(int bacnetType);
bool hasKey(const BACnetReadRow& row, int bacnetType);
bool hasKey(const BACnetWriteRow& row, int bacnetType);

// The rules of each table (common/rules.h): the leading rows, at most 512, with a key. They are
// what is saved, checked and compiled.
qsizetype bacnetRuleCount(const QList<BACnetReadRow>& rows, int bacnetType);
qsizetype bacnetRuleCount(const QList<BACnetWriteRow>& rows, int bacnetType);
// Rows with a key below the first empty one, which a save would lose.
KeyGap bacnetGap(const QList<BACnetReadRow>& rows, int bacnetType);
KeyGap bacnetGap(const QList<BACnetWriteRow>& rows, int bacnetType);
// A rule takes part (is checked and compiled) when its Enable is ticked: isTickedText().
bool isEnabled(const BACnetReadRow& row);
bool isEnabled(const BACnetWriteRow& row);

// "<file>: BACnet_Read rule n: Enable "y" is read as Y" for every check-box text of a rule that is
// neither "Y" nor "N" and reaches the device (Enable, Enable_Destination, OnChange, OnTimer):
// what such a text was taken for.
QStringList bacnetOddTexts(const BACnetAccessData& data, int bacnetType, const QString& path);

// What reading the file found, besides the rows.
struct BACnetAccessLoad {
    BACnetAccessData data;
    XmlLoad::Status status = XmlLoad::Status::Missing;
    QString xmlProblem; // XmlLoad::describe(path) when the file is unreadable or malformed
    XmlLoad file; // how the document read, with the parser's message, line and column
    bool readListMissing = false; // the file was read but has no BACnet_Read
    bool writeListMissing = false; // ... no BACnet_Write
    int readRowsDropped = 0; // rows beyond 512
    int writeRowsDropped = 0;
    // For each write row read: the file gives it no PollTime attribute. A timed write without
    // one has period 0, while a PollTime that is no number has the default 1000.
    QList<bool> writePollTimeAbsent;

    // True when nothing needs telling: no file, or a well-formed file with both lists in range.
    bool clean() const;
    // One text for the user that names every problem; empty when clean().
    QString problem(const QString& path) const;
};

// Reads the file in one pass: the child elements of each list, whatever their name, up to 512,
// each attribute on its own with its default; the attributes no field names go to the row's kept. A missing file gives two empty lists and no
// problem. Never fails: what could be read is returned.
BACnetAccessLoad loadBACnetAccess(const QString& path);
// The same rules for bytes already in memory (a file that exists).
BACnetAccessLoad parseBACnetAccess(const QByteArray& bytes);

// The document bytes: root, both lists (each rule a "row", each list stopping at its first row
// with an empty key field), every attribute in file order, then the rule's kept ones; the root's
// kept elements after the lists; then the version comment. UTF-8, no declaration.
QByteArray bacnetAccessBytes(const BACnetAccessData& data, int bacnetType);

// Writes the file atomically.
SaveResult saveBACnetAccess(const QString& path, const BACnetAccessData& data, int bacnetType);

} // namespace tarvex
