/*
 * A chart view that reports pointer moves and leaving through optional callbacks and keeps one
 * text item in its scene as the read-out. DdxLine buffers labelled values and appends them to its
 * series in batches. PointerIndex maps a view point through scene and chart coordinates to the
 * series' x value.
 */
#include "ddx_chart_view.h"

#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>

#include <cmath>

DdxChartView::DdxChartView(QWidget *parent) : QChartView(parent)
{
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing);
}

void DdxChartView::ShowReadOut(const QString &text, const QPoint &pos)
{
    // The text item is created on first use and reused afterwards; once added, the scene owns it.
    if (!m_readOut) {
        m_readOut = new QGraphicsSimpleTextItem;
        m_readOut->setZValue(100);
        m_readOut->setBrush(QColor(0x30, 0x30, 0x30));
        scene()->addItem(m_readOut);
    }
    m_readOut->setText(text);
    m_readOut->setPos(mapToScene(pos));
    m_readOut->setVisible(!text.isEmpty());
}

QString DdxChartView::ReadOutText() const
{
    return m_readOut && m_readOut->isVisible() ? m_readOut->text() : QString();
}

void DdxChartView::mouseMoveEvent(QMouseEvent *e)
{
    QChartView::mouseMoveEvent(e);
    if (onMouseMove)
        onMouseMove(e->position().toPoint());
}

void DdxChartView::leaveEvent(QEvent *e)
{
    QChartView::leaveEvent(e);
    // The read-out is hidden before the leave callback runs.
    if (m_readOut)
        m_readOut->setVisible(false);
    if (onMouseLeave)
        onMouseLeave();
}

void DdxLine::Add(double y, const QString &label)
{
    m_values.append(y);
    m_labels.append(label);
}

void DdxLine::Clear()
{
    m_values.clear();
    m_labels.clear();
    m_drawn = 0;
    Series->clear();
}

void DdxLine::Flush()
{
    if (m_drawn >= m_values.size())
        return;
    QList<QPointF> points;
    points.reserve(m_values.size() - m_drawn);
    // A value's x is its position in the list: with 3 drawn and 5 held, only points at x 3 and 4
    // are appended.
    for (int i = m_drawn; i < m_values.size(); ++i)
        points.append(QPointF(i, m_values.at(i)));
    m_drawn = int(m_values.size());
    Series->append(points);
}

int PointerIndex(const QChartView *view, QAbstractSeries *series, const QPoint &pos)
{
    QChart *chart = view->chart();
    const QPointF value = chart->mapToValue(chart->mapFromScene(view->mapToScene(pos)), series);
    // NaN, infinity and values beyond a billion return -1 instead of being rounded into an int
    // they may not fit.
    if (!std::isfinite(value.x()) || std::fabs(value.x()) > 1e9)
        return -1;
    return int(std::lround(value.x()));
}
