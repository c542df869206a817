#pragma once

#include "kline_bar.h"

#include <QList>

#include <array>
#include <vector>

// The bars of one query with what the chart draws from them: moving averages of the close and
// the change of each bar against the one before.
struct KlineSeries {
    static constexpr std::array<int, 4> kAverageDays{5, 10, 20, 60};

    QList<KlineBar> bars;                          // oldest first
    std::array<std::vector<double>, 4> averages{}; // per kAverageDays; NaN until enough bars
    std::vector<double> changePercent;             // the source's, else against the close before

    int size() const { return int(bars.size()); }
};

// Simple moving average of the last n closes, NaN for the first n - 1 bars.
std::vector<double> MovingAverage(const QList<KlineBar> &bars, int n);

KlineSeries MakeKlineSeries(QList<KlineBar> bars);
