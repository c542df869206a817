#include "live_news_thread.h"

#include "config.h"
#include "http_fetch.h"
#include "live_feeds.h"
#include "live_sites.h"
#include "live_url_set.h"
#include "living_fetch.h"
#include "living_sources.h"
#include "messages.h"
#include "records.h"
#include "source_chooser.h"

#include <QDateTime>

namespace
{

// The Part's six sites by their [Sources] names, in FIndex order.
constexpr const char *kSiteNames[kLiveSiteCount] = {"sohu", "sina", "cnfol", "eastmoney", "hexun", "jrj"};

const TLiveSite *siteNamed(const QString &name)
{
    for (int i = 0; i < kLiveSiteCount; ++i)
        if (name == QLatin1String(kSiteNames[i]))
            return LiveSite(i + 1);
    return nullptr;
}

// The request's values; CLS also wants the signature of the query they make.
QHash<QString, QString> feedValues(const QString &request)
{
    QHash<QString, QString> values{
        {QStringLiteral("last_time"), QString::number(QDateTime::currentSecsSinceEpoch())}};
    if (request != QLatin1String("cls.telegraph"))
        return values;
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    if (const LivingRequest *r = sources->Request(request)) {
        values.insert(QStringLiteral("ms"), QString::number(QDateTime::currentMSecsSinceEpoch()));
        values.insert(QStringLiteral("sign"), QString());
        values.insert(QStringLiteral("sign"), ClsSignOfAddress(LivingRequestAddress(*r, QString(), values)));
    }
    return values;
}

QList<LiveFeedItem> readFeed(const QString &name, QString *why)
{
    const QString request = LiveFeedRequest(name);
    const LivingText text = FetchLivingText(request, feedValues(request));
    if (!text.answered) {
        *why = text.why; // booked to the service's line by the fetch
        return {};
    }
    LiveFeedRead read = ReadLiveFeed(name, text.body);
    if (!read.answered) {
        RecordLivingReplyFault(request, "应答无法读取");
        *why = read.why;
        return {};
    }
    const QString source = LiveFeedSourceName(name);
    for (LiveFeedItem &item : read.items)
        item.source = source;
    return read.items;
}

QList<LiveFeedItem> readSite(const TLiveSite &site, QString *why)
{
    QList<LiveFeedItem> items;
    const QString body = HttpGetText(LiveSiteAddress(site));
    if (body.isEmpty()) {
        *why = LastFetchFailure();
        if (why->isEmpty())
            *why = QStringLiteral("空回复");
        return items;
    }
    for (const LiveItem &found : ReadLiveItems(body, site, QDateTime::currentDateTime()))
        items.append({found.dt, -1, found.title, QString::fromUtf8(site.author), found.url, false});
    return items;
}

} // namespace

TLiveNewsThread::TLiveNewsThread(QObject *receiver, std::shared_ptr<const LiveUrlSet> shown, int periodMs,
                                 QStringList sources)
    : m_receiver(receiver), m_shown(std::move(shown)), m_periodMs(periodMs), m_sources(std::move(sources))
{
}

void TLiveNewsThread::Cycle()
{
    const QStringList names =
        m_sources.isEmpty() ? TarselConfig::current().sourceOrder(QStringLiteral("LiveNews")) : m_sources;
    QList<QList<LiveFeedItem>> bySource;
    QList<SourceFailure> failures;
    for (const QString &name : names) {
        if (Terminated())
            return;
        QString why;
        if (IsLiveFeedName(name))
            bySource.append(readFeed(name, &why));
        else if (const TLiveSite *site = siteNamed(name))
            bySource.append(readSite(*site, &why));
        if (!why.isEmpty())
            failures.append({name, why});
    }
    for (const LiveFeedItem &found : MergeLiveFeeds(bySource, &m_recent)) {
        if (Terminated())
            return;
        if (m_shown && !m_shown->IsNew(found.url))
            continue;
        auto item = std::make_unique<TNewsItem>();
        item->Url = found.url;
        item->Title = found.title;
        item->Author = found.source;
        item->Dt = found.dt;
        item->Important = found.important ? 1 : 0;
        PostToPanel(m_receiver, WM_NEWS_FEED, 1, std::move(item));
    }
    // The panel's one line, after the items so that it can tell an empty answer from rows: every
    // source failed, or (empty) at least one answered.
    const bool allFailed = !names.isEmpty() && failures.size() == names.size();
    PostToPanel(m_receiver, WM_NEWS_FEED, kFailureLine,
                std::make_unique<TShortTextRecord>(allFailed ? SourceFailuresText(failures) : QString()));
}
