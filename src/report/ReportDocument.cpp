#include "report/ReportDocument.h"

#include "bacnet/BACnetGrids.h"
#include "common/constants.h"
#include "common/files.h"
#include "common/text.h"
#include "dali/DaliGrids.h"
#include "image/ImageCodes.h"
#include "image/ImageLayout.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenTexts.h"
#include "report/FunctionChains.h"
#include "report/ReportTexts.h"
#include "report/RuleRows.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>

namespace tarvex {

namespace {

// The style of the page. Browsers read all of it; the PDF layout the part that Qt's rich text knows.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", "Segoe UI", Arial, sans-serif; font-size: 9pt; color: #1a1a1a; }
h1 { font-size: 17pt; margin-top: 0; margin-bottom: 6pt; }
h2 { font-size: 12.5pt; margin-top: 16pt; margin-bottom: 5pt; color: #1f3f5f; }
h3 { font-size: 10pt; margin-top: 9pt; margin-bottom: 4pt; color: #1f3f5f; }
p { margin-top: 2pt; margin-bottom: 4pt; }
table { border-collapse: collapse; border-color: #9aa5b1; }
th { background-color: #dde6ee; text-align: left; font-weight: bold; }
td, th { padding: 2px 4px; vertical-align: top; border: 1px solid #9aa5b1; font-size: 7.5pt; }
table.facts td { border: none; padding: 1px 10px 1px 0; }
tr.off td { color: #7a7a7a; }
tr.conflict td { background-color: #fde2e2; color: #a00000; }
.problem { color: #a00000; }
.ok { color: #1b6e20; }
.note { color: #555555; }
)";

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

QString trimmed(const LanguageTable& lang, int index)
{
    return trimBlanks(lang.text(index));
}

// The page, built in order.
class Page {
public:
    explicit Page(const LanguageTable& lang)
        : lang_(lang)
    { }

    void heading(int level, const QString& text)
    {
        html_ += QStringLiteral("<h%1>%2</h%1>\n").arg(level).arg(esc(text));
    }
    void paragraph(const QString& text, const char* cls = nullptr)
    {
        html_ += cls ? QStringLiteral("<p class=\"%1\">").arg(QLatin1String(cls)) : QStringLiteral("<p>");
        html_ += esc(text) + QStringLiteral("</p>\n");
    }
    void list(const QStringList& items, const char* cls = nullptr)
    {
        html_ += QStringLiteral("<ul>\n");
        for (const QString& item : items) {
            html_ += cls ? QStringLiteral("<li class=\"%1\">").arg(QLatin1String(cls)) : QStringLiteral("<li>");
            html_ += esc(item) + QStringLiteral("</li>\n");
        }
        html_ += QStringLiteral("</ul>\n");
    }

    // A table with its headings repeated on each printed page; wide tables take the whole width.
    void tableStart(const QStringList& headings, bool wide = false)
    {
        html_
            += QStringLiteral("<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"%1>\n<thead><tr>")
                   .arg(wide ? QStringLiteral(" width=\"100%\"") : QString());
        for (const QString& h : headings)
            html_ += QStringLiteral("<th>%1</th>").arg(esc(h));
        html_ += QStringLiteral("</tr></thead>\n<tbody>\n");
    }
    void row(const QStringList& cells, const char* cls = nullptr)
    {
        html_ += cls ? QStringLiteral("<tr class=\"%1\">").arg(QLatin1String(cls)) : QStringLiteral("<tr>");
        for (const QString& c : cells)
            html_ += QStringLiteral("<td>%1</td>").arg(c.isEmpty() ? QStringLiteral("&nbsp;") : esc(c));
        html_ += QStringLiteral("</tr>\n");
    }
    void tableEnd() { html_ += QStringLiteral("</tbody></table>\n"); }

    // Label and value pairs without grid lines.
    void facts(const QList<std::pair<QString, QString>>& pairs)
    {
        html_ += QStringLiteral("<table class=\"facts\" cellspacing=\"0\" cellpadding=\"1\">\n");
        for (const auto& [label, value] : pairs)
            html_ += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>\n").arg(esc(label), esc(value));
        html_ += QStringLiteral("</table>\n");
    }

    const LanguageTable& lang() const { return lang_; }
    const QString& html() const { return html_; }

private:
    const LanguageTable& lang_;
    QString html_;
};

QString yesNo(bool on, const LanguageTable& lang)
{
    return lang.text(on ? ReportText::Yes : ReportText::No);
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void problemsSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const QList<ReviewFinding> problems = s.review.problems();
    if (problems.isEmpty() && s.images.ok && !s.map.hasConflict()) {
        page.paragraph(lang.text(ReportText::ChecksPass), "ok");
        return;
    }
    page.heading(2, lang.text(ReportText::Problems));
    QStringList items;
    for (const ReviewFinding& f : problems)
        items.append(fileName(f.file) + QStringLiteral(": ") + f.text);
    if (!s.images.ok)
        items.append(lang.text(ReportText::NotCompiled) + s.images.error);
    if (s.map.hasConflict())
        items.append(fillNumbers(lang.text(ReportText::MapConflicts), {s.map.conflicts.size()}));
    page.list(items, "problem");
}

void filesSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    page.heading(2, lang.text(ReportText::Files));
    page.tableStart({lang.text(ReportText::File), lang.text(ReportText::LastChanged)}, false);
    const FolderModel& f = s.review.files;
    for (const QString& path : {f.parGenFile, f.daliAccessFile, f.dali2AccessFile, f.bacnetMasterAccessFile}) {
        const QFileInfo info(path);
        if (info.exists())
            page.row({info.fileName(), dateText(info.lastModified())});
        else
            page.row({info.fileName(), lang.text(ReportText::FileMissing)}, "off");
    }
    page.tableEnd();
}

QString address(const QString& a, const QString& b, const QString& c, const QString& d)
{
    return QStringList{a, b, c, d}.join(QLatin1Char('.'));
}

QString choice(const QStringList& names, int index, const LanguageTable& lang)
{
    return index >= 0 && index < names.size() ? names.at(index) : lang.text(ReportText::NoChoice);
}

void communicationSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const ParGenData& p = s.review.parGen.data;
    page.heading(2, lang.text(ReportText::Communication));
    page.tableStart({lang.text(ReportText::Setting), lang.text(ReportText::Value)}, false);
    const auto item = [&](int label, const QString& value) { page.row({trimmed(lang, label), value}); };
    item(ParGenText::TypeGroup, choice(bacnetTypeNames(), p.BACnet_Type, lang));
    item(ParGenText::IpAddress, address(p.BACnet_IP1, p.BACnet_IP2, p.BACnet_IP3, p.BACnet_IP4));
    item(ParGenText::SubnetMask, address(p.BACnet_SM1, p.BACnet_SM2, p.BACnet_SM3, p.BACnet_SM4));
    item(ParGenText::Gateway,
        p.BACnet_EN_GAT ? address(p.BACnet_GAT1, p.BACnet_GAT2, p.BACnet_GAT3, p.BACnet_GAT4)
                        : lang.text(ReportText::GatewayNotUsed));
    if (p.BACnet_Type == 0) {
        item(ParGenText::Port, p.BACnet_PORT);
        item(ParGenText::DeviceName, p.BACnet_NAME_STA);
        item(ParGenText::DeviceIdentifier, p.BACnet_DEV_IDE);
    } else {
        item(ParGenText::Baudrate, choice(baudrateNames(), p.BACnet_Ser_Baudrate, lang));
        item(ParGenText::Parity, choice(parityNames(), p.BACnet_Ser_Parity, lang));
        item(ParGenText::SerialDeviceName, p.BACnet_Ser_NAME_STA);
        item(ParGenText::MacAddress, p.BACnet_Ser_ID);
        item(ParGenText::MaxMaster, p.BACnet_Ser_Max_Master);
        item(ParGenText::MaxInfoFrames, p.BACnet_Ser_Max_Info_Frames);
        item(ParGenText::DeviceInstance, p.BACnet_Ser_DEV_IDE);
        item(ParGenText::Network, p.BACnet_Ser_Network);
    }
    item(ParGenText::DaliConsolePort, p.DALI_CONSOLE_PORT);
    item(ParGenText::DisableScan, yesNo(p.DALI_DISABLE_SCAN, lang));
    item(ParGenText::EnableDali2, yesNo(p.DALI_ENABLE_DALI_2, lang));
    page.tableEnd();
}

void devicesSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const DaliDevices& devices = s.review.dali.data.Devices;
    page.heading(2, lang.text(ReportText::DaliDevices));
    int inUse = 0;
    for (const DaliDeviceSettings& d : devices)
        inUse += d.Enable ? 1 : 0;
    page.paragraph(fillNumbers(lang.text(ReportText::AddressesInUse), {inUse}));
    if (inUse == 0)
        return;
    const QList<int>& deviceHeadings = deviceHeadingTexts();
    page.tableStart({lang.text(ReportText::ShortAddress), trimmed(lang, deviceHeadings.at(DeviceCol::MinMax)),
                        trimmed(lang, deviceHeadings.at(DeviceCol::Recall))},
        false);
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        const DaliDeviceSettings& d = devices[std::size_t(n)];
        if (d.Enable)
            page.row({QString::number(n), yesNo(d.MinMax_Value, lang), d.ReCall_Level});
    }
    page.tableEnd();
}

// The column headings of a table, from the texts of its window.
template <class Indices> QStringList headingsOf(const LanguageTable& lang, const Indices& indices)
{
    QStringList list;
    for (const int i : indices)
        list.append(trimmed(lang, i));
    return list;
}

constexpr int kNumberColumn = 0; // the row number of every rule table

// The headings of some columns of a table whose heading texts are texts, in the order given.
QStringList columnHeadings(const LanguageTable& lang, const QList<int>& texts, std::initializer_list<int> columns)
{
    QStringList list;
    for (const int c : columns)
        list.append(trimmed(lang, texts.at(c)));
    return list;
}

void setAccessSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const QList<SetAccessRule>& rules = s.review.dali.data.SetAccessRules;
    const qsizetype count = setAccessRuleCount(s.review.dali.data);
    page.heading(2, lang.text(ReportText::SetAccessRules));
    if (count == 0)
        return page.paragraph(lang.text(ReportText::None), "note");
    page.tableStart(headingsOf(lang, setAccessHeadingTexts()));
    for (qsizetype i = 0; i < count; ++i) {
        const SetAccessRule& r = rules.at(i);
        page.row({QString::number(i + 1), yesNo(r.Enable, lang), r.DeviceSensor, r.Type, r.ChannelNumber, r.Instance,
                     r.Command, r.TimeSend, r.TimeOut, r.Function, r.Position, r.NumBytes, r.Mnemonic},
            takesPart(r) ? nullptr : "off");
    }
    page.tableEnd();
}

// "3 Dim hall", or "3 Dim Up DALI Group 1" for a function without a Mnemonic.
QString functionStep(const QList<FunctionRule>& functions, int k)
{
    const FunctionRule& f = functions.at(k - 1);
    const QString mnemonic = trimBlanks(f.Mnemonic);
    const QString what = mnemonic.isEmpty() ? trimBlanks(f.Function + QLatin1Char(' ') + f.Channel) : mnemonic;
    return QString::number(k) + QLatin1Char(' ') + what;
}

QString chainText(const FunctionChain& chain, const DaliAccessData& dali, const LanguageTable& lang)
{
    QStringList steps;
    for (const int k : chain.steps)
        steps.append(functionStep(dali.Functions, k));
    if (chain.end == FunctionChain::End::Loop)
        steps.append(fillNumbers(lang.text(ReportText::ChainBackTo), {chain.endNumber}));
    else if (chain.end == FunctionChain::End::Missing)
        steps.append(fillNumbers(lang.text(ReportText::NoSuchFunction), {chain.endNumber}));
    QString text = steps.join(QStringLiteral(" \u2192 "));
    if (!chain.startedBy.isEmpty()) {
        QStringList rules;
        for (const int row : chain.startedBy)
            rules.append(mapRuleText({MapTable::SetAccess, row, dali.SetAccessRules.at(row - 1).Mnemonic}, lang));
        text += QStringLiteral(" (%1 %2)").arg(lang.text(ReportText::StartedBy), rules.join(QStringLiteral(", ")));
    }
    return text;
}

void functionsSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const DaliAccessData& dali = s.review.dali.data;
    const qsizetype count = functionRuleCount(dali);
    page.heading(2, lang.text(ReportText::Functions));
    if (count == 0)
        return page.paragraph(lang.text(ReportText::None), "note");
    page.heading(3, lang.text(ReportText::FunctionChains));
    QStringList chains;
    for (const FunctionChain& chain : functionChains(dali))
        chains.append(chainText(chain, dali, lang));
    page.list(chains);
    page.tableStart(headingsOf(lang, functionHeadingTexts()));
    for (qsizetype i = 0; i < count; ++i) {
        const FunctionRule& f = dali.Functions.at(i);
        page.row(
            {QString::number(i + 1), f.Function, f.Condition, f.Value, f.Channel, f.Val, f.Next_Function, f.Mnemonic});
    }
    page.tableEnd();
}

// "D Net 5, D Len M4, D Add 10,0,0,1" with the read table's headings; "-" when not routed.
QString destination(const QString& enabled, const QString& network, const QString& length, const QString& address,
    const LanguageTable& lang)
{
    if (trimUpper(enabled) != QLatin1String("Y"))
        return QStringLiteral("-");
    const QList<int> texts = readHeadingTexts(0);
    return QStringLiteral("%1 %2, %3 %4, %5 %6")
        .arg(trimmed(lang, texts.at(ReadCol::DNet)), network, trimmed(lang, texts.at(ReadCol::DLen)), length,
            trimmed(lang, texts.at(ReadCol::DAdd)), address);
}

void bacnetSections(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const BACnetAccessData& data = s.review.bacnet.data;
    const int type = s.review.bacnetType;
    const bool addressed = keyIsUsedAsAddress(type);

    page.heading(2, lang.text(ReportText::BACnetReadPoints));
    const qsizetype reads = bacnetRuleRows(data.ReadRows, type);
    if (reads == 0) {
        page.paragraph(lang.text(ReportText::None), "note");
    } else {
        const QList<int> texts = readHeadingTexts(type);
        QStringList h = columnHeadings(lang, texts, {kNumberColumn, ReadCol::Enable});
        if (addressed)
            h << columnHeadings(lang, texts, {ReadCol::Address});
        h << columnHeadings(lang, texts, {ReadCol::ObjectType, ReadCol::Instance, ReadCol::Property, ReadCol::NumByte})
          << lang.text(ReportText::Destination)
          << columnHeadings(lang, texts, {ReadCol::PollTime, ReadCol::MaxErr, ReadCol::Position, ReadCol::Mnemonic});
        page.tableStart(h);
        for (qsizetype i = 0; i < reads; ++i) {
            const BACnetReadRow& r = data.ReadRows.at(i);
            QStringList cells{QString::number(i + 1), r.Enable};
            if (addressed)
                cells << r.IP_Address_Slave_ID;
            cells << r.Object_Type << r.Instance << r.Property << r.NumByte
                  << destination(
                         r.Enable_Destination, r.Destination_Network, r.Destination_Length, r.Destination_Address, lang)
                  << r.PollTime << r.MaxError << r.Position << r.Mnemonic;
            page.row(cells, takesPart(r) ? nullptr : "off");
        }
        page.tableEnd();
    }

    page.heading(2, lang.text(ReportText::BACnetWritePoints));
    const qsizetype writes = bacnetRuleRows(data.WriteRows, type);
    if (writes == 0)
        return page.paragraph(lang.text(ReportText::None), "note");
    const QList<int> texts = writeHeadingTexts(type);
    QStringList h = columnHeadings(lang, texts, {kNumberColumn, WriteCol::Enable});
    if (addressed)
        h << columnHeadings(lang, texts, {WriteCol::Address});
    h << columnHeadings(lang, texts,
        {WriteCol::ObjectType, WriteCol::DataType, WriteCol::Instance, WriteCol::Property, WriteCol::Priority,
            WriteCol::NumByte})
      << lang.text(ReportText::Destination)
      << columnHeadings(lang, texts,
             {WriteCol::Change, WriteCol::Timer, WriteCol::PollTime, WriteCol::MaxErr, WriteCol::Position,
                 WriteCol::Mnemonic});
    page.tableStart(h);
    for (qsizetype i = 0; i < writes; ++i) {
        const BACnetWriteRow& w = data.WriteRows.at(i);
        QStringList cells{QString::number(i + 1), w.Enable};
        if (addressed)
            cells << w.IP_Address_Slave_ID;
        cells << w.Object_Type << w.Data_Type << w.Instance << w.Property << w.Priority << w.NumByte
              << destination(
                     w.Enable_Destination, w.Destination_Network, w.Destination_Length, w.Destination_Address, lang)
              << w.OnChange << w.OnTimer << w.PollTime << w.MaxError << w.Position << w.Mnemonic;
        page.row(cells, takesPart(w) ? nullptr : "off");
    }
    page.tableEnd();
}

void mapSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const DataArrayMap& map = s.map;
    page.heading(2, lang.text(MapText::DataArray));
    if (map.dataArraySize)
        page.paragraph(fillNumbers(lang.text(MapText::DataArraySize), {*map.dataArraySize}));
    else
        page.paragraph(lang.text(MapText::DataArraySizeUnknown), "problem");

    page.heading(3, lang.text(MapText::Conflicts));
    if (map.conflicts.isEmpty()) {
        page.paragraph(lang.text(MapText::NoConflict), "ok");
    } else {
        QStringList items;
        for (const MapConflict& c : map.conflicts)
            items.append(mapConflictText(c, map, lang));
        page.list(items, "problem");
    }

    if (map.places.isEmpty()) {
        page.paragraph(lang.text(MapText::NoPlaceUsed), "note");
    } else {
        page.tableStart({lang.text(MapText::Place), lang.text(MapText::WrittenBy), lang.text(MapText::ReadBy),
            lang.text(MapText::Conflict)});
        for (const MapPlaceRun& run : mapPlaceRuns(map)) {
            QStringList conflicts;
            for (const ConflictKind kind : run.conflicts)
                conflicts.append(conflictKindText(kind, map, lang));
            page.row({mapRunText(run), mapRulesText(run.writers, lang), mapRulesText(run.readers, lang),
                         conflicts.join(QStringLiteral("; "))},
                run.conflicts.isEmpty() ? nullptr : "conflict");
        }
        page.tableEnd();
    }

    if (!map.targets.isEmpty()) {
        page.heading(3, lang.text(MapText::DaliTargets));
        page.tableStart({lang.text(MapText::Target), lang.text(MapText::WrittenBy), lang.text(MapText::ReadBy)});
        for (const MapTarget& t : map.targets)
            page.row({mapTargetName(t.code), mapRulesText(t.writers, lang), mapRulesText(t.readers, lang)});
        page.tableEnd();
    }
    if (!map.unplaced.isEmpty()) {
        page.heading(3, lang.text(MapText::Unplaced));
        QStringList items;
        for (const MapUnplaced& u : map.unplaced)
            items.append(mapUnplacedText(u, lang));
        page.list(items, "problem");
    }
}

// How an image in the bin folder compares with the compiled one. Only a regular file is read,
// so a FIFO or a device in its place cannot hold the report up.
QString binState(const QString& path, const QByteArray& compiled, const LanguageTable& lang)
{
    const FileRead file = readRegularFile(path, compiled.size());
    switch (file.status) {
    case FileRead::Status::Ok:
        return lang.text(file.bytes == compiled ? ReportText::SameAsCompiled : ReportText::DiffersFromCompiled);
    case FileRead::Status::TooLarge:
        return lang.text(ReportText::DiffersFromCompiled);
    case FileRead::Status::Missing:
    case FileRead::Status::Unreadable:
        break;
    }
    return lang.text(ReportText::NotInBinFolder);
}

QString hex32(quint32 value)
{
    return QStringLiteral("0x%1 (%2)")
        .arg(QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0')))
        .arg(value);
}

void imagesSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const CompileResult& images = s.images;
    page.heading(2, lang.text(ReportText::CompiledImages));
    if (!images.ok)
        return page.paragraph(lang.text(ReportText::NotCompiled) + images.error, "problem");
    const QDir bin(s.review.files.activeConfigDir + QStringLiteral("/bin"));
    page.tableStart({lang.text(ReportText::Image), lang.text(ReportText::Size), lang.text(ReportText::Checksum),
                        lang.text(ReportText::InBinFolder)},
        false);
    page.row({QStringLiteral("bank1.bin"), fillNumbers(lang.text(ReportText::Bytes), {images.bank1.size()}),
        hex32(image::getU32(images.bank1, image::kChecksumOffset)),
        binState(bin.filePath(QStringLiteral("bank1.bin")), images.bank1, lang)});
    page.row({QStringLiteral("bank2.bin"), fillNumbers(lang.text(ReportText::Bytes), {images.bank2.size()}),
        lang.text(ReportText::NoChecksum), binState(bin.filePath(QStringLiteral("bank2.bin")), images.bank2, lang)});
    page.tableEnd();
    page.facts({{lang.text(ReportText::BACnetRecords), QString::number(images.bacnetRecords)},
        {lang.text(ReportText::InputRules), QString::number(images.inputRules)},
        {lang.text(ReportText::FunctionRules), QString::number(images.functionRules)},
        {lang.text(ReportText::DataArraySizeLabel), QString::number(images.dataArraySize)}});
}

} // namespace

ReportFormat reportFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return ReportFormat::Pdf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ReportFormat::Html;
    return ReportFormat::Unknown;
}

SaveResult writeHtmlReport(const QString& path, const ReportDocument& doc)
{
    return saveFileAtomically(path, doc.html.toUtf8(), Replace::RegularFileOnly);
}

namespace {
const char kPdfRequestMark[] = "tarvex-pdf request 1";
constexpr QDataStream::Version kPdfRequestVersion = QDataStream::Qt_6_4;
} // namespace

QByteArray encodePdfRequest(const QString& path, const ReportDocument& doc)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kPdfRequestVersion);
    out << QByteArray(kPdfRequestMark) << path << doc.title << doc.html << doc.footer << doc.pageNumbers;
    return bytes;
}

bool decodePdfRequest(const QByteArray& bytes, QString& path, ReportDocument& doc)
{
    QDataStream in(bytes);
    in.setVersion(kPdfRequestVersion);
    QByteArray mark;
    in >> mark;
    if (in.status() != QDataStream::Ok || mark != kPdfRequestMark)
        return false;
    in >> path >> doc.title >> doc.html >> doc.footer >> doc.pageNumbers;
    return in.status() == QDataStream::Ok && in.atEnd();
}

ReportDocument buildReport(const ConfigurationSnapshot& snapshot, const LanguageTable& lang, const QDateTime& when)
{
    const QString name = QFileInfo(QDir(snapshot.review.files.activeConfigDir).absolutePath()).fileName();
    ReportDocument doc;
    doc.title = QStringLiteral("%1: %2").arg(lang.text(ReportText::Title), name);
    doc.footer = QStringLiteral("%1 \u00B7 %2 \u00B7 %3").arg(kSoftwareCode, name, dateText(when));
    doc.pageNumbers = lang.text(ReportText::Page);

    Page page(lang);
    page.heading(1, lang.text(ReportText::Title));
    page.facts({{lang.text(ReportText::Configuration), name}, {lang.text(ReportText::Date), dateText(when)},
        {lang.text(ReportText::Program),
            QStringLiteral("%1 %2 (%3)").arg(kSoftwareCode, kSoftwareDescription, kProgramVersion)},
        {lang.text(ReportText::Folder), QDir::toNativeSeparators(snapshot.review.files.activeConfigDir)}});
    problemsSection(page, snapshot);
    filesSection(page, snapshot);
    communicationSection(page, snapshot);
    devicesSection(page, snapshot);
    setAccessSection(page, snapshot);
    functionsSection(page, snapshot);
    bacnetSections(page, snapshot);
    mapSection(page, snapshot);
    imagesSection(page, snapshot);

    doc.html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                              "<style>%2</style>\n</head>\n<body>\n%3</body>\n</html>\n")
                   .arg(esc(doc.title), QLatin1String(kStyle), page.html());
    return doc;
}

} // namespace tarvex
