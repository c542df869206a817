#pragma once

#include "kline_geometry.h"

#include <QColor>
#include <QString>

#include <limits>

class QPainter;

// What one frame of the k-line chart shows.
struct KlineFrame {
    const KlineSeries *series = nullptr;
    KlineWindow window;
    int cross = -1;                                           // bar under the crosshair, -1: none
    double crossY = std::numeric_limits<double>::quiet_NaN(); // its horizontal line, if any
    QString emptyText;                                        // shown when there are no bars
};

// Terminal colours: red rises (hollow), green falls (filled), on black.
inline const QColor kKlineUp{0xFF, 0x3C, 0x3C};
inline const QColor kKlineDown{0x00, 0xC0, 0x60};
inline const QColor kKlineAverages[4] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xD0, 0x00),
                                         QColor(0xFF, 0x40, 0xFF), QColor(0x30, 0xA0, 0xFF)};

// Draws candles, volume, averages, axis, legends and the crosshair with its read-out into area.
void PaintKline(QPainter &painter, const QRectF &area, const KlineFrame &frame);

// The read-out's lines for one bar: date, open, high, low, close, change, volume, amount, turnover.
QStringList KlineReadout(const KlineSeries &series, int index);
// "1.23亿", "4567万", "980"
QString KlineAmountText(double value);
