#pragma once
// A report document written by tarvex-cli, which links no Qt Gui: a FILE.html as it is, a
// FILE.pdf through the PDF writer tarvex-pdf, a program it starts from its own folder (or the
// installed helpers' folder) and hands the document on its input.

#include "common/files.h"
#include "report/ReportDocument.h"

namespace tarvex::cli {

// By the extension of path (reportFormatOf); the file is replaced whole, error says why not.
tarvex::SaveResult writeReportFile(const QString& path, const tarvex::ReportDocument& doc);

} // namespace tarvex::cli
