#pragma once
// Language table indices of the report (210 - 229, 250 - 279, 285 - 287, 160 - 199, and the
// Report button's 29, 30, 74, 75 in the main window's block); the map's are in
// configuration/ConfigurationTexts.h.
// The numbers are those of the language files: they never change.

#include "configuration/ConfigurationTexts.h"

namespace tarvex {

// The report (210 - 229, 250 - 279, 285 - 287).
namespace ReportText {
enum : int {
    Title = 210, // "Commissioning Report"
    Configuration = 211,
    Date = 212,
    Program = 213,
    Folder = 214,
    Problems = 215, // heading of what the checks and readers found
    ChecksPass = 216,
    Files = 217,
    File = 218,
    LastChanged = 219,
    FileMissing = 220, // "missing: the defaults apply"
    Communication = 221,
    Setting = 222,
    Value = 223,
    GatewayNotUsed = 224,
    Yes = 225,
    No = 226,
    NoChoice = 227,
    DaliDevices = 228,
    AddressesInUse = 229, // "%d of 64 short addresses in use"
    ShortAddress = 250,
    SetAccessRules = 251,
    Functions = 252,
    FunctionChains = 253,
    StartedBy = 254, // "started by"
    ChainBackTo = 255, // "back to %d"
    NoSuchFunction = 256, // "%d (no such function)"
    BACnetReadPoints = 257,
    BACnetWritePoints = 258,
    Destination = 259,
    None = 260, // "none"
    CompiledImages = 261,
    Image = 262,
    Size = 263,
    Bytes = 264, // "%d bytes"
    Checksum = 265,
    InBinFolder = 266,
    SameAsCompiled = 267,
    DiffersFromCompiled = 268,
    NotInBinFolder = 269,
    NotCompiled = 270, // followed by the compiler's reason
    BACnetRecords = 271,
    InputRules = 272,
    FunctionRules = 273,
    DataArraySizeLabel = 274,
    Page = 275, // "Page %d of %d"
    NotWritten = 276, // "The report could not be written: "
    NoChecksum = 277, // for bank2.bin, which carries none
    MapConflicts = 285, // "Conflicts in the internal data array: %d"
    StartBreakAddresses = 286, // "Start Break dimming at short addresses: %s"
    Event = 287, // the Event column of the set-access rules
    NoParGen = 288, // "ParGen.xml is missing: the images keep the converter's initial settings (IP address %s)."
};
} // namespace ReportText

} // namespace tarvex

namespace tarvex {

// The report's pages, summary, pictures and sign-off (160 - 199).
namespace ReportText {
enum : int {
    Summary = 160,
    Contents = 161,
    Continued = 162, // "(continued)"
    CutMark = 163, // "… %d more characters"
    Section = 164,
    PageColumn = 165, // the page column of the contents
    Checks = 166,
    ProblemCount = 167, // "Problems found: %d"
    PlacesInUse = 168,
    ChecksumOf = 169, // "Checksum of %s"
    InUse = 170,
    NotInUse = 171,
    ByInput = 172, // a place a DALI-2 input rule writes
    ByRead = 173,
    ReadByWrite = 174,
    InConflict = 175,
    FreePlace = 176,
    BeyondSize = 177,
    SignOff = 178,
    Engineer = 179,
    Signature = 180,
    RulesShown = 181, // "%d of %d rules take part"
    Writing = 182, // "Writing the report: page %d of %d"
    Cancel = 183,
    Preparing = 185, // "Reading the configuration…"
    ShownAbove = 186, // the end of a chain that runs on into one drawn before
};
} // namespace ReportText

// What the main window's Report button asks and says (ReportFlow), in the main window's block.
namespace ReportText {
enum : int {
    DialogTitle = 29, // the save dialog's title
    Filter = 30, // the save dialog's filter, "PDF files (*.pdf)"
    SavedAs = 74, // followed by the report's path
    OpenIt = 75, // "Open it now?"
};
} // namespace ReportText

} // namespace tarvex
