/*
 * Turns a completed site survey into JSON for programs and into a report document for people,
 * sharing short text helpers between the table, the summary and the conflicts. It surveys nothing
 * itself. Conflicts name their configurations by index into the survey's list, so both lists have
 * to come from the same survey with their order unchanged. The report is first built as a model;
 * the HTML is derived from it, and the model is then handed on in the document.
 */
#include "site/SiteReport.h"

#include "common/constants.h"
#include "common/text.h"
#include "lang/LanguageTable.h"
#include "report/ReportTexts.h"
#include "site/SiteTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>

namespace tarvex {

namespace {

// Fixed words for the JSON, whatever the language; siteStatusText gives the words for people.
const char* statusKey(SiteConfiguration::Status status)
{
    switch (status) {
    case SiteConfiguration::Status::Ok:
        return "ok";
    case SiteConfiguration::Status::CheckFails:
        return "checkFails";
    case SiteConfiguration::Status::Conflict:
        return "conflict";
    }
    return "";
}

const char* conflictKey(SiteConflict::Kind kind)
{
    switch (kind) {
    case SiteConflict::Kind::SameIpAddress:
        return "sameIpAddress";
    case SiteConflict::Kind::SameDeviceInstance:
        return "sameDeviceInstance";
    case SiteConflict::Kind::SameMstpMac:
        return "sameMstpMac";
    case SiteConflict::Kind::SameObjectWritten:
        return "sameObjectWritten";
    }
    return "";
}

} // namespace

QString siteChecksumText(quint32 checksum)
{
    // The prefix is joined after toUpper, so its x stays small while the digits become capitals,
    // padded to eight: 0x1a2b gives "0x00001A2B".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(checksum, 8, 16, QLatin1Char('0')).toUpper();
}

QString siteStatusText(SiteConfiguration::Status status, const LanguageTable& lang)
{
    switch (status) {
    case SiteConfiguration::Status::Ok:
        return trimBlanks(lang.text(SiteText::StatusOk));
    case SiteConfiguration::Status::CheckFails:
        return trimBlanks(lang.text(SiteText::StatusCheckFails));
    case SiteConfiguration::Status::Conflict:
        return trimBlanks(lang.text(SiteText::StatusConflict));
    }
    return QString();
}

QString siteRulesText(const SiteConfiguration& c, const LanguageTable& lang)
{
    // The numbers go in as read, write and set access rules, so the RulesCount text of each
    // language has to expect them in that order.
    return fillNumbers(lang.text(SiteText::RulesCount), {c.readRules, c.writeRules, c.setAccessRules});
}

QString siteSummaryText(const SiteSurvey& survey, const LanguageTable& lang)
{
    // Only the status CheckFails counts as failing; a configuration whose status is Conflict does
    // not. The last number counts conflicts, not the configurations in them: one conflict among
    // three configurations adds 1.
    const auto failing = std::count_if(survey.configurations.cbegin(), survey.configurations.cend(),
        [](const SiteConfiguration& c) { return c.status() == SiteConfiguration::Status::CheckFails; });
    return fillNumbers(
        lang.text(SiteText::Summary), {survey.configurations.size(), qint64(failing), survey.conflicts.size()});
}

QJsonObject siteJson(const SiteSurvey& survey, const LanguageTable& lang)
{
    QJsonArray configurations;
    for (const SiteConfiguration& c : survey.configurations) {
        // "check" is true when the check passed, the reverse of checkFailed.
        QJsonObject o{{QStringLiteral("name"), c.name},
            {QStringLiteral("status"), QLatin1String(statusKey(c.status()))}, {QStringLiteral("check"), !c.checkFailed},
            {QStringLiteral("compile"), c.compiled}, {QStringLiteral("mapConflict"), c.mapConflict},
            {QStringLiteral("bacnetType"), c.bacnetType}, {QStringLiteral("ipAddress"), c.ipAddress},
            {QStringLiteral("deviceInstance"), c.deviceInstance}, {QStringLiteral("readRules"), c.readRules},
            {QStringLiteral("writeRules"), c.writeRules}, {QStringLiteral("setAccessRules"), c.setAccessRules},
            {QStringLiteral("functions"), c.functions}, {QStringLiteral("devicesInUse"), c.devicesInUse},
            {QStringLiteral("messages"), QJsonArray::fromStringList(c.messages)}};
        // The MS/TP members are left out for other types, so a reader must not expect them in each
        // object.
        if (c.bacnetType == 1) {
            o.insert(QStringLiteral("mstpMac"), c.mstpMac);
            o.insert(QStringLiteral("mstpNetwork"), c.mstpNetwork);
        }
        if (c.compiled) {
            // A quint32 can exceed the range of int, and a double holds all 32-bit values exactly:
            // 0xFFFFFFFF is written as 4294967295. Without a successful compile neither checksum
            // appears.
            o.insert(QStringLiteral("bank1Checksum"), double(c.bank1Checksum));
            o.insert(QStringLiteral("bank2Sha256"), c.bank2Digest);
        }
        // Written in UTC, so the text does not depend on the machine's time zone; an unknown time
        // is left out.
        if (c.lastChange.isValid())
            o.insert(QStringLiteral("lastChange"), c.lastChange.toUTC().toString(Qt::ISODate));
        QJsonArray conflicts;
        for (int n : c.conflicts)
            conflicts.append(n);
        o.insert(QStringLiteral("conflicts"), conflicts);
        configurations.append(o);
    }
    QJsonArray conflicts;
    for (const SiteConflict& conflict : survey.conflicts) {
        QJsonArray names;
        // The stored indices are resolved to names here, so each must be valid for
        // survey.configurations.
        for (int i : conflict.configurations)
            names.append(survey.configurations.at(i).name);
        // The value for SameMstpMac has parts separated by line breaks, which are joined for the
        // JSON: "1\n5" becomes "1/5". Other kinds pass their value unchanged.
        QJsonObject o{{QStringLiteral("kind"), QLatin1String(conflictKey(conflict.kind))},
            {QStringLiteral("value"),
                conflict.kind == SiteConflict::Kind::SameMstpMac
                    ? conflict.value.split(QLatin1Char('\n')).join(QLatin1Char('/'))
                    : conflict.value},
            {QStringLiteral("configurations"), names},
            {QStringLiteral("text"), siteConflictText(conflict, survey.configurations, lang)}};
        if (conflict.kind == SiteConflict::Kind::SameObjectWritten)
            o.insert(QStringLiteral("rows"), QJsonArray::fromStringList(conflict.where));
        conflicts.append(o);
    }
    return {{QStringLiteral("projects"), QDir::toNativeSeparators(survey.projectsDir)},
        {QStringLiteral("configurations"), configurations}, {QStringLiteral("conflicts"), conflicts},
        {QStringLiteral("failed"), survey.failed()}};
}

ReportDocument siteReport(const SiteSurvey& survey, const LanguageTable& lang, const QDateTime& when)
{
    // The absolute path makes the title name the folder in full even when the survey was given a
    // relative one.
    const QString title = trimBlanks(lang.text(SiteText::Title)) + QStringLiteral(": ")
        + QDir::toNativeSeparators(QFileInfo(survey.projectsDir).absoluteFilePath());
    // Formatted once, so the first paragraph and the footer show the same time.
    const QString date = QLocale::system().toString(when, QLocale::ShortFormat);
    ReportModel model;
    model.title = title;
    model.continued = lang.text(ReportText::Continued);
    model.cutMark = lang.text(ReportText::CutMark);

    ReportSection overview;
    overview.inContents = false;
    overview.blocks.append(ReportParagraph{date});
    overview.blocks.append(ReportParagraph{siteSummaryText(survey, lang)});
    ReportTable table;
    // These seven headings and the checksum heading after them must keep the order of the eight
    // cells in each row below.
    for (int t : {int(SiteText::Name), int(SiteText::Address), int(SiteText::Instance), int(SiteText::Type),
             int(SiteText::Rules), int(SiteText::Status), int(SiteText::LastChange)})
        table.headings.append(trimBlanks(lang.text(t)));
    table.headings.append(trimBlanks(lang.text(ReportText::Checksum)));
    for (const SiteConfiguration& c : survey.configurations) {
        const bool ok = c.status() == SiteConfiguration::Status::Ok;
        // A missing date or checksum still gets an empty cell, since leaving it out would shift
        // the later cells under wrong headings. A failed check and a conflict are both shown in
        // the Problem tone.
        table.rows.append(
            {{c.name, c.addressText(lang), c.deviceInstance, c.typeText(lang), siteRulesText(c, lang),
                 siteStatusText(c.status(), lang),
                 c.lastChange.isValid() ? QLocale::system().toString(c.lastChange, QLocale::ShortFormat) : QString(),
                 c.compiled ? siteChecksumText(c.bank1Checksum) + QStringLiteral(" / ") + c.bank2Digest : QString()},
                ok ? ReportTone::Normal : ReportTone::Problem});
    }
    overview.blocks.append(table);
    model.sections.append(overview);

    if (!survey.conflicts.isEmpty()) {
        ReportList conflicts{{}, ReportTone::Problem};
        for (const SiteConflict& conflict : survey.conflicts)
            conflicts.items.append(siteConflictText(conflict, survey.configurations, lang));
        model.sections.append({trimBlanks(lang.text(SiteText::StatusConflict)), {conflicts}, false});
    }
    // Depends on the messages alone, not on the status, so a configuration that is Ok but has
    // messages gets a section too. Its name follows the title text directly, so any separator must
    // be in that text.
    for (const SiteConfiguration& c : survey.configurations) {
        if (c.messages.isEmpty())
            continue;
        model.sections.append(
            {lang.text(SiteText::MessagesTitle) + c.name, {ReportList{c.messages, ReportTone::Problem}}, false});
    }

    ReportDocument doc;
    doc.title = title;
    // The HTML has to be made before the model is moved into the document, because the moved-from
    // model can no longer be relied on.
    doc.html = reportHtml(model, title);
    doc.model = std::move(model);
    doc.footer
        = QStringLiteral("%1 \u00B7 %2 \u00B7 %3").arg(kSoftwareCode, trimBlanks(lang.text(SiteText::Title)), date);
    doc.pageNumbers = lang.text(ReportText::Page);
    return doc;
}

} // namespace tarvex
