// Reading a live site's list page and a feed: realistic sizes (a page of 60 items inside 80 KB of
// surrounding markup; a feed of 50 items with 50 stored addresses to compare against).
#include "feed_reader.h"
#include "live_sites.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace
{

// Builds a list page with about 40,000 filler characters, a heading and an open list, then one
// item per row, then about 40,000 more filler characters. The reader therefore has to get past
// roughly 80 KB of surrounding markup to reach the rows.
QString sohuPage(int items)
{
    QString page = QStringLiteral("<html><body>") + QString(40000, QLatin1Char('x')) +
                   QStringLiteral("<h2>市场直击</h2><ul>\n");
    // The first arg fills the minute with two zero-padded digits, so i = 5 and i = 65 both give
    // 05. The second arg fills both %2 places with i, so each row gets its own address and title.
    for (int i = 0; i < items; ++i)
        page += QStringLiteral(
                    "<li><span> (12/05 14:%1)</span><a href='http://stock.sohu.com/20121205/n%2.shtml' "
                    "target='_blank'>沪指午后拉升 券商股领涨 第%2条</a></li>\n")
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i);
    page += QStringLiteral("</ul><div class=\"pages\"><p>") + QString(40000, QLatin1Char('y')) +
            QStringLiteral("</body></html>");
    return page;
}

// Each item gets i in both its title and its link through the two %1 places, plus a 600-character
// description.
QString feed(int items)
{
    QString body = QStringLiteral("<?xml version=\"1.0\"?><rss><channel><title>t</title>");
    for (int i = 0; i < items; ++i)
        body += QStringLiteral(
                    "<item><title><![CDATA[标题 %1]]></title><link>http://h/a%1.html</link>"
                    "<description>%2</description><pubDate>Wed, 05 Dec 2012 14:30:00 GMT</pubDate></item>")
                    .arg(i)
                    .arg(QString(600, QLatin1Char('d')));
    return body + QStringLiteral("</channel></rss>");
}

void BM_ReadLiveItems(benchmark::State &state)
{
    const QString page = sohuPage(int(state.range(0)));
    const TLiveSite &site = *LiveSite(1);
    // The page and the fixed time passed in are the same on every call, so only ReadLiveItems is
    // timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLiveItems(page, site, QDateTime(QDate(2012, 12, 31), QTime(12, 0))));
}
BENCHMARK(BM_ReadLiveItems)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_ReadFeedItems(benchmark::State &state)
{
    const QString body = feed(int(state.range(0)));
    QStringList stored;
    // The stored names run old0 to old49 and the feed's links run a0 onward, so no feed item's
    // link equals any stored address.
    for (int i = 0; i < 50; ++i)
        stored << QStringLiteral("http://h/old%1.html").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFeedItems(body, stored));
}
BENCHMARK(BM_ReadFeedItems)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_ParseFeedDate(benchmark::State &state)
{
    const QString text = QStringLiteral("Wed, 05 Dec 2012 14:30:00 GMT");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseFeedDate(text));
}
BENCHMARK(BM_ParseFeedDate)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
