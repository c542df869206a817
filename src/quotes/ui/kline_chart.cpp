/*
 * Turns mouse, wheel and key input into a window of visible bars plus a crosshair index, and each
 * repaint hands both to PaintKline. Hit-testing uses the same KlineLayout plots and Kline*
 * geometry helpers as the drawing, so a pixel maps to the bar drawn there. A left-button drag pans
 * from the window saved at press time. Zooming keeps the crosshair bar in place, or the last bar
 * in view when there is no usable crosshair. The crosshair index is -1 while hidden.
 */
#include "kline_chart.h"

#include "kline_paint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TKlineChart::TKlineChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KlineChart"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The paint path fills the whole rectangle with the background first, so Qt need not erase
    // under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(240, 180);
}

void TKlineChart::SetSeries(KlineSeries series)
{
    m_series = std::move(series);
    m_window = KlineInitialWindow(m_series.size());
    m_cross = -1;
    m_crossY = std::numeric_limits<double>::quiet_NaN();
    m_dragging = false;
    update();
}

void TKlineChart::SetEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

KlinePlots TKlineChart::plots() const
{
    return KlineLayout(QRectF(rect()));
}

void TKlineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    KlineFrame frame;
    frame.series = &m_series;
    frame.window = m_window;
    frame.cross = m_cross;
    frame.crossY = m_crossY;
    frame.emptyText = m_emptyText;
    PaintKline(p, QRectF(rect()), frame);
}

void TKlineChart::mouseMoveEvent(QMouseEvent *e)
{
    const KlinePlots p = plots();
    const QPointF at = e->position();
    if (m_dragging) {
        // The bar grabbed stays under the mouse.
        const double slot = KlineSlotWidth(m_dragWindow, p.price.width());
        // Measured from the press position and window rather than the last move, so rounding never
        // adds up: with 8 px slots, a mouse 40 px left of the press point gives +5 bars.
        const int bars = int(std::lround((m_dragX - at.x()) / slot));
        const KlineWindow moved = KlinePan(m_dragWindow, m_series.size(), bars);
        if (!(moved == m_window)) {
            m_window = moved;
            update();
        }
        return;
    }
    if (m_series.size() == 0)
        return;
    m_cross = KlineIndexAtX(at.x(), m_window, p.price.left(), p.price.width());
    // Only the mouse's y is tested against the price plot, using the plot's centre x. Over the
    // volume plot or the legend bands the horizontal price line is dropped.
    m_crossY = p.price.contains(QPointF(p.price.center().x(), at.y()))
                   ? at.y()
                   : std::numeric_limits<double>::quiet_NaN();
    update();
}

void TKlineChart::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    m_dragging = true;
    m_dragX = e->position().x();
    m_dragWindow = m_window;
    setCursor(Qt::ClosedHandCursor);
}

void TKlineChart::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    m_dragging = false;
    unsetCursor();
}

void TKlineChart::wheelEvent(QWheelEvent *e)
{
    // Qt reports 120 per ordinary notch, and integer division drops smaller deltas. 240 gives 2
    // notches and a factor of 0.8 squared = 0.64; -120 gives 1.25 and shows more bars.
    const int notches = e->angleDelta().y() / 120;
    if (notches == 0 || m_series.size() == 0)
        return e->ignore();
    zoom(std::pow(kZoomStep, notches));
    e->accept();
}

void TKlineChart::keyPressEvent(QKeyEvent *e)
{
    const int total = m_series.size();
    switch (e->key()) {
    case Qt::Key_Left:
        moveCross(-1);
        break;
    case Qt::Key_Right:
        moveCross(1);
        break;
    case Qt::Key_Up:
        zoom(kZoomStep);
        break;
    case Qt::Key_Down:
        zoom(1 / kZoomStep);
        break;
    case Qt::Key_Home:
        // A visible crosshair moves with Home and End onto the first or last bar; a hidden one
        // stays hidden.
        m_window = KlineToStart(m_window, total);
        if (m_cross >= 0)
            m_cross = m_window.first;
        update();
        break;
    case Qt::Key_End:
        m_window = KlineToEnd(m_window, total);
        if (m_cross >= 0)
            m_cross = m_window.last();
        update();
        break;
    case Qt::Key_Escape:
        m_cross = -1;
        update();
        break;
    default:
        return QWidget::keyPressEvent(e);
    }
    e->accept();
}

void TKlineChart::leaveEvent(QEvent *e)
{
    // The crosshair stays for the keys; only the price line follows the mouse out.
    m_crossY = std::numeric_limits<double>::quiet_NaN();
    update();
    QWidget::leaveEvent(e);
}

int TKlineChart::anchor() const
{
    // A crosshair that has scrolled out of view, or is hidden at -1, falls back to the last
    // visible bar.
    return m_cross >= m_window.first && m_cross <= m_window.last() ? m_cross : m_window.last();
}

void TKlineChart::zoom(double factor)
{
    if (m_series.size() == 0)
        return;
    const KlineWindow zoomed = KlineZoom(m_window, m_series.size(), anchor(), factor);
    if (zoomed == m_window)
        return;
    m_window = zoomed;
    update();
}

void TKlineChart::moveCross(int step)
{
    const int total = m_series.size();
    if (total == 0)
        return;
    // The first press shows the crosshair on the last bar in view; moving past an edge pans.
    m_cross = m_cross < 0 ? m_window.last() : std::clamp(m_cross + step, 0, total - 1);
    // Example: with the window starting at bar 50 and the crosshair there, Left moves it to 49 and
    // pans by -1, so bar 49 becomes the first bar in view.
    if (m_cross < m_window.first)
        m_window = KlinePan(m_window, total, m_cross - m_window.first);
    else if (m_cross > m_window.last())
        m_window = KlinePan(m_window, total, m_cross - m_window.last());
    // Keyboard moves drop the horizontal price line, which only the mouse sets.
    m_crossY = std::numeric_limits<double>::quiet_NaN();
    update();
}
