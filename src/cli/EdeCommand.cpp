// tarvex-cli ede: the objects of a BACnet EDE file that the import window would list.

#include "cli/Cli.h"

#include "bacnet/BACnetTexts.h"
#include "bacnet/BACnetUnits.h"
#include "bacnet/EdeFile.h"
#include "lang/LanguageTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

namespace {

using namespace tarvex::cli;

// Loads an EDE file once and shows its objects as a JSON array or a padded table, numbering them
// from 1 in both forms. Three outcomes are kept apart: a file that cannot be listed ends the run
// at once, objects left out fail the run after the rest is printed, and unclosed quotes only give
// a message. Texts come from the built-in language table, since the command has no language
// option.
const Command& command();

QJsonObject toJson(int row, const tarvex::EdeObject& v)
{
    // The type appears twice: objectType is its name for readers, edeObjectType the number from
    // the file, which stays usable if the name's wording changes.
    return QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("name"), v.objectName},
        {QStringLiteral("objectType"), tarvex::edeObjectTypeName(v.objectType)},
        {QStringLiteral("edeObjectType"), v.objectType}, {QStringLiteral("instance"), v.objectInstance},
        {QStringLiteral("device"), v.deviceObjectInstance}, {QStringLiteral("keyname"), v.keyName},
        {QStringLiteral("description"), v.description}, {QStringLiteral("unit"), tarvex::edeUnitText(v.unitCode)},
        {QStringLiteral("commandable"), v.commandable}, {QStringLiteral("write"), v.write}};
}

// Columns padded to their widest cell; the description, last, is not padded.
QString table(const QList<tarvex::EdeObject>& objects, const tarvex::LanguageTable& lang)
{
    // The heading row, each object row and the widths array share this count. A new column needs a
    // cell in both append calls below, in the same position.
    constexpr int kColumns = 9;
    QList<std::array<QString, kColumns>> rows;
    // The import window's headings: N, Device, Name, Object Type, Instance, Unit, Commandable,
    // Write, Description.
    using namespace tarvex::ImportEdeText;
    rows.append({lang.text(Number), lang.text(Device), lang.text(Name), lang.text(ObjectType), lang.text(Instance),
        lang.text(Unit), lang.text(Commandable), lang.text(Write), lang.text(ObjectDescription)});
    auto yesNo = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const tarvex::EdeObject& v = objects.at(i);
        rows.append({QString::number(i + 1), QString::number(v.deviceObjectInstance), v.objectName,
            tarvex::edeObjectTypeName(v.objectType), QString::number(v.objectInstance), tarvex::edeUnitText(v.unitCode),
            yesNo(v.commandable), yesNo(v.write), v.description});
    }
    // The widths start at zero and the heading row takes part in the maximum, so a column is at
    // least as wide as its heading. Sizes are counted in UTF-16 units, not in screen cells.
    std::array<qsizetype, kColumns> widths{};
    for (const auto& row : rows) {
        for (int c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    QString text;
    for (const auto& row : rows) {
        QString line;
        // Each column but the last is filled up to its width and followed by two blanks: a cell
        // "AI" in a column of width 4 takes six characters.
        for (int c = 0; c < kColumns; ++c)
            line += c + 1 < kColumns ? row[c].leftJustified(widths[c]) + QStringLiteral("  ") : row[c];
        // An empty description would leave the padding of the Write column at the end of the line;
        // it is cut here.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    return text;
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("json")}, {});
    if (const std::optional<int> done = requireOneArgument(parsed, io, command(), QStringLiteral("FILE")))
        return *done;
    const QString path = parsed.positional.first();
    const bool json = parsed.flags.contains(QStringLiteral("json"));

    tarvex::LanguageTable lang;
    // The table is filled before any message or heading is asked of it, as edeLoadMessage() and
    // table() both read from it.
    lang.resetToDefaults();
    const tarvex::EdeLoad load = tarvex::loadEdeFile(path);
    // A file read whole that lists nothing is not an error here: the list is just empty.
    const QString message = load.ok() ? QString() : tarvex::edeLoadMessage(load, lang);
    if (!message.isEmpty()) {
        // With --json the failure is an object on stdout in place of the array, so a caller that
        // parses stdout can tell the two apart by the document's type. Without it the message goes
        // to stderr and stdout stays empty.
        if (json)
            io.out << QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson();
        else
            io.err << "tarvex-cli ede: " << message << '\n';
        return kExitFailure;
    }

    if (json) {
        QJsonArray objects;
        // The row is i + 1, the same number table() prints, so an entry can be matched between the
        // two forms.
        for (qsizetype i = 0; i < load.objects.size(); ++i)
            objects.append(toJson(int(i + 1), load.objects.at(i)));
        io.out << QJsonDocument(objects).toJson();
    } else if (load.objects.isEmpty()) {
        // Only the text form needs a sentence for an empty list; in JSON the empty array says it.
        // Neither makes the run fail by itself.
        io.out << "no object of a known type is listed\n";
    } else {
        io.out << table(load.objects, lang);
    }
    // Lines read as far as their open quote: named, and the run goes on.
    if (!load.unclosedQuotes.isEmpty())
        io.err << "tarvex-cli ede: " << tarvex::edeUnclosedQuoteMessage(load, lang) << '\n';
    // Objects left out for their instance: the rest is listed, and the run fails.
    if (!load.leftOut.isEmpty()) {
        // This test comes after the output on purpose: the objects that could be used are already
        // on stdout when the exit code turns to failure.
        io.err << "tarvex-cli ede: " << tarvex::edeLeftOutMessage(load, lang) << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("ede"), QStringLiteral("ede FILE [--json]"),
        QStringLiteral("list the objects of a BACnet EDE file as the import would"),
        QStringLiteral("Reads FILE as the Import EDE button of Set BACnet Access does and lists the\n"
                       "objects it would offer: row, device (the device object instance: one file may\n"
                       "list the objects of several devices), name, object type, instance, unit,\n"
                       "whether the object is commandable, whether it is marked for writing\n"
                       "(commandable objects of a type the write table takes) and the description.\n"
                       "Objects of a type the import does not know are left out, and so are objects\n"
                       "whose instance is not a number from 0 to 4194303: their lines go to stderr\n"
                       "and the exit code is 1. When the import\n"
                       "cannot list the file (fewer than seven lines, neither a \"mandatory\" nor a\n"
                       "\"keyname\" header line, one of the state-text, unit or object-type files of\n"
                       "an EDE set, not readable) its message goes to stderr.\n\n"
                       "  --json   the same as a JSON document: an array of objects, or\n"
                       "           {\"error\": MESSAGE} on stdout when the file cannot be listed"),
        &run};
    return c;
}

// The initialiser calls command(), whose local static is built on demand, so its place in the file
// does not matter to the order of construction.
const Registration registration(command());

} // namespace
