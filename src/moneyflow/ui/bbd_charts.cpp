/*
 * Builds the two BBD charts and returns their parts as plain structs of raw pointers to the chart,
 * its axes and its series. The anonymous-namespace helpers each make one piece and add it to the
 * chart. attach binds a series to its two axes and hides the legend markers of any series with an
 * empty name, so the unnamed helper series stay out of the legend. Marker and Line turn the
 * numbers callers use for kinds and sections into series, and return null for any other number.
 */
#include "bbd_charts.h"

#include "bbd_history.h"
#include "bbd_time_axis.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPolygonF>
#include <QScatterSeries>
#include <QValueAxis>
#include <QWidget>

namespace
{

const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kOrangeTicks(0xF1, 0x4C, 0x14);
const QColor kLightBlue(0x80, 0x80, 0xFF);
const QColor kGray(0x80, 0x80, 0x80);

// Every chart takes its background from the given widget's window brush, with no rounded corners,
// small margins and no animation.
QChart *newChart(const QWidget *styleFrom)
{
    auto *chart = new QChart;
    chart->setBackgroundBrush(styleFrom->palette().window());
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignTop);
    return chart;
}

QLineSeries *newLine(QChart *chart, const QString &title, const QColor &colour, int width)
{
    auto *s = new QLineSeries;
    s->setName(title);
    QPen pen(colour);
    pen.setWidth(width);
    s->setPen(pen);
    chart->addSeries(s);
    return s;
}

void attach(QChart *chart, QAbstractSeries *s, QAbstractAxis *x, QAbstractAxis *y)
{
    s->attachAxis(x);
    s->attachAxis(y);
    // The markers are fetched after the series has joined the chart, because the legend only holds
    // markers for added series.
    const QList<QLegendMarker *> markers = chart->legend()->markers(s);
    if (s->name().isEmpty()) {
        for (QLegendMarker *m : markers)
            m->setVisible(false);
    }
}

// A triangle, pointing up or down, as a marker picture.
QImage triangle(const QColor &fill, bool down)
{
    // Twelve pixels, matching the marker size newMarkers gives the scatter series.
    constexpr int size = 12;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    // A down triangle has its flat side on top and its point at the bottom, and an up triangle the
    // reverse; each corner is inset one pixel so the black outline is not clipped at the image
    // edge.
    const QPolygonF shape =
        down ? QPolygonF({QPointF(1, 1), QPointF(size - 1, 1), QPointF(size / 2.0, size - 1)})
             : QPolygonF({QPointF(size / 2.0, 1), QPointF(size - 1, size - 1), QPointF(1, size - 1)});
    p.drawPolygon(shape);
    return image;
}

QScatterSeries *newMarkers(QChart *chart, const QString &title, const QColor &fill, bool down)
{
    auto *s = new QScatterSeries;
    s->setName(title);
    s->setMarkerSize(12);
    s->setColor(fill);
    s->setBorderColor(Qt::black);
    // setLightMarker draws each point as this triangle image instead of the default marker shape.
    s->setLightMarker(triangle(fill, down));
    chart->addSeries(s);
    return s;
}

QValueAxis *newValueAxis(QChart *chart, Qt::Alignment side, const QColor &line, bool grid)
{
    auto *axis = new QValueAxis;
    axis->setLinePen(QPen(line, 1));
    axis->setGridLineVisible(grid);
    axis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(axis, side);
    return axis;
}

} // namespace

QScatterSeries *BbdIntradayChart::Marker(int kind) const
{
    switch (kind) {
    case 5:
        return Series5;
    case 6:
        return Series6;
    case 7:
        return Series7;
    case 8:
        return Series8;
    default:
        return nullptr;
    }
}

BbdIntradayChart CreateIntradayChart(const QWidget *styleFrom)
{
    BbdIntradayChart c;
    c.chart = newChart(styleFrom);

    c.bottom = new QCategoryAxis;
    c.bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // A start value of -1 makes the first category end at 0, so with labels placed on values,
    // label i sits at position i.
    c.bottom->setStartValue(-1);
    const QStringList &labels = BbdAxisLabels();
    for (int i = 0; i < labels.size(); ++i)
        c.bottom->append(labels.at(i), i);
    // The visible bottom axis counts label positions, while the hidden top axis counts minutes;
    // both span the plot's width, so series on the top axis line up under the labels.
    c.bottom->setRange(0, kBbdAxisLabels - 1);
    c.bottom->setMinorTickCount(4);
    c.bottom->setTruncateLabels(false);
    c.bottom->setLinePen(QPen(kGray, 1));
    c.chart->addAxis(c.bottom, Qt::AlignBottom);

    c.top = new QValueAxis;
    c.top->setRange(0, kBbdMinutes - 1);
    c.top->setVisible(false);
    c.chart->addAxis(c.top, Qt::AlignTop);

    c.left = newValueAxis(c.chart, Qt::AlignLeft, kOrange, true);
    c.left->setLabelsColor(kOrangeTicks);
    c.right = newValueAxis(c.chart, Qt::AlignRight, kLightBlue, false);
    c.right->setLabelsColor(kLightBlue);

    // Unnamed, so attach hides its legend entry.
    c.Series1 = newLine(c.chart, QString(), QColor(0x44, 0x66, 0xA3), 1);
    attach(c.chart, c.Series1, c.bottom, c.right);
    c.Series2 = newLine(c.chart, QStringLiteral("大盘指数"), kLightBlue, 2);
    // The index line and all four marker series share the top and right axes, so a marker placed
    // at a minute and an index value lands on the index line.
    attach(c.chart, c.Series2, c.top, c.right);
    c.Series3 = newLine(c.chart, QStringLiteral("A股BBD"), kOrange, 2);
    // BBD uses the left axis, whose orange line and tick labels match the BBD line.
    attach(c.chart, c.Series3, c.top, c.left);
    c.Series5 = newMarkers(c.chart, QStringLiteral("1分钟高点"), QColor(0xFF, 0x00, 0x00), false);
    c.Series6 = newMarkers(c.chart, QStringLiteral("1分钟低点"), QColor(0x80, 0xFF, 0x80), true);
    c.Series7 = newMarkers(c.chart, QStringLiteral("短线卖点"), QColor(0xFF, 0x80, 0xFF), false);
    c.Series8 = newMarkers(c.chart, QStringLiteral("短线买点"), QColor(0xFF, 0xFF, 0x80), true);
    for (QScatterSeries *s : {c.Series5, c.Series6, c.Series7, c.Series8})
        attach(c.chart, s, c.top, c.right);
    return c;
}

QLineSeries *BbdHistoryChart::Line(int section) const
{
    switch (section) {
    case 2:
        return Series10;
    case 3:
        return Series11;
    case 4:
        return Series12;
    case 5:
        return Series13;
    case 6:
        return Series14;
    default:
        return nullptr;
    }
}

BbdHistoryChart CreateHistoryChart(const QWidget *styleFrom)
{
    BbdHistoryChart c;
    c.chart = newChart(styleFrom);
    c.chart->setTitle(TBbdHistory::IdleTitle());

    c.bottom = new QCategoryAxis;
    c.bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // There is one category position per history day, and no labels are appended here.
    c.bottom->setRange(0, kBbdHistoryDays - 1);
    c.bottom->setLinePen(QPen(kGray, 1));
    c.bottom->setGridLineVisible(false);
    c.bottom->setTruncateLabels(false);
    c.chart->addAxis(c.bottom, Qt::AlignBottom);
    c.left = newValueAxis(c.chart, Qt::AlignLeft, kOrange, true);
    c.right = newValueAxis(c.chart, Qt::AlignRight, QColor(0x00, 0x00, 0xFF), false);

    c.Series9 = new QBarSeries;
    // Each bar fills 70% of its day's slot.
    c.Series9->setBarWidth(0.7);
    c.bars = new QBarSet(QStringLiteral("净差BBD"));
    c.bars->setColor(QColor(0x00, 0x80, 0x00));
    c.bars->setBorderColor(Qt::transparent);
    c.bars->setSelectedColor(QColor(0xFF, 0x00, 0x00));
    c.Series9->append(c.bars);
    // The series gets the same name as its set, so attach keeps its legend entry visible.
    c.Series9->setName(QStringLiteral("净差BBD"));
    c.chart->addSeries(c.Series9);
    attach(c.chart, c.Series9, c.bottom, c.left);

    // Unnamed, so attach hides its legend entry.
    c.Series10 = newLine(c.chart, QString(), QColor(0xFF, 0x00, 0x00), 1);
    attach(c.chart, c.Series10, c.bottom, c.left);
    c.Series11 = newLine(c.chart, QStringLiteral("三日BBD"), QColor(0x80, 0x00, 0x80), 2);
    c.Series12 = newLine(c.chart, QStringLiteral("五日BBD"), QColor(0x00, 0xFF, 0xFF), 2);
    c.Series13 = newLine(c.chart, QStringLiteral("十日BBD"), kOrange, 2);
    for (QLineSeries *s : {c.Series11, c.Series12, c.Series13})
        attach(c.chart, s, c.bottom, c.left);
    c.Series14 = newLine(c.chart, QStringLiteral("上证指数"), QColor(0x00, 0x00, 0xFF), 2);
    attach(c.chart, c.Series14, c.bottom, c.right);
    // Only the bars, the zero line and the ten-day line start visible.
    for (QLineSeries *hidden : {c.Series11, c.Series12, c.Series14})
        hidden->setVisible(false);
    return c;
}
