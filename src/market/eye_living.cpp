/*
 * Answers the living-source screens: screens 1 and 2 from the shared market snapshot, 3 from the
 * latest stock reports, and 4 from dragon-tiger seats combined with a year's branch ranking. Each
 * helper writes the caller's rows only after its data came whole and otherwise returns a failed
 * SourceAnswer with the reason. FetchLivingEyeRows clears the rows first, so a failure leaves the
 * list empty.
 */
#include "eye_living.h"

#include "living_fetch.h"
#include "market_living.h"
#include "market_snapshot.h"
#include "report_living.h"
#include "screen_conditions.h"

namespace
{

constexpr int kSeatDays = 5;    // the latest day with a list lies within a week
constexpr int kBranchPages = 2; // 1 000 most listed branches: the rest list too seldom to count
const char *const kYearCycle = "04";
// Rating changes are found among this many of the period's latest stock reports (one page).
constexpr int kUpgradeReports = 500;

// A missing or incomplete snapshot fails with its why (or a not-fetched note), and so does a
// screen that SnapshotScreenRows cannot answer; rows are written only on success.
SourceAnswer snapshotScreen(int screen, const EyeChoices &choices, QList<EyeRow> *rows)
{
    const MarketSnapshotPtr snap = MarketSnapshotCache::instance().Get();
    if (!snap || !snap->complete)
        return {false, QStringLiteral("行情快照不完整, %1").arg(snap ? snap->why : QStringLiteral("未取数"))};
    const std::optional<QList<EyeRow>> got = SnapshotScreenRows(screen, choices, snap->stocks);
    if (!got)
        return {false, QStringLiteral("无法查询")};
    *rows = *got;
    return {true, QString()};
}

SourceAnswer dareScreen(const EyeChoices &choices, QList<EyeRow> *rows)
{
    // The seventh drop-down's item is the frequency DareScreenRows filters by; an item that is not
    // a number leaves nothing to ask.
    const std::optional<double> frequency = EyeItemNumber(choices.combo[6]);
    if (!frequency)
        return {false, QStringLiteral("无法查询")};
    QList<QStringList> seats;
    // Seat rows of both sides pile up in one list, page by page, through this callback.
    const RowsBatch keep = [&seats](const QList<QStringList> &page) { seats += page; };
    // Sides 1 and 2 are asked in turn; the first that fails ends the screen with its answer,
    // before the branch ranking is asked.
    for (int side : {1, 2}) {
        QHash<QString, QString> values;
        const QString request =
            SeatLivingRequest(QStringLiteral("eastmoney.hotmoney"), side, kSeatDays, QString(), &values);
        const SourceAnswer got = FetchLivingRows(request, values, keep);
        if (!got.answered)
            return got;
    }
    // Maps each trimmed, non-empty branch name in column 0 to the integer in column 1; rows whose
    // count does not read as an integer are skipped, and a repeated name keeps the later count.
    QHash<QString, int> times;
    const SourceAnswer ranked = FetchLivingRows(
        QStringLiteral("eastmoney.branch_rank_active"),
        {{QStringLiteral("cycle"), QLatin1String(kYearCycle)}},
        [&times](const QList<QStringList> &page) {
            for (const QStringList &row : page) {
                bool ok = false;
                const int n = row.value(1).toInt(&ok);
                if (ok && !row.value(0).trimmed().isEmpty())
                    times.insert(row.value(0).trimmed(), n);
            }
        },
        nullptr, kBranchPages);
    if (!ranked.answered)
        return ranked;
    *rows = DareScreenRows(seats, times, *frequency);
    return {true, QString()};
}

// The report list's latest stock reports of the chosen period (1, 5 or 30 trading days).
SourceAnswer upgradeScreen(const EyeChoices &choices, QList<EyeRow> *rows)
{
    const int days = choices.radio == 3 ? 30 : 5; // the latest day: among the last week's
    ReportListAsk ask;
    ask.livingKind = kLivingStockReports;
    ask.pageSize = kUpgradeReports;
    QHash<QString, QString> values = LivingReportValues(ask);
    // Only date_from of the range replaces the request's own start, so with radio 1 or 2 the
    // reports of the last five days are fetched.
    values.insert(QStringLiteral("date_from"), LastDaysRange(days).value(QStringLiteral("date_from")));
    const LivingReply reply = FetchLiving(QStringLiteral("eastmoney.reports"), values);
    // Only a Failed status fails the screen; any other status passes its rows on, possibly none,
    // and radio 1 tells UpgradeScreenRows to use the one-day period.
    if (reply.status == LivingStatus::Failed)
        return {false, reply.why};
    *rows = UpgradeScreenRows(reply.rows, choices.radio == 1);
    return {true, QString()};
}

} // namespace

bool EyeScreenIsLiving(int screen)
{
    return screen >= 1 && screen <= 4;
}

SourceAnswer FetchLivingEyeRows(int screen, const EyeChoices &choices, QList<EyeRow> *rows)
{
    // Cleared first, so every failure below, an unknown screen included, leaves no rows.
    rows->clear();
    if (screen == 1 || screen == 2)
        return snapshotScreen(screen, choices, rows);
    if (screen == 3)
        return upgradeScreen(choices, rows);
    if (screen == 4)
        return dareScreen(choices, rows);
    return {false, QStringLiteral("无此数据源")};
}
