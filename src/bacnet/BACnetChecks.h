#pragma once
// The checks of the BACnet read and write rules, run before the rules are saved.
// Pure functions of the texts: they never change a cell and never show anything.

#include "bacnet/BACnetAccessData.h"
#include "common/check.h"
#include "tables/KeyGaps.h"

#include <QString>

namespace tarvex {

class LanguageTable;

// objectTypeCheckCode: the checks' own code of an object type name (trimmed, any letter case),
// or of a proprietary number 128 .. 1023 (the number itself); -1 when the text is not accepted
// in that table.
int objectTypeCheckCode(const QString& text, BACnetTable table);

// propertyCheckCode: the property code for a name allowed in that table with the object code
// objectCode (its byte count; 100 for "Present Value (85)") or 200 for a proprietary number
// 512 .. 4184303; -1 otherwise.
int propertyCheckCode(const QString& text, BACnetTable table, int objectCode);

// checkWriteDataType: 0 when the write data type fits the object and property, -1 when it does not.
int checkWriteDataType(const QString& text, int objectCode, int propertyCode);

// presentValueDataType: the one data type a present value of this object type takes
// ("Unsigned Int", "Signed Int", "Real", "Double", "Enumerated"); empty when there is none.
QString presentValueDataType(int objectCode);

// True when the text is one of the data type names (trimmed, any letter case).
bool isDataTypeName(const QString& text);

// maxNumBytes: the largest NByte for a data type name (255 for an unknown name).
int maxNumBytes(const QString& dataType);

// checkDestinationAddress: an "M" destination address of numBytes bytes, "b1,b2,...". Answers 0 when it
// passes, else the language text index of the failure (read or write text by inRead).
int checkDestinationAddress(const QString& values, int numBytes, bool inRead);

// Checks the rules of the read table, then of the write table (each table's rows down to its
// first empty key); rules whose Enable is not ticked are skipped. Every text of an enabled rule
// that reaches the device image is checked, so each compiles as what it says: besides the rule
// checks, a proprietary property fits the image's 16 bits, a write rule's data type is one of the
// list, and the Position names a DALI target (isReadPosition, isWritePosition). The first failure
// names its table, row and cell; its message is the table prefix, the row number and the text
// (and its detail).
CheckResult checkBACnetAccess(const BACnetAccessData& data, int bacnetType, const LanguageTable& lang);

// Whether a slave address fits that BACnet type: an IPv4 address for BACnet/IP, a slave ID of
// 0 - 254 for MS/TP; any address for the other types. The text is read as it stands: the table
// checks give it their trimmed cell, the EDE import its address box.
enum class SlaveAddressFault { None, IpAddress, SlaveId };
SlaveAddressFault slaveAddressFault(const QString& address, int bacnetType);

// The rules of both tables, enabled or not, whose slave address does not fit that BACnet type
// (an IPv4 address for BACnet/IP, 0 - 254 for MS/TP; any address for the other types).
qsizetype rulesWithUnfitAddress(const BACnetAccessData& data, int bacnetType);

// The gaps of the two tables, read first, each named by its page and its key column's heading.
QList<TableGap> bacnetGaps(const BACnetAccessData& data, int bacnetType, const LanguageTable& lang);

// readPropertyHint: the hint over a read row's Property cell: the property's byte count, or for the
// present value the byte count of the object type's value; empty when there is nothing to say.
QString readPropertyHint(const QString& objectType, const QString& property);

} // namespace tarvex
