#pragma once
// The site as text for people, as JSON for programs, and as a report page (HTML, or PDF pages
// through the report's PDF writer).

#include "report/ReportDocument.h"
#include "site/SiteSurvey.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace tarvex {

class LanguageTable;

QJsonObject siteJson(const SiteSurvey& survey, const LanguageTable& lang);
ReportDocument siteReport(const SiteSurvey& survey, const LanguageTable& lang, const QDateTime& when);

// bank1.bin's checksum as "0x0001A2B3".
QString siteChecksumText(quint32 checksum);
// The status word of a configuration in the language of lang.
QString siteStatusText(SiteConfiguration::Status status, const LanguageTable& lang);
// "2 read, 1 write, 3 DALI-2".
QString siteRulesText(const SiteConfiguration& c, const LanguageTable& lang);
// "3 configurations, 1 failing, 2 conflicts between converters".
QString siteSummaryText(const SiteSurvey& survey, const LanguageTable& lang);

} // namespace tarvex
