#include "rss_threads.h"

#include "feed_check.h"
#include "feed_reader.h"
#include "feed_store.h"
#include "feed_tree_receiver.h"
#include "http_fetch.h"
#include "messages.h"

#include <QSet>

#include <mutex>

namespace
{

// The feeds being fetched now: a cycle's fetch and a click on the feed must not both read the
// stored addresses before either has stored its items.
class FeedFetchClaim
{
public:
    explicit FeedFetchClaim(int feedId) : m_feedId(feedId)
    {
        std::lock_guard lock(mutex());
        m_held = !fetching().contains(feedId);
        if (m_held)
            fetching().insert(feedId);
    }
    ~FeedFetchClaim()
    {
        if (!m_held)
            return;
        std::lock_guard lock(mutex());
        fetching().remove(m_feedId);
    }
    FeedFetchClaim(const FeedFetchClaim &) = delete;
    FeedFetchClaim &operator=(const FeedFetchClaim &) = delete;
    bool Held() const { return m_held; }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QSet<int> &fetching()
    {
        static QSet<int> ids;
        return ids;
    }

    const int m_feedId;
    bool m_held = false;
};

} // namespace

TRssThread::TRssThread(std::unique_ptr<TRssItem> item, QObject *newsPanel)
    : PItem(std::move(item)), m_newsPanel(newsPanel)
{
}

void TRssThread::Execute()
{
    if (!PItem)
        return;
    // One fetch per feed at a time; the one under way brings the items a second would.
    const FeedFetchClaim claim(PItem->Id);
    if (!claim.Held())
        return;
    const QString body = HttpGetText(PItem->Url);
    if (Terminated())
        return; // a stopped fetch says nothing of the feed
    // A feed that answers a page or nothing gets marked in the tree; one that answers again is
    // cleared. The check reads the body just fetched.
    const FeedCheck check = CheckFeedBody(body);
    if (NoteFeedCheck(PItem->Id, check)) {
        if (QObject *tree = FeedTreeReceiver()) {
            auto mark = std::make_unique<TFeedCheckMark>();
            mark->FeedId = PItem->Id;
            mark->Result = check;
            PostMessage(tree, WM_FAVORITES_UPDATE, 1, std::move(mark));
        }
    }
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
        // The panel ignores an item its store already holds (or keeps no longer).
        if (!sent.isAccepted())
            continue;
        // The same record goes on to the tree, which frees it; without a tree it is freed here.
        if (QObject *tree = FeedTreeReceiver())
            PostMessage(tree, WM_FAVORITES_UPDATE, 0, sent.TakePayload());
    }
}

TRssListThread::TRssListThread(QObject *newsPanel, int periodMs, int groupPauseMs, Starter starter)
    : m_newsPanel(newsPanel), m_periodMs(periodMs), m_groupPauseMs(groupPauseMs),
      m_starter(std::move(starter))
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
