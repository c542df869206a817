#include "playlist_thread.h"

#include "app_flags.h"
#include "config.h"
#include "http_fetch.h"
#include "messages.h"
#include "playlist_reply.h"
#include "records.h"

TPlayListThread::TPlayListThread(QObject *receiver) : m_receiver(receiver) {}

QString PlaylistAddress()
{
    return SiteUrl(QStringLiteral("BlogList.aspx"));
}

void TPlayListThread::Execute()
{
    const PlaylistReply reply = ReadPlaylistReply(HttpGetText(PlaylistAddress()));
    if (!reply.valid)
        return;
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
}
