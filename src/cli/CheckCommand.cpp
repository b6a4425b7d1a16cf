// tarvex-cli check: the checks each editor runs on OK, run on a configuration folder as it is
// on disk, so that a configuration kept under version control can be checked without windows.

#include "cli/Cli.h"

#include "bacnet/BACnetTexts.h"
#include "configuration/ConfigurationReview.h"
#include "lang/LanguageTable.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace tarvex::cli;

// Declared ahead because the two functions need each other: run passes the command on for help and
// error output, and command() stores the address of run.
const Command& command();

// One line per finding, each starting with the file's name.
void print(Io& io, const tarvex::ReviewFinding& finding, const tarvex::LanguageTable& lang)
{
    using Kind = tarvex::ReviewFinding::Kind;
    QString text;
    switch (finding.kind) {
    case Kind::Ok:
        text = QStringLiteral("OK");
        break;
    case Kind::Missing:
        text = QStringLiteral("missing: the window would show its defaults");
        break;
    // The comparison works on the finished text, so lang must be the same table that the review
    // took its messages from; run passes one table to both. With another language the match would
    // fail and the part about type 0 would be missing.
    case Kind::Note:
        // ParGen.xml giving no BACnet type is the window's message; the line says what the check did.
        text = finding.text == lang.text(tarvex::BACnetAccessText::TypeMissing)
            ? QStringLiteral("note: %1 (checked as BACnet type 0)").arg(finding.text)
            : QStringLiteral("note: %1").arg(finding.text);
        break;
    case Kind::Failure:
        // A failure is printed without a prefix, and on the normal output like the other findings,
        // so one stream holds the whole report.
        text = finding.text;
        break;
    }
    // Only the file name is printed, without its folder, as in "ParGen.xml: OK".
    io.out << QFileInfo(finding.file).fileName() << ": " << text << '\n';
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {}, {QStringLiteral("lang")});
    tarvex::LanguageTable lang;
    // The test asks whether there is an exit code, not whether it is nonzero: --help yields 0 and
    // must end the command too. Past this point lang is filled and exactly one argument, an
    // existing folder, is present, which makes first() valid.
    if (const std::optional<int> done = requireConfigFolder(parsed, io, command(), lang, LanguageDefault::BuiltIn))
        return *done;
    const QString configDir = parsed.positional.first();

    const tarvex::ConfigurationReview review = tarvex::reviewConfiguration(configDir, lang);
    for (const tarvex::ReviewFinding& finding : review.findings)
        print(io, finding, lang);
    // The exit code comes from the review as a whole and not from what was printed, so notes can
    // appear in a run that ends with 0.
    return review.failed() ? kExitFailure : kExitOk;
}

const Command& command()
{
    // A local static is built on the first call, so the command is complete whenever it is asked
    // for, even during static initialisation, when the registration below calls this.
    static const Command c{QStringLiteral("check"), QStringLiteral("check CONFIG_DIR [--lang FILE]"),
        QStringLiteral("run the editors' checks on a configuration folder"),
        QStringLiteral("Runs on the files of CONFIG_DIR the checks that each window runs on OK:\n"
                       "Set Communication on ParGen.xml, DALI Access on DALI_Access.xml and\n"
                       "DALI2_Access.xml, Set BACnet Access on BACnet_Master_Access.xml (with the\n"
                       "BACnet type of ParGen.xml, as that window reads it). Prints one line per file:\n"
                       "\"OK\", the first failure with the window's message, or that the file is\n"
                       "missing (the window would show its defaults; not a failure). A file that\n"
                       "cannot be read or is not well-formed XML is a failure, named with its line\n"
                       "and column. Rules the windows would not keep fail too: rows below a table's\n"
                       "first empty key (OK would ask to close the gap) and rows beyond a table. A\n"
                       "rule is any child element of its list, whatever its name. A check-box text\n"
                       "other than \"Y\" or \"N\" gets a \"note:\" line saying how it is read.\n\n"
                       "  --lang FILE   a language file laid over the built-in texts, so that the\n"
                       "                messages come in that language\n\n"
                       "Exit codes: 0 every file passes, 1 a file fails or CONFIG_DIR is no folder,\n"
                       "2 wrong command line."),
        &run};
    return c;
}

// Its constructor runs during static initialisation and hands the command to the dispatcher.
// Everything else here is in an unnamed namespace, so this object is what makes "check" reachable.
const Registration registration(command());

} // namespace
