#include "bbd_thread.h"

#include "bbd_level2_page.h"
#include "bbd_minute_file.h"
#include "config.h"
#include "http_fetch.h"
#include "messages.h"
#include "records.h"

#include <QElapsedTimer>

#include <algorithm>

TBBDThread::TBBDThread(QObject *receiver, std::shared_ptr<const std::atomic<int>> linePoints, int periodMs,
                       int retryMs)
    : m_receiver(receiver), m_linePoints(std::move(linePoints)), m_periodMs(periodMs), m_retryMs(retryMs),
      m_historySchedule(periodMs)
{
}

void TBBDThread::Cycle()
{
    // Without the data files' addresses (no network at start, a changed page) the page is read
    // again next period, so the chart comes alive once the site answers.
    if (m_bbdAddress.isEmpty() && !FindDataFiles())
        return;
    ReadHistoryIfDue();
    PostMinutes();
}

void TBBDThread::ReadHistoryIfDue()
{
    if (!m_historySchedule.Due(QDateTime::currentDateTimeUtc()))
        return;
    const bool read = PostBbdHistory(m_receiver, m_historyAddress, [this] { return Terminated(); });
    if (read)
        m_historySchedule.Succeeded(QDateTime::currentDateTimeUtc());
    else
        m_historySchedule.Failed(QDateTime::currentDateTimeUtc());
}

bool TBBDThread::FindDataFiles()
{
    const Level2Paths paths = ParseLevel2Paths(HttpGetText(ServiceUrl(Service::GzvipLevel2, Level2PagePath())));
    if (!paths.found()) {
        if (!Terminated())
            PostTitle(Level2FailureTitle());
        return false;
    }
    m_bbdAddress = Level2DataAddress(paths.bbd);
    m_historyAddress = Level2DataAddress(paths.history);
    return true;
}

void TBBDThread::PostMinutes()
{
    while (!Terminated()) {
        const BbdMinuteFile file = ParseBbdMinuteFile(HttpGetText(m_bbdAddress));
        if (file.retry) {
            Pause(m_retryMs);
            continue;
        }
        PostTitle(file.header);
        if (!file.hasItems)
            return;
        const int held = m_linePoints ? m_linePoints->load(std::memory_order_acquire) : 0;
        // The count alone misses a new day whose file is not much shorter than the line, so a
        // changed first minute also starts the line again.
        if (BbdLineNeedsClear(file.itemCount, held) || BbdFirstMinuteChanged(file, m_firstMinute))
            PostMessage(m_receiver, WM_BBD_DATA, 9);
        if (!file.items.empty())
            m_firstMinute = file.items.front();
        const int n = int(file.items.size());
        for (int i = 0; i < n; ++i) {
            if (Terminated())
                return;
            auto point = std::make_unique<TChartPoint>();
            point->Index = i;
            point->Value = file.items[size_t(i)].ddjc;
            point->Text = file.items[size_t(i)].ddje;
            PostMessage(m_receiver, WM_BBD_DATA, 3, std::move(point));
        }
        if (file.complete)
            PostMessage(m_receiver, WM_BBD_DATA, 1);
        return;
    }
}

void TBBDThread::PostTitle(const QString &text)
{
    PostMessage(m_receiver, WM_BBD_DATA, 2, std::make_unique<TShortTextRecord>(text));
}

void TBBDThread::Pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!Terminated()) {
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return;
        QThread::msleep(ulong(std::min<qint64>(left, 50)));
    }
}
