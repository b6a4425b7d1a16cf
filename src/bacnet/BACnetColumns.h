#pragma once
// The columns of the two BACnet rule tables, each declared once. The row types' field lists, the
// file's attributes, the grids, the CSV layouts, the headings and the window's widths and colours
// are all read from these tables.

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetVocabulary.h"
#include "tables/RuleColumns.h"

namespace tarvex {

// Column 0 of both tables: the row number.
inline constexpr int kRowNumberWidth = 32;
inline constexpr int kReadNumberHeading = 1408;
inline constexpr int kWriteNumberHeading = 1420;
// The Address column is headed "IP Address" (the table's heading) except for BACnet type 1, and
// so is its check's message.
inline constexpr int kReadSlaveIdHeading = 1410;
inline constexpr int kWriteSlaveIdHeading = 1422;
inline constexpr int kReadSlaveIdFault = 1439;
inline constexpr int kWriteSlaveIdFault = 1448;

// The key column of both tables for a BACnet type: the Address, or the Object Type for the types
// without an address. A row whose key is empty ends its table.
static_assert(int(ReadCol::Address) == int(WriteCol::Address) && int(ReadCol::ObjectType) == int(WriteCol::ObjectType));
inline int keyColumnFor(int bacnetType)
{
    return keyIsUsedAsAddress(bacnetType) ? int(ReadCol::Address) : int(ReadCol::ObjectType);
}

namespace bacnetcolumns {
using K = ColumnKind;
using G = ColumnGroup;
using R = BACnetReadRow;
using W = BACnetWriteRow;
namespace A = BACnetAttr;
} // namespace bacnetcolumns

// column, field, attribute, heading, kind, list, hidden, width, colour group, hint (none), the
// check's message. The destination address has several messages (BACnetChecks.cpp), by its length.
inline constexpr ColumnTable<BACnetReadRow, BACnetReadRow::kFieldCount> kReadColumns = [] {
    using namespace bacnetcolumns;
    return ColumnTable<R, R::kFieldCount>{{
        {ReadCol::Enable, &R::Enable, A::Enable, 1490, K::CheckBox, nullptr, false, 45, G::Switch},
        {ReadCol::Address, &R::IP_Address_Slave_ID, A::IP_Address_Slave_ID, 1409, K::Text, nullptr, false, 90,
            G::Identity, -1, 1438},
        {ReadCol::ObjectType, &R::Object_Type, A::Object_Type, 1411, K::PickListText, readObjectTypeNames, false, 125,
            G::Identity, -1, 1440},
        {ReadCol::Instance, &R::Instance, A::Instance, 1412, K::Text, nullptr, false, 56, G::Identity, -1, 1441},
        {ReadCol::Property, &R::Property, A::Property, 1413, K::PickListText, readPropertyNames, false, 115,
            G::Identity, -1, 1442},
        {ReadCol::NumByte, &R::NumByte, A::NumByte, 1414, K::Text, nullptr, false, 45, G::Identity, -1, 1443},
        {ReadCol::EnDest, &R::Enable_Destination, A::Enable_Destination, 1462, K::CheckBox, nullptr, false, 50,
            G::Route},
        {ReadCol::DNet, &R::Destination_Network, A::Destination_Network, 1463, K::Text, nullptr, false, 45, G::Route,
            -1, 1470},
        {ReadCol::DLen, &R::Destination_Length, A::Destination_Length, 1464, K::PickList, destinationLengthNames, false,
            45, G::Route, -1, 1471},
        {ReadCol::DAdd, &R::Destination_Address, A::Destination_Address, 1465, K::Text, nullptr, false, 60, G::Route},
        {ReadCol::PollTime, &R::PollTime, A::PollTime, 1415, K::Text, nullptr, false, 58, G::Timing, -1, 1444},
        {ReadCol::MaxErr, &R::MaxError, A::MaxError, 1416, K::Text, nullptr, false, 50, G::Limit, -1, 1445},
        {ReadCol::Position, &R::Position, A::Position, 1417, K::PickList, readPositionNames, false, 112, G::Target, -1,
            1492},
        // Start Bit, Swap and Convertion are kept and saved, but not used by the device.
        {ReadCol::StartBit, &R::StartBit, A::StartBit, 1418, K::PickList, startBitNames, true, 56, G::Target},
        {ReadCol::Swap, &R::Swap, A::Swap, 1460, K::CheckBox, nullptr, true, 38, G::Switch},
        {ReadCol::Conversion, &R::ConvertFrom, A::ConvertFrom, 1480, K::PickList, readConvertNames, true, 115,
            G::Switch},
        {ReadCol::Mnemonic, &R::Mnemonic, A::Mnemonic, 1419, K::Text, nullptr, false, 345, G::Plain},
    }};
}();
static_assert(columnsAreSound(kReadColumns, ReadCol::Kept));

inline constexpr ColumnTable<BACnetWriteRow, BACnetWriteRow::kFieldCount> kWriteColumns = [] {
    using namespace bacnetcolumns;
    return ColumnTable<W, W::kFieldCount>{{
        {WriteCol::Enable, &W::Enable, A::Enable, 1491, K::CheckBox, nullptr, false, 45, G::Switch},
        {WriteCol::Address, &W::IP_Address_Slave_ID, A::IP_Address_Slave_ID, 1421, K::Text, nullptr, false, 90,
            G::Identity, -1, 1447},
        {WriteCol::ObjectType, &W::Object_Type, A::Object_Type, 1423, K::PickListText, writeObjectTypeNames, false, 125,
            G::Identity, -1, 1449},
        {WriteCol::DataType, &W::Data_Type, A::Data_Type, 1424, K::PickList, dataTypeNames, false, 100, G::Identity, -1,
            1452},
        {WriteCol::Instance, &W::Instance, A::Instance, 1425, K::Text, nullptr, false, 56, G::Identity, -1, 1450},
        {WriteCol::Property, &W::Property, A::Property, 1426, K::PickListText, writePropertyNames, false, 100,
            G::Identity, -1, 1451},
        {WriteCol::Priority, &W::Priority, A::Priority, 1427, K::Text, nullptr, false, 56, G::Identity, -1, 1453},
        {WriteCol::NumByte, &W::NumByte, A::NumByte, 1428, K::Text, nullptr, false, 45, G::Identity, -1, 1454},
        {WriteCol::EnDest, &W::Enable_Destination, A::Enable_Destination, 1466, K::CheckBox, nullptr, false, 50,
            G::Route},
        {WriteCol::DNet, &W::Destination_Network, A::Destination_Network, 1467, K::Text, nullptr, false, 45, G::Route,
            -1, 1475},
        {WriteCol::DLen, &W::Destination_Length, A::Destination_Length, 1468, K::PickList, destinationLengthNames,
            false, 45, G::Route, -1, 1476},
        {WriteCol::DAdd, &W::Destination_Address, A::Destination_Address, 1469, K::Text, nullptr, false, 60, G::Route},
        {WriteCol::Change, &W::OnChange, A::OnChange, 1429, K::CheckBox, nullptr, false, 55, G::Timing},
        {WriteCol::Timer, &W::OnTimer, A::OnTimer, 1430, K::CheckBox, nullptr, false, 45, G::Timing},
        {WriteCol::PollTime, &W::PollTime, A::PollTime, 1431, K::Text, nullptr, false, 58, G::Timing, -1, 1455},
        {WriteCol::MaxErr, &W::MaxError, A::MaxError, 1432, K::Text, nullptr, false, 50, G::Limit, -1, 1456},
        // The write Position list is the devices, then the DALI-2 positions (setPositionLists).
        {WriteCol::Position, &W::Position, A::Position, 1433, K::PickList, devicePositionNames, false, 112, G::Target,
            -1, 1492},
        {WriteCol::StartBit, &W::StartBit, A::StartBit, 1434, K::PickList, startBitNames, true, 56, G::Target},
        {WriteCol::Swap, &W::Swap, A::Swap, 1461, K::CheckBox, nullptr, true, 38, G::Switch},
        {WriteCol::Conversion, &W::ConvertFrom, A::ConvertFrom, 1481, K::PickList, writeConvertNames, true, 115,
            G::Switch},
        {WriteCol::Mnemonic, &W::Mnemonic, A::Mnemonic, 1435, K::Text, nullptr, false, 66, G::Plain},
    }};
}();
static_assert(columnsAreSound(kWriteColumns, WriteCol::Kept));

} // namespace tarvex
