#pragma once
// Language table indices of the captions that every rule table window shares: the row commands
// and the commands of the header menus. The numbers are those of the language files: they never
// change. The messages of the row routines are in RowRoutines.h.

namespace tarvex {

namespace TableText {
enum : int {
    DeleteRow = 903,
    InsertRow = 904,
    CopyRow = 905,
    PasteRow = 906,
    SelectAll = 907, // header menu of a check-box column: every cell ticked
    ClearAll = 908, // ... every cell cleared
    SetAllTo = 909, // header menu of a list column: followed by the value every cell gets
};
} // namespace TableText

} // namespace tarvex
