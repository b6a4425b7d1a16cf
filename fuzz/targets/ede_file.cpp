#include "bacnet/EdeFile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("objects.csv"), bytes);
    const EdeLoad fromFile = Load_EDE_File(path);
    const EdeLoad fromBytes = parseEde(bytes);
    require(fromFile.status == fromBytes.status && fromFile.vars == fromBytes.vars,
        "the file and the same bytes read differently");
    require(fromFile.ok() || fromFile.vars.isEmpty(), "objects listed from a file that was not read");
    for (const TBACnet_Var& v : fromFile.vars)
        require(isKnownEdeType(v.object_type) && v.import && v.read && v.write == v.commandable,
            "an object listed with an unknown type or the wrong marks");

    // The import's rows are what the BACnet file keeps: they save and read back unchanged.
    const QString copy = fuzz::writeInput(QStringLiteral("BACnet_Master_Access.xml"), QByteArray());
    for (const int bacnetType : {0, 2}) {
        BACnetAccessData tables;
        const EdeImportResult added = Add_EDE_Rows(tables, fromFile.vars, QStringLiteral("192.168.0.7"), bacnetType);
        const int objects = int(fromFile.vars.size());
        require(added.readAdded + added.readDropped == objects, "a read object neither added nor counted as dropped");
        require(tables.ReadRows.size() == added.readAdded && tables.ReadRows.size() <= kBACnetMaxRows,
            "the read table does not hold the rows added");
        require(tables.WriteRows.size() == added.writeAdded && tables.WriteRows.size() <= kBACnetMaxRows,
            "the write table does not hold the rows added");
        require(Save_BACnet_Access(copy, tables, bacnetType).ok, "the imported rows could not be saved");
        const BACnetAccessLoad back = Load_BACnet_Access(copy);
        require(back.status == XmlLoad::Status::Ok && back.clean(), "the saved import does not read cleanly");
        require(back.data == tables, "the imported rows do not read back as saved");
    }
    return 0;
}
