#include "rss_threads.h"

#include "feed_reader.h"
#include "feed_store.h"
#include "feed_tree_receiver.h"
#include "http_fetch.h"
#include "messages.h"

TRssThread::TRssThread(std::unique_ptr<TRssItem> item, QObject *newsPanel)
    : PItem(std::move(item)), m_newsPanel(newsPanel)
{
}

void TRssThread::Execute()
{
    if (!PItem)
        return;
    const QString body = HttpGetText(PItem->Url);
    if (body.isEmpty())
        return;
    const std::optional<QStringList> stored = StoredItemUrls(PItem->Id);
    if (!stored)
        return;
    for (const FeedEntry &entry : ReadFeedItems(body, *stored)) {
        if (Terminated())
            return;
        auto item = std::make_unique<TNewsItem>();
        item->Title = entry.title;
        item->Author = PItem->Name.text();
        item->Url = entry.link;
        item->TypeID = PItem->Id;
        item->Dt = FeedTimeText(entry.dt);
        TMessageEvent sent(WM_NEWS_FEED, 0, std::move(item));
        SendMessage(m_newsPanel, sent);
        // The same record goes on to the tree, which frees it; without a tree it is freed here.
        if (QObject *tree = FeedTreeReceiver())
            PostMessage(tree, WM_FAVORITES_UPDATE, 0, sent.TakePayload());
    }
}

TRssListThread::TRssListThread(QObject *newsPanel, int periodMs, int groupPauseMs, Starter starter)
    : m_newsPanel(newsPanel), m_periodMs(periodMs), m_groupPauseMs(groupPauseMs), m_starter(std::move(starter))
{
}

void TRssListThread::Cycle()
{
    std::vector<std::unique_ptr<TRssItem>> feeds = LoadFeeds();
    for (size_t i = 0; i < feeds.size() && !Terminated(); ++i) {
        if (i % kGroupSize == 0 && !PauseUnlessTerminated(m_groupPauseMs))
            return;
        if (m_starter)
            m_starter(std::move(feeds[i]));
        else
            StartOneShot<TRssThread>(std::move(feeds[i]), m_newsPanel);
    }
}
