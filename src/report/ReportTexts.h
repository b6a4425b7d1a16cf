#pragma once
// Language table indices of the report and of the map of the internal data array (2600 - 2699).
// The numbers are those of the language files: they never change.

namespace tarvex {

// The report (2600 - 2619, 2640 - 2669).
namespace ReportText {
enum : int {
    Title = 2600, // "Commissioning Report"
    Configuration = 2601,
    Date = 2602,
    Program = 2603,
    Folder = 2604,
    Problems = 2605, // heading of what the checks and readers found
    ChecksPass = 2606,
    Files = 2607,
    File = 2608,
    LastChanged = 2609,
    FileMissing = 2610, // "missing: the defaults apply"
    Communication = 2611,
    Setting = 2612,
    Value = 2613,
    GatewayNotUsed = 2614,
    Yes = 2615,
    No = 2616,
    NoChoice = 2617,
    DaliDevices = 2618,
    AddressesInUse = 2619, // "%d of 64 short addresses in use"
    ShortAddress = 2640,
    SetAccessRules = 2641,
    Functions = 2642,
    FunctionChains = 2643,
    StartedBy = 2644, // "started by"
    ChainBackTo = 2645, // "back to %d"
    NoSuchFunction = 2646, // "%d (no such function)"
    BACnetReadPoints = 2647,
    BACnetWritePoints = 2648,
    Destination = 2649,
    None = 2650, // "none"
    CompiledImages = 2651,
    Image = 2652,
    Size = 2653,
    Bytes = 2654, // "%d bytes"
    Checksum = 2655,
    InBinFolder = 2656,
    SameAsCompiled = 2657,
    DiffersFromCompiled = 2658,
    NotInBinFolder = 2659,
    NotCompiled = 2660, // followed by the compiler's reason
    BACnetRecords = 2661,
    InputRules = 2662,
    FunctionRules = 2663,
    DataArraySizeLabel = 2664,
    Page = 2665, // "Page %d of %d"
    NotWritten = 2666, // "The report could not be written: "
    NoChecksum = 2667, // for bank2.bin, which carries none
    MapConflicts = 2675, // "Conflicts in the internal data array: %d"
};
} // namespace ReportText

// The map (2620 - 2639, 2670 - 2679).
namespace MapText {
enum : int {
    Place = 2620,
    WrittenBy = 2621,
    ReadBy = 2622,
    Conflict = 2623,
    OnePlace = 2624, // "Place %d"
    Places = 2625, // "Places %d to %d"
    TwoWriters = 2626,
    Unwritten = 2627,
    BeyondArray = 2628, // "... whose last place is %d"
    BeyondSize = 2629, // "... of %d places that bank1.bin gives"
    DaliTargets = 2630,
    Target = 2631,
    Unplaced = 2632,
    Conflicts = 2633,
    NoConflict = 2634,
    DataArray = 2635,
    DataArraySize = 2636, // "... in bank1.bin: %d places"
    DataArraySizeUnknown = 2637,
    UnplacedToPlace0 = 2638,
    UnplacedToDevice0 = 2639,
    NoPlaceUsed = 2670,
    PlaceOrTarget = 2671, // the first heading of the Data array page
    // The tables as the map names a rule: "Set Access 2", "BACnet Read 3", "BACnet Write 1".
    SetAccessName = 2672,
    BACnetReadName = 2673,
    BACnetWriteName = 2674,
};
} // namespace MapText

} // namespace tarvex
