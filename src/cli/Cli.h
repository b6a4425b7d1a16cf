#pragma once
// tarvex-cli: a dispatcher of subcommands. Each subcommand lives in a file of its own and
// registers itself with a static Registration, so a new one needs no change elsewhere:
//
//   namespace { int run(const QStringList& args, tarvex::cli::Io& io) { ... } }
//   static const tarvex::cli::Registration reg({"name", "name ARG [--opt]", "one line", "details", &run});

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace tarvex {
class LanguageTable;
}

namespace tarvex::cli {

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the work failed; the message went to stderr
inline constexpr int kExitUsage = 2; // the command line was wrong; usage went to stderr

struct Io {
    QTextStream& out;
    QTextStream& err;
};

struct Command {
    QString name; // the word after tarvex-cli
    QString synopsis; // "compile CONFIG_DIR [--out DIR]"
    QString summary; // one line for the command list
    QString details; // shown by "tarvex-cli NAME --help"; may be empty
    int (*run)(const QStringList& args, Io& io) = nullptr; // args follow the name
};

struct Registration {
    explicit Registration(const Command& command);
};

// The registered subcommands, sorted by name.
QList<Command> commands();

// The full help text for one subcommand.
QString commandHelp(const Command& command);

// Prints "tarvex-cli NAME: message" and the subcommand's usage on stderr; returns kExitUsage.
int usageError(Io& io, const Command& command, const QString& message);

// Whether path is a folder; when not, prints "tarvex-cli NAME: PATH: no such folder" (or "is not a
// folder") on stderr. A missing folder is a failure of the work (kExitFailure), the same for
// every subcommand, not a wrong command line.
bool requireFolder(Io& io, const Command& command, const QString& path);

// A small option parser: "--name VALUE", "--name=VALUE", boolean "--flag", "-h"/"--help",
// and "--" ending the options.
struct ParsedArgs {
    QStringList positional;
    QMap<QString, QString> values; // valued options by name (without "--")
    QStringList flags; // boolean options given (without "--")
    bool help = false;
    QString error; // non-empty on an unknown option or a missing value
};
ParsedArgs parseArgs(const QStringList& args, const QStringList& flagOptions, const QStringList& valueOptions);

// What every command does first with its parsed arguments: --help prints its help (kExitOk), an
// unknown option or a missing value is a usage error. Returns the exit code to end with then, or
// nothing when the command goes on.
std::optional<int> helpOrOptionError(const ParsedArgs& parsed, Io& io, const Command& command);

// For a command of one argument, named as in its synopsis ("CONFIG_DIR", "FILE"): help and option
// errors as above, then a usage error when it is missing or more are given (its exit code), else
// nothing.
std::optional<int> requireOneArgument(const ParsedArgs& parsed, Io& io, const Command& command, const QString& name);

// What a command on one configuration folder does first: help and option errors as above, then
// its one CONFIG_DIR, which must be a folder. Returns the exit code to end with then, or nothing
// when the command goes on with parsed.positional.first().
std::optional<int> requireConfigFolder(const ParsedArgs& parsed, Io& io, const Command& command);

// Where a command's texts come from when no --lang is given: the built-in English texts, or the
// language chosen in the settings of the program folder (the folder of tarvex-cli).
enum class LanguageDefault { BuiltIn, ProgramSettings };

// Fills lang for a command: "--lang FILE" laid over the built-in texts when given, else the
// default. A language file that cannot be read or holds no texts is a usage error; its exit
// code is returned then.
std::optional<int> loadLanguage(
    const ParsedArgs& parsed, Io& io, const Command& command, LanguageTable& lang, LanguageDefault fallback);

// requireConfigFolder, then loadLanguage: for a command that works on one configuration folder in
// the language of --lang.
std::optional<int> requireConfigFolder(
    const ParsedArgs& parsed, Io& io, const Command& command, LanguageTable& lang, LanguageDefault fallback);

// Rows of cells printed as columns, each as wide as its widest cell, without trailing blanks.
void printColumns(Io& io, const QList<QStringList>& rows);

} // namespace tarvex::cli
