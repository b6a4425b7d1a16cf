#pragma once
// Small configurations written as files, for the tests and pictures of several windows.

#include "program/FolderModel.h"

namespace tarvex::testing {

// BACnet/IP; a light sensor's two bytes at places 4 and 5 and a lamp at 9 (the data array: 10
// places); a BACnet read rule writes place 5 too, a write rule takes its value from 4.
void writeSharedPlaceConfiguration(const FolderModel& folders);

} // namespace tarvex::testing
