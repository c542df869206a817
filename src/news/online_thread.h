#pragma once

#include "thread_base.h"

#include <QObject>
#include <QPointer>

#include <memory>

class LiveUrlSet;

// Reads one live site's list page once and posts every item whose address is not shown yet to
// the receiver (WM_NEWS_FEED, wParam 1, a TNewsItem). Deletes itself when done.
class TOnlineThread : public TOneShotThread
{
    Q_OBJECT
public:
    // A receiver that is gone by the time an item arrives gets nothing; shown is shared with the
    // panel that lists the items.
    TOnlineThread(int index, QPointer<QObject> receiver, std::shared_ptr<const LiveUrlSet> shown);

protected:
    void Execute() override;

private:
    const qint32 FIndex;
    const QPointer<QObject> m_receiver;
    const std::shared_ptr<const LiveUrlSet> m_shown;
};

// Every cycle starts one TOnlineThread per live site (not waited for), then waits PeriodMs or
// until woken (SetEvent).
class TSiteOnlineThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 600000;
    TSiteOnlineThread(QObject *receiver, std::shared_ptr<const LiveUrlSet> shown, int periodMs = kPeriodMs);

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    // Taken on the window's thread; the one-shots it starts may outlive the panel.
    const QPointer<QObject> m_receiver;
    const std::shared_ptr<const LiveUrlSet> m_shown;
    const int m_periodMs;
};
