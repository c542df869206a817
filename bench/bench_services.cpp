// Booking one fetch in the health registry, and reading Sina's and Tencent's quote replies.
#include "fetch_health.h"
#include "sina_quotes.h"
#include "tencent_quotes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace
{

// Even i gets 0 followed by 600000 + i, and odd i gets 1 followed by i itself, each padded to six
// digits. For example, i = 4 gives 0600004 and i = 3 gives 1000003.
QString quoteCode(int i)
{
    return QStringLiteral("%1%2").arg(i % 2 ? '1' : '0').arg(i % 2 ? i : 600000 + i, 6, 10, QLatin1Char('0'));
}

// A leading 0 becomes sh and any other leading digit becomes sz, and the six digits are kept. So
// 0600004 becomes sh600004 and 1000003 becomes sz000003.
QString marketCode(const QString &quoteCode)
{
    return (quoteCode.startsWith(QLatin1Char('0')) ? QStringLiteral("sh") : QStringLiteral("sz")) +
           quoteCode.mid(1);
}

QStringList codes(int n)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << quoteCode(i);
    return list;
}

// A Sina reply as the service sends it: 33 fields a line.
QString sinaReply(const QStringList &codes)
{
    QString body;
    // Each line is keyed by the code's market form, and %2 = i % 100 goes into the name. %3 = i %
    // 90 + 10 stays within 10..99, so the price 10.%3 always has two decimals; i = 95 gives 10.15.
    for (int i = 0; i < codes.size(); ++i)
        body += QStringLiteral("var hq_str_%1=\"股票名称%2,10.40,10.37,10.%3,10.60,10.31,10.49,10.51,4512300,"
                               "47380000.500,700,10.49,900,10.48,1100,10.47,1300,10.46,1500,10.45,1200,10.51,"
                               "300,10.52,500,10.53,800,10.54,100,10.55,2024-03-08,15:00:03,00\";\n")
                    .arg(marketCode(codes.at(i)))
                    .arg(i % 100)
                    .arg(i % 90 + 10);
    return body;
}

// A Tencent reply: 88 fields a line, as the service sends them.
QString tencentReply(const QStringList &codes)
{
    QString body;
    for (int i = 0; i < codes.size(); ++i) {
        // Lines are keyed as in sinaReply. %3 puts the code's six digits into the third field, and
        // %4 works as in sinaReply.
        body += QStringLiteral("v_%1=\"1~股票名称%2~%3~10.%4~10.37~10.40~4512300~2200000~2312300~10.49~700~"
                               "10.48~900~10.47~1100~10.46~1300~10.45~1500~10.51~1200~10.52~300~10.53~500~"
                               "10.54~800~10.55~100~~20240308150003~0.13~1.25~10.60~10.31~10.50/4512300/"
                               "47380000~4512300~47380~0.15~6.12~~10.60~10.31~2.80~2950.12~3091.28~0.71~"
                               "11.41~9.33~1.10~-120~10.50~5.88~6.40~~~1.32~47380.0000~0.0000~0~ ~GP-A~"
                               "-3.41~-1.50~4.32~11.20~1.22~12.39~9.71~-0.57~-1.22~2.35~29485338700~"
                               "29485338700~-18.30~12.56~29485338700\";\n")
                    .arg(marketCode(codes.at(i)))
                    .arg(i % 100)
                    .arg(codes.at(i).mid(1))
                    .arg(i % 90 + 10);
    }
    return body;
}

void BM_RecordFetch(benchmark::State &state)
{
    // One shared registry. In the four-thread run, each thread runs this function with its own
    // record and counter, so the run times concurrent Record calls on the same registry.
    FetchHealth &registry = FetchHealth::instance();
    FetchRecord r;
    r.slot = int(Service::SinaQuotes);
    // Set once, so every booked record carries the same start time.
    r.startMs = QDateTime::currentMSecsSinceEpoch();
    r.durationMs = 35;
    r.bytes = 4096;
    int i = 0;
    for (auto _ : state) {
        // i & 7 is zero only when i is a multiple of 8 (8, 16, …), so one fetch in eight is booked
        // as timed out and the rest as answered.
        r.outcome = (++i & 7) ? FetchOutcome::Answered : FetchOutcome::TimedOut;
        registry.Record(r);
    }
}
BENCHMARK(BM_RecordFetch)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RecordFetch)->Threads(4)->Unit(benchmark::kNanosecond);

void BM_ParseSina500(benchmark::State &state)
{
    // The same list feeds both the reply builder and the parser, so each line's code has a
    // matching entry in the list.
    const QStringList list = codes(500);
    const QString body = sinaReply(list);
    for (auto _ : state) {
        const QuoteStep step = ParseSinaQuotes(body, list);
        if (step.rows.size() != 500)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(step);
    }
    state.SetBytesProcessed(state.iterations() * body.size() * 2);
}
BENCHMARK(BM_ParseSina500)->Unit(benchmark::kMicrosecond);

void BM_ParseTencent500(benchmark::State &state)
{
    const QStringList list = codes(500);
    const QString body = tencentReply(list);
    for (auto _ : state) {
        const QuoteStep step = ParseTencentQuotes(body, list);
        if (step.rows.size() != 500)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(step);
    }
    state.SetBytesProcessed(state.iterations() * body.size() * 2);
}
BENCHMARK(BM_ParseTencent500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
