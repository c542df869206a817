#pragma once

#include "records.h"
#include "thread_base.h"

#include <QObject>

#include <functional>
#include <memory>

// Fetches one feed once. Each item whose link the feed has not stored (and that is not repeated
// in the same fetch) is sent to the news panel (WM_NEWS_FEED, wParam 0, synchronously: stored and
// listed before the worker goes on), then, unless the panel ignored it as already stored, posted
// to the feed tree (WM_FAVORITES_UPDATE) when that exists. While one worker fetches a feed, another
// started for the same feed does nothing.
// Deletes itself when done; the feed record is freed with it.
class TRssThread : public TOneShotThread
{
    Q_OBJECT
public:
    // newsPanel must outlive the worker.
    TRssThread(std::unique_ptr<TRssItem> item, QObject *newsPanel);

protected:
    void Execute() override;

private:
    const std::unique_ptr<TRssItem> PItem;
    QObject *const m_newsPanel;
};

// Every cycle starts one TRssThread per subscribed feed, five at a time with a pause before each
// group of five, then waits PeriodMs or until woken (SetEvent). Stopping cuts a pause short.
class TRssListThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1200000;
    static constexpr int kGroupPauseMs = 3000;
    static constexpr int kGroupSize = 5;
    // How a feed is started; by default a TRssThread to newsPanel.
    using Starter = std::function<void(std::unique_ptr<TRssItem>)>;

    explicit TRssListThread(QObject *newsPanel, int periodMs = kPeriodMs, int groupPauseMs = kGroupPauseMs,
                            Starter starter = nullptr);

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    QObject *const m_newsPanel;
    const int m_periodMs;
    const int m_groupPauseMs;
    const Starter m_starter;
};
