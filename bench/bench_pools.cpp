// The pool page reader (a full page of 30 rows) and the two card builders.
#include "ddx_card.h"
#include "pool_card.h"
#include "pool_page.h"
#include "pool_reply.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace
{

// Eight captions; poolPage writes i % 8 as each row's first field, so those values run 0 to 7 and
// then cycle.
const QStringList kCaptions = {"全部股池",   "DDX强势池",  "主力增仓池", "机构吸筹池",
                               "短线突破池", "中线趋势池", "超跌反弹池", "龙头股池"};

// Rows of twelve quoted fields are joined by a comma and CRLF, with no separator before the first.
// They are wrapped in poolCallback( … ); and followed by a recCount line. Each code is SH6 plus i
// padded to five digits, so i = 7 gives SH600007.
QString poolPage()
{
    QString body = QStringLiteral("poolCallback(");
    for (int i = 0; i < kPoolPageSize; ++i) {
        if (i)
            body += QStringLiteral(",\r\n");
        body +=
            QStringLiteral("[\"%1\",\"SH6%2\",\"名称\",\"2010-03-12\",\"10.5\",\"3.456\",\"9.80\",\"7.14\","
                           "\"0.52\",\"1.30\",\"2.75\",\"5\"]")
                .arg(i % 8)
                .arg(i, 5, 10, QLatin1Char('0'));
    }
    return body + QStringLiteral(");\r\nvar recCount=61;\r\n");
}

void BM_ParsePoolPage(benchmark::State &state)
{
    const QString reply = poolPage();
    // Returns one fixed name for every code, so the name lookup itself adds almost nothing to the
    // measured time.
    const auto nameOf = [](const QString &) { return QStringLiteral("浦发银行"); };
    for (auto _ : state)
        benchmark::DoNotOptimize(ParsePoolPage(reply, kCaptions, nameOf));
}
BENCHMARK(BM_ParsePoolPage)->Unit(benchmark::kMicrosecond);

void BM_PoolReplyRows(benchmark::State &state)
{
    // This is the same reply as in BM_ParsePoolPage, but PoolReplyRows gets only the reply, with
    // no captions and no name lookup.
    const QString reply = poolPage();
    for (auto _ : state)
        benchmark::DoNotOptimize(PoolReplyRows(reply));
}
BENCHMARK(BM_PoolReplyRows)->Unit(benchmark::kMicrosecond);

void BM_PoolCard(benchmark::State &state)
{
    // Two rows of four fields each, whose first fields are 2 and 0.
    const QString reply = QStringLiteral("poolCallback([\"2\",\"2010-03-12 10:15\",\"10.5\",\"3.456\"],"
                                         "[\"0\",\"2010-02-01 14:02\",\"8.2\",\"-1.5\"]);");
    for (auto _ : state)
        benchmark::DoNotOptimize(PoolCardFromReply(reply, kCaptions));
}
BENCHMARK(BM_PoolCard)->Unit(benchmark::kMicrosecond);

void BM_DDXCard(benchmark::State &state)
{
    // Twenty comma-separated fields, starting with the same code that is passed as the second
    // argument below.
    const QString reply = QStringLiteral("SZ000001,1.25,0.98,1234.5,2.31,8.76,12.5,10.25,20.1,18.3,30.2,31.4,"
                                         "37.2,40.05,120,98,5600,4300,880,910");
    for (auto _ : state)
        benchmark::DoNotOptimize(DDXCardFromReply(reply, "SZ000001", "10.50", "平安银行"));
}
BENCHMARK(BM_DDXCard)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
