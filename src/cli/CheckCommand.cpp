// tarvex-cli check: the checks each editor runs on OK, run on a configuration folder as it is
// on disk, so that a configuration kept under version control can be checked without windows.

#include "cli/Cli.h"

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetTexts.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenChecks.h"
#include "pargen/ParGenData.h"
#include "program/FolderModel.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace tarvex::cli;

const Command& command();

const QString kMissing = QStringLiteral("missing: the window would show its defaults");

// One line per finding, each starting with the file's name.
class Report {
public:
    explicit Report(Io& io)
        : io_(io)
    { }

    void ok(const QString& path) { line(path, QStringLiteral("OK")); }
    void missing(const QString& path) { line(path, kMissing); }
    void note(const QString& path, const QString& text) { line(path, QStringLiteral("note: ") + text); }
    // A failure the window would show for this file. The readers' texts start with the file's
    // path; the line names the file once.
    void failure(const QString& path, const QString& text)
    {
        failed_ = true;
        for (const QString& part : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            line(path, withoutPath(part, path));
    }
    bool failed() const { return failed_; }

private:
    void line(const QString& path, const QString& text)
    {
        io_.out << QFileInfo(path).fileName() << ": " << text << '\n';
    }

    static QString withoutPath(const QString& text, const QString& path)
    {
        const QString prefix = path + QStringLiteral(": ");
        return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
    }

    Io& io_;
    bool failed_ = false;
};

void checkParGen(Report& report, const tarvex::FolderModel& files, const tarvex::LanguageTable& lang)
{
    const QString& path = files.parGenFile;
    const tarvex::ParGenFileRead read = tarvex::ReadParGenFile(path);
    if (read.status == tarvex::XmlLoad::Status::Missing)
        return report.missing(path);
    if (read.failed())
        return report.failure(path, read.error);
    if (const tarvex::CheckResult failure = tarvex::checkParGen(read.data, lang))
        report.failure(path, failure->message);
    else
        report.ok(path);
}

void checkDali(Report& report, const tarvex::FolderModel& files, const tarvex::LanguageTable& lang)
{
    const QString& deviceFile = files.daliAccessFile;
    const QString& rulesFile = files.dali2AccessFile;
    // Both files into one model, as the window reads them; each reading fault names its file.
    const tarvex::DaliAccessRead read = tarvex::Load_DALI_Access_Data(deviceFile, rulesFile);
    QStringList deviceFaults;
    QStringList rulesFaults;
    for (const QString& error : read.errors) {
        for (const QString& fault : error.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            (fault.startsWith(deviceFile + QStringLiteral(": ")) ? deviceFaults : rulesFaults).append(fault);
    }

    if (!QFileInfo::exists(deviceFile))
        report.missing(deviceFile);
    else if (!deviceFaults.isEmpty())
        report.failure(deviceFile, deviceFaults.join(QLatin1Char('\n')));
    else
        report.ok(deviceFile); // the device selection has no check of its own

    if (!QFileInfo::exists(rulesFile))
        return report.missing(rulesFile);
    if (!rulesFaults.isEmpty())
        report.failure(rulesFile, rulesFaults.join(QLatin1Char('\n')));
    // Every rule check is about the rules file. A file that could not be read gave no rules,
    // which pass; its fault above is then the whole story.
    if (const tarvex::CheckResult failure = tarvex::checkDaliAccess(read.data, lang))
        report.failure(rulesFile, failure->message);
    else if (rulesFaults.isEmpty())
        report.ok(rulesFile);
}

void checkBACnet(Report& report, const tarvex::FolderModel& files, const tarvex::LanguageTable& lang)
{
    const QString& path = files.bacnetMasterAccessFile;
    const tarvex::BACnetAccessLoad load = tarvex::Load_BACnet_Access(path);
    if (load.status == tarvex::XmlLoad::Status::Missing)
        return report.missing(path);
    if (load.status != tarvex::XmlLoad::Status::Ok)
        return report.failure(path, load.problem(path));

    // The window's reading of the type: 0 when ParGen.xml does not give it, with its message.
    const tarvex::BACnetTypeRead type = tarvex::readBACnetType(files.parGenFile);
    const int bacnetType = type.found ? type.type : 0;
    if (!type.found)
        report.note(path,
            QStringLiteral("%1 (checked as BACnet type 0)").arg(lang.text(tarvex::BACnetAccessText::TypeMissing)));
    if (!load.clean())
        report.failure(path, load.problem(path));
    if (const tarvex::CheckResult failure = tarvex::checkBACnetAccess(load.data, bacnetType, lang))
        report.failure(path, failure->message);
    else if (load.clean())
        report.ok(path);
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {}, {QStringLiteral("lang")});
    if (parsed.help) {
        io.out << commandHelp(command());
        return kExitOk;
    }
    if (!parsed.error.isEmpty())
        return usageError(io, command(), parsed.error);
    if (parsed.positional.size() != 1)
        return usageError(io, command(),
            parsed.positional.isEmpty() ? QStringLiteral("CONFIG_DIR is missing")
                                        : QStringLiteral("only one CONFIG_DIR may be given"));
    const QString configDir = parsed.positional.first();
    if (!requireFolder(io, command(), configDir))
        return kExitFailure;

    tarvex::LanguageTable lang;
    lang.resetToDefaults();
    if (parsed.values.contains(QStringLiteral("lang"))) {
        const QString langFile = parsed.values.value(QStringLiteral("lang"));
        const QFileInfo info(langFile);
        if (!info.isFile() || !info.isReadable())
            return usageError(io, command(),
                QStringLiteral("the language file %1 cannot be read").arg(QDir::toNativeSeparators(langFile)));
        if (lang.loadLanguageFile(langFile) == 0)
            return usageError(io, command(),
                QStringLiteral("the language file %1 holds no texts").arg(QDir::toNativeSeparators(langFile)));
    }

    tarvex::FolderModel files;
    files.activeConfigDir = configDir;
    files.Set_Files();

    Report report(io);
    checkParGen(report, files, lang);
    checkDali(report, files, lang);
    checkBACnet(report, files, lang);
    return report.failed() ? kExitFailure : kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("check"), QStringLiteral("check CONFIG_DIR [--lang FILE]"),
        QStringLiteral("run the editors' checks on a configuration folder"),
        QStringLiteral("Runs on the files of CONFIG_DIR the checks that each window runs on OK:\n"
                       "Set Communication on ParGen.xml, DALI Access on DALI_Access.xml and\n"
                       "DALI2_Access.xml, Set BACnet Access on BACnet_Master_Access.xml (with the\n"
                       "BACnet type of ParGen.xml, as that window reads it). Prints one line per file:\n"
                       "\"OK\", the first failure with the window's message, or that the file is\n"
                       "missing (the window would show its defaults; not a failure). A file that\n"
                       "cannot be read or is not well-formed XML is a failure, named with its line\n"
                       "and column.\n\n"
                       "  --lang FILE   a language file laid over the built-in texts, so that the\n"
                       "                messages come in that language\n\n"
                       "Exit codes: 0 every file passes, 1 a file fails or CONFIG_DIR is no folder,\n"
                       "2 wrong command line."),
        &run};
    return c;
}

const Registration registration(command());

} // namespace
