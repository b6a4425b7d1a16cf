// tarvex-cli compile: the device images of a configuration folder, without the program.

#include "cli/Cli.h"

#include "image/Compiler.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace tarvex::cli;

const Command& command();

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {}, {QStringLiteral("out")});
    if (const std::optional<int> done = requireConfigFolder(parsed, io, command()))
        return *done;
    const QString configDir = parsed.positional.first();
    const QString outDir = parsed.values.value(QStringLiteral("out"), QDir(configDir).filePath(QStringLiteral("bin")));

    const tarvex::CompileResult images = tarvex::compileConfiguration(tarvex::ConfigurationFiles::inFolder(configDir));
    if (!images.ok) {
        io.err << images.error << '\n';
        return kExitFailure;
    }
    // Unlike the program, which makes the bin folder with the configuration, the command line
    // may name any folder: make it when it is missing.
    if (!QFileInfo(outDir).isDir() && !QDir().mkpath(outDir)) {
        io.err << "tarvex-cli compile: " << QDir::toNativeSeparators(outDir) << ": the folder cannot be created\n";
        return kExitFailure;
    }
    // A folder named on the command line is the user's own choice, links and all; only the bin
    // folder that comes with the configuration must stay inside it.
    const QString target
        = parsed.values.contains(QStringLiteral("out")) ? QFileInfo(outDir).canonicalFilePath() : outDir;
    const tarvex::WriteResult written = tarvex::writeImageFiles(target, images);
    for (const QString& path : written.written)
        io.out << "wrote " << QDir::toNativeSeparators(path) << " (" << QFileInfo(path).size() << " bytes)\n";
    if (!written.ok) {
        io.err << written.error << '\n';
        return kExitFailure;
    }
    if (written.oneByOne)
        io.out << "note: the two images were replaced one after the other, not together: the folder "
               << QDir::toNativeSeparators(target) << " could not be exchanged in one step\n";
    io.out << "BACnet type " << images.bacnetType << ", " << images.bacnetRecords << " BACnet rule records, "
           << images.inputRules << " DALI-2 input rules, " << images.functionRules << " DALI-2 functions\n";
    return kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("compile"), QStringLiteral("compile CONFIG_DIR [--out DIR]"),
        QStringLiteral("compile a configuration folder into bank1.bin and bank2.bin"),
        QStringLiteral("Reads ParGen.xml, DALI_Access.xml, DALI2_Access.xml and BACnet_Master_Access.xml\n"
                       "from CONFIG_DIR (a missing file keeps its defaults) and writes bank1.bin and\n"
                       "bank2.bin into DIR, by default CONFIG_DIR/bin; the folder is made when missing.\n"
                       "Each file must first pass the checks of tarvex-cli check (notes do not stop it).\n"
                       "When a file cannot be compiled, the first failure goes to stderr, the exit code\n"
                       "is 1 and nothing is written.\n\n"
                       "  --out DIR   folder for the two images"),
        &run};
    return c;
}

const Registration registration(command());

} // namespace
