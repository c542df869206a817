/*
 * Reads a DDX history from a script's Array(...) literal. Rows are split at "]," and read from the
 * last back to the first, stopping at the first that fails. The result is the trailing run of
 * readable rows, newest-last order reversed. Each row gives a dashless date, price, DDX, DDY, DDZ
 * and a label built from fields 2 to 17.
 */
#include "ddx_history_reader.h"

#include "ddx_number.h"

#include "text_cut.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace
{

constexpr int kFieldCount = 18;

std::optional<DdxHistoryDay> readRow(const QString &row)
{
    const QStringList f = row.split(QLatin1Char(','));
    // Fields 0 to 17 are read below, so a shorter row is unreadable and ends the scan.
    if (f.size() < kFieldCount)
        return std::nullopt;
    const auto price = DdxNumber(f.at(2));
    const auto ddx = DdxNumber(f.at(5));
    const auto ddy = DdxNumber(f.at(6));
    const auto ddz = DdxNumber(f.at(7));
    if (!price || !ddx || !ddy || !ddz)
        return std::nullopt;

    DdxHistoryDay day;
    // Example: a first field ["YYYY-MM-DD" loses its two leading characters, then its closing
    // quote, then its dashes, leaving YYYYMMDD.
    QString date = f.at(0).mid(2);
    const qsizetype quote = date.indexOf(QLatin1Char('"'));
    if (quote >= 0)
        date.remove(quote, 1);
    day.date = date.remove(QLatin1Char('-'));
    day.price = *price;
    day.ddx = *ddx;
    day.ddy = *ddy;
    day.ddz = *ddz;

    // The label's date keeps its dashes: the first '[' and every quote are removed, giving
    // YYYY-MM-DD.
    QString dashed = f.at(0);
    const qsizetype bracket = dashed.indexOf(QLatin1Char('['));
    if (bracket >= 0)
        dashed.remove(bracket, 1);
    dashed.remove(QLatin1Char('"'));
    QStringList parts;
    parts << dashed;
    for (int i = 2; i <= 9; ++i)
        parts << f.at(i);
    for (int i = 10; i <= 17; ++i)
        parts << f.at(i) + QLatin1Char('%');
    // One pass over the format, so a value that itself holds "%1" stays as it is.
    const QStringList &p = parts;
    day.label = QStringLiteral("%1 价格：%2 换手率：%3 量比：%4 DDX：%5 DDY：%6 DDZ：%7 DDX60：%8 DDY60：%9 "
                               "#特大买：%10 特大卖：%11 大买：%12 大卖：%13 中单买：%14 中单卖：%15 "
                               "小单买：%16 小单卖：%17")
                    .arg(p.at(0), p.at(1), p.at(2), p.at(3), p.at(4), p.at(5), p.at(6), p.at(7), p.at(8), p.at(9), p.at(10), p.at(11), p.at(12), p.at(13), p.at(14), p.at(15), p.at(16));
    return day;
}

} // namespace

std::vector<DdxHistoryDay> ReadDdxHistory(const QString &script)
{
    std::vector<DdxHistoryDay> days;
    const QString inner = CutBetween(script, QStringLiteral("Array("), QStringLiteral(");"));
    if (inner.isEmpty())
        return days;
    // The added comma lets the last row end in "]," like the others: "[a],[b]" becomes "[a],[b],"
    // and splits into "[a", "[b" and an empty piece.
    QStringList rows = QString(inner + QLatin1Char(',')).split(QStringLiteral("],"));
    rows.removeLast(); // the piece after the last row is empty
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        std::optional<DdxHistoryDay> day = readRow(rows.at(i));
        if (!day)
            break;
        days.push_back(std::move(*day));
    }
    return days;
}
