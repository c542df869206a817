/*
 * Schedules and posts the BBD history reads. BbdHistorySchedule keeps the next due time: a failure
 * sets it one pause ahead and doubles the pause up to the maximum, and a success sets it to the
 * next 08:00 UTC and resets the pause. The post functions turn parsed points into WM_BBD_HISTORY
 * messages for the receiver.
 */
#include "bbd_history_thread.h"

#include "bbd_history_file.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"

#include <algorithm>

// The first pause is at least 1 ms and the maximum at least the first; with 1000 ms and 30 minutes
// the pauses run 1, 2, 4 s and so on, up to 30 minutes.
BbdHistorySchedule::BbdHistorySchedule(qint64 firstRetryMs, qint64 maxRetryMs)
    : m_firstRetryMs(std::max<qint64>(firstRetryMs, 1)), m_maxRetryMs(std::max(maxRetryMs, m_firstRetryMs)),
      m_retryMs(m_firstRetryMs)
{
}

void BbdHistorySchedule::Failed(const QDateTime &nowUtc)
{
    m_next = nowUtc.addMSecs(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, m_maxRetryMs);
}

void BbdHistorySchedule::Succeeded(const QDateTime &nowUtc)
{
    m_next = NextBbdHistoryRefresh(nowUtc);
    m_retryMs = m_firstRetryMs;
}

QDateTime NextBbdHistoryRefresh(const QDateTime &nowUtc)
{
    const QDateTime utc = nowUtc.toUTC();
    // At 07:59 UTC this gives 08:00 the same day; at exactly 08:00 it gives the next day.
    QDateTime at(utc.date(), QTime(8, 0), Qt::UTC);
    if (at <= utc)
        at = at.addDays(1);
    return at;
}

QString BbdHistoryPartNames()
{
    return QStringLiteral("净差BBD|三日BBD|五日BBD|十日BBD|上证指数");
}

bool PostBbdHistoryFile(QObject *receiver, const BbdHistoryFile &file, const QString &names,
                        const std::function<bool()> &stopping)
{
    if (file.points.empty() || stopping())
        return false;
    PostMessage(receiver, WM_BBD_HISTORY, 0);
    for (const BbdHistoryPoint &p : file.points) {
        if (stopping())
            return false;
        auto point = std::make_unique<TChartPoint>();
        point->Index = p.index;
        point->Value = p.value;
        point->Text = p.text;
        PostMessage(receiver, WM_BBD_HISTORY, p.section, std::move(point));
    }
    // wParam 7, after the six sections, carries the series names.
    PostMessage(receiver, WM_BBD_HISTORY, 7, std::make_unique<TShortTextRecord>(names));
    return true;
}

bool PostBbdHistory(QObject *receiver, const QString &address, const std::function<bool()> &stopping)
{
    // An unreadable value ends the read there; the points before it are posted.
    const BbdHistoryFile file = ParseBbdHistoryFile(HttpGetText(address));
    // A partial file still posts its points but returns false, so the schedule treats it as a
    // failed read.
    return PostBbdHistoryFile(receiver, file, BbdHistoryPartNames(), stopping) && file.complete;
}
