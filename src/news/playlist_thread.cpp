/*
 * Fetches the playlist from the own web service, cycle after cycle, until one reply reads. It then
 * posts each entry as a numbered record, followed by an empty state line, and ends itself. A
 * failed read posts only the state line and sets the wait before the next cycle from a doubling
 * back-off, so PeriodMs is 0 until the first failure.
 */
#include "playlist_thread.h"

#include "app_flags.h"
#include "config.h"
#include "fetch_target.h"
#include "http_fetch.h"
#include "messages.h"
#include "playlist_reply.h"
#include "records.h"
#include "source_chooser.h"
#include "worker_registry.h"

#include <algorithm>

// The cap is never below the first pause: when retryMs exceeds maxRetryMs, every retry waits
// retryMs.
TPlayListThread::TPlayListThread(QObject *receiver, int retryMs, int maxRetryMs)
    : m_receiver(receiver), m_maxRetryMs(std::max(retryMs, maxRetryMs)), m_nextRetryMs(retryMs)
{
}

QString PlaylistAddress()
{
    return SiteUrl(QStringLiteral("BlogList.aspx"));
}

void TPlayListThread::Cycle()
{
    const QString address = PlaylistAddress();
    const QString body = address.isEmpty() ? QString() : HttpGetText(address);
    // With no address nothing is fetched and the reason is 未设置. Otherwise the fetch's own failure
    // text comes first, then an empty body, then a body that cannot be read.
    const QString why = address.isEmpty() ? QStringLiteral("未设置") : LastFetchFailure();
    const PlaylistReply reply = ReadPlaylistReply(body);
    if (!reply.valid) {
        postState(!why.isEmpty()   ? why
                  : body.isEmpty() ? QStringLiteral("空回复")
                                   : QStringLiteral("回复无法识别"));
        // Without the playlist there are no experts, watchers or markers: ask again, less often.
        m_waitMs = m_nextRetryMs;
        // With the defaults, the waits after the first seven failures run 5, 10, 20, 40, 80, 160
        // and 320 seconds. From the eighth failure on the wait is 600 seconds, because doubling
        // 320 gives 640, which is cut to the cap.
        m_nextRetryMs = std::min(m_nextRetryMs * 2, m_maxRetryMs);
        return;
    }
    BlogWatchOn = reply.watchOn;
    qint32 position = 0;
    for (const PlaylistEntry &e : reply.entries) {
        if (Terminated())
            return;
        auto item = std::make_unique<TRssItem>();
        item->Url = e.url;
        item->Name = e.name;
        item->Id = position++;
        PostMessage(m_receiver, WM_NEWS_PLAYLIST, 0, std::move(item));
    }
    postState(QString());
    Terminate(); // the playlist does not change while the program runs
}

void TPlayListThread::postState(const QString &why)
{
    const QString text =
        why.isEmpty() ? QString() : SourceFailuresText({{FetchSlotName(kOwnServiceSlot), why}});
    PostMessage(m_receiver, WM_NEWS_PLAYLIST, kStateLine, std::make_unique<TShortTextRecord>(text));
}

TPlayListThread *StartPlaylistFetch(QObject *receiver)
{
    auto *worker = StartWorker<TPlayListThread>(receiver);
    AddBlogWatcher(worker);
    return worker;
}
