#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QObject;

// When the BBD worker reads the multi-day history: at once, after a failed read again with a pause
// that doubles each time (up to maxRetryMs), and after a good read once the market has closed, so
// that each trading day's bar appears without a restart.
class BbdHistorySchedule
{
public:
    static constexpr qint64 kMaxRetryMs = 30 * 60 * 1000;

    explicit BbdHistorySchedule(qint64 firstRetryMs, qint64 maxRetryMs = kMaxRetryMs);

    bool Due(const QDateTime &nowUtc) const { return !m_next.isValid() || nowUtc >= m_next; }
    void Failed(const QDateTime &nowUtc);
    void Succeeded(const QDateTime &nowUtc);
    QDateTime Next() const { return m_next; } // invalid: at once

private:
    const qint64 m_firstRetryMs;
    const qint64 m_maxRetryMs;
    qint64 m_retryMs;
    QDateTime m_next;
};

// The first moment after nowUtc at which the day's history is final: 16:00 in Shanghai (08:00
// UTC), an hour after the close, when the site has added the day.
QDateTime NextBbdHistoryRefresh(const QDateTime &nowUtc);

struct BbdHistoryFile;

// The chart's series names of the Part's history, "|"-joined: bars, three-, five-, ten-day, index.
QString BbdHistoryPartNames();

// Posts a history already read: WM_BBD_HISTORY 0, every point with its section, then 7 with the
// series names (bars, three-, five-, ten-day lines, index; "|"-joined). Nothing for a history
// without points. True when everything was posted.
bool PostBbdHistoryFile(QObject *receiver, const BbdHistoryFile &file, const QString &names,
                        const std::function<bool()> &stopping);

// Reads the history file and posts it: WM_BBD_HISTORY 0 (the history starts again), then every
// point with its section (1 to 6) as wParam. A reply without points posts nothing, so the chart
// keeps what it has. True when the whole file was read and posted; stopping (polled between
// posts) cuts the posting short.
bool PostBbdHistory(QObject *receiver, const QString &address, const std::function<bool()> &stopping);
