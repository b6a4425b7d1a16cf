// tarvex-pdf: lays out a report as PDF pages for tarvex-cli, which starts it by its full path and
// hands it the request on its standard input. A process of its own, so that tarvex-cli, which
// compiles and checks without any display, never loads Qt Gui and what it pulls in. Exit 0 when
// written; 1 when the file cannot be written, the system's reason on standard output; 2 when the
// input is not a request.

#include "report/ReportDocument.h"
#include "report/paint/ReportWriter.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> app = tarvex::headlessPaintApplication(argc, argv);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        std::fputs("tarvex-pdf: the standard input cannot be read\n", stderr);
        return 2;
    }
    QString path;
    tarvex::ReportDocument doc;
    if (!tarvex::decodePdfRequest(input.readAll(), path, doc)
        || tarvex::reportFormatOf(path) != tarvex::ReportFormat::Pdf) {
        std::fputs("tarvex-pdf: writes the PDF report for tarvex-cli, which hands it the report on the "
                   "standard input; use \"tarvex-cli report\"\n",
            stderr);
        return 2;
    }
    const tarvex::SaveResult written = tarvex::writeReport(path, doc);
    if (!written.ok) {
        std::fputs(written.error.toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}
