#pragma once
// Language table indices of the Set Communication window. The numbers are those of the language
// files: they never change. The messages of the checks are in ParGenChecks.cpp.

namespace tarvex {

namespace ParGenText {
enum : int {
    Title = 400,
    Description = 401,
    Ok = 402,
    Cancel = 403,
    CollapseHint = 409,
    ExpandHint = 410,
    UnfitRuleOne = 1217, // a type change leaves one BACnet rule with an address of the other type
    UnfitRules = 1218, // ... %d rules
    UnfitRulesRefused = 1219,
    UnfitRulesYes = 1220,
    UnfitRulesNo = 1221,
    OkHint = 425,
    CancelHint = 426,
    IpByteHint = 427, // four hints, one per byte
    SubnetByteHint = 431, // four
    GatewayEnableHint = 435,
    GatewayByteHint = 436, // four
    DaliGroup = 463,
    DaliConsolePort = 464,
    DaliConsolePortHint = 465,
    BACnetGroup = 481, // the address group's title for BACnet/IP
    IpAddress = 482,
    SubnetMask = 483,
    Gateway = 484,
    Port = 485,
    DeviceName = 486,
    DeviceIdentifier = 487,
    PortHint = 488,
    DeviceNameHint = 489,
    DeviceIdentifierHint = 490,
    TypeGroup = 588,
    Type = 589,
    EthernetUpdateGroup = 590, // the address group's title for the other types
    SerialGroup = 591,
    Baudrate = 592,
    Parity = 593,
    SerialDeviceName = 594,
    MacAddress = 595,
    MaxMaster = 596,
    MaxInfoFrames = 597,
    DeviceInstance = 598,
    Network = 599,
    DisableScan = 1290,
    DisableScanHint = 1291,
    EnableDali2 = 1292,
    EnableDali2Hint = 1293,
};
} // namespace ParGenText

} // namespace tarvex
