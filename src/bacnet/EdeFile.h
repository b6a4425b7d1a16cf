#pragma once
// BACnet EDE files (the semicolon-separated object lists vendors publish) and the rows an import
// adds to the BACnet rule tables.

#include "bacnet/BACnetAccessData.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvex {

// One object listed from an EDE file.
struct TBACnet_Var {
    QString keyname;
    int device_obj_instance = -1;
    QString object_name;
    int object_type = -1;
    int object_instance = -1;
    QString description;
    QString present_value_default;
    QString min_present_value;
    QString max_present_value;
    bool commandable = false;
    bool support_COV = false;
    QString hi_limit;
    QString low_limit;
    QString stete_text_reference;
    QString unit_code;
    QString vendor_specific_address; // column 16 and the rest of the line
    bool import = false;
    bool read = false;
    bool write = false;

    bool operator==(const TBACnet_Var&) const = default;
};

struct EdeLoad {
    enum class Status {
        Ok, // the data lines were read (the list may still be empty)
        Unreadable, // the file could not be read (error holds the reason)
        TooFewLines, // fewer than seven lines
        NoMandatoryLine, // no "mandatory" header line: nothing is listed
    };
    Status status = Status::Ok;
    QString error; // system error text for Unreadable
    int lineCount = 0;
    int dataStartLine = 0; // 1-based line of the first data line (0 when none)
    QList<TBACnet_Var> vars;

    bool ok() const { return status == Status::Ok; }
};

// Largest EDE file read; real ones are a few hundred kilobytes.
inline constexpr qint64 kEdeMaxFileSize = 64LL * 1024 * 1024;

// Load_EDE_File: reads an EDE file. UTF-8 when it starts with a byte order mark (UTF-16 as well),
// Windows-1252 otherwise; CR LF, LF or CR line ends. Objects of an unknown type are dropped;
// the others are marked import and read, and write when commandable.
EdeLoad Load_EDE_File(const QString& path);
// The same for bytes already in memory.
EdeLoad parseEde(const QByteArray& bytes);

// The texts the import writes for an EDE object type; empty text / 0 for a type it does not know.
QString Get_ObjType_EDE(int edeType);
QString Get_DataType_EDE(int edeType);
int Get_NumByte_EDE(int edeType);
bool isKnownEdeType(int edeType);

// How many rows an import added, and how many objects found no free row left.
struct EdeImportResult {
    int readAdded = 0;
    int writeAdded = 0;
    int readDropped = 0;
    int writeDropped = 0;
};

// The first free row of a table (1-based; kBACnetMaxRows + 1 when none is free) and the next free
// position (the largest Position + NByte of the used rows whose both are integers >= 0; 0 when none).
// A row is used when its key field is not empty: the address for BACnet types 0 and 1, the
// object type for the others.
struct EdeFreePlace {
    int row = 1;
    qint64 position = 0;
};
EdeFreePlace firstFreeReadPlace(const QList<BACnetReadRow>& rows, int bacnetType);
EdeFreePlace firstFreeWritePlace(const QList<BACnetWriteRow>& rows, int bacnetType);

// Adds one read row for each object marked import and read, and one write row for each marked
// import and write, from the first free row of each table downward (overwriting what those rows
// hold), with consecutive positions. The row lists are the tables' rows from row 1; they grow as
// needed up to kBACnetMaxRows. address goes into the address column (left empty for BACnet types
// other than 0 and 1, which keep that column empty).
EdeImportResult Add_EDE_Rows(
    BACnetAccessData& tables, const QList<TBACnet_Var>& vars, const QString& address, int bacnetType);

} // namespace tarvex
