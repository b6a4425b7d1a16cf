/*
 * Picks a report's format from its path, hands the bytes on to be saved, and builds a Qt
 * application that can paint without a display. Painting a PDF needs a QGuiApplication, so a
 * program without one calls headlessPaintApplication before writeReport.
 */
#include "report/paint/ReportWriter.h"

#include "report/paint/ReportPages.h"

#include <QGuiApplication>

namespace tarvex {

SaveResult writeReport(const QString& path, const ReportDocument& doc)
{
    switch (reportFormatOf(path)) {
    case ReportFormat::Pdf:
        return writePdfReport(path, reportPdf(doc));
    case ReportFormat::Html:
        return writeHtmlReport(path, doc);
    case ReportFormat::Unknown:
        break;
    }
    return {false, QStringLiteral("a report is written as .pdf or .html")};
}

SaveResult writePdfReport(const QString& path, const QByteArray& pdf)
{
    return saveFileAtomically(path, pdf, Replace::RegularFileOnly);
}

namespace {
QtMessageHandler previousHandler = nullptr;

// While the application starts, the platform's notes on the session ("XDG_RUNTIME_DIR not set")
// say nothing about the command's work; errors still come through.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        previousHandler(type, context, message);
}
} // namespace

// Qt keeps referring to argc and argv, so both must outlive the returned application.
std::unique_ptr<QCoreApplication> headlessPaintApplication(int& argc, char** argv)
{
    // A platform already set in the environment is kept. This has to come before the constructor,
    // which reads the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(startupMessages);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    return app;
}

} // namespace tarvex
