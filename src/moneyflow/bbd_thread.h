#pragma once

#include "bbd_history_thread.h"
#include "bbd_minute_file.h"
#include "source_chooser.h"
#include "thread_base.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

// Feeds the intraday chart's BBD line and title, and the multi-day history whenever its schedule
// says so (at first, after failures, after each close), each from its kind's sources (Bbd,
// BbdHistory): the index's main-force money flow of the living service, or the level-2 site. The
// site's BBD page is read for the addresses of its two data files (again every period until it
// names them, with "通讯故障!" as the title meanwhile), then every period the day's minute file.
// WM_BBD_DATA 10 and WM_BBD_HISTORY 7 name what the lines show.
class TBBDThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 30000;
    static constexpr int kRetryMs = 5000; // after an error reply of the minute file

    // receiver must outlive the worker (stop it first). linePoints: how many points the panel's
    // BBD line holds, published by the panel (null counts as 0).
    TBBDThread(QObject *receiver, std::shared_ptr<const std::atomic<int>> linePoints,
               int periodMs = kPeriodMs, int retryMs = kRetryMs);

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    bool FindDataFiles();
    void ReadHistoryIfDue();
    SourceAnswer ReadHistory(const QString &source, bool *read);
    SourceAnswer PostLivingMinutes();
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
    SourceChooser m_minuteSources;
    SourceChooser m_historySources;
    bool m_historyAsked = false;                // this cycle
    bool m_pageAsked = false;                   // this cycle
    QString m_livingDay;                        // of the living minutes last posted
    std::optional<BbdMinuteItem> m_firstMinute; // of the file last posted (worker thread only)
};
