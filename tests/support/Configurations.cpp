/*
 * Writes three linked XML files to the paths the folder model gives, so that rules from DALI and
 * BACnet meet in the same places of the data array.
 */
#include "support/Configurations.h"

#include "support/Files.h"

namespace tarvex::testing {

void writeSharedPlaceConfiguration(const FolderModel& f)
{
    writeFile(f.parGenFile, "<Par_Gen><BACnet_Type>0</BACnet_Type></Par_Gen>");
    // Position counts from 0: the sensor's two bytes take 4 and 5, and the lamp's single byte at 9
    // makes the array 10 places long. The function list is empty, so both rows must keep "0 -
    // None".
    writeFile(f.dali2AccessFile,
        "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
        "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Light Sensor\" ChannelNumber=\"2\" Instance=\"0\" "
        "Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" Function=\"0 - None\" Position=\"4\" NumBytes=\"2\" "
        "Mnemonic=\"Lux\"/>"
        "<row Enable=\"Y\" DeviceSensor=\"Device\" Type=\"Led Lamp\" ChannelNumber=\"3\" Instance=\"0\" "
        "Command=\"0\" TimeSend=\"1000\" TimeOut=\"5000\" Function=\"0 - None\" Position=\"9\" NumBytes=\"1\" "
        "Mnemonic=\"Lamp\"/>"
        "</DALI2_SetAccess_Rules></DALI2_Access>");
    // Each rule moves one byte. The read rule lands on the sensor's second byte, the write rule
    // takes its first; moving either Position, or the sensor's, would end the sharing.
    writeFile(f.bacnetMasterAccessFile,
        "<BACnet_Master_Access><BACnet_Read><row Enable=\"Y\" IP_Address_Slave_ID=\"10.0.0.5\" "
        "Object_Type=\"Analog Value\" Instance=\"1\" Property=\"Present Value (85)\" NumByte=\"1\" PollTime=\"1000\" "
        "MaxError=\"0\" Position=\"5\" Mnemonic=\"Override\"/></BACnet_Read><BACnet_Write><row Enable=\"Y\" "
        "IP_Address_Slave_ID=\"10.0.0.5\" Object_Type=\"Analog Value\" Data_Type=\"Real\" Instance=\"2\" "
        "Property=\"Present Value (85)\" Priority=\"8\" NumByte=\"1\" PollTime=\"1000\" MaxError=\"0\" "
        "Position=\"4\" Mnemonic=\"Lux out\"/></BACnet_Write></BACnet_Master_Access>");
}

} // namespace tarvex::testing
