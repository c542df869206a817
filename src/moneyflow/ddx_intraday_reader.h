#pragma once

#include <QString>

#include <optional>
#include <vector>

// One point of a stock's intraday charts, in the order the worker posts them. line is the
// message's wParam: for the price file 0 = price (text = time), 1 = DDX; for the order file 0 to 3
// = extra-large, large, medium, small order difference (text = time for 0 only).
struct DdxIntradayPoint {
    int line = 0;
    double value = 0;
    QString text;
};

// Sina's real-time quote line: its third comma-separated field, the previous close. Nothing when
// the body is empty or that field is no number.
std::optional<double> ReadSinaPreviousClose(const QString &body);

// The first intraday file (two graphs: DDX and the change in percent). Prices are
// previousClose + previousClose * change / 100. A document of another shape gives no points.
std::vector<DdxIntradayPoint> ReadDdxPriceFile(const QString &xml, double previousClose);

// The second intraday file (four graphs of order differences). Nothing when the document is not
// of that shape (then no end marker follows either).
std::optional<std::vector<DdxIntradayPoint>> ReadDdxOrderFile(const QString &xml);

// A pie slice of the latest order difference: value * 100 to the nearest whole number.
qint64 DdxPieSlice(double latest);
