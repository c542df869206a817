#include "feed_store.h"

#include "config.h"
#include "store.h"

std::vector<std::unique_ptr<TRssItem>> LoadFeeds()
{
    std::vector<std::unique_ptr<TRssItem>> feeds;
    if (!MyDm)
        return feeds;
    const auto ds =
        MyDm->GetQuery(QStringLiteral("SELECT ID, [Name], Url FROM [Type] WHERE IsRss=1 ORDER BY ID"));
    for (ds->First(); !ds->Eof(); ds->Next()) {
        auto feed = std::make_unique<TRssItem>();
        feed->Id = ds->Field(0).toInt();
        feed->Name = ds->Field(1).toString();
        feed->Url = ds->Field(2).toString();
        feeds.push_back(std::move(feed));
    }
    return feeds;
}

std::optional<QStringList> StoredItemUrls(int typeId)
{
    if (!MyDm)
        return std::nullopt;
    const auto ds = MyDm->GetQuery(QStringLiteral("SELECT Url FROM Rss WHERE TypeID=?"), {typeId});
    if (!ds->IsOpen())
        return std::nullopt;
    QStringList urls;
    for (ds->First(); !ds->Eof(); ds->Next())
        urls.append(ds->Field(0).toString());
    return urls;
}

QString FeedAddress(int typeId)
{
    if (!MyDm)
        return QString();
    const auto ds = MyDm->GetQuery(QStringLiteral("SELECT Url FROM [Type] WHERE ID=?"), {typeId});
    return ds->Eof() ? QString() : ds->Field(0).toString();
}

int FeedItemsKept()
{
    return TarselConfig::current().feedItemsKept;
}

namespace
{

bool HoldsAddress(int typeId, const QString &url, bool *holds)
{
    const auto ds =
        MyDm->GetQuery(QStringLiteral("SELECT 1 FROM Rss WHERE TypeID=? AND Url=? LIMIT 1"), {typeId, url});
    if (!ds->IsOpen())
        return false;
    *holds = !ds->Eof();
    return true;
}

} // namespace

FeedStoreResult StoreFeedItem(const TNewsItem &item, int keep)
{
    if (!MyDm)
        return FeedStoreResult::Failed;
    const QString url = item.Url.text();
    FeedStoreResult result = FeedStoreResult::Failed;
    // Under the store's lock throughout, so two stores of one address cannot both see it missing.
    MyDm->Transaction([&] {
        bool held = false;
        if (!HoldsAddress(item.TypeID, url, &held))
            return false;
        if (held) {
            result = FeedStoreResult::Skipped;
            return true;
        }
        if (!MyDm->ExecuteSql(
                QStringLiteral("INSERT INTO Rss (TypeID, Title, Url, Dt, Author) VALUES (?,?,?,?,?)"),
                {item.TypeID, item.Title.text(), url, item.Dt.text(), item.Author.text()}))
            return false;
        const auto count =
            MyDm->GetQuery(QStringLiteral("SELECT count(*) FROM Rss WHERE TypeID=?"), {item.TypeID});
        if (!count->IsOpen() || count->Eof())
            return false;
        if (count->Field(0).toLongLong() > keep) {
            if (!MyDm->ExecuteSql(
                    QStringLiteral("DELETE FROM Rss WHERE TypeID=? AND rowid NOT IN (SELECT rowid FROM "
                                   "Rss WHERE TypeID=? ORDER BY Dt DESC, rowid DESC LIMIT ?)"),
                    {item.TypeID, item.TypeID, keep}))
                return false;
            // An item older than every kept one went at once: it is not shown either.
            if (!HoldsAddress(item.TypeID, url, &held))
                return false;
            if (!held) {
                result = FeedStoreResult::Skipped;
                return true;
            }
        }
        result = FeedStoreResult::Stored;
        return true;
    });
    return result;
}

int PrepareFeedStore()
{
    if (!MyDm)
        return -1;
    int removed = -1;
    MyDm->Transaction([&] {
        if (!MyDm->ExecuteSql(
                QStringLiteral("CREATE INDEX IF NOT EXISTS Rss_TypeID_Url ON Rss (TypeID, Url)")))
            return false;
        int changed = 0;
        // Grouping puts empty (NULL) values together too.
        if (!MyDm->ExecuteSql(QStringLiteral("DELETE FROM Rss WHERE rowid NOT IN "
                                             "(SELECT min(rowid) FROM Rss GROUP BY TypeID, Url)"),
                              {}, &changed))
            return false;
        removed = changed;
        return true;
    });
    return removed;
}

QList<StoredFeedItem> LatestFeedItems(int limit)
{
    QList<StoredFeedItem> items;
    if (!MyDm)
        return items;
    const auto ds = MyDm->GetQuery(
        QStringLiteral("SELECT Dt, Title, Author, Url FROM Rss ORDER BY Dt DESC, Author LIMIT ?"), {limit});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // Times are stored in the shown form already.
        items.append({ds->Field(0).toString(), ds->Field(1).toString(), ds->Field(2).toString(),
                      ds->Field(3).toString()});
    }
    return items;
}
