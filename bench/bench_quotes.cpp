// The quote worker's money-feed parse, the stock-code directory's parse and its name lookup.
#include "money_feed.h"
#include "stock_directory.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace
{

// Seven characters: 0 for even i or 1 for odd i, then 600000 + i padded to six digits. For
// example, i = 3 gives 1600003 and i = 0 gives 0600000.
QString quoteCode(int i)
{
    return QStringLiteral("%1%2").arg(i % 2 ? '1' : '0').arg(600000 + i, 6, 10, QLatin1Char('0'));
}

// A money-feed reply for n codes and its code text. Lean: fourteen members per code; full: the
// 38 members NetEase sends per code.
std::pair<QString, QString> moneyFeed(int n, bool full)
{
    // These are the 24 members the full form adds to each record. The string is empty for the lean
    // form, so the %4 slot below adds nothing then.
    const QString more =
        full ? QStringLiteral(
                   ",\"askvol2\":300,\"askvol3\":500,\"askvol4\":800,\"askvol5\":100,\"ask1\":10.51,"
                   "\"ask2\":10.52,\"ask3\":10.53,\"ask4\":10.54,\"ask5\":10.55,\"bid2\":10.48,"
                   "\"bid3\":10.47,\"bid4\":10.46,\"bid5\":10.45,\"bidvol1\":700,\"bidvol2\":900,"
                   "\"bidvol3\":1100,\"bidvol4\":1300,\"bidvol5\":1500,\"low\":10.31,\"status\":0,"
                   "\"update\":\"2024/03/08 15:00:00\",\"arrow\":\"\\u2191\",\"turnover\":47380000.5,"
                   "\"ask0\":0")
             : QString();
    QString body = QStringLiteral("_ntes_quote_callback({");
    // Each code is followed by a comma, so for n = 2 this becomes 0600000,1600001, with a trailing
    // comma.
    QString codes;
    for (int i = 0; i < n; ++i) {
        const QString code = quoteCode(i);
        codes += code + QLatin1Char(',');
        if (i)
            body += QLatin1Char(',');
        // %1 fills both the outer key and the code member, and %2 is i % 100. So i = 7 gives
        // percent 0.07 and price 17.5, and i = 42 gives 0.042 and 142.5. %3 is the code without
        // its leading digit, such as 600007, and %4 is the extra members.
        body += QStringLiteral("\"%1\":{\"code\":\"%1\",\"percent\":0.0%2,\"high\":10.6,\"askvol1\":1200,"
                               "\"price\":1%2.5,\"open\":10.4,\"bid1\":10.49,\"yestclose\":10.37,"
                               "\"updown\":0.13,\"volume\":4512300,\"type\":\"SH\",\"symbol\":\"%3\","
                               "\"name\":\"股票名称%2\",\"time\":\"2024/03/08 15:00:00\"%4}")
                    .arg(code)
                    .arg(i % 100)
                    .arg(code.mid(1), more);
    }
    body += QStringLiteral("});");
    return {body, codes};
}

// A directory script of n stocks: [["SH600000","名称"],…].
QString directoryScript(int n)
{
    QString script = QStringLiteral("var stockCode=[");
    for (int i = 0; i < n; ++i) {
        if (i)
            script += QLatin1Char(',');
        // Odd i gets SZ and even i gets SH, followed by i padded to six digits. So i = 4321 gives
        // SZ004321, and its name carries the same 4321; the two lookup benchmarks ask for this
        // pair.
        script += QStringLiteral("[\"%1%2\",\"股票%3\"]")
                      .arg(i % 2 ? QStringLiteral("SZ") : QStringLiteral("SH"))
                      .arg(i, 6, 10, QLatin1Char('0'))
                      .arg(i);
    }
    script += QStringLiteral("];");
    return script;
}

void BM_ParseMoneyFeed500(benchmark::State &state)
{
    // Range 0 selects lean records and range 1 full ones. Body and codes are built once, outside
    // the timed loop.
    const auto [body, codes] = moneyFeed(500, state.range(0) != 0);
    for (auto _ : state) {
        const QuoteStep step = ParseMoneyFeed(body, codes);
        // A parse that drops or adds rows would time the wrong work, so the run is marked as
        // failed instead.
        if (step.rows.size() != 500)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(step);
    }
    // QString holds UTF-16, two bytes per character, so the rate counts the body's size in memory.
    state.SetBytesProcessed(state.iterations() * body.size() * 2);
}
BENCHMARK(BM_ParseMoneyFeed500)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ParseDirectory6000(benchmark::State &state)
{
    const QString script = directoryScript(6000);
    for (auto _ : state) {
        const QStringList lines = ParseStockDirectory(script);
        if (lines.size() != 6000)
            state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * script.size() * 2);
}
BENCHMARK(BM_ParseDirectory6000)->Unit(benchmark::kMillisecond);

// Parsing plus publishing into the shared directory, as the loader does.
void BM_LoadDirectory6000(benchmark::State &state)
{
    const QString script = directoryScript(6000);
    for (auto _ : state) {
        // Each iteration uses a new directory, so Append always starts from empty. Parse, Append
        // and the directory's destruction all count in the time.
        StockDirectory dir;
        dir.Append(ParseStockDirectory(script));
        benchmark::DoNotOptimize(dir.Count());
    }
}
BENCHMARK(BM_LoadDirectory6000)->Unit(benchmark::kMillisecond);

void BM_NameOfCode(benchmark::State &state)
{
    // The directory is filled once before the loop, so only NameOf is timed.
    StockDirectory dir;
    dir.Append(ParseStockDirectory(directoryScript(6000)));
    // directoryScript gave entry 4321 this code together with the name that BM_CodeOfName looks
    // up. Both lookups therefore hit the same pair from opposite sides.
    const QString code = QStringLiteral("SZ004321");
    for (auto _ : state) {
        QString name = dir.NameOf(code);
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_NameOfCode);

void BM_CodeOfName(benchmark::State &state)
{
    StockDirectory dir;
    dir.Append(ParseStockDirectory(directoryScript(6000)));
    const QString name = QStringLiteral("股票4321");
    for (auto _ : state) {
        QString code = dir.CodeOf(name);
        benchmark::DoNotOptimize(code);
    }
}
BENCHMARK(BM_CodeOfName);

} // namespace

BENCHMARK_MAIN();
