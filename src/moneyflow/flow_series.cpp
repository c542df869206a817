/*
 * Reads the living service's minute and daily money-flow rows into chart points. FlowNumber parses
 * the cells and drops any text that is not a finite number. Minute times are brought to a
 * five-character clock and then mapped to x positions by BbdMinutePosition. ReadFlowMinutes
 * records the day and the last readable value in FlowMinutes, which FlowMinuteTitle turns into a
 * title line. FlowDayHistory lays out the last days of daily rows as numbered lines.
 */
#include "flow_series.h"

#include "bbd_time_axis.h"

#include <algorithm>
#include <cmath>

std::optional<double> FlowNumber(const QString &cell)
{
    bool ok = false;
    const double d = cell.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

int TradingMinutePosition(const QString &time)
{
    // The clock is the last field of the text: "0930", "09:30" or "2024-01-05 09:31".
    QString clock = time.trimmed().section(QLatin1Char(' '), -1);
    // "0930" becomes "09:30" and "09:31:00" is cut to "09:31"; any clock that is not five
    // characters after this gives -1.
    if (clock.size() == 4 && clock.at(0).isDigit())
        clock.insert(2, QLatin1Char(':'));
    else if (clock.size() == 8 && clock.at(5) == QLatin1Char(':'))
        clock.truncate(5); // "09:31:00"
    if (clock.size() != 5)
        return -1;
    return BbdMinutePosition(clock);
}

FlowMinutes ReadFlowMinutes(const QList<QStringList> &rows, int valueColumn)
{
    FlowMinutes out;
    out.points.reserve(size_t(rows.size()));
    for (const QStringList &row : rows) {
        const QString time = row.value(0).trimmed();
        // The day is taken from the first row whose time has a date shape: the first ten
        // characters of "yyyy-mm-dd hh:mm".
        if (out.day.isEmpty() && time.size() >= 16 && time.at(4) == QLatin1Char('-'))
            out.day = time.left(10);
        const std::optional<double> value = FlowNumber(row.value(valueColumn));
        if (!value)
            continue;
        // latest is set before the time is placed, so a value whose time gives no position still
        // counts as the latest.
        out.latest = value;
        const int x = TradingMinutePosition(time);
        if (x >= 0)
            out.points.push_back({x, *value});
    }
    return out;
}

BbdHistoryFile FlowDayHistory(const QList<QStringList> &rows, int days)
{
    BbdHistoryFile file;
    // Keeps the last days rows: with 40 rows and days 30, first is 10. A negative days keeps none,
    // and more days than rows keeps all.
    const qsizetype first = std::max<qsizetype>(0, rows.size() - std::max(days, 0));
    std::vector<std::optional<double>> net;
    for (qsizetype i = first; i < rows.size(); ++i)
        net.push_back(FlowNumber(rows.at(i).value(1)));
    const int n = int(net.size());
    for (int j = 0; j < n; ++j) {
        const QStringList &row = rows.at(first + j);
        if (net[size_t(j)])
            file.points.push_back({1, j, *net[size_t(j)], QString()});
        file.points.push_back({2, j, 0, QString(row.value(0)).remove(QLatin1Char('-'))});
    }
    const int windows[] = {3, 5, 10};
    for (int w = 0; w < 3; ++w) {
        const int span = windows[w];
        for (int j = span - 1; j < n; ++j) {
            double sum = 0;
            bool whole = true;
            for (int k = j - span + 1; k <= j && whole; ++k) {
                whole = net[size_t(k)].has_value();
                sum += whole ? *net[size_t(k)] : 0;
            }
            if (whole)
                file.points.push_back({3 + w, j, sum / span, QString()});
        }
    }
    for (int j = 0; j < n; ++j)
        if (const std::optional<double> close = FlowNumber(rows.at(first + j).value(2)))
            file.points.push_back({6, j, *close, QString()});
    return file;
}

QString FlowMinuteTitle(const QString &what, const FlowMinutes &minutes, const QString &unit)
{
    if (!minutes.latest)
        return QString();
    // Two decimals: a latest of 1.5 shows as 1.50, and the day leads the title when known.
    const QString figure = QString::number(*minutes.latest, 'f', 2);
    return minutes.day.isEmpty() ? QStringLiteral("%1: %2%3").arg(what, figure, unit)
                                 : QStringLiteral("%1 %2: %3%4").arg(minutes.day, what, figure, unit);
}
