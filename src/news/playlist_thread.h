#pragma once

#include "thread_base.h"

#include <QObject>

// Fetches the blog playlist until a reply reads: sets BlogWatchOn from its LineTime and posts every
// entry, in order, to the receiver (WM_NEWS_PLAYLIST, wParam 0, a TRssItem whose Id is its
// position), which keeps the record, then wParam kStateLine with an empty TShortTextRecord; then it
// ends. A reply that cannot be fetched or is no JSON object changes nothing but the kStateLine
// message, which says why ("数据源无响应: OwnService (未设置)"), and is asked for again after a
// pause that doubles each time, from retryMs up to maxRetryMs. Stopped with StopWorker (at shutdown, with the
// blog watchers).
class TPlayListThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kRetryMs = 5000;
    static constexpr int kMaxRetryMs = 600000;
    static constexpr int kStateLine = 1;

    // receiver: the live-news panel, which must outlive the worker.
    explicit TPlayListThread(QObject *receiver, int retryMs = kRetryMs, int maxRetryMs = kMaxRetryMs);

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_waitMs; }

private:
    void postState(const QString &why);

    QObject *const m_receiver;
    const int m_maxRetryMs;
    int m_nextRetryMs;
    int m_waitMs = 0;
};

// Starts the playlist fetch for the receiver and hands it to shutdown.
TPlayListThread *StartPlaylistFetch(QObject *receiver);

// The playlist page of the own web service.
QString PlaylistAddress();
