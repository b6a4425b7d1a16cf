/*
 * Saves fixed test models through the program's own save functions, so that a caller can run each
 * kind of save in the same way. A table pairs each kind's name with a function that takes a target
 * and a variant, builds one of two models and writes it. Variant 0 gives the first model and 1 the
 * second; the results come back in one common outcome. The kind also tells which files a save at a
 * given target concerns, one for most kinds and two for the image folder.
 */
#include "SaveKinds.h"

#include "bacnet/BACnetAccessData.h"
#include "dali/DaliAccessFiles.h"
#include "image/Compiler.h"
#include "pargen/ParGenData.h"
#include "program/ProgramSettings.h"
#include "report/paint/ReportWriter.h"
#include "update/UpdateJob.h"

#include <QDir>

namespace robustness {

using namespace tarvex;

namespace {

// The middle value is the incomplete flag. It is fixed to false for saves of a single file; only
// saveImages passes on a real one.
SaveOutcome fromSave(const SaveResult& r)
{
    return {r.ok, false, r.error};
}

// The second model of each kind is larger than the first, so a cut-off or mixed file cannot
// pass for either.
SaveOutcome saveParGen(const QString& path, int variant)
{
    ParGenData d;
    if (variant == 1) {
        d.BACnet_IP4 = QStringLiteral("77");
        d.BACnet_NAME_STA = QStringLiteral("a much longer station name for the second model");
        d.BACnet_Type = 1;
        d.DALI_ENABLE_DALI_2 = true;
    }
    return fromSave(writeParGenFile(path, d));
}

SaveOutcome saveDali(const QString& path, int variant)
{
    DaliDevices devices{};
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        // Variant 0 enables the even devices and variant 1 the odd ones, so every device differs
        // between the two models.
        devices[n].Enable = (n + variant) % 2 == 0;
        devices[n].MinMax_Value = variant == 1;
        devices[n].ReCall_Level = variant == 1 ? kRecallOldValue : kRecallNone;
    }
    return fromSave(saveDaliDevices(path, devices));
}

SaveOutcome saveDali2(const QString& path, int variant)
{
    QList<FunctionRule> functions;
    QList<SetAccessRule> rules;
    const int rows = variant == 1 ? 40 : 5;
    for (int i = 0; i < rows; ++i) {
        // The values follow the field order of FunctionRule. The remainder keeps the channel
        // within 0 to 63, though 40 rows reach only 39.
        functions.append({QStringLiteral("Toggle"), QStringLiteral("No Condition"), QString::number(i),
            QStringLiteral("DALI Channel %1").arg(i % 64), QString::number(variant), QStringLiteral("0"),
            QStringLiteral("function %1").arg(i)});
        SetAccessRule r;
        r.DeviceSensor = kDaliDevice;
        // Each rule takes two bytes, so steps of two keep them apart: rule 3 has places 6 and 7,
        // rule 4 starts at 8.
        r.Position = QString::number(i * 2);
        r.NumBytes = QStringLiteral("2");
        r.Mnemonic = QStringLiteral("rule %1 of model %2").arg(i).arg(variant);
        rules.append(r);
    }
    return fromSave(saveDali2Rules(path, functions, rules));
}

SaveOutcome saveBACnet(const QString& path, int variant)
{
    BACnetAccessData data;
    const int rows = variant == 1 ? 60 : 6;
    for (int i = 0; i < rows; ++i) {
        BACnetReadRow r;
        // Counting from 1 gives the last part of the address 1 to 6 in the first model and 1 to 60
        // in the second.
        r.IP_Address_Slave_ID = QStringLiteral("192.168.0.%1").arg(i + 1);
        r.Object_Type = QStringLiteral("Analog Input");
        r.Instance = QString::number(i);
        r.Position = QString::number(i * 4);
        r.Mnemonic = QStringLiteral("read %1").arg(i);
        data.ReadRows.append(r);
        BACnetWriteRow w;
        w.IP_Address_Slave_ID = r.IP_Address_Slave_ID;
        w.Object_Type = QStringLiteral("Analog Value");
        w.Instance = QString::number(i);
        w.Mnemonic = QStringLiteral("write %1").arg(i);
        data.WriteRows.append(w);
    }
    return fromSave(saveBACnetAccess(path, data, 0));
}

SaveOutcome saveSettings(const QString& path, int variant)
{
    ProgramSettings s;
    // The name of the active configuration is no part of the settings object; it goes to the
    // writer separately.
    QString active = QStringLiteral("Plant");
    if (variant == 1) {
        s.lastIPAddress = QStringLiteral("10.20.30.40");
        s.enableInternet = true;
        s.jumpFieldTables = true;
        active = QStringLiteral("Second configuration with a longer name");
    }
    return fromSave(writeSettingsFile(path, s, active));
}

// The variant must be 0 or 1: some fields test for 1 and others for nonzero, so another value
// would mix the two models.
SaveOutcome saveJob(const QString& path, int variant)
{
    UpdateJob job;
    job.deviceAddress = variant == 1 ? QStringLiteral("172.16.100.200") : QStringLiteral("10.0.0.1");
    job.option = variant == 1 ? kUpdateConfigurationOnly : kUpdateFirmwareAndConfiguration;
    job.readBack = variant == 0;
    job.firmwareImage = QStringLiteral("/opt/converter/MASTER/firmware.sim");
    job.bank1Image = QStringLiteral("/home/user/configurations/%1/bin/bank1.bin").arg(variant ? "second" : "first");
    job.bank2Image = QStringLiteral("/home/user/configurations/%1/bin/bank2.bin").arg(variant ? "second" : "first");
    return fromSave(saveJobFile(path, job));
}

SaveOutcome saveImages(const QString& folder, int variant)
{
    CompileResult images;
    images.ok = true;
    // Both variants have the same length, so only the fill tells them apart. The two fill bytes
    // are bitwise opposites, A5 against 5A and C3 against 3C, so a byte left from the other model
    // shows at any position.
    images.bank1 = QByteArray(2048, variant == 1 ? '\x5A' : '\xA5');
    images.bank2 = QByteArray(57600, variant == 1 ? '\x3C' : '\xC3');
    const WriteResult r = writeImageFiles(folder, images);
    // Two files are written here, so the outcome also carries whether the writer reports the pair
    // as incomplete.
    return {r.ok, r.incomplete, r.error};
}

SaveOutcome saveReport(const QString& path, int variant)
{
    ReportDocument doc;
    doc.title = QStringLiteral("Commissioning Report: %1").arg(variant ? "Second" : "First");
    // The title must be set before this, as the heading repeats it. The body is 40 letters long in
    // the first model and 400 in the second.
    doc.html = QStringLiteral("<!DOCTYPE html><html><body><h1>%1</h1>%2</body></html>")
                   .arg(doc.title, QString(variant ? 400 : 40, QLatin1Char('x')));
    return fromSave(writeReport(path, doc));
}

} // namespace

const QList<SaveKind>& saveKinds()
{
    // Built on the first call and kept until the program ends, which is why findSaveKind may hand
    // out pointers into it.
    static const QList<SaveKind> kinds = {
        {QStringLiteral("ParGen.xml"), false, {}, saveParGen},
        {QStringLiteral("DALI_Access.xml"), false, {}, saveDali},
        {QStringLiteral("DALI2_Access.xml"), false, {}, saveDali2},
        {QStringLiteral("BACnet_Master_Access.xml"), false, {}, saveBACnet},
        {QStringLiteral("Tarvex.xml"), false, {}, saveSettings},
        {QStringLiteral("Ethernet_Update.xml"), false, {}, saveJob},
        {QStringLiteral("bin"), true, {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")}, saveImages},
        // The report's PDF takes the same atomic save after it is laid out in memory.
        {QStringLiteral("report.html"), false, {}, saveReport},
    };
    return kinds;
}

// The name must match exactly, including case; an unknown name gives a null pointer, which the
// caller has to check.
const SaveKind* findSaveKind(const QString& name)
{
    for (const SaveKind& k : saveKinds()) {
        if (k.name == name)
            return &k;
    }
    return nullptr;
}

// For a folder kind the target is the folder itself: "/t/bin" gives "/t/bin/bank1.bin" and
// "/t/bin/bank2.bin". For the others the target is already the file.
QStringList targetFiles(const SaveKind& kind, const QString& target)
{
    if (!kind.folder)
        return {target};
    QStringList files;
    for (const QString& name : kind.fileNames)
        files.append(QDir(target).filePath(name));
    return files;
}

} // namespace robustness
