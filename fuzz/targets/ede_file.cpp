/*
 * Reads an EDE object list, imports it into empty BACnet tables and checks that the import
 * accounts for every object. The imported tables are saved and loaded again, then used for a
 * second import that should add nothing. A last import with reserved places checks that no read
 * row touches them. All of this runs for BACnet types 0 and 2 on the same objects.
 */
#include "bacnet/EdeImport.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("objects.csv"), bytes);
    const EdeLoad fromFile = loadEdeFile(path);
    const EdeLoad fromBytes = parseEde(bytes);
    require(fromFile.status == fromBytes.status && fromFile.objects == fromBytes.objects,
        "the file and the same bytes read differently");
    // A failed reading must give no objects, so callers cannot take a partial list for a whole
    // one.
    require(fromFile.ok() || fromFile.objects.isEmpty(), "objects listed from a file that was not read");
    int writable = 0;
    for (const EdeObject& v : fromFile.objects) {
        require(isKnownEdeType(v.objectType) && v.import && v.read && v.write == canBeWritten(v),
            "an object listed with an unknown type or the wrong marks");
        // Counts the objects marked for writing; the write totals below are held against this
        // number.
        writable += v.write ? 1 : 0;
    }

    // The import's rows are what the BACnet file keeps: they save and read back unchanged.
    const QString copy = fuzz::writeInput(QStringLiteral("BACnet_Master_Access.xml"), QByteArray());
    for (const int bacnetType : {0, 2}) {
        BACnetAccessData tables;
        const EdeImportResult added = addEdeRows(tables, fromFile.objects, QStringLiteral("192.168.0.7"), bacnetType);
        const int objects = int(fromFile.objects.size());
        // Every listed object is marked for reading, as required above, so the read totals cover
        // them all. With 5 objects of which 2 are writable, the read counts add up to 5 and the
        // write counts to 2.
        require(added.readAdded + added.readDropped == objects, "a read object neither added nor counted as dropped");
        require(
            added.writeAdded + added.writeDropped == writable, "a write object neither added nor counted as dropped");
        // The tables started empty, so their sizes must equal the added counts; rows beyond
        // kBACnetMaxRows have to be counted as dropped.
        require(tables.ReadRows.size() == added.readAdded && tables.ReadRows.size() <= kBACnetMaxRows,
            "the read table does not hold the rows added");
        require(tables.WriteRows.size() == added.writeAdded && tables.WriteRows.size() <= kBACnetMaxRows,
            "the write table does not hold the rows added");
        require(saveBACnetAccess(copy, tables, bacnetType).ok, "the imported rows could not be saved");
        const BACnetAccessLoad back = loadBACnetAccess(copy);
        require(back.status == XmlLoad::Status::Ok && back.clean(), "the saved import does not read cleanly");
        require(back.data == tables, "the imported rows do not read back as saved");

        // A second import of the same objects finds every one of them in the tables when the
        // first one added them all, and leaves the DALI-2 places free.
        if (added.readDropped == 0 && added.writeDropped == 0) {
            require(
                countAlreadyInTables(tables, fromFile.objects, QStringLiteral("192.168.0.7"), bacnetType) == objects,
                "an imported object is not found in the tables");
            EdeImportOptions options;
            options.skipExisting = true;
            // With every object skipped there is nothing left to place, so the tables must stay
            // equal even where rows of the first import lie on these places.
            options.reservedReadPlaces = {{4, 5}, {9, 9}, {13, 20}};
            BACnetAccessData again = tables;
            const EdeImportResult second
                = addEdeRows(again, fromFile.objects, QStringLiteral("192.168.0.7"), bacnetType, options);
            require(second.readAdded == 0 && second.writeAdded == 0 && again == tables,
                "a second import with skipping added rows");
        }
        // Starts again from empty tables. Rows may be dropped for lack of room, so only the places
        // of those added are checked.
        BACnetAccessData reserved;
        EdeImportOptions options;
        options.reservedReadPlaces = {{4, 5}, {9, 9}, {13, 20}};
        addEdeRows(reserved, fromFile.objects, QStringLiteral("192.168.0.7"), bacnetType, options);
        for (const BACnetReadRow& r : reserved.ReadRows) {
            const qint64 first = r.Position.toLongLong();
            // The last place is inclusive: position 4 with 2 bytes covers 4 and 5 and meets the
            // range 4 to 5, while position 6 with 3 bytes ends at 8 and stays clear of 9.
            const qint64 last = first + r.NumByte.toLongLong() - 1;
            for (const DataPlaces& p : options.reservedReadPlaces)
                require(last < p.first || first > p.last, "a read row covers a reserved place");
        }
    }
    return 0;
}
