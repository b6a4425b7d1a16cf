/*
 * Reads a device file and a rules file separately and together, and requires both ways to give the
 * same data. The data is then saved to copies and read back, which ties the writers to the
 * readers. The enabled positions, which have a reader of their own, are compared last with the
 * rows that were saved.
 */
#include "dali/DaliAccessFiles.h"
#include "fuzz_support.h"

// One input holds DALI_Access.xml and DALI2_Access.xml separated by a 0x01 byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarvex;
    using fuzz::require;
    const QList<QByteArray> parts = fuzz::splitInput(fuzz::bytesOf(data, size), 2);
    const QString devicePath = fuzz::writeInput(QStringLiteral("DALI_Access.xml"), parts[0]);
    const QString rulesPath = fuzz::writeInput(QStringLiteral("DALI2_Access.xml"), parts[1]);

    // Defaults other than the built-in ones, so a reader that ignores them shows.
    const DaliDeviceDefaults defaults{true, kRecallOldValue};
    // The same defaults go to every reading of devices here; with different ones the comparisons
    // could fail on a filled-in value alone.
    const DaliDevicesRead devices = loadDaliDevices(devicePath, defaults);
    const Dali2RulesRead rules = loadDali2Rules(rulesPath);
    (void)readDali2Positions(rulesPath);
    const DaliAccessRead both = loadDaliAccess(devicePath, rulesPath, defaults);
    require(both.data.Devices == devices.devices && both.data.Functions == rules.functions
            && both.data.SetAccessRules == rules.rules,
        "the combined reading differs from the two readings");
    // The input may list more rows than the tables hold, so the limit has to be kept by the
    // reader.
    require(rules.functions.size() <= kDaliFunctionRows && rules.rules.size() <= kDaliSetAccessRows,
        "more rows read than the tables hold");
    for (const DaliDeviceSettings& d : devices.devices)
        require(daliRecallLevels().contains(d.ReCall_Level), "a recall level outside the list");

    // What was read writes and reads back unchanged (the rules down to the first empty key).
    const QString deviceCopy = fuzz::writeInput(QStringLiteral("DALI_Access-copy.xml"), QByteArray());
    // The copies have their own names, so saving leaves the input files as they were.
    const QString rulesCopy = fuzz::writeInput(QStringLiteral("DALI2_Access-copy.xml"), QByteArray());
    require(saveDaliDevices(deviceCopy, devices.devices).ok, "the device file could not be saved");
    const DaliDevicesRead devicesBack = loadDaliDevices(deviceCopy, defaults);
    require(devicesBack.status == XmlLoad::Status::Ok && !devicesBack.failed(), "the saved device file does not read");
    require(devicesBack.devices == devices.devices, "the device file does not read back as saved");

    require(saveDali2Rules(rulesCopy, rules.functions, rules.rules).ok, "the rules file could not be saved");
    const Dali2RulesRead rulesBack = loadDali2Rules(rulesCopy);
    require(rulesBack.status == XmlLoad::Status::Ok && !rulesBack.failed(), "the saved rules file does not read");
    // Only the stored leading rows are expected back: with the keys A, B, empty, C the count is 2,
    // and C is not expected although it was read.
    const QList<FunctionRule> functions = rules.functions.mid(0, storedFunctionCount(rules.functions));
    const QList<SetAccessRule> setAccess = rules.rules.mid(0, storedSetAccessCount(rules.rules));
    require(rulesBack.functions == functions, "the function rules do not read back as saved");
    require(rulesBack.rules == setAccess, "the set-access rules do not read back as saved");

    // The BACnet side reads the positions of the enabled rows from the same file.
    QStringList positions;
    // The list is built from the stored rows, not from all rows read, since later ones are not in
    // the copy. Order matters: positions 4 enabled, 9 disabled and 13 enabled give 4, 13.
    for (const SetAccessRule& r : setAccess) {
        if (r.Enable)
            positions.append(r.Position);
    }
    require(readDali2Positions(rulesCopy).positions == positions,
        "the enabled positions differ from the enabled rows saved");
    return 0;
}
