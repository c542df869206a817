/*
 * A chart view with rubber band and dragging turned off that reports pointer moves and leaving as
 * signals. It paints the caller's read-out lines over the chart in drawForeground. ShowReadout
 * stores the anchor and the lines, then asks for a repaint; ClearReadout empties them, and nothing
 * is drawn while the list is empty.
 */
#include "bbd_chart_view.h"

#include <QChart>
#include <QMouseEvent>
#include <QPainter>

TBbdChartView::TBbdChartView(QChart *chart, QWidget *parent) : QChartView(chart, parent)
{
    setRubberBand(QChartView::NoRubberBand);
    setDragMode(QGraphicsView::NoDrag);
    setRenderHint(QPainter::Antialiasing, true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
}

void TBbdChartView::ShowReadout(QPoint at, const QStringList &linesFromBottom)
{
    m_at = at;
    m_lines = linesFromBottom;
    viewport()->update();
}

void TBbdChartView::ClearReadout()
{
    // An empty list already draws nothing, so no repaint is needed.
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    viewport()->update();
}

QPointF TBbdChartView::ChartPoint(QPoint viewPoint) const
{
    return chart()->mapFromScene(mapToScene(viewPoint));
}

void TBbdChartView::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT PointerMoved(e->position().toPoint());
    // No rubber band and no drag: nothing of the base class is wanted, but hover still is.
    QGraphicsView::mouseMoveEvent(e);
}

void TBbdChartView::leaveEvent(QEvent *e)
{
    Q_EMIT PointerLeft();
    QChartView::leaveEvent(e);
}

void TBbdChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (m_lines.isEmpty())
        return;
    painter->save();
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::WindowText));
    // The anchor is a view point turned into scene coordinates, the painter's space here; adding
    // the ascent moves the baseline down so the first line's top sits at the anchor.
    QPointF at = mapToScene(m_at) + QPointF(0, painter->fontMetrics().ascent());
    for (const QString &line : m_lines) {
        painter->drawText(at, line);
        at.ry() -= 15;
    }
    painter->restore();
}
