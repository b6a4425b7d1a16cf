/*
 * Hands out rows and data places to imported rules from positions that only move forward. One scan
 * of each table gives the starting row and place, after which the tables are not looked at again.
 * The reserved places are sorted and joined at the start, so that a single index can follow the
 * read position through them.
 */
#include "bacnet/ImportPlacement.h"

#include "common/text.h"
#include "dali/DaliAccessData.h"

#include <algorithm>

namespace tarvex {

namespace {

// Keyed rows below the first free one still count for the place. With one row at Position 0 and
// NumByte 4 and another at Position 10 and NumByte 2, the next place is 12; the gap from 4 to 9
// stays unused.
template <typename Row> FreePlace freePlace(const QList<Row>& rows, int bacnetType, int positionField, int nbyteField)
{
    FreePlace place;
    place.row = 0;
    const int count = std::min<int>(rows.size(), kBACnetMaxRows);
    for (int i = 0; i < count; ++i) {
        const Row& r = rows.at(i);
        if (!hasKey(r, bacnetType)) {
            if (place.row == 0)
                place.row = i + 1;
            continue;
        }
        const qint64 position = checkInt(r.field(positionField));
        const qint64 nbyte = checkInt(r.field(nbyteField));
        if (position >= 0 && nbyte >= 0)
            place.position = std::max(place.position, position + nbyte);
    }
    if (place.row == 0)
        place.row = count + 1; // rows past the list are empty; kBACnetMaxRows + 1 means none is left
    return place;
}

// The reserved places sorted and joined where they touch or overlap.
QList<DataPlaces> joined(QList<DataPlaces> places)
{
    std::sort(places.begin(), places.end(), [](const DataPlaces& a, const DataPlaces& b) { return a.first < b.first; });
    QList<DataPlaces> out;
    for (const DataPlaces& p : places) {
        if (p.last < p.first)
            continue;
        // The larger end is kept because a run may lie inside the one before: 0..9 followed by
        // 2..3 stays 0..9, while 0..3 followed by 4..6 becomes 0..6.
        if (!out.isEmpty() && p.first <= out.last().last + 1)
            out.last().last = std::max(out.last().last, p.last);
        else
            out.append(p);
    }
    return out;
}

} // namespace

FreePlace firstFreeReadPlace(const QList<BACnetReadRow>& rows, int bacnetType)
{
    // Column numbers start at 1, field() at 0.
    return freePlace(rows, bacnetType, ReadCol::Position - 1, ReadCol::NumByte - 1);
}

FreePlace firstFreeWritePlace(const QList<BACnetWriteRow>& rows, int bacnetType)
{
    return freePlace(rows, bacnetType, WriteCol::Position - 1, WriteCol::NumByte - 1);
}

QList<DataPlaces> dali2FilledPlaces(const QStringList& positions, const QStringList& numBytes)
{
    QList<DataPlaces> places;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const qint64 position = checkInt(positions.at(i));
        if (position < 0)
            continue;
        // Position 7 with 4 bytes fills 7..10; without a usable count it fills 7..7.
        const qint64 count = i < numBytes.size() ? checkInt(numBytes.at(i)) : -1;
        places.append({position, position + std::max<qint64>(count, 1) - 1});
    }
    return places;
}

ImportPlacement::ImportPlacement(
    const BACnetAccessData& tables, int bacnetType, const QList<DataPlaces>& reservedReadPlaces)
    : read_(firstFreeReadPlace(tables.ReadRows, bacnetType))
    , writeRow_(firstFreeWritePlace(tables.WriteRows, bacnetType).row)
    , reserved_(joined(reservedReadPlaces))
{ }

std::optional<ReadPlacement> ImportPlacement::placeRead(int numBytes)
{
    if (read_.row > kBACnetMaxRows)
        return std::nullopt;
    // Past every reserved run that the rule's places would touch.
    while (nextReserved_ < reserved_.size() && reserved_.at(nextReserved_).last < read_.position)
        ++nextReserved_;
    // Worked out on copies, so that a refusal further down leaves the read position where it was.
    // With next place 10, 4 bytes and 12..15 reserved, 12 lies below 14, so the run moves to
    // 16..19 and the next rule starts looking at 20.
    qint64 position = read_.position;
    qsizetype reservedAt = nextReserved_;
    while (reservedAt < reserved_.size() && reserved_.at(reservedAt).first < position + numBytes) {
        position = reserved_.at(reservedAt).last + 1;
        ++reservedAt;
    }
    // Set BACnet Access refuses a place beyond the array, and a value running past its end would
    // be cut off.
    if (position + numBytes - 1 > kDaliPositionMax)
        return std::nullopt;
    const ReadPlacement placed{read_.row, position};
    read_.position = position + numBytes;
    nextReserved_ = reservedAt;
    ++read_.row;
    return placed;
}

std::optional<int> ImportPlacement::placeWrite()
{
    if (writeRow_ > kBACnetMaxRows)
        return std::nullopt;
    return writeRow_++;
}

} // namespace tarvex
