#pragma once
// Language table indices of the DALI Access window. The numbers are those of the language files:
// they never change. The table headings and hints are listed with their columns in DaliColumns.h,
// the messages of the checks in DaliChecks.cpp.

namespace tarvex {

namespace DaliText {
enum : int {
    Title = 600,
    Description = 601,
    Ok = 602,
    Cancel = 603,
    SelectAll = 604,
    ClearAll = 605,
    OkHint = 606,
    CancelHint = 607,
    SelectAllHint = 608,
    ClearAllHint = 609,
    DeviceName = 610, // "DALI ID Device 0" .. 63 follow in order
    DeleteRowQuestion = 2554, // %d: the row
    SelectDevicePage = 2555,
    SetAccessPage = 2556,
    FunctionsPage = 2557,
    NeitherFileChanged = 740, // after a failed save: both files as they were
    OneFileReplaced = 741, // %s: the file replaced, %s: the one that was not
    Dali2Off = 750, // %s: the check box, %s: the window it is in
    Dali2OffSaved = 751, // after Dali2Off at OK: the save goes on
};
} // namespace DaliText

} // namespace tarvex
