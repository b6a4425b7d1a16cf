/*
 * Shapes the three DALI grids from the column tables, copies settings and rules into their cells
 * and back, and keeps references to functions right when function rows move. Data goes in through
 * the fill functions and comes out through dataFromGrids; row 0 holds the headers, so list entry i
 * is row i + 1 both ways. A function is known only by its row number, so its row must be deleted
 * or inserted with deleteFunctionRow or insertFunctionRow, which move the row, renumber both kinds
 * of reference and then rewrite the labels. closeFunctionGap takes the same path.
 */
#include "dali/DaliGrids.h"

#include "common/text.h"
#include "dali/DaliTexts.h"
#include "lang/LanguageTable.h"
#include "tables/KeyGaps.h"
#include "tables/RowRoutines.h"

namespace tarvex {

namespace {

// A negative index gives an empty text instead of being skipped, so the list stays in step with
// the columns: {2500, -1, 2502} gives three texts, the middle one empty.
template <class Indexes> QStringList textsOf(const LanguageTable& lang, const Indexes& indexes)
{
    QStringList list;
    for (int i : indexes)
        list.append(i < 0 ? QString() : lang.text(i));
    return list;
}

// Text field i of a rule is column RuleCol::DeviceSensor + i (Enable, column 1, is a check box);
// field i of a function is column FunCol::Function + i.

} // namespace

void setUpDeviceGrid(Grid& devices)
{
    applyColumns(devices, kDeviceColumns);
}

void setUpSetAccessGrid(Grid& setAccess)
{
    applyColumns(setAccess, kSetAccessColumns);
    setAccess.setColumnKind(RuleCol::Kept, ColumnKind::Text);
    setAccess.setColumnHidden(RuleCol::Kept, true);
    setAccess.numberRows();
}

void setUpFunctionGrid(Grid& functions)
{
    applyColumns(functions, kFunctionColumns);
    functions.setColumnHidden(FunCol::Kept, true);
    functions.numberRows();
}

const QList<int>& deviceHeadingTexts()
{
    static const QList<int> texts = columnHeadings(kDeviceColumns, kDeviceLabelHeading);
    return texts;
}

const QList<int>& setAccessHeadingTexts()
{
    static const QList<int> texts = columnHeadings(kSetAccessColumns, kSetAccessNumberHeading);
    return texts;
}

const QList<int>& functionHeadingTexts()
{
    static const QList<int> texts = columnHeadings(kFunctionColumns, kFunctionNumberHeading);
    return texts;
}

void setDeviceGridTexts(Grid& devices, const LanguageTable& lang)
{
    Grid::Batch batch(devices);
    devices.setHeaders(textsOf(lang, deviceHeadingTexts()));
    for (int r = 1; r < devices.rowCount(); ++r)
        devices.setText(r, DeviceCol::Label, lang.text(DaliText::DeviceName + r - 1)); // row r: short address r - 1
}

void setSetAccessHeaders(Grid& setAccess, const LanguageTable& lang)
{
    setAccess.setHeaders(textsOf(lang, setAccessHeadingTexts()));
}

void setFunctionHeaders(Grid& functions, const LanguageTable& lang)
{
    functions.setHeaders(textsOf(lang, functionHeadingTexts()));
}

QStringList setAccessHints(const LanguageTable& lang)
{
    return textsOf(lang, columnHints(kSetAccessColumns));
}

QStringList functionHints(const LanguageTable& lang)
{
    return textsOf(lang, columnHints(kFunctionColumns));
}

// The Type list is chosen from the row's Dev/Sen cell at the moment of asking, so it follows that
// cell. The Function list comes from the caller, since it depends on another table.
QStringList setAccessItems(const Grid& setAccess, int row, int column, const QStringList& selFunct)
{
    switch (column) {
    case RuleCol::Type: {
        const QString kind = setAccess.text(row, RuleCol::DeviceSensor);
        if (kind == kDaliDevice)
            return daliDeviceTypes();
        if (kind == kDaliSensor)
            return daliSensorTypes();
        return {};
    }
    case RuleCol::Function:
        return selFunct;
    default: // a fixed list, where the column has one
        // The range test comes first because the column table has neither the row number nor Kept;
        // items is null for a column without a fixed list, such as Position.
        if (column > RuleCol::Number && column < RuleCol::Kept && columnAt(kSetAccessColumns, column).items)
            return columnAt(kSetAccessColumns, column).items();
        return {};
    }
}

void setDeviceCells(Grid& devices, int row, const DaliDeviceSettings& settings)
{
    // The static_assert on this table lets a column have exactly one of flag and text, so a null
    // flag means text can be used without a test.
    for (const DeviceColumn& c : kDeviceColumns) {
        if (c.flag)
            devices.setChecked(row, c.column, settings.*c.flag);
        else
            devices.setText(row, c.column, settings.*c.text);
    }
}

DaliDeviceSettings deviceFromCells(const Grid& devices, int row)
{
    DaliDeviceSettings settings;
    for (const DeviceColumn& c : kDeviceColumns) {
        if (c.flag)
            settings.*c.flag = devices.isChecked(row, c.column);
        else
            settings.*c.text = devices.text(row, c.column);
    }
    return settings;
}

void fillDeviceGrid(Grid& devices, const DaliDevices& settings)
{
    Grid::Batch batch(devices);
    for (int n = 0; n < kDaliDeviceCount; ++n)
        setDeviceCells(devices, n + 1, settings[n]);
}

void fillSetAccessGrid(Grid& setAccess, const QList<SetAccessRule>& rules)
{
    Grid::Batch batch(setAccess);
    setAccess.numberRows();
    setAccess.unlockAll();
    for (int r = 1; r < setAccess.rowCount(); ++r) {
        setAccess.clearRow(r);
        setAccess.setChecked(r, RuleCol::Enable, true);
    }
    // With 257 grid rows, the rule at index 255 lands in row 256, the last one; index 256 ends the
    // loop.
    for (int i = 0; i < rules.size() && i + 1 < setAccess.rowCount(); ++i) {
        const SetAccessRule& rule = rules.at(i);
        setAccess.setChecked(i + 1, RuleCol::Enable, rule.Enable);
        for (int f = 0; f < SetAccessRule::kTextFieldCount; ++f)
            setAccess.setText(i + 1, RuleCol::DeviceSensor + f, rule.textField(f));
        // The attributes without a column are packed into the hidden cell here and unpacked by
        // rulesFromGrid; without this line they would be lost at the next read.
        setAccess.setText(i + 1, RuleCol::Kept, keptToCell(rule.kept));
    }
}

void fillFunctionGrid(Grid& functions, const QList<FunctionRule>& rules)
{
    Grid::Batch batch(functions);
    functions.numberRows();
    for (int r = 1; r < functions.rowCount(); ++r)
        functions.clearRow(r);
    for (int i = 0; i < rules.size() && i + 1 < functions.rowCount(); ++i) {
        for (int f = 0; f < FunctionRule::kFieldCount; ++f)
            functions.setText(i + 1, FunCol::Function + f, rules.at(i).field(f));
        functions.setText(i + 1, FunCol::Kept, keptToCell(rules.at(i).kept));
    }
}

DaliDevices devicesFromGrid(const Grid& devices)
{
    DaliDevices result{};
    for (int n = 0; n < kDaliDeviceCount; ++n)
        result[n] = deviceFromCells(devices, n + 1);
    return result;
}

QList<SetAccessRule> rulesFromGrid(const Grid& setAccess)
{
    QList<SetAccessRule> rules;
    for (int r = 1; r < setAccess.rowCount(); ++r) {
        SetAccessRule rule;
        rule.Enable = setAccess.isChecked(r, RuleCol::Enable);
        for (int f = 0; f < SetAccessRule::kTextFieldCount; ++f)
            rule.textField(f) = setAccess.text(r, RuleCol::DeviceSensor + f);
        rule.kept = keptFromCell(setAccess.text(r, RuleCol::Kept));
        rules.append(rule);
    }
    return rules;
}

// Empty rows must stay in the list, since a function's number is its row: dropping an empty row 2
// would turn function 3 into function 2 under references that still say 3.
QList<FunctionRule> functionsFromGrid(const Grid& functions)
{
    QList<FunctionRule> rules;
    for (int r = 1; r < functions.rowCount(); ++r) {
        FunctionRule rule;
        for (int f = 0; f < FunctionRule::kFieldCount; ++f)
            rule.field(f) = functions.text(r, FunCol::Function + f);
        rule.kept = keptFromCell(functions.text(r, FunCol::Kept));
        rules.append(rule);
    }
    return rules;
}

DaliAccessData dataFromGrids(const Grid& devices, const Grid& setAccess, const Grid& functions)
{
    DaliAccessData data;
    data.Devices = devicesFromGrid(devices);
    data.SetAccessRules = rulesFromGrid(setAccess);
    data.Functions = functionsFromGrid(functions);
    return data;
}

void setConditionForEvent(Grid& functions, const QString& event, int row)
{
    if (const auto condition = conditionForEvent(event))
        functions.setText(row, FunCol::Condition, *condition);
}

namespace {

// True when a Set Access Function text is the label of function k, "k - <mnemonic>" (the
// mnemonic may be empty), and not a bare number.
bool isLabelOf(const QString& text, qint32 k)
{
    // Leading blanks and control characters are passed over. For k = 3, "3 - Lamp" is a label,
    // while "3" is not, nor is "03 - Lamp", because the number must be spelled as QString::number
    // writes it.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() <= 0x20)
        ++i;
    return QStringView(text).mid(i).startsWith(QString::number(k) + QStringLiteral(" -"));
}

// Renumbers every reference: map(k) gives the new number of function k, 0 for none.
template <typename Map> void renumberReferences(Grid& functions, Grid& setAccess, Map map)
{
    // Must run after the rows have moved, because the relabelling at the end reads each mnemonic
    // from the function's new row. Each cell is visited once, so a reference is mapped once.
    Grid::Batch functionBatch(functions);
    Grid::Batch ruleBatch(setAccess);
    for (int r = 1; r < functions.rowCount(); ++r) {
        const QString next = functions.text(r, FunCol::Next_Function);
        const qint32 k = checkInt(next);
        // A number that map leaves alone is not rewritten, so its text keeps the form it was typed
        // in.
        if (k > 0 && map(k) != k)
            functions.setText(r, FunCol::Next_Function, QString::number(map(k)));
    }
    for (int r = 1; r < setAccess.rowCount(); ++r) {
        const QString text = setAccess.text(r, RuleCol::Function);
        const qint32 k = setAccessFunctionNumber(text);
        if (k <= 0 || map(k) == k)
            continue;
        // A label gets its new number (relabelled below); a bare number stays bare.
        const bool label = isLabelOf(text, k);
        // With row 3 deleted, "5 - Lamp" becomes "4 - " and the relabelling adds the mnemonic of
        // the new row 4, while a bare "5" becomes "4". A reference to function 3 itself turns into
        // kNoFunction, label or not.
        const QString renumbered = QString::number(map(k)) + (label ? QStringLiteral(" - ") : QString());
        setAccess.setText(r, RuleCol::Function, map(k) == 0 ? kNoFunction : renumbered);
    }
    relabelFunctionReferences(functions, setAccess);
}

} // namespace

void deleteFunctionRow(Grid& functions, Grid& setAccess, int row)
{
    // Without this guard, a row that is no data row would still renumber the references.
    if (!functions.isDataRow(row))
        return;
    deleteGridRow(row, functions);
    // For row 5: 4 stays 4, 5 becomes 0 and 6 becomes 5.
    renumberReferences(functions, setAccess, [row](int k) { return k == row ? 0 : k > row ? k - 1 : k; });
}

void insertFunctionRow(Grid& functions, Grid& setAccess, int row)
{
    if (!functions.isDataRow(row))
        return;
    const int last = functions.rowCount() - 1;
    insertGridRow(row, functions, false);
    // With 250 functions and row 10: 9 stays, 10 becomes 11, 249 becomes 250, and 250 becomes 0,
    // since its row falls off the end. The >= also clears a number beyond the table.
    renumberReferences(functions, setAccess, [row, last](int k) { return k < row ? k : k >= last ? 0 : k + 1; });
}

namespace {

template <typename Wanted> void relabelReferences(const Grid& functions, Grid& setAccess, Wanted wanted)
{
    Grid::Batch batch(setAccess);
    for (int r = 1; r < setAccess.rowCount(); ++r) {
        const QString text = setAccess.text(r, RuleCol::Function);
        const qint32 k = setAccessFunctionNumber(text);
        // A cell may hold a number past the table, so isDataRow guards the read of the mnemonic
        // below; 0 is no function and has no label to renew.
        if (k <= 0 || !functions.isDataRow(k) || !wanted(k))
            continue;
        if (!isLabelOf(text, k))
            continue; // a bare number: not a label
        const QString label = QString::number(k) + QStringLiteral(" - ") + functions.text(k, FunCol::Mnemonic);
        if (text != label)
            setAccess.setText(r, RuleCol::Function, label);
    }
}

} // namespace

void relabelFunctionReferences(const Grid& functions, Grid& setAccess)
{
    relabelReferences(functions, setAccess, [](int) { return true; });
}

void relabelFunctionReferences(const Grid& functions, Grid& setAccess, const QSet<int>& functionRows)
{
    if (!functionRows.isEmpty())
        relabelReferences(functions, setAccess, [&functionRows](int k) { return functionRows.contains(k); });
}

bool setAccessRowHasKey(const Grid& setAccess, int row)
{
    // A rule holding only its key field is enough for setAccessHasKey, and asking it keeps one
    // definition of a key for grid and model.
    SetAccessRule rule;
    rule.DeviceSensor = setAccess.text(row, RuleCol::DeviceSensor);
    return setAccessHasKey(rule);
}

bool functionRowHasKey(const Grid& functions, int row)
{
    FunctionRule function;
    function.Function = functions.text(row, FunCol::Function);
    return functionHasKey(function);
}

void closeSetAccessGap(Grid& setAccess)
{
    Grid::Batch batch(setAccess);
    closeKeyGaps(
        setAccess, [&setAccess](int row) { return setAccessRowHasKey(setAccess, row); },
        [&setAccess](int row) { deleteRuleRow(setAccess, row, true); });
}

void closeFunctionGap(Grid& functions, Grid& setAccess)
{
    // These batches span the whole closing; deleteFunctionRow opens its own inside them. Each
    // delete renumbers before it returns, so when two empty rows above function 4 go, a reference
    // to 4 becomes 3 and then 2.
    Grid::Batch functionBatch(functions);
    Grid::Batch ruleBatch(setAccess);
    closeKeyGaps(
        functions, [&functions](int row) { return functionRowHasKey(functions, row); },
        [&functions, &setAccess](int row) { deleteFunctionRow(functions, setAccess, row); });
}

} // namespace tarvex
