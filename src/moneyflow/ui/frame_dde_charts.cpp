/*
 * Builds the one-stock tabs and their Qt charts, keeps each chart's axes fitted to what is shown,
 * fills the pie from the latest order differences, and moves bar sets in and out of the history
 * chart. BuildPages must run before BuildCharts, because BuildCharts draws into the Chart1 to
 * Chart4 views that BuildPages creates. BuildCharts wires the legend check boxes to UpdateAxes or
 * ShowBarSet, and wires the mouse callbacks to the read-out handlers. UpdateAxes and BuildPie work
 * only from the DdxLine members, m_bars and the axis members, so they can run again whenever the
 * data or the visibility changes.
 */
#include "frame_dde.h"

#include "ddx_intraday_reader.h"
#include "frame_dde_layout.h"
#include "frame_web.h"
#include "legend_checks.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace ddx_panel;

// The one-stock half of the DDX panel: its pages, the charts on them and their axes.

namespace
{

// The chart takes ownership of the new series. Axes are not attached here, so the caller must call
// attach after both axes have been added to the same chart.
QLineSeries *newLine(QChart *chart, const QString &name, const QColor &colour, int width)
{
    auto *series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidth(width);
    series->setPen(pen);
    chart->addSeries(series);
    return series;
}

// The axis shows two decimals and keeps its default range until fitAxis sets one.
QValueAxis *newValueAxis(QChart *chart, Qt::Alignment side)
{
    auto *axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(axis, side);
    return axis;
}

// Labels are drawn at the values they are appended with, so a label appended at i sits under point
// i. from and to set the first and last position on the axis.
QCategoryAxis *newLabelAxis(QChart *chart, double from, double to)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(from, to);
    axis->setGridLineVisible(false);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

// Both axes must already belong to the chart that holds the series.
void attach(QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    series->attachAxis(x);
    series->attachAxis(y);
}

// Fits the axis to the values with a little room; an axis without values keeps its range.
void fitAxis(QValueAxis *axis, const std::vector<double> &values)
{
    if (values.empty())
        return;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    double min = *lo;
    double max = *hi;
    // Example: values 10 to 20 give room 0.5, so the range is 9.5 to 20.5. If every value is 3,
    // room is max(0.15, 0.01) = 0.15 and the range is 2.85 to 3.15. All zeros give -0.01 to 0.01,
    // so the range never has zero width.
    const double room = max > min ? (max - min) * 0.05 : std::max(std::fabs(max) * 0.05, 0.01);
    axis->setRange(min - room, max + room);
}

// A hidden line takes no part in its axis' range.
void collect(std::vector<double> &into, const DdxLine &line)
{
    if (!line.Series->isVisible())
        return;
    for (int i = 0; i < line.Count(); ++i)
        into.push_back(line.ValueAt(i));
}

// Labels every step-th point of line on the axis with that point's label.
void labelAxis(QCategoryAxis *axis, const DdxLine &line, int step)
{
    // Every old label goes first, so a new stock shows none of the previous stock's labels.
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    for (int i = 0; i < line.Count(); i += step) {
        const QString label = line.LabelAt(i);
        // The category axis needs unique labels, so empty and repeated labels are skipped.
        // Example: 125 points with step 30 put labels at 0, 30, 60, 90 and 120.
        if (!label.isEmpty() && !axis->categoriesLabels().contains(label))
            axis->append(label, i);
    }
}

QBarSet *newBarSet(const QString &name, const QColor &colour)
{
    // The fill and the border share one colour, so each bar looks solid.
    auto *set = new QBarSet(name);
    set->setColor(colour);
    set->setBorderColor(colour);
    return set;
}

// A legend entry per line: the check box shows or hides the line, then the axes are fitted anew.
void addLineEntry(TLegendChecks *legend, QLineSeries *line, const std::function<void()> &refit)
{
    // The box starts in the line's current visibility. Visibility is set before refit runs, so
    // collect already sees the new state.
    legend->AddEntry(line->name(), line->color(), line->isVisible(), [line, refit](bool shown) {
        line->setVisible(shown);
        refit();
    });
}

QColor OppositeColour(const QColor &colour)
{
    // Takes the complement of each channel, so red (255, 0, 0) becomes (0, 255, 255). Alpha is
    // opaque.
    return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
}

QString DdxPieLabel(qint64 value)
{
    // 5 gives "+5", -3 gives "-3" and 0 gives "0".
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

QToolButton *barButton(QWidget *parent, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The tabs come in this order: intraday (Web strip above Chart1), the difference chart Chart3,
// history Chart2, then the snapshot page.
void TFrameDDE::BuildPages()
{
    sPanel1 = new QWidget(m_splitter);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    auto *box = new QVBoxLayout(sPanel1);
    box->setContentsMargins(0, 0, 0, 0);
    sPageControl1 = new QTabWidget(sPanel1);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    box->addWidget(sPageControl1);

    auto *intraday = new QWidget;
    auto *intradayBox = new QVBoxLayout(intraday);
    intradayBox->setContentsMargins(0, 0, 0, 0);
    intradayBox->setSpacing(0);
    Web = new TFrameWeb(intraday);
    Web->setFixedHeight(24);
    // The Web strip is a fixed 24 px bar with its context menu switched off.
    Web->MyWeb->setContextMenuPolicy(Qt::NoContextMenu);
    intradayBox->addWidget(Web);
    Chart1 = new DdxChartView(intraday);
    intradayBox->addWidget(Chart1, 1);
    sPageControl1->addTab(intraday, QStringLiteral("分时图"));

    Chart3 = new DdxChartView;
    sPageControl1->addTab(Chart3, QStringLiteral("大单差"));
    // Chart4 is a child of Chart3 with no layout, so it floats over the difference chart at a
    // fixed 150x120.
    Chart4 = new DdxChartView(Chart3);
    Chart4->resize(150, 120);

    Chart2 = new DdxChartView;
    sPageControl1->addTab(Chart2, QStringLiteral("历史走势"));

    auto *snapshots = new QWidget;
    auto *snapshotBox = new QVBoxLayout(snapshots);
    snapshotBox->setContentsMargins(0, 0, 0, 0);
    snapshotBox->setSpacing(0);
    auto *bar = new QWidget(snapshots);
    auto *barBox = new QHBoxLayout(bar);
    barBox->setContentsMargins(2, 1, 2, 1);
    FullScreenButton = barButton(bar, QStringLiteral("全屏"));
    AllWinButton = barButton(bar, QStringLiteral("全赢"));
    SuperWinButton = barButton(bar, QStringLiteral("超赢"));
    for (QToolButton *b : {FullScreenButton, AllWinButton, SuperWinButton})
        barBox->addWidget(b);
    barBox->addStretch(1);
    snapshotBox->addWidget(bar);
    ImageHost = new QWidget(snapshots);
    ImageHost->setObjectName(QStringLiteral("ImageHost"));
    snapshotBox->addWidget(ImageHost, 1);
    sPageControl1->addTab(snapshots, QStringLiteral("盘后截图"));
    // The start page is chosen before currentChanged is connected below, so this first selection
    // does not call sPageControl1Change.
    sPageControl1->setCurrentIndex(SnapshotPage);

    connect(FullScreenButton, &QToolButton::clicked, this, &TFrameDDE::FullScreenClick);
    // The two snapshot buttons pass different type numbers to SnapshotClick.
    connect(AllWinButton, &QToolButton::clicked, this, [this] { SnapshotClick(2); });
    connect(SuperWinButton, &QToolButton::clicked, this, [this] { SnapshotClick(1); });
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFrameDDE::sPageControl1Change);

    // The query button is a child of sPanel1 but sits outside its layout, so it overlays the tabs
    // at its own size.
    sButton3 = new QPushButton(QStringLiteral("查询"), sPanel1);
    sButton3->setObjectName(QStringLiteral("sButton3"));
    sButton3->resize(50, 22);
    connect(sButton3, &QPushButton::clicked, this, &TFrameDDE::sButton3Click);
}

void TFrameDDE::BuildCharts()
{
    const QColor price(0x80, 0x80, 0xFF);

    // On the intraday chart, DDX uses the left axis and price uses the right one.
    QChart *c1 = Chart1->chart();
    m_c1Time = newLabelAxis(c1, 0, kIntradayRange);
    m_c1Left = newValueAxis(c1, Qt::AlignLeft);
    m_c1Right = newValueAxis(c1, Qt::AlignRight);
    Series5 = std::make_unique<DdxLine>(newLine(c1, QStringLiteral("价格"), price, 2));
    Series6 = std::make_unique<DdxLine>(newLine(c1, QStringLiteral("DDX"), QColor(0xFF, 0x80, 0x00), 2));
    attach(Series5->Series, m_c1Time, m_c1Right);
    attach(Series6->Series, m_c1Time, m_c1Left);

    QChart *c3 = Chart3->chart();
    // Chart3Title returns the idle title until the pointer moves over Chart3.
    m_chart3Title = kChart3Title;
    m_c3Time = newLabelAxis(c3, 0, kIntradayRange);
    m_c3Left = newValueAxis(c3, Qt::AlignLeft);
    m_c3Right = newValueAxis(c3, Qt::AlignRight);
    Series9 = std::make_unique<DdxLine>(newLine(c3, QStringLiteral("特大单差"), Qt::red, 2));
    Series10 = std::make_unique<DdxLine>(newLine(c3, QStringLiteral("大单差"), QColor(0x00, 0xFF, 0x00), 2));
    Series11 = std::make_unique<DdxLine>(newLine(c3, QStringLiteral("中单差"), QColor(0x80, 0x80, 0x80), 2));
    Series12 = std::make_unique<DdxLine>(newLine(c3, QStringLiteral("小单差"), QColor(0xFF, 0x80, 0xFF), 2));
    Series14 = std::make_unique<DdxLine>(newLine(c3, QStringLiteral("价格"), price, 2));
    for (DdxLine *line : {Series9.get(), Series10.get(), Series11.get(), Series12.get()})
        attach(line->Series, m_c3Time, m_c3Left);
    attach(Series14->Series, m_c3Time, m_c3Right);
    // The price on Chart3 starts hidden. UpdateAxes then hides its right scale too.
    Series14->Series->setVisible(false);

    QChart *c4 = Chart4->chart();
    Series15 = new QPieSeries;
    Series15->setPieSize(0.9);
    c4->addSeries(Series15);
    c4->legend()->hide();
    c4->setBackgroundRoundness(0);
    c4->setMargins(QMargins(0, 0, 0, 0));
    // The chart and its view are both transparent, so the difference chart shows through around
    // the pie.
    Chart4->setStyleSheet(QStringLiteral("background: transparent"));
    c4->setBackgroundVisible(false);

    QChart *c2 = Chart2->chart();
    // Running from -0.5 to 29.5 centres day i in its slot, for i from 0 to 29.
    m_c2Days = newLabelAxis(c2, -0.5, kHistoryDays - 0.5);
    m_c2Left = newValueAxis(c2, Qt::AlignLeft);
    m_c2Right = newValueAxis(c2, Qt::AlignRight);
    m_bars = new QBarSeries;
    Series2 = newBarSet(QStringLiteral("DDX"), QColor(0xFF, 0x80, 0x00));
    Series3 = newBarSet(QStringLiteral("DDY"), QColor(0xFF, 0x80, 0xFF));
    Series4 = newBarSet(QStringLiteral("DDZ"), QColor(0x80, 0x00, 0x00));
    // A hidden set is taken out of the series: it takes no bar slot and no part of the range.
    m_bars->append({Series2, Series3});
    // DDZ starts outside m_bars, which matches its unchecked legend entry below. ShowBarSet
    // inserts it when the box is checked.
    c2->addSeries(m_bars);
    attach(m_bars, m_c2Days, m_c2Left);
    Series1 = std::make_unique<DdxLine>(newLine(c2, QStringLiteral("价格"), price, 2));
    attach(Series1->Series, m_c2Days, m_c2Right);

    for (QChart *c : {c1, c3, c2}) {
        c->legend()->setAlignment(Qt::AlignTop);
        c->setMargins(QMargins(2, 2, 2, 2));
    }

    // A line's box refits all axes. A bar set's box goes through ShowBarSet, because a hidden set
    // is removed, not just hidden.
    const auto refit = [this] { UpdateAxes(); };
    Legend3 = new TLegendChecks(Chart3);
    for (DdxLine *line : {Series9.get(), Series10.get(), Series11.get(), Series12.get(), Series14.get()})
        addLineEntry(Legend3, line->Series, refit);
    Legend2 = new TLegendChecks(Chart2);
    for (QBarSet *set : {Series2, Series3, Series4})
        Legend2->AddEntry(set->label(), set->color(), set != Series4,
                          [this, set](bool shown) { ShowBarSet(set, shown); });
    addLineEntry(Legend2, Series1->Series, refit);

    // Leaving Chart1 clears its floating read-out directly. The other two charts restore their
    // titles.
    Chart1->onMouseMove = [this](const QPoint &pos) { Chart1MouseMove(pos); };
    Chart1->onMouseLeave = [this] { Chart1->ShowReadOut(QString(), QPoint()); };
    Chart3->onMouseMove = [this](const QPoint &pos) { Chart3MouseMove(pos); };
    Chart3->onMouseLeave = [this] { Chart3MouseLeave(); };
    Chart2->onMouseMove = [this](const QPoint &pos) { Chart2MouseMove(pos); };
    Chart2->onMouseLeave = [this] { Chart2MouseLeave(); };
}

void TFrameDDE::UpdateAxes()
{
    std::vector<double> v;
    collect(v, *Series6);
    fitAxis(m_c1Left, v);
    v.clear();
    collect(v, *Series5);
    fitAxis(m_c1Right, v);
    v.clear();
    for (const DdxLine *line : {Series9.get(), Series10.get(), Series11.get(), Series12.get()})
        collect(v, *line);
    fitAxis(m_c3Left, v);
    v.clear();
    collect(v, *Series14);
    fitAxis(m_c3Right, v);
    m_c3Right->setVisible(Series14->Series->isVisible()); // no scale for a line not shown
    v.clear();
    // Only the sets now in m_bars count, so a set taken out by ShowBarSet leaves the range.
    for (const QBarSet *set : m_bars->barSets())
        for (int i = 0; i < set->count(); ++i)
            v.push_back(set->at(i));
    if (!v.empty())
        v.push_back(0); // bars stand on zero
    // Example: bars 0.3 and 0.8 plus zero give a range of 0 to 0.8 with room 0.04, so the axis
    // runs from -0.04 to 0.84.
    fitAxis(m_c2Left, v);
    v.clear();
    collect(v, *Series1);
    fitAxis(m_c2Right, v);
    m_c2Right->setVisible(Series1->Series->isVisible());

    // Chart3 follows the longer of the price and difference lines. Chart1 follows price only.
    const int intraday = std::max(Series5->Count(), Series9->Count());
    // The axes never shrink below the default width: 100 points keep 0 to 124, while 200 points
    // widen it to 0 to 199.
    m_c1Time->setRange(0, std::max(kIntradayRange, Series5->Count() - 1));
    m_c3Time->setRange(0, std::max(kIntradayRange, intraday - 1));
    // 30 or fewer days keep -0.5 to 29.5. 40 days give -0.5 to 39.5.
    m_c2Days->setRange(-0.5, std::max(kHistoryDays, Series1->Count()) - 0.5);
    // Time labels come from the price line on Chart1 and from the first difference line on Chart3.
    labelAxis(m_c1Time, *Series5, kTimeLabelStep);
    labelAxis(m_c3Time, *Series9, kTimeLabelStep);
    labelAxis(m_c2Days, *Series1, kDayLabelStep);
}

void TFrameDDE::BuildPie()
{
    // Slices and PieValues are cleared together, so PieValues[k] stays the value of slice k.
    Series15->clear();
    PieValues.clear();
    for (const DdxLine *line : {Series9.get(), Series10.get(), Series11.get(), Series12.get()}) {
        // An empty line adds no slice, which shifts the later ones down by one place.
        if (!line->Count())
            continue;
        const qint64 value = DdxPieSlice(line->LastValue());
        PieValues.push_back(value);
        // The pie draws sizes, so the sign goes into the label, and a negative difference is
        // drawn in the opposite of its line's colour.
        QPieSlice *slice = Series15->append(DdxPieLabel(value), double(std::llabs(value)));
        const QColor colour = line->Series->color();
        slice->setColor(value < 0 ? OppositeColour(colour) : colour);
        // Example: a value of -40 draws a slice of size 40, labelled "-40", in the complement of
        // its line's colour.
        slice->setBorderColor(Qt::white);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
    }
}

void TFrameDDE::ShowBarSet(QBarSet *set, bool shown)
{
    // A set that is already in the wanted state returns at once, so a set is never inserted twice
    // or taken twice.
    if (shown == m_bars->barSets().contains(set))
        return;
    if (!shown) {
        // take removes the set without deleting it, so it can be inserted again later.
        m_bars->take(set);
    } else {
        // Back in its own place among the sets shown.
        int at = 0;
        // Counts the shown sets that come before this one. Example: showing DDZ while only DDY is
        // shown gives at = 1, so the order stays DDX, DDY, DDZ.
        for (QBarSet *s : {Series2, Series3, Series4}) {
            if (s == set)
                break;
            if (m_bars->barSets().contains(s))
                ++at;
        }
        m_bars->insert(at, set);
    }
    // Refits right away, because the sets in m_bars decide the left axis.
    UpdateAxes();
}
