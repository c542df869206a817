/*
 * Maps a window of candles onto the chart area and back. The window (first bar, bar count) is
 * moved by the zoom, pan and jump calls, and each result is clamped to the series. Bar positions,
 * price scales and the plot layout are derived from the window, and mouse positions go back
 * through KlineIndexAtX and KlineYPrice.
 */
#include "kline_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{

KlineWindow clamped(KlineWindow w, int total)
{
    total = std::max(total, 0);
    // Example: total 100, count 40 and first 80 give first 60, so the window ends at the last bar.
    w.count = std::clamp(w.count, std::min(total, kKlineMinBars), total);
    w.first = std::clamp(w.first, 0, total - w.count);
    return w;
}

} // namespace

KlineWindow KlineInitialWindow(int total, int wanted)
{
    total = std::max(total, 0);
    // Shows the last wanted bars: total 250 and wanted 60 give {190, 60}; a wanted count above
    // total shows every bar.
    const int count = std::clamp(wanted, 0, total);
    return {total - count, count};
}

KlineWindow KlineZoom(KlineWindow window, int total, int anchor, double factor)
{
    window = clamped(window, total);
    if (window.count == 0 || !(factor > 0) || !std::isfinite(factor))
        return window;
    anchor = std::clamp(anchor, window.first, window.last());
    // Where the anchor sits in the view, as a share of it, stays.
    const double share = (anchor - window.first + 0.5) / window.count;
    int count = int(std::lround(window.count * factor));
    // Example: count 4 and factor 1.1 round back to 4, so count becomes 5.
    if (count == window.count) // a step always changes something while it can
        count += factor < 1 ? -1 : 1;
    count = std::clamp(count, std::min(total, kKlineMinBars), total);
    // Example with total 500 and a minimum of at most 20: window {100, 40}, anchor 119 and factor
    // 0.5 give share 0.4875, count 20 and first lround(109.75) = 110.
    const int first = int(std::lround(anchor + 0.5 - share * count));
    return clamped({first, count}, total);
}

KlineWindow KlinePan(KlineWindow window, int total, int delta)
{
    window.first += delta;
    return clamped(window, total);
}

KlineWindow KlineToEnd(KlineWindow window, int total)
{
    window = clamped(window, total);
    window.first = total - window.count;
    // The second clamp matters when total is negative, since the first clamp treats it as zero.
    return clamped(window, total);
}

KlineWindow KlineToStart(KlineWindow window, int total)
{
    window = clamped(window, total);
    window.first = 0;
    return window;
}

double KlineSlotWidth(const KlineWindow &window, double width)
{
    // An empty window gets the whole width as one slot, which avoids a division by zero.
    return window.count > 0 ? width / window.count : width;
}

double KlineBarX(int index, const KlineWindow &window, double left, double width)
{
    // Each bar sits in the middle of its slot: the first bar, with left 0 and slot 10, gives x 5.
    return left + (index - window.first + 0.5) * KlineSlotWidth(window, width);
}

int KlineIndexAtX(double x, const KlineWindow &window, double left, double width)
{
    if (window.count <= 0 || !(width > 0))
        return -1;
    const double slot = KlineSlotWidth(window, width);
    const double offset = std::floor((x - left) / slot);
    // An infinite or NaN x gives no usable offset, so the first visible bar is returned.
    if (!std::isfinite(offset))
        return window.first;
    return window.first + int(std::clamp(offset, 0.0, double(window.count - 1)));
}

KlinePriceRange KlineVisibleRange(const KlineSeries &series, const KlineWindow &window)
{
    const int end = std::min(window.first + window.count, series.size());
    double low = INFINITY;
    double high = -INFINITY;
    for (int i = std::max(window.first, 0); i < end; ++i) {
        low = std::min(low, series.bars.at(i).low);
        high = std::max(high, series.bars.at(i).high);
        for (const std::vector<double> &average : series.averages) {
            // An average shorter than the bars, or a NaN in it, adds nothing.
            const double v = size_t(i) < average.size() ? average[size_t(i)] : NAN;
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    }
    // With no visible bar the bounds stay at infinity and minus infinity, and a default range is
    // returned.
    if (!(low <= high))
        return {};
    // Adds 5% padding on each side: low 10 and high 20 give 9.5 to 20.5.
    const double room = (high - low) * 0.05;
    return {low - room, high + room};
}

double KlineVisibleMaxVolume(const KlineSeries &series, const KlineWindow &window)
{
    const int end = std::min(window.first + window.count, series.size());
    double most = 0;
    for (int i = std::max(window.first, 0); i < end; ++i)
        most = std::max(most, series.bars.at(i).volume);
    return most;
}

double KlinePriceY(double price, const KlinePriceRange &range, double top, double height)
{
    const double span = range.high - range.low;
    if (!(span > 0))
        return top + height / 2;
    // With range 10 to 20, top 0 and height 100, price 15 lands at y 50; higher prices sit nearer
    // the top.
    return top + (range.high - price) / span * height;
}

double KlineYPrice(double y, const KlinePriceRange &range, double top, double height)
{
    if (!(height > 0))
        return range.low;
    return range.high - (y - top) / height * (range.high - range.low);
}

KlinePlots KlineLayout(const QRectF &area)
{
    const double width = std::max(0.0, area.width() - kKlineAxisWidth);
    const double plots = std::max(0.0, area.height() - 2 * kKlineLegendHeight);
    // Example: 300 pixels left after the legends give a 75-pixel volume plot and a 225-pixel price
    // plot.
    const double volume = std::floor(plots * 0.25);
    KlinePlots p;
    p.price = QRectF(area.left(), area.top() + kKlineLegendHeight, width, plots - volume);
    p.volume = QRectF(area.left(), p.price.bottom() + kKlineLegendHeight, width, volume);
    p.axis = QRectF(area.left() + width, area.top(), area.width() - width, area.height());
    return p;
}
