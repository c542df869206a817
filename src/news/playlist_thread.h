#pragma once

#include "thread_base.h"

#include <QObject>

// Fetches the blog playlist once: sets BlogWatchOn from its LineTime and posts every entry, in
// order, to the receiver (WM_NEWS_PLAYLIST, wParam 0, a TRssItem whose Id is its position), which
// keeps the record. A reply that cannot be fetched or is no JSON object changes nothing.
class TPlayListThread : public TOneShotThread
{
    Q_OBJECT
public:
    // receiver: the live-news panel, which must outlive the worker.
    explicit TPlayListThread(QObject *receiver);

protected:
    void Execute() override;

private:
    QObject *const m_receiver;
};

// The playlist page of the own web service.
QString PlaylistAddress();
