/*
 * Drives arbitrary ParGen, DALI and BACnet files through the readers, the rule checks, the writers
 * and the compiler. Each check goes through checkedTwice, which requires a well-formed outcome and
 * the same one again on a second run. A set with a failed check stops there, which is a normal end
 * for an input. A set that passes is saved to a folder of its own and compiled from the saved
 * files, so the checks, the writers and the compiler have to agree on what is valid.
 */
#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetChecks.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "fuzz_support.h"
#include "image/Compiler.h"
#include "pargen/ParGenChecks.h"
#include "pargen/ParGenData.h"

#include <QDir>

#include <functional>

namespace {

using namespace tarvex;
using fuzz::english;
using fuzz::require;

// Presence is compared first, so when a is empty past that point b is empty too and neither is
// dereferenced.
bool sameOutcome(const CheckResult& a, const CheckResult& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a
        || (a->textIndex == b->textIndex && a->message == b->message && a->table == b->table && a->row == b->row
            && a->column == b->column);
}

// A failure names a text of the table, holds its message and points at a row only inside a table.
void requireWellFormed(const CheckResult& r)
{
    if (!r)
        return;
    // Index 0 is refused and kSize is exclusive, so the accepted range is 1 to kSize - 1.
    require(r->textIndex > 0 && r->textIndex < LanguageTable::kSize, "a failure without a text index");
    require(!r->message.trimmed().isEmpty(), "a failure without a message");
    // Row 0 goes with any table, None included; row 3 with RuleTable::None fails here.
    require(r->row >= 0 && (r->row == 0 || r->table != RuleTable::None), "a row outside any table");
}

// The callable runs twice on the same captured data, so an outcome that depends on state left by
// the first run shows as a difference. The first outcome is returned.
CheckResult checkedTwice(const std::function<CheckResult()>& check)
{
    const CheckResult first = check();
    requireWellFormed(first);
    require(sameOutcome(first, check()), "the same check gave two outcomes");
    return first;
}

} // namespace

// One input holds the four configuration files separated by 0x01 bytes, read as the windows and
// tarvex-cli check read them, then checked as on OK. A configuration that passes every check is
// saved with the windows' writers, and the compiler must take what they saved.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitInput(fuzz::bytesOf(data, size), 4);
    const QString parGenPath = fuzz::writeInput(QStringLiteral("ParGen.xml"), parts[0]);
    const QString devicePath = fuzz::writeInput(QStringLiteral("DALI_Access.xml"), parts[1]);
    const QString rulesPath = fuzz::writeInput(QStringLiteral("DALI2_Access.xml"), parts[2]);
    const QString bacnetPath = fuzz::writeInput(QStringLiteral("BACnet_Master_Access.xml"), parts[3]);
    const LanguageTable& lang = english();

    // The statuses of the readings are not consulted: the checks get whatever data the readers
    // returned, also from a damaged file.
    const ParGenFileRead parGen = readParGenFile(parGenPath);
    const DaliAccessRead dali = loadDaliAccess(devicePath, rulesPath);
    const BACnetAccessLoad bacnet = loadBACnetAccess(bacnetPath);
    const BACnetTypeRead type = readBACnetType(parGenPath);
    const int bacnetType = type.found ? type.type : 0;

    const CheckResult parGenCheck = checkedTwice([&] { return checkParGen(parGen.data, lang); });
    const CheckResult daliCheck = checkedTwice([&] { return checkDaliAccess(dali.data, lang, QLatin1Char('.')); });
    // With a decimal comma only shape and repeatability count. The outcome is dropped because the
    // compile below uses the point, as daliCheck does.
    checkedTwice([&] { return checkDaliAccess(dali.data, lang, QLatin1Char(',')); });
    CheckResult bacnetCheck;
    // Types 0 to 2 run for every input, and the file's own type runs even when it lies outside
    // them, such as 7. Only the outcome for the file's type decides whether to go on; for type 1
    // the list is 0, 1, 2, 1 and the same check simply runs again.
    for (int t : {0, 1, 2, bacnetType}) {
        const CheckResult r = checkedTwice([&] { return checkBACnetAccess(bacnet.data, t, lang); });
        if (t == bacnetType)
            bacnetCheck = r;
    }

    if (parGenCheck || daliCheck || bacnetCheck)
        return 0;
    // The empty file is written to learn the folder's path. The subfolder keeps the saved files
    // apart from the four inputs.
    const QString folder = QFileInfo(fuzz::writeInput(QStringLiteral("checked/ParGen.xml"), QByteArray())).path();
    const ConfigurationFiles files = ConfigurationFiles::inFolder(folder);
    require(writeParGenFile(files.parGen, parGen.data).ok, "ParGen.xml could not be saved");
    require(saveDaliDevices(files.daliAccess, dali.data.Devices).ok, "DALI_Access.xml could not be saved");
    require(saveDali2Rules(files.dali2Access, dali.data.Functions, dali.data.SetAccessRules).ok,
        "DALI2_Access.xml could not be saved");
    require(saveBACnetAccess(files.bacnetMasterAccess, bacnet.data, parGen.data.BACnet_Type).ok,
        "BACnet_Master_Access.xml could not be saved");
    const CompileResult images = compileConfiguration(files, QLatin1Char('.'));
    require(images.ok, "a configuration that passed every check does not compile");
    require(images.bank1.size() == 2048 && images.bank2.size() == 57600, "images of the wrong size");
    return 0;
}
