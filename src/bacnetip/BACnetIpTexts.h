#pragma once
// Language table indices of the Scan Network and Verify windows. The numbers are those of the
// language files: they never change.

namespace tarvex {

namespace ScanText {
enum : int {
    Title = 1650,
    Description = 1651,
    Addresses = 1652, // the label of the address box
    AddressesHint = 1653,
    Scan = 1654,
    Cancel = 1655,
    ReadObjects = 1656,
    Close = 1657,
    Instance = 1658, // the headings of the device list, in column order
    Address = 1659,
    MaxApdu = 1660,
    Segmentation = 1661,
    Vendor = 1662,
    Mstp = 1663, // MS/TP slaves cannot be reached from a PC
    PortTaken = 1664, // %d: the port listened on instead
    Scanning = 1665,
    Found = 1666, // %d devices
    NoDevice = 1667,
    Reading = 1668, // %d of %d
    ReadFailed = 1669, // %s: why
    ChooseDevice = 1670,
    BadAddresses = 1671, // %s: the text that is not an address
    NoPort = 1672, // %s: why
    Cancelled = 1673,
};
} // namespace ScanText

namespace VerifyText {
enum : int {
    Title = 113,
    Description = 114,
    Rule = 115, // the headings of the results, in column order
    Slave = 116,
    Object = 117,
    Status = 118,
    Value = 119,
    Cancel = 120,
    Close = 121,
    ReadRule = 122, // "Read %d"
    WriteRule = 123, // "Write %d"
    Summary = 124, // %d of %d rules OK
    Running = 125, // %d of %d rules read
    Ok = 126, // the statuses, in the order of VerifyStatus
    NoAnswer = 127,
    UnknownObject = 128,
    UnknownProperty = 129,
    TypeMismatch = 130,
    NotCommandable = 131,
    OutOfRange = 132,
    OtherError = 133,
    NotChecked = 134,
    Cancelled = 135,
    NoRules = 136,
    GoToRule = 137, // the hint of the table
    ReportHeading = 138, // the report's section
    ReportWhen = 139, // %s: the time; %d of %d rules OK
    ReportNone = 140,
    SaveFailed = 141, // %s: why
};
} // namespace VerifyText

} // namespace tarvex
