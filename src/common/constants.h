#pragma once
#include <QString>

namespace tarvex {

inline const QString kSoftwareCode = QStringLiteral("SW40917");
inline const QString kDeviceCode = QStringLiteral("HD40917");
inline const QString kDocumentCode = QStringLiteral("MN40917");
inline const QString kSoftwareDescription = QStringLiteral("DALI / BACnet Master - Converter");
inline const QString kProgramVersion = QStringLiteral("1.000");
// The caption ends in one blank.
inline const QString kWindowTitle = QStringLiteral("Velmora - Configurator SW40917 - DALI / BACnet Master ");

// The four files of a configuration folder, by the names the stored configurations use.
inline const QString kParGenFileName = QStringLiteral("ParGen.xml");
inline const QString kDaliAccessFileName = QStringLiteral("DALI_Access.xml");
inline const QString kDali2AccessFileName = QStringLiteral("DALI2_Access.xml");
inline const QString kBACnetAccessFileName = QStringLiteral("BACnet_Master_Access.xml");

// The maker's web server; a build setting (TARVEX_SERVER_URL) that tests may replace at run time.
// Safe to read and set from any thread.
QString serverUrl();
void setServerUrl(const QString& url);

// HOME/default.asp?frompg=SW40917 on the maker's server.
QString homePageUrl();
// Home/download/download.asp#HD40917 on the maker's server.
QString downloadPageUrl();
// home/download/GetversionSW.asp?nomesw=SW40917 on the maker's server.
QString versionQueryUrl();

} // namespace tarvex
