#pragma once
// Language table indices of the compiler's messages, which Update Device and tarvex-cli show.
// The numbers are those of the language files: they never change.

namespace tarvex {

namespace CompilerText {
enum : int {
    NotCompiled = 1700, // appended to every compile fault: no image was written
    NotStarted = 1701, // appended when the update stops at the images
    Unreadable = 1702, // %s: the system's reason
    Malformed = 1703, // %d line, %d column, %s the parser's reason
    KeyGap = 1704, // %s list, %d row, %s key, %d rows below
    NoImages = 1705,
    NoFolder = 1706, // %s the folder
    PairIncomplete = 1707, // %s the folder, %s the reason
    NotWritten = 1708, // %s the file, %s the reason
};
} // namespace CompilerText

} // namespace tarvex
