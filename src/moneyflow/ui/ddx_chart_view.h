#pragma once

#include <QChartView>
#include <QLineSeries>
#include <QStringList>
#include <QVector>

#include <functional>

class QGraphicsSimpleTextItem;

// A chart view that reports the pointer's moves and its leaving, and can show one line of text
// next to the pointer (the read-outs).
class DdxChartView : public QChartView
{
    Q_OBJECT
public:
    explicit DdxChartView(QWidget *parent = nullptr);

    std::function<void(const QPoint &pos)> onMouseMove;
    std::function<void()> onMouseLeave;

    // Shows text with its top left at pos (view coordinates); an empty text hides it.
    void ShowReadOut(const QString &text, const QPoint &pos);
    QString ReadOutText() const;

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QGraphicsSimpleTextItem *m_readOut = nullptr;
};

// A line series whose points carry labels. Points are kept here and reach the drawn series in
// batches (Flush), so a burst of points costs one redraw, not one per point.
class DdxLine
{
public:
    explicit DdxLine(QLineSeries *series) : Series(series) {}

    void Add(double y, const QString &label = QString());
    void Clear();
    // Hands the points added since the last flush to the drawn series.
    void Flush();

    int Count() const { return int(m_values.size()); }
    double ValueAt(int i) const { return m_values.value(i); }
    QString LabelAt(int i) const { return m_labels.value(i); }
    double LastValue() const { return m_values.isEmpty() ? 0 : m_values.last(); }

    QLineSeries *const Series;

private:
    QVector<double> m_values;
    QStringList m_labels;
    int m_drawn = 0;
};

// The point of the chart's series nearest the pointer on the x axis: the pointer's X mapped to
// the series' axes, taken to the nearest whole number.
int PointerIndex(const QChartView *view, QAbstractSeries *series, const QPoint &pos);
