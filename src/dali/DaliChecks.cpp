#include "dali/DaliChecks.h"

#include "common/text.h"
#include "dali/DaliGrids.h"
#include "dali/DaliTexts.h"
#include "lang/LanguageTable.h"
#include "pargen/ParGenTexts.h"

#include <QLocale>

#include <cfloat>
#include <cmath>

namespace tarvex {

namespace {

// The list must hold at least the row number, because its first element is read without a test.
// With {4, 12} the failure points at row 4 and both numbers go to fillNumbers for the message
// text.
CheckFailure failure(
    const LanguageTable& lang, RuleTable table, int column, int index, std::initializer_list<qint64> numbers)
{
    // The row number is always the first number of the message.
    return {index, fillNumbers(lang.text(index), numbers), table, int(*numbers.begin()), column};
}

CheckFailure functionFailure(const LanguageTable& lang, int column, int index, std::initializer_list<qint64> numbers)
{
    return failure(lang, RuleTable::DaliFunctions, column, index, numbers);
}

CheckFailure ruleFailure(const LanguageTable& lang, int column, int index, std::initializer_list<qint64> numbers)
{
    return failure(lang, RuleTable::DaliSetAccess, column, index, numbers);
}

// A refused cell with its column's own message (the column table's fault).
CheckFailure functionFault(const LanguageTable& lang, int column, std::initializer_list<qint64> numbers)
{
    return functionFailure(lang, column, columnAt(kFunctionColumns, column).fault, numbers);
}

CheckFailure ruleFault(const LanguageTable& lang, int column, std::initializer_list<qint64> numbers)
{
    return ruleFailure(lang, column, columnAt(kSetAccessColumns, column).fault, numbers);
}

// Compares whole entries, not parts of them; only the letter case is ignored.
bool containsIgnoringCase(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

// The messages that are no column's own (a column's own is its table entry's fault).
constexpr int kConditionEmpty = 2550;
constexpr int kConditionNotListed = 2568;
constexpr int kDeviceTypeNotListed = 2529;
constexpr int kSensorTypeNotListed = 2530;
constexpr int kEventNotListed = 720; // the Event, which no column shows

// The message for a value whose event demands another condition.
int conditionMessage(const QString& requiredCondition)
{
    // The conditions are picked by position, so reordering daliConditions() would silently attach
    // the wrong messages.
    if (requiredCondition == daliConditions().at(1)) // "When Equal to Value"
        return 2564;
    if (requiredCondition == daliConditions().at(7)) // "NAND Logic with Value"
        return 2565;
    return 2566; // "AND Logic with Value"
}

} // namespace

QChar userDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point == QLatin1String(",") || point == QLatin1String("."))
        return point.at(0);
    return QLatin1Char(',');
}

std::optional<double> parseDecimal(const QString& text, QChar decimalSeparator)
{
    const QChar point = decimalSeparator == QLatin1Char('.') ? QLatin1Char('.') : QLatin1Char(',');
    const QChar other = point == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    QString t = trimBlanks(text);
    // With "," as separator "1.5" becomes "1,5" and is read as 1.5. "1.234,5" becomes "1,234,5";
    // reading stops at the second comma, and the test for leftover characters refuses it.
    t.replace(other, point);

    QString plain; // the number in C-locale form
    plain.reserve(t.size());
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Takes ASCII digits only, and tests the bound first so that it may be asked about the
    // position just past the end.
    auto isDigit = [&](qsizetype k) { return k < n && t.at(k) >= QLatin1Char('0') && t.at(k) <= QLatin1Char('9'); };
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        plain += t.at(i++);
    int digits = 0;
    while (isDigit(i)) {
        plain += t.at(i++);
        ++digits;
    }
    if (i < n && t.at(i) == point) {
        plain += QLatin1Char('.');
        ++i;
        while (isDigit(i)) {
            plain += t.at(i++);
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so "5," and ",5" get past this test
    // while "-" and "," do not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
            plain += t.at(i++);
        // An exponent mark needs at least one digit after its optional sign: "2e" and "2e+" are
        // refused.
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i))
            plain += t.at(i++);
    }
    if (i != n)
        return std::nullopt;
    bool ok = false;
    // The text was rebuilt with "." as its point, so the C locale reads it the same way on every
    // system. A well-formed text such as "1e999" still fails here because no double can hold it.
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isValidFloat(const QString& text, QChar separator)
{
    const auto value = parseDecimal(text, separator);
    return value && std::fabs(*value) <= double(FLT_MAX);
}

std::optional<float> functionValueOf(const QString& text, QChar separator)
{
    const QString trimmed = trimBlanks(text);
    // Event names are tried before numbers, the same order as in checkDaliAccess.
    if (const auto event = eventValue(trimmed))
        return event;
    // isValidFloat(), with the number it reads kept.
    const auto value = parseDecimal(trimmed, separator);
    // The range must be tested before the cast, since converting a double outside the range of
    // float is undefined in C++.
    if (!value || std::fabs(*value) > double(FLT_MAX))
        return std::nullopt;
    return float(*value);
}

CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang, QChar decimalSeparator)
{
    // Functions: every row before the first empty Function; N is their count.
    const qsizetype functionCount = storedFunctionCount(data.Functions);
    for (qsizetype i = 0; i < functionCount; ++i) {
        const FunctionRule& f = data.Functions.at(i);
        const int row = int(i + 1);
        if (!daliFunctionNames().contains(trimBlanks(f.Function)))
            return functionFault(lang, FunCol::Function, {row});
        const QString condition = trimBlanks(f.Condition);
        if (condition.isEmpty())
            return functionFailure(lang, FunCol::Condition, kConditionEmpty, {row});
        if (!daliConditions().contains(condition))
            return functionFailure(lang, FunCol::Condition, kConditionNotListed, {row});
        const QString value = trimBlanks(f.Value);
        if (const auto required = conditionForEvent(value)) {
            if (condition != *required)
                return functionFailure(lang, FunCol::Condition, conditionMessage(*required), {row});
        } else if (!isValidFloat(value, decimalSeparator)) {
            return functionFault(lang, FunCol::Value, {row});
        }
        const QString channel = trimBlanks(f.Channel);
        if (!channel.isEmpty() && !daliChannels().contains(channel))
            return functionFault(lang, FunCol::Channel, {row});
        if (!trimBlanks(f.Val).isEmpty() && !intInRange(f.Val, 0, 255))
            return functionFault(lang, FunCol::Val, {row});
    }
    const qint64 n = functionCount;

    for (qsizetype i = 0; i < functionCount; ++i) {
        const QString& next = data.Functions.at(i).Next_Function;
        if (!trimBlanks(next).isEmpty() && !intInRange(next, 0, n))
            return functionFault(lang, FunCol::Next_Function, {i + 1, n});
    }

    const qsizetype ruleCount = storedSetAccessCount(data.SetAccessRules);
    for (qsizetype i = 0; i < ruleCount; ++i) {
        const SetAccessRule& r = data.SetAccessRules.at(i);
        if (!r.Enable)
            continue;
        const qint64 row = i + 1;
        const QString kind = trimBlanks(r.DeviceSensor);
        if (kind != kDaliDevice && kind != kDaliSensor)
            return ruleFault(lang, RuleCol::DeviceSensor, {row});
        const bool sensor = kind == kDaliSensor;
        const QString type = trimBlanks(r.Type);
        if (!sensor) {
            if (!containsIgnoringCase(daliDeviceTypes(), type))
                return ruleFailure(lang, RuleCol::Type, kDeviceTypeNotListed, {row});
        } else if (!containsIgnoringCase(daliSensorTypes(), type)) {
            return ruleFailure(lang, RuleCol::Type, kSensorTypeNotListed, {row});
        }
        if (!intInRange(r.ChannelNumber, 0, 63))
            return ruleFault(lang, RuleCol::ChannelNumber, {row});
        if (!intInRange(r.Instance, 0, 31))
            return ruleFault(lang, RuleCol::Instance, {row});
        if (!intInRange(r.Command, 0, 255))
            return ruleFault(lang, RuleCol::Command, {row});
        if (!intInRange(r.TimeSend, 0, 100000000))
            return ruleFault(lang, RuleCol::TimeSend, {row});
        if (!intInRange(r.TimeOut, 0, 100000000))
            return ruleFault(lang, RuleCol::TimeOut, {row});
        if (!trimBlanks(r.Function).isEmpty()) {
            const qint32 number = setAccessFunctionNumber(r.Function);
            if (number < 0 || number > n)
                return ruleFault(lang, RuleCol::Function, {row, n});
        }
        if (!intInRange(r.Position, 0, kDaliPositionMax))
            return ruleFault(lang, RuleCol::Position, {row, kDaliPositionMax});
        // A device's Num Bytes does not reach the device; a sensor's is its value's size.
        if (sensor && !sensorNumBytes(r.NumBytes))
            return ruleFault(lang, RuleCol::NumBytes, {row});
        // The Event, which no column shows, is the event code of the rule word's ten bits.
        if (const std::optional<QString> event = setAccessEvent(r)) {
            const std::optional<qint32> code = setAccessEventCode(*event);
            if (!code || *code < 0 || *code > kDaliEventCodeMax)
                return ruleFailure(lang, RuleCol::Number, kEventNotListed, {row, kDaliEventCodeMax});
        }
    }
    return std::nullopt;
}

QList<TableGap> daliGaps(const DaliAccessData& data, const LanguageTable& lang)
{
    QList<TableGap> gaps;
    // The key columns' headings: Function (Functions) and Dev/Sen (Set Access).
    const int functionHeading = columnAt(kFunctionColumns, FunCol::Function).heading;
    const int devSenHeading = columnAt(kSetAccessColumns, RuleCol::DeviceSensor).heading;
    if (const KeyGap gap = functionGap(data.Functions); gap.found())
        gaps.append({RuleTable::DaliFunctions, gap, lang.text(DaliText::FunctionsPage), lang.text(functionHeading)});
    if (const KeyGap gap = setAccessGap(data.SetAccessRules); gap.found())
        gaps.append({RuleTable::DaliSetAccess, gap, lang.text(DaliText::SetAccessPage), lang.text(devSenHeading)});
    return gaps;
}

CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang)
{
    return checkDaliAccess(data, lang, userDecimalSeparator());
}

QString dali2OffWarning(const DaliAccessData& data, bool dali2Enabled, const LanguageTable& lang)
{
    if (dali2Enabled || (storedSetAccessCount(data.SetAccessRules) == 0 && storedFunctionCount(data.Functions) == 0))
        return {};
    return fillTexts(lang.text(DaliText::Dali2Off), {lang.text(ParGenText::EnableDali2), lang.text(ParGenText::Title)});
}

} // namespace tarvex
