#pragma once
// The map of the converter's internal data array: for every place a rule touches, which rules
// put a value there and which take their value from it, and where they disagree. The DALI
// targets that BACnet rules name (short addresses, groups, broadcast, scenes) are no places;
// the map lists them apart.

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessData.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tarvex {

class LanguageTable;

// Places 0 .. 1440: the positions a set-access rule may name.
inline constexpr qint64 kDataArrayPlaces = qint64(kDaliPositionMax) + 1;

// The tables whose rules meet in the internal data array.
enum class MapTable { SetAccess, BACnetRead, BACnetWrite };

// One rule as the user finds it again: its table, its table row (from 1) and its Mnemonic.
struct MapRule {
    MapTable table = MapTable::SetAccess;
    int row = 0;
    QString mnemonic;

    bool operator==(const MapRule&) const = default;
};

enum class ConflictKind {
    TwoWriters, // more than one rule puts a value into the place
    Unwritten, // a BACnet write rule takes its value from a place that no rule writes
    BeyondArray, // the place is at or beyond kDataArrayPlaces
    // A note, never a conflict: a set-access value runs past the size that bank1.bin gives the
    // array (its highest set-access Position + 1), as a two-byte sensor at that Position does.
    // Places beyond that size that BACnet rules use are no fault at all.
    BeyondSize,
};

struct MapPlace {
    qint64 place = 0;
    QList<MapRule> writers; // set-access rules and BACnet read rules
    QList<MapRule> readers; // BACnet write rules
    QList<ConflictKind> conflicts; // in the order of ConflictKind
    QList<ConflictKind> notes; // BeyondSize
};

// A DALI target named by the Position of BACnet rules.
struct MapTarget {
    quint16 code = 0; // the DALI target code, 0 .. 96
    QList<MapRule> writers; // BACnet read rules: their value goes to the target
    QList<MapRule> readers; // BACnet write rules: their value comes from the target
};

// A run of places with the same conflict and the same rules.
struct MapConflict {
    ConflictKind kind = ConflictKind::TwoWriters;
    qint64 first = 0;
    qint64 last = 0;
    QList<MapRule> rules;

    bool operator==(const MapConflict&) const = default;
};

// A rule whose Position names no place and no DALI target. The compiler still stores one: a
// set-access rule's value then goes to place 0, a BACnet rule's to "Device 0".
struct MapUnplaced {
    MapRule rule;
    QString position; // the text as stored
};

struct DataArrayMap {
    QList<MapPlace> places; // by place
    QList<MapTarget> targets; // by target code
    QList<MapConflict> conflicts; // by first place, then kind
    QList<MapConflict> notes; // the same for what is worth a look but no fault
    QList<MapUnplaced> unplaced; // in table order
    // The places bank1.bin gives the array; nullopt when the configuration did not compile.
    std::optional<qint64> dataArraySize;

    bool hasConflict() const { return !conflicts.isEmpty(); }
};

// The map of the rules that are enabled and stored: the set-access rules up to the first one
// without DeviceSensor, the BACnet rules of each table up to the first without its key field.
// - an enabled set-access rule fills Position .. Position + Num Bytes - 1 (one place when Num
//   Bytes is no number of 1 or more), the places the EDE import leaves to the DALI-2 inputs;
// - a BACnet read rule whose Position is a number fills Position .. Position + NByte - 1;
// - a BACnet write rule whose Position is a number takes its value from those places.
// NByte counts as the converter receives it (its low byte), and as at least one place.
DataArrayMap buildDataArrayMap(
    const DaliAccessData& dali, const BACnetAccessData& bacnet, int bacnetType, std::optional<qint64> dataArraySize);

// Neighbouring places with the same writers, readers and conflicts, as one row for people to
// read: a four-byte value is one row of four places.
struct MapPlaceRun {
    qint64 first = 0;
    qint64 last = 0;
    QList<MapRule> writers;
    QList<MapRule> readers;
    QList<ConflictKind> conflicts;
    QList<ConflictKind> notes;
};
QList<MapPlaceRun> mapPlaceRuns(const DataArrayMap& map);

// ---- Texts for people, from the language table ----

// "Set Access", "BACnet Read", "BACnet Write".
QString mapTableName(MapTable table, const LanguageTable& lang);
// "BACnet Read 3 "Room temperature"" (no quotes part when the rule has no Mnemonic).
QString mapRuleText(const MapRule& rule, const LanguageTable& lang);
// The rules joined by ", "; "-" for none.
QString mapRulesText(const QList<MapRule>& rules, const LanguageTable& lang);
// "12" or "12–13" (the first column of a table of runs).
QString mapRunText(const MapPlaceRun& run);
// "Place 12" or "Places 12 to 13".
QString mapPlacesText(qint64 first, qint64 last, const LanguageTable& lang);
// What is wrong with the place, without the place: "written by more than one rule".
QString conflictKindText(ConflictKind kind, const DataArrayMap& map, const LanguageTable& lang);
// "Places 12 to 13: written by more than one rule: Set Access 1 "Lux", BACnet Read 2".
QString mapConflictText(const MapConflict& conflict, const DataArrayMap& map, const LanguageTable& lang);
// "BACnet Read 3 "Lamp": Position "Lamp 3": compiled as Device 0".
QString mapUnplacedText(const MapUnplaced& unplaced, const LanguageTable& lang);
// The Position text of a DALI target code: "Device 5", "Group 2", "Broadcast", "Scene 16".
QString mapTargetName(quint16 code);

// Before a save or an update: "The internal data array has 2 conflicts:" and the first few of
// them, one a line; empty when there is none.
QString dataArrayConflictWarning(const DataArrayMap& map, const LanguageTable& lang);

// The map for programs: places, targets, conflicts and unplaced rules with stable English keys.
QJsonObject dataArrayMapJson(const DataArrayMap& map);

} // namespace tarvex
