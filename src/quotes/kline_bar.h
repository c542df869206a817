#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <limits>

// One candle of a stock's price history. Volume in lots (手) as both sources give it; amount in
// yuan. A value the source does not give is NaN.
struct KlineBar {
    QDate date;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
    double amount = std::numeric_limits<double>::quiet_NaN();
    double changePercent = std::numeric_limits<double>::quiet_NaN(); // as the source gives it
    double turnoverPercent = std::numeric_limits<double>::quiet_NaN();
};

enum class KlinePeriod { Day = 0, Week = 1, Month = 2 };
enum class KlineAdjust { None = 0, Forward = 1, Backward = 2 }; // 不复权 / 前复权 / 后复权

// What the tab shows: one stock (or index) in one period and adjustment.
struct KlineQuery {
    QString symbol; // "sh600519", "sz399001", "bj430047"
    KlinePeriod period = KlinePeriod::Day;
    KlineAdjust adjust = KlineAdjust::None;
    bool operator==(const KlineQuery &) const = default;
};
