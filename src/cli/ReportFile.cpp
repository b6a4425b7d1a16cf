// Writing a report document from tarvex-cli: the HTML page itself, or PDF pages from tarvex-pdf.

#include "cli/ReportFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace tarvex::cli {

namespace {

#ifdef Q_OS_WIN
const QString kPdfWriter = QStringLiteral("tarvex-pdf.exe");
#else
const QString kPdfWriter = QStringLiteral("tarvex-pdf");
#endif

// Where the PDF writer may be: beside tarvex-cli (a build, a portable folder) and where an
// installed tree keeps its helpers. Only these places, never the current folder or a name from
// the command line.
QStringList pdfWriterPlaces()
{
    const QString dir = QCoreApplication::applicationDirPath();
    return {dir + QLatin1Char('/') + kPdfWriter,
        QDir::cleanPath(dir + QStringLiteral("/" TARVEX_BIN_TO_HELPERS "/") + kPdfWriter)};
}

// The PDF pages need Qt Gui and its fonts, which every other command would pay for at start
// (memory, time) if tarvex-cli linked them; so a process of its own lays them out.
tarvex::SaveResult writePdf(const QString& path, const tarvex::ReportDocument& doc)
{
    const QStringList places = pdfWriterPlaces();
    QString writer;
    for (const QString& place : places) {
        const QFileInfo info(place);
        if (info.isFile() && info.isExecutable()) {
            writer = place;
            break;
        }
    }
    if (writer.isEmpty()) {
        return {false,
            QStringLiteral("the PDF writer %1 is missing; it belongs in %2 or %3")
                .arg(kPdfWriter, QDir::toNativeSeparators(QFileInfo(places.at(0)).path()),
                    QDir::toNativeSeparators(QFileInfo(places.at(1)).path()))};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(writer, {});
    if (!process.waitForStarted(-1)) {
        return {false,
            QStringLiteral("the PDF writer %1 cannot be started: %2")
                .arg(QDir::toNativeSeparators(writer), process.errorString())};
    }
    process.write(tarvex::encodePdfRequest(path, doc));
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString said = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1 && !said.isEmpty())
        return {false, said};
    return {false,
        QStringLiteral("the PDF writer %1 stopped before the report was written")
            .arg(QDir::toNativeSeparators(writer))};
}

} // namespace

tarvex::SaveResult writeReportFile(const QString& path, const tarvex::ReportDocument& doc)
{
    if (tarvex::reportFormatOf(path) == tarvex::ReportFormat::Pdf)
        return writePdf(path, doc);
    return tarvex::writeHtmlReport(path, doc);
}

} // namespace tarvex::cli
