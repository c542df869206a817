#pragma once

#include "kline_series.h"

#include <QRectF>

// Where the chart puts things: which bars are in view, bar index <-> x, price <-> y. Plain
// functions, so the chart's arithmetic can be checked without a window.

constexpr int kKlineFirstBars = 120; // bars in view when a chart opens
constexpr int kKlineMinBars = 10;    // zooming in stops there

// The bars in view: [first, first + count).
struct KlineWindow {
    int first = 0;
    int count = 0;
    int last() const { return first + count - 1; }
    bool operator==(const KlineWindow &) const = default;
};

// The last bars of total, as many as wanted.
KlineWindow KlineInitialWindow(int total, int wanted = kKlineFirstBars);
// count scaled by factor (< 1 zooms in) keeping the bar at anchor where it is on screen; never
// fewer than kKlineMinBars (or total) nor more than total bars, never past either end.
KlineWindow KlineZoom(KlineWindow window, int total, int anchor, double factor);
// Moved by delta bars (negative: towards older ones), stopping at either end.
KlineWindow KlinePan(KlineWindow window, int total, int delta);
// The last bars of total, keeping the count (End), or the first ones (Home).
KlineWindow KlineToEnd(KlineWindow window, int total);
KlineWindow KlineToStart(KlineWindow window, int total);

// Width of one bar's slot on a plot of width pixels.
double KlineSlotWidth(const KlineWindow &window, double width);
// Centre of bar index on a plot starting at left.
double KlineBarX(int index, const KlineWindow &window, double left, double width);
// The bar under x, held to the bars in view; -1 when nothing is in view.
int KlineIndexAtX(double x, const KlineWindow &window, double left, double width);

struct KlinePriceRange {
    double low = 0;
    double high = 0;
};
// Lowest low and highest high of the bars in view, the averages included, with a little room above
// and below; {0, 0} when nothing is in view.
KlinePriceRange KlineVisibleRange(const KlineSeries &series, const KlineWindow &window);
// The largest volume in view (0 when none).
double KlineVisibleMaxVolume(const KlineSeries &series, const KlineWindow &window);

// price <-> y on a plot from top, height pixels high; a flat range puts everything in the middle.
double KlinePriceY(double price, const KlinePriceRange &range, double top, double height);
double KlineYPrice(double y, const KlinePriceRange &range, double top, double height);

// The chart's parts in its area: a legend line, the candles, a legend line and the volume bars,
// with the price axis on the right.
struct KlinePlots {
    QRectF price;
    QRectF volume;
    QRectF axis; // right of both plots
};
constexpr double kKlineLegendHeight = 18;
constexpr double kKlineAxisWidth = 64;
KlinePlots KlineLayout(const QRectF &area);
