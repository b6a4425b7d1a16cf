#pragma once
// The two DALI files of a configuration: DALI_Access.xml (the 64 short addresses) and
// DALI2_Access.xml (the function rules and the set-access rules).

#include "common/xml.h"
#include "dali/DaliAccessData.h"
#include "dali/DaliColumns.h"

#include <QString>
#include <QStringList>

namespace tarvex {

inline const QString kDaliAccessRoot = QStringLiteral("DALI_Access");
inline const QString kDali2AccessRoot = QStringLiteral("DALI2_Access");
inline const QString kDali2FunctionsList = QStringLiteral("DALI2_Functions_Rules");
inline const QString kDali2SetAccessList = QStringLiteral("DALI2_SetAccess_Rules");

// The elements of DALI_Access.xml for short address n (0 to 63), one per device-table column
// (kDeviceColumns): its name, and its text as the file and the CSV store it ("1"/"0" for a check
// box). takeDeviceElementText is the reader's side: a check box is ticked only by exactly "1".
QString deviceElementName(const DeviceColumn& column, int n);
QString deviceElementText(const DeviceColumn& column, const DaliDeviceSettings& settings);
void takeDeviceElementText(const DeviceColumn& column, DaliDeviceSettings& settings, const QString& text);
// DALI_ID_DEVICE_<n>_DIMMING_MODE: "Start Break" for start-break dimming. No window shows it; the
// file keeps it among its other elements.
QString daliDimmingKey(int n);
inline const QString kDimmingStartBreak = QStringLiteral("Start Break");
// Whether short address n dims with a start break, by the kept elements of DALI_Access.xml.
bool startBreakDimming(const XmlKept& others, int n);

struct DaliDevicesRead {
    DaliDevices devices{}; // what could be read; defaults elsewhere
    XmlKept others; // the root's other elements with a text of their own, in file order
    XmlLoad::Status status = XmlLoad::Status::Missing;
    QString error; // "<file>: <fault>" when the file exists but cannot be read
    XmlLoad file; // how the document read, with the parser's message, line and column

    bool failed() const { return !error.isEmpty(); }
};

// loadDaliDevices: an address is in use only when DALI_ID_DEVICE_<n> holds exactly "1".
// DALI_ID_DEVICE_<n>_MIN_MAN_VALUE present: set only for exactly "1"; absent: the default.
// DALI_ID_DEVICE_<n>_RECALL_LEVEL present: recallLevelOrNone of its text; absent: the default.
// The root is the first top-level element, whatever its name. A missing file gives every address
// unused with the defaults, and no error; an unreadable or malformed one the same, with an error.
DaliDevicesRead loadDaliDevices(const QString& path, const DaliDeviceDefaults& defaults = {});

// saveDaliDevices: all 192 elements, address 0 to 63, each as use, _MIN_MAN_VALUE ("1"/"0")
// and _RECALL_LEVEL (the text as held), then the others as they were read, then the version
// comment; saved atomically.
SaveResult saveDaliDevices(const QString& path, const DaliDevices& devices, const XmlKept& others = {});

struct Dali2RulesRead {
    QList<FunctionRule> functions; // row i of the file is function i+1; at most 255
    QList<SetAccessRule> rules; // at most 256
    // What the file holds around the rules, kept as read (DaliAccessData's Dali2 fields).
    XmlKept rootAttributes;
    XmlKept functionListAttributes;
    XmlKept setAccessListAttributes;
    XmlKept otherElements;
    // For each of rules: the file gives it no Position attribute (the device takes place 0).
    QList<bool> positionAbsent;
    XmlLoad::Status status = XmlLoad::Status::Missing;
    XmlLoad file; // how the document read, with the parser's message, line and column
    // Empty when everything could be read. Otherwise one text naming the file and the faults:
    // not readable, not well-formed (line and column), a missing DALI2_Access,
    // DALI2_Functions_Rules or DALI2_SetAccess_Rules, rows beyond the tables' size (left out), an
    // enabled set-access rule without a Function attribute, or an enabled sensor rule without a
    // NumBytes attribute (the device could not be told what to run, or how many bytes to take).
    QString error;
    // "<file>: set-access rule n: Enable "y" is read as Y" for each rule whose Enable is neither
    // "Y" nor "N": what such a text was taken for; and one note when there are more functions than
    // the window shows (they compile, but the window's OK would drop them).
    QStringList notes;

    bool failed() const { return !error.isEmpty(); }
};

// loadDali2Rules: DALI2_Access is looked up by name among the top-level elements, the two
// lists by name among its children, and every child element of a list, whatever its name, is a
// rule, in order. An absent attribute reads as empty; Enable absent reads as "Y", and its text
// has the check-box meaning (isTickedText: "Y" in either case, blanks around ignored). Attributes
// of other names are kept with the rule.
Dali2RulesRead loadDali2Rules(const QString& path);

// saveDali2Rules: both lists, always, functions first, each rule as a "row". Each list is
// written from its first row down to, not including, the first row whose key (Function /
// DeviceSensor) is empty after trimming; every attribute in its fixed order, texts unchanged,
// Enable as "Y" / "N", then the rule's kept attributes as they were read.
SaveResult saveDali2Rules(const QString& path, const QList<FunctionRule>& functions, const QList<SetAccessRule>& rules,
    const DaliAccessData& around = {});

// The Position texts of the enabled set-access rules, in file order, for the BACnet write table:
// the rules as the DALI Access window and the compiler take them (the "row" elements down to the
// first empty DeviceSensor, at most 256, Enable ticked or absent). A rule without Position adds
// nothing; empty and duplicate texts are kept.
struct Dali2PositionsRead {
    QStringList positions;
    QStringList numBytes; // the NumBytes text of the same rows, in the same order ("" when absent)
    QStringList mnemonics; // ... and their Mnemonic
    XmlLoad::Status status = XmlLoad::Status::Missing;
    QString error; // as in Dali2RulesRead (without the row-count fault)

    bool failed() const { return !error.isEmpty(); }
};
Dali2PositionsRead readDali2Positions(const QString& path);

// Both files into one model (the window's and the command-line check's reading).
struct DaliAccessRead {
    DaliAccessData data;
    QStringList errors; // at most one per file, device file first
    QStringList notes; // the rules file's notes (Dali2RulesRead::notes)
    XmlLoad::Status deviceStatus = XmlLoad::Status::Missing;
    XmlLoad::Status rulesStatus = XmlLoad::Status::Missing;
};
DaliAccessRead loadDaliAccess(
    const QString& deviceFile, const QString& rulesFile, const DaliDeviceDefaults& defaults = {});
// The same model from the two files read on their own.
DaliAccessRead joinDaliReads(const DaliDevicesRead& devices, const Dali2RulesRead& rules);

// Writes both files of one OK together (saveFilesTogether): both are replaced or neither is, so
// new devices never stand beside old rules. error is "<file>: <system error text>" for the file
// that could not be written; incomplete: the other one was replaced and could not be put back.
struct DaliAccessSave {
    bool ok = true;
    QString failedFile;
    QString error;
    bool incomplete = false;
};
DaliAccessSave saveDaliAccess(const QString& deviceFile, const QString& rulesFile, const DaliAccessData& data);

} // namespace tarvex
