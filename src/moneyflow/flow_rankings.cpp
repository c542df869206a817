#include "flow_rankings.h"

#include <iterator>

namespace
{

// The Part's indicators by tab, and the living measure nearest to each: DDX (large orders' net
// buying against turnover) -> main-force net inflow, DDY -> its share of turnover, DDZ -> the
// super-large orders' share, the multi-day DDX tabs -> 3/5/10-day main-force net inflow (60 days
// is past what the list has: its 10-day share), 大单差 / 特大单差 -> large / super-large order net
// inflow, DDX 5-minute rise -> the 5-minute change.
constexpr const char *kFields[] = {"f62", "f184", "f69", "f267", "f164", "f174", "f175", "f72", "f66", "f11"};

} // namespace

QString FlowRankField(int tab)
{
    return tab >= 0 && tab < int(std::size(kFields)) ? QString::fromLatin1(kFields[tab]) : QString();
}

FlowRanking FlowRankRows(const LivingRequest &request, const QList<QStringList> &rows, const QString &field,
                         bool stocks)
{
    FlowRanking out;
    int valueColumn = -1;
    for (int i = 0; i < request.columns.size(); ++i) {
        if (!field.isEmpty() && request.columns.at(i).field == field) {
            valueColumn = i;
            out.caption = request.columns.at(i).column;
            break;
        }
    }
    out.rows.reserve(size_t(rows.size()));
    for (const QStringList &row : rows) {
        const QString code = row.value(0).trimmed();
        if (code.isEmpty())
            continue;
        DdxRankEntry e;
        if (stocks) {
            const QString market = row.value(1);
            e.code = (market == QLatin1String("1")   ? QStringLiteral("SH")
                      : market == QLatin1String("0") ? QStringLiteral("SZ")
                                                     : QString()) +
                     code;
        } else {
            e.code = code;
        }
        e.name = row.value(2);
        e.price = row.value(3);
        e.change = row.value(4);
        if (valueColumn >= 0)
            e.value = row.value(valueColumn);
        out.rows.push_back(std::move(e));
    }
    return out;
}
