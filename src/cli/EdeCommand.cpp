// tarvex-cli ede: the objects of a BACnet EDE file that the import window would list.

#include "cli/Cli.h"

#include "bacnet/BACnetTexts.h"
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

const Command& command();

// The import window's message for a file it cannot list; empty when the file was read.
QString loadMessage(const tarvex::EdeLoad& load, const tarvex::LanguageTable& lang)
{
    switch (load.status) {
    case tarvex::EdeLoad::Status::Ok:
        return QString();
    case tarvex::EdeLoad::Status::TooFewLines:
        return lang.text(tarvex::ImportEdeText::TooFewLines);
    case tarvex::EdeLoad::Status::NoMandatoryLine:
        return lang.text(tarvex::ImportEdeText::NoMandatoryLine);
    case tarvex::EdeLoad::Status::Unreadable:
        return lang.text(tarvex::ImportEdeText::Unreadable) + load.error;
    }
    return QString();
}

QJsonObject toJson(int row, const tarvex::TBACnet_Var& v)
{
    return QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("name"), v.object_name},
        {QStringLiteral("objectType"), tarvex::Get_ObjType_EDE(v.object_type)},
        {QStringLiteral("edeObjectType"), v.object_type}, {QStringLiteral("instance"), v.object_instance},
        {QStringLiteral("description"), v.description}, {QStringLiteral("commandable"), v.commandable}};
}

// Columns padded to their widest cell; the description, last, is not padded.
QString table(const QList<tarvex::TBACnet_Var>& vars, const tarvex::LanguageTable& lang)
{
    constexpr int kColumns = 6;
    QList<std::array<QString, kColumns>> rows;
    // The import window's headings: N, Name, Object Type, Instance, Commandable, Description.
    using namespace tarvex::ImportEdeText;
    rows.append({lang.text(Number), lang.text(Name), lang.text(ObjectType), lang.text(Instance), lang.text(Commandable),
        lang.text(ObjectDescription)});
    for (qsizetype i = 0; i < vars.size(); ++i) {
        const tarvex::TBACnet_Var& v = vars.at(i);
        rows.append({QString::number(i + 1), v.object_name, tarvex::Get_ObjType_EDE(v.object_type),
            QString::number(v.object_instance), v.commandable ? QStringLiteral("Y") : QStringLiteral("N"),
            v.description});
    }
    std::array<qsizetype, kColumns> widths{};
    for (const auto& row : rows) {
        for (int c = 0; c < kColumns; ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    QString text;
    for (const auto& row : rows) {
        QString line;
        for (int c = 0; c < kColumns; ++c)
            line += c + 1 < kColumns ? row[c].leftJustified(widths[c]) + QStringLiteral("  ") : row[c];
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    }
    return text;
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("json")}, {});
    if (parsed.help) {
        io.out << commandHelp(command());
        return kExitOk;
    }
    if (!parsed.error.isEmpty())
        return usageError(io, command(), parsed.error);
    if (parsed.positional.size() != 1)
        return usageError(io, command(),
            parsed.positional.isEmpty() ? QStringLiteral("FILE is missing")
                                        : QStringLiteral("only one FILE may be given"));
    const QString path = parsed.positional.first();
    const bool json = parsed.flags.contains(QStringLiteral("json"));

    tarvex::LanguageTable lang;
    lang.resetToDefaults();
    const tarvex::EdeLoad load = tarvex::Load_EDE_File(path);
    const QString message = loadMessage(load, lang);
    if (!message.isEmpty()) {
        if (json)
            io.out << QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson();
        else
            io.err << "tarvex-cli ede: " << message << '\n';
        return kExitFailure;
    }

    if (json) {
        QJsonArray objects;
        for (qsizetype i = 0; i < load.vars.size(); ++i)
            objects.append(toJson(int(i + 1), load.vars.at(i)));
        io.out << QJsonDocument(objects).toJson();
    } else if (load.vars.isEmpty()) {
        io.out << "no object of a known type is listed\n";
    } else {
        io.out << table(load.vars, lang);
    }
    return kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("ede"), QStringLiteral("ede FILE [--json]"),
        QStringLiteral("list the objects of a BACnet EDE file as the import would"),
        QStringLiteral("Reads FILE as the Import EDE button of Set BACnet Access does and lists the\n"
                       "objects it would offer: row, name, object type, instance, whether the object\n"
                       "is commandable (only those can be imported into the write table) and the\n"
                       "description. Objects of a type the import does not know are left out.\n"
                       "When the import cannot list the file (fewer than seven lines, no \"mandatory\"\n"
                       "header line, not readable) its message goes to stderr.\n\n"
                       "  --json   the same as a JSON document: an array of objects, or\n"
                       "           {\"error\": MESSAGE} on stdout when the file cannot be listed"),
        &run};
    return c;
}

const Registration registration(command());

} // namespace
