// Replies of the 7×24 news feeds, and the merge of what they bring.
#include "fuzz_support.h"
#include "live_feeds.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString body = FuzzText(data, size);
    QList<QList<LiveFeedItem>> bySource;
    for (const char *name : {"eastmoney724", "sina724", "cls"}) {
        const LiveFeedRead read = ReadLiveFeed(QString::fromLatin1(name), body);
        // No answer brings no items and says why.
        FUZZ_CHECK(read.answered || (read.items.isEmpty() && !read.why.isEmpty()));
        for (const LiveFeedItem &item : read.items) {
            // Every item has a time, and its page is on the web.
            FUZZ_CHECK(item.secs >= 0 && item.dt.size() == 19);
            const QString scheme = QUrl(item.url).scheme();
            FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
            FUZZ_CHECK(item.title.size() <= 80);
        }
        bySource.append(read.items);
    }
    QHash<QString, qint64> recent;
    const QList<LiveFeedItem> merged = MergeLiveFeeds(bySource, &recent);
    qsizetype total = 0;
    for (const QList<LiveFeedItem> &items : bySource)
        total += items.size();
    FUZZ_CHECK(merged.size() <= total);
    for (qsizetype i = 1; i < merged.size(); ++i)
        FUZZ_CHECK(merged[i - 1].dt >= merged[i].dt);
    ClsQuerySign(body);
    return 0;
}
