#pragma once
// The commissioning report of one configuration: what the owner of the building gets handed.
// Its model (ReportModel.h) gives one self-contained HTML page (no external style sheet, picture
// or script) and the PDF pages that the paint library draws.

#include "common/files.h"
#include "configuration/ConfigurationReview.h"
#include "report/ReportModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tarvex {

class LanguageTable;

struct ReportDocument {
    QString title; // "Commissioning Report: <configuration>"
    ReportModel model; // the sections, for the PDF pages
    QString html; // the whole page
    QString footer; // the configuration and the date, for the foot of each printed page
    QString pageNumbers; // "Page %d of %d" in the report's language
};

// The form of a report file, by its extension (any letter case): ".pdf", ".html" or ".htm".
enum class ReportFormat { Unknown, Pdf, Html };
ReportFormat reportFormatOf(const QString& path);

// Saves the page as it is, atomically, as the .html form of a report.
SaveResult writeHtmlReport(const QString& path, const ReportDocument& doc);

// What tarvex-cli hands its PDF writer, a program of its own (tarvex-pdf) so that tarvex-cli never
// loads Qt Gui: the file to write and the document (its model, not its HTML), in one block. Decoding refuses a block that
// does not start with its mark or ends early.
QByteArray encodePdfRequest(const QString& path, const ReportDocument& doc);
bool decodePdfRequest(const QByteArray& bytes, QString& path, ReportDocument& doc);

// The pictures as the report draws them, for the windows too: the function chains of the DALI-2
// rules, and the internal data array of a map.
ReportChains reportChains(const DaliAccessData& dali, const LanguageTable& lang);
ReportDataStrip reportDataStrip(const DataArrayMap& map, const LanguageTable& lang);

// The report of a snapshot in the language of lang, dated when. It reads the images in the
// configuration's bin folder to say whether they match the compiled ones; nothing is written.
// The configuration's name is the name of its folder.
ReportDocument buildReport(const ConfigurationSnapshot& snapshot, const LanguageTable& lang, const QDateTime& when);

} // namespace tarvex
