#pragma once
// Where rules imported into the BACnet tables go: the rows they fill and the places of the
// converter's internal data array that their read rows take. It knows nothing of where the
// rules come from; the EDE import (EdeImport.h) asks it once for each rule it adds.
//
// What a placement promises:
// - Rows. Each table fills from its first free row downward, one rule a row: the first row whose
//   key field is empty (the address for BACnet types 0 and 1, the object type for the others).
//   The rows below it are taken in turn whatever they hold, so a used row that stands below a
//   free one is overwritten. After row kBACnetMaxRows no row is left, and a rule that asks for
//   one is not placed.
// - Read places. The first read rule starts at the next free place: the largest Position +
//   NumByte of the used read rows whose both are integers of 0 or more (0 when there is none).
//   Each read rule takes NumByte consecutive places from there; a run that would cover a
//   reserved place (one that a DALI-2 input fills) moves on past it. A run whose last place lies
//   beyond kDaliPositionMax is not placed, and it takes neither a row nor a place, so a later,
//   smaller rule may still fit.
// - Write rules get a row and no place: which place a write sends is the user's choice.
// A rule that is not placed is the caller's to count; the placement does not change the tables.

#include "bacnet/BACnetAccessData.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tarvex {

// The first free row of a table (1-based; kBACnetMaxRows + 1 when none is free) and the next
// free place (see above).
struct FreePlace {
    int row = 1;
    qint64 position = 0;
};
FreePlace firstFreeReadPlace(const QList<BACnetReadRow>& rows, int bacnetType);
FreePlace firstFreeWritePlace(const QList<BACnetWriteRow>& rows, int bacnetType);

// Places first .. last (inclusive) of the converter's internal data array.
struct DataPlaces {
    qint64 first = 0;
    qint64 last = 0;

    bool operator==(const DataPlaces&) const = default;
};

// The places that DALI-2 set-access rules fill, from their Position and NumBytes texts (two lists
// of the same length): Position .. Position + NumBytes - 1, one place when NumBytes is not an
// integer of 1 or more. A Position that is not an integer of 0 or more fills nothing.
QList<DataPlaces> dali2FilledPlaces(const QStringList& positions, const QStringList& numBytes);

// A read rule's row (1-based) and the first of its places.
struct ReadPlacement {
    int row = 0;
    qint64 position = 0;

    bool operator==(const ReadPlacement&) const = default;
};

// The rows and places of one import, handed out rule by rule in the order the rules are added.
class ImportPlacement {
public:
    // Starts at the first free rows and the next free read place of the tables as they stand.
    // reservedReadPlaces may be in any order, overlap or touch; a run whose last place lies
    // before its first reserves nothing.
    ImportPlacement(const BACnetAccessData& tables, int bacnetType, const QList<DataPlaces>& reservedReadPlaces = {});

    // The row and places of a read rule of numBytes places, which it takes; nothing when no row
    // is left or the places would run past the array, and then nothing is taken.
    std::optional<ReadPlacement> placeRead(int numBytes);
    // The row of a write rule, which it takes; nothing when no row is left.
    std::optional<int> placeWrite();

private:
    FreePlace read_;
    int writeRow_ = 1;
    QList<DataPlaces> reserved_; // sorted, joined where they touch or overlap
    qsizetype nextReserved_ = 0; // the first reserved run that may still lie ahead of read_.position
};

} // namespace tarvex
