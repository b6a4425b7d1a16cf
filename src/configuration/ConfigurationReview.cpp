#include "configuration/ConfigurationReview.h"

#include "bacnet/BACnetChecks.h"
#include "bacnet/BACnetTexts.h"
#include "dali/DaliChecks.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenChecks.h"

#include <QFileInfo>

#include <algorithm>

namespace tarvex {

namespace {

using Kind = ReviewFinding::Kind;

class Findings {
public:
    explicit Findings(QList<ReviewFinding>& list)
        : list_(list)
    { }

    void add(const QString& path, Kind kind, const QString& text = QString()) { list_.append({path, kind, text}); }
    // The readers' texts start with the file's path; a finding names its file once. A text of
    // several lines gives one finding per line.
    void readFault(const QString& path, const QString& text) { failure(path, text, true); }
    void refused(const QString& path, const QString& text) { failure(path, text, false); }
    void note(const QString& path, const QString& text) { add(path, Kind::Note, withoutPath(text, path)); }

private:
    void failure(const QString& path, const QString& text, bool reading)
    {
        for (const QString& part : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            list_.append({path, Kind::Failure, withoutPath(part, path), reading});
    }
    static QString withoutPath(const QString& text, const QString& path)
    {
        const QString prefix = path + QStringLiteral(": ");
        return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
    }

    QList<ReviewFinding>& list_;
};

void reviewParGen(ConfigurationReview& r, Findings& findings, const LanguageTable& lang)
{
    const QString& path = r.files.parGenFile;
    r.parGen = r.models.parGen;
    if (r.parGen.status == XmlLoad::Status::Missing)
        return findings.add(path, Kind::Missing);
    if (r.parGen.failed())
        return findings.readFault(path, r.parGen.error);
    if (const CheckResult failure = checkParGen(r.parGen.data, lang))
        findings.refused(path, failure->message);
    else
        findings.add(path, Kind::Ok);
    if (const QString warning = parGenWarning(r.parGen.data, lang); !warning.isEmpty())
        findings.note(path, warning);
}

void reviewDali(ConfigurationReview& r, Findings& findings, const LanguageTable& lang)
{
    const QString& deviceFile = r.files.daliAccessFile;
    const QString& rulesFile = r.files.dali2AccessFile;
    // Both files into one model, as the window reads them; each reader's faults name its file.
    r.dali = joinDaliReads(r.models.devices, r.models.rules);
    const QString deviceFaults = r.models.devices.error;
    const QString rulesFaults = r.models.rules.error;

    if (!QFileInfo::exists(deviceFile))
        findings.add(deviceFile, Kind::Missing);
    else if (!deviceFaults.isEmpty())
        findings.readFault(deviceFile, deviceFaults);
    else
        findings.add(deviceFile, Kind::Ok); // the device selection has no check of its own

    if (!QFileInfo::exists(rulesFile))
        return findings.add(rulesFile, Kind::Missing);
    if (!rulesFaults.isEmpty())
        findings.readFault(rulesFile, rulesFaults);
    // Rules that a save would lose fail, as the window's OK does not save them silently.
    const QList<TableGap> gaps = daliGaps(r.dali.data, lang);
    for (const TableGap& gap : gaps)
        findings.refused(rulesFile, keyGapMessage(lang, gap));
    for (const QString& note : std::as_const(r.dali.notes))
        findings.note(rulesFile, note);
    // Only a ParGen.xml that was read turns DALI 2 off: a missing or unreadable one has its own line.
    const bool dali2On = r.parGen.status != XmlLoad::Status::Ok || r.parGen.data.DALI_ENABLE_DALI_2;
    if (const QString warning = dali2OffWarning(r.dali.data, dali2On, lang); !warning.isEmpty())
        findings.note(rulesFile, warning);
    // Every rule check is about the rules file. A file that could not be read gave no rules,
    // which pass; its fault above is then the whole story.
    if (const CheckResult failure = checkDaliAccess(r.dali.data, lang))
        findings.refused(rulesFile, failure->message);
    else if (rulesFaults.isEmpty() && gaps.isEmpty())
        findings.add(rulesFile, Kind::Ok);
}

void reviewBACnet(ConfigurationReview& r, Findings& findings, const LanguageTable& lang)
{
    // The window's reading of the type: 0 when ParGen.xml does not give it, with its message.
    const BACnetTypeRead type = r.parGen.bacnetType;
    r.bacnetTypeFound = type.found;
    r.bacnetType = type.found ? type.type : 0;

    const QString& path = r.files.bacnetMasterAccessFile;
    r.bacnet = r.models.bacnet;
    if (r.bacnet.status == XmlLoad::Status::Missing)
        return findings.add(path, Kind::Missing);
    if (r.bacnet.status != XmlLoad::Status::Ok)
        return findings.readFault(path, r.bacnet.problem(path));
    if (!type.found)
        findings.add(path, Kind::Note, lang.text(BACnetAccessText::TypeMissing));
    if (!r.bacnet.clean())
        findings.readFault(path, r.bacnet.problem(path));
    const QList<TableGap> gaps = bacnetGaps(r.bacnet.data, r.bacnetType, lang);
    for (const TableGap& gap : gaps)
        findings.refused(path, keyGapMessage(lang, gap));
    for (const QString& note : bacnetOddTexts(r.bacnet.data, r.bacnetType, path))
        findings.note(path, note);
    if (const CheckResult failure = checkBACnetAccess(r.bacnet.data, r.bacnetType, lang))
        findings.refused(path, failure->message);
    else if (r.bacnet.clean() && gaps.isEmpty())
        findings.add(path, Kind::Ok);
}

} // namespace

bool ConfigurationReview::failed() const
{
    return std::any_of(
        findings.cbegin(), findings.cend(), [](const ReviewFinding& f) { return f.kind == Kind::Failure; });
}

QList<ReviewFinding> ConfigurationReview::problems() const
{
    QList<ReviewFinding> list;
    for (const ReviewFinding& f : findings) {
        if (f.kind == Kind::Note || f.kind == Kind::Failure)
            list.append(f);
    }
    return list;
}

QList<ReviewFinding> ConfigurationReview::readFaults() const
{
    QList<ReviewFinding> list;
    for (const ReviewFinding& f : findings) {
        if (f.readFault)
            list.append(f);
    }
    return list;
}

ConfigurationReview reviewConfiguration(const QString& configDir, const LanguageTable& lang)
{
    ConfigurationReview r;
    r.files.activeConfigDir = configDir;
    r.files.setConfigurationFiles();
    r.models = readConfigurationFiles(
        {r.files.parGenFile, r.files.daliAccessFile, r.files.dali2AccessFile, r.files.bacnetMasterAccessFile});
    Findings findings(r.findings);
    reviewParGen(r, findings, lang);
    reviewDali(r, findings, lang);
    reviewBACnet(r, findings, lang);
    return r;
}

ConfigurationSnapshot snapshotConfiguration(const QString& configDir, const LanguageTable& lang)
{
    ConfigurationSnapshot s;
    s.review = reviewConfiguration(configDir, lang);
    // The images as Step 5 makes them: none when a check refuses the configuration.
    s.images = compileConfiguration(
        ConfigurationFiles::inFolder(configDir), s.review.models, image::systemDecimalSeparator(), &lang);
    s.map = buildDataArrayMap(s.review.dali.data, s.review.bacnet.data, s.review.bacnetType,
        s.images.ok ? std::optional<qint64>(s.images.dataArraySize) : std::nullopt);
    return s;
}

DataArrayMap mapWithBACnetTables(const QString& configDir, const BACnetAccessData& tables, int bacnetType)
{
    // The tables stand in for the BACnet file; the DALI-2 rules give the size, as they give it to
    // the images, also while a table would not pass its check.
    ConfigurationFiles files = ConfigurationFiles::inFolder(configDir);
    files.bacnetMasterAccess.clear();
    const ConfigurationModels models = readConfigurationFiles(files);
    DaliAccessData dali;
    dali.Functions = models.rules.functions;
    dali.SetAccessRules = models.rules.rules;
    return buildDataArrayMap(dali, tables, bacnetType, dataArraySizeBeforeChecks(models));
}

} // namespace tarvex
