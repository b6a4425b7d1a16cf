// What tarvex-pdf reads on its standard input: the file to write and the report's model. A
// request that is cut short, lies about its counts or names a block of no known kind is refused;
// whatever it decodes can be written as the HTML page.
#include "fuzz_support.h"
#include "report/ReportDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString path;
    tarvex::ReportDocument doc;
    if (tarvex::decodePdfRequest(tarvex::fuzz::bytesOf(data, size), path, doc))
        (void)tarvex::reportHtml(doc.model, doc.title);
    return 0;
}
