#include "image/Compiler.h"

#include "common/constants.h"

#include "bacnet/BACnetAccessData.h"
#include "bacnet/BACnetChecks.h"
#include "common/files.h"
#include "common/ip.h"
#include "common/text.h"
#include "dali/DaliAccessFiles.h"
#include "dali/DaliChecks.h"
#include "image/ImageTables.h"
#include "image/ImageTexts.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenChecks.h"
#include "pargen/ParGenData.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

namespace tarvex {

using namespace image;

namespace {

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The messages in the language asked for, or in the built-in English.
class Texts {
public:
    explicit Texts(const LanguageTable* lang, EditorChecks checks = EditorChecks::Run)
        : lang_(lang ? *lang : builtIn())
        , checks_(checks == EditorChecks::Run)
    { }

    QString text(int index) const { return lang_.text(index); }
    const LanguageTable& table() const { return lang_; }
    bool checks() const { return checks_; } // whether the editors' checks stop the compile
    // "<file>: <what> The configuration was not compiled; ..."
    QString fault(const QString& path, const QString& what) const
    {
        return native(path) + QStringLiteral(": ") + what + lang_.text(CompilerText::NotCompiled);
    }

private:
    static const LanguageTable& builtIn()
    {
        static const LanguageTable english = [] {
            LanguageTable t;
            t.resetToDefaults();
            return t;
        }();
        return english;
    }

    const LanguageTable& lang_;
    bool checks_ = true;
};

// A file that exists but cannot be read or parsed stops the compilation; a missing file (or no
// path) is no error.
std::optional<QString> readFault(const QString& path, const XmlLoad& file, const Texts& messages)
{
    switch (file.status) {
    case XmlLoad::Status::Missing:
    case XmlLoad::Status::Ok:
        return std::nullopt;
    case XmlLoad::Status::Unreadable:
        return messages.fault(path, fillTexts(messages.text(CompilerText::Unreadable), {file.error}));
    case XmlLoad::Status::Malformed: {
        QString reason = file.error;
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return messages.fault(
            path, fillTexts(fillNumbers(messages.text(CompilerText::Malformed), {file.line, file.column}), {reason}));
    }
    }
    return std::nullopt;
}

// The check the file's editor runs on OK refused it: tarvex-cli check names the same failure, and
// the images are not made. Notes (odd check-box texts, a missing BACnet type) are no failures.
std::optional<QString> checkFault(const QString& path, const CheckResult& failure, const Texts& messages)
{
    if (!failure || !messages.checks())
        return std::nullopt;
    QString what = failure->message;
    if (!what.endsWith(QLatin1Char('.')) && !what.endsWith(QLatin1Char('!')) && !what.endsWith(QLatin1Char('?')))
        what += QLatin1Char('.');
    return messages.fault(path, what);
}

// ---- ParGen.xml -> general parameters; returns the BACnet type ----
//
// The model Set Communication reads: each number "integer, default D" of its text as stored, and
// a key that is missing (or holds no text) as its default text in the model, which is what the
// window shows for it (device identifiers 1, baud rate 57600). The BACnet type and the parity are
// the integers as stored, also those the window's lists do not hold.

int compileParGen(const ParGenFileRead& read, GeneralParameters& g)
{
    const ParGenData& d = read.data;
    const qint32 type = read.bacnetType.type;
    if (type == 0)
        g.typeFlagsA |= kTypeFlagBACnetIp;
    else if (type == 1)
        g.typeFlagsB |= kTypeFlagMstp;
    else if (type == 2)
        g.typeFlagsB |= kTypeFlagType2;

    struct Address {
        std::array<const QString*, 4> texts;
        std::array<qint32, 4> fallback;
        std::array<quint8, 4>* field;
    };
    const Address addresses[] = {
        {{&d.BACnet_IP1, &d.BACnet_IP2, &d.BACnet_IP3, &d.BACnet_IP4}, {192, 168, 0, 5}, &g.ipAddress},
        {{&d.BACnet_SM1, &d.BACnet_SM2, &d.BACnet_SM3, &d.BACnet_SM4}, {255, 255, 255, 255}, &g.subnetMask},
        {{&d.BACnet_GAT1, &d.BACnet_GAT2, &d.BACnet_GAT3, &d.BACnet_GAT4}, {192, 168, 0, 1}, &g.gateway},
    };
    for (const Address& a : addresses) {
        for (std::size_t i = 0; i < 4; ++i)
            (*a.field)[i] = quint8(intOr(*a.texts[i], a.fallback[i]));
    }
    // The gateway is on as the window reads the flag: exactly "1".
    if (!d.BACnet_EN_GAT)
        g.gateway = {255, 255, 255, 255};

    g.bacnetIpPort = quint16(intOr(d.BACnet_PORT, 47808));

    const QString& name = type == 0 ? d.BACnet_NAME_STA : d.BACnet_Ser_NAME_STA;
    g.deviceName = {};
    for (qsizetype i = 0; i < std::min<qsizetype>(15, name.size()); ++i)
        g.deviceName[std::size_t(i)] = quint8(name.at(i).unicode() & 0xFF);

    if (type == 0)
        g.deviceInstance = quint32(intOr(d.BACnet_DEV_IDE, 0));

    // The window's list of rates; no choice (an index outside the list) is 9600.
    static constexpr quint32 kBaudRates[] = {9600, 19200, 38400, 57600, 76800, 115200};
    const int baudIndex = d.BACnet_Ser_Baudrate;
    g.mstpBaudRate = baudIndex >= 0 && baudIndex < 6 ? kBaudRates[baudIndex] : 9600;

    g.mstpParity = quint8(read.storedParity);

    if (type != 0) {
        g.mstpMacAddress = quint8(intOr(d.BACnet_Ser_ID, 0));
        g.deviceInstance = quint32(intOr(d.BACnet_Ser_DEV_IDE, 0));
    }
    g.mstpMaxMaster = quint8(intOr(d.BACnet_Ser_Max_Master, 1));
    g.mstpMaxInfoFrames = quint8(intOr(d.BACnet_Ser_Max_Info_Frames, 1));
    g.daliConsolePort = quint16(intOr(d.DALI_CONSOLE_PORT, 10001));

    if (d.DALI_DISABLE_SCAN)
        g.daliFlags |= kDaliScanDisabled;
    if (d.DALI_ENABLE_DALI_2)
        g.daliFlags |= kDali2Enabled;
    return type;
}

// ---- DALI_Access.xml -> device words ----
//
// The three settings the DALI Access window reads and writes, as it reads them (an element that
// is missing takes the built-in default: Min-Max Value off, recall level "None"), and the dimming
// mode, which the window keeps among the file's other elements: exactly "Start Break" is
// start-break dimming.

void compileDevices(const DaliDevices& devices, const XmlKept& others, DaliDeviceTable& table)
{
    for (int n = 0; n < kShortAddressCount; ++n) {
        const DaliDeviceSettings& d = devices[std::size_t(n)];
        quint16 word = 0;
        if (d.Enable)
            word |= kDeviceInUse;
        if (d.MinMax_Value)
            word |= kDeviceMinMax;
        if (d.ReCall_Level == kRecallMinMax)
            word |= kDeviceRecallMinMax;
        else if (d.ReCall_Level == kRecallOldValue)
            word |= kDeviceRecallOldValue;
        if (startBreakDimming(others, n))
            word |= kDeviceStartBreak;
        table.words[std::size_t(n)] = word;
    }
}

// ---- DALI2_Access.xml -> input rules and functions ----
//
// The rules file and the BACnet file are read by their own readers into the models the editors
// and the checks see, and only their rules are compiled: the "row" elements down to the first
// empty key, within the tables, enabled by the check-box rule. A file holding rules the editors
// would not take (past an empty key, beyond the table, in other elements) is not compiled.

// The reader's faults, or a gap, as the compiler's message; nullopt when the rules are clean.
std::optional<QString> ruleFault(const QString& path, const QString& readerError, const Texts& messages)
{
    if (readerError.isEmpty())
        return std::nullopt;
    QString what = readerError;
    what.replace(path + QStringLiteral(": "), QString());
    what.replace(QLatin1Char('\n'), QStringLiteral("; "));
    return messages.fault(path, what + QLatin1Char('.'));
}

std::optional<QString> gapFault(
    const QString& path, const QString& list, const KeyGap& gap, QLatin1String key, const Texts& messages)
{
    if (!gap.found())
        return std::nullopt;
    return messages.fault(
        path, fillTexts(fillNumbers(messages.text(CompilerText::KeyGap), {gap.emptyRow, gap.rulesBelow}), {list, key}));
}

// The set-access rules a compile stores, as indices into rules, in the order of their records:
// the enabled ones among the rules of the table, at most kInputRuleCount.
QList<qsizetype> storedInputRules(const QList<SetAccessRule>& rules)
{
    QList<qsizetype> stored;
    const qsizetype ruleRows = storedSetAccessCount(rules);
    for (qsizetype i = 0; i < ruleRows && stored.size() < kInputRuleCount; ++i) {
        if (rules.at(i).Enable)
            stored.append(i);
    }
    return stored;
}

// The Position that stored rule i gives: a rule without one takes place 0; a text that is no
// integer gives -1, stored as place 0 and counted in no size.
qint32 inputRulePosition(const Dali2RulesRead& read, qsizetype i)
{
    return read.positionAbsent.value(i, false) ? 0 : intOr(read.rules.at(i).Position, -1);
}

void compileInputRules(const Dali2RulesRead& read, WorkingTables& t, int& count)
{
    count = 0;
    for (const qsizetype i : storedInputRules(read.rules)) {
        const SetAccessRule& rule = read.rules.at(i);
        DaliInputRuleRecord r;
        r.deviceSensor = quint32(deviceSensorCode(trimBlanks(rule.DeviceSensor)));
        r.typeCode = quint32(typeCode(int(r.deviceSensor), trimBlanks(rule.Type)));
        r.channel = quint8(intOr(rule.ChannelNumber, 0));
        r.instance = quint8(intOr(rule.Instance, 0));
        // The code of the rule's Event, which the window keeps with the rule; none is event 0.
        r.eventCode = quint32(setAccessEventCode(setAccessEvent(rule).value_or(QString())).value_or(0));
        r.timeSend = quint32(intOr(rule.TimeSend, 0));
        r.timeOut = quint32(intOr(rule.TimeOut, 0));
        if (const qint32 position = inputRulePosition(read, i); position >= 0)
            r.position = quint16(position);
        if (r.deviceSensor == 1)
            r.twoBytes = sensorNumBytes(rule.NumBytes).value_or(1) == 2 ? 1 : 0;
        r.command = quint8(intOr(rule.Command, 0));
        r.function = quint32(std::max(0, setAccessFunctionNumber(rule.Function)));
        t.inputRules[std::size_t(count++)] = r;
    }
    if (const std::optional<qint64> size = dataArraySize(read))
        t.general.dataArraySize = quint32(*size);
}

int compileFunctions(const QList<FunctionRule>& functions, WorkingTables& t, QChar decimalSeparator)
{
    const qsizetype count = std::min<qsizetype>(storedFunctionCount(functions), kFunctionCount - 1);
    for (qsizetype k = 1; k <= count; ++k) { // record 0 stays empty
        const FunctionRule& f = functions.at(k - 1);
        DaliFunctionRecord& r = t.functions[std::size_t(k)];
        r.operation = quint8(operationCode(trimBlanks(f.Function)));
        r.condition = quint8(conditionCode(trimBlanks(f.Condition)));
        r.value = functionValueOf(f.Value, decimalSeparator).value_or(1.0f);
        r.channel = channelCode(trimBlanks(f.Channel));
        r.brightness = quint8(intOr(f.Val, 0));
        r.nextFunction = quint8(intOr(f.Next_Function, 0));
    }
    return int(count);
}

// What stops the compile of a rules file that was read before its check runs: the reader's
// faults, then rules below an empty key in either list.
std::optional<QString> dali2ReadFault(const QString& path, const Dali2RulesRead& read, const Texts& messages)
{
    if (auto error = ruleFault(path, read.error, messages))
        return error;
    if (auto error = gapFault(path, kDali2FunctionsList, functionGap(read.functions), DaliAttr::Function, messages))
        return error;
    return gapFault(path, kDali2SetAccessList, setAccessGap(read.rules), DaliAttr::DeviceSensor, messages);
}

std::optional<QString> compileDali2(const QString& path, const Dali2RulesRead& read, WorkingTables& t,
    CompileResult& result, QChar decimalSeparator, const Texts& messages)
{
    if (auto error = dali2ReadFault(path, read, messages))
        return error;
    DaliAccessData checked;
    checked.Functions = read.functions;
    checked.SetAccessRules = read.rules;
    if (auto error = checkFault(path, checkDaliAccess(checked, messages.table(), decimalSeparator), messages))
        return error;
    compileInputRules(read, t, result.inputRules);
    t.general.inputRuleCount = quint32(result.inputRules);
    result.functionRules = compileFunctions(read.functions, t, decimalSeparator);
    return std::nullopt;
}

// ---- BACnet_Master_Access.xml -> BACnet rule records ----

void compileSlaveAddress(const QString& text, int bacnetType, BACnetRuleRecord& r)
{
    if (bacnetType == 0) {
        const QStringView address = trimBlanks(QStringView(text));
        std::array<qsizetype, 3> dots{};
        qsizetype from = 0;
        for (qsizetype& dot : dots) {
            dot = address.indexOf(QLatin1Char('.'), from);
            if (dot < 0)
                return; // fewer than three dots: address 0
            from = dot + 1;
        }
        const QStringView parts[4] = {address.left(dots[0]), address.mid(dots[0] + 1, dots[1] - dots[0] - 1),
            address.mid(dots[1] + 1, dots[2] - dots[1] - 1), address.mid(dots[2] + 1)};
        // a*2^24 + b*2^16 + c*2^8 + d as a sum, so an oversized part carries; stored d first.
        quint32 value = 0;
        for (const QStringView part : parts)
            value = value * 256u + quint32(intOr(trimBlanks(part), 0));
        for (int i = 0; i < 4; ++i)
            r.slaveAddress[std::size_t(i)] = quint8(value >> (8 * i));
    } else if (bacnetType == 1) {
        // Trimmed like the check of the key cell, so an accepted "17 " is MAC 17, not 1.
        r.slaveAddress[0] = quint8(intOr(trimBlanks(QStringView(text)), 1));
    }
}

void compileDestination(const QString& lengthText, const QString& address, BACnetRuleRecord& r)
{
    // The length is read trimmed and in upper case. An ASCII text (every length the editor writes)
    // is read in place: upper case changes none of the digits, signs and blanks read from it.
    QStringView length = trimBlanks(QStringView(lengthText));
    QString upper;
    if (std::any_of(length.begin(), length.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
        upper = trimUpper(lengthText);
        length = upper;
    }
    qsizetype m = 0;
    while (m < length.size() && length.at(m) != QLatin1Char('M') && length.at(m) != QLatin1Char('m'))
        ++m;
    if (m < length.size()) {
        r.destinationLength = quint8(intOr(trimBlanks(length.mid(m + 1)), 1));
        qsizetype from = 0;
        for (int i = 0; i < 8 && from <= address.size(); ++i) {
            qsizetype comma = address.indexOf(QLatin1Char(','), from);
            if (comma < 0)
                comma = address.size();
            const qint32 byte = intOr(trimBlanks(QStringView(address).mid(from, comma - from)), -1);
            if (byte >= 0 && byte <= 255)
                r.destinationAddress[std::size_t(i)] = quint8(byte);
            from = comma + 1;
        }
        return;
    }
    const qint32 n = intOr(length, 1);
    r.destinationLength = quint8(n);
    if (n == 1) {
        r.destinationAddress[0] = quint8(intOr(address, 0));
    } else if (n == 2) {
        const quint32 value = quint32(intOr(address, 1));
        r.destinationAddress[0] = quint8(value >> 8);
        r.destinationAddress[1] = quint8(value);
    } else {
        IpPort ip;
        if (parseIPv4Port(address, ip)) {
            for (int i = 0; i < 4; ++i)
                r.destinationAddress[std::size_t(i)] = quint8(ip.bytes[std::size_t(i)]);
            r.destinationAddress[4] = quint8(ip.port >> 8);
            r.destinationAddress[5] = quint8(ip.port);
        }
    }
}

// The object instance: an unsigned 32-bit number (the check's 0 .. 4294967295).
quint32 instanceOf(const QString& text)
{
    return quint32(parseInt64(text).value_or(0));
}

// The fields both kinds of row have.
template <typename Row> void compileCommon(const Row& row, int bacnetType, BACnetRuleRecord& r)
{
    compileSlaveAddress(row.IP_Address_Slave_ID, bacnetType, r);
    r.numBytes = quint8(intOr(row.NumByte, 0));
    if (bacnetType == 0)
        r.flags = bacnetRule::kFlagIp;
    else if (bacnetType == 1)
        r.flags = bacnetRule::kFlagMstp;
    else if (bacnetType == 2)
        r.flags = bacnetRule::kFlagType2;
    r.property = quint16(propertyCode(row.Property));
    r.objectType = quint16(objectTypeCode(row.Object_Type));
    r.maxError = quint16(intOr(row.MaxError, 0));
    r.position = positionCode(row.Position);
    r.instance = instanceOf(row.Instance);
    r.destinationFlags = isTickedText(row.Enable_Destination) ? bacnetRule::kRouted : 0;
    r.destinationNetwork = quint16(intOr(row.Destination_Network, 1));
    compileDestination(row.Destination_Length, row.Destination_Address, r);
}

void compileRead(const BACnetReadRow& row, int bacnetType, BACnetRuleRecord& r)
{
    compileCommon(row, bacnetType, r);
    r.service = bacnetRule::kReadProperty;
    r.period = quint32(intOr(row.PollTime, 1000));
}

// pollTimeAbsent: the file gives the row no PollTime, so a timed write has no period.
void compileWrite(const BACnetWriteRow& row, int bacnetType, BACnetRuleRecord& r, bool pollTimeAbsent = false)
{
    compileCommon(row, bacnetType, r);
    r.service = bacnetRule::kWriteProperty;
    r.dataTypeTag = dataTypeTag(row.Data_Type);
    r.priority = quint8(intOr(row.Priority, 0));
    if (isTickedText(row.OnChange))
        r.flags |= bacnetRule::kFlagOnChange;
    if (isTickedText(row.OnTimer))
        r.period = pollTimeAbsent ? 0 : quint32(intOr(row.PollTime, 1000));
}

template <typename Row, typename Compile>
void compileList(const QList<Row>& rows, int bacnetType, WorkingTables& t, int& index, Compile compile)
{
    const qsizetype rules = bacnetRuleCount(rows, bacnetType);
    for (qsizetype i = 0; i < rules && index < kBACnetRuleCount; ++i) {
        if (isEnabled(rows.at(i)))
            compile(rows.at(i), i, bacnetType, t.bacnetRules[std::size_t(index++)]);
    }
}

std::optional<QString> compileBACnet(const QString& path, const BACnetAccessLoad& read, int bacnetType,
    WorkingTables& t, CompileResult& result, const Texts& messages)
{
    if (auto error = ruleFault(path, read.problem(path), messages))
        return error;
    const QLatin1String key
        = keyIsUsedAsAddress(bacnetType) ? BACnetAttr::IP_Address_Slave_ID : BACnetAttr::Object_Type;
    if (auto error = gapFault(path, kBACnetReadList, bacnetGap(read.data.ReadRows, bacnetType), key, messages))
        return error;
    if (auto error = gapFault(path, kBACnetWriteList, bacnetGap(read.data.WriteRows, bacnetType), key, messages))
        return error;
    if (auto error = checkFault(path, checkBACnetAccess(read.data, bacnetType, messages.table()), messages))
        return error;
    int index = 0;
    compileList(read.data.ReadRows, bacnetType, t, index,
        [](const BACnetReadRow& row, qsizetype, int type, BACnetRuleRecord& r) { compileRead(row, type, r); });
    compileList(read.data.WriteRows, bacnetType, t, index,
        [&read](const BACnetWriteRow& row, qsizetype i, int type, BACnetRuleRecord& r) {
            compileWrite(row, type, r, read.writePollTimeAbsent.value(i, false));
        });
    result.bacnetRecords = index;
    t.general.bacnetRecordCount = quint32(index);
    return std::nullopt;
}

CompileResult failed(const QString& message)
{
    CompileResult result;
    result.error = message;
    return result;
}

} // namespace

BACnetRuleRecord compileBACnetRule(const BACnetReadRow& row, int bacnetType)
{
    BACnetRuleRecord r;
    compileRead(row, bacnetType, r);
    return r;
}

BACnetRuleRecord compileBACnetRule(const BACnetWriteRow& row, int bacnetType)
{
    BACnetRuleRecord r;
    compileWrite(row, bacnetType, r);
    return r;
}

std::optional<qint64> dataArraySize(const Dali2RulesRead& rules)
{
    std::optional<qint64> highest;
    for (const qsizetype i : storedInputRules(rules.rules)) {
        if (const qint32 position = inputRulePosition(rules, i); position >= 0)
            highest = std::max(highest.value_or(0), qint64(position) + 1);
    }
    return highest;
}

std::optional<qint64> dataArraySizeBeforeChecks(const ConfigurationModels& models)
{
    // The compile's own faults of reading, in its order; the texts are not wanted.
    const Texts messages(nullptr);
    if (readFault(QString(), models.parGen.file, messages) || readFault(QString(), models.devices.file, messages)
        || readFault(QString(), models.rules.file, messages))
        return std::nullopt;
    if (!models.rules.file.ok())
        return 0; // no rules file: 0x078 keeps its initial 0
    if (dali2ReadFault(QString(), models.rules, messages))
        return std::nullopt;
    return dataArraySize(models.rules).value_or(0);
}

ConfigurationFiles ConfigurationFiles::inFolder(const QString& configDir)
{
    const QDir dir(configDir);
    return {dir.filePath(kParGenFileName), dir.filePath(kDaliAccessFileName), dir.filePath(kDali2AccessFileName),
        dir.filePath(kBACnetAccessFileName)};
}

ConfigurationModels readConfigurationFiles(const ConfigurationFiles& files)
{
    return {readParGenFile(files.parGen), loadDaliDevices(files.daliAccess), loadDali2Rules(files.dali2Access),
        loadBACnetAccess(files.bacnetMasterAccess)};
}

CompileResult compileConfiguration(
    const ConfigurationFiles& files, QChar decimalSeparator, const LanguageTable* lang, EditorChecks checks)
{
    return compileConfiguration(files, readConfigurationFiles(files), decimalSeparator, lang, checks);
}

CompileResult compileConfiguration(const ConfigurationFiles& files, const ConfigurationModels& models,
    QChar decimalSeparator, const LanguageTable* lang, EditorChecks checks)
{
    const Texts messages(lang, checks);
    // Fresh tables every time: initial general parameters, everything else zero.
    auto tables = std::make_unique<WorkingTables>();
    GeneralParameters& g = tables->general;
    CompileResult result;

    g.inputRuleTableAddress = kInputRuleTableAddress;
    g.functionTableAddress = kFunctionTableAddress;
    g.daliDeviceTableAddress = kDeviceTableAddress;
    // Each file as the reader of its editor gives it: the model the editor and its checks see.
    const ParGenFileRead& parGen = models.parGen;
    if (const auto error = readFault(files.parGen, parGen.file, messages))
        return failed(*error);
    if (parGen.file.ok()) {
        if (const auto error = checkFault(files.parGen, checkParGen(parGen.data, messages.table()), messages))
            return failed(*error);
        result.bacnetType = compileParGen(parGen, g);
    }

    const DaliDevicesRead& devices = models.devices;
    if (const auto error = readFault(files.daliAccess, devices.file, messages))
        return failed(*error);
    if (devices.file.ok())
        compileDevices(devices.devices, devices.others, tables->devices);

    const Dali2RulesRead& rules = models.rules;
    if (const auto error = readFault(files.dali2Access, rules.file, messages))
        return failed(*error);
    if (rules.file.ok()) {
        if (const auto error = compileDali2(files.dali2Access, rules, *tables, result, decimalSeparator, messages))
            return failed(*error);
    }

    g.bacnetRuleTableAddress = kBACnetRuleTableAddress;
    const BACnetAccessLoad& bacnet = models.bacnet;
    if (const auto error = readFault(files.bacnetMasterAccess, bacnet.file, messages))
        return failed(*error);
    if (bacnet.file.ok()) {
        if (const auto error
            = compileBACnet(files.bacnetMasterAccess, bacnet, result.bacnetType, *tables, result, messages))
            return failed(*error);
    }

    result.dataArraySize = qint64(g.dataArraySize);
    result.bank1 = g.toBytes();
    result.bank2 = tables->bank2();
    result.ok = true;
    return result;
}

WriteResult writeImageFiles(const QString& binDir, const CompileResult& images, const LanguageTable* lang)
{
    const Texts messages(lang);
    WriteResult result;
    if (!images.ok || images.bank1.size() != kBank1Size || images.bank2.size() != kBank2Size) {
        result.error = messages.text(CompilerText::NoImages);
        return result;
    }
    if (binDir.isEmpty() || !QFileInfo(binDir).isDir()) {
        result.error = fillTexts(messages.text(CompilerText::NoFolder), {native(binDir)});
        return result;
    }
    // The device takes the two images as a pair: they are replaced together or not at all.
    const FolderSave saved = replaceFilesTogether(
        binDir, {{QStringLiteral("bank1.bin"), images.bank1}, {QStringLiteral("bank2.bin"), images.bank2}});
    result.written = saved.replaced;
    result.oneByOne = saved.oneByOne;
    if (saved.ok) {
        result.ok = true;
        return result;
    }
    result.incomplete = saved.incomplete;
    const QString where = saved.failedName.isEmpty() ? native(binDir) : native(QDir(binDir).filePath(saved.failedName));
    if (saved.incomplete)
        result.error = fillTexts(messages.text(CompilerText::PairIncomplete), {native(binDir), saved.error});
    else
        result.error = fillTexts(messages.text(CompilerText::NotWritten), {where, saved.error});
    return result;
}

QString compileAndWriteImages(const ConfigurationFiles& files, const QString& binDir, QChar decimalSeparator,
    const LanguageTable* lang, CompileResult* written)
{
    const Texts messages(lang);
    const CompileResult images = compileConfiguration(files, decimalSeparator, lang);
    if (!images.ok)
        return images.error + messages.text(CompilerText::NotStarted);
    const WriteResult saved = writeImageFiles(binDir, images, lang);
    if (!saved.ok)
        return saved.error + messages.text(CompilerText::NotStarted);
    if (written)
        *written = images;
    return QString();
}

} // namespace tarvex
