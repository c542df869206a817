#pragma once

#include "bbd_history_thread.h"
#include "bbd_minute_file.h"
#include "thread_base.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

// Feeds the intraday chart's BBD line and title from the level-2 site: reads the BBD page for the
// addresses of its two data files (again every period until it names them, with "通讯故障!" as the
// title meanwhile), then every period posts the day's minute file, and the multi-day history
// whenever its schedule says so (at first, after failures, after each close).
class TBBDThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 30000;
    static constexpr int kRetryMs = 5000; // after an error reply of the minute file

    // receiver must outlive the worker (stop it first). linePoints: how many points the panel's
    // BBD line holds, published by the panel (null counts as 0).
    TBBDThread(QObject *receiver, std::shared_ptr<const std::atomic<int>> linePoints, int periodMs = kPeriodMs,
               int retryMs = kRetryMs);

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    bool FindDataFiles();
    void ReadHistoryIfDue();
    void PostMinutes();
    void PostTitle(const QString &text);
    // Sleeps ms unless terminated; waking the worker does not shorten it.
    void Pause(int ms);

    QObject *const m_receiver;
    const std::shared_ptr<const std::atomic<int>> m_linePoints;
    const int m_periodMs;
    const int m_retryMs;
    QString m_bbdAddress;
    QString m_historyAddress;
    BbdHistorySchedule m_historySchedule;
    std::optional<BbdMinuteItem> m_firstMinute; // of the file last posted (worker thread only)
};
