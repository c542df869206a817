// The code directory from the quote list: 5 500 stocks read from the service's reply (or from the
// store's copy) and indexed for suggestions, initials included; and one suggestion lookup.
#include "living_reader.h"
#include "living_sources.h"
#include "stock_directory.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace
{

constexpr int kStocks = 5500;

// Names of four characters drawn from common ones of both GB2312 levels, as stock names are.
QString stockName(int i)
{
    static const QString chars = QStringLiteral("浦发银行平安万科中国石油招商证券贵州茅台宁德时代东方财富"
                                                "工商建设农业交通科技电子医药能源重工汽车机场港口钢铁"
                                                "煤业化工材料食品饮料传媒通信软件半导体光伏新材料控股");
    QString name;
    for (int k = 0; k < 4; ++k)
        name += chars.at((i * 7 + k * 13 + i / 37) % chars.size());
    return name;
}

QString quoteListReply()
{
    QString body = QStringLiteral("{\"rc\":0,\"rt\":6,\"data\":{\"total\":%1,\"diff\":[").arg(kStocks);
    for (int i = 0; i < kStocks; ++i) {
        if (i)
            body += QLatin1Char(',');
        const bool sh = i % 2 == 0;
        body += QStringLiteral("{\"f12\":\"%1\",\"f13\":%2,\"f14\":\"%3\"}")
                    .arg(sh ? 600000 + i : i + 1, 6, 10, QLatin1Char('0'))
                    .arg(sh ? 1 : 0)
                    .arg(stockName(i));
    }
    return body + QStringLiteral("]}}");
}

const LivingRequest &directoryRequest()
{
    static const LivingSources sources = [] {
        QString note;
        return LivingSources::Load(QString(), &note);
    }();
    return *sources.Request(QStringLiteral("eastmoney.directory"));
}

// Read and indexed: the reply's rows, the directory lines, the lookups and the initials.
void BM_ReadAndIndexQuoteList(benchmark::State &state)
{
    const QString body = quoteListReply();
    const LivingRequest &request = directoryRequest();
    for (auto _ : state) {
        StockDirectory dir;
        dir.Replace(DirectoryLinesOfQuoteList(ReadLivingReply(request, body).rows));
        benchmark::DoNotOptimize(dir.Count());
    }
}
BENCHMARK(BM_ReadAndIndexQuoteList)->Unit(benchmark::kMillisecond);

// A start: the store's one text split into lines and indexed.
void BM_IndexStoredDirectory(benchmark::State &state)
{
    const QString stored =
        DirectoryLinesOfQuoteList(ReadLivingReply(directoryRequest(), quoteListReply()).rows).join('\n');
    for (auto _ : state) {
        StockDirectory dir;
        dir.Replace(stored.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        benchmark::DoNotOptimize(dir.Count());
    }
}
BENCHMARK(BM_IndexStoredDirectory)->Unit(benchmark::kMillisecond);

// The worst typed text: initials that match nothing, so every line is looked at.
void BM_SuggestNoMatch(benchmark::State &state)
{
    StockDirectory dir;
    dir.Replace(DirectoryLinesOfQuoteList(ReadLivingReply(directoryRequest(), quoteListReply()).rows));
    for (auto _ : state) {
        QStringList found = dir.Suggest(QStringLiteral("qqqq"), 5);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SuggestNoMatch)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
