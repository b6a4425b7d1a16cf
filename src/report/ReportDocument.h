#pragma once
// The commissioning report of one configuration: what the owner of the building gets handed.
// It is one self-contained HTML page (no external style sheet, picture or script), which the
// paint library also lays out into PDF pages.

#include "report/ConfigurationReview.h"

#include <QDateTime>
#include <QString>

namespace tarvex {

class LanguageTable;

struct ReportDocument {
    QString title; // "Commissioning Report: <configuration>"
    QString html; // the whole page
    QString footer; // the configuration and the date, for the foot of each printed page
    QString pageNumbers; // "Page %d of %d" in the report's language
};

// The form of a report file, by its extension (any letter case): ".pdf", ".html" or ".htm".
enum class ReportFormat { Unknown, Pdf, Html };
ReportFormat reportFormatOf(const QString& path);

// The report of a snapshot in the language of lang, dated when. It reads the images in the
// configuration's bin folder to say whether they match the compiled ones; nothing is written.
// The configuration's name is the name of its folder.
ReportDocument buildReport(const ConfigurationSnapshot& snapshot, const LanguageTable& lang, const QDateTime& when);

} // namespace tarvex
