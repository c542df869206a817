#include "feed_store.h"

#include "store.h"

std::vector<std::unique_ptr<TRssItem>> LoadFeeds()
{
    std::vector<std::unique_ptr<TRssItem>> feeds;
    if (!MyDm)
        return feeds;
    const auto ds = MyDm->GetQuery(QStringLiteral("SELECT ID, [Name], Url FROM [Type] WHERE IsRss=1 ORDER BY ID"));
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
    const auto ds = MyDm->GetQuery(
        QStringLiteral("SELECT Url FROM Rss WHERE TypeID=? ORDER BY Dt DESC LIMIT 50"), {typeId});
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

bool StoreFeedItem(const TNewsItem &item)
{
    if (!MyDm)
        return false;
    return MyDm->ExecuteSql(QStringLiteral("INSERT INTO Rss (TypeID, Title, Url, Dt, Author) VALUES (?,?,?,?,?)"),
                            {item.TypeID, item.Title.text(), item.Url.text(), item.Dt.text(), item.Author.text()});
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
