// The money-flow readers of the living sources: a fuzzed reply read with every bundled money-flow
// request, then turned into minute, day and ranking series.
#include "bbd_time_axis.h"
#include "flow_rankings.h"
#include "flow_series.h"
#include "flow_stock.h"
#include "fuzz_support.h"
#include "living_reader.h"
#include "living_sources.h"
#include <algorithm>
#include <cmath>

namespace
{

// Minute points: at most one per row, each on the minute axis and finite; a day that is set must
// be exactly 10 characters.
void checkMinutes(const QList<QStringList> &rows, int valueColumn)
{
    const FlowMinutes m = ReadFlowMinutes(rows, valueColumn);
    FUZZ_CHECK(m.points.size() <= size_t(rows.size()));
    // Ordering bools makes this an implication: it fails only when points exist and latest is
    // missing.
    FUZZ_CHECK(!m.points.empty() <= m.latest.has_value());
    for (const FlowMinutePoint &p : m.points) {
        FUZZ_CHECK(p.x >= 0 && p.x < kBbdMinutes);
        FUZZ_CHECK(std::isfinite(p.value));
    }
    FUZZ_CHECK(m.day.isEmpty() || m.day.size() == 10);
}

// Day-history points stay within the section range and below days; the max with 0 keeps negative
// days from letting any index through.
void checkDays(const QList<QStringList> &rows, int days)
{
    const BbdHistoryFile file = FlowDayHistory(rows, days);
    for (const BbdHistoryPoint &p : file.points) {
        FUZZ_CHECK(p.section >= 1 && p.section <= kBbdHistorySections);
        FUZZ_CHECK(p.index >= 0 && p.index < std::max(days, 0));
        FUZZ_CHECK(std::isfinite(p.value));
    }
}

void checkStock(const QList<QStringList> &rows, const QString &code)
{
    for (const DdxIntradayPoint &p : FlowOrderPoints(rows))
        FUZZ_CHECK(p.line >= 0 && p.line < 4 && std::isfinite(p.value));
    // Order points come in whole groups of four lines.
    FUZZ_CHECK(FlowOrderPoints(rows).size() % 4 == 0);
    FUZZ_CHECK(FlowMainPoints(rows).size() <= size_t(rows.size()));
    FUZZ_CHECK(FlowPricePoints(rows).size() <= size_t(rows.size()));
    FUZZ_CHECK(FlowHistoryDays(rows, 30).size() <= 30);
    if (const std::optional<QString> card = FlowCardFromRows(rows, code, code))
        FUZZ_CHECK(!card->contains(QLatin1String("<script")));
    const QString secid = FlowSecid(code);
    // An empty result or 8 characters with no '&', so a fuzzed code can never add a query
    // parameter.
    FUZZ_CHECK(secid.isEmpty() || (secid.size() == 8 && !secid.contains(QLatin1Char('&'))));
}

void checkRanking(const LivingRequest &q, const QList<QStringList> &rows)
{
    // Tabs -1 and 10 lie outside the field list on purpose: a tab with no field must give an empty
    // caption, and every other tab a caption.
    for (int tab = -1; tab <= 10; ++tab) {
        const FlowRanking r = FlowRankRows(q, rows, FlowRankField(tab), true);
        FUZZ_CHECK(r.rows.size() <= size_t(rows.size()));
        FUZZ_CHECK(FlowRankField(tab).isEmpty() == r.caption.isEmpty());
        for (const DdxRankEntry &e : r.rows)
            FUZZ_CHECK(!e.code.isEmpty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Loaded once per process; no note is wanted.
    static const LivingSources bundled = LivingSources::Load(QString(), nullptr);
    const QStringList parts = FuzzParts(data, size, 2);
    // Either -1 or a valid minute index, whatever the text.
    const int position = TradingMinutePosition(parts.at(1));
    FUZZ_CHECK(position >= -1 && position < kBbdMinutes);
    // Each reply is read with every listed request, not only its own.
    for (const char *name : {"eastmoney.market_flow_minute", "eastmoney.market_flow_day",
                             "tencent.index_minute", "eastmoney.trends", "eastmoney.stock_flow_minute",
                             "eastmoney.stock_flow_day", "eastmoney.rank_stocks", "eastmoney.rank_boards"}) {
        const LivingRequest *q = bundled.Request(QString::fromLatin1(name));
        FUZZ_CHECK(q);
        const LivingReply reply = ReadLivingReply(*q, parts.at(0));
        // Status is Rows exactly when rows exist, and each row has one cell per declared column.
        FUZZ_CHECK((reply.status == LivingStatus::Rows) == !reply.rows.isEmpty());
        for (const QStringList &row : reply.rows)
            FUZZ_CHECK(row.size() == q->columns.size());
        checkMinutes(reply.rows, 1);
        checkDays(reply.rows, 110);
        // 110 days and 3 days exercise both a long and a short window.
        checkDays(reply.rows, 3);
        // The second part serves as both the minute text and the stock code.
        checkStock(reply.rows, parts.at(1));
        if (QByteArray(name).startsWith("eastmoney.rank_"))
            checkRanking(*q, reply.rows);
    }
    return 0;
}
