// tarvex-cli report: the commissioning report of a configuration folder, as PDF or HTML.

#include "cli/Cli.h"
#include "cli/ReportFile.h"

#include "lang/LanguageTable.h"
#include "report/ReportDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

using namespace tarvex::cli;

// Turns a configuration folder into a report document in memory, then has writeReportFile() store
// it. The folder, the output name and the language are settled first, in that order, so a mistake
// on the command line is found before the configuration is read. Faults inside the configuration
// do not change the exit code; after a valid command line, only a failed write does.
const Command& command();

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {}, {QStringLiteral("out"), QStringLiteral("lang")});
    if (const std::optional<int> done = requireConfigFolder(parsed, io, command()))
        return *done;
    const QString configDir = parsed.positional.first();
    const QString out = parsed.values.value(QStringLiteral("out"));
    // A missing --out gives an empty string from value(), so this one test covers both an absent
    // option and an empty name.
    if (out.isEmpty())
        return usageError(io, command(), QStringLiteral("--out FILE is missing"));
    // The ending is tested before the report is built, as writeReportFile() later chooses the
    // writer by the same function and would send a name that is not PDF to the HTML writer.
    if (tarvex::reportFormatOf(out) == tarvex::ReportFormat::Unknown)
        return usageError(io, command(), QStringLiteral("FILE must end in .pdf or .html"));
    tarvex::LanguageTable lang;
    // The default differs from diff and map, which use the built-in texts: here the program's own
    // settings choose the language when --lang is absent.
    if (const auto failed = loadLanguage(parsed, io, command(), lang, LanguageDefault::ProgramSettings))
        return *failed;

    // The snapshot is a temporary that is gone at the end of this statement, so the document must
    // hold what it needs and not refer back to it. The same language table serves both steps,
    // which keeps findings and headings in one language.
    const tarvex::ReportDocument doc
        = tarvex::buildReport(tarvex::snapshotConfiguration(configDir, lang), lang, QDateTime::currentDateTime());
    const tarvex::SaveResult written = writeReportFile(out, doc);
    if (!written.ok) {
        io.err << "tarvex-cli report: " << QDir::toNativeSeparators(out) << ": " << written.error << '\n';
        return kExitFailure;
    }
    // The size is asked of the file system after the write, so it is that of the stored file and
    // not of the document in memory.
    io.out << "wrote " << QDir::toNativeSeparators(out) << " (" << QFileInfo(out).size() << " bytes)\n";
    return kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("report"), QStringLiteral("report CONFIG_DIR --out FILE [--lang FILE]"),
        QStringLiteral("write the commissioning report of a configuration folder"),
        QStringLiteral("Writes a report of CONFIG_DIR for the building's owner: the configuration's name and\n"
                       "date, the communication settings, the DALI devices, the set-access rules, the\n"
                       "functions as chains, the BACnet read and write points, the map of the internal data\n"
                       "array with its conflicts, and the sizes and checksum of the images compiled in\n"
                       "memory. Problems come first: files that are missing or cannot be read, and the\n"
                       "message of each editor check that fails; such a configuration is still reported.\n"
                       "Nothing in CONFIG_DIR is written.\n\n"
                       "  --out FILE    FILE.pdf: PDF pages with page numbers and the table headings on every\n"
                       "                page; FILE.html: one self-contained page. The file is replaced whole.\n"
                       "  --lang FILE   a language file laid over the built-in texts; without it, the\n"
                       "                language chosen in the program's settings (Tarvex.xml beside\n"
                       "                tarvex-cli, or in the user's data folder when installed)\n\n"
                       "Exit codes: 0 written, 1 the file cannot be written (the reason on stderr),\n"
                       "2 wrong command line."),
        &run};
    return c;
}

// Taking the reference from command() is enough here: the static behind it stays alive until the
// program ends.
const Registration registration(command());

} // namespace
