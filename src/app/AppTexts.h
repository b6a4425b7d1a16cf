#pragma once
// Language table indices of the shell's windows, one block per window. The numbers are those of
// the language files: they never change.

namespace tarvex {

namespace MainText {
enum : int {
    Begin = 0,
    Step1 = 1, // "Step 1" .. "Step 8" follow in order
    NoConfiguration = 9,
    UseStep1 = 10,
    OpenedConfiguration = 11,
    InfoHint = 12,
    OptionsHint = 13,
    CloseHint = 14,
    NewConfiguration = 15,
    OpenConfiguration = 16,
    UpdateDevice = 17,
    ProjectNotValid = 18,
    NewVersion = 19,
    SetCommunication = 20,
    DaliAccess = 21,
    NewConfigurationHint = 22,
    OpenConfigurationHint = 23,
    SetCommunicationHint = 24,
    DaliAccessHint = 25,
    UpdateDeviceHint = 26,
    Report = 27, // the Report button below the separator
    ReportHint = 28,
    // 29, 30, 74 and 75: what the Report button's flow asks and says (ReportText in
    // report/ReportTexts.h)
};
} // namespace MainText

namespace NewConfigurationText {
enum : int {
    Title = 100,
    Description = 101,
    Name = 102,
    Ok = 103,
    Cancel = 104,
    NameInvalid = 105,
    NameExists = 106,
    NameEmpty = 107,
    NameHint = 108,
    OkHint = 109,
    CancelHint = 110,
    CannotCreate = 111, // followed by the system's reason
    NameIsAFile = 112,
};
} // namespace NewConfigurationText

namespace OpenConfigurationText {
enum : int {
    Title = 200,
    Description = 201,
    List = 202,
    Ok = 203,
    Cancel = 204,
    ListHint = 205,
    OkHint = 206,
    CancelHint = 207,
    Gone = 208, // followed by the configuration's name
    CannotRead = 209, // followed by the folder and the system's reason
};
} // namespace OpenConfigurationText

namespace OptionsText {
enum : int {
    Title = 300,
    Description = 301,
    LanguagePage = 302,
    ConnectionPage = 303,
    SelectedLanguage = 304, // followed by the language's name
    Page = 305, // "Page " n " / " count
    PageOf = 306,
    Previous = 307,
    Next = 308,
    EnableInternet = 309,
    CheckAtStart = 310,
    CheckUpdate = 311,
    Ok = 312,
    Cancel = 313,
    NewVersion = 314,
    NoUpdate = 315,
    ChangeLanguageFrom = 316, // from old " to " new "?"
    ChangeLanguageTo = 317,
    ChangeLanguageEnd = 318,
    SoftwarePage = 319,
    JumpFieldTables = 320,
    DoubleClickAutoSize = 321,
};
} // namespace OptionsText

// What the start says when the program's data folder cannot be made.
namespace ProgramStartText {
enum : int {
    DataFolderMissing = 47, // followed by the folder
    DataFolderConsequence = 48,
};
} // namespace ProgramStartText

// The buttons of every message and question box.
namespace MessageBoxText {
enum : int {
    Yes = 31,
    No = 32,
    Ok = 33,
    Cancel = 34,
};
} // namespace MessageBoxText

} // namespace tarvex
