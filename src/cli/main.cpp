/*
 * Runs the tarvex-cli command line: it picks a command by its first argument, hands the rest to it
 * and turns the outcome into an exit code. Commands enter a shared list through Registration
 * objects, and both the help text and the dispatcher read that list in sorted copies. The other
 * functions are building blocks for commands: parse the arguments, check them, load the language,
 * print a table. The checks share one convention: an exit code means stop and return it, nullopt
 * means go on. Text passes through the two streams of Io, and main judges at the end whether
 * standard output was really written.
 */
#include "cli/Cli.h"

#include "common/constants.h"
#include "common/files.h"
#include "lang/LanguageTable.h"
#include "program/FolderModel.h"
#include "program/ProgramLocation.h"
#include "program/ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

namespace tarvex::cli {

namespace {
// The list is built on first use, so a Registration constructed before main, in whatever order the
// source files are initialised, finds it ready.
QList<Command>& registry()
{
    static QList<Command> list;
    return list;
}

// The name column is padded to ten characters but never cut, so a longer command name only pushes
// its own summary to the right.
QString programUsage()
{
    QString text = QStringLiteral("Usage: tarvex-cli COMMAND [ARGUMENTS]\n"
                                  "       tarvex-cli COMMAND --help\n"
                                  "       tarvex-cli --help | --version\n\n"
                                  "Headless companion of Tarvex %1 (%2).\n\nCommands:\n")
                       .arg(kProgramVersion, kSoftwareDescription);
    for (const Command& c : commands())
        text += QStringLiteral("  %1 %2\n").arg(c.name.leftJustified(10), c.summary);
    // The numbers are written out by hand here and must stay in step with kExitOk, kExitFailure
    // and kExitUsage.
    text += QStringLiteral("\nExit codes: 0 done, 1 failed, 2 wrong command line.\n");
    return text;
}
} // namespace

Registration::Registration(const Command& command)
{
    registry().append(command);
}

// Sorts a copy, so the registry keeps its order of registration and callers can loop over the
// result while it lives.
QList<Command> commands()
{
    QList<Command> list = registry();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    return list;
}

QString commandHelp(const Command& command)
{
    QString text = QStringLiteral("Usage: tarvex-cli %1\n\n%2\n").arg(command.synopsis, command.summary);
    if (!command.details.isEmpty())
        text += QLatin1Char('\n') + command.details + QLatin1Char('\n');
    return text;
}

// Hands back the exit code so that a caller can report and leave in one return statement.
int usageError(Io& io, const Command& command, const QString& message)
{
    io.err << "tarvex-cli " << command.name << ": " << message << "\n\n" << commandHelp(command);
    io.err.flush();
    return kExitUsage;
}

// Prints the reason itself; on false the caller only has to return a failure code. A path that
// exists but is a file gets a message of its own.
bool requireFolder(Io& io, const Command& command, const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    io.err << "tarvex-cli " << command.name << ": " << QDir::toNativeSeparators(path) << ": "
           << (info.exists() ? "is not a folder" : "no such folder") << '\n';
    io.err.flush();
    return false;
}

// Help wins over an error found after it: "--help --bogus" prints the help and succeeds. With
// "--bogus --help" parseArgs stops at the first word, never sees the help option, and the result
// is a usage error.
std::optional<int> helpOrOptionError(const ParsedArgs& parsed, Io& io, const Command& command)
{
    if (parsed.help) {
        io.out << commandHelp(command);
        return kExitOk;
    }
    if (!parsed.error.isEmpty())
        return usageError(io, command, parsed.error);
    return std::nullopt;
}

std::optional<int> requireOneArgument(const ParsedArgs& parsed, Io& io, const Command& command, const QString& name)
{
    if (const std::optional<int> done = helpOrOptionError(parsed, io, command))
        return done;
    if (parsed.positional.size() == 1)
        return std::nullopt;
    return usageError(io, command,
        parsed.positional.isEmpty() ? QStringLiteral("%1 is missing").arg(name)
                                    : QStringLiteral("only one %1 may be given").arg(name));
}

// A wrong number of arguments is a usage error, while a folder that is not there is a failure of
// the work. The count check must come first, since first() needs an argument to exist.
std::optional<int> requireConfigFolder(const ParsedArgs& parsed, Io& io, const Command& command)
{
    if (const std::optional<int> done = requireOneArgument(parsed, io, command, QStringLiteral("CONFIG_DIR")))
        return done;
    if (!requireFolder(io, command, parsed.positional.first()))
        return kExitFailure;
    return std::nullopt;
}

// Options and positional arguments may be mixed. Parsing stops at the first error, leaving what
// was collected so far in the result, so callers must look at help and error before using the
// rest.
ParsedArgs parseArgs(const QStringList& args, const QStringList& flagOptions, const QStringList& valueOptions)
{
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A lone "-" counts as an argument, and after "--" everything does, even a second "--".
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            parsed.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            parsed.help = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            parsed.error = QStringLiteral("unknown option %1").arg(arg);
            return parsed;
        }
        QString name = arg.mid(2);
        std::optional<QString> inlineValue;
        // Cut at the first equals sign: "--lang=a=b" gives the name "lang" and the value "a=b".
        // "--lang=" gives an empty value, which still counts as given.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name = name.left(eq);
        }
        // A flag written with a value, as in "--name=x", does not match here and ends as an
        // unknown option unless valueOptions lists it too.
        if (flagOptions.contains(name) && !inlineValue) {
            parsed.flags << name;
        } else if (valueOptions.contains(name)) {
            if (inlineValue) {
                parsed.values.insert(name, *inlineValue);
            } else if (i + 1 < args.size()) {
                // The next word is taken whatever it looks like, so "--lang --help" makes "--help"
                // the value. The increment keeps the loop from reading it again.
                parsed.values.insert(name, args.at(++i));
            } else {
                parsed.error = QStringLiteral("the option --%1 needs a value").arg(name);
                return parsed;
            }
        } else {
            parsed.error = QStringLiteral("unknown option %1").arg(arg);
            return parsed;
        }
    }
    return parsed;
}

// The table starts from its defaults. A language file given with --lang then decides alone: a
// fault in it ends the command instead of falling back to the settings. The option is seen only if
// the command listed "lang" among the valueOptions of parseArgs.
std::optional<int> loadLanguage(
    const ParsedArgs& parsed, Io& io, const Command& command, LanguageTable& lang, LanguageDefault fallback)
{
    lang.resetToDefaults();
    if (parsed.values.contains(QStringLiteral("lang"))) {
        // A file that cannot be read fails the work, as a folder that does not exist does: the
        // command line itself was right.
        const QString langFile = parsed.values.value(QStringLiteral("lang"));
        const QString shown = QDir::toNativeSeparators(langFile);
        const FileRead read = readRegularFile(langFile);
        // Missing is tested before the general case because such a read carries no error text to
        // show.
        QString fault;
        if (read.status == FileRead::Status::Missing)
            fault = QStringLiteral("the language file %1 does not exist").arg(shown);
        else if (!read.ok())
            fault = QStringLiteral("the language file %1 cannot be read: %2").arg(shown, read.error);
        else if (lang.loadLanguageBytes(read.bytes) == 0)
            fault = QStringLiteral("the language file %1 holds no texts").arg(shown);
        if (fault.isEmpty())
            return std::nullopt;
        io.err << "tarvex-cli " << command.name << ": " << fault << '\n';
        io.err.flush();
        return kExitFailure;
    }
    if (fallback == LanguageDefault::ProgramSettings) {
        // As the program starts: the Tarvex.xml of its program folder names the language (English
        // without it); beside tarvex-cli in a portable folder, the user's data folder when installed.
        FolderModel folders;
        // AppDataLocation contains the application name, so this relies on main having set it.
        folders.setLocation(locateProgram(
            QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        ProgramSettings settings;
        QString configuration;
        readSettingsFile(folders.settingsFile(), settings, configuration);
        loadLanguageTexts(lang, settings.language, folders.languageDirs());
    }
    return std::nullopt;
}

// The folder is checked before any language file is read, so when both are wrong only the folder
// is reported.
std::optional<int> requireConfigFolder(
    const ParsedArgs& parsed, Io& io, const Command& command, LanguageTable& lang, LanguageDefault fallback)
{
    if (const std::optional<int> done = requireConfigFolder(parsed, io, command))
        return done;
    return loadLanguage(parsed, io, command, lang, fallback);
}

// Two passes: the first finds the widest cell of each column, the second pads to it plus two
// blanks. Rows {"a", "bb"} and {"ccc", "d"} give widths 3 and 2, so "a" is padded to 5 before
// "bb". Rows may differ in length.
void printColumns(Io& io, const QList<QStringList>& rows)
{
    QList<qsizetype> widths;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    }
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row.at(i).leftJustified(widths[i] + 2) : row.at(i);
        // Empty cells at the end of a row would otherwise leave the padding of the cell before
        // them.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        io.out << line << '\n';
    }
}

namespace {

// Does not flush what it writes; main does that after it returns.
int runCommandLine(Io& io)
{
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        io.err << "tarvex-cli: no command given\n\n" << programUsage();
        return kExitUsage;
    }
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        // Only the word after "help" is looked at; further ones are ignored.
        if (!args.isEmpty()) {
            for (const Command& c : commands()) {
                if (c.name == args.first()) {
                    io.out << commandHelp(c);
                    return kExitOk;
                }
            }
            io.err << "tarvex-cli: unknown command " << args.first() << "\n\n" << programUsage();
            return kExitUsage;
        }
        io.out << programUsage();
        return kExitOk;
    }
    if (first == QLatin1String("--version")) {
        io.out << "tarvex-cli " << tarvex::kProgramVersion << '\n';
        return kExitOk;
    }
    // The command receives the arguments without its own name, as takeFirst removed it.
    for (const Command& c : commands()) {
        if (c.name == first)
            return c.run(args, io);
    }
    io.err << "tarvex-cli: unknown command " << first << "\n\n" << programUsage();
    return kExitUsage;
}

} // namespace

} // namespace tarvex::cli

int main(int argc, char** argv)
{
    using namespace tarvex::cli;
    QCoreApplication app(argc, argv);
    // The program's name, so that an installed tarvex-cli finds the program's data folder.
    QCoreApplication::setApplicationName(QStringLiteral("tarvex"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    Io io{out, err};
    int code = runCommandLine(io);

    // Output that could not be written (a full disk, a closed pipe) is a failure, never a success.
    errno = 0;
    // The stream's own buffer is emptied first, then that of the C library; errno is saved in
    // between, before a later call can change it.
    out.flush();
    int error = errno;
    const bool lost = out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout);
    if (lost) {
        // The stream flush set no reason, so the one left by fflush is taken.
        if (error == 0)
            error = errno;
        err << "tarvex-cli: the output could not be written"
            << (error != 0 ? QStringLiteral(": ") + qt_error_string(error) : QString()) << '\n';
        // Only a success is turned into a failure; a command that already failed keeps its more
        // telling code.
        if (code == kExitOk)
            code = kExitFailure;
    }
    err.flush();
    return code;
}
