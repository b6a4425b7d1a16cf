#include "dali/DaliChecks.h"

#include "common/text.h"
#include "dali/DaliGrids.h"

#include <QLocale>

#include <cmath>

namespace tarvex {

namespace {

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

bool containsIgnoringCase(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

// The message for a value whose event demands another condition.
int conditionMessage(const QString& requiredCondition)
{
    if (requiredCondition == daliConditions().at(1)) // "When Equal to Value"
        return 2564;
    if (requiredCondition == daliConditions().at(7)) // "NAND Logic with Value"
        return 2565;
    return 2566; // "AND Logic with Value"
}

} // namespace

QChar Get_Decimal_Separator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point == QLatin1String(",") || point == QLatin1String("."))
        return point.at(0);
    return QLatin1Char(',');
}

bool Is_Valid_Float(const QString& text, QChar separator)
{
    QString number = text;
    QLocale locale = QLocale::c();
    if (separator == QLatin1Char('.')) {
        number.replace(QLatin1Char(','), QLatin1Char('.'));
    } else {
        number.replace(QLatin1Char('.'), QLatin1Char(','));
        locale = QLocale(QLocale::German, QLocale::Germany);
    }
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    return ok && std::isfinite(value);
}

CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang, QChar decimalSeparator)
{
    // Functions: every row before the first empty Function; N is their count.
    const qsizetype functionCount = storedFunctionCount(data.Functions);
    for (qsizetype i = 0; i < functionCount; ++i) {
        const FunctionRule& f = data.Functions.at(i);
        const int row = int(i + 1);
        const QString condition = trimBlanks(f.Condition);
        if (condition.isEmpty())
            return functionFailure(lang, FunCol::Condition, 2550, {row});
        const QString value = trimBlanks(f.Value);
        if (const auto required = conditionForEvent(value)) {
            if (condition != *required)
                return functionFailure(lang, FunCol::Condition, conditionMessage(*required), {row});
        } else if (!Is_Valid_Float(value, decimalSeparator)) {
            return functionFailure(lang, FunCol::Value, 2551, {row});
        }
    }
    const qint64 n = functionCount;

    for (qsizetype i = 0; i < functionCount; ++i) {
        const QString& next = data.Functions.at(i).Next_Function;
        if (!trimBlanks(next).isEmpty() && !intInRange(next, 0, n))
            return functionFailure(lang, FunCol::Next_Function, 2552, {i + 1, n});
    }

    const qsizetype ruleCount = storedSetAccessCount(data.SetAccessRules);
    for (qsizetype i = 0; i < ruleCount; ++i) {
        const SetAccessRule& r = data.SetAccessRules.at(i);
        if (!r.Enable)
            continue;
        const qint64 row = i + 1;
        const QString type = trimBlanks(r.Type);
        if (trimBlanks(r.DeviceSensor) == kDaliDevice) {
            if (!containsIgnoringCase(daliDeviceTypes(), type))
                return ruleFailure(lang, RuleCol::Type, 2529, {row});
        } else if (!containsIgnoringCase(daliSensorTypes(), type)) {
            return ruleFailure(lang, RuleCol::Type, 2530, {row});
        }
        if (!intInRange(r.ChannelNumber, 0, 63))
            return ruleFailure(lang, RuleCol::ChannelNumber, 2531, {row});
        if (!intInRange(r.Instance, 0, 31))
            return ruleFailure(lang, RuleCol::Instance, 2532, {row});
        if (!intInRange(r.Command, 0, 255))
            return ruleFailure(lang, RuleCol::Command, 2536, {row});
        if (!intInRange(r.TimeSend, 0, 100000000))
            return ruleFailure(lang, RuleCol::TimeSend, 2533, {row});
        if (!intInRange(r.TimeOut, 0, 100000000))
            return ruleFailure(lang, RuleCol::TimeOut, 2534, {row});
        if (!trimBlanks(r.Function).isEmpty()) {
            const qint32 number = setAccessFunctionNumber(r.Function);
            if (number < 0 || number > n)
                return ruleFailure(lang, RuleCol::Function, 2553, {row, n});
        }
        if (!intInRange(r.Position, 0, kDaliPositionMax))
            return ruleFailure(lang, RuleCol::Position, 2535, {row, kDaliPositionMax});
    }
    return std::nullopt;
}

CheckResult checkDaliAccess(const DaliAccessData& data, const LanguageTable& lang)
{
    return checkDaliAccess(data, lang, Get_Decimal_Separator());
}

} // namespace tarvex
