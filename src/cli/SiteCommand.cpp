// tarvex-cli site: every configuration of a PROJECTS folder checked, compiled and mapped at once,
// and the conflicts between the converters they configure.

#include "cli/Cli.h"
#include "cli/ReportFile.h"

#include "lang/LanguageTable.h"
#include "program/FolderModel.h"
#include "program/ProgramLocation.h"
#include "site/SiteReport.h"
#include "site/SiteSurvey.h"
#include "site/SiteTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

using namespace tarvex::cli;

// The arguments are turned into one PROJECTS folder, the folder is surveyed a single time, and
// that one survey feeds the text or JSON on io.out, the optional report file and the exit code, so
// they cannot disagree. Usage errors are returned before the survey starts, so a mistyped command
// compiles nothing. run() and command() need each other: run() passes the command to the usage
// helpers, while command() stores the address of run(), hence this forward declaration.
const Command& command();

QString result(bool ok, const char* fault)
{
    return ok ? QStringLiteral("OK") : QLatin1String(fault);
}

// An empty survey prints no table, and the loops over messages and conflicts then add nothing, but
// the summary is still the last line.
void printText(Io& io, const tarvex::SiteSurvey& survey, const tarvex::LanguageTable& lang)
{
    io.out << QDir::toNativeSeparators(survey.projectsDir) << "\n\n";
    if (survey.configurations.isEmpty()) {
        io.out << lang.text(tarvex::SiteText::NoConfiguration) << "\n\n";
    } else {
        // Cells are matched to these eleven headings by position alone, so a column added here
        // needs its cell at the same place in the rows below.
        QList<QStringList> rows{{QStringLiteral("Configuration"), QStringLiteral("Status"), QStringLiteral("Check"),
            QStringLiteral("Compile"), QStringLiteral("Map"), QStringLiteral("Type"), QStringLiteral("Address"),
            QStringLiteral("Instance"), QStringLiteral("Rules R/W/S/F"), QStringLiteral("bank1.bin"),
            QStringLiteral("bank2.bin SHA-256")}};
        for (const tarvex::SiteConfiguration& c : survey.configurations) {
            // checkFailed and mapConflict are true on trouble and are inverted for result();
            // compiled is true on success and is passed as it is. The rules cell joins four
            // counts: 12 read, 3 write, 0 set-access and 5 function rules give 12/3/0/5. Without a
            // successful compile both checksum cells show a dash, which keeps the row at eleven
            // cells.
            rows.append({c.name, tarvex::siteStatusText(c.status(), lang), result(!c.checkFailed, "fails"),
                result(c.compiled, "fails"), result(!c.mapConflict, "conflict"), c.typeText(lang), c.addressText(lang),
                c.deviceInstance,
                QStringLiteral("%1/%2/%3/%4").arg(c.readRules).arg(c.writeRules).arg(c.setAccessRules).arg(c.functions),
                c.compiled ? tarvex::siteChecksumText(c.bank1Checksum) : QStringLiteral("-"),
                c.compiled ? c.bank2Digest : QStringLiteral("-")});
        }
        printColumns(io, rows);
        io.out << '\n';
    }
    // The messages of all configurations run together here, so each line repeats the name of its
    // configuration.
    for (const tarvex::SiteConfiguration& c : survey.configurations) {
        for (const QString& m : c.messages)
            io.out << c.name << ": " << m << '\n';
    }
    for (const tarvex::SiteConflict& conflict : survey.conflicts)
        io.out << tarvex::siteConflictText(conflict, survey.configurations, lang) << '\n';
    io.out << tarvex::siteSummaryText(survey, lang) << '\n';
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed
        = parseArgs(args, {QStringLiteral("json")}, {QStringLiteral("out"), QStringLiteral("lang")});
    // A value means that the command is already finished and is the exit code; an empty optional
    // means go on.
    if (const std::optional<int> done = helpOrOptionError(parsed, io, command()))
        return *done;
    if (parsed.positional.size() > 1)
        return usageError(io, command(), QStringLiteral("only one PROJECTS_DIR may be given"));
    const QString out = parsed.values.value(QStringLiteral("out"));
    // Presence is tested with contains() because value() also gives an empty string when --out is
    // absent, and a run without a report must not be refused for its file ending.
    if (parsed.values.contains(QStringLiteral("out")) && tarvex::reportFormatOf(out) == tarvex::ReportFormat::Unknown)
        return usageError(io, command(), QStringLiteral("FILE must end in .pdf or .html"));
    QString projectsDir;
    if (!parsed.positional.isEmpty()) {
        projectsDir = parsed.positional.first();
    } else {
        // The program's own PROJECTS folder, as the program finds it.
        tarvex::FolderModel folders;
        folders.setLocation(tarvex::locateProgram(
            QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        projectsDir = folders.projectsDir;
    }
    // The folder from the command line and the default one pass the same test. Failing it returns
    // kExitFailure and not the result of usageError().
    if (!requireFolder(io, command(), projectsDir))
        return kExitFailure;
    tarvex::LanguageTable lang;
    // The texts must be loaded before the survey, which already takes them as an argument.
    if (const auto failed = loadLanguage(parsed, io, command(), lang, LanguageDefault::BuiltIn))
        return *failed;

    const tarvex::SiteSurvey survey = tarvex::surveySite(projectsDir, lang);
    if (parsed.flags.contains(QStringLiteral("json")))
        io.out << QString::fromUtf8(QJsonDocument(tarvex::siteJson(survey, lang)).toJson(QJsonDocument::Indented));
    else
        printText(io, survey, lang);
    if (!out.isEmpty()) {
        // The report comes after the normal output, so a failed write still leaves the results on
        // io.out, yet the command returns kExitFailure even when every configuration passes.
        const tarvex::SaveResult written
            = writeReportFile(out, tarvex::siteReport(survey, lang, QDateTime::currentDateTime()));
        if (!written.ok) {
            io.err << "tarvex-cli site: " << QDir::toNativeSeparators(out) << ": " << written.error << '\n';
            return kExitFailure;
        }
        // This note goes to io.err so that JSON on io.out stays parseable.
        io.err << "wrote " << QDir::toNativeSeparators(out) << " (" << QFileInfo(out).size() << " bytes)\n";
    }
    return survey.failed() ? kExitFailure : kExitOk;
}

const Command& command()
{
    // The object is built on the first call and lives until the program ends, so the registration
    // and the usage helpers share one Command and may keep the reference.
    static const Command c{QStringLiteral("site"),
        QStringLiteral("site [PROJECTS_DIR] [--json] [--out FILE] [--lang FILE]"),
        QStringLiteral("check every configuration of a site and the conflicts between them"),
        QStringLiteral("Takes every configuration folder of PROJECTS_DIR (by default the program's PROJECTS\n"
                       "folder), in the order of their names, and runs on each what check, compile and map\n"
                       "run, all in memory and on every core: nothing is written into the folders. One line\n"
                       "per configuration gives its status, the three results, the BACnet type, the\n"
                       "converter's address and device instance, its rules (BACnet read, BACnet write,\n"
                       "DALI-2 set-access, DALI-2 functions) and the checksums of its images. The messages\n"
                       "follow, each after its configuration's name. Then the conflicts between converters,\n"
                       "each naming every configuration concerned: the same IP address; the same BACnet\n"
                       "device instance; the same MAC on one MS/TP network; the same slave object and\n"
                       "property written by enabled write rules of two converters.\n\n"
                       "  --json        the same as JSON on stdout\n"
                       "  --out FILE    also FILE.html, one page, or FILE.pdf, its PDF pages\n"
                       "  --lang FILE   a language file laid over the built-in texts\n\n"
                       "Exit codes: 0 every configuration passes and none conflicts with another, 1 a\n"
                       "check, compilation or map fails, two converters conflict, or FILE cannot be\n"
                       "written, 2 wrong command line."),
        &run};
    return c;
}

// This runs during static initialisation. Calling command() instead of naming a global object
// makes sure that the Command exists by then.
const Registration registration(command());

} // namespace
