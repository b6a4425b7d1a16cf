/*
 * Turns a ConfigurationSnapshot into a ReportDocument: a model made of sections and blocks, and
 * HTML rendered from that same model. buildReport() fills the title, facts and summary, then calls
 * the section functions, which append to the model through one shared Page, so the order of the
 * calls is the order of the report. reportChains() and reportDataStrip() work out the data of two
 * drawings for it. The request functions carry a path and the document without its HTML through a
 * byte stream, whose fields have to be written and read in the same order.
 */
#include "report/ReportDocument.h"

#include "bacnet/BACnetColumns.h"
#include "bacnet/BACnetGrids.h"
#include "bacnetip/BACnetIpTexts.h"
#include "bacnetip/VerificationFile.h"
#include "common/constants.h"
#include "common/files.h"
#include "common/text.h"
#include "configuration/RuleRows.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliGrids.h"
#include "image/ImageCodes.h"
#include "image/ImageDump.h"
#include "image/ImageLayout.h"
#include "image/ImageTables.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenTexts.h"
#include "report/FunctionChains.h"
#include "report/ReportTexts.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tarvex {

namespace {

QString trimmed(const LanguageTable& lang, int index)
{
    return trimBlanks(lang.text(index));
}

// The report, built section by section in reading order.
class Page {
public:
    // Both arguments are held by reference, so the language table and the model have to outlive
    // the Page.
    explicit Page(const LanguageTable& lang, ReportModel& model)
        : lang_(lang)
        , model_(model)
    { }

    // A section of its own, listed in the contents.
    void heading(int level, const QString& text)
    {
        // Levels 1 and 2 open a new section that takes the blocks added after it. A deeper level
        // becomes a block within the current section.
        if (level <= 2) {
            model_.sections.append(ReportSection{text, {}, true, false});
            return;
        }
        add(ReportSubheading{text});
    }
    void paragraph(const QString& text, ReportTone tone = ReportTone::Normal) { add(ReportParagraph{text, tone}); }
    void list(const QStringList& items, ReportTone tone = ReportTone::Normal) { add(ReportList{items, tone}); }
    void tableStart(const QStringList& headings, bool ruleTable = true)
    {
        // One table can be open at a time. Its rows collect in table_ and reach the model at
        // tableEnd(), so a block added in between lands before the table, and starting another
        // table here drops rows that were not ended.
        table_ = ReportTable{headings, {}, ruleTable};
    }
    void row(const QStringList& cells, ReportTone tone = ReportTone::Normal) { table_.rows.append({cells, tone}); }
    // table_ is moved from here, so tableStart() has to set it up again before the next row().
    void tableEnd() { add(std::move(table_)); }
    void facts(const QList<std::pair<QString, QString>>& pairs) { add(ReportFacts{pairs}); }
    void add(ReportBlock block)
    {
        // A block added before the first heading gets a section without a title; last() below
        // needs a list that is not empty.
        if (model_.sections.isEmpty())
            model_.sections.append(ReportSection{QString(), {}, false, false});
        model_.sections.last().blocks.append(std::move(block));
    }

    const LanguageTable& lang() const { return lang_; }
    ReportModel& model() { return model_; }

private:
    const LanguageTable& lang_;
    ReportModel& model_;
    ReportTable table_;
};

QString yesNo(bool on, const LanguageTable& lang)
{
    return lang.text(on ? ReportText::Yes : ReportText::No);
}

QString shownFileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString dateText(const QDateTime& when)
{
    // A fixed pattern of digits and not a locale's format, so dates look the same in whatever
    // language the report is written.
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void problemsSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const QList<ReviewFinding> problems = s.review.problems();
    if (problems.isEmpty() && s.images.ok && !s.map.hasConflict())
        return; // the summary says that every check passes
    page.heading(2, lang.text(ReportText::Problems));
    QStringList items;
    for (const ReviewFinding& f : problems)
        items.append(shownFileName(f.file) + QStringLiteral(": ") + f.text);
    // A failed compile and the map's conflicts add one item each, however many conflicts there
    // are, which keeps this list as long as the count that summaryOf() shows.
    if (!s.images.ok)
        items.append(lang.text(ReportText::NotCompiled) + s.images.error);
    if (s.map.hasConflict())
        items.append(fillNumbers(lang.text(ReportText::MapConflicts), {s.map.conflicts.size()}));
    page.list(items, ReportTone::Problem);
}

void filesSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    page.heading(2, lang.text(ReportText::Files));
    page.tableStart({lang.text(ReportText::File), lang.text(ReportText::LastChanged)}, false);
    const FolderModel& f = s.review.files;
    // The files are looked up on disk while the report is built, so existence and time are those
    // of this moment and not of the snapshot.
    for (const QString& path : {f.parGenFile, f.daliAccessFile, f.dali2AccessFile, f.bacnetMasterAccessFile}) {
        const QFileInfo info(path);
        if (info.exists())
            page.row({info.fileName(), dateText(info.lastModified())});
        else
            page.row({info.fileName(), lang.text(ReportText::FileMissing)}, ReportTone::Off);
    }
    page.tableEnd();
}

QString address(const QString& a, const QString& b, const QString& c, const QString& d)
{
    return QStringList{a, b, c, d}.join(QLatin1Char('.'));
}

QString choice(const QStringList& names, int index, const LanguageTable& lang)
{
    // The index comes from stored data, and at() must not be called outside the list. An index
    // such as -1, or one past the last name, gives the text for no choice.
    return index >= 0 && index < names.size() ? names.at(index) : lang.text(ReportText::NoChoice);
}

void communicationSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const ParGenData& p = s.review.parGen.data;
    page.heading(2, lang.text(ReportText::Communication));
    // Without ParGen.xml the images keep their own initial settings, not the ones Set
    // Communication would start from: name what the converter gets rather than the window's values.
    if (s.review.parGen.status == XmlLoad::Status::Missing) {
        // After a failed compile there is no bank1 to read the address from. Default
        // GeneralParameters turned into bytes have the layout that bank1ConverterAddress()
        // expects, so both cases go through the same call.
        const QByteArray bank1 = s.images.ok ? s.images.bank1 : image::GeneralParameters{}.toBytes();
        page.paragraph(fillTexts(lang.text(ReportText::NoParGen), {image::bank1ConverterAddress(bank1)}));
        return;
    }
    page.tableStart({lang.text(ReportText::Setting), lang.text(ReportText::Value)}, false);
    const auto item = [&](int label, const QString& value) { page.row({trimmed(lang, label), value}); };
    item(ParGenText::TypeGroup, choice(bacnetTypeNames(), p.BACnet_Type, lang));
    item(ParGenText::IpAddress, address(p.BACnet_IP1, p.BACnet_IP2, p.BACnet_IP3, p.BACnet_IP4));
    item(ParGenText::SubnetMask, address(p.BACnet_SM1, p.BACnet_SM2, p.BACnet_SM3, p.BACnet_SM4));
    item(ParGenText::Gateway,
        p.BACnet_EN_GAT ? address(p.BACnet_GAT1, p.BACnet_GAT2, p.BACnet_GAT3, p.BACnet_GAT4)
                        : lang.text(ReportText::GatewayNotUsed));
    // ParGenData holds the fields of both kinds side by side, and the type decides which set is
    // listed. Whatever is not 0 is listed with the serial fields, even an index for which choice()
    // above found no name.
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

int addressesInUse(const DaliDevices& devices)
{
    int inUse = 0;
    for (const DaliDeviceSettings& d : devices)
        inUse += d.Enable ? 1 : 0;
    return inUse;
}

// The 64 short addresses as the grid of 8 by 8, with Min-Max Value and the recall level marked.
void devicesSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const DaliDevices& devices = s.review.dali.data.Devices;
    page.heading(2, lang.text(ReportText::DaliDevices));
    page.paragraph(fillNumbers(lang.text(ReportText::AddressesInUse), {addressesInUse(devices)}));
    const QList<int>& headings = deviceHeadingTexts();
    const QString recall = trimmed(lang, headings.at(DeviceCol::Recall));
    ReportDaliGrid grid;
    // The short address n is the index in both arrays, so the grid's places follow the order of
    // Devices.
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        const DaliDeviceSettings& d = devices[std::size_t(n)];
        ReportDaliGrid::Address& a = grid.addresses[std::size_t(n)];
        a.inUse = d.Enable;
        a.minMax = d.MinMax_Value;
        // ReCall_Level is a text and has to equal one of the two constants exactly; a different
        // text is drawn as no recall.
        a.recall = d.ReCall_Level == kRecallMinMax ? ReportDaliGrid::RecallMinMax
            : d.ReCall_Level == kRecallOldValue    ? ReportDaliGrid::RecallOldValue
                                                   : ReportDaliGrid::RecallNone;
    }
    grid.caption = lang.text(ReportText::ShortAddress);
    grid.inUseText = lang.text(ReportText::InUse);
    grid.notInUseText = lang.text(ReportText::NotInUse);
    grid.minMaxText = trimmed(lang, headings.at(DeviceCol::MinMax));
    grid.recallMinMaxText = recall + QStringLiteral(": ") + kRecallMinMax;
    grid.recallOldValueText = recall + QStringLiteral(": ") + kRecallOldValue;
    page.add(grid);
    // No window shows the dimming mode, so the report is where it can be seen.
    QStringList startBreak;
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        // This setting is looked up by address among OtherDeviceElements, apart from the device
        // settings that fill the grid above.
        if (startBreakDimming(s.review.dali.data.OtherDeviceElements, n))
            startBreak.append(QString::number(n));
    }
    if (!startBreak.isEmpty())
        page.paragraph(fillTexts(lang.text(ReportText::StartBreakAddresses), {startBreak.join(QStringLiteral(", "))}));
}

// A set-access rule's Event as read, with its event code where the text is an event's name.
QString eventCell(const SetAccessRule& rule)
{
    const QString event = setAccessEvent(rule).value_or(QString());
    const std::optional<qint32> code = setAccessEventCode(event);
    // An event that is already given as its number stands alone, since "5" with the code 5 would
    // otherwise read "5 (5)". A text for which no code is found is shown as it was read.
    if (event.isEmpty() || !code || event == QString::number(*code))
        return event;
    return QStringLiteral("%1 (%2)").arg(event).arg(*code);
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

void setAccessSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const QList<SetAccessRule>& rules = s.review.dali.data.SetAccessRules;
    // This count bounds the table and not rules.size(). functionChains() uses the same limit and
    // also numbers the rows from 1, so a row named in a chain is the row of that number here.
    const qsizetype count = setAccessRuleCount(s.review.dali.data);
    page.heading(2, lang.text(ReportText::SetAccessRules));
    if (count == 0)
        return page.paragraph(lang.text(ReportText::None), ReportTone::Note);
    // The Event heading comes last because eventCell() is appended last to each row. The other
    // headings have to keep the order of the row number followed by kSetAccessColumns.
    page.tableStart(headingsOf(lang, setAccessHeadingTexts()) << lang.text(ReportText::Event));
    for (qsizetype i = 0; i < count; ++i) {
        const SetAccessRule& r = rules.at(i);
        QStringList cells{QString::number(i + 1)};
        for (const RuleColumn<SetAccessRule>& c : kSetAccessColumns)
            cells.append(c.member ? r.*c.member : yesNo(r.Enable, lang)); // Enable is the one bool field
        // A rule that takes no part is still listed, in the Off tone, so the numbers of the rows
        // after it do not shift.
        page.row(cells << eventCell(r), takesPart(r) ? ReportTone::Normal : ReportTone::Off);
    }
    page.tableEnd();
}

// "3 Dim hall", or "3 Dim Up DALI Group 1" for a function without a Mnemonic.
QString functionStep(const QList<FunctionRule>& functions, int k)
{
    const FunctionRule& f = functions.at(k - 1);
    const QString mnemonic = trimBlanks(f.Mnemonic);
    // Trimming after the join also removes the blank that is left over when Function or Channel is
    // empty.
    const QString what = mnemonic.isEmpty() ? trimBlanks(f.Function + QLatin1Char(' ') + f.Channel) : mnemonic;
    return QString::number(k) + QLatin1Char(' ') + what;
}

// The chains as pictures, each with its text below for those who read rather than look.
void functionsSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const DaliAccessData& dali = s.review.dali.data;
    const qsizetype count = functionRuleCount(dali);
    page.heading(2, lang.text(ReportText::FunctionChains));
    if (count == 0)
        return page.paragraph(lang.text(ReportText::None), ReportTone::Note);
    page.add(reportChains(dali, lang));
}

void functionTableSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    const DaliAccessData& dali = s.review.dali.data;
    const qsizetype count = functionRuleCount(dali);
    page.heading(2, lang.text(ReportText::Functions));
    if (count == 0)
        return page.paragraph(lang.text(ReportText::None), ReportTone::Note);
    page.tableStart(headingsOf(lang, functionHeadingTexts()));
    for (qsizetype i = 0; i < count; ++i) {
        QStringList cells{QString::number(i + 1)};
        // field() is addressed by position, so the fields have to follow the order of
        // functionHeadingTexts(), whose first heading belongs to the row number.
        for (int f = 0; f < FunctionRule::kFieldCount; ++f)
            cells.append(dali.Functions.at(i).field(f));
        page.row(cells);
    }
    page.tableEnd();
}

// The columns of a BACnet table that its window shows: all but the hidden ones, and the address
// only where the BACnet type has one.
template <class Row, std::size_t N>
QList<int> shownBACnetColumns(const ColumnTable<Row, N>& table, int addressColumn, bool addressed)
{
    QList<int> columns = shownColumns(table);
    // removeOne() leaves the list as it is when the address column is not among the shown ones.
    if (!addressed)
        columns.removeOne(addressColumn);
    return columns;
}

template <class Row>
void bacnetTable(Page& page, const QList<Row>& rows, int heading, int type, const QList<int>& headingTexts,
    const QList<int>& columns)
{
    const LanguageTable& lang = page.lang();
    page.heading(2, lang.text(heading));
    // The number of rows depends on the BACnet type as well as on the list, so the summary has to
    // pass the same type to bacnetRuleRows() to arrive at the same totals.
    const qsizetype count = bacnetRuleRows(rows, type);
    if (count == 0)
        return page.paragraph(lang.text(ReportText::None), ReportTone::Note);
    QStringList headings;
    for (const int c : columns)
        headings.append(trimmed(lang, headingTexts.at(c)));
    page.tableStart(headings);
    for (qsizetype i = 0; i < count; ++i) {
        const Row& r = rows.at(i);
        QStringList cells;
        cells.reserve(columns.size());
        // A column number picks both the heading and the cell, but the row number in column 0 is
        // not a field of the row, so fields lie one lower: columns 0, 3 and 5 show the number,
        // field 2 and field 4.
        for (const int c : columns)
            cells.append(c == kNumberColumn ? QString::number(i + 1) : r.field(c - 1));
        page.row(cells, takesPart(r) ? ReportTone::Normal : ReportTone::Off);
    }
    page.tableEnd();
}

void bacnetSections(Page& page, const ConfigurationSnapshot& s)
{
    const BACnetAccessData& data = s.review.bacnet.data;
    const int type = s.review.bacnetType;
    const bool addressed = keyIsUsedAsAddress(type);
    bacnetTable(page, data.ReadRows, ReportText::BACnetReadPoints, type, readHeadingTexts(type),
        shownBACnetColumns(kReadColumns, ReadCol::Address, addressed));
    bacnetTable(page, data.WriteRows, ReportText::BACnetWritePoints, type, writeHeadingTexts(type),
        shownBACnetColumns(kWriteColumns, WriteCol::Address, addressed));
}

// The last verification of the rules against the live slaves (Verify in Set BACnet Access), with
// its time; a line saying there was none.
void verificationSection(Page& page, const ConfigurationSnapshot& s)
{
    const LanguageTable& lang = page.lang();
    page.heading(2, lang.text(VerifyText::ReportHeading));
    // Loaded from the configuration's folder while the report is built; the snapshot does not
    // carry it. Without a stored result the section consists of its heading and a note.
    const std::optional<StoredVerification> last = loadVerification(s.review.files.activeConfigDir);
    if (!last) {
        page.paragraph(lang.text(VerifyText::ReportNone), ReportTone::Note);
        return;
    }
    const int total = int(last->verdicts.size());
    const int ok = last->okCount();
    // The line has the Ok tone when the two counts are equal; 8 of 9 already makes it a problem.
    page.paragraph(
        fillTexts(fillNumbers(lang.text(VerifyText::ReportWhen), {ok, total}), {dateText(last->when.toLocalTime())}),
        ok == total ? ReportTone::Ok : ReportTone::Problem);
    // Indexed by the number of the VerifyStatus, so the texts have to keep the order of that enum.
    // A status added there needs its text at the same place here, or rows would show the wrong
    // text or read past the end.
    static const int statusTexts[] = {VerifyText::Ok, VerifyText::NoAnswer, VerifyText::UnknownObject,
        VerifyText::UnknownProperty, VerifyText::TypeMismatch, VerifyText::NotCommandable, VerifyText::OutOfRange,
        VerifyText::OtherError, VerifyText::NotChecked};
    page.tableStart({lang.text(VerifyText::Rule), lang.text(VerifyText::Slave), lang.text(VerifyText::Object),
                        lang.text(VerifyText::Status), lang.text(VerifyText::Value)},
        false);
    for (const RuleVerdict& v : last->verdicts) {
        const QString rule = fillNumbers(
            lang.text(v.table == BACnetTable::Read ? VerifyText::ReadRule : VerifyText::WriteRule), {v.row});
        // The colon appears when there is something on both sides of it: value "21.5" and detail
        // "late" give "21.5: late", while either one alone is shown as it is.
        const QString value = v.detail.isEmpty() ? v.value
            : v.value.isEmpty()                  ? v.detail
                                                 : v.value + QStringLiteral(": ") + v.detail;
        page.row({rule, trimBlanks(v.slave), v.object, lang.text(statusTexts[int(v.status)]), value},
            v.status == VerifyStatus::Ok ? ReportTone::Normal : ReportTone::Problem);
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
        page.paragraph(lang.text(MapText::DataArraySizeUnknown), ReportTone::Problem);
    // The strip is added even when the size is unknown; reportDataStrip() then sets its size to 0.
    page.add(reportDataStrip(map, lang));

    page.heading(3, lang.text(MapText::Conflicts));
    if (map.conflicts.isEmpty()) {
        page.paragraph(lang.text(MapText::NoConflict), ReportTone::Ok);
    } else {
        QStringList items;
        for (const MapConflict& c : map.conflicts)
            items.append(mapConflictText(c, map, lang));
        page.list(items, ReportTone::Problem);
    }

    if (map.places.isEmpty()) {
        page.paragraph(lang.text(MapText::NoPlaceUsed), ReportTone::Note);
    } else {
        page.tableStart({lang.text(MapText::Place), lang.text(MapText::WrittenBy), lang.text(MapText::ReadBy),
                            lang.text(MapText::Conflict)},
            false);
        // There is one row for each run that mapPlaceRuns() returns and not one for each place.
        // The writers, readers and conflicts shown are those of the run as a whole.
        for (const MapPlaceRun& run : mapPlaceRuns(map)) {
            QStringList conflicts;
            for (const ConflictKind kind : run.conflicts)
                conflicts.append(conflictKindText(kind, map, lang));
            page.row({mapRunText(run), mapRulesText(run.writers, lang), mapRulesText(run.readers, lang),
                         conflicts.join(QStringLiteral("; "))},
                run.conflicts.isEmpty() ? ReportTone::Normal : ReportTone::Conflict);
        }
        page.tableEnd();
    }

    // Targets and unplaced rules get a heading when there are some; for the conflicts above, their
    // absence is stated as a result.
    if (!map.targets.isEmpty()) {
        page.heading(3, lang.text(MapText::DaliTargets));
        page.tableStart({lang.text(MapText::Target), lang.text(MapText::WrittenBy), lang.text(MapText::ReadBy)}, false);
        for (const MapTarget& t : map.targets)
            page.row({mapTargetName(t.code), mapRulesText(t.writers, lang), mapRulesText(t.readers, lang)});
        page.tableEnd();
    }
    if (!map.unplaced.isEmpty()) {
        page.heading(3, lang.text(MapText::Unplaced));
        QStringList items;
        for (const MapUnplaced& u : map.unplaced)
            items.append(mapUnplacedText(u, lang));
        page.list(items, ReportTone::Problem);
    }
}

// How an image in the bin folder compares with the compiled one. Only a regular file is read,
// so a FIFO or a device in its place cannot hold the report up.
QString binState(const QString& path, const QByteArray& compiled, const LanguageTable& lang)
{
    // The compiled size is the limit for reading. A file beyond it cannot equal the image, so
    // TooLarge counts as different without a comparison of bytes.
    const FileRead file = readRegularFile(path, compiled.size());
    switch (file.status) {
    case FileRead::Status::Ok:
        return lang.text(file.bytes == compiled ? ReportText::SameAsCompiled : ReportText::DiffersFromCompiled);
    case FileRead::Status::TooLarge:
        return lang.text(ReportText::DiffersFromCompiled);
    // A file that is there but cannot be read is reported in the same words as a missing one.
    case FileRead::Status::Missing:
    case FileRead::Status::Unreadable:
        break;
    }
    return lang.text(ReportText::NotInBinFolder);
}

// 48879 gives "0x0000BEEF (48879)". The digits are put in upper case before they join the prefix,
// so its "x" stays small.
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
    // A failed compile leaves nothing to measure or compare, so the error takes the place of the
    // table.
    if (!images.ok)
        return page.paragraph(lang.text(ReportText::NotCompiled) + images.error, ReportTone::Problem);
    // For an open configuration this is the folder that FolderModel::binDir() names.
    const QDir bin(s.review.files.activeConfigDir + QStringLiteral("/bin"));
    page.tableStart({lang.text(ReportText::Image), lang.text(ReportText::Size), lang.text(ReportText::Checksum),
                        lang.text(ReportText::InBinFolder)},
        false);
    // Size and checksum are taken from the image compiled for this report. The last column alone
    // looks at the file in the bin folder, so a stale file there shows up as different and does
    // not alter the other cells.
    page.row({QStringLiteral("bank1.bin"), fillNumbers(lang.text(ReportText::Bytes), {images.bank1.size()}),
        hex32(image::getU32(images.bank1, image::kChecksumOffset)),
        binState(bin.filePath(QStringLiteral("bank1.bin")), images.bank1, lang)});
    page.row({QStringLiteral("bank2.bin"), fillNumbers(lang.text(ReportText::Bytes), {images.bank2.size()}),
        lang.text(ReportText::NoChecksum), binState(bin.filePath(QStringLiteral("bank2.bin")), images.bank2, lang)});
    page.tableEnd();
    // These numbers come from the compile result and not from the rule tables, so they can differ
    // from the row counts shown elsewhere in the report.
    page.facts({{lang.text(ReportText::BACnetRecords), QString::number(images.bacnetRecords)},
        {lang.text(ReportText::InputRules), QString::number(images.inputRules)},
        {lang.text(ReportText::FunctionRules), QString::number(images.functionRules)},
        {lang.text(ReportText::DataArraySizeLabel), QString::number(images.dataArraySize)}});
}

} // namespace

// The chains as the pictures draw them, each function about once however many rules start chains
// into one long tail: a chain that reaches a function an earlier chain shows ends there
// ("continues as shown above"), and the rules that start a chain at a function already shown
// stand in that function's box ("<- Set Access 5") instead of a chain of their own.
ReportChains reportChains(const DaliAccessData& dali, const LanguageTable& lang)
{
    ReportChains pictures;
    // Holds positions and not pointers, because pictures.chains grows during the loop and an
    // append may move its elements.
    QHash<int, std::pair<qsizetype, qsizetype>> shownAt; // function -> its chain and step
    // row counts from 1, as in FunctionChain::startedBy, hence the step down by one for the list.
    const auto ruleText = [&](int row) {
        return mapRuleText({MapTable::SetAccess, row, dali.SetAccessRules.at(row - 1).Mnemonic}, lang);
    };
    for (const FunctionChain& chain : functionChains(dali)) {
        // Rules that start at a function already shown are added to its box and the chain is
        // dropped, since its steps can be followed from there. A chain without such rules has
        // nothing to add and goes on to be drawn.
        if (const auto at = shownAt.constFind(chain.steps.first()); at != shownAt.constEnd()) {
            QStringList& inputs = pictures.chains[at->first].stepInputs[at->second];
            for (const int row : chain.startedBy)
                inputs.append(ruleText(row));
            if (!chain.startedBy.isEmpty())
                continue;
        }
        ReportChain c;
        for (const int row : chain.startedBy)
            c.startedBy.append(ruleText(row));
        bool joined = false;
        for (const int k : chain.steps) {
            c.steps.append(functionStep(dali.Functions, k));
            // Every step gets its list, even an empty one, so the step index kept in shownAt also
            // fits stepInputs.
            c.stepInputs.append(QStringList());
            // With the chains 1 -> 2 -> 3 and 4 -> 2 the first is drawn whole and the second as 4,
            // 2, where it stops. functionChains() ends a chain before a function repeats, so a hit
            // here comes from an earlier chain and not from this one.
            if (shownAt.contains(k)) {
                joined = true;
                break;
            }
            // c is appended after this loop, so the present size of pictures.chains is the index
            // it will get. The step is the one added just above.
            shownAt.insert(k, {pictures.chains.size(), c.steps.size() - 1});
        }
        // Tested before the chain's own end: a loop or a missing function further on belongs to
        // the part drawn earlier and is marked there. A chain that simply finishes keeps the
        // default end and gets no text.
        if (joined) {
            c.end = ReportChain::Joins;
            c.endText = lang.text(ReportText::ShownAbove);
        } else if (chain.end == FunctionChain::End::Loop) {
            c.end = ReportChain::Loop;
            c.endText = QStringLiteral("\u21BA ") + fillNumbers(lang.text(ReportText::ChainBackTo), {chain.endNumber});
        } else if (chain.end == FunctionChain::End::Missing) {
            c.end = ReportChain::Missing;
            c.endText = fillNumbers(lang.text(ReportText::NoSuchFunction), {chain.endNumber});
        }
        pictures.chains.append(c);
    }
    return pictures;
}

// The places of the array by what writes them, those a BACnet write reads marked, conflicts red.
ReportDataStrip reportDataStrip(const DataArrayMap& map, const LanguageTable& lang)
{
    ReportDataStrip strip;
    // 0 stands for a size that is not known.
    strip.size = map.dataArraySize.value_or(0);
    qint64 last = -1;
    for (const MapPlace& p : map.places) {
        // Places from kDataArrayPlaces upward do not count, which bounds the array made below
        // however large a place number is.
        if (p.place < kDataArrayPlaces)
            last = std::max(last, p.place);
    }
    // One byte for each place from 0 to the last one used: places 0, 4 and 9 give 10 bytes, and
    // those in between stay 0, with no mark. Without a place in range last is still -1 and the
    // array is empty.
    strip.places = QByteArray(last + 1, '\0');
    for (const MapPlace& p : map.places) {
        // These places have no byte in the array, so writing their state would reach outside it.
        if (p.place < 0 || p.place > last)
            continue;
        // The marks are combined, so a place written by both kinds of rule, read by a BACnet write
        // and in conflict carries all four.
        quint8 state = 0;
        for (const MapRule& w : p.writers)
            state |= w.table == MapTable::SetAccess ? ReportDataStrip::ByInput : ReportDataStrip::ByRead;
        if (!p.readers.isEmpty())
            state |= ReportDataStrip::ReadByWrite;
        if (!p.conflicts.isEmpty())
            state |= ReportDataStrip::InConflict;
        strip.places[p.place] = char(state);
    }
    strip.byInputText = lang.text(ReportText::ByInput);
    strip.byReadText = lang.text(ReportText::ByRead);
    strip.readByWriteText = lang.text(ReportText::ReadByWrite);
    strip.conflictText = lang.text(ReportText::InConflict);
    strip.freeText = lang.text(ReportText::FreePlace);
    strip.beyondSizeText = lang.text(ReportText::BeyondSize);
    return strip;
}

ReportFormat reportFormatOf(const QString& path)
{
    // suffix() is what follows the last dot, so "plan.v2.PDF" is a PDF, and a name without a dot
    // is Unknown.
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
// decodePdfRequest() compares the whole mark. A change to the fields or to the way the model is
// streamed needs a new number here, or a reader of the former layout would accept the request and
// take its bytes for the wrong fields.
const char kPdfRequestMark[] = "tarvex-pdf request 2";
// Fixed and not left to the library's default, so that a writer and a reader running with
// different Qt releases encode Qt's own types alike.
constexpr QDataStream::Version kPdfRequestVersion = QDataStream::Qt_6_4;
} // namespace

QByteArray encodePdfRequest(const QString& path, const ReportDocument& doc)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kPdfRequestVersion);
    // doc.html is left out, so a decoded document has no HTML from the request.
    out << QByteArray(kPdfRequestMark) << path << doc.title << doc.footer << doc.pageNumbers << doc.model;
    return bytes;
}

bool decodePdfRequest(const QByteArray& bytes, QString& path, ReportDocument& doc)
{
    QDataStream in(bytes);
    in.setVersion(kPdfRequestVersion);
    QByteArray mark;
    in >> mark;
    // The mark is tested before the other fields are read, so bytes that are no request leave path
    // and doc untouched.
    if (in.status() != QDataStream::Ok || mark != kPdfRequestMark)
        return false;
    in >> path >> doc.title >> doc.footer >> doc.pageNumbers >> doc.model;
    // A request cut short fails the status, and one with bytes left over fails atEnd(). By then
    // path and doc may have been partly filled, so they are to be used after a true result alone.
    return in.status() == QDataStream::Ok && in.atEnd();
}

namespace {

QString bank1Checksum(const CompileResult& images, const LanguageTable& lang)
{
    // The summary and the sign-off page both get their text here, so the two always show the same
    // checksum, or the same reason why there is none.
    if (!images.ok)
        return lang.text(ReportText::NotCompiled) + images.error;
    return hex32(image::getU32(images.bank1, image::kChecksumOffset));
}

QString takingPart(const LanguageTable& lang, qsizetype part, qsizetype all)
{
    return fillNumbers(lang.text(ReportText::RulesShown), {part, all});
}

// count must not exceed the length of rows, as at() is called for each index below it.
template <class Row> qsizetype partOf(const QList<Row>& rows, qsizetype count)
{
    qsizetype part = 0;
    for (qsizetype i = 0; i < count; ++i)
        part += takesPart(rows.at(i)) ? 1 : 0;
    return part;
}

// The first page's summary: what the checks say, how much each table holds, the conflicts and
// the checksums.
QList<std::pair<QString, QString>> summaryOf(const ConfigurationSnapshot& s, const LanguageTable& lang)
{
    const DaliAccessData& dali = s.review.dali.data;
    const BACnetAccessData& bacnet = s.review.bacnet.data;
    const int type = s.review.bacnetType;
    // Counts what problemsSection() lists: each finding of the review, a failed compile as one and
    // the map's conflicts together as one. Two findings and three conflicts make 3. The two
    // functions have to change together, or the summary could say that the checks pass above a
    // list of problems.
    const qsizetype problems = s.review.problems().size() + (s.images.ok ? 0 : 1) + (s.map.hasConflict() ? 1 : 0);
    const qsizetype setAccess = setAccessRuleCount(dali);
    const qsizetype reads = bacnetRuleRows(bacnet.ReadRows, type);
    const qsizetype writes = bacnetRuleRows(bacnet.WriteRows, type);
    return {
        {lang.text(ReportText::Checks),
            problems == 0 ? lang.text(ReportText::ChecksPass)
                          : fillNumbers(lang.text(ReportText::ProblemCount), {problems})},
        {lang.text(ReportText::DaliDevices),
            fillNumbers(lang.text(ReportText::AddressesInUse), {addressesInUse(dali.Devices)})},
        {lang.text(ReportText::SetAccessRules), takingPart(lang, partOf(dali.SetAccessRules, setAccess), setAccess)},
        {lang.text(ReportText::Functions), QString::number(functionRuleCount(dali))},
        {lang.text(ReportText::BACnetReadPoints), takingPart(lang, partOf(bacnet.ReadRows, reads), reads)},
        {lang.text(ReportText::BACnetWritePoints), takingPart(lang, partOf(bacnet.WriteRows, writes), writes)},
        {lang.text(ReportText::PlacesInUse), QString::number(s.map.places.size())},
        {lang.text(MapText::Conflicts),
            s.map.hasConflict() ? fillNumbers(lang.text(ReportText::MapConflicts), {s.map.conflicts.size()})
                                : lang.text(MapText::NoConflict)},
        {fillTexts(lang.text(ReportText::ChecksumOf), {QStringLiteral("bank1.bin")}), bank1Checksum(s.images, lang)},
        {fillTexts(lang.text(ReportText::ChecksumOf), {QStringLiteral("bank2.bin")}),
            lang.text(ReportText::NoChecksum)},
    };
}

// The last page: what was commissioned, and room for the engineer's name, the date and a signature.
void signOffSection(Page& page, const ConfigurationSnapshot& s, const QString& name)
{
    const LanguageTable& lang = page.lang();
    page.heading(2, lang.text(ReportText::SignOff));
    // heading() has just opened the sign-off's section, so last() is that section; before the call
    // it would be the one of the preceding table.
    page.model().sections.last().newPage = true;
    page.add(ReportSignOff{{{lang.text(ReportText::Configuration), name},
                               {fillTexts(lang.text(ReportText::ChecksumOf), {QStringLiteral("bank1.bin")}),
                                   bank1Checksum(s.images, lang)},
                               {fillTexts(lang.text(ReportText::ChecksumOf), {QStringLiteral("bank2.bin")}),
                                   lang.text(ReportText::NoChecksum)}},
        {lang.text(ReportText::Engineer), lang.text(ReportText::Date), lang.text(ReportText::Signature)}});
}

} // namespace

ReportDocument buildReport(const ConfigurationSnapshot& snapshot, const LanguageTable& lang, const QDateTime& when)
{
    // The configuration is named after its folder. absolutePath() resolves a relative path and
    // drops a trailing separator, after which fileName() would find an empty name.
    const QString name = QFileInfo(QDir(snapshot.review.files.activeConfigDir).absolutePath()).fileName();
    ReportDocument doc;
    doc.title = QStringLiteral("%1: %2").arg(lang.text(ReportText::Title), name);
    doc.footer = QStringLiteral("%1 \u00B7 %2 \u00B7 %3").arg(kSoftwareCode, name, dateText(when));
    doc.pageNumbers = lang.text(ReportText::Page);

    ReportModel& model = doc.model;
    model.title = lang.text(ReportText::Title);
    model.facts = {{lang.text(ReportText::Configuration), name}, {lang.text(ReportText::Date), dateText(when)},
        {lang.text(ReportText::Program),
            QStringLiteral("%1 %2 (%3)").arg(kSoftwareCode, kSoftwareDescription, kProgramVersion)},
        {lang.text(ReportText::Folder), QDir::toNativeSeparators(snapshot.review.files.activeConfigDir)}};
    model.summaryHeading = lang.text(ReportText::Summary);
    // Computed from the snapshot and not from the sections, so it can be filled in before they
    // exist.
    model.summary = summaryOf(snapshot, lang);
    model.contentsHeading = lang.text(ReportText::Contents);
    model.continued = lang.text(ReportText::Continued);
    model.cutMark = lang.text(ReportText::CutMark);

    // The sections on portrait pages first, then the rule tables on landscape pages, then the sign-off.
    Page page(lang, model);
    problemsSection(page, snapshot);
    filesSection(page, snapshot);
    communicationSection(page, snapshot);
    devicesSection(page, snapshot);
    functionsSection(page, snapshot);
    imagesSection(page, snapshot);
    mapSection(page, snapshot);
    verificationSection(page, snapshot);
    setAccessSection(page, snapshot);
    functionTableSection(page, snapshot);
    bacnetSections(page, snapshot);
    signOffSection(page, snapshot, name);

    // Rendered last, from the finished model: a section added after this call would be in the
    // model but not in the HTML.
    doc.html = reportHtml(model, doc.title);
    return doc;
}

} // namespace tarvex
