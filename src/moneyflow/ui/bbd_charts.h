#pragma once

#include <QList>

class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QWidget;

// The intraday chart: the index and BBD minute lines on the collapsed trading-day axis, with the
// analyst's four kinds of markers on the index line.
struct BbdIntradayChart {
    QChart *chart = nullptr;
    QCategoryAxis *bottom = nullptr; // 17 quarter-hour labels, 0 to 16
    QValueAxis *top = nullptr;       // minutes 0 to 241, not shown
    QValueAxis *left = nullptr;      // BBD
    QValueAxis *right = nullptr;     // index
    QLineSeries *Series1 = nullptr;  // holds the bottom axis (no points)
    QLineSeries *Series2 = nullptr;  // 大盘指数
    QLineSeries *Series3 = nullptr;  // A股BBD
    QScatterSeries *Series5 = nullptr, *Series6 = nullptr, *Series7 = nullptr, *Series8 = nullptr;
    QScatterSeries *Marker(int kind) const; // kinds 5 to 8
};
BbdIntradayChart CreateIntradayChart(const QWidget *styleFrom);

// The history chart: daily net BBD bars with the three-, five- and ten-day lines and the index,
// each switched on and off from its legend entry.
struct BbdHistoryChart {
    QChart *chart = nullptr;
    QCategoryAxis *bottom = nullptr; // day positions 0 to 109, labelled with dates
    QValueAxis *left = nullptr;      // BBD
    QValueAxis *right = nullptr;     // index
    QBarSeries *Series9 = nullptr;   // 净差BBD
    QBarSet *bars = nullptr;         // green; bars above 0 are selected, and selected is red
    QLineSeries *Series10 = nullptr; // zero line
    QLineSeries *Series11 = nullptr, *Series12 = nullptr, *Series13 = nullptr, *Series14 = nullptr;
    QLineSeries *Line(int section) const; // sections 2 to 6
};
BbdHistoryChart CreateHistoryChart(const QWidget *styleFrom);
