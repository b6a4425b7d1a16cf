// tarvex-cli map: which rules put values into the converter's internal data array and which take
// them out, and where they disagree, so that a build can stop on a conflict.

#include "cli/Cli.h"

#include "common/text.h"
#include "configuration/ConfigurationReview.h"
#include "lang/LanguageTable.h"
#include "report/ReportTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

using namespace tarvex::cli;

// Takes one snapshot of a configuration folder and prints its data array map, as text through
// printText() or as JSON. Separately it gathers what kept the map from being whole, namely read
// faults and a failed compilation. Those problems do not stop the output: the map is shown as far
// as it goes, the problems follow on stderr, and the exit code covers both conflicts and problems.
const Command& command();

QString conflictsText(
    const QList<tarvex::ConflictKind>& kinds, const tarvex::DataArrayMap& map, const tarvex::LanguageTable& lang)
{
    // A place may have several conflicts at once; they share one cell, parted by "; ". With no
    // kinds the result is empty, which leaves the Conflict cell blank.
    QStringList texts;
    for (const tarvex::ConflictKind kind : kinds)
        texts.append(tarvex::conflictKindText(kind, map, lang));
    return texts.join(QStringLiteral("; "));
}

void printText(Io& io, const tarvex::DataArrayMap& map, const tarvex::LanguageTable& lang)
{
    using tarvex::mapRulesText;
    // Each heading brings its own blank line before it, so sections can be left out below without
    // leaving gaps.
    const auto heading = [&](int text) { io.out << '\n' << tarvex::trimBlanks(lang.text(text)) << '\n'; };

    heading(tarvex::MapText::DataArray);
    // The size may be absent, and it is read only after this test; the other branch says in words
    // that it is unknown.
    if (map.dataArraySize)
        io.out << tarvex::fillNumbers(lang.text(tarvex::MapText::DataArraySize), {*map.dataArraySize}) << '\n';
    else
        io.out << lang.text(tarvex::MapText::DataArraySizeUnknown) << '\n';
    // An empty map gets a sentence in place of a table that would consist of headings only.
    if (map.places.isEmpty()) {
        io.out << lang.text(tarvex::MapText::NoPlaceUsed) << '\n';
    } else {
        // The first row holds the headings. Rows added below must keep the same four cells in the
        // same order: place, writers, readers, conflicts.
        QList<QStringList> rows{{lang.text(tarvex::MapText::Place), lang.text(tarvex::MapText::WrittenBy),
            lang.text(tarvex::MapText::ReadBy), lang.text(tarvex::MapText::Conflict)}};
        for (const tarvex::MapPlace& p : map.places) {
            rows.append({QString::number(p.place), mapRulesText(p.writers, lang), mapRulesText(p.readers, lang),
                conflictsText(p.conflicts, map, lang)});
        }
        printColumns(io, rows);
    }

    // DALI targets and unplaced rules are side sections: they vanish, heading included, when
    // empty. The data array and conflict sections are printed in each case, so that "none" is
    // stated and not left to be guessed.
    if (!map.targets.isEmpty()) {
        heading(tarvex::MapText::DaliTargets);
        QList<QStringList> rows{{lang.text(tarvex::MapText::Target), lang.text(tarvex::MapText::WrittenBy),
            lang.text(tarvex::MapText::ReadBy)}};
        for (const tarvex::MapTarget& t : map.targets)
            rows.append({tarvex::mapTargetName(t.code), mapRulesText(t.writers, lang), mapRulesText(t.readers, lang)});
        printColumns(io, rows);
    }

    if (!map.unplaced.isEmpty()) {
        heading(tarvex::MapText::Unplaced);
        for (const tarvex::MapUnplaced& u : map.unplaced)
            io.out << tarvex::mapUnplacedText(u, lang) << '\n';
    }

    // The table above only names the kinds of conflict by place; this list gives a line for each
    // conflict of the whole map. When there is none, the sentence is printed and the loop does
    // nothing.
    heading(tarvex::MapText::Conflicts);
    if (map.conflicts.isEmpty())
        io.out << lang.text(tarvex::MapText::NoConflict) << '\n';
    for (const tarvex::MapConflict& c : map.conflicts)
        io.out << tarvex::mapConflictText(c, map, lang) << '\n';
}

int run(const QStringList& args, Io& io)
{
    const ParsedArgs parsed = parseArgs(args, {QStringLiteral("json")}, {QStringLiteral("lang")});
    tarvex::LanguageTable lang;
    // This form of the check also takes the language table, which must be ready before the
    // snapshot: its finding texts and the printed map both use it.
    if (const std::optional<int> done = requireConfigFolder(parsed, io, command(), lang, LanguageDefault::BuiltIn))
        return *done;
    const QString configDir = parsed.positional.first();

    const tarvex::ConfigurationSnapshot snapshot = tarvex::snapshotConfiguration(configDir, lang);
    // A reference into snapshot, not a copy, so snapshot has to live until the last use of map in
    // the return statement.
    const tarvex::DataArrayMap& map = snapshot.map;
    // What keeps the map from being whole: files that could not be read, images that did not compile.
    QStringList incomplete;
    // Only the bare file name is put before the text, as the folder is already given in both
    // outputs: a fault in CONFIG_DIR/ParGen.xml reads "ParGen.xml: ...".
    for (const tarvex::ReviewFinding& f : snapshot.review.readFaults())
        incomplete.append(QFileInfo(f.file).fileName() + QStringLiteral(": ") + f.text);
    if (!snapshot.images.ok)
        incomplete.append(snapshot.images.error);

    if (parsed.flags.contains(QStringLiteral("json"))) {
        // The folder and the problems are added to the map's own JSON here. The problems are also
        // written to stderr below, so a reader of stdout alone still learns that the map is
        // incomplete.
        QJsonObject json = tarvex::dataArrayMapJson(map);
        json.insert(QStringLiteral("configuration"), QDir::toNativeSeparators(configDir));
        json.insert(QStringLiteral("problems"), QJsonArray::fromStringList(incomplete));
        io.out << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    } else {
        io.out << QDir::toNativeSeparators(configDir) << '\n';
        printText(io, map, lang);
    }
    for (const QString& problem : std::as_const(incomplete))
        io.err << "tarvex-cli map: " << problem << '\n';
    // The two conditions are joined before the choice is made. A map without conflicts but with
    // one unreadable file therefore fails too: rules that were not read might have clashed.
    return map.hasConflict() || !incomplete.isEmpty() ? kExitFailure : kExitOk;
}

const Command& command()
{
    static const Command c{QStringLiteral("map"), QStringLiteral("map CONFIG_DIR [--json] [--lang FILE]"),
        QStringLiteral("map the internal data array of a configuration and its conflicts"),
        QStringLiteral("Lists every place of the converter's internal data array that a rule of CONFIG_DIR\n"
                       "touches: the enabled DALI-2 set-access rules and the BACnet read rules with a\n"
                       "numeric Position write into it, the BACnet write rules with one read from it. Each\n"
                       "place names its rules by table, row and Mnemonic. The DALI targets that BACnet rules\n"
                       "name (devices, groups, broadcast, scenes) are listed apart. Conflicts: a place written\n"
                       "by two rules; a place that a write rule reads and no rule writes; a place beyond 1440,\n"
                       "the last place of the array; a place beyond the data-array size that bank1.bin gives.\n"
                       "The images are compiled in memory; nothing is written.\n\n"
                       "  --json        the map as JSON on stdout\n"
                       "  --lang FILE   a language file laid over the built-in texts\n\n"
                       "Exit codes: 0 no conflict, 1 a conflict, or a file that cannot be read, or a\n"
                       "configuration that does not compile (the reason on stderr), 2 wrong command line."),
        &run};
    return c;
}

const Registration registration(command());

} // namespace
