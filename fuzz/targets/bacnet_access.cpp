/*
 * Feeds one input to the BACnet access reader twice, through a file and straight from memory, and
 * stops the run when the results differ. It then saves what was read once for each of two BACnet
 * types and demands that loading the copy gives back the leading rows that have their key.
 */
#include "bacnet/BACnetAccessData.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("BACnet_Master_Access.xml"), bytes);
    const BACnetAccessLoad fromFile = loadBACnetAccess(path);
    const BACnetAccessLoad fromBytes = parseBACnetAccess(bytes);
    require(fromFile.status == fromBytes.status && fromFile.data == fromBytes.data,
        "the file and the same bytes read differently");
    require(fromFile.clean() == fromFile.problem(path).isEmpty(), "clean() and problem() disagree");
    require(fromFile.data.ReadRows.size() <= kBACnetMaxRows && fromFile.data.WriteRows.size() <= kBACnetMaxRows,
        "more rows read than the tables hold");

    // What was read writes and reads back unchanged, down to the first row without its key:
    // the address for types 0 and 1, the object type for the others.
    const QString copy = fuzz::writeInput(QStringLiteral("BACnet_Master_Access-copy.xml"), QByteArray());
    // Type 1 shares its key with type 0, so these two passes reach both key rules.
    for (const int bacnetType : {0, 2}) {
        const auto keyed = [bacnetType](const auto& row) { return hasKey(row, bacnetType); };
        BACnetAccessData expected;
        // Cut at the first row without a key rather than filtered: a keyed row behind a gap is not
        // expected back.
        expected.ReadRows = fuzz::leadingRows(fromFile.data.ReadRows, keyed);
        expected.WriteRows = fuzz::leadingRows(fromFile.data.WriteRows, keyed);
        require(saveBACnetAccess(copy, fromFile.data, bacnetType).ok, "the file could not be saved");
        const BACnetAccessLoad back = loadBACnetAccess(copy);
        require(back.status == XmlLoad::Status::Ok && back.clean(), "the saved file does not read cleanly");
        require(back.data == expected, "the rows do not read back as saved");
    }
    return 0;
}
