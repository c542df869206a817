#pragma once

#include "sh_index_feed.h"
#include "source_chooser.h"
#include "thread_base.h"

#include <QObject>

// Feeds the intraday chart's index line: every ten seconds the day's minutes of the Shanghai
// composite index from the IndexMinute sources, each posted as WM_BBD_INDEX 0 with a TChartPoint,
// then WM_BBD_INDEX 1. When the feed has moved on to another day, WM_BBD_INDEX 2 comes first, so
// the line starts again.
class TSHThread : public TThreadBase
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 10000;

    // receiver must outlive the worker (stop it first).
    explicit TSHThread(QObject *receiver, int periodMs = kPeriodMs);

protected:
    void Cycle() override;
    int PeriodMs() const override { return m_periodMs; }

private:
    // The minutes of one source; answered when it gave an answer (perhaps without minutes).
    SourceAnswer Read(const QString &source, ShIndexBody *body);

    QObject *const m_receiver;
    const int m_periodMs;
    SourceChooser m_sources;
    QString m_day; // the day of the series last posted (worker thread only)
};
