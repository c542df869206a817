#pragma once

#include "kline_geometry.h"

#include <QWidget>

#include <limits>

// The candlestick chart of one series, read as terminals are read: a crosshair that follows the
// mouse and the ←/→ keys with a read-out of its bar, the wheel and ↑/↓ zooming around it, a drag
// panning, Home/End for the first and last bars. Opens on the last 120 bars.
class TKlineChart : public QWidget
{
    Q_OBJECT
public:
    explicit TKlineChart(QWidget *parent = nullptr);

    // A new series: the view goes back to its last bars and the crosshair away.
    void SetSeries(KlineSeries series);
    // What an empty chart says ("无数据", "正在读取…").
    void SetEmptyText(const QString &text);

    const KlineSeries &Series() const { return m_series; }
    KlineWindow Window() const { return m_window; }
    int Cross() const { return m_cross; } // -1: hidden
    QString EmptyText() const { return m_emptyText; }

    static constexpr double kZoomStep = 0.8; // one wheel notch or ↑ keeps this share of the bars

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void zoom(double factor);
    void moveCross(int step);
    int anchor() const; // the bar zooming keeps in place
    KlinePlots plots() const;

    KlineSeries m_series;
    KlineWindow m_window;
    int m_cross = -1;
    double m_crossY = std::numeric_limits<double>::quiet_NaN();
    QString m_emptyText;
    bool m_dragging = false;
    double m_dragX = 0;
    KlineWindow m_dragWindow;
};
