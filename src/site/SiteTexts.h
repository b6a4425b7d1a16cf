#pragma once
// Language table indices of the site of many configurations and of comparing two (322 - 379).
// The numbers are those of the language files: they never change.

namespace tarvex {

namespace SiteText {
enum : int {
    Title = 322, // the Site window's caption
    Description = 323,
    Button = 324, // Btn_Site on the main window
    ButtonHint = 325,
    Name = 326, // the list's columns
    Address = 327,
    Instance = 328,
    Type = 329,
    Rules = 330,
    Status = 331,
    LastChange = 332,
    StatusOk = 333,
    StatusCheckFails = 334,
    StatusConflict = 335,
    StatusWorking = 336,
    Close = 337,
    Progress = 338, // "%d of %d configurations"
    ListHint = 339,
    MessagesTitle = 340, // "Messages of %s"
    NoMessage = 341,
    SameIpAddress = 342, // "Same IP address %s: %s"
    SameDeviceInstance = 343, // "Same BACnet device instance %s: %s"
    SameMstpMac = 344, // "Same MS/TP MAC address on one network, %s: %s"
    SameObjectWritten = 345, // "Same slave object and property written, %s: %s"
    RulesCount = 346, // "%d read, %d write, %d DALI-2"
    NoConfiguration = 347,
    MstpAddress = 348, // "MAC %s, network %s"
    OtherType = 349, // "type %d"
    MapConflict = 350, // a conflict of the data-array map, followed by its text
    CompileFails = 351, // followed by the compiler's message
    Refresh = 352,
    RefreshHint = 353,
    Summary = 354, // "%d configurations, %d with a failing check, %d conflicts between them"
    WriteRows = 355, // "write rules %s" (their rows)
};
} // namespace SiteText

namespace CompareText {
enum : int {
    Button = 360, // Btn_Compare in Open Configuration
    ButtonHint = 361,
    Title = 362,
    Description = 363, // "%s against the open %s"
    Communication = 364, // the groups
    DaliDevices = 365,
    SetAccessRules = 366,
    Functions = 367,
    ReadRules = 368,
    WriteRules = 369,
    Images = 370,
    NoDifference = 371,
    Added = 372,
    Removed = 373,
    Changed = 374,
    NoneOpen = 375,
    SameConfiguration = 376,
    Close = 377,
    NotCompiled = 378, // followed by the compiler's message
    Differences = 379, // "%d differences"
};
} // namespace CompareText

} // namespace tarvex
