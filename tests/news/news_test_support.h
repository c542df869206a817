#pragma once

// Shared pieces of the live-news tests: fixtures, the fixture server as every live site and feed
// host, a throw-away store, and a receiver that records what the workers hand over.

#include "../quotes/frame_test_support.h"
#include "../quotes/quotes_test_support.h"
#include "config.h"
#include "feed_check.h"
#include "feed_store.h"
#include "fixture_server.h"
#include "messages.h"
#include "records.h"

namespace news_test
{

using quotes_test::fixtureBytes;
using quotes_test::fixtureReply;
using quotes_test::fixtureText;
using quotes_test::TempStore;

// The six list pages, by FIndex - 1: fixture file and the page's path.
struct LivePage {
    const char *fixture;
    const char *path;
};
inline constexpr LivePage kLivePages[6] = {
    {"live/sohu.html", "/panmianzhiji/"},        {"live/sina.html", "/finance/zq1/gsjsy/index.shtml"},
    {"live/cnfol.html", "/1325/index_01.shtml"}, {"live/eastmoney.html", "/news/cgszb.html"},
    {"live/hexun.html", "/broadcast/"},          {"live/jrj.html", "/invest/gszb.shtml"},
};

// Points every live site at the server and routes the six list pages.
inline void serveLiveSites(FixtureServer &srv)
{
    TarselConfig c;
    for (Service s : {Service::LiveSohu, Service::LiveSina, Service::LiveCnfol, Service::LiveEastmoney,
                      Service::LiveHexun, Service::LiveJrj})
        c.setServiceBase(s, srv.baseUrl());
    TarselConfig::install(c);
    for (const LivePage &page : kLivePages)
        srv.route(page.path, fixtureReply(QString::fromLatin1(page.fixture)));
}

// One recorded hand-over: "wParam|Dt|Title|Author|Url|TypeID".
inline QString describe(int wParam, const TNewsItem &item)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(wParam)
        .arg(item.Dt.text(), item.Title.text(), item.Author.text(), item.Url.text())
        .arg(item.TypeID);
}

// Records every WM_NEWS_FEED (storing feed items as the panel does) and WM_FAVORITES_UPDATE.
class NewsSink : public QObject
{
public:
    QStringList feed;   // WM_NEWS_FEED, in arrival order
    QStringList tree;   // WM_FAVORITES_UPDATE
    QStringList checks; // WM_FAVORITES_UPDATE feed checks: "id:result"
    bool storeItems = true;

protected:
    bool event(QEvent *e) override
    {
        const int type = int(e->type());
        if (type != WM_NEWS_FEED && type != WM_FAVORITES_UPDATE)
            return QObject::event(e);
        auto *m = static_cast<TMessageEvent *>(e);
        if (const TFeedCheckMark *mark = m->Record<TFeedCheckMark>())
            checks << QStringLiteral("%1:%2").arg(mark->FeedId).arg(int(mark->Result));
        const TNewsItem *item = m->Record<TNewsItem>();
        if (!item)
            return true;
        if (type == WM_NEWS_FEED) {
            // As the panel does: an item the store already holds is ignored.
            if (m->WParam == 0 && storeItems && StoreFeedItem(*item) == FeedStoreResult::Skipped) {
                e->ignore();
                return true;
            }
            feed << describe(m->WParam, *item);
        } else {
            tree << describe(m->WParam, *item);
        }
        return true;
    }
};

} // namespace news_test
