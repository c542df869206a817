/*
 * Scrapes the live sites in two layers. Each cycle, TSiteOnlineThread starts one TOnlineThread per
 * site index without waiting for any of them. Each of those fetches its site's page once, reads
 * the items with ReadLiveItems and posts every item whose address the shared set does not hold.
 * The workers only test the set, so an item posted but not yet marked shown by the receiver can
 * come again from a later run.
 */
#include "online_thread.h"

#include "http_fetch.h"
#include "live_sites.h"
#include "live_url_set.h"
#include "messages.h"
#include "records.h"

#include <QDateTime>

TOnlineThread::TOnlineThread(int index, QPointer<QObject> receiver, std::shared_ptr<const LiveUrlSet> shown)
    : FIndex(index), m_receiver(receiver), m_shown(std::move(shown))
{
}

void TOnlineThread::Execute()
{
    const TLiveSite *site = LiveSite(FIndex);
    if (!site)
        return;
    const QString body = HttpGetText(LiveSiteAddress(*site));
    if (body.isEmpty())
        return;
    const QString author = QString::fromUtf8(site->author);
    for (const LiveItem &found : ReadLiveItems(body, *site, QDateTime::currentDateTime())) {
        if (Terminated())
            return;
        // Without a set, every item found is posted.
        if (m_shown && !m_shown->IsNew(found.url))
            continue;
        auto item = std::make_unique<TNewsItem>();
        item->Url = found.url;
        item->Title = found.title;
        item->Author = author;
        item->Dt = found.dt;
        PostToPanel(m_receiver, WM_NEWS_FEED, 1, std::move(item));
    }
}

TSiteOnlineThread::TSiteOnlineThread(QObject *receiver, std::shared_ptr<const LiveUrlSet> shown, int periodMs)
    : m_receiver(receiver), m_shown(std::move(shown)), m_periodMs(periodMs)
{
}

void TSiteOnlineThread::Cycle()
{
    for (int index = 1; index <= kLiveSiteCount && !Terminated(); ++index)
        StartOneShot<TOnlineThread>(index, m_receiver, m_shown);
}
