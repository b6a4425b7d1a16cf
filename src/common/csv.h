#pragma once
// Delimited text as spreadsheets write it: comma- or semicolon-separated files (RFC 4180) and the
// tab-separated text they put on the clipboard. A field that starts with a double quote runs to
// its closing quote, with "" standing for one quote and separators and line ends kept inside;
// fields are never trimmed. (The EDE reader has rules of its own: it trims and forgives more.)

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvex {

struct DelimitedRecord {
    int line = 0; // 1-based line on which the record starts
    QStringList fields;
};

struct DelimitedRead {
    enum class Fault {
        None,
        TextAfterQuote, // a closing quote followed by something other than a separator or line end
        QuoteInField, // a quote inside a field that does not start with one
        QuoteNotClosed, // the text ends inside a quoted field
    };
    QList<DelimitedRecord> records;
    Fault fault = Fault::None;
    int line = 0; // where the fault lies (1-based)
    int column = 0; // the 1-based field of that record

    bool ok() const { return fault == Fault::None; }
};

// Splits text into records and fields. Lines end in CR LF, LF or CR; a line end at the very end of
// the text adds no record. strict: any fault stops the reading (files). Not strict (clipboard
// text from any program): a field whose quotes do not follow the rules is taken as it stands, up
// to the next separator or line end, and quotes inside a field are plain characters.
DelimitedRead readDelimited(QStringView text, QChar separator, bool strict);

// The field as written: quoted, with its quotes doubled, when it holds a separator, a quote or a
// line end, or has blanks at either end (which spreadsheets could take away); otherwise as it is.
// mustQuote lists further characters that make a field quoted.
QString delimitedField(const QString& text, QChar separator, QStringView mustQuote = {});
// The fields of one record joined with the separator (no line end).
QString delimitedLine(const QStringList& fields, QChar separator, QStringView mustQuote = {});

} // namespace tarvex
