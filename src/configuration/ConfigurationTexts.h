#pragma once
// Language table indices of the map of the internal data array (230 - 249, 280 - 285).
// The numbers are those of the language files: they never change.

namespace tarvex {

namespace MapText {
enum : int {
    Place = 230,
    WrittenBy = 231,
    ReadBy = 232,
    Conflict = 233,
    OnePlace = 234, // "Place %d"
    Places = 235, // "Places %d to %d"
    TwoWriters = 236,
    Unwritten = 237,
    BeyondArray = 238, // "... whose last place is %d"
    BeyondSize = 239, // "... of %d places that bank1.bin gives"
    DaliTargets = 240,
    Target = 241,
    Unplaced = 242,
    Conflicts = 243,
    NoConflict = 244,
    DataArray = 245,
    DataArraySize = 246, // "... in bank1.bin: %d places"
    DataArraySizeUnknown = 247,
    UnplacedToPlace0 = 248,
    UnplacedToDevice0 = 249,
    NoPlaceUsed = 280,
    PlaceOrTarget = 281, // the first heading of the Data array page
    // The tables as the map names a rule: "Set Access 2", "BACnet Read 3", "BACnet Write 1".
    SetAccessName = 282,
    BACnetReadName = 283,
    BACnetWriteName = 284,
    // Before Set BACnet Access saves or an update starts (texts of the main block).
    ConflictWarningOne = 70,
    ConflictWarning = 71, // "... has %d conflicts:"
    SaveAnyway = 72,
    UpdateAnyway = 73,
};
} // namespace MapText

} // namespace tarvex
