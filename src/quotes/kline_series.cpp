#include "kline_series.h"

#include <cmath>
#include <limits>

std::vector<double> MovingAverage(const QList<KlineBar> &bars, int n)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> out(size_t(bars.size()), nan);
    if (n <= 0)
        return out;
    // A running sum, restarted now and then so that rounding cannot creep over thousands of bars.
    double sum = 0;
    for (qsizetype i = 0; i < bars.size(); ++i) {
        sum += bars.at(i).close;
        if (i >= n)
            sum -= bars.at(i - n).close;
        if ((i + 1) % 1024 == 0 && i + 1 >= n) {
            sum = 0;
            for (qsizetype j = i - n + 1; j <= i; ++j)
                sum += bars.at(j).close;
        }
        if (i + 1 >= n)
            out[size_t(i)] = sum / n;
    }
    return out;
}

KlineSeries MakeKlineSeries(QList<KlineBar> bars)
{
    KlineSeries s;
    s.bars = std::move(bars);
    for (size_t k = 0; k < KlineSeries::kAverageDays.size(); ++k)
        s.averages[k] = MovingAverage(s.bars, KlineSeries::kAverageDays[k]);
    s.changePercent.assign(size_t(s.bars.size()), std::numeric_limits<double>::quiet_NaN());
    for (qsizetype i = 0; i < s.bars.size(); ++i) {
        // The source's own figure where it gives one, else against the close before.
        if (std::isfinite(s.bars.at(i).changePercent))
            s.changePercent[size_t(i)] = s.bars.at(i).changePercent;
        else if (i > 0 && s.bars.at(i - 1).close > 0)
            s.changePercent[size_t(i)] = (s.bars.at(i).close / s.bars.at(i - 1).close - 1) * 100;
    }
    return s;
}
