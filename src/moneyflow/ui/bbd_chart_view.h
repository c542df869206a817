#pragma once

#include <QChartView>
#include <QStringList>

// A chart view that reports the pointer and draws read-out lines at a point of its own, on top of
// the chart, until cleared. No zoom and no panning.
class TBbdChartView : public QChartView
{
    Q_OBJECT
public:
    explicit TBbdChartView(QChart *chart, QWidget *parent = nullptr);

    // Lines drawn with their top left at at, each the next one 15 pixels higher; replaces any shown.
    void ShowReadout(QPoint at, const QStringList &linesFromBottom);
    void ClearReadout();
    const QStringList &ReadoutLines() const { return m_lines; }
    QPoint ReadoutPoint() const { return m_at; }

    // The pointer in the chart's own coordinates (what QChart::mapToValue takes).
    QPointF ChartPoint(QPoint viewPoint) const;

Q_SIGNALS:
    void PointerMoved(QPoint viewPoint);
    void PointerLeft();

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QPoint m_at;
    QStringList m_lines;
};
