#pragma once
// Where the Report button's report goes, and what the user is told of it there. The steps with
// windows, the file dialog, the progress and the offer to open the file, are ReportFlow's
// (report/gui/ReportFlow.h).

#include <QString>

namespace tarvex {

class LanguageTable;

// Beside the configuration it reports on, where whoever opens the configuration finds it:
// "<configDir>/<configName> - <the report's title>.pdf".
QString suggestedReportPath(const QString& configDir, const QString& configName, const LanguageTable& lang);
// The file a chosen name is written to. The button writes a PDF, so a name that does not end in
// ".pdf" (in any letter case) gets it, whatever else it ends in.
QString pdfReportPath(const QString& chosen);

// "The report could not be written: <path>" and the system's reason on the next line.
QString reportNotWrittenMessage(const QString& path, const QString& reason, const LanguageTable& lang);
// Where it went, and the question whether to open it now.
QString reportSavedQuestion(const QString& path, const LanguageTable& lang);

} // namespace tarvex
