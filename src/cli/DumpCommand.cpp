// tarvex-cli dump: what a bank1.bin or bank2.bin holds, decoded.

#include "cli/Cli.h"

#include "image/ImageDump.h"

namespace {

using namespace tarvex::cli;

// Passes one image file to dumpImageFile() and prints the finished text it returns. The --json
// flag is handed to the decoder, so both forms arrive in dump.output and run() needs no formatting
// of its own.
const Command& command();

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("json")}, {});
    if (const std::optional<int> done = requireOneArgument(parsed, io, command(), QStringLiteral("FILE")))
        return *done;
    const tarvex::image::DumpResult dump
        = tarvex::image::dumpImageFile(parsed.positional.first(), parsed.flags.contains(QStringLiteral("json")));
    // A refused file leaves stdout empty: the reason goes to stderr, and output is printed only
    // after this test.
    if (!dump.ok) {
        io.err << "tarvex-cli dump: " << dump.error << '\n';
        return kExitFailure;
    }
    io.out << dump.output;
    return kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("dump"), QStringLiteral("dump FILE [--json]"),
        QStringLiteral("decode a bank1.bin or bank2.bin"),
        QStringLiteral("The file is taken by its length: 2048 bytes is a bank1.bin (every field and\n"
                       "whether the checksum matches), 57600 bytes a bank2.bin (every non-zero record\n"
                       "of each table, decoded). Any other length is refused.\n\n"
                       "  --json   the same as a JSON document"),
        &run};
    return c;
}

// Hands over the command while static objects are set up, before any arguments are read.
const Registration registration(command());

} // namespace
