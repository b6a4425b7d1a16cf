#pragma once
// Language table indices of the compiler's messages, which Update Device and tarvex-cli show.
// The numbers are those of the language files: they never change.

namespace tarvex {

namespace CompilerText {
enum : int {
    NotCompiled = 854, // appended to every compile fault: no image was written
    NotStarted = 855, // appended when the update stops at the images
    Unreadable = 856, // %s: the system's reason
    Malformed = 857, // %d line, %d column, %s the parser's reason
    KeyGap = 858, // %s list, %d row, %s key, %d rows below
    NoImages = 859,
    NoFolder = 860, // %s the folder
    PairIncomplete = 861, // %s the folder, %s the reason
    NotWritten = 862, // %s the file, %s the reason
};
} // namespace CompilerText

} // namespace tarvex
