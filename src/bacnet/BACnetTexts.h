#pragma once
// Language table indices of the Set BACnet Access and Import BACnet EDE File windows, one block
// per window. The numbers are those of the language files: they never change. The table headings
// and each column's check message are listed with their columns in BACnetColumns.h, the other
// messages of the checks in BACnetChecks.cpp.

namespace tarvex {

namespace BACnetAccessText {
enum : int {
    Title = 1400,
    Description = 1401,
    Ok = 1402,
    Cancel = 1403,
    DeleteRow = 1404,
    InsertRow = 1405,
    ReadPage = 1406,
    WritePage = 1407,
    DeleteRowQuestion = 1436, // followed by the row
    TypeMissing = 1457,
    ImportEde = 1459,
    ScanNetwork = 1493, // the buttons that open the BACnet/IP windows
    Verify = 1494,
    DataArrayPage = 1495, // the caption of the Data array page
    DataArrayDescription = 1496, // what the page shows, above its table
    DataArrayNote = 1499, // "Note: %s", for what is worth a look but no conflict
};
} // namespace BACnetAccessText

namespace ImportEdeText {
enum : int {
    Title = 1600,
    Description = 1601,
    Ok = 1602,
    Cancel = 1603,
    Number = 1604, // the headings of the selection table, in column order, up to Commandable
    Import = 1605,
    Read = 1606,
    Write = 1607,
    Name = 1608,
    ObjectType = 1609,
    Instance = 1610,
    ObjectDescription = 1611,
    Commandable = 1612,
    ReadOnlyLine = 1613, // "Error line " row, then ReadOnlyEnd
    ReadOnlyEnd = 1614,
    TooFewLines = 1615,
    IpAddressWrong = 1616,
    SlaveIdWrong = 1617,
    IpAddress = 1618,
    SlaveId = 1619,
    NoMandatoryLine = 1620,
    Unreadable = 1621, // followed by the system's reason
    WriteRefusedBefore = 1622, // "!! Objects of type ", the type's name, then WriteRefusedAfter
    WriteRefusedAfter = 1623,
    AlreadyInTables = 1624, // "%d of the chosen objects are already in the tables ..."
    NotAdded = 1625, // "... Not added for reading: %d, for writing: %d"
    WriteRuleNotEnabled = 1640, // one imported write rule waits for its Position
    WriteRulesNotEnabled = 1641, // %d of them
    AlreadyInTablesYes = 1642, // the answers to AlreadyInTables
    AlreadyInTablesNo = 1643,
    AlreadyInTablesOne = 1644, // AlreadyInTables for one object
    NoObjects = 1626,
    Unit = 1627, // the Unit heading
    Filter = 1628, // the label of the filter box
    FilterHint = 1629,
    Shown = 1630, // "%d of %d objects shown"
    SelectAll = 1680,
    UnselectAll = 1681,
    FileKind = 1682, // the files the open-file dialog lists, before their pattern
    StateTextFile = 1683, // a companion file of an EDE set chosen: what it is, %s the file wanted
    UnitTextFile = 1684,
    ObjectTypeFile = 1685,
    WantedEdeFile = 1686, // the file wanted, when the companion's name does not tell it
    Device = 1687, // the heading of the device object instance, and the label of the device choice
    Keyname = 1688,
    AllDevices = 1689, // the first entry of the device choice
    DeviceEntry = 1690, // "Device %d (%d objects)"
    SeveralDevices = 1691, // "... belong to %d devices ..."
    DeviceHint = 1692,
    // Objects left out: the intro, then one LeftOutLine per object ("line %d: %s").
    LeftOutIntro = 60,
    LeftOutLine = 61,
    // Lines with a quote that does not close: the intro, then one per line ("line %d").
    UnclosedQuoteIntro = 1631,
    UnclosedQuoteLine = 1632,
};
} // namespace ImportEdeText

} // namespace tarvex
