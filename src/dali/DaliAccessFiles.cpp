#include "dali/DaliAccessFiles.h"

namespace tarvex {

namespace {

const QString kRow = QStringLiteral("row");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

QString deviceKey(int n)
{
    return QStringLiteral("DALI_ID_DEVICE_%1").arg(n);
}
QString minMaxKey(int n)
{
    return deviceKey(n) + QStringLiteral("_MIN_MAN_VALUE");
}
QString recallKey(int n)
{
    return deviceKey(n) + QStringLiteral("_RECALL_LEVEL");
}

// The text of a child that exists; an element with element children reads as empty text (it
// exists, so the default does not apply, and it matches none of the values looked for).
std::optional<QString> existingText(const QDomElement& root, const QString& name)
{
    const QDomElement e = childElement(root, name);
    if (e.isNull())
        return std::nullopt;
    return plainText(e).value_or(QString());
}

QString readFault(const XmlLoad& load, const QString& path)
{
    if (load.status == XmlLoad::Status::Unreadable || load.status == XmlLoad::Status::Malformed)
        return load.describe(path);
    return QString();
}

struct Dali2Lists {
    QDomElement functions;
    QDomElement setAccess;
    QString error;
};

Dali2Lists findLists(const QDomDocument& doc, const QString& path)
{
    Dali2Lists lists;
    const QDomElement root = topLevelElement(doc, kDali2AccessRoot);
    if (root.isNull()) {
        lists.error = QStringLiteral("%1: the element %2 is missing").arg(path, kDali2AccessRoot);
        return lists;
    }
    lists.functions = childElement(root, kDali2FunctionsList);
    lists.setAccess = childElement(root, kDali2SetAccessList);
    QStringList missing;
    if (lists.functions.isNull())
        missing.append(kDali2FunctionsList);
    if (lists.setAccess.isNull())
        missing.append(kDali2SetAccessList);
    if (missing.size() == 1)
        lists.error
            = QStringLiteral("%1: the element %2 is missing from %3").arg(path, missing.first(), kDali2AccessRoot);
    else if (missing.size() == 2)
        lists.error = QStringLiteral("%1: the elements %2 and %3 are missing from %4")
                          .arg(path, missing.at(0), missing.at(1), kDali2AccessRoot);
    return lists;
}

QString attr(const QDomElement& row, const QString& name)
{
    return attributeValue(row, name).value_or(QString());
}

FunctionRule readFunction(const QDomElement& row)
{
    FunctionRule f;
    f.Function = attr(row, QStringLiteral("Function"));
    f.Condition = attr(row, QStringLiteral("Condition"));
    f.Value = attr(row, QStringLiteral("Value"));
    f.Channel = attr(row, QStringLiteral("Channel"));
    f.Val = attr(row, QStringLiteral("Val"));
    f.Next_Function = attr(row, QStringLiteral("Next_Function"));
    f.Mnemonic = attr(row, QStringLiteral("Mnemonic"));
    return f;
}

SetAccessRule readSetAccess(const QDomElement& row)
{
    SetAccessRule r;
    r.Enable = attributeValue(row, QStringLiteral("Enable")).value_or(kYes) != kNo;
    r.DeviceSensor = attr(row, QStringLiteral("DeviceSensor"));
    r.Type = attr(row, QStringLiteral("Type"));
    r.ChannelNumber = attr(row, QStringLiteral("ChannelNumber"));
    r.Instance = attr(row, QStringLiteral("Instance"));
    r.Command = attr(row, QStringLiteral("Command"));
    r.TimeSend = attr(row, QStringLiteral("TimeSend"));
    r.TimeOut = attr(row, QStringLiteral("TimeOut"));
    r.Function = attr(row, QStringLiteral("Function"));
    r.Position = attr(row, QStringLiteral("Position"));
    r.NumBytes = attr(row, QStringLiteral("NumBytes"));
    r.Mnemonic = attr(row, QStringLiteral("Mnemonic"));
    return r;
}

// Reads every "row" child of list, keeping the first limit; returns how many rows there were.
template <typename Rule, typename Reader>
int readRows(const QDomElement& list, int limit, QList<Rule>& out, Reader read)
{
    int count = 0;
    for (QDomElement row = list.firstChildElement(kRow); !row.isNull(); row = row.nextSiblingElement(kRow)) {
        if (count < limit)
            out.append(read(row));
        ++count;
    }
    return count;
}

// Loads path and records its status and any fault in result; true when there is a document to read.
template <typename Result> bool loadInto(Result& result, const QString& path, XmlLoad& load)
{
    load = loadXmlFile(path);
    result.status = load.status;
    result.error = readFault(load, path);
    return load.ok();
}

} // namespace

DaliDevicesRead Load_DALI_Access(const QString& path, const DaliDeviceDefaults& defaults)
{
    DaliDevicesRead result;
    for (DaliDeviceSettings& d : result.devices) {
        d.Enable = false;
        d.MinMax_Value = defaults.MinMax_Value;
        d.ReCall_Level = defaults.ReCall_Level;
    }
    XmlLoad load;
    if (!loadInto(result, path, load))
        return result;

    const QDomElement root = rootElement(load.doc);
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        DaliDeviceSettings& d = result.devices[n];
        d.Enable = existingText(root, deviceKey(n)) == kOne;
        if (const auto minMax = existingText(root, minMaxKey(n)))
            d.MinMax_Value = *minMax == kOne;
        if (const auto recall = existingText(root, recallKey(n)))
            d.ReCall_Level = Check_ReCall_Level(*recall);
    }
    return result;
}

SaveResult Save_DALI_Access(const QString& path, const DaliDevices& devices)
{
    XmlBuilder builder(kDaliAccessRoot);
    const auto root = builder.root();
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        const DaliDeviceSettings& d = devices[n];
        builder.addTextElement(root, deviceKey(n), d.Enable ? kOne : kZero);
        builder.addTextElement(root, minMaxKey(n), d.MinMax_Value ? kOne : kZero);
        builder.addTextElement(root, recallKey(n), d.ReCall_Level);
    }
    return saveXml(path, builder);
}

Dali2RulesRead Load_DALI2_Access(const QString& path)
{
    Dali2RulesRead result;
    XmlLoad load;
    if (!loadInto(result, path, load))
        return result;

    const Dali2Lists lists = findLists(load.doc, path);
    QStringList faults;
    if (!lists.error.isEmpty())
        faults.append(lists.error);
    // Surplus rows cannot be shown in the tables; say so, since OK would drop them.
    const int functionRows = readRows(lists.functions, kDaliFunctionRows, result.functions, readFunction);
    if (functionRows > kDaliFunctionRows)
        faults.append(QStringLiteral("%1: %2 function rows, only the first %3 are read")
                          .arg(path)
                          .arg(functionRows)
                          .arg(kDaliFunctionRows));
    const int ruleRows = readRows(lists.setAccess, kDaliSetAccessRows, result.rules, readSetAccess);
    if (ruleRows > kDaliSetAccessRows)
        faults.append(QStringLiteral("%1: %2 set-access rows, only the first %3 are read")
                          .arg(path)
                          .arg(ruleRows)
                          .arg(kDaliSetAccessRows));
    result.error = faults.join(QLatin1Char('\n'));
    return result;
}

SaveResult Save_DALI2_Access(
    const QString& path, const QList<FunctionRule>& functions, const QList<SetAccessRule>& rules)
{
    XmlBuilder xml(kDali2AccessRoot);
    const auto functionList = xml.addElement(xml.root(), kDali2FunctionsList);
    const qsizetype functionCount = storedFunctionCount(functions);
    for (qsizetype i = 0; i < functionCount; ++i) {
        const FunctionRule& f = functions.at(i);
        xml.addEmptyElement(functionList, kRow,
            {{QStringLiteral("Function"), f.Function}, {QStringLiteral("Condition"), f.Condition},
                {QStringLiteral("Value"), f.Value}, {QStringLiteral("Channel"), f.Channel},
                {QStringLiteral("Val"), f.Val}, {QStringLiteral("Next_Function"), f.Next_Function},
                {QStringLiteral("Mnemonic"), f.Mnemonic}});
    }

    const auto ruleList = xml.addElement(xml.root(), kDali2SetAccessList);
    const qsizetype ruleCount = storedSetAccessCount(rules);
    for (qsizetype i = 0; i < ruleCount; ++i) {
        const SetAccessRule& r = rules.at(i);
        xml.addEmptyElement(ruleList, kRow,
            {{QStringLiteral("Enable"), r.Enable ? kYes : kNo}, {QStringLiteral("DeviceSensor"), r.DeviceSensor},
                {QStringLiteral("Type"), r.Type}, {QStringLiteral("ChannelNumber"), r.ChannelNumber},
                {QStringLiteral("Instance"), r.Instance}, {QStringLiteral("Command"), r.Command},
                {QStringLiteral("TimeSend"), r.TimeSend}, {QStringLiteral("TimeOut"), r.TimeOut},
                {QStringLiteral("Function"), r.Function}, {QStringLiteral("Position"), r.Position},
                {QStringLiteral("NumBytes"), r.NumBytes}, {QStringLiteral("Mnemonic"), r.Mnemonic}});
    }
    return saveXml(path, xml);
}

Dali2PositionsRead Read_DALI2_Enabled_Positions(const QString& path)
{
    Dali2PositionsRead result;
    XmlLoad load;
    if (!loadInto(result, path, load))
        return result;
    const Dali2Lists lists = findLists(load.doc, path);
    if (lists.setAccess.isNull()) {
        result.error = lists.error;
        return result;
    }
    for (QDomElement row = lists.setAccess.firstChildElement(kRow); !row.isNull(); row = row.nextSiblingElement(kRow)) {
        if (attributeValue(row, QStringLiteral("Enable")).value_or(kYes) != kYes)
            continue;
        if (const auto position = attributeValue(row, QStringLiteral("Position")))
            result.positions.append(*position);
    }
    return result;
}

DaliAccessRead Load_DALI_Access_Data(
    const QString& deviceFile, const QString& rulesFile, const DaliDeviceDefaults& defaults)
{
    DaliAccessRead result;
    const DaliDevicesRead devices = Load_DALI_Access(deviceFile, defaults);
    result.data.Devices = devices.devices;
    if (devices.failed())
        result.errors.append(devices.error);
    const Dali2RulesRead rules = Load_DALI2_Access(rulesFile);
    result.data.Functions = rules.functions;
    result.data.SetAccessRules = rules.rules;
    if (rules.failed())
        result.errors.append(rules.error);
    return result;
}

DaliAccessSave Save_DALI_Access_Data(const QString& deviceFile, const QString& rulesFile, const DaliAccessData& data)
{
    DaliAccessSave result;
    SaveResult saved = Save_DALI_Access(deviceFile, data.Devices);
    if (saved.ok) {
        saved = Save_DALI2_Access(rulesFile, data.Functions, data.SetAccessRules);
        if (!saved.ok)
            result.failedFile = rulesFile;
    } else {
        result.failedFile = deviceFile;
    }
    if (!saved.ok) {
        result.ok = false;
        result.error = QStringLiteral("%1: %2").arg(result.failedFile, saved.error);
    }
    return result;
}

} // namespace tarvex
