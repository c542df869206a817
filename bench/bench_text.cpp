// Cutting helpers over a 1 MB page, the size of the largest pages the panels scrape.
#include "text_cut.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace
{

QString makePage()
{
    QString page;
    // Reserves past the one-million-character target, so the appends below do not reallocate as
    // the page grows.
    page.reserve(1100 * 1000);
    page += QStringLiteral("<html><head><title>行情</title></head><body>\n");
    int i = 0;
    // Whole rows are appended until the page reaches one million characters, so it ends slightly
    // past that. %1 puts the same i into each row's address and text.
    while (page.size() < 1000 * 1000) {
        page += QStringLiteral("<tr class=\"row\"><td><a href='http://h/s/%1.html'>股票%1</a></td>"
                               "<td>12.34</td><td><span>+1.23%</span></td></tr>\n")
                    .arg(i++);
    }
    page += QStringLiteral("<!-- end --></body></html>");
    return page;
}

const QString &page()
{
    // Built on first use and shared by all three benchmarks, so building the page is never part of
    // a timed loop.
    static const QString p = makePage();
    return p;
}

void BM_CutBetween(benchmark::State &state)
{
    const QString &p = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(CutBetween(p, QStringLiteral("<body>"), QStringLiteral("<!-- end -->")));
    // The page's length in characters times two, since QString stores UTF-16.
    state.SetBytesProcessed(state.iterations() * p.size() * 2);
}

void BM_PopBetweenAllRows(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        // Each iteration works on its own copy, so nothing PopBetween does to text reaches the
        // shared page. The copy counts in the time.
        QString text = page();
        rows = 0;
        // Counts rows until PopBetween returns an empty string. The reported counter keeps the
        // last iteration's count.
        while (!PopBetween(text, QStringLiteral("<tr class=\"row\">"), QStringLiteral("</tr>")).isEmpty())
            ++rows;
    }
    state.counters["rows"] = rows;
    state.SetBytesProcessed(state.iterations() * page().size() * 2);
}

void BM_StripTags(benchmark::State &state)
{
    const QString &p = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(StripTags(p));
    state.SetBytesProcessed(state.iterations() * p.size() * 2);
}

} // namespace

BENCHMARK(BM_CutBetween)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopBetweenAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripTags)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
