/*
 * Works out screen result rows from data already fetched: snapshot stocks for screens 1 and 2,
 * dragon-tiger seat rows for screen 4 and report cells for screen 3. The snapshot and seat filters
 * collect pairs of a row and its score. strongest() stable-sorts these by score, highest first,
 * and cuts them to the limit. UpgradeScreenRows keeps the order of its input instead and stops
 * once it reaches the limit. Thresholds come from drop-down items through EyeItemNumber, and stock
 * codes get their market from their first digit through marketCodeOf.
 */
#include "screen_conditions.h"

#include "decimal_text.h"
#include "hot_money_seats.h"
#include "report_living.h"

#include <QSet>

#include <algorithm>

namespace
{

// Two decimals and a percent sign, so 5.6 gives "5.60%".
QString percentText(double percent)
{
    return QString::number(percent, 'f', 2) + QLatin1Char('%');
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

EyeRow rowOf(const SnapshotStock &s, const QString &condition, int screen)
{
    return {s.name, SnapshotMarketCode(s), condition, EyeScreenName(screen)};
}

// The stronger first; ties keep the list's order, so the same snapshot lists the same stocks.
QList<EyeRow> strongest(QList<std::pair<EyeRow, double>> ranked, int limit)
{
    // A limit of zero or below gives no rows, because the size check below fires before the first
    // append.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<EyeRow> out;
    for (const auto &r : ranked) {
        if (out.size() >= limit)
            break;
        out.append(r.first);
    }
    return out;
}

QString marketCodeOf(const QString &code)
{
    SnapshotStock s;
    s.code = code;
    // Codes that start with 6 or 9 get market 1 and all others market 0, so "600000" gives 1 and
    // "000001" gives 0.
    s.market = code.startsWith(QLatin1Char('6')) || code.startsWith(QLatin1Char('9')) ? 1 : 0;
    return SnapshotMarketCode(s);
}

} // namespace

std::optional<double> EyeItemNumber(const QString &item)
{
    const QString text = item.trimmed();
    // Only one trailing '%' is dropped, after trimming, so " 3% " is read as "3".
    return ReadDecimal(text.endsWith(QLatin1Char('%')) ? text.chopped(1) : text);
}

QList<EyeRow> ActiveScreenRows(const QList<SnapshotStock> &stocks, double minTurnover, double minChange,
                               double minRatio, int limit)
{
    QList<std::pair<EyeRow, double>> ranked;
    for (const SnapshotStock &s : stocks) {
        if (!s.turnover || !s.percent || !s.volumeRatio)
            continue; // suspended: no figures today
        // Every comparison is strict, so a stock exactly at a threshold is left out.
        if (!(*s.turnover > minTurnover && *s.percent > minChange && *s.volumeRatio > minRatio))
            continue;
        // The field widths right-align each value with leading spaces, so "5.67%" fills a width of
        // 6 as " 5.67%".
        const QString condition = QStringLiteral("换手率:%1, 涨幅:%2, 量比:%3")
                                      .arg(percentText(*s.turnover), 6)
                                      .arg(percentText(*s.percent), 6)
                                      .arg(twoDecimals(*s.volumeRatio), 5);
        ranked.append({rowOf(s, condition, 1), *s.turnover});
    }
    return strongest(ranked, limit);
}

QList<EyeRow> MoneyScreenRows(const QList<SnapshotStock> &stocks, double minShare5, double maxChange3,
                              double minRatio, int limit)
{
    QList<std::pair<EyeRow, double>> ranked;
    for (const SnapshotStock &s : stocks) {
        if (!s.mainShare5 || !s.change3 || !s.mainNet || !s.volumeRatio)
            continue;
        // The three-day change may equal its maximum, the other tests are strict, and the day's
        // main net inflow must be positive.
        if (!(*s.mainShare5 > minShare5 && *s.change3 <= maxChange3 && *s.mainNet > 0 &&
              *s.volumeRatio > minRatio))
            continue;
        const QString condition =
            QStringLiteral("增仓:%1, 涨幅:%2, 主力量比:%3")
                .arg(percentText(*s.mainShare5), percentText(*s.change3), twoDecimals(*s.volumeRatio));
        ranked.append({rowOf(s, condition, 2), *s.mainShare5});
    }
    return strongest(ranked, limit);
}

std::optional<QList<EyeRow>> SnapshotScreenRows(int screen, const EyeChoices &choices,
                                                const QList<SnapshotStock> &stocks)
{
    // Screen 1 reads combo items 0 to 2 and screen 2 reads items 3 to 5, always in the order
    // threshold a, b, c.
    const int first = screen == 1 ? 0 : screen == 2 ? 3 : -1;
    if (first < 0)
        return std::nullopt;
    const auto a = EyeItemNumber(choices.combo[size_t(first)]);
    const auto b = EyeItemNumber(choices.combo[size_t(first + 1)]);
    const auto c = EyeItemNumber(choices.combo[size_t(first + 2)]);
    if (!a || !b || !c)
        return std::nullopt;
    // Both screens use the default limit, kEyeScreenRows.
    return screen == 1 ? ActiveScreenRows(stocks, *a, *b, *c) : MoneyScreenRows(stocks, *a, *b, *c);
}

QList<EyeRow> DareScreenRows(const QList<QStringList> &seatRows, const QHash<QString, int> &branchTimes,
                             double minFrequency, int limit)
{
    enum Cell { Date, Code, Name, Close, Buy, Sell, Net, Change, Branch, CellCount };
    QString latest;
    // Dates are compared as text, so the latest is right only when the date texts sort in time
    // order, as fixed-width year-first dates do. Rows with a date of any other length never count.
    for (const QStringList &row : seatRows)
        if (row.size() >= CellCount && row[Date].size() == 10 && row[Date] > latest)
            latest = row[Date];

    struct Stock {
        QString code, name;
        QStringList branches;
        QStringList parts;
        double best = 0;
    };
    QList<Stock> stocks;
    // Maps a code to its place in stocks, so the stocks stay in the order of their first
    // qualifying row.
    QHash<QString, qsizetype> at;
    for (const QStringList &row : seatRows) {
        if (row.size() < CellCount || row[Date] != latest || row[Code].size() != 6 ||
            !IsHotMoneyBranch(row[Branch]))
            continue;
        const QString branch = row[Branch].trimmed();
        const auto times = branchTimes.constFind(branch);
        if (times == branchTimes.constEnd())
            continue; // not among the year's active branches: below any frequency offered
        // A branch listed 31 times gives 100 * 31 / 250 = 12.4.
        const double frequency = 100.0 * *times / kTradingDaysInYear;
        if (frequency < minFrequency)
            continue;
        auto it = at.constFind(row[Code]);
        if (it == at.constEnd()) {
            it = at.insert(row[Code], stocks.size());
            stocks.append(Stock{row[Code], row[Name], {}, {}, 0});
        }
        Stock &s = stocks[*it];
        // A branch that appears twice for the same stock is counted once.
        if (s.branches.contains(branch))
            continue; // on both sides of the list
        s.branches.append(branch);
        s.parts.append(branch + QLatin1Char(':') + percentText(frequency));
        // best starts at 0 and frequencies are never negative, so it ends as the highest frequency
        // among the stock's branches.
        s.best = std::max(s.best, frequency);
    }
    QList<std::pair<EyeRow, double>> ranked;
    for (const Stock &s : stocks)
        ranked.append(
            {EyeRow{s.name, marketCodeOf(s.code), s.parts.join(QString()), EyeScreenName(4)}, s.best});
    return strongest(ranked, limit);
}

QList<EyeRow> UpgradeScreenRows(const QList<QStringList> &reportCells, bool latestDayOnly, int limit)
{
    QString latest;
    for (const QStringList &c : reportCells)
        if (c.size() >= kLrCellCount && c[kLrDate].left(10) > latest)
            latest = c[kLrDate].left(10);
    QList<EyeRow> rows;
    QSet<QString> listed;
    for (const QStringList &c : reportCells) {
        // The limit is checked before each cell, so reading stops as soon as limit rows are in.
        if (rows.size() >= limit)
            break;
        // Only the first qualifying cell of each stock is kept, so with cells newest first the row
        // comes from the newest qualifying report.
        if (c.size() < kLrCellCount || c[kLrStockCode].size() != 6 || listed.contains(c[kLrStockCode]))
            continue;
        const QString date = c[kLrDate].left(10);
        if (date.isEmpty() || (latestDayOnly && date != latest))
            continue;
        const int now = ReportRatingRank(c[kLrRating]);
        const int before = ReportRatingRank(c[kLrLastRating]);
        // A rank of 0 marks a rating with no known rank, and the rating must rise strictly.
        if (now == 0 || before == 0 || now <= before)
            continue; // a first rating, an unknown name, or no rise
        // A stock is marked as listed only once a cell qualifies, so an older rising report can
        // still list a stock whose newer report did not rise.
        listed.insert(c[kLrStockCode]);
        bool ok = false;
        // A target price that fails to parse or is not positive leaves that part of the condition
        // empty.
        const double aim = c[kLrAimPrice].toDouble(&ok);
        const QString condition = QStringLiteral("%1, %2, %3, 目标价:%4")
                                      .arg(date, c[kLrOrg].trimmed(), c[kLrRating].trimmed(),
                                           ok && aim > 0 ? twoDecimals(aim) : QString());
        rows.append({c[kLrStockName].trimmed(), marketCodeOf(c[kLrStockCode]), condition, EyeScreenName(3)});
    }
    return rows;
}
