#pragma once

#include "thread_base.h"

#include <QObject>

// Feeds the intraday chart's index line: every ten seconds the day's minutes of the Shanghai
// composite index, each posted as WM_BBD_INDEX 0 with a TChartPoint, then WM_BBD_INDEX 1. When the
// feed has moved on to another day, WM_BBD_INDEX 2 comes first, so the line starts again.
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
    QObject *const m_receiver;
    const int m_periodMs;
    QString m_day; // the day of the series last posted (worker thread only)
};
