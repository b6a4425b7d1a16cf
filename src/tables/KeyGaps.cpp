#include "tables/KeyGaps.h"

#include "lang/LanguageTable.h"

namespace tarvex {

namespace {
constexpr int kTextGap = 976;
constexpr int kTextGapOne = 979; // one rule below: no plural to build
constexpr int kTextGapYes = 977;
constexpr int kTextGapNo = 978;
} // namespace

QString keyGapMessage(const LanguageTable& lang, const TableGap& gap)
{
    QString text = gap.gap.rulesBelow == 1 ? fillNumbers(lang.text(kTextGapOne), {gap.gap.emptyRow})
                                           : fillNumbers(lang.text(kTextGap), {gap.gap.emptyRow, gap.gap.rulesBelow});
    text.replace(QStringLiteral("%s"), gap.keyColumn);
    return gap.tableName + QStringLiteral(": ") + text;
}

QString keyGapQuestion(const LanguageTable& lang, const TableGap& gap)
{
    return keyGapMessage(lang, gap) + QStringLiteral("\n\n") + lang.text(kTextGapYes) + QLatin1Char('\n')
        + lang.text(kTextGapNo);
}

void closeKeyGaps(
    const Grid& table, const std::function<bool(int row)>& hasKey, const std::function<void(int row)>& deleteRow)
{
    int last = table.rowCount() - 1;
    while (last >= 1 && !hasKey(last))
        --last;
    // Each removal moves the rows below up by one, so the last row with a key moves with them.
    for (int r = 1; r < last;) {
        if (hasKey(r)) {
            ++r;
            continue;
        }
        deleteRow(r);
        --last;
    }
}

} // namespace tarvex
