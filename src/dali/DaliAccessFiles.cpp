#include "dali/DaliAccessFiles.h"

#include "common/text.h"

namespace tarvex {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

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
    for (int i = 0; i < FunctionRule::kFieldCount; ++i)
        f.field(i) = attr(row, FunctionRule::attributeNames()[std::size_t(i)]);
    return f;
}

// An absent Enable is "Y"; the text then has the one check-box meaning.
QString enableText(const QDomElement& row)
{
    return attributeValue(row, DaliAttr::Enable).value_or(kYes);
}

SetAccessRule readSetAccess(const QDomElement& row)
{
    SetAccessRule r;
    r.Enable = isTickedText(enableText(row));
    for (int i = 0; i < SetAccessRule::kTextFieldCount; ++i)
        r.textField(i) = attr(row, SetAccessRule::textAttributeNames()[std::size_t(i)]);
    return r;
}

// What a list holds: how many "row" children, and the other child elements, which are no rules.
struct ListCount {
    int rows = 0;
    int others = 0;
    QString firstOther;
};

// Reads the "row" children of list, keeping the first limit.
template <typename Rule, typename Reader>
ListCount readRows(const QDomElement& list, int limit, QList<Rule>& out, Reader read)
{
    ListCount count;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != kRuleRowElement) {
            if (count.others++ == 0)
                count.firstOther = e.tagName();
            continue;
        }
        if (count.rows < limit)
            out.append(read(e));
        ++count.rows;
    }
    return count;
}

// The faults a list's count gives: rows beyond the table, elements that are not rows.
void countFaults(const ListCount& count, const QString& path, const QString& list, const char* rowsName, int limit,
    QStringList& faults)
{
    // Surplus rows cannot be shown in the tables; say so, since OK would drop them.
    if (count.rows > limit)
        faults.append(QStringLiteral("%1: %2 %3 rows, only the first %4 are read")
                          .arg(path)
                          .arg(count.rows)
                          .arg(QLatin1String(rowsName))
                          .arg(limit));
    if (count.others > 0)
        faults.append(QStringLiteral("%1: %2 holds %3 element(s) other than %4 (the first is %5); they are no rules "
                                     "and are not read")
                          .arg(path, list)
                          .arg(count.others)
                          .arg(kRuleRowElement, count.firstOther));
}

// Loads path and records its status and any fault in result; true when there is a document to read.
template <typename Result>
bool loadInto(Result& result, const QString& path, XmlLoad& load, ElementTexts texts = ElementTexts::Kept)
{
    load = loadXmlFile(path, texts);
    result.status = load.status;
    result.error = readFault(load, path);
    return load.ok();
}

} // namespace

QString daliDeviceKey(int n)
{
    return QStringLiteral("DALI_ID_DEVICE_%1").arg(n);
}

QString daliMinMaxKey(int n)
{
    return daliDeviceKey(n) + QStringLiteral("_MIN_MAN_VALUE");
}

QString daliRecallKey(int n)
{
    return daliDeviceKey(n) + QStringLiteral("_RECALL_LEVEL");
}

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
        d.Enable = existingText(root, daliDeviceKey(n)) == kOne;
        if (const auto minMax = existingText(root, daliMinMaxKey(n)))
            d.MinMax_Value = *minMax == kOne;
        if (const auto recall = existingText(root, daliRecallKey(n)))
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
        builder.addTextElement(root, daliDeviceKey(n), d.Enable ? kOne : kZero);
        builder.addTextElement(root, daliMinMaxKey(n), d.MinMax_Value ? kOne : kZero);
        builder.addTextElement(root, daliRecallKey(n), d.ReCall_Level);
    }
    return saveXml(path, builder);
}

Dali2RulesRead Load_DALI2_Access(const QString& path)
{
    return readDali2Rules(loadXmlFile(path, ElementTexts::Unused), path);
}

Dali2RulesRead readDali2Rules(const XmlLoad& load, const QString& path)
{
    Dali2RulesRead result;
    result.status = load.status;
    result.error = readFault(load, path);
    if (!load.ok())
        return result;

    const Dali2Lists lists = findLists(load.doc, path);
    QStringList faults;
    if (!lists.error.isEmpty())
        faults.append(lists.error);
    countFaults(readRows(lists.functions, kDaliFunctionRows, result.functions, readFunction), path, kDali2FunctionsList,
        "function", kDaliFunctionRows, faults);
    countFaults(readRows(lists.setAccess, kDaliSetAccessRows, result.rules, readSetAccess), path, kDali2SetAccessList,
        "set-access", kDaliSetAccessRows, faults);
    result.error = faults.join(QLatin1Char('\n'));

    // A rule's Enable other than "Y" or "N" has the check-box meaning; say which it took.
    const qsizetype rules = storedSetAccessCount(result.rules);
    int i = 0;
    for (QDomElement row = lists.setAccess.firstChildElement(kRuleRowElement); !row.isNull() && i < rules;
         row = row.nextSiblingElement(kRuleRowElement), ++i) {
        const QString enable = enableText(row);
        if (enable != kYes && enable != kNo)
            result.notes.append(QStringLiteral("%1: set-access rule %2: Enable \"%3\" is read as %4")
                                    .arg(path)
                                    .arg(i + 1)
                                    .arg(enable, isTickedText(enable) ? kYes : kNo));
    }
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
        XmlBuilder::Attributes attributes;
        for (int a = 0; a < FunctionRule::kFieldCount; ++a)
            attributes.append({FunctionRule::attributeNames()[std::size_t(a)], f.field(a)});
        xml.addEmptyElement(functionList, kRuleRowElement, attributes);
    }

    const auto ruleList = xml.addElement(xml.root(), kDali2SetAccessList);
    const qsizetype ruleCount = storedSetAccessCount(rules);
    for (qsizetype i = 0; i < ruleCount; ++i) {
        const SetAccessRule& r = rules.at(i);
        XmlBuilder::Attributes attributes{{DaliAttr::Enable, r.Enable ? kYes : kNo}};
        for (int a = 0; a < SetAccessRule::kTextFieldCount; ++a)
            attributes.append({SetAccessRule::textAttributeNames()[std::size_t(a)], r.textField(a)});
        xml.addEmptyElement(ruleList, kRuleRowElement, attributes);
    }
    return saveXml(path, xml);
}

Dali2PositionsRead Read_DALI2_Enabled_Positions(const QString& path)
{
    Dali2PositionsRead result;
    XmlLoad load;
    if (!loadInto(result, path, load, ElementTexts::Unused))
        return result;
    const Dali2Lists lists = findLists(load.doc, path);
    if (lists.setAccess.isNull()) {
        result.error = lists.error;
        return result;
    }
    // The rules, as the DALI Access window and the compiler take them: the rows down to the first
    // empty DeviceSensor, within the table.
    int i = 0;
    for (QDomElement row = lists.setAccess.firstChildElement(kRuleRowElement); !row.isNull() && i < kDaliSetAccessRows;
         row = row.nextSiblingElement(kRuleRowElement), ++i) {
        SetAccessRule key;
        key.DeviceSensor = attr(row, DaliAttr::DeviceSensor);
        if (!setAccessHasKey(key))
            break;
        if (!isTickedText(enableText(row)))
            continue;
        if (const auto position = attributeValue(row, DaliAttr::Position)) {
            result.positions.append(*position);
            result.numBytes.append(attributeValue(row, DaliAttr::NumBytes).value_or(QString()));
        }
    }
    return result;
}

DaliAccessRead Load_DALI_Access_Data(
    const QString& deviceFile, const QString& rulesFile, const DaliDeviceDefaults& defaults)
{
    DaliAccessRead result;
    const DaliDevicesRead devices = Load_DALI_Access(deviceFile, defaults);
    result.data.Devices = devices.devices;
    result.deviceStatus = devices.status;
    if (devices.failed())
        result.errors.append(devices.error);
    const Dali2RulesRead rules = Load_DALI2_Access(rulesFile);
    result.data.Functions = rules.functions;
    result.data.SetAccessRules = rules.rules;
    result.rulesStatus = rules.status;
    if (rules.failed())
        result.errors.append(rules.error);
    result.notes = rules.notes;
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
