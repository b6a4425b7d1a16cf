#include "dali/DaliAccessFiles.h"

#include "common/text.h"

#include <QFileInfo>

namespace tarvex {

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kOne = QStringLiteral("1");
const QString kZero = QStringLiteral("0");

constexpr int kDeviceElements = int(kDeviceColumns.size()); // per address

// The 192 element names of the device file, address by address, each in column order.
const XmlNames& deviceKeyNames()
{
    static const XmlNames names = [] {
        QStringList list;
        for (int n = 0; n < kDaliDeviceCount; ++n) {
            for (const DeviceColumn& c : kDeviceColumns)
                list.append(deviceElementName(c, n));
        }
        return XmlNames(list);
    }();
    return names;
}

// The attributes of a function row, and of a set-access row (Enable, then the text fields).
const XmlNames& functionAttributeNames()
{
    static const XmlNames names = [] {
        QStringList list;
        for (QLatin1String name : FunctionRule::attributeNames())
            list.append(name);
        return XmlNames(list);
    }();
    return names;
}

const XmlNames& setAccessAttributeNames()
{
    static const XmlNames names = [] {
        QStringList list{DaliAttr::Enable};
        for (QLatin1String name : SetAccessRule::textAttributeNames())
            list.append(name);
        return XmlNames(list);
    }();
    return names;
}

// Where Position, Function and NumBytes stand among setAccessAttributeNames().
int positionAttribute()
{
    static const int index = setAccessAttributeNames().indexOf(QString(DaliAttr::Position));
    return index;
}
int functionAttribute()
{
    static const int index = setAccessAttributeNames().indexOf(QString(DaliAttr::Function));
    return index;
}
int numBytesAttribute()
{
    static const int index = setAccessAttributeNames().indexOf(QString(DaliAttr::NumBytes));
    return index;
}

// What a list holds: how many rules (child elements, whatever their name).
struct ListCount {
    bool found = false;
    int rows = 0;
};

// DALI2_Access.xml read in one pass: the rows of both lists as the readers take them.
struct Dali2Pass {
    XmlLoad file;
    bool rootFound = false;
    ListCount functionList;
    ListCount setAccessList;
    QList<FunctionRule> functions; // the first kDaliFunctionRecords rows
    QList<SetAccessRule> rules; // the first kDaliSetAccessRows rows
    QStringList enableTexts; // each rule's Enable as written; "Y" when absent
    QList<bool> hasPosition; // each rule has a Position attribute
    QList<bool> hasFunction; // each rule has a Function attribute
    QList<bool> hasNumBytes; // each rule has a NumBytes attribute
    DaliAccessData around; // its Dali2 fields: what the file holds around the rules
};

// Reads the child elements of the list the reader is in, each a rule whatever its name, keeping
// the first limit with read.
template <typename Read> void readRows(XmlReader& xml, int limit, ListCount& count, Read read)
{
    count.found = true;
    while (xml.readNextChild()) {
        if (count.rows++ < limit)
            read();
        xml.skipElement();
    }
}

// functions: whether the function rows are wanted (their list is looked for either way).
Dali2Pass readDali2(const QString& path, bool functions)
{
    Dali2Pass pass;
    XmlReader xml(path);
    if (xml.readRoot()) {
        if (xml.name() != kDali2AccessRoot) {
            xml.skipElement();
        } else {
            pass.rootFound = true;
            static const XmlNames lists(QStringList{kDali2FunctionsList, kDali2SetAccessList});
            static const XmlNames noAttributes{QStringList()};
            pass.around.Dali2RootAttributes = xml.otherAttributes(noAttributes);
            while (xml.readNextChild()) {
                if (xml.name() == kDali2FunctionsList && !pass.functionList.found)
                    pass.around.Dali2FunctionListAttributes = xml.otherAttributes(noAttributes);
                else if (xml.name() == kDali2SetAccessList && !pass.setAccessList.found)
                    pass.around.Dali2SetAccessListAttributes = xml.otherAttributes(noAttributes);
                if (xml.name() == kDali2FunctionsList && !pass.functionList.found) {
                    readRows(xml, functions ? kDaliFunctionRecords : 0, pass.functionList, [&] {
                        FunctionRule& f = pass.functions.emplace_back();
                        xml.readAttributes(functionAttributeNames(),
                            [&f](int i, QStringView value) { f.field(i) = value.toString(); });
                        f.kept = xml.otherAttributes(functionAttributeNames());
                    });
                } else if (xml.name() == kDali2SetAccessList && !pass.setAccessList.found) {
                    readRows(xml, kDaliSetAccessRows, pass.setAccessList, [&] {
                        SetAccessRule& r = pass.rules.emplace_back();
                        QString enable = kYes; // an absent Enable is "Y"
                        bool position = false;
                        bool function = false;
                        bool numBytes = false;
                        const int positionIndex = positionAttribute();
                        xml.readAttributes(setAccessAttributeNames(), [&](int i, QStringView value) {
                            if (i == 0)
                                enable = value.toString();
                            else
                                r.textField(i - 1) = value.toString();
                            position = position || i == positionIndex;
                            function = function || i == functionAttribute();
                            numBytes = numBytes || i == numBytesAttribute();
                        });
                        r.kept = xml.otherAttributes(setAccessAttributeNames());
                        pass.hasFunction.append(function);
                        pass.hasNumBytes.append(numBytes);
                        // The one check-box meaning of the text.
                        r.Enable = isTickedText(enable);
                        pass.enableTexts.append(enable);
                        pass.hasPosition.append(position);
                    });
                } else if (!lists.knowsIgnoringCase(xml.name())) {
                    // Not a list: kept as it was read, when it holds a text.
                    const QString name = xml.name().toString();
                    if (const std::optional<QString> text = xml.readText()) // reads to the element's end
                        pass.around.Dali2OtherElements.append({name, *text});
                } else {
                    xml.skipElement(); // a second list, or a list in other letters: it would double it
                }
            }
        }
    }
    pass.file = xml.finish();
    if (!pass.file.ok()) {
        Dali2Pass nothing; // a document that is not whole gives nothing but its fault
        nothing.file = pass.file;
        return nothing;
    }
    return pass;
}

QString readFault(const XmlLoad& load, const QString& path)
{
    return load.failed() ? load.describe(path) : QString();
}

// The missing root or lists of a file that was read; empty when all three are there.
QString listsFault(const Dali2Pass& pass, const QString& path)
{
    if (!pass.rootFound)
        return QStringLiteral("%1: the element %2 is missing").arg(path, kDali2AccessRoot);
    QStringList missing;
    if (!pass.functionList.found)
        missing.append(kDali2FunctionsList);
    if (!pass.setAccessList.found)
        missing.append(kDali2SetAccessList);
    if (missing.size() == 1)
        return QStringLiteral("%1: the element %2 is missing from %3").arg(path, missing.first(), kDali2AccessRoot);
    if (missing.size() == 2)
        return QStringLiteral("%1: the elements %2 and %3 are missing from %4")
            .arg(path, missing.at(0), missing.at(1), kDali2AccessRoot);
    return QString();
}

// The fault a list's count gives: rows beyond the table.
void countFaults(const ListCount& count, const QString& path, const char* rowsName, int limit, QStringList& faults)
{
    // Surplus rows cannot be shown in the tables; say so, since OK would drop them.
    if (count.rows > limit)
        faults.append(QStringLiteral("%1: %2 %3 rows, only the first %4 are read")
                          .arg(path)
                          .arg(count.rows)
                          .arg(QLatin1String(rowsName))
                          .arg(limit));
}

} // namespace

QString deviceElementName(const DeviceColumn& column, int n)
{
    return QString(column.element).arg(n);
}

QString deviceElementText(const DeviceColumn& column, const DaliDeviceSettings& settings)
{
    if (column.flag)
        return settings.*column.flag ? kOne : kZero;
    return settings.*column.text;
}

void takeDeviceElementText(const DeviceColumn& column, DaliDeviceSettings& settings, const QString& text)
{
    if (column.flag)
        settings.*column.flag = text == kOne;
    else
        settings.*column.text = column.fromFile ? column.fromFile(text) : text;
}

QString daliDimmingKey(int n)
{
    return deviceElementName(columnAt(kDeviceColumns, DeviceCol::Enable), n) + QStringLiteral("_DIMMING_MODE");
}

bool startBreakDimming(const XmlKept& others, int n)
{
    return keptValue(others, daliDimmingKey(n)) == kDimmingStartBreak;
}

DaliDevicesRead loadDaliDevices(const QString& path, const DaliDeviceDefaults& defaults)
{
    DaliDevicesRead result;
    result.devices.fill(defaults.unusedDevice());
    const DaliDevices defaultDevices = result.devices;
    XmlReader xml(path);
    std::array<bool, kDeviceElements * kDaliDeviceCount> seen{};
    if (xml.readRoot()) {
        while (xml.readNextChild()) {
            const int k = deviceKeyNames().indexOf(xml.name());
            if (k < 0 && deviceKeyNames().knowsIgnoringCase(xml.name())) {
                xml.skipElement(); // a key in other letters: kept, it would double the key
                continue;
            }
            if (k < 0) {
                // Not one the window shows: kept as it was read, when it holds a text.
                const QString name = xml.name().toString();
                if (const std::optional<QString> text = xml.readText()) // reads to the element's end
                    result.others.append({name, *text});
                continue;
            }
            if (seen[std::size_t(k)]) {
                xml.skipElement(); // the first element of a name counts
                continue;
            }
            seen[std::size_t(k)] = true;
            // An element with element children reads as empty text: it exists, so the default
            // does not apply, and it matches none of the values looked for.
            const QString text = xml.readText().value_or(QString());
            takeDeviceElementText(kDeviceColumns[std::size_t(k % kDeviceElements)],
                result.devices[std::size_t(k / kDeviceElements)], text);
        }
    }
    result.file = xml.finish();
    result.status = result.file.status;
    result.error = readFault(result.file, path);
    if (!result.file.ok()) {
        result.devices = defaultDevices;
        result.others.clear();
    }
    return result;
}

namespace {

QByteArray daliDevicesBytes(const DaliDevices& devices, const XmlKept& others)
{
    XmlBuilder builder(kDaliAccessRoot);
    const auto root = builder.root();
    for (int n = 0; n < kDaliDeviceCount; ++n) {
        for (const DeviceColumn& c : kDeviceColumns)
            builder.addTextElement(root, deviceElementName(c, n), deviceElementText(c, devices[n]));
    }
    for (const auto& [name, text] : others) {
        if (!deviceKeyNames().knowsIgnoringCase(name)) // a key is written once, from devices
            builder.addTextElement(root, name, text);
    }
    return builder.toBytes();
}

} // namespace

SaveResult saveDaliDevices(const QString& path, const DaliDevices& devices, const XmlKept& others)
{
    return saveFileAtomically(path, daliDevicesBytes(devices, others));
}

Dali2RulesRead loadDali2Rules(const QString& path)
{
    Dali2RulesRead result;
    const Dali2Pass pass = readDali2(path, true);
    result.file = pass.file;
    result.status = pass.file.status;
    result.error = readFault(pass.file, path);
    if (!pass.file.ok())
        return result;

    result.functions = pass.functions;
    result.rootAttributes = pass.around.Dali2RootAttributes;
    result.functionListAttributes = pass.around.Dali2FunctionListAttributes;
    result.setAccessListAttributes = pass.around.Dali2SetAccessListAttributes;
    result.otherElements = pass.around.Dali2OtherElements;
    result.rules = pass.rules;
    for (const bool position : pass.hasPosition)
        result.positionAbsent.append(!position);
    QStringList faults;
    if (const QString lists = listsFault(pass, path); !lists.isEmpty())
        faults.append(lists);
    countFaults(pass.functionList, path, "function", kDaliFunctionRecords, faults);
    // Rows past the window's table reach the device, but the window's OK would drop them.
    if (const qsizetype functions = storedFunctionCount(result.functions); functions > kDaliFunctionRows)
        result.notes.append(QStringLiteral("%1: functions %2 to %3 are compiled, but the DALI Access window shows "
                                           "only the first %4 and its OK drops the rest")
                                .arg(path)
                                .arg(kDaliFunctionRows + 1)
                                .arg(functions)
                                .arg(kDaliFunctionRows));
    countFaults(pass.setAccessList, path, "set-access", kDaliSetAccessRows, faults);
    // What the device cannot do without: the function an enabled rule runs, and how many bytes an
    // enabled sensor sends. The editors always write both.
    const qsizetype stored = storedSetAccessCount(result.rules);
    for (qsizetype i = 0; i < stored; ++i) {
        const SetAccessRule& rule = result.rules.at(i);
        if (!rule.Enable)
            continue;
        if (!pass.hasFunction.at(i))
            faults.append(QStringLiteral("%1: set-access rule %2 has no %3 attribute")
                              .arg(path)
                              .arg(i + 1)
                              .arg(DaliAttr::Function));
        if (!pass.hasNumBytes.at(i) && trimBlanks(rule.DeviceSensor) == kDaliSensor)
            faults.append(QStringLiteral("%1: set-access rule %2 is a sensor without a %3 attribute")
                              .arg(path)
                              .arg(i + 1)
                              .arg(DaliAttr::NumBytes));
    }
    result.error = faults.join(QLatin1Char('\n'));

    // A rule's Enable other than "Y" or "N" has the check-box meaning; say which it took.
    const qsizetype rules = storedSetAccessCount(result.rules);
    for (qsizetype i = 0; i < rules; ++i) {
        const QString& enable = pass.enableTexts.at(i);
        if (enable != kYes && enable != kNo)
            result.notes.append(QStringLiteral("%1: set-access rule %2: Enable \"%3\" is read as %4")
                                    .arg(path)
                                    .arg(i + 1)
                                    .arg(enable, isTickedText(enable) ? kYes : kNo));
    }
    return result;
}

namespace {

QByteArray dali2RulesBytes(
    const QList<FunctionRule>& functions, const QList<SetAccessRule>& rules, const DaliAccessData& around)
{
    XmlBuilder xml(kDali2AccessRoot);
    addKeptAttributes(xml, xml.root(), around.Dali2RootAttributes);
    const auto functionList = xml.addElement(xml.root(), kDali2FunctionsList);
    addKeptAttributes(xml, functionList, around.Dali2FunctionListAttributes);
    const qsizetype functionCount = storedFunctionCount(functions);
    for (qsizetype i = 0; i < functionCount; ++i) {
        const FunctionRule& f = functions.at(i);
        XmlBuilder::Attributes attributes;
        for (int a = 0; a < FunctionRule::kFieldCount; ++a)
            attributes.append({FunctionRule::attributeNames()[std::size_t(a)], f.field(a)});
        appendKept(attributes, f.kept);
        xml.addEmptyElement(functionList, kRuleRowElement, attributes);
    }

    const auto ruleList = xml.addElement(xml.root(), kDali2SetAccessList);
    addKeptAttributes(xml, ruleList, around.Dali2SetAccessListAttributes);
    const qsizetype ruleCount = storedSetAccessCount(rules);
    for (qsizetype i = 0; i < ruleCount; ++i) {
        const SetAccessRule& r = rules.at(i);
        XmlBuilder::Attributes attributes{{DaliAttr::Enable, r.Enable ? kYes : kNo}};
        for (int a = 0; a < SetAccessRule::kTextFieldCount; ++a)
            attributes.append({SetAccessRule::textAttributeNames()[std::size_t(a)], r.textField(a)});
        appendKept(attributes, r.kept);
        xml.addEmptyElement(ruleList, kRuleRowElement, attributes);
    }
    static const XmlNames lists(QStringList{kDali2FunctionsList, kDali2SetAccessList});
    for (const auto& [name, text] : around.Dali2OtherElements) {
        if (!lists.knowsIgnoringCase(name)) // each list is written once, from the rules
            xml.addTextElement(xml.root(), name, text);
    }
    return xml.toBytes();
}

} // namespace

SaveResult saveDali2Rules(const QString& path, const QList<FunctionRule>& functions, const QList<SetAccessRule>& rules,
    const DaliAccessData& around)
{
    return saveFileAtomically(path, dali2RulesBytes(functions, rules, around));
}

Dali2PositionsRead readDali2Positions(const QString& path)
{
    Dali2PositionsRead result;
    const Dali2Pass pass = readDali2(path, false);
    result.status = pass.file.status;
    result.error = readFault(pass.file, path);
    if (!pass.file.ok())
        return result;
    if (!pass.setAccessList.found) {
        result.error = listsFault(pass, path);
        return result;
    }
    // The rules, as the DALI Access window and the compiler take them: the rows down to the first
    // empty DeviceSensor, within the table.
    for (qsizetype i = 0; i < pass.rules.size(); ++i) {
        const SetAccessRule& rule = pass.rules.at(i);
        if (!setAccessHasKey(rule))
            break;
        if (rule.Enable && pass.hasPosition.at(i)) {
            result.positions.append(rule.Position);
            result.numBytes.append(rule.NumBytes);
            result.mnemonics.append(rule.Mnemonic);
        }
    }
    return result;
}

DaliAccessRead loadDaliAccess(const QString& deviceFile, const QString& rulesFile, const DaliDeviceDefaults& defaults)
{
    return joinDaliReads(loadDaliDevices(deviceFile, defaults), loadDali2Rules(rulesFile));
}

DaliAccessRead joinDaliReads(const DaliDevicesRead& devices, const Dali2RulesRead& rules)
{
    DaliAccessRead result;
    result.data.Devices = devices.devices;
    result.data.OtherDeviceElements = devices.others;
    result.deviceStatus = devices.status;
    if (devices.failed())
        result.errors.append(devices.error);
    result.data.Functions = rules.functions;
    result.data.SetAccessRules = rules.rules;
    result.data.Dali2RootAttributes = rules.rootAttributes;
    result.data.Dali2FunctionListAttributes = rules.functionListAttributes;
    result.data.Dali2SetAccessListAttributes = rules.setAccessListAttributes;
    result.data.Dali2OtherElements = rules.otherElements;
    result.rulesStatus = rules.status;
    if (rules.failed())
        result.errors.append(rules.error);
    result.notes = rules.notes;
    return result;
}

DaliAccessSave saveDaliAccess(const QString& deviceFile, const QString& rulesFile, const DaliAccessData& data)
{
    DaliAccessSave result;
    const QFileInfo devices(deviceFile);
    const QFileInfo rules(rulesFile);
    const QList<FolderFile> files{{devices.fileName(), daliDevicesBytes(data.Devices, data.OtherDeviceElements)},
        {rules.fileName(), dali2RulesBytes(data.Functions, data.SetAccessRules, data)}};
    FolderSave saved;
    if (devices.absolutePath() == rules.absolutePath()) {
        saved = saveFilesTogether(devices.absolutePath(), files);
    } else {
        // Files of two folders (never the window's): one after the other.
        saved.ok = true;
        for (const auto& [path, file] : {std::pair{deviceFile, files.at(0)}, std::pair{rulesFile, files.at(1)}}) {
            const SaveResult one = saveFileAtomically(path, file.bytes);
            if (!one.ok) {
                saved = {false, file.name, one.error, {}, path == rulesFile};
                break;
            }
        }
    }
    if (saved.ok)
        return result;
    result.ok = false;
    result.failedFile = saved.failedName == rules.fileName() ? rulesFile : deviceFile;
    result.incomplete = saved.incomplete;
    result.error = QStringLiteral("%1: %2").arg(result.failedFile, saved.error);
    return result;
}

} // namespace tarvex
