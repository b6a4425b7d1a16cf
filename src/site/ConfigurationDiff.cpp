/*
 * Compares two configurations, or one configuration's compiled images with image files, and
 * renders the result as text or JSON. The rule tables are first turned into lists of RuleView, so
 * that one matching routine serves them all; settings, devices and image records have their own
 * comparisons. The model groups are complete before anything is compiled, and the Images group is
 * appended last. Images that could not be compared leave their group empty and set imagesProblem,
 * so a reader of the result has to look at both. Rows count from 1 throughout, which leaves 0 to
 * mean that a side has no row.
 */
#include "site/ConfigurationDiff.h"

#include "bacnet/BACnetAccessData.h"
#include "common/text.h"
#include "configuration/ConfigurationReview.h"
#include "dali/DaliAccessFiles.h"
#include "image/Compiler.h"
#include "image/ImageCodes.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenData.h"
#include "site/SiteTexts.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>

#include <functional>

namespace tarvex {

namespace {

using Kind = ItemDifference::Kind;
using Part = DiffGroup::Part;

// One rule of a table as the comparison sees it: what it is, and its fields by name.
struct RuleView {
    QString identity; // the same for the same rule in both configurations
    int row = 0;
    QList<std::pair<QString, QString>> fields;
};

// Matches the rules by identity, the k-th of an identity in A with the k-th in B; changes and
// removals in A's order, then additions in B's order.
QList<ItemDifference> matchRules(const QList<RuleView>& a, const QList<RuleView>& b)
{
    // The rows of one identity queue up in ascending order. Duplicates are paired by position, not
    // by likeness: if A has X with value p in row 1 and X with q in row 4, and B has only X with
    // q, then row 1 is reported as changed from p to q and row 4 as removed.
    QHash<QString, QList<int>> inB;
    for (int i = 0; i < b.size(); ++i)
        inB[b.at(i).identity].append(i);
    QList<bool> matched(b.size(), false);
    QList<ItemDifference> items;
    for (const RuleView& ra : a) {
        // For an identity B lacks, operator[] inserts an empty list, so "never there" and "all
        // used up" both end in the removed branch. The reference has to be non-const, because
        // taking a candidate must also take it out of the hash.
        QList<int>& candidates = inB[ra.identity];
        if (candidates.isEmpty()) {
            items.append({Kind::Removed, ra.identity, ra.row, 0, {}});
            continue;
        }
        const int j = candidates.takeFirst();
        matched[j] = true;
        const RuleView& rb = b.at(j);
        ItemDifference d{Kind::Changed, ra.identity, ra.row, rb.row, {}};
        // Fields are compared by position and named after A's. This relies on both lists coming
        // from the same view function, as they do in diffModels; the double bound only keeps the
        // index in range.
        for (qsizetype f = 0; f < ra.fields.size() && f < rb.fields.size(); ++f) {
            if (ra.fields.at(f).second != rb.fields.at(f).second)
                d.changes.append({ra.fields.at(f).first, ra.fields.at(f).second, rb.fields.at(f).second});
        }
        // Rows are not compared, so a rule that merely moved, say from row 2 to row 5 with equal
        // fields, gives no difference.
        if (!d.changes.isEmpty())
            items.append(d);
    }
    // What no rule of A took is new in B. The row in A stays 0, which the text and JSON output
    // read as absent.
    for (int j = 0; j < b.size(); ++j) {
        if (!matched.at(j))
            items.append({Kind::Added, b.at(j).identity, 0, b.at(j).row, {}});
    }
    return items;
}

// The slave of a BACnet rule as the compiler addresses it.
template <typename Row> QString slaveOf(const Row& row, int bacnetType)
{
    // One column holds the slave for both types: an address text for type 0, a number for type 1.
    // With any other type every rule gets the same slave text, so only the object tells such rules
    // apart.
    if (bacnetType == 0)
        return trimBlanks(row.IP_Address_Slave_ID);
    if (bacnetType == 1)
        return QStringLiteral("MAC ") + numberKey(row.IP_Address_Slave_ID);
    return QStringLiteral("no slave address");
}

// Only the first bacnetRuleCount rows take part. The type belongs to the side being viewed: if A
// is type 0 and B type 1, the "MAC " prefix normally keeps their rules from pairing, and they show
// as removed and added instead of changed.
template <typename Row> QList<RuleView> bacnetViews(const QList<Row>& rows, int bacnetType)
{
    QList<RuleView> views;
    const qsizetype count = bacnetRuleCount(rows, bacnetType);
    for (qsizetype i = 0; i < count; ++i) {
        const Row& row = rows.at(i);
        RuleView v{slaveOf(row, bacnetType) + QStringLiteral(", ")
                + image::bacnetObjectText(row.Object_Type, row.Instance, row.Property),
            int(i + 1), {}};
        const QStringList& names = Row::attributeNames();
        // The fields that form the identity are listed too. Two slave texts that differ only in
        // outer blanks therefore still pair, and the difference can then show as a field change.
        // attributeNames needs at least kFieldCount entries, in the order of field().
        for (int f = 0; f < Row::kFieldCount; ++f)
            v.fields.append({names.at(f), row.field(f)});
        views.append(v);
    }
    return views;
}

// Enable stays out of the identity, so switching a rule off reads as a change from "Y" to "N" and
// not as a removal. Changing its type, channel or instance makes it another rule: one removed, one
// added.
QList<RuleView> setAccessViews(const DaliAccessData& dali)
{
    QList<RuleView> views;
    const qsizetype count = storedSetAccessCount(dali.SetAccessRules);
    for (qsizetype i = 0; i < count; ++i) {
        const SetAccessRule& rule = dali.SetAccessRules.at(i);
        // The arg overload with several strings fills all places in one pass, so a "%2" inside
        // rule.Type is not taken for a place.
        RuleView v{QStringLiteral("%1, channel %2, instance %3")
                       .arg(trimBlanks(rule.Type), numberKey(rule.ChannelNumber), numberKey(rule.Instance)),
            int(i + 1), {}};
        v.fields.append({QString(DaliAttr::Enable), rule.Enable ? QStringLiteral("Y") : QStringLiteral("N")});
        for (int f = 0; f < SetAccessRule::kTextFieldCount; ++f)
            v.fields.append({QString(SetAccessRule::textAttributeNames()[std::size_t(f)]), rule.textField(f)});
        views.append(v);
    }
    return views;
}

// A function's identity is its position, so function n is compared only with function n. Inserting
// one at the front shifts the rest: with f, g in A and x, f, g in B, functions 1 and 2 are changed
// and function 3 is added.
QList<RuleView> functionViews(const DaliAccessData& dali)
{
    QList<RuleView> views;
    const qsizetype count = storedFunctionCount(dali.Functions);
    for (qsizetype i = 0; i < count; ++i) {
        const FunctionRule& function = dali.Functions.at(i);
        RuleView v{QStringLiteral("function %1").arg(i + 1), int(i + 1), {}};
        for (int f = 0; f < FunctionRule::kFieldCount; ++f)
            v.fields.append({QString(FunctionRule::attributeNames()[std::size_t(f)]), function.field(f)});
        views.append(v);
    }
    return views;
}

// Both lists are walked by one index, so parGenKeyValues must give the same keys in the same order
// whatever the data. A key can then only change, never be added or removed. The field name stays
// empty because the item already names the key.
QList<ItemDifference> diffCommunication(const ParGenData& a, const ParGenData& b)
{
    QList<ItemDifference> items;
    const auto before = parGenKeyValues(a);
    const auto after = parGenKeyValues(b);
    for (qsizetype k = 0; k < before.size(); ++k) {
        if (before.at(k).second != after.at(k).second) {
            const QString key = before.at(k).first;
            items.append({Kind::Changed, key, 0, 0, {{QString(), before.at(k).second, after.at(k).second}}});
        }
    }
    return items;
}

// The index is the short address, and the size of a bounds the access to both sides, so b must be
// at least as long.
QList<ItemDifference> diffDevices(const DaliDevices& a, const DaliDevices& b)
{
    QList<ItemDifference> items;
    for (std::size_t n = 0; n < a.size(); ++n) {
        const DaliDeviceSettings& da = a[n];
        const DaliDeviceSettings& db = b[n];
        ItemDifference d{Kind::Changed, QStringLiteral("short address %1").arg(n), 0, 0, {}};
        // Each column's value as the file stores it ("1"/"0" for a check box).
        for (const DeviceColumn& c : kDeviceColumns) {
            const QString before = deviceElementText(c, da);
            const QString after = deviceElementText(c, db);
            if (before != after)
                d.changes.append({QString(c.name), before, after});
        }
        // Enable is looked at only when some column differs. Unlike an added or removed rule, a
        // device of either kind keeps its list of changed columns.
        if (!d.changes.isEmpty()) {
            // An address taken into use or out of use reads as a device added or removed.
            if (da.Enable != db.Enable)
                d.kind = db.Enable ? Kind::Added : Kind::Removed;
            items.append(d);
        }
    }
    return items;
}

// Only the records whose bytes differ are decoded: two large images that differ in a few records
// cost little more than comparing their bytes.
QList<ItemDifference> diffImages(const CompileResult& a, const QByteArray& bank1, const QByteArray& bank2)
{
    // The compiled images are side A in both calls. The records of the two banks are then matched
    // as one list, so a key must not occur in both banks: the hash in diffImageRecords holds one
    // record per key.
    const image::DifferingRecords first = image::differingImageRecords(a.bank1, bank1);
    const image::DifferingRecords second = image::differingImageRecords(a.bank2, bank2);
    return diffImageRecords(first.a + second.a, first.b + second.b);
}

// These become member names of the top-level object in diffJson, next to "a", "b", "differences",
// "same" and "imagesProblem". A new part needs a key different from those, since inserting an
// existing name replaces its value.
const char* partKey(Part part)
{
    switch (part) {
    case Part::Communication:
        return "communication";
    case Part::DaliDevices:
        return "daliDevices";
    case Part::SetAccessRules:
        return "setAccessRules";
    case Part::Functions:
        return "functions";
    case Part::ReadRules:
        return "readRules";
    case Part::WriteRules:
        return "writeRules";
    case Part::Images:
        return "images";
    }
    return "";
}

// Fixed words for the JSON; the words for people come from diffKindText and follow the language.
const char* kindKey(Kind kind)
{
    switch (kind) {
    case Kind::Added:
        return "added";
    case Kind::Removed:
        return "removed";
    case Kind::Changed:
        return "changed";
    }
    return "";
}

// Model values in quotes, so that an empty text or a blank shows; the dump's texts as they are.
QString shown(const QString& value, bool quoted)
{
    if (quoted)
        return QLatin1Char('"') + value + QLatin1Char('"');
    // A field one record shows and the other does not.
    return value.isEmpty() ? QStringLiteral("-") : value;
}

} // namespace

// An item counts once however many of its fields changed. An images problem is not counted, so 0
// alone does not mean equal; same() tests both.
int ConfigurationDiff::count() const
{
    int n = 0;
    for (const DiffGroup& g : groups)
        n += int(g.items.size());
    return n;
}

// Each group is present even when it has no items, in the order of Part. The caller appends
// Images, which needs compiled or loaded banks.
QList<DiffGroup> diffModels(const ConfigurationReview& a, const ConfigurationReview& b)
{
    return {
        {Part::Communication, diffCommunication(a.parGen.data, b.parGen.data)},
        {Part::DaliDevices, diffDevices(a.dali.data.Devices, b.dali.data.Devices)},
        {Part::SetAccessRules, matchRules(setAccessViews(a.dali.data), setAccessViews(b.dali.data))},
        {Part::Functions, matchRules(functionViews(a.dali.data), functionViews(b.dali.data))},
        {Part::ReadRules,
            matchRules(
                bacnetViews(a.bacnet.data.ReadRows, a.bacnetType), bacnetViews(b.bacnet.data.ReadRows, b.bacnetType))},
        {Part::WriteRules,
            matchRules(bacnetViews(a.bacnet.data.WriteRows, a.bacnetType),
                bacnetViews(b.bacnet.data.WriteRows, b.bacnetType))},
    };
}

// Keys are expected to be unique within a list: of two equal keys in b the later index replaces
// the earlier, and the earlier record would be reported as added.
QList<ItemDifference> diffImageRecords(const QList<image::ImageRecord>& a, const QList<image::ImageRecord>& b)
{
    QHash<QString, int> inB;
    for (int i = 0; i < b.size(); ++i)
        inB.insert(b.at(i).key, i);
    QList<bool> matched(b.size(), false);
    QList<ItemDifference> items;
    for (const image::ImageRecord& ra : a) {
        const auto found = inB.constFind(ra.key);
        if (found == inB.cend()) {
            items.append({Kind::Removed, ra.title, 0, 0, {}});
            continue;
        }
        matched[*found] = true;
        const image::ImageRecord& rb = b.at(*found);
        ItemDifference d{Kind::Changed, ra.title, 0, 0, {}};
        // By label: a record may show a field in one image that the other leaves out.
        QList<QString> labels;
        // Labels run in A's order, followed by those only B has. A missing label reads as an empty
        // text: with x=1, y=2 in A and y=3, z=4 in B, the changes are x from 1 to empty, y from 2
        // to 3 and z from empty to 4. A label that is missing on one side and empty on the other
        // is no change.
        QHash<QString, QString> before;
        QHash<QString, QString> after;
        for (const auto& [label, text] : ra.fields) {
            labels.append(label);
            before.insert(label, text);
        }
        for (const auto& [label, text] : rb.fields) {
            if (!before.contains(label))
                labels.append(label);
            after.insert(label, text);
        }
        for (const QString& label : std::as_const(labels)) {
            if (before.value(label) != after.value(label))
                d.changes.append({label, before.value(label), after.value(label)});
        }
        if (!d.changes.isEmpty())
            items.append(d);
    }
    for (int j = 0; j < b.size(); ++j) {
        if (!matched.at(j))
            items.append({Kind::Added, b.at(j).title, 0, 0, {}});
    }
    return items;
}

// The model groups are filled before compiling, so a configuration that does not compile still
// gets its model differences.
ConfigurationDiff compareConfigurations(const QString& dirA, const QString& dirB, const LanguageTable& lang)
{
    ConfigurationDiff diff;
    diff.a = dirA;
    diff.b = dirB;
    const ConfigurationReview a = reviewConfiguration(dirA, lang);
    const ConfigurationReview b = reviewConfiguration(dirB, lang);
    diff.groups = diffModels(a, b);
    // What each review read is what compiles: every file is read once.
    const CompileResult imagesA
        = compileConfiguration(ConfigurationFiles::inFolder(dirA), a.models, image::systemDecimalSeparator(), &lang);
    const CompileResult imagesB
        = compileConfiguration(ConfigurationFiles::inFolder(dirB), b.models, image::systemDecimalSeparator(), &lang);
    // If both sides fail, only A's error is kept. The group is appended in either case, because
    // diffText prints the problem when it reaches the Images group.
    DiffGroup images{Part::Images, {}};
    if (!imagesA.ok)
        diff.imagesProblem = imagesA.error;
    else if (!imagesB.ok)
        diff.imagesProblem = imagesB.error;
    else
        images.items = diffImages(imagesA, imagesB.bank1, imagesB.bank2);
    diff.groups.append(images);
    return diff;
}

// Gives the Images group alone. The compiled side is A, so "added" means a record found only in
// the files of imagesDir.
ConfigurationDiff compareWithImages(const QString& configDir, const QString& imagesDir, const LanguageTable& lang)
{
    ConfigurationDiff diff;
    diff.a = configDir;
    diff.b = imagesDir;
    const CompileResult compiled
        = compileConfiguration(ConfigurationFiles::inFolder(configDir), image::systemDecimalSeparator(), &lang);
    const QDir dir(imagesDir);
    const image::ImageFileRead bank1
        = image::readImageFile(dir.filePath(QStringLiteral("bank1.bin")), image::ImageKind::Bank1);
    const image::ImageFileRead bank2
        = image::readImageFile(dir.filePath(QStringLiteral("bank2.bin")), image::ImageKind::Bank2);
    // The first failure wins, in the order compile, bank 1, bank 2; records are compared only when
    // all three succeeded.
    DiffGroup images{Part::Images, {}};
    if (!compiled.ok)
        diff.imagesProblem = compiled.error;
    else if (!bank1.ok)
        diff.imagesProblem = bank1.error;
    else if (!bank2.ok)
        diff.imagesProblem = bank2.error;
    else
        images.items = diffImages(compiled, bank1.bytes, bank2.bytes);
    diff.groups.append(images);
    return diff;
}

QString diffGroupTitle(Part part, const LanguageTable& lang)
{
    // Indexed by the value of Part, so it needs one entry per enumerator in the same order:
    // Part::Functions is 3 and takes the fourth title.
    static constexpr int kTitles[] = {CompareText::Communication, CompareText::DaliDevices, CompareText::SetAccessRules,
        CompareText::Functions, CompareText::ReadRules, CompareText::WriteRules, CompareText::Images};
    return trimBlanks(lang.text(kTitles[int(part)]));
}

QString diffKindText(Kind kind, const LanguageTable& lang)
{
    switch (kind) {
    case Kind::Added:
        return trimBlanks(lang.text(CompareText::Added));
    case Kind::Removed:
        return trimBlanks(lang.text(CompareText::Removed));
    case Kind::Changed:
        return trimBlanks(lang.text(CompareText::Changed));
    }
    return QString();
}

QString fieldChangeText(const FieldChange& change, Part part)
{
    // The files carry texts as entered; the images' fields are decoded texts.
    const bool quoted = part != Part::Images;
    // A communication change has no field name and starts with its value, as in "1" -> "2". An
    // image field present only in B reads like: z - -> 4.
    return (change.field.isEmpty() ? QString() : change.field + QLatin1Char(' '))
        + QStringLiteral("%1 -> %2").arg(shown(change.before, quoted), shown(change.after, quoted));
}

QString itemDifferenceText(const ItemDifference& item, Part part, const LanguageTable& lang)
{
    QString text = diffKindText(item.kind, lang) + QLatin1Char(' ') + item.item;
    // Rows 2 and 2 give (#2), rows 2 and 4 give (#2 -> #4). When only one is set, the sum is that
    // one, since the other is 0. Items without rows get no bracket.
    if (item.rowA && item.rowB)
        text += item.rowA == item.rowB ? QStringLiteral(" (#%1)").arg(item.rowA)
                                       : QStringLiteral(" (#%1 -> #%2)").arg(item.rowA).arg(item.rowB);
    else if (item.rowA || item.rowB)
        text += QStringLiteral(" (#%1)").arg(item.rowA + item.rowB);
    QStringList changes;
    for (const FieldChange& c : item.changes)
        changes.append(fieldChangeText(c, part));
    if (!changes.isEmpty())
        text += QStringLiteral(": ") + changes.join(QStringLiteral("; "));
    return text;
}

QString diffText(const ConfigurationDiff& diff, const LanguageTable& lang)
{
    QString out;
    for (const DiffGroup& g : diff.groups) {
        // Lets the Images group print its heading although it has no items.
        const bool problem = g.part == Part::Images && !diff.imagesProblem.isEmpty();
        if (g.items.isEmpty() && !problem)
            continue;
        out += diffGroupTitle(g.part, lang) + QLatin1Char('\n');
        // The language text is not trimmed here, so whatever separates it from the reason must be
        // part of it.
        if (problem)
            out += QStringLiteral("  ") + lang.text(CompareText::NotCompiled) + diff.imagesProblem + QLatin1Char('\n');
        for (const ItemDifference& item : g.items)
            out += QStringLiteral("  ") + itemDifferenceText(item, g.part, lang) + QLatin1Char('\n');
    }
    // Empty output means no items and no problem printed, which agrees with same() as long as the
    // Images group is in the list.
    if (out.isEmpty())
        out = trimBlanks(lang.text(CompareText::NoDifference)) + QLatin1Char('\n');
    return out;
}

// A compared part without differences gives an empty array, while a part not compared has no key
// at all, as with compareWithImages. An empty "images" array proves nothing by itself:
// "imagesProblem" may be set, and "same" is then false.
QJsonObject diffJson(const ConfigurationDiff& diff)
{
    QJsonObject o;
    o.insert(QStringLiteral("a"), QDir::toNativeSeparators(diff.a));
    o.insert(QStringLiteral("b"), QDir::toNativeSeparators(diff.b));
    o.insert(QStringLiteral("differences"), diff.count());
    o.insert(QStringLiteral("same"), diff.same());
    for (const DiffGroup& g : diff.groups) {
        QJsonArray items;
        for (const ItemDifference& item : g.items) {
            QJsonObject i{
                {QStringLiteral("kind"), QLatin1String(kindKey(item.kind))}, {QStringLiteral("item"), item.item}};
            if (item.rowA)
                i.insert(QStringLiteral("rowA"), item.rowA);
            if (item.rowB)
                i.insert(QStringLiteral("rowB"), item.rowB);
            QJsonArray changes;
            for (const FieldChange& c : item.changes)
                changes.append(QJsonObject{{QStringLiteral("field"), c.field}, {QStringLiteral("before"), c.before},
                    {QStringLiteral("after"), c.after}});
            if (!changes.isEmpty())
                i.insert(QStringLiteral("changes"), changes);
            items.append(i);
        }
        o.insert(QLatin1String(partKey(g.part)), items);
    }
    if (!diff.imagesProblem.isEmpty())
        o.insert(QStringLiteral("imagesProblem"), diff.imagesProblem);
    return o;
}

} // namespace tarvex
