/*
 * Renders one KlineFrame in a fixed order: background, then either the empty text or the grid and
 * axis labels, then the clipped candles, volume bars and averages, then the legends, and last the
 * crosshair with its read-out. The visible price range and largest visible volume are computed
 * once per frame and passed to every helper, so all y coordinates share one scale. Candle and
 * volume shapes are gathered into per-colour lists and drawn in a few batched calls. KlineReadout
 * and KlineAmountText format the read-out and amounts and are also exported through the header.
 */
#include "kline_paint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

const QColor kBackground(0, 0, 0);
const QColor kGrid(0x60, 0x10, 0x10);
const QColor kFrame(0xA0, 0x20, 0x20);
const QColor kText(0xC0, 0xC0, 0xC0);
const QColor kCross(0xE0, 0xE0, 0xE0);

QString price(double v)
{
    // Non-finite values print as "-" instead of "nan" or "inf".
    return std::isfinite(v) ? QString::number(v, 'f', 2) : QStringLiteral("-");
}

QString percent(double v)
{
    return std::isfinite(v) ? QString(QString::number(v, 'f', 2) + QLatin1Char('%')) : QStringLiteral("-");
}

// Shapes are split by direction so each pen, brush and fill style is set once per batch.
struct Candles {
    QList<QLineF> upWicks, downWicks;
    QList<QRectF> upBodies, downBodies;
};

void drawAverages(QPainter &p, const KlineSeries &s, const KlineWindow &w, const KlinePlots &plots,
                  const KlinePriceRange &range)
{
    // Clamped to the series size in case the window reaches past the last bar.
    const int end = std::min(w.first + w.count, s.size());
    QList<QPointF> points;
    points.reserve(w.count);
    for (size_t k = 0; k < s.averages.size(); ++k) {
        points.clear();
        p.setPen(QPen(kKlineAverages[k], 1));
        for (int i = w.first; i < end; ++i) {
            const double v = s.averages[k][size_t(i)];
            // Skipped values leave no gap: the polyline joins the finite points on either side.
            if (!std::isfinite(v))
                continue;
            points.append(QPointF(KlineBarX(i, w, plots.price.left(), plots.price.width()),
                                  KlinePriceY(v, range, plots.price.top(), plots.price.height())));
        }
        // A single point cannot form a polyline, so an average with fewer than two finite values
        // in view is not drawn.
        if (points.size() > 1)
            p.drawPolyline(points.constData(), int(points.size()));
    }
}

void drawCandles(QPainter &p, const KlineSeries &s, const KlineWindow &w, const KlinePlots &plots,
                 const KlinePriceRange &range, double maxVolume)
{
    const double slot = KlineSlotWidth(w, plots.price.width());
    // Bodies take 70% of a slot, floored to whole pixels. An 8 px slot gives 5 px bodies; a 4 px
    // slot gives 2 px, which is the thin style where each bar is one vertical line from high to
    // low.
    const double body = std::max(1.0, std::floor(slot * 0.7));
    const bool thin = body < 3;
    const QRectF &pr = plots.price;
    const QRectF &vr = plots.volume;
    Candles c;
    Candles vol;
    const int end = std::min(w.first + w.count, s.size());
    for (int i = w.first; i < end; ++i) {
        const KlineBar &b = s.bars.at(i);
        // Snapped to a pixel centre so one-pixel lines fill one column with antialiasing off.
        const double x = std::floor(KlineBarX(i, w, pr.left(), pr.width())) + 0.5;
        const bool up = b.close >= b.open;
        const double yOpen = KlinePriceY(b.open, range, pr.top(), pr.height());
        const double yClose = KlinePriceY(b.close, range, pr.top(), pr.height());
        const double yHigh = KlinePriceY(b.high, range, pr.top(), pr.height());
        const double yLow = KlinePriceY(b.low, range, pr.top(), pr.height());
        const double top = std::min(yOpen, yClose);
        const double bottom = std::max(yOpen, yClose);
        const double left = x - std::floor(body / 2);
        Candles &into = c;
        if (thin) {
            (up ? into.upWicks : into.downWicks).append(QLineF(x, yHigh, x, yLow));
        } else if (up) {
            // Hollow: the wick stops at the body.
            into.upWicks.append(QLineF(x, yHigh, x, top));
            into.upWicks.append(QLineF(x, bottom, x, yLow));
            // An outlined rectangle covers one pixel more than its width, so body - 1 makes a
            // hollow body as wide as a filled one.
            into.upBodies.append(QRectF(left, top, body - 1, std::max(bottom - top, 0.0)));
        } else {
            into.downWicks.append(QLineF(x, yHigh, x, yLow));
            // A falling body is at least 1 px tall, so a tiny open-to-close move stays visible.
            into.downBodies.append(QRectF(left, top, body, std::max(bottom - top, 1.0)));
        }
        if (maxVolume > 0) {
            // Scaled to the visible maximum with 2 px spare: maxVolume 1000, volume 500 and a 62
            // px plot give 30 px.
            const double h = b.volume / maxVolume * (vr.height() - 2);
            const QRectF bar(left, vr.bottom() - h, thin ? 1 : body, h);
            if (thin)
                (up ? vol.upWicks : vol.downWicks).append(QLineF(x, vr.bottom(), x, vr.bottom() - h));
            else if (up)
                vol.upBodies.append(bar.adjusted(0, 0, -1, 0));
            else
                vol.downBodies.append(bar);
        }
    }
    // Rising shapes are outlined with no brush and falling ones filled with no pen, which gives
    // the hollow and filled styles.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kKlineUp, 1));
    p.drawLines(c.upWicks);
    p.drawRects(c.upBodies.constData(), int(c.upBodies.size()));
    p.drawLines(vol.upWicks);
    p.drawRects(vol.upBodies.constData(), int(vol.upBodies.size()));
    p.setPen(QPen(kKlineDown, 1));
    p.drawLines(c.downWicks);
    p.drawLines(vol.downWicks);
    p.setPen(Qt::NoPen);
    p.setBrush(kKlineDown);
    p.drawRects(c.downBodies.constData(), int(c.downBodies.size()));
    p.drawRects(vol.downBodies.constData(), int(vol.downBodies.size()));
    p.setBrush(Qt::NoBrush);
}

void drawGrid(QPainter &p, const KlinePlots &plots, const KlinePriceRange &range, double maxVolume)
{
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(kFrame, 1));
    p.drawRect(plots.price.adjusted(0, 0, 0, -1));
    p.drawRect(plots.volume.adjusted(0, 0, 0, -1));
    constexpr int kLines = 4;
    for (int k = 0; k <= kLines; ++k) {
        // Five levels at quarters of the plot height. Only the three inner ones get dotted lines,
        // since the frame marks the top and bottom. Each label's price is read back from its y
        // through KlineYPrice.
        const double y = plots.price.top() + plots.price.height() * k / kLines;
        if (k > 0 && k < kLines) {
            p.setPen(QPen(kGrid, 1, Qt::DotLine));
            p.drawLine(QPointF(plots.price.left(), y), QPointF(plots.price.right(), y));
        }
        p.setPen(kText);
        const double v = KlineYPrice(y, range, plots.price.top(), plots.price.height());
        p.drawText(
            QPointF(plots.axis.left() + 4,
                    std::clamp(y + fm.ascent() / 2, plots.price.top() + fm.ascent(), plots.price.bottom())),
            price(v));
    }
    p.setPen(kText);
    // The volume axis shows only its scale maximum, at the top of the volume plot.
    p.drawText(QPointF(plots.axis.left() + 4, plots.volume.top() + fm.ascent()), KlineAmountText(maxVolume));
}

void drawLegends(QPainter &p, const KlineSeries &s, const KlinePlots &plots, int index)
{
    const QFontMetricsF fm(p.font());
    double x = plots.price.left() + 4;
    // Legends are drawn in the kKlineLegendHeight band above the top of each plot.
    const double y = plots.price.top() - kKlineLegendHeight + fm.ascent() + 2;
    for (size_t k = 0; k < s.averages.size(); ++k) {
        const QString text = QStringLiteral("MA%1 %2")
                                 .arg(KlineSeries::kAverageDays[k])
                                 .arg(price(s.averages[k][size_t(index)]));
        p.setPen(kKlineAverages[k]);
        p.drawText(QPointF(x, y), text);
        x += fm.horizontalAdvance(text) + 12;
    }
    p.setPen(kText);
    p.drawText(QPointF(plots.volume.left() + 4, plots.volume.top() - kKlineLegendHeight + fm.ascent() + 2),
               QStringLiteral("VOL %1").arg(KlineAmountText(s.bars.at(index).volume)));
}

void drawCross(QPainter &p, const KlineFrame &f, const KlinePlots &plots, const KlinePriceRange &range)
{
    const KlineSeries &s = *f.series;
    // The vertical line spans both plots. The horizontal line and its price box appear only while
    // crossY is finite and inside the price plot.
    const double x = std::floor(KlineBarX(f.cross, f.window, plots.price.left(), plots.price.width())) + 0.5;
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(kCross, 1, Qt::DashLine));
    p.drawLine(QPointF(x, plots.price.top()), QPointF(x, plots.volume.bottom()));
    if (std::isfinite(f.crossY) && plots.price.contains(QPointF(plots.price.center().x(), f.crossY))) {
        p.drawLine(QPointF(plots.price.left(), f.crossY), QPointF(plots.price.right(), f.crossY));
        const QString label = price(KlineYPrice(f.crossY, range, plots.price.top(), plots.price.height()));
        const QRectF box(plots.axis.left(), f.crossY - fm.height() / 2, plots.axis.width() - 1, fm.height());
        p.fillRect(box, QColor(0x20, 0x20, 0x80));
        p.setPen(Qt::white);
        p.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
    }
    // The read-out sits on the side away from the crosshair.
    const QStringList lines = KlineReadout(s, f.cross);
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    const QSizeF size(width + 12, lines.size() * fm.height() + 8);
    const bool right = x < plots.price.center().x();
    const QRectF box(right ? plots.price.right() - size.width() - 2 : plots.price.left() + 2,
                     plots.price.top() + 2, size.width(), size.height());
    p.fillRect(box, QColor(0x10, 0x10, 0x10));
    p.setPen(kFrame);
    p.drawRect(box);
    const KlineBar &b = s.bars.at(f.cross);
    // The first bar has no previous close, so its own open is the reference.
    const double before = f.cross > 0 ? s.bars.at(f.cross - 1).close : b.open;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QColor colour = kText;
        if (i >= 1 && i <= 5) { // prices and the change: red above the close before, green below
            const double v = i == 1 ? b.open : i == 2 ? b.high : i == 3 ? b.low : b.close;
            const double compared = i == 5 ? s.changePercent[size_t(f.cross)] : v - before;
            colour = compared > 0 ? kKlineUp : compared < 0 ? kKlineDown : kText;
        }
        p.setPen(colour);
        p.drawText(QPointF(box.left() + 6, box.top() + 4 + fm.ascent() + i * fm.height()), lines.at(i));
    }
}

} // namespace

QString KlineAmountText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("-");
    const double a = std::abs(value);
    // Thresholds use the magnitude, so negatives scale the same way. 123456789 gives "1.23亿",
    // 45670000 gives "4567万" (no decimals from 1e6 up), 56789 gives "5.68万", and 980 stays "980".
    if (a >= 1e8)
        return QString::number(value / 1e8, 'f', 2) + QStringLiteral("亿");
    if (a >= 1e4)
        return QString::number(value / 1e4, 'f', a >= 1e6 ? 0 : 2) + QStringLiteral("万");
    return QString::number(value, 'f', 0);
}

QStringList KlineReadout(const KlineSeries &s, int index)
{
    // Out-of-range indexes, including -1, give an empty list.
    if (index < 0 || index >= s.size())
        return {};
    const KlineBar &b = s.bars.at(index);
    // drawCross colours these lines by position (1 to 4 prices, 5 change), so their order matters.
    return {b.date.toString(Qt::ISODate),
            QStringLiteral("开盘 ") + price(b.open),
            QStringLiteral("最高 ") + price(b.high),
            QStringLiteral("最低 ") + price(b.low),
            QStringLiteral("收盘 ") + price(b.close),
            QStringLiteral("涨幅 ") + percent(s.changePercent[size_t(index)]),
            QStringLiteral("成交量 ") + KlineAmountText(b.volume) + QStringLiteral("手"),
            QStringLiteral("成交额 ") + KlineAmountText(b.amount),
            QStringLiteral("换手率 ") + percent(b.turnoverPercent)};
}

void PaintKline(QPainter &p, const QRectF &area, const KlineFrame &f)
{
    p.fillRect(area, kBackground);
    // A null series, no bars or an empty window all show only the empty text on the background.
    if (!f.series || f.series->size() == 0 || f.window.count <= 0) {
        p.setPen(kText);
        p.drawText(area, Qt::AlignCenter, f.emptyText);
        return;
    }
    const KlineSeries &s = *f.series;
    const KlinePlots plots = KlineLayout(area);
    const KlinePriceRange range = KlineVisibleRange(s, f.window);
    const double maxVolume = KlineVisibleMaxVolume(s, f.window);
    // With antialiasing off, the half-pixel-snapped lines stay one pixel wide.
    p.setRenderHint(QPainter::Antialiasing, false);
    drawGrid(p, plots, range, maxVolume);
    p.save();
    // The clip keeps candles and averages inside the two plots. save and restore lift it again
    // before the legends, which sit outside the plots.
    p.setClipRect(plots.price.united(plots.volume));
    drawCandles(p, s, f.window, plots, range, maxVolume);
    drawAverages(p, s, f.window, plots, range);
    p.restore();
    // The legends follow the crosshair while it is in view and otherwise show the last visible
    // bar. min keeps a window that reaches past the series on a real bar.
    const int shown = f.cross >= f.window.first && f.cross <= f.window.last() ? f.cross : f.window.last();
    drawLegends(p, s, plots, std::min(shown, s.size() - 1));
    if (f.cross >= f.window.first && f.cross <= f.window.last() && f.cross < s.size())
        drawCross(p, f, plots, range);
}
