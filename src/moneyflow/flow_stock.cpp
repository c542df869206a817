/*
 * Turns one stock's living money-flow rows into chart points, history days and an HTML card, and
 * builds the request that fetches those rows. FlowSecid maps an "SH"/"SZ" code to the service's
 * id, and FetchStockFlow refuses a code without one before any fetch is made. Each reader goes
 * through the rows in order and skips a row whose needed cells FlowNumber reads as gaps, so the
 * output keeps row order but not row positions. The card walks back from the newest row that has a
 * main figure.
 */
#include "flow_stock.h"

#include "flow_series.h"
#include "living_fetch.h"

#include <algorithm>
#include <cmath>

namespace
{

// "2024-01-05 09:31" -> "09:31"
QString clockOf(const QString &time)
{
    // section(' ', -1) takes the last space-separated part, so a time with no date passes through
    // whole; left(5) drops any seconds, so "09:31:00" gives "09:31".
    return time.trimmed().section(QLatin1Char(' '), -1).left(5);
}

QString fixed2(double v)
{
    return QString::number(v, 'f', 2);
}

} // namespace

QString FlowSecid(const QString &marketCode)
{
    // The code is whatever follows the two-letter market prefix. It must be six ASCII digits in an
    // eight-character text, so "sh600000" gives "1.600000" while "SH60000A" and "SH6000001" give
    // "".
    const QString code = marketCode.mid(2);
    if (marketCode.size() != 8 || code.size() != 6 || !std::all_of(code.begin(), code.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return QString();
    const QString market = marketCode.left(2).toUpper();
    if (market == QLatin1String("SH"))
        return QStringLiteral("1.") + code;
    if (market == QLatin1String("SZ"))
        return QStringLiteral("0.") + code;
    return QString();
}

LivingReply FetchStockFlow(const QString &requestName, const QString &marketCode)
{
    const QString secid = FlowSecid(marketCode);
    // An unknown code ends here as Failed, the same status a failed fetch gives, so the service is
    // never asked about it.
    if (secid.isEmpty()) {
        LivingReply none;
        none.status = LivingStatus::Failed;
        none.why = QStringLiteral("无此代码");
        return none;
    }
    return FetchLiving(requestName, {{QStringLiteral("secid"), secid}});
}

QString FlowIntradayNames()
{
    return QStringLiteral(
        "价格|主力净流入(万元)|超大单净流入(万元)|大单净流入(万元)|中单净流入(万元)|小单净流入(万元)");
}

QString DdxIntradayNames()
{
    return QStringLiteral("价格|DDX|特大单差|大单差|中单差|小单差");
}

std::vector<DdxIntradayPoint> FlowPricePoints(const QList<QStringList> &rows)
{
    std::vector<DdxIntradayPoint> out;
    out.reserve(size_t(rows.size()));
    for (const QStringList &row : rows)
        if (const std::optional<double> price = FlowNumber(row.value(1)))
            out.push_back({0, *price, clockOf(row.value(0))});
    return out;
}

std::vector<DdxIntradayPoint> FlowMainPoints(const QList<QStringList> &rows)
{
    std::vector<DdxIntradayPoint> out;
    out.reserve(size_t(rows.size()));
    for (const QStringList &row : rows)
        if (const std::optional<double> main = FlowNumber(row.value(1)))
            out.push_back({1, *main, QString()});
    return out;
}

std::vector<DdxIntradayPoint> FlowOrderPoints(const QList<QStringList> &rows)
{
    std::vector<DdxIntradayPoint> out;
    // Each row gives either four points or none.
    out.reserve(size_t(rows.size()) * 4);
    for (const QStringList &row : rows) {
        std::optional<double> v[4];
        bool whole = true;
        for (int k = 0; k < 4 && whole; ++k)
            whole = (v[k] = FlowNumber(row.value(2 + k))).has_value();
        if (!whole)
            continue;
        for (int k = 0; k < 4; ++k)
            out.push_back({k, *v[k], k == 0 ? clockOf(row.value(0)) : QString()});
    }
    return out;
}

std::vector<DdxHistoryDay> FlowHistoryDays(const QList<QStringList> &rows, int days)
{
    std::vector<DdxHistoryDay> out;
    for (const QStringList &row : rows) {
        // A day needs both the main figure (column 1) and the close (column 6). Gaps in columns 2
        // and 3 become 0 for ddy and ddz rather than dropping the day.
        const std::optional<double> main = FlowNumber(row.value(1));
        const std::optional<double> close = FlowNumber(row.value(6));
        if (!main || !close)
            continue;
        DdxHistoryDay day;
        // "2024-01-05" becomes "20240105".
        day.date = QString(row.value(0)).remove(QLatin1Char('-'));
        day.price = *close;
        day.ddx = *main;
        day.ddy = FlowNumber(row.value(2)).value_or(0);
        day.ddz = FlowNumber(row.value(3)).value_or(0);
        // An empty cell shows as "-" in the label. The label is filled by a single multi-argument
        // arg(), so a "%" inside a cell is not filled in again.
        const auto cell = [&](int i) { return row.value(i).isEmpty() ? QStringLiteral("-") : row.value(i); };
        day.label =
            QStringLiteral(
                "%1 收盘价：%2 涨跌幅：%3% 主力净流入：%4万 主力净占比：%5%#超大单：%6万 大单：%7万 "
                "中单：%8万 小单：%9万")
                .arg(row.value(0), cell(6), cell(7), cell(1), cell(8), cell(2), cell(3), cell(4), cell(5));
        out.push_back(std::move(day));
    }
    // This keeps the newest `days`: with 12 readable days and days = 10, the first two are erased.
    // A negative `days` keeps every day.
    if (days >= 0 && out.size() > size_t(days))
        out.erase(out.begin(), out.end() - days);
    return out;
}

QString FlowHistoryNames()
{
    return QStringLiteral("主力净流入(万元)|超大单净流入(万元)|大单净流入(万元)");
}

QString DdxHistoryNames()
{
    return QStringLiteral("DDX|DDY|DDZ");
}

std::optional<QString> FlowCardFromRows(const QList<QStringList> &rows, const QString &marketCode,
                                        const QString &name)
{
    // The latest day is the newest row whose column 1 is a number, so trailing gap rows are passed
    // over. When every row is a gap, no card is built.
    qsizetype last = rows.size() - 1;
    while (last >= 0 && !FlowNumber(rows.at(last).value(1)))
        --last;
    if (last < 0)
        return std::nullopt;
    const QStringList &day = rows.at(last);
    double five = 0;
    int counted = 0;
    // This sums the main figure of up to five rows, counting back from that day and skipping gaps.
    // With only three such rows, counted is 3 and the card says "3日" over their sum.
    for (qsizetype i = last; i >= 0 && counted < 5; --i) {
        if (const std::optional<double> v = FlowNumber(rows.at(i).value(1))) {
            five += *v;
            ++counted;
        }
    }
    // Cells come from the latest day only. Empty cells show as "-", and every cell is HTML-escaped
    // before it goes into the table.
    const auto cell = [&](int i) {
        return (day.value(i).isEmpty() ? QStringLiteral("-") : day.value(i)).toHtmlEscaped();
    };
    return QStringLiteral(
               "<table width=480 style='border:1px #666666 solid;' cellpadding=3 cellspacing=0 "
               "class=infoStyle><tr><td>代码:%1</td><td>名称:%2</td><td>收盘价:%3</td>"
               "<td>涨跌幅:%4%</td></tr><tr><td colspan=2>%5 主力净流入:%6万</td><td>主力净占比:%7%</td>"
               "<td>%8日主力净流入:%9万</td></tr><tr><td>超大单净流入:%10万</td><td>大单净流入:%11万</td>"
               "<td>中单净流入:%12万</td><td>小单净流入:%13万</td></tr></table>")
        // One pass: a value that holds "%9" is never filled in again.
        .arg(marketCode.toHtmlEscaped(), name.toHtmlEscaped(), cell(6), cell(7), cell(0), cell(1), cell(8),
             QString::number(counted), fixed2(five), cell(2), cell(3), cell(4), cell(5));
}
