/*
 * Turns seat-detail rows into the hot-money list. Rows of named branches are kept, and their buy,
 * sell and net amounts are summed per date and stock. Each group becomes one comma-joined line,
 * with amounts in 万, ending with the group label. FetchHotMoneySeatLines asks the Seats sources:
 * it gathers every living page before summing, or lets the Part's reader turn the seat list into
 * lines directly.
 */
#include "hot_money_seats.h"

#include "seat_list.h"

#include <QHash>

namespace
{

// Indexes of a seat-detail row's cells; CellCount is the least size a row must have to be read.
enum Cell { Date, Code, Name, Close, Buy, Sell, Net, Change, Branch, CellCount };

QString wan(double yuan)
{
    // Example: 1234567 yuan gives "123.46".
    return QString::number(yuan / 10000, 'f', 2);
}

struct Group {
    // A group keeps the first row's date, code, name, close and change; later rows of the same
    // date and stock only add their amounts.
    QStringList first; // the first row's cells
    double buy = 0, sell = 0, net = 0;
};

} // namespace

bool IsHotMoneyBranch(const QString &branch)
{
    const QString name = branch.trimmed();
    return !name.isEmpty() && name != QStringLiteral("机构专用") &&
           !name.endsWith(QStringLiteral("股通专用"));
}

QStringList HotMoneySeatLines(const QList<QStringList> &rows)
{
    QList<Group> groups;
    QHash<QString, qsizetype> at; // "date code" -> index in groups
    for (const QStringList &row : rows) {
        if (row.size() < CellCount || row[Date].isEmpty() || row[Code].isEmpty() ||
            !IsHotMoneyBranch(row[Branch]))
            continue;
        bool okBuy = false, okSell = false, okNet = false;
        // An empty amount counts as zero and as read, and an empty net is taken as buy less sell,
        // e.g. buy 500 and sell 200 give 300. Any amount that is no number skips the whole row.
        const double buy = row[Buy].isEmpty() ? (okBuy = true, 0.0) : row[Buy].toDouble(&okBuy);
        const double sell = row[Sell].isEmpty() ? (okSell = true, 0.0) : row[Sell].toDouble(&okSell);
        const double net = row[Net].isEmpty() ? (okNet = true, buy - sell) : row[Net].toDouble(&okNet);
        if (!okBuy || !okSell || !okNet)
            continue;
        const QString key = row[Date] + QLatin1Char(' ') + row[Code];
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            it = at.insert(key, groups.size());
            // Groups keep the order in which each date and stock first appears; the hash only
            // points into the list.
            groups.append(Group{row, 0, 0, 0});
        }
        Group &g = groups[*it];
        g.buy += buy;
        g.sell += sell;
        g.net += net;
    }
    QStringList lines;
    lines.reserve(groups.size());
    const QString label = SeatGroupLabel(QStringLiteral("gsdzz"));
    for (const Group &g : groups) {
        QStringList cells{g.first[Date], g.first[Code], g.first[Name],   g.first[Close], wan(g.buy),
                          wan(g.sell),   wan(g.net),    g.first[Change], label};
        for (QString &cell : cells)
            cell.replace(QLatin1Char(','), QChar(0xFF0C)); // a cell never splits its line
        lines.append(cells.join(QLatin1Char(',')));
    }
    return lines;
}

bool FetchHotMoneySeatLines(int side, int days, const QString &code, const LinesBatch &batch,
                            const std::atomic<bool> *stop, QList<SourceFailure> *failures)
{
    const QString group = QStringLiteral("gsdzz");
    return AskKindSources(
        QStringLiteral("Seats"),
        [&] {
            QHash<QString, QString> values;
            const QString request =
                SeatLivingRequest(QStringLiteral("eastmoney.hotmoney"), side, days, code, &values);
            // A stock and day may span two pages: the sums are made once all have come.
            QList<QStringList> rows;
            const SourceAnswer got = FetchLivingRows(
                request, values, [&rows](const QList<QStringList> &page) { rows += page; }, stop);
            if (got.answered) {
                const QStringList lines = HotMoneySeatLines(rows);
                if (!lines.isEmpty())
                    batch(lines);
            }
            return got;
        },
        [&](const QString &) {
            return FetchPartLines(
                SeatListAddress(group, side == 1 ? QStringLiteral("buy") : QStringLiteral("sell"), days),
                [&group](const QString &body, bool *answered) { return ReadSeatList(group, body, answered); },
                batch);
        },
        failures);
}
