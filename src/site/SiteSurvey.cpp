/*
 * Reviews, compiles and maps configuration folders in memory, reduces each to a summary, and then
 * looks for values that two or more summaries share. summarizeConfiguration works on one folder
 * from its arguments alone, so startSiteSurvey can run it for many folders on the thread pool.
 * findSiteConflicts needs the finished list: it links summaries and conflicts by index in both
 * directions, so neither list may be reordered afterwards. surveySite does these steps in one
 * blocking call; a caller that wants results as they come starts the survey and calls
 * findSiteConflicts itself at the end.
 */
#include "site/SiteSurvey.h"

#include "bacnet/BACnetAccessData.h"
#include "common/text.h"
#include "configuration/ConfigurationReview.h"
#include "image/ImageCodes.h"
#include "image/ImageDump.h"
#include "image/ImageLayout.h"
#include "image/ImageTables.h"
#include "lang/LanguageTable.h"
#include "report/ReportTexts.h"
#include "site/SiteTexts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace tarvex {

namespace {

// The slave a write rule addresses: its IP address on BACnet/IP, its MAC on the converter's MS/TP
// network; a routed request adds the destination network and address. Types without slave
// addresses give nothing: which device such a rule reaches cannot be told from the files.
QString slaveOf(const BACnetWriteRow& row, int bacnetType, const QString& mstpNetwork)
{
    QString slave;
    // The text is a comparison key as well as a label, so one slave must be spelled alike by each
    // converter. MAC 5 on network 1 gives "MS/TP network 1 MAC 5".
    if (bacnetType == 0)
        slave = trimBlanks(row.IP_Address_Slave_ID);
    else if (bacnetType == 1)
        slave
            = QStringLiteral("MS/TP network %1 MAC %2").arg(numberKey(mstpNetwork), numberKey(row.IP_Address_Slave_ID));
    else
        return QString();
    if (isTickedText(row.Enable_Destination))
        slave += QStringLiteral(" via network %1 address %2")
                     .arg(numberKey(row.Destination_Network), trimBlanks(row.Destination_Address));
    return slave;
}

// Lists the targets of the enabled rules within the rows that bacnetRuleCount takes as rules.
// Skipped rows keep their number: with row 2 disabled, rows 1 and 3 are still listed as 1 and 3.
QList<SiteWrite> writesOf(const BACnetAccessData& bacnet, int bacnetType, const QString& mstpNetwork)
{
    QList<SiteWrite> writes;
    const qsizetype rules = bacnetRuleCount(bacnet.WriteRows, bacnetType);
    for (qsizetype i = 0; i < rules; ++i) {
        const BACnetWriteRow& row = bacnet.WriteRows.at(i);
        if (!isEnabled(row))
            continue;
        const QString slave = slaveOf(row, bacnetType, mstpNetwork);
        // An unknown slave must not become a key, or rules of different converters would match on
        // the object alone.
        if (slave.isEmpty())
            continue;
        writes.append(
            {slave + QStringLiteral(", ") + image::bacnetObjectText(row.Object_Type, row.Instance, row.Property),
                int(i + 1)});
    }
    return writes;
}

QDateTime newestChange(const FolderModel& files)
{
    QDateTime newest;
    for (const QString& path :
        {files.parGenFile, files.daliAccessFile, files.dali2AccessFile, files.bacnetMasterAccessFile}) {
        const QFileInfo info(path);
        if (info.exists() && (!newest.isValid() || info.lastModified() > newest))
            newest = info.lastModified();
    }
    return newest;
}

// The offset of a bank1.bin field by its dump key.
int bank1Offset(const char* key)
{
    // The key must be in the table: past the loop stands Q_UNREACHABLE, so a misspelt or renamed
    // key is undefined behaviour, not an error value.
    for (const image::Bank1Field& field : image::bank1Fields()) {
        if (qstrcmp(field.key, key) == 0)
            return field.at.offset;
    }
    Q_UNREACHABLE();
}

int textOf(SiteConflict::Kind kind)
{
    switch (kind) {
    case SiteConflict::Kind::SameIpAddress:
        return SiteText::SameIpAddress;
    case SiteConflict::Kind::SameDeviceInstance:
        return SiteText::SameDeviceInstance;
    case SiteConflict::Kind::SameMstpMac:
        return SiteText::SameMstpMac;
    case SiteConflict::Kind::SameObjectWritten:
        return SiteText::SameObjectWritten;
    }
    return SiteText::SameIpAddress;
}

} // namespace

SiteConfiguration::Status SiteConfiguration::status() const
{
    // A default-made entry has compiled false and so reads as CheckFails. Until findSiteConflicts
    // has run, only the configuration's own map conflict can give Conflict.
    if (checkFailed || !compiled)
        return Status::CheckFails;
    if (mapConflict || !conflicts.isEmpty())
        return Status::Conflict;
    return Status::Ok;
}

QString SiteConfiguration::addressText(const LanguageTable& lang) const
{
    if (bacnetType != 1 || ipAddress.isEmpty())
        return ipAddress;
    return ipAddress + QStringLiteral(", ") + fillTexts(lang.text(SiteText::MstpAddress), {mstpMac, mstpNetwork});
}

QString SiteConfiguration::typeText(const LanguageTable& lang) const
{
    if (bacnetType == 0)
        return QStringLiteral("BACnet/IP");
    if (bacnetType == 1)
        return QStringLiteral("BACnet MS/TP");
    return fillNumbers(lang.text(SiteText::OtherType), {bacnetType});
}

bool SiteSurvey::failed() const
{
    return !conflicts.isEmpty()
        || std::any_of(configurations.cbegin(), configurations.cend(),
            [](const SiteConfiguration& c) { return c.status() != SiteConfiguration::Status::Ok; });
}

QStringList siteConfigurationNames(const QString& projectsDir)
{
    QStringList names = QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Case-blind first, so that "b" stands between "A" and "C"; the exact names break ties.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // std::sort leaves equal elements in no fixed order, so the comparison must not call two
        // different names equal.
        const int blind = a.compare(b, Qt::CaseInsensitive);
        return blind != 0 ? blind < 0 : a < b;
    });
    return names;
}

// Runs on pool threads under startSiteSurvey. It leaves conflicts empty, since those need the
// other configurations.
SiteConfiguration summarizeConfiguration(const QString& configDir, const LanguageTable& lang)
{
    const ConfigurationSnapshot snapshot = snapshotConfiguration(configDir, lang);
    const ConfigurationReview& review = snapshot.review;
    const ParGenData& parGen = review.parGen.data;

    SiteConfiguration c;
    c.dir = configDir;
    c.name = QFileInfo(configDir).fileName();
    c.bacnetType = review.bacnetType;
    // What the device gets: the compiled image's address and instance (a configuration without
    // ParGen.xml keeps the image's initial ones); else ParGen.xml as the window reads it; and
    // nothing when that file cannot be read, so that an unknown address conflicts with nobody.
    const QByteArray& bank1 = snapshot.images.bank1;
    if (snapshot.images.ok) {
        c.ipAddress = image::bank1ConverterAddress(bank1);
        c.deviceInstance = QString::number(image::getU32(bank1, bank1Offset("deviceInstance")));
        c.mstpMac = QString::number(image::getU8(bank1, bank1Offset("mstpMacAddress")));
    } else if (!review.parGen.failed()) {
        c.ipAddress = QStringList{numberKey(parGen.BACnet_IP1), numberKey(parGen.BACnet_IP2),
            numberKey(parGen.BACnet_IP3), numberKey(parGen.BACnet_IP4)}
                          .join(QLatin1Char('.'));
        c.deviceInstance = numberKey(c.bacnetType == 0 ? parGen.BACnet_DEV_IDE : parGen.BACnet_Ser_DEV_IDE);
        c.mstpMac = numberKey(parGen.BACnet_Ser_ID);
    }
    // The image does not carry the network number.
    if (!review.parGen.failed())
        c.mstpNetwork = numberKey(parGen.BACnet_Ser_Network);

    const BACnetAccessData& bacnet = review.bacnet.data;
    c.readRules = int(bacnetRuleCount(bacnet.ReadRows, c.bacnetType));
    c.writeRules = int(bacnetRuleCount(bacnet.WriteRows, c.bacnetType));
    c.setAccessRules = int(storedSetAccessCount(review.dali.data.SetAccessRules));
    c.functions = int(storedFunctionCount(review.dali.data.Functions));
    c.devicesInUse = int(std::count_if(review.dali.data.Devices.cbegin(), review.dali.data.Devices.cend(),
        [](const DaliDeviceSettings& d) { return d.Enable; }));

    // The flag comes from the review itself, not from the number of messages, because notes are
    // listed among the problems too.
    c.checkFailed = review.failed();
    for (const ReviewFinding& f : review.problems()) {
        const QString text = f.kind == ReviewFinding::Kind::Note ? QStringLiteral("note: %1").arg(f.text) : f.text;
        c.messages.append(QFileInfo(f.file).fileName() + QStringLiteral(": ") + text);
    }

    c.compiled = snapshot.images.ok;
    if (c.compiled) {
        c.bank1Checksum = image::getU32(snapshot.images.bank1, image::kChecksumOffset);
        c.bank2Digest = QString::fromLatin1(
            QCryptographicHash::hash(snapshot.images.bank2, QCryptographicHash::Sha256).toHex().left(16));
    } else {
        c.messages.append(lang.text(SiteText::CompileFails) + snapshot.images.error);
    }

    c.mapConflict = snapshot.map.hasConflict();
    for (const MapConflict& conflict : snapshot.map.conflicts)
        c.messages.append(lang.text(SiteText::MapConflict) + mapConflictText(conflict, snapshot.map, lang));

    c.lastChange = newestChange(review.files);
    c.writes = writesOf(bacnet, c.bacnetType, parGen.BACnet_Ser_Network);
    return c;
}

QFuture<SiteConfiguration> startSiteSurvey(
    const QString& projectsDir, const QStringList& names, const LanguageTable& lang)
{
    const QDir projects(projectsDir);
    // The work holds its own copies of the names and of projects, but only a reference to lang.
    // mapped keeps the order of names whatever finishes first, so a result's index can serve as a
    // row.
    return QtConcurrent::mapped(QStringList(names),
        [projects, &lang](const QString& name) { return summarizeConfiguration(projects.filePath(name), lang); });
}

QList<SiteConflict> findSiteConflicts(QList<SiteConfiguration>& configurations)
{
    using Kind = SiteConflict::Kind;
    // Per kind, the shared value and, per configuration that has it, the rows concerned.
    QMap<QString, QMap<int, QStringList>> byKind[4];
    // Groups the configurations by value instead of comparing them in pairs. Naming an entry with
    // [i] is enough to create it with an empty row list, which is how the address, instance and
    // MAC kinds record a member.
    for (int i = 0; i < configurations.size(); ++i) {
        SiteConfiguration& c = configurations[i];
        // Indexes from an earlier call point into an earlier list, so they go before new ones are
        // added.
        c.conflicts.clear();
        // An address that could not be read is unknown, not a conflict.
        if (!c.ipAddress.isEmpty())
            byKind[int(Kind::SameIpAddress)][c.ipAddress][i];
        if (!c.deviceInstance.isEmpty())
            byKind[int(Kind::SameDeviceInstance)][c.deviceInstance][i];
        // The line break keeps the two numbers apart: network 1 with MAC 12 and network 11 with
        // MAC 2 would both read 112 without it. siteConflictText splits the value there again.
        if (c.bacnetType == 1 && !c.mstpMac.isEmpty() && !c.mstpNetwork.isEmpty())
            byKind[int(Kind::SameMstpMac)][c.mstpNetwork + QLatin1Char('\n') + c.mstpMac][i];
        // Rows of one configuration gather under one index. If its rows 2 and 5 write the same
        // object, that is one member with "#2" and "#5", and so no conflict between converters.
        for (const SiteWrite& w : std::as_const(c.writes))
            byKind[int(Kind::SameObjectWritten)][w.target][i].append(QLatin1Char('#') + QString::number(w.row));
    }

    QList<SiteConflict> conflicts;
    for (int k = 0; k < 4; ++k) {
        for (auto v = byKind[k].cbegin(); v != byKind[k].cend(); ++v) {
            if (v.value().size() < 2)
                continue;
            SiteConflict conflict;
            conflict.kind = Kind(k);
            conflict.value = v.key();
            for (auto c = v.value().cbegin(); c != v.value().cend(); ++c) {
                conflict.configurations.append(c.key());
                conflict.where.append(c.value().join(QStringLiteral(", ")));
            }
            conflicts.append(conflict);
        }
    }
    // The values come out of the QMap in order, and the stable sort keeps that order where kind
    // and first configuration are equal. It is text order: instance 10 stands before 9.
    std::stable_sort(conflicts.begin(), conflicts.end(), [](const SiteConflict& a, const SiteConflict& b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.configurations.first() < b.configurations.first();
    });
    // Positions are final only after the sort. With conflict 0 between configurations 0 and 2, and
    // conflict 1 between 0 and 1, configuration 0 gets 0 and 1, configuration 1 gets 1, and
    // configuration 2 gets 0.
    for (int n = 0; n < conflicts.size(); ++n) {
        for (int i : std::as_const(conflicts[n].configurations))
            configurations[i].conflicts.append(n);
    }
    return conflicts;
}

SiteSurvey surveySite(const QString& projectsDir, const LanguageTable& lang)
{
    SiteSurvey survey;
    survey.projectsDir = projectsDir;
    QFuture<SiteConfiguration> work = startSiteSurvey(projectsDir, siteConfigurationNames(projectsDir), lang);
    // results waits for the whole survey, so the pool no longer uses lang when this function
    // returns.
    survey.configurations = work.results();
    survey.conflicts = findSiteConflicts(survey.configurations);
    return survey;
}

QString siteConflictText(
    const SiteConflict& conflict, const QList<SiteConfiguration>& configurations, const LanguageTable& lang)
{
    QStringList names;
    // The indexes count in the list the conflicts were found in, so the caller must pass that list
    // in the same order. A write conflict reads like "North (write rules #2, #5), South (write
    // rules #1)"; the other kinds have no rows and get no brackets.
    for (int n = 0; n < conflict.configurations.size(); ++n) {
        QString name = configurations.at(conflict.configurations.at(n)).name;
        if (!conflict.where.value(n).isEmpty())
            name += QStringLiteral(" (") + fillTexts(lang.text(SiteText::WriteRows), {conflict.where.at(n)})
                + QLatin1Char(')');
        names.append(name);
    }
    QString value = conflict.value;
    if (conflict.kind == SiteConflict::Kind::SameMstpMac) {
        // Stored as network, then MAC; the text takes the MAC first.
        const QStringList parts = value.split(QLatin1Char('\n'));
        value = fillTexts(lang.text(SiteText::MstpAddress), {parts.value(1), parts.value(0)});
    }
    return fillTexts(lang.text(textOf(conflict.kind)), {value, names.join(QStringLiteral(", "))});
}

} // namespace tarvex
