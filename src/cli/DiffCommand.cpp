// tarvex-cli diff: what differs between two configurations, or between a configuration and a
// pair of images (for instance the images read back from a device).

#include "cli/Cli.h"

#include "lang/LanguageTable.h"
#include "site/ConfigurationDiff.h"

#include <QDir>
#include <QJsonDocument>

namespace {

using namespace tarvex::cli;

// Checks the command line in stages, then has one of two comparisons build a ConfigurationDiff,
// which is printed as text or JSON. Both modes are brought to a list of two folders first, so the
// folder check and the comparison work by position and not by mode. Wrong usage, a missing folder
// and a language that fails to load each end the run before anything is compared. run() and
// command() refer to each other, which is why command() is declared ahead of both.
const Command& command();

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed
        = parseArgs(args, {QStringLiteral("json")}, {QStringLiteral("images"), QStringLiteral("lang")});
    if (const std::optional<int> done = helpOrOptionError(parsed, io, command()))
        return *done;
    const bool withImages = parsed.values.contains(QStringLiteral("images"));
    // With --images the second side comes from the option, so one positional folder is right here
    // and two are refused; the test below is the mirror case.
    if (withImages && parsed.positional.size() != 1)
        return usageError(io, command(), QStringLiteral("--images DIR compares one CONFIG_DIR"));
    if (!withImages && parsed.positional.size() != 2)
        return usageError(io, command(), QStringLiteral("two configuration folders A and B are needed"));
    QStringList folders = parsed.positional;
    // After this the list holds two entries in either mode: "diff A B" gives {A, B}, "diff A
    // --images D" gives {A, D}. The calls to at(0) and at(1) below rely on that, and on A staying
    // first.
    if (withImages)
        folders.append(parsed.values.value(QStringLiteral("images")));
    for (const QString& folder : std::as_const(folders)) {
        if (!requireFolder(io, command(), folder))
            return kExitFailure;
    }
    tarvex::LanguageTable lang;
    if (const auto failed = loadLanguage(parsed, io, command(), lang, LanguageDefault::BuiltIn))
        return *failed;

    const tarvex::ConfigurationDiff diff = withImages
        ? tarvex::compareWithImages(folders.at(0), folders.at(1), lang)
        : tarvex::compareConfigurations(folders.at(0), folders.at(1), lang);
    if (parsed.flags.contains(QStringLiteral("json")))
        io.out << QString::fromUtf8(QJsonDocument(tarvex::diffJson(diff)).toJson(QJsonDocument::Indented));
    else
        io.out << tarvex::diffText(diff, lang);
    // The problem goes to stderr after the differences, so JSON on stdout stays one parsable
    // document.
    if (!diff.imagesProblem.isEmpty())
        io.err << "tarvex-cli diff: " << diff.imagesProblem << '\n';
    return diff.same() ? kExitOk : kExitFailure;
}

const Command& command()
{
    // A local static is built at the first call, so registration below can use it during static
    // initialisation, and run() gets the same object for its usage messages.
    static const Command c{QStringLiteral("diff"),
        QStringLiteral("diff A B [--json] [--lang FILE] | diff CONFIG_DIR --images DIR [--json]"),
        QStringLiteral("compare two configurations, or a configuration with a pair of images"),
        QStringLiteral("Compares configuration A with configuration B as the windows read them, not as XML\n"
                       "text: the communication settings key by key; the DALI devices by short address; the\n"
                       "DALI-2 set-access rules by type, channel and instance; the DALI-2 functions by\n"
                       "number; the BACnet read and write rules by slave, object type, instance and\n"
                       "property. A rule of B that A lacks is \"added\", one of A that B lacks \"removed\",\n"
                       "one in both with other fields \"changed\", each field with its value in A and in B;\n"
                       "#n gives the rule's row. Then the records of the images both compile to (in memory)\n"
                       "that differ, decoded as dump decodes them.\n\n"
                       "  --images DIR  compare the images CONFIG_DIR compiles to with DIR/bank1.bin and\n"
                       "                DIR/bank2.bin, for instance images read back from a device\n"
                       "  --json        the differences as JSON on stdout\n"
                       "  --lang FILE   a language file laid over the built-in texts\n\n"
                       "Exit codes: 0 no difference, 1 a difference, or images that cannot be compiled or\n"
                       "read (the reason on stderr), 2 wrong command line."),
        &run};
    return c;
}

const Registration registration(command());

} // namespace
