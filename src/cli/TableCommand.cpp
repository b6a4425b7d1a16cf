// tarvex-cli table: one rule table of a configuration as a CSV file for spreadsheets, and back.
// The export reads the table as the window does; the import takes the values by the window's
// rules, runs the window's checks and writes the file only when they pass.

#include "cli/Cli.h"

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetTableCsv.h"
#include "bacnet/BACnetTexts.h"
#include "bacnet/Dali2Inputs.h"
#include "common/xlsx.h"
#include "common/xml.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "dali/DaliTableCsv.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"
#include "program/FolderModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

using namespace tarvex::cli;

// run() checks the words of the command line, turns the table name into a Table value and hands
// over to exportTable() or importTable(). Both first load the present configuration and give up
// when it cannot be read whole, then follow a DALI or a BACnet branch with its own loader and
// converter. Both convert the complete table in memory before they write, so a conversion that
// fails leaves the target untouched. Table data and the import's success line go to the standard
// output, complaints and notes to io.err.
const Command& command();

// A CSV or a workbook of the largest table (512 rows of 21 columns) is far smaller than this.
constexpr qint64 kMaxCsvBytes = tarvex::kXlsxMaxFileBytes;

// The helpers below split these values in two: what isDali() does not accept is handled as BACnet.
// A new value therefore needs a place in kTables, isDali() and the matching conversion, or it
// silently ends up as the last case of one of them.
enum class Table { DaliDevices, DaliRules, DaliFunctions, BACnetRead, BACnetWrite };

struct TableName {
    const char* name;
    Table table;
};
// Both the lookup and the list in the error message are made from this array, so a name added here
// is accepted and shown without further changes.
constexpr TableName kTables[] = {
    {"dali-devices", Table::DaliDevices},
    {"dali-rules", Table::DaliRules},
    {"dali-functions", Table::DaliFunctions},
    {"bacnet-read", Table::BACnetRead},
    {"bacnet-write", Table::BACnetWrite},
};

// The comparison is exact and case-sensitive: "dali-rules" is found, "DALI-Rules" gives an empty
// optional.
std::optional<Table> tableNamed(const QString& name)
{
    for (const TableName& t : kTables) {
        if (name == QLatin1String(t.name))
            return t.table;
    }
    return std::nullopt;
}

QString tableNames()
{
    QStringList names;
    for (const TableName& t : kTables)
        names.append(QLatin1String(t.name));
    return names.join(QStringLiteral(", "));
}

bool isDali(Table table)
{
    return table == Table::DaliDevices || table == Table::DaliRules || table == Table::DaliFunctions;
}

// Call this only when isDali() is true. Any value other than the first two becomes Functions, a
// BACnet table included.
tarvex::DaliCsvTable daliTable(Table table)
{
    if (table == Table::DaliDevices)
        return tarvex::DaliCsvTable::Devices;
    return table == Table::DaliRules ? tarvex::DaliCsvTable::SetAccessRules : tarvex::DaliCsvTable::Functions;
}

// The counterpart for BACnet tables: everything except BACnetRead becomes Write, so the caller
// must have ruled out the DALI tables.
tarvex::BACnetTable bacnetTable(Table table)
{
    return table == Table::BACnetRead ? tarvex::BACnetTable::Read : tarvex::BACnetTable::Write;
}

// The file the table lives in.
QString fileOf(Table table, const tarvex::FolderModel& files)
{
    // The DALI devices have a file of their own, while set-access rules and functions share one,
    // as do BACnet read and write rules. Saving one table of a shared file must therefore write
    // its neighbour too, which is why the import starts from the data already there.
    if (table == Table::DaliDevices)
        return files.daliAccessFile;
    return isDali(table) ? files.dali2AccessFile : files.bacnetMasterAccessFile;
}

// Returning the exit code lets callers report and leave in one statement. Only the first line of a
// message gets the prefix; further lines, such as several load errors, follow bare.
int failure(Io& io, const QString& message)
{
    io.err << "tarvex-cli table: " << message << '\n';
    return kExitFailure;
}

// Both DALI files as the window reads them; a file that exists but cannot be read whole is an
// error, since writing the table back would lose what could not be read.
bool loadDali(const tarvex::FolderModel& files, tarvex::DaliAccessData& data, QString& error)
{
    // Both files are read whichever DALI table is wanted, so an error in the DALI-2 file also
    // stops work on dali-devices. data is filled even when errors were found; the callers must go
    // by the returned bool.
    const tarvex::DaliAccessRead read = tarvex::loadDaliAccess(files.daliAccessFile, files.dali2AccessFile);
    data = read.data;
    error = read.errors.join(QLatin1Char('\n'));
    return read.errors.isEmpty();
}

// Same contract as loadDali(): data and error are assigned in either case, and the bool alone says
// whether data may be used.
bool loadBACnet(const tarvex::FolderModel& files, tarvex::BACnetAccessData& data, QString& error)
{
    const tarvex::BACnetAccessLoad load = tarvex::loadBACnetAccess(files.bacnetMasterAccessFile);
    data = load.data;
    error = load.problem(files.bacnetMasterAccessFile);
    return load.clean();
}

// No byte is delivered until the table has been read and converted, so a failure in either step
// leaves the standard output empty and an existing file unchanged.
int exportTable(Table table, const tarvex::FolderModel& files, const QString& out, Io& io)
{
    // The standard output takes CSV; a file its format by its ending.
    const tarvex::TableFileFormat format = tarvex::tableFileFormat(out);
    tarvex::TableFileWrite written;
    QString error;
    if (isDali(table)) {
        tarvex::DaliAccessData data;
        if (!loadDali(files, data, error))
            return failure(io, error);
        written = tarvex::daliTableFile(daliTable(table), data, format);
    } else {
        tarvex::BACnetAccessData data;
        if (!loadBACnet(files, data, error))
            return failure(io, error);
        written = tarvex::bacnetTableFile(bacnetTable(table), data, format);
    }
    if (!written.ok())
        return failure(io, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(out), written.error));
    const QByteArray& bytes = written.bytes;
    if (out.isEmpty()) {
        // The table goes past io.out straight to stdout. Text still buffered in io.out has to
        // leave first, or it could appear after the table.
        io.out.flush();
        QFile stdOut;
        // The bytes are written raw, so no text stream can change their encoding. Accepting fewer
        // bytes than offered counts as a failure.
        if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(bytes) != bytes.size())
            return failure(io, QStringLiteral("the CSV cannot be written to the standard output"));
        return kExitOk;
    }
    // Success prints nothing in this branch either; the exit code is the only sign.
    const tarvex::SaveResult saved = tarvex::saveFileAtomically(out, bytes, tarvex::Replace::RegularFileOnly);
    if (!saved.ok)
        return failure(io, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(out), saved.error));
    return kExitOk;
}

// Both branches report through message and saved: a non-empty message means that the rows were
// refused and saved was never set, an empty one that saved holds the outcome of the write.
int importTable(
    Table table, const tarvex::FolderModel& files, const QString& csvPath, const tarvex::LanguageTable& lang, Io& io)
{
    const QString shownCsv = QDir::toNativeSeparators(csvPath);
    const QFileInfo info(csvPath);
    // A missing path and a folder both fail this test and get the same message.
    if (!info.isFile())
        return failure(io, QStringLiteral("%1: not a file").arg(shownCsv));
    // The size is tested before readAll() so that a huge file is not pulled into memory. A file of
    // exactly kMaxCsvBytes still passes.
    if (info.size() > kMaxCsvBytes)
        return failure(io,
            QStringLiteral("%1: larger than %2 bytes, not a table of this program").arg(shownCsv).arg(kMaxCsvBytes));
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return failure(io, QStringLiteral("%1: %2").arg(shownCsv, file.errorString()));
    // These are the raw bytes of the file, a workbook's included; the format passed along later
    // tells the importer how to read them.
    const QByteArray csv = file.readAll();
    const tarvex::TableFileFormat format = tarvex::tableFileFormat(csvPath);

    const QString target = fileOf(table, files);
    QString error;
    QString message;
    int rows = 0;
    tarvex::SaveResult saved;
    if (isDali(table)) {
        tarvex::DaliAccessData current;
        // The present data is needed even though a table is being replaced, because the import
        // hands back a full data set with the other tables in it. If it cannot be read whole, the
        // import stops here.
        if (!loadDali(files, current, error))
            return failure(io, error);
        // The user's decimal separator is passed for DALI values only; the BACnet import below
        // takes none.
        const tarvex::DaliCsvImport imported
            = tarvex::importDaliTableCsv(daliTable(table), current, csv, lang, tarvex::userDecimalSeparator(), format);
        message = imported.message;
        rows = imported.rows;
        if (message.isEmpty()) {
            // Devices are saved with their other elements. For the two remaining tables, functions
            // and set-access rules are written together whichever was imported, since leaving one
            // out would drop it from the shared file.
            saved = table == Table::DaliDevices
                ? tarvex::saveDaliDevices(target, imported.data.Devices, imported.data.OtherDeviceElements)
                : tarvex::saveDali2Rules(target, imported.data.Functions, imported.data.SetAccessRules, imported.data);
        }
    } else {
        tarvex::BACnetAccessData current;
        if (!loadBACnet(files, current, error))
            return failure(io, error);
        // The window's reading of the type: 0 when ParGen.xml does not give it, with its message.
        const tarvex::BACnetTypeRead type = tarvex::readBACnetType(files.parGenFile);
        // A missing type is only a note on io.err: the import goes on with type 0, and the row
        // count on io.out stays undisturbed.
        if (!type.found)
            io.err << "tarvex-cli table: note: " << lang.text(tarvex::BACnetAccessText::TypeMissing)
                   << " (read as BACnet type 0)\n";
        // The same number is used to import the rows and to save them, so that the file is written
        // for the type its values were taken for.
        const int bacnetType = type.found ? type.type : 0;
        // The positions come from the DALI-2 file, so importing a BACnet table depends on that
        // file as well.
        const QStringList positions = tarvex::readDali2Inputs(files.dali2AccessFile).positions;
        const tarvex::BACnetCsvImport imported
            = tarvex::importBACnetTableCsv(bacnetTable(table), current, csv, bacnetType, positions, lang, format);
        message = imported.message;
        rows = imported.rows;
        if (message.isEmpty())
            saved = tarvex::saveBACnetAccess(target, imported.data, bacnetType);
    }
    // This must be tested before saved.ok, since saved says nothing about a refused import. Here
    // the message names the imported file; a failed save below names the configuration file.
    if (!message.isEmpty())
        return failure(io, QStringLiteral("%1: %2\nnothing was written").arg(shownCsv, message));
    if (!saved.ok)
        return failure(io, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), saved.error));
    // The singular is used for exactly 1: "1 row", but "0 rows" and "2 rows".
    io.out << rows << (rows == 1 ? " row" : " rows") << " of " << shownCsv << " written to "
           << QDir::toNativeSeparators(target) << '\n';
    return kExitOk;
}

int run(const QStringList& args, Io& io)
{
    // Both options are declared for both actions because the action is not known until the words
    // have been parsed; the wrong pairings are refused further down.
    const ParsedArgs parsed = parseArgs(args, {}, {QStringLiteral("out"), QStringLiteral("lang")});
    if (const std::optional<int> done = helpOrOptionError(parsed, io, command()))
        return *done;
    const QStringList& words = parsed.positional;
    if (words.isEmpty())
        return usageError(io, command(), QStringLiteral("export or import is missing"));
    const QString& action = words.first();
    const bool isExport = action == QLatin1String("export");
    if (!isExport && action != QLatin1String("import"))
        return usageError(io, command(), QStringLiteral("unknown action %1: export or import").arg(action));
    // The counts include the action word itself: "export DIR dali-rules" is 3 words, "import DIR
    // dali-rules rules.csv" is 4.
    const qsizetype wanted = isExport ? 3 : 4;
    // Fewer than three words gives the same message for both actions. An import with exactly three
    // passes here and is told by the next test that FILE is missing.
    if (words.size() < 3)
        return usageError(io, command(), QStringLiteral("CONFIG_DIR and TABLE are needed"));
    if (words.size() != wanted)
        return usageError(io, command(),
            isExport ? QStringLiteral("export takes CONFIG_DIR and TABLE")
                     : QStringLiteral("import takes CONFIG_DIR, TABLE and FILE"));
    if (isExport && parsed.values.contains(QStringLiteral("lang")))
        return usageError(io, command(), QStringLiteral("--lang belongs to import"));
    if (!isExport && parsed.values.contains(QStringLiteral("out")))
        return usageError(io, command(), QStringLiteral("--out belongs to export"));

    const QString configDir = words.at(1);
    // A wrong folder and an unknown table are treated as usage errors, unlike a table file that is
    // not there, which is a failure of the import.
    if (!QFileInfo(configDir).isDir())
        return usageError(io, command(), QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(configDir)));
    const std::optional<Table> table = tableNamed(words.at(2));
    if (!table)
        return usageError(io, command(), QStringLiteral("unknown table %1: one of %2").arg(words.at(2), tableNames()));

    tarvex::FolderModel files;
    // The folder has to be set before setConfigurationFiles(), which works out the paths of the
    // individual files from it.
    files.activeConfigDir = configDir;
    files.setConfigurationFiles();
    // Without --out the value is an empty string, which exportTable() takes as the standard
    // output.
    if (isExport)
        return exportTable(*table, files, parsed.values.value(QStringLiteral("out")), io);

    tarvex::LanguageTable lang;
    // Only the import uses language texts, so the table is loaded after the export has returned.
    if (const auto failed = loadLanguage(parsed, io, command(), lang, LanguageDefault::BuiltIn))
        return *failed;
    return importTable(*table, files, words.at(3), lang, io);
}

const Command& command()
{
    // Built on the first call and kept until the program ends, so every caller gets the same
    // object.
    static const Command c{QStringLiteral("table"),
        QStringLiteral("table export CONFIG_DIR TABLE [--out FILE] | table import CONFIG_DIR TABLE FILE [--lang FILE]"),
        QStringLiteral("one rule table as a CSV file or an XLSX workbook for spreadsheets, and back"),
        QStringLiteral("TABLE is one of dali-devices, dali-rules (Set Access), dali-functions, bacnet-read,\n"
                       "bacnet-write.\n\n"
                       "export writes the table as CSV to the standard output or to FILE: UTF-8 with a byte\n"
                       "order mark, \",\" between fields, CR LF line ends, RFC 4180 quoting. The first line\n"
                       "names the columns as the configuration file stores them, every column, hidden ones\n"
                       "too; dali-devices has Address, DALI_ID_DEVICE, MIN_MAN_VALUE and RECALL_LEVEL.\n"
                       "A FILE ending in .xlsx is an Excel workbook instead, on export and on import: one\n"
                       "worksheet, the same header row, every cell a text cell in a column formatted as\n"
                       "text, so that no spreadsheet turns an address such as 15,105,195, a leading zero\n"
                       "or =... into a number or a formula.\n\n"
                       "import replaces the table by the rows of FILE (\",\" or \";\" between fields, any\n"
                       "order of columns), takes each value as the window would (check boxes Y or N, also\n"
                       "1/0, x/empty, true/false; lists only their values), runs the window's checks and\n"
                       "writes the configuration file only when they pass. Otherwise it prints the message\n"
                       "with the line and column of the CSV and writes nothing. Exporting and importing a\n"
                       "table gives the same configuration file, byte for byte.\n\n"
                       "  --out FILE    export: write the CSV into FILE instead\n"
                       "  --lang FILE   import: a language file laid over the built-in texts, so that the\n"
                       "                messages come in that language\n\n"
                       "Exit codes: 0 done, 1 the table cannot be read, refused or not written, 2 wrong\n"
                       "command line."),
        &run};
    return c;
}

// Registers the command during static initialisation; the call to command() builds the object at
// that moment if nothing has asked for it before.
const Registration registration(command());

} // namespace
