#pragma once

#include "thread_base.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class LiveUrlSet;

// Every cycle reads every source of [Sources] LiveNews (not one after another until one answers:
// their items are added together), merges them (one text within two minutes is listed once) and
// posts each item not shown yet to the receiver, newest first (WM_NEWS_FEED, wParam 1, a
// TNewsItem). A source that fails is booked to its health line and leaves the others listed.
// The living feeds are spaced per service; the Part's six list pages are read as the Part reads
// them. After each cycle's items it posts WM_NEWS_FEED, wParam kFailureLine, a TShortTextRecord: the
// sources and why they failed when all did ("数据源无响应: cls (errno 10012 签名错误), …"), else
// empty. Then it waits PeriodMs or until woken (SetEvent).
class TLiveNewsThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kFailureLine = 2;

    // sources empty: the configured list, read again every cycle.
    TLiveNewsThread(QObject *receiver, std::shared_ptr<const LiveUrlSet> shown, int periodMs,
                    QStringList sources = QStringList());

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    const QPointer<QObject> m_receiver;
    const std::shared_ptr<const LiveUrlSet> m_shown;
    const int m_periodMs;
    const QStringList m_sources;
    QHash<QString, qint64> m_recent; // headlines listed lately, for the two-minute rule
};
