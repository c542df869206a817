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
// Every stored address of the feed (at most the items kept per feed); nothing when the store fails.
std::optional<QStringList> StoredItemUrls(int typeId);
// The address of a Type row; empty when there is none.
QString FeedAddress(int typeId);

// How many of a feed's newest items the store keeps ([Feeds] KeepItems).
int FeedItemsKept();

enum class FeedStoreResult {
    Stored,  // a new row, among the feed's newest kept items
    Skipped, // the feed already holds the address, or the item is older than every kept one
    Failed,  // no store, or a statement failed: nothing changed
};
// Stores one feed item unless its feed already holds its address, and in the same transaction
// deletes the feed's items beyond the newest keep (by Dt, then by insertion). Every value is bound,
// so quotes in a title or address are kept.
FeedStoreResult StoreFeedItem(const TNewsItem &item, int keep = FeedItemsKept());

// Start-up work on the stored items, before any feed is fetched: the index that the address
// look-ups use, and removal of the repeated rows that earlier builds stored (same feed and
// address: the first stored row stays). One transaction; returns the rows removed, -1 on failure.
int PrepareFeedStore();

// One stored item as the blog-comment list shows it.
struct StoredFeedItem {
    QString dt; // "yyyy-mm-dd hh:mm:ss"
    QString title;
    QString author;
    QString url;
};
// The newest stored items, newest first, equal times by source; at most limit.
QList<StoredFeedItem> LatestFeedItems(int limit = 100);
