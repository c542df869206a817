/*
 * Builds the BBD panel: an intraday chart above a fixed-height history chart, with legend check
 * boxes that show or hide the history series and refit its axes. Workers post WM_BBD_INDEX,
 * WM_BBD_DATA and WM_BBD_HISTORY events, and event() routes each one to a handler. Each handler
 * updates the intraday model (m_day) or the history model (m_history), sets a dirty flag and
 * starts a zero-interval single-shot timer. Flush then redraws only the flagged series, so any
 * number of messages handled in one event-loop pass costs one redraw. The BBD point count is
 * published through a shared atomic for the BBD worker, and the destructor stops any worker that
 * is still registered.
 */
#include "frame_bbd.h"

#include "bbd_chart_view.h"
#include "bbd_thread.h"
#include "legend_checks.h"
#include "messages.h"
#include "records.h"
#include "sh_index_thread.h"
#include "text_cut.h"
#include "velbor_thread.h"
#include "worker_registry.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <utility>

// The destructor resets this to null only while it still points at the panel being destroyed.
TFrameBBD *FrameBBD = nullptr;

namespace
{

// Fixed pixel height of the history view; the intraday view has stretch 1 and takes the rest of
// the height.
constexpr int kHistoryHeight = 231;

QList<QPointF> pointsOf(const BbdLine &line)
{
    QList<QPointF> points;
    points.reserve(qsizetype(line.size()));
    for (const BbdPoint &p : line)
        points.append(QPointF(p.x, p.y));
    return points;
}

void setRange(QValueAxis *axis, const BbdAxisRange &r)
{
    axis->setRange(r.min, r.max);
}

// Lowest and highest of the lines shown, as an axis range with some room; a hidden line takes
// no part in the range.
void fitHistoryAxis(QValueAxis *axis, std::initializer_list<std::pair<const BbdLine *, bool>> lines)
{
    bool any = false;
    double lo = 0, hi = 0;
    for (const auto &[line, shown] : lines) {
        if (!shown || line->empty())
            continue;
        // The first shown, non-empty line seeds lo and hi, and each later one can only widen them.
        lo = any ? std::min(lo, LowestOf(*line)) : LowestOf(*line);
        hi = any ? std::max(hi, HighestOf(*line)) : HighestOf(*line);
        any = true;
    }
    // With no line shown, or only empty ones, the axis keeps whatever range it had before.
    if (!any)
        return;
    // A flat range gets a span, so values that are all 5 give an axis from 4 to 6 instead of a
    // zero-width one.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    axis->setRange(lo, hi);
    // Nice numbers may widen the range further, out to rounded tick values.
    axis->applyNiceNumbers();
}

} // namespace

TFrameBBD::TFrameBBD(QWidget *parent) : QWidget(parent)
{
    Chart1 = CreateIntradayChart(this);
    Chart2 = CreateHistoryChart(this);
    Chart1View = new TBbdChartView(Chart1.chart, this);
    Chart2View = new TBbdChartView(Chart2.chart, this);
    Chart2View->setFixedHeight(kHistoryHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Chart1View, 1);
    layout->addWidget(Chart2View, 0);

    connect(Chart1View, &TBbdChartView::PointerMoved, this, &TFrameBBD::Chart1MouseMove);
    connect(Chart1View, &TBbdChartView::PointerLeft, this, &TFrameBBD::Chart1MouseLeave);
    connect(Chart2View, &TBbdChartView::PointerMoved, this, &TFrameBBD::Chart2MouseMove);
    connect(Chart2View, &TBbdChartView::PointerLeft, this, &TFrameBBD::Chart2MouseLeave);
    // A change in plot width can change how many dates fit, so the date labels are rebuilt;
    // LabelHistoryDates stops the loop when the step is unchanged.
    connect(Chart2.chart, &QChart::plotAreaChanged, this, &TFrameBBD::LabelHistoryDates);

    Legend2 = new TLegendChecks(Chart2View);
    // The bars entry comes first and the four lines follow, which is the order NameHistoryLines
    // relies on when it renames m_historyChecks by index. Toggling it shows or hides Series9.
    m_historyChecks.append(
        Legend2->AddEntry(Chart2.bars->label(), Chart2.bars->color(), true, [this](bool shown) {
            Chart2.Series9->setVisible(shown);
            FitHistoryAxes();
        }));
    for (QLineSeries *line : {Chart2.Series11, Chart2.Series12, Chart2.Series13, Chart2.Series14}) {
        m_historyChecks.append(
            Legend2->AddEntry(line->name(), line->color(), line->isVisible(), [this, line](bool shown) {
                line->setVisible(shown);
                FitHistoryAxes();
            }));
    }

    // A zero-interval single shot fires once the events already queued have been handled, which is
    // what lets a burst of messages share one Flush.
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(0);
    connect(m_flushTimer, &QTimer::timeout, this, &TFrameBBD::Flush);
}

TFrameBBD::~TFrameBBD()
{
    if (FrameBBD == this)
        FrameBBD = nullptr;
    // Shutdown normally stops the workers first; if not, they must stop before they post to a
    // dead panel.
    if (m_shThread && RegisteredWorker(WorkerSlot::IndexBbd) == m_shThread) {
        RegisterWorker(WorkerSlot::IndexBbd, nullptr);
        StopWorker(m_shThread);
    }
    if (m_bbdThread && RegisteredWorker(WorkerSlot::BbdData) == m_bbdThread) {
        RegisterWorker(WorkerSlot::BbdData, nullptr);
        StopWorker(m_bbdThread);
    }
}

void TFrameBBD::Init()
{
    PrepareIntradayChart();
    m_shThread = StartWorker<TSHThread>(this);
    RegisterWorker(WorkerSlot::IndexBbd, m_shThread);
    // The BBD worker gets the shared point counter, which PublishBbdCount keeps current.
    m_bbdThread = StartWorker<TBBDThread>(this, m_bbdLinePoints);
    RegisterWorker(WorkerSlot::BbdData, m_bbdThread);
    Chart2.chart->setTitle(m_history.Idle());
    StartOneShot<TVelborThread>(this, QString());
}

void TFrameBBD::PrepareIntradayChart()
{
    Chart1.chart->setTitle(QStringLiteral("请稍等..."));
}

bool TFrameBBD::event(QEvent *e)
{
    const int type = int(e->type());
    if (type == WM_BBD_INDEX || type == WM_BBD_DATA || type == WM_BBD_HISTORY) {
        // An event that carries one of these type numbers but is not a TMessageEvent is passed to
        // the base class instead of being handled.
        auto *m = dynamic_cast<TMessageEvent *>(e);
        if (!m)
            return QWidget::event(e);
        if (type == WM_BBD_INDEX)
            WMBbdIndex(*m);
        else if (type == WM_BBD_DATA)
            WMBbdData(*m);
        else
            WMBbdHistory(*m);
        return true;
    }
    return QWidget::event(e);
}

void TFrameBBD::WMBbdIndex(TMessageEvent &m)
{
    // WParam 1 fits the right axis to the index line, 2 clears the index, and 0 adds one point.
    // Any other value does nothing.
    if (m.WParam == 1) {
        setRange(Chart1.right, AxisRangeOf(m_day.IndexLine()));
        return;
    }
    if (m.WParam == 2) {
        m_day.ClearIndex();
        m_indexDirty = true;
        ScheduleFlush();
        return;
    }
    const TChartPoint *p = m.Record<TChartPoint>();
    // The line is marked dirty only when AddIndex reports that it took the point.
    if (m.WParam == 0 && p && m_day.AddIndex(p->Index, p->Value)) {
        m_indexDirty = true;
        ScheduleFlush();
    }
}

void TFrameBBD::WMBbdData(TMessageEvent &m)
{
    switch (m.WParam) {
    case 1:
        // Fits the left axis to the BBD minutes gathered so far.
        setRange(Chart1.left, AxisRangeOf(m_day.BbdMinutes()));
        return;
    case 2:
        if (const auto *title = m.Record<TShortTextRecord>())
            Chart1.chart->setTitle(StripTags(title->Text));
        return;
    case 3:
        if (const auto *p = m.Record<TChartPoint>(); p && m_day.AddBbd(p->Index, p->Value, p->Text)) {
            m_bbdDirty = true;
            // The count is published at once, not at Flush, so the worker sees the new size before
            // any redraw.
            PublishBbdCount();
            ScheduleFlush();
        }
        return;
    case kMarkerHigh1:
    case kMarkerLow1:
    case kMarkerHigh5:
    case kMarkerLow5:
        // The four marker kinds share one handler, and the WParam itself selects the marker
        // series.
        if (const auto *p = m.Record<TChartPoint>(); p && m_day.AddMarker(m.WParam, p->Text)) {
            m_markersDirty = true;
            ScheduleFlush();
        }
        return;
    case 10:
        if (const auto *name = m.Record<TShortTextRecord>())
            NameBbdLine(name->Text);
        return;
    case 9:
        // Clearing publishes a count of zero to the worker.
        m_day.ClearBbd();
        m_bbdDirty = true;
        PublishBbdCount();
        ScheduleFlush();
        return;
    default:
        return;
    }
}

void TFrameBBD::WMBbdHistory(TMessageEvent &m)
{
    // WParam 0 clears the history and 7 carries the "|"-joined names. WParam 1 to 6 adds a point
    // to that section, and anything else is ignored.
    if (m.WParam == 0) {
        m_history.Clear();
        m_historyDirty = true;
        ScheduleFlush();
        return;
    }
    if (m.WParam == 7) {
        if (const auto *names = m.Record<TShortTextRecord>())
            NameHistoryLines(QString(names->Text).split(QLatin1Char('|')));
        return;
    }
    const TChartPoint *p = m.Record<TChartPoint>();
    if (!p || m.WParam < 1 || m.WParam > 6)
        return;
    m_history.Add(m.WParam, p->Index, p->Value, p->Text);
    m_historyDirty = true;
    ScheduleFlush();
}

void TFrameBBD::ScheduleFlush()
{
    // Restarting an active timer would only push its timeout back, so one pending flush is kept.
    if (!m_flushTimer->isActive())
        m_flushTimer->start();
}

void TFrameBBD::PublishBbdCount()
{
    // A release store, because the BBD worker reads the count from another thread.
    m_bbdLinePoints->store(int(m_day.BbdMinutes().size()), std::memory_order_release);
}

void TFrameBBD::Flush()
{
    // Stopping the timer first means a direct call cancels the flush that was already queued.
    m_flushTimer->stop();
    if (m_indexDirty)
        Chart1.Series2->replace(pointsOf(m_day.IndexLine()));
    if (m_bbdDirty)
        Chart1.Series3->replace(pointsOf(m_day.BbdMinutes()));
    // Markers sit on the index line, so they move with it.
    if (m_markersDirty || m_indexDirty) {
        for (int kind = kMarkerHigh1; kind <= kMarkerLow5; ++kind) {
            const std::vector<QPointF> points = m_day.MarkerPoints(kind);
            Chart1.Marker(kind)->replace(QList<QPointF>(points.begin(), points.end()));
        }
    }
    m_indexDirty = m_bbdDirty = m_markersDirty = false;
    if (!m_historyDirty)
        return;
    m_historyDirty = false;

    // Each bar stands at its day; a day without a value has no bar.
    const BbdLine &net = m_history.Section(1);
    // Bars are indexed by day, and x outside 0 to kBbdHistoryDays-1 is dropped. Points at x 0 and
    // 3 give values {y0, 0, 0, y3}, so days 1 and 2 get zero-height bars.
    QList<qreal> values;
    QList<int> red;
    for (const BbdPoint &p : net) {
        if (p.x < 0 || p.x >= kBbdHistoryDays)
            continue;
        if (p.x >= values.size())
            values.resize(p.x + 1, 0.0);
        values[p.x] = p.y;
        if (TBbdHistory::BarIsRed(p.y))
            red.append(p.x);
    }
    // Old values and selections are cleared before the new values go in, and red bars are then
    // marked by selecting them.
    Chart2.bars->deselectAllBars();
    if (Chart2.bars->count())
        Chart2.bars->remove(0, Chart2.bars->count());
    Chart2.bars->append(values);
    Chart2.bars->selectBars(red);
    for (int k = 2; k <= 6; ++k)
        Chart2.Line(k)->replace(pointsOf(m_history.Section(k)));

    // Zeroing the step forces LabelHistoryDates to rebuild its labels for the new dates, even when
    // the width-derived step is unchanged.
    m_dateStep = 0;
    LabelHistoryDates();
    FitHistoryAxes();
}

// Nothing happens when the name is unchanged.
void TFrameBBD::NameBbdLine(const QString &name)
{
    if (Chart1.Series3->name() == name)
        return;
    Chart1.Series3->setName(name);
    // "主力净流入(亿元)": the unit goes on the axis.
    const qsizetype open = name.indexOf(QLatin1Char('('));
    // The unit between the parentheses becomes the axis title. For "主力净流入(亿元)", mid gives "亿元)"
    // and chopped(true) removes one character, leaving "亿元". A name with no "(" clears the title.
    Chart1.left->setTitleText(open < 0 ? QString()
                                       : name.mid(open + 1).chopped(name.endsWith(QLatin1Char(')'))));
}

void TFrameBBD::NameHistoryLines(const QStringList &names)
{
    if (names.size() != 5 || names == m_history.Names())
        return;
    m_history.SetNames(names);
    Chart2.bars->setLabel(names.at(0));
    Chart2.Series9->setName(names.at(0));
    for (int k = 3; k <= 6; ++k)
        Chart2.Line(k)->setName(names.at(k - 2));
    for (int i = 0; i < m_historyChecks.size() && i < names.size(); ++i) {
        m_historyChecks.at(i)->setText(names.at(i));
        m_historyChecks.at(i)->setObjectName(names.at(i));
    }
    // The idle title is read again after the names change.
    Chart2.chart->setTitle(m_history.Idle());
}

void TFrameBBD::LabelHistoryDates()
{
    const BbdLine &dates = m_history.Section(2);
    // One label slot is the width of an eight-digit date plus 8 px, and the step is the number of
    // days one slot has to cover at the current plot width.
    const QString widest = QStringLiteral("20000000");
    const int step = DateLabelStep(Chart2.chart->plotArea().width(), kBbdHistoryDays,
                                   QFontMetricsF(Chart2.bottom->labelsFont()).horizontalAdvance(widest) + 8);
    if (step == m_dateStep)
        return; // also ends the round trip through the plot area a new label can change
    m_dateStep = step;
    for (const QString &label : Chart2.bottom->categoriesLabels())
        Chart2.bottom->remove(label);
    Chart2.bottom->setStartValue(-1);
    // Every step-th day of section 2 that has a label gets one. A label already on the axis is
    // skipped, because category labels must be unique.
    for (size_t i = 0; i < dates.size(); i += size_t(step)) {
        if (!dates[i].label.isEmpty() && !Chart2.bottom->categoriesLabels().contains(dates[i].label))
            Chart2.bottom->append(dates[i].label, dates[i].x);
    }
    // The range is reset to all history days, so label placement does not change the visible span.
    Chart2.bottom->setRange(0, kBbdHistoryDays - 1);
}

void TFrameBBD::FitHistoryAxes()
{
    fitHistoryAxis(Chart2.left, {{&m_history.Section(1), Chart2.Series9->isVisible()},
                                 {&m_history.Section(3), Chart2.Series11->isVisible()},
                                 {&m_history.Section(4), Chart2.Series12->isVisible()},
                                 {&m_history.Section(5), Chart2.Series13->isVisible()}});
    fitHistoryAxis(Chart2.right, {{&m_history.Section(6), Chart2.Series14->isVisible()}});
    Chart2.right->setVisible(Chart2.Series14->isVisible()); // no scale for a line not shown
}

void TFrameBBD::Chart1MouseMove(QPoint at)
{
    // The view position is mapped into Series2's axes, so x is an intraday index for the readout.
    const QPointF value = Chart1.chart->mapToValue(Chart1View->ChartPoint(at), Chart1.Series2);
    const BbdReadoutDraw shown = m_readout.Move(m_day, value.x());
    if (shown.draw)
        Chart1View->ShowReadout(at + QPoint(15, 0), {shown.bbdLine, shown.timeLine});
    else
        Chart1View->ClearReadout();
}

void TFrameBBD::Chart1MouseLeave()
{
    Chart1View->ClearReadout();
}

void TFrameBBD::Chart2MouseMove(QPoint at)
{
    const QPointF value = Chart2.chart->mapToValue(Chart2View->ChartPoint(at), Chart2.Series10);
    // When TitleAt finds nothing for x, the title stays as it was.
    if (const std::optional<QString> title = m_history.TitleAt(value.x()))
        Chart2.chart->setTitle(*title);
}

void TFrameBBD::Chart2MouseLeave()
{
    Chart2.chart->setTitle(m_history.Idle());
}
