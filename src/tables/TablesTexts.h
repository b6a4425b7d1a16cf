#pragma once
// Language table indices of the rule tables' own texts: the clipboard, the find field and the CSV
// files. The numbers are those of the language files: they never change.

namespace tarvex {

namespace TableText {
enum : int {
    PasteDoesNotFit = 950, // %d rows, %d columns, %s the first cell
    PasteNotInList = 951, // %s the cell, %s the text
    PasteNotCheckBox = 952,
    PasteNotEditable = 953,
    PasteUnstorable = 954,
    CellName = 955, // row %d, column "%s"
    Find = 956, // the label of the find field
    FindNoMatch = 957,
    FindHint = 958,
    CsvUnknownColumn = 960, // line, column, the name
    CsvMissingColumn = 961,
    CsvColumnTwice = 962,
    CsvTextAfterQuote = 963,
    CsvQuoteInField = 964,
    CsvQuoteNotClosed = 965,
    CsvValueCount = 966, // line, values, columns
    CsvTooManyRows = 967,
    CsvNotCheckBox = 968, // line, column, heading, text
    CsvNotInList = 969,
    CsvUnstorable = 970,
    CsvBadAddress = 971, // line, column, largest address, heading
    CsvGap = 972, // line, column, rows below, heading
    CsvEmpty = 973,
    CsvCheckFailed = 974, // line, the window's message
    CsvNotEditable = 975,
    XlsxTooLarge = 380, // the largest size in MB
    XlsxNotWorkbook = 381,
    XlsxTooManyEntries = 382, // the most entries
    XlsxTooMuchUnpacked = 383, // the most MB
    XlsxBadEntryName = 384, // the name
    XlsxBadXml = 385, // the entry and the reason
    XlsxTooManyCells = 386, // the cell
    CsvKind = 387, // the kinds of file the dialogs offer
    XlsxKind = 388,
    ExportTable = 389, // Export... and Import... of the table shown, and their hints
    ImportTable = 390,
    ExportHint = 391,
    ImportHint = 392,
    ReadFailed = 393, // the reason
    ExportFailed = 394, // "file: reason"
};
} // namespace TableText

} // namespace tarvex
