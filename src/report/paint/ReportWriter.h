#pragma once
// Writing the report as a file: its PDF pages (ReportPages.h), or the HTML page as it is. Needs a
// QGuiApplication (fonts), never a window or a display.

#include "common/xml.h"
#include "report/ReportDocument.h"

#include <memory>

class QCoreApplication;

namespace tarvex {

// Writes doc to path in the form its extension names (reportFormatOf): the PDF of reportPdf, each
// page with the report's footer and "Page n of m"; or the HTML page. The file is replaced atomically, so a
// failure leaves an earlier file whole; error is then the system's reason.
SaveResult writeReport(const QString& path, const ReportDocument& doc);
// Saves a PDF made by reportPdf the same way.
SaveResult writePdfReport(const QString& path, const QByteArray& pdf);

// The application of a program without windows that lays out documents: a QGuiApplication,
// on the offscreen platform unless a platform was chosen (QT_QPA_PLATFORM), so it needs no display.
std::unique_ptr<QCoreApplication> headlessPaintApplication(int& argc, char** argv);

} // namespace tarvex
