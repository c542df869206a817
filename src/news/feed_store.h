#pragma once

#include "records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Feed subscriptions (Type rows with IsRss = 1) and their stored items (Rss rows). Every function
// runs on any thread and finds nothing without a store.

// One record per subscribed feed, in the order of the table.
std::vector<std::unique_ptr<TRssItem>> LoadFeeds();
// The addresses of the feed's 50 newest stored items, newest first; nothing when the store fails.
std::optional<QStringList> StoredItemUrls(int typeId);
// The address of a Type row; empty when there is none.
QString FeedAddress(int typeId);

// Stores one feed item; every value is bound, so quotes in a title or address are kept.
bool StoreFeedItem(const TNewsItem &item);

// One stored item as the blog-comment list shows it.
struct StoredFeedItem {
    QString dt; // "yyyy-mm-dd hh:mm:ss"
    QString title;
    QString author;
    QString url;
};
// The newest stored items, newest first, equal times by source; at most limit.
QList<StoredFeedItem> LatestFeedItems(int limit = 100);
