#include "configuration/DataArrayMap.h"

#include "bacnet/ImportPlacement.h"
#include "common/text.h"
#include "configuration/ConfigurationTexts.h"
#include "configuration/RuleRows.h"
#include "dali/DaliGrids.h"
#include "image/ImageCodes.h"
#include "lang/LanguageTable.h"

#include <QJsonArray>

#include <algorithm>
#include <map>

namespace tarvex {

namespace {

// A value has at most as many bytes as a BACnet NByte can give; a set-access rule whose Num Bytes
// claims more (no check looks at it) is mapped with that many, not with millions of places.
constexpr qint64 kMostValueBytes = 255;

// NByte as the converter receives it, one byte; a rule touches its place at least.
qint64 bacnetBytes(const QString& numByte)
{
    return std::max<qint64>(1, quint8(intOr(numByte, 0)));
}

struct Touches {
    QList<MapRule> writers;
    QList<MapRule> readers;
};

class MapBuilder {
public:
    void fill(const MapRule& rule, qint64 first, qint64 count, bool writes)
    {
        for (qint64 p = first; p < first + count; ++p)
            (writes ? places_[p].writers : places_[p].readers).append(rule);
    }
    void target(const MapRule& rule, quint16 code, bool writes)
    {
        MapTarget& t = targets_[code];
        t.code = code;
        (writes ? t.writers : t.readers).append(rule);
    }

    void bacnetPosition(
        DataArrayMap& map, const MapRule& rule, const QString& position, const QString& numByte, bool writes)
    {
        if (const auto place = image::dataArrayPlace(position))
            fill(rule, *place, bacnetBytes(numByte), writes);
        else if (const auto code = image::daliTargetCode(position))
            target(rule, *code, writes);
        else
            map.unplaced.append({rule, position});
    }

    void finish(DataArrayMap& map) const
    {
        for (const auto& [place, touches] : places_) {
            MapPlace p{place, touches.writers, touches.readers, {}, {}};
            if (p.writers.size() > 1)
                p.conflicts << ConflictKind::TwoWriters;
            if (p.writers.isEmpty())
                p.conflicts << ConflictKind::Unwritten;
            const bool setAccessValue = std::any_of(
                p.writers.cbegin(), p.writers.cend(), [](const MapRule& r) { return r.table == MapTable::SetAccess; });
            if (place >= kDataArrayPlaces)
                p.conflicts << ConflictKind::BeyondArray;
            else if (map.dataArraySize && place >= *map.dataArraySize && setAccessValue)
                p.notes << ConflictKind::BeyondSize;
            map.places.append(p);
        }
        for (const auto& [code, target] : targets_)
            map.targets.append(target);
        group(map.places, &MapPlace::conflicts, map.conflicts);
        group(map.places, &MapPlace::notes, map.notes);
    }

private:
    // Neighbouring places with the same fault and the same rules make one entry: only an entry
    // that reached the place before can grow.
    static void group(const QList<MapPlace>& places, QList<ConflictKind> MapPlace::*kinds, QList<MapConflict>& out)
    {
        QList<qsizetype> grown; // the entries that reached the place before
        for (const MapPlace& p : places) {
            QList<qsizetype> reached;
            for (const ConflictKind kind : p.*kinds) {
                QList<MapRule> rules;
                if (kind == ConflictKind::TwoWriters)
                    rules = p.writers;
                else if (kind == ConflictKind::Unwritten)
                    rules = p.readers;
                else
                    rules = p.writers + p.readers;
                const auto same = std::find_if(grown.cbegin(), grown.cend(), [&](qsizetype i) {
                    const MapConflict& c = out.at(i);
                    return c.kind == kind && c.last + 1 == p.place && c.rules == rules;
                });
                if (same != grown.cend()) {
                    out[*same].last = p.place;
                    reached.append(*same);
                } else {
                    reached.append(out.size());
                    out.append({kind, p.place, p.place, rules});
                }
            }
            grown = reached;
        }
    }

    std::map<qint64, Touches> places_;
    std::map<quint16, MapTarget> targets_;
};

QJsonArray rulesJson(const QList<MapRule>& rules)
{
    static const char* const kTables[] = {"setAccess", "bacnetRead", "bacnetWrite"};
    QJsonArray list;
    for (const MapRule& r : rules) {
        list.append(QJsonObject{{QStringLiteral("table"), QLatin1String(kTables[int(r.table)])},
            {QStringLiteral("row"), r.row}, {QStringLiteral("mnemonic"), r.mnemonic}});
    }
    return list;
}

QString conflictKey(ConflictKind kind)
{
    switch (kind) {
    case ConflictKind::TwoWriters:
        return QStringLiteral("twoWriters");
    case ConflictKind::Unwritten:
        return QStringLiteral("unwritten");
    case ConflictKind::BeyondArray:
        return QStringLiteral("beyondArray");
    case ConflictKind::BeyondSize:
        return QStringLiteral("beyondSize");
    }
    return QString();
}

} // namespace

DataArrayMap buildDataArrayMap(
    const DaliAccessData& dali, const BACnetAccessData& bacnet, int bacnetType, std::optional<qint64> dataArraySize)
{
    DataArrayMap map;
    map.dataArraySize = dataArraySize;
    MapBuilder builder;

    const qsizetype setAccessRows = setAccessRuleCount(dali);
    for (qsizetype i = 0; i < setAccessRows; ++i) {
        const SetAccessRule& r = dali.SetAccessRules.at(i);
        if (!takesPart(r))
            continue;
        const MapRule rule{MapTable::SetAccess, int(i + 1), r.Mnemonic};
        const QList<DataPlaces> places = dali2FilledPlaces({r.Position}, {r.NumBytes});
        if (places.isEmpty())
            map.unplaced.append({rule, r.Position});
        for (const DataPlaces& p : places)
            builder.fill(rule, p.first, std::min(p.last - p.first + 1, kMostValueBytes), true);
    }

    const qsizetype readRows = bacnetRuleRows(bacnet.ReadRows, bacnetType);
    for (qsizetype i = 0; i < readRows; ++i) {
        const BACnetReadRow& r = bacnet.ReadRows.at(i);
        if (takesPart(r))
            builder.bacnetPosition(map, {MapTable::BACnetRead, int(i + 1), r.Mnemonic}, r.Position, r.NumByte, true);
    }
    const qsizetype writeRows = bacnetRuleRows(bacnet.WriteRows, bacnetType);
    for (qsizetype i = 0; i < writeRows; ++i) {
        const BACnetWriteRow& w = bacnet.WriteRows.at(i);
        if (takesPart(w))
            builder.bacnetPosition(map, {MapTable::BACnetWrite, int(i + 1), w.Mnemonic}, w.Position, w.NumByte, false);
    }
    builder.finish(map);
    return map;
}

QList<MapPlaceRun> mapPlaceRuns(const DataArrayMap& map)
{
    QList<MapPlaceRun> runs;
    for (const MapPlace& p : map.places) {
        if (!runs.isEmpty()) {
            MapPlaceRun& last = runs.last();
            if (last.last + 1 == p.place && last.writers == p.writers && last.readers == p.readers
                && last.conflicts == p.conflicts && last.notes == p.notes) {
                last.last = p.place;
                continue;
            }
        }
        runs.append({p.place, p.place, p.writers, p.readers, p.conflicts, p.notes});
    }
    return runs;
}

QString mapRunText(const MapPlaceRun& run)
{
    if (run.first == run.last)
        return QString::number(run.first);
    return QStringLiteral("%1\u2013%2").arg(run.first).arg(run.last);
}

QString mapTableName(MapTable table, const LanguageTable& lang)
{
    switch (table) {
    case MapTable::SetAccess:
        return lang.text(MapText::SetAccessName);
    case MapTable::BACnetRead:
        return lang.text(MapText::BACnetReadName);
    case MapTable::BACnetWrite:
        return lang.text(MapText::BACnetWriteName);
    }
    return QString();
}

QString mapRuleText(const MapRule& rule, const LanguageTable& lang)
{
    QString text = trimBlanks(mapTableName(rule.table, lang)) + QLatin1Char(' ') + QString::number(rule.row);
    if (!trimBlanks(rule.mnemonic).isEmpty())
        text += QStringLiteral(" \"%1\"").arg(trimBlanks(rule.mnemonic));
    return text;
}

QString mapRulesText(const QList<MapRule>& rules, const LanguageTable& lang)
{
    if (rules.isEmpty())
        return QStringLiteral("-");
    QStringList texts;
    for (const MapRule& r : rules)
        texts.append(mapRuleText(r, lang));
    return texts.join(QStringLiteral(", "));
}

QString mapPlacesText(qint64 first, qint64 last, const LanguageTable& lang)
{
    if (first == last)
        return fillNumbers(lang.text(MapText::OnePlace), {first});
    return fillNumbers(lang.text(MapText::Places), {first, last});
}

QString conflictKindText(ConflictKind kind, const DataArrayMap& map, const LanguageTable& lang)
{
    switch (kind) {
    case ConflictKind::TwoWriters:
        return lang.text(MapText::TwoWriters);
    case ConflictKind::Unwritten:
        return lang.text(MapText::Unwritten);
    case ConflictKind::BeyondArray:
        return fillNumbers(lang.text(MapText::BeyondArray), {kDataArrayPlaces - 1});
    case ConflictKind::BeyondSize:
        return fillNumbers(lang.text(MapText::BeyondSize), {map.dataArraySize.value_or(0)});
    }
    return QString();
}

QString mapConflictText(const MapConflict& conflict, const DataArrayMap& map, const LanguageTable& lang)
{
    return QStringLiteral("%1: %2: %3")
        .arg(mapPlacesText(conflict.first, conflict.last, lang), conflictKindText(conflict.kind, map, lang),
            mapRulesText(conflict.rules, lang));
}

QString dataArrayConflictWarning(const DataArrayMap& map, const LanguageTable& lang)
{
    // A few lines are enough to find them; the Data Array page and the report list them all.
    constexpr qsizetype kShown = 5;
    if (map.conflicts.isEmpty())
        return QString();
    const qsizetype count = map.conflicts.size();
    QStringList lines{count == 1 ? lang.text(MapText::ConflictWarningOne)
                                 : fillNumbers(lang.text(MapText::ConflictWarning), {count})};
    for (qsizetype i = 0; i < std::min(count, kShown); ++i)
        lines.append(mapConflictText(map.conflicts.at(i), map, lang));
    if (count > kShown)
        lines.append(QStringLiteral("\u2026"));
    return lines.join(QLatin1Char('\n'));
}

QString mapUnplacedText(const MapUnplaced& unplaced, const LanguageTable& lang)
{
    return QStringLiteral("%1: %2 \"%3\": %4")
        .arg(mapRuleText(unplaced.rule, lang), trimBlanks(lang.text(setAccessHeadingTexts().at(RuleCol::Position))),
            unplaced.position,
            lang.text(
                unplaced.rule.table == MapTable::SetAccess ? MapText::UnplacedToPlace0 : MapText::UnplacedToDevice0));
}

QString mapTargetName(quint16 code)
{
    return image::positionText(code);
}

QJsonObject dataArrayMapJson(const DataArrayMap& map)
{
    QJsonArray places;
    for (const MapPlace& p : map.places) {
        QJsonArray conflicts;
        for (const ConflictKind kind : p.conflicts)
            conflicts.append(conflictKey(kind));
        QJsonArray notes;
        for (const ConflictKind kind : p.notes)
            notes.append(conflictKey(kind));
        places.append(QJsonObject{{QStringLiteral("place"), p.place}, {QStringLiteral("writers"), rulesJson(p.writers)},
            {QStringLiteral("readers"), rulesJson(p.readers)}, {QStringLiteral("conflicts"), conflicts},
            {QStringLiteral("notes"), notes}});
    }
    QJsonArray targets;
    for (const MapTarget& t : map.targets) {
        targets.append(QJsonObject{{QStringLiteral("target"), mapTargetName(t.code)}, {QStringLiteral("code"), t.code},
            {QStringLiteral("writers"), rulesJson(t.writers)}, {QStringLiteral("readers"), rulesJson(t.readers)}});
    }
    auto entries = [](const QList<MapConflict>& list) {
        QJsonArray out;
        for (const MapConflict& c : list) {
            out.append(QJsonObject{{QStringLiteral("kind"), conflictKey(c.kind)}, {QStringLiteral("first"), c.first},
                {QStringLiteral("last"), c.last}, {QStringLiteral("rules"), rulesJson(c.rules)}});
        }
        return out;
    };
    const QJsonArray conflicts = entries(map.conflicts);
    QJsonArray unplaced;
    for (const MapUnplaced& u : map.unplaced) {
        QJsonObject entry = rulesJson({u.rule}).first().toObject();
        entry.insert(QStringLiteral("position"), u.position);
        unplaced.append(entry);
    }
    return QJsonObject{
        {QStringLiteral("dataArraySize"), map.dataArraySize ? QJsonValue(*map.dataArraySize) : QJsonValue()},
        {QStringLiteral("places"), places}, {QStringLiteral("daliTargets"), targets},
        {QStringLiteral("conflicts"), conflicts}, {QStringLiteral("notes"), entries(map.notes)},
        {QStringLiteral("unplaced"), unplaced}};
}

} // namespace tarvex
