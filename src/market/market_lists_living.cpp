/*
 * Fetches the trading rankings, one branch's history and one day's market-wide margin rows through
 * AskKindSources. The living source is asked by request name and values, a Part by its page
 * address and a reader. Living ranking pages are numbered across pages before they reach batch.
 * Branch names and days are checked before they go into a living request; one that fails the check
 * makes the living source answer "无法查询".
 */
#include "market_lists_living.h"

#include "department_history.h"
#include "finance_table.h"
#include "trade_ranking.h"

#include <QUrl>
#include <QUrlQuery>

namespace
{

// The data centre's statistics cycles: last month, three months, year.
QString cycleOfKind(int kind)
{
    static const char *const kCycles[] = {"01", "02", "04"};
    // Kinds 3 to 5 and 6 to 8 map onto the same three cycles: kind 4 gives index 1 ("02"), and
    // kind 7 gives (7 - 3) % 3 = 1 as well.
    return QString::fromLatin1(kCycles[(kind - 3) % 3]);
}

constexpr int kRankingPages = 2; // of 500 places

} // namespace

QList<QStringList> NumberedRankingRows(const QList<QStringList> &rows, int first, bool branches)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    int rank = first;
    for (QStringList row : rows) {
        // Only a branch row with an empty fifth cell gets a net, and only if both buy and sell are
        // numbers; otherwise the cell stays empty. Example: buy "300" and sell "120.5" give
        // "179.50".
        if (branches && row.size() > 4 && row[4].isEmpty()) {
            bool okBuy = false, okSell = false;
            const double buy = row[2].toDouble(&okBuy);
            const double sell = row[3].toDouble(&okSell);
            if (okBuy && okSell)
                row[4] = QString::number(buy - sell, 'f', 2);
        }
        // The rank goes before the cells, so every cell moves one place right: a row of n cells
        // comes out with n + 1.
        row.prepend(QString::number(rank++));
        out.append(row);
    }
    return out;
}

bool FetchRankingRows(int order, int kind, const RowsBatch &batch, const std::atomic<bool> *stop,
                      QList<SourceFailure> *failures)
{
    const bool branches = order >= 0;
    return AskKindSources(
        QStringLiteral("Rankings"),
        [&] {
            const QString request = !branches    ? QStringLiteral("eastmoney.stock_rank")
                                    : order == 0 ? QStringLiteral("eastmoney.branch_rank_active")
                                                 : QStringLiteral("eastmoney.branch_rank_amount");
            int next = 1;
            return FetchLivingRows(
                request, {{QStringLiteral("cycle"), cycleOfKind(kind)}},
                [&](const QList<QStringList> &rows) {
                    batch(NumberedRankingRows(rows, next, branches));
                    // next carries on across pages: a first page of 500 rows is numbered 1 to 500,
                    // and the second starts at 501.
                    next += int(rows.size());
                },
                stop, kRankingPages);
        },
        [&](const QString &) {
            return FetchPartRows(
                TradeRankingAddress(order),
                [&](const QString &page) { return ReadTradeRanking(page, kind, !branches, stop); }, batch);
        },
        failures);
}

bool IsLivingBranchName(const QString &branch)
{
    // A blank name is refused, and so is any name holding a quote, bracket, backslash or control
    // character. The untrimmed name is checked, but the trimmed one is sent.
    static const QString kForbidden = QStringLiteral("\"'()\\");
    if (branch.trimmed().isEmpty())
        return false;
    for (const QChar c : branch)
        if (kForbidden.contains(c) || c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool FetchBranchHistoryRows(const QString &branch, const RowsBatch &batch, const std::atomic<bool> *stop,
                            QList<SourceFailure> *failures)
{
    return AskKindSources(
        QStringLiteral("Branch"),
        [&] {
            if (!IsLivingBranchName(branch))
                return SourceAnswer{false, QStringLiteral("无法查询")};
            return FetchLivingRows(QStringLiteral("eastmoney.branch_history"),
                                   {{QStringLiteral("branch"), branch.trimmed()}}, batch, stop);
        },
        [&](const QString &) {
            return FetchPartRows(
                DepartmentAddress(branch),
                [&](const QString &page) { return ReadDepartmentHistory(page, stop); }, batch);
        },
        failures);
}

QDate FinanceDayOf(const QString &address)
{
    const QString day = QUrlQuery(QUrl(address).query()).queryItemValue(QStringLiteral("starttime"));
    // starttime must be ISO "yyyy-MM-dd", as FinanceDayAddress writes it; anything else gives an
    // invalid date.
    return QDate::fromString(day, Qt::ISODate);
}

bool FetchMarginDayRows(const QString &address, const RowsBatch &batch, const std::atomic<bool> *stop,
                        QList<SourceFailure> *failures)
{
    return AskKindSources(
        QStringLiteral("Margin"),
        [&] {
            const QDate day = FinanceDayOf(address);
            if (!day.isValid())
                return SourceAnswer{false, QStringLiteral("无法查询")};
            return FetchLivingRows(QStringLiteral("eastmoney.margin_day"),
                                   {{QStringLiteral("date"), day.toString(Qt::ISODate)}}, batch, stop);
        },
        [&](const QString &) {
            return FetchPartRows(
                address, [&](const QString &page) { return ReadFinanceTables(page, stop); }, batch);
        },
        failures);
}
