/*
 * Turns the text rows of the market requests and of a whole-market snapshot into the start page's
 * movers, industries and breadth, and works out limit prices and how many stocks stand at them.
 * Every cell is read through numberAt, so a missing, non-numeric or infinite cell drops its row
 * rather than counting as zero. StartMoverRowsOfSnapshot writes snapshot stocks in the same column
 * layout the mover requests use, so StartMoversFromRows and StartLimitCount read both alike.
 * StartLimitCount checks each row through atLimit, which compares the price with StartLimitPrice.
 */
#include "start_market.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

std::optional<double> numberAt(const QStringList &row, int i)
{
    // row.value gives an empty string past the row's end, so a short row reads as no number; NaN
    // and infinities are refused as well.
    bool ok = false;
    const double value = row.value(i).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double limitRate(const QString &code, const QString &name)
{
    // Board prefixes are checked before the name, so an ST name on a 30 or 68 code still gets
    // 0.20.
    if (code.startsWith(QLatin1String("30")) || code.startsWith(QLatin1String("68")))
        return 0.20;
    if (code.startsWith(QLatin1Char('8')) || code.startsWith(QLatin1Char('4')) ||
        code.startsWith(QLatin1String("92")))
        return 0.30;
    if (name.contains(QLatin1String("ST"), Qt::CaseInsensitive))
        return 0.05;
    return 0.10;
}

bool atLimit(const QStringList &row, bool up)
{
    // Columns 2 and 4 hold price and previous close. A price within half a fen of the limit
    // counts, so 11.06 matches a limit of 11.06 but 11.05 does not. A limit of 0, as for an N or C
    // name, never matches.
    const auto price = numberAt(row, 2);
    const auto close = numberAt(row, 4);
    if (!price || !close || *close <= 0)
        return false;
    const double limit = StartLimitPrice(row.value(0), row.value(1), *close, up);
    return limit > 0 && std::fabs(*price - limit) < 0.005;
}

} // namespace

QList<StartMover> StartMoversFromRows(const QList<QStringList> &rows, int limit)
{
    QList<StartMover> movers;
    for (const QStringList &row : rows) {
        // limit counts kept rows, not rows read; a limit of zero or less gives an empty list.
        if (movers.size() >= limit)
            break;
        const auto price = numberAt(row, 2);
        const auto percent = numberAt(row, 3);
        if (row.value(0).isEmpty() || !price || !percent || *price <= 0)
            continue;
        movers.append({row.value(0), row.value(1), *price, *percent});
    }
    return movers;
}

QList<StartIndustry> StartIndustriesFromRows(const QList<QStringList> &rows, int limit)
{
    QList<StartIndustry> industries;
    for (const QStringList &row : rows) {
        if (industries.size() >= limit)
            break;
        const auto inflow = numberAt(row, 1);
        const auto percent = numberAt(row, 2);
        if (row.value(0).isEmpty() || !inflow || !percent)
            continue;
        industries.append({row.value(0), *inflow, *percent});
    }
    return industries;
}

bool StartBreadthFromRows(const QList<QStringList> &rows, StartBreadth *breadth)
{
    StartBreadth sum;
    bool any = false;
    for (const QStringList &row : rows) {
        const auto up = numberAt(row, 1);
        const auto down = numberAt(row, 2);
        const auto flat = numberAt(row, 3);
        if (!up || !down || !flat || *up < 0 || *down < 0 || *flat < 0)
            continue;
        sum.up += int(*up);
        sum.down += int(*down);
        sum.flat += int(*flat);
        // A row without turnover still adds its counts and adds 0 to the turnover.
        sum.turnover += numberAt(row, 4).value_or(0);
        any = true;
    }
    // When no row is readable *breadth is left as it was. Otherwise the counts are replaced, but
    // the limit counts and at-least flags already in *breadth are kept, as these rows carry none.
    if (any) {
        sum.limitUp = breadth->limitUp;
        sum.limitDown = breadth->limitDown;
        sum.limitUpAtLeast = breadth->limitUpAtLeast;
        sum.limitDownAtLeast = breadth->limitDownAtLeast;
        *breadth = sum;
    }
    return any;
}

double StartLimitPrice(const QString &code, const QString &name, double previousClose, bool up)
{
    if (name.startsWith(QLatin1Char('N')) || name.startsWith(QLatin1Char('C')) || previousClose <= 0)
        return 0;
    const double rate = limitRate(code, name);
    // Example: close 10.05, up, 10 %: 10.05 * 1.1 = 11.055, and 1105.5 + 0.5 floors to 1106,
    // giving 11.06.
    const double moved = previousClose * (up ? 1 + rate : 1 - rate);
    // Half a fen rounds up, as the exchanges round; the small nudge undoes binary fractions.
    return std::floor(moved * 100 + 0.5 + 1e-7) / 100;
}

int StartLimitCount(const QList<QStringList> &rows, bool up, int pageSize, bool *atLeast)
{
    int count = 0;
    bool lastAtLimit = false;
    // Every row at the limit is counted, not only a leading run. lastAtLimit ends as the last
    // row's state, and an empty list gives 0 with *atLeast false.
    for (const QStringList &row : rows) {
        lastAtLimit = atLimit(row, up);
        if (lastAtLimit)
            ++count;
    }
    if (atLeast)
        *atLeast = rows.size() >= pageSize && lastAtLimit;
    return count;
}

QList<QStringList> StartMoverRowsOfSnapshot(const QList<SnapshotStock> &stocks, bool up)
{
    QList<const SnapshotStock *> moving;
    for (const SnapshotStock &s : stocks)
        if (s.price && s.percent && *s.price > 0)
            moving.append(&s);
    // stable_sort keeps the snapshot's order among equal percents; the pointers point into stocks
    // and are used only before the function returns.
    std::stable_sort(moving.begin(), moving.end(), [up](const SnapshotStock *a, const SnapshotStock *b) {
        return up ? *a->percent > *b->percent : *a->percent < *b->percent;
    });
    // Missing values become empty cells, so a stock without a previous close is still listed but
    // is never counted at its limit.
    const auto cell = [](const std::optional<double> &v) {
        return v ? QString::number(*v, 'f', 2) : QString();
    };
    QList<QStringList> rows;
    rows.reserve(moving.size());
    for (const SnapshotStock *s : moving)
        rows.append({s->code, s->name, cell(s->price), cell(s->percent), cell(s->prevClose)});
    return rows;
}
