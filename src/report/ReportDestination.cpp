/*
 * Builds the report's suggested and final file paths and the texts that tell the user how writing
 * it went.
 */
#include "report/ReportDestination.h"

#include "common/text.h"
#include "lang/LanguageTable.h"
#include "report/ReportDocument.h"
#include "report/ReportTexts.h"

#include <QDir>

namespace tarvex {

QString suggestedReportPath(const QString& configDir, const QString& configName, const LanguageTable& lang)
{
    // arg() with both strings fills them in one pass, so a "%2" within the configuration's name
    // stays as it is.
    return QDir(configDir).filePath(
        QStringLiteral("%1 - %2.pdf").arg(configName, trimBlanks(lang.text(ReportText::Title))));
}

QString pdfReportPath(const QString& chosen)
{
    // "plan.html" becomes "plan.html.pdf", while "plan.PDF" stays as chosen.
    return reportFormatOf(chosen) == ReportFormat::Pdf ? chosen : chosen + QStringLiteral(".pdf");
}

QString reportNotWrittenMessage(const QString& path, const QString& reason, const LanguageTable& lang)
{
    return lang.text(ReportText::NotWritten) + QDir::toNativeSeparators(path) + QStringLiteral("\n") + reason;
}

QString reportSavedQuestion(const QString& path, const LanguageTable& lang)
{
    return lang.text(ReportText::SavedAs) + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QStringLiteral("\n\n")
        + lang.text(ReportText::OpenIt);
}

} // namespace tarvex
