#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The 7×24 news feeds of today's finance sites (Eastmoney, Sina, CLS): readers of their replies,
// the CLS request signature, and the merge of several feeds into one list.

struct LiveFeedItem {
    QString dt;             // "yyyy-MM-dd hh:mm:ss", Beijing time
    qint64 secs = -1;       // the same instant, seconds since 1970; -1 when the source gives no clock
    QString title;          // the headline or the first sentence
    QString source;         // the name shown in 来源
    QString url;            // the item's page
    bool important = false; // marked by the service (red title, 焦点, level A/B)
};

// What one reply brought. A reply that is no answer (an HTML page, a refused signature, a changed
// layout) is not answered and says why; items without a time are skipped and counted.
struct LiveFeedRead {
    bool answered = false;
    QString why;
    QList<LiveFeedItem> items;
    int skipped = 0;
};

// The names of [Sources] LiveNews that are these feeds, and each one's request in the sources file.
bool IsLiveFeedName(const QString &name);
QString LiveFeedRequest(const QString &name);    // "eastmoney724.news", ...
QString LiveFeedSourceName(const QString &name); // "东方财富", "新浪财经", "财联社"

// Reads a reply of the named feed (JSON or JSONP, any callback name).
LiveFeedRead ReadLiveFeed(const QString &name, const QString &body);

// The headline of an item's text: what stands in 【】 at its start, else its first sentence (tags
// removed, at most 80 characters).
QString LiveHeadline(const QString &text);

// CLS signs its queries: MD5 (hex) of the SHA-1 (hex) of the query's parameters sorted by name,
// as "a=1&b=2" without the sign itself.
QString ClsQuerySign(const QString &query);
// The value of {sign} for a request path with its other placeholders already filled.
QString ClsSignOfAddress(const QString &address);

// Items of several sources, in the sources' order, less those already listed: an item whose
// headline (letters and digits only) was seen within two minutes of its time, in this call or in
// recent (headline key -> time, updated here; keys older than a day are dropped), is left out.
// Items without a clock are always kept. The result is newest first.
QList<LiveFeedItem> MergeLiveFeeds(const QList<QList<LiveFeedItem>> &bySource,
                                   QHash<QString, qint64> *recent);
