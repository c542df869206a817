#include "frame_dde.h"

#include "check_stock_code.h"
#include "code_edit.h"
#include "config.h"
#include "ddx_intraday_reader.h"
#include "ddx_post.h"
#include "ddx_rank_reader.h"
#include "ddx_threads.h"
#include "edit_ex.h"
#include "form_top_view.h"
#include "frame_image.h"
#include "frame_web.h"
#include "shell.h"
#include "stock_code.h"

#include <QBarLegendMarker>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QHeaderView>
#include <QLegendMarker>
#include <QMenu>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdlib>

TFrameDDE *FrameDDE = nullptr;

namespace
{

const char *const kRankTabs[] = {"DDX排名",  "DDY排名",   "DDZ排名",  "DDX连续", "DDX5日内",
                                 "DDX10日内", "DDX60日", "大单差", "特大单差", "DDX5分钟涨速"};
constexpr int kSectorTabs = 9;
constexpr int kValueColumn = 4;
constexpr int kIntradayRange = 124; // the intraday charts' x range: 125 positions
constexpr int kHistoryDays = 30;
constexpr int kTimeLabelStep = 30;
constexpr int kDayLabelStep = 5;
const QString kChart3Title = QStringLiteral("分时大单差");
const QString kChart2Title = QStringLiteral("最近30天历史数据");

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

QValueAxis *newValueAxis(QChart *chart, Qt::Alignment side)
{
    auto *axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(axis, side);
    return axis;
}

QCategoryAxis *newLabelAxis(QChart *chart, double from, double to)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(from, to);
    axis->setGridLineVisible(false);
    chart->addAxis(axis, Qt::AlignBottom);
    return axis;
}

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
    const double room = max > min ? (max - min) * 0.05 : std::max(std::fabs(max) * 0.05, 0.01);
    axis->setRange(min - room, max + room);
}

void collect(std::vector<double> &into, const DdxLine &line)
{
    for (int i = 0; i < line.Count(); ++i)
        into.push_back(line.ValueAt(i));
}

// Labels every step-th point of line on the axis with that point's label.
void labelAxis(QCategoryAxis *axis, const DdxLine &line, int step)
{
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    for (int i = 0; i < line.Count(); i += step) {
        const QString label = line.LabelAt(i);
        if (!label.isEmpty() && !axis->categoriesLabels().contains(label))
            axis->append(label, i);
    }
}

// Legend entries with check boxes: a click hides or shows the series (bar sets turn clear).
void makeLegendCheckable(QChart *chart)
{
    for (QLegendMarker *marker : chart->legend()->markers()) {
        QObject::connect(marker, &QLegendMarker::clicked, marker, [marker] {
            bool shown = true;
            if (auto *bar = qobject_cast<QBarLegendMarker *>(marker)) {
                QBarSet *set = bar->barset();
                shown = set->brush().style() == Qt::NoBrush;
                const QColor colour = set->property("colour").value<QColor>();
                set->setBrush(shown ? QBrush(colour) : QBrush(Qt::NoBrush));
                set->setPen(shown ? QPen(colour) : QPen(Qt::NoPen));
            } else {
                shown = !marker->series()->isVisible();
                marker->series()->setVisible(shown);
                marker->setVisible(true);
            }
            QFont font = marker->font();
            font.setStrikeOut(!shown);
            marker->setFont(font);
        });
    }
}

QBarSet *newBarSet(const QString &name, const QColor &colour, bool shown)
{
    auto *set = new QBarSet(name);
    set->setProperty("colour", colour);
    set->setBrush(shown ? QBrush(colour) : QBrush(Qt::NoBrush));
    set->setPen(shown ? QPen(colour) : QPen(Qt::NoPen));
    return set;
}

QString percent2(double v)
{
    return QString::number(v, 'f', 2) + QLatin1Char('%');
}

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QToolButton *barButton(QWidget *parent, const QString &caption)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TFrameDDE::TFrameDDE(QWidget *parent) : QWidget(parent)
{
    resize(451, 304);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setHandleWidth(2);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);
    BuildRankingArea();
    BuildPages();
    BuildCharts();
}

TFrameDDE::~TFrameDDE()
{
    qDeleteAll(m_pendingRows);
    if (FrameDDE == this)
        FrameDDE = nullptr;
}

void TFrameDDE::BuildRankingArea()
{
    sTabControl2 = new QWidget(m_splitter);
    sTabControl2->setObjectName(QStringLiteral("sTabControl2"));
    auto *box = new QVBoxLayout(sTabControl2);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    sTabControl2Tabs = new QTabBar(sTabControl2);
    sTabControl2Tabs->addTab(QStringLiteral("泸深股排名"));
    sTabControl2Tabs->addTab(QStringLiteral("板块排名"));
    sTabControl2Tabs->setExpanding(false);
    box->addWidget(sTabControl2Tabs);

    sTabControl1 = new QTabBar(sTabControl2);
    sTabControl1->setObjectName(QStringLiteral("sTabControl1"));
    sTabControl1->setShape(QTabBar::RoundedNorth);
    sTabControl1->setDocumentMode(true);
    sTabControl1->setExpanding(false);
    sTabControl1->setUsesScrollButtons(true);
    for (const char *caption : kRankTabs)
        sTabControl1->addTab(QString::fromUtf8(caption));
    box->addWidget(sTabControl1);

    sListView3 = new QTreeWidget(sTabControl2);
    sListView3->setObjectName(QStringLiteral("sListView3"));
    sListView3->setRootIsDecorated(false);
    sListView3->setUniformRowHeights(true);
    sListView3->setAllColumnsShowFocus(true);
    sListView3->setSelectionBehavior(QAbstractItemView::SelectRows);
    sListView3->setSelectionMode(QAbstractItemView::SingleSelection);
    sListView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines; a style sheet on the items needs its own selection colours.
    sListView3->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                             "border-bottom: 1px solid #d0d0d0; }"
                                             "QTreeView::item:selected { background: #3875d7; color: white; }"));
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(12);
    sListView3->setFont(font);
    sListView3->setHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("最新价"),
                                 QStringLiteral("涨跌幅"), QStringLiteral("DDX")});
    const int widths[] = {70, 80, 70, 60, 100};
    for (int c = 0; c < 5; ++c) {
        sListView3->header()->resizeSection(c, widths[c]);
        if (c >= 2)
            sListView3->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    sListView3->setContextMenuPolicy(Qt::CustomContextMenu);
    box->addWidget(sListView3, 1);

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    N1 = pm->addAction(QStringLiteral("搜索"), this, &TFrameDDE::N1Click);
    N1->setObjectName(QStringLiteral("N1"));

    connect(sTabControl1, &QTabBar::currentChanged, this, &TFrameDDE::sTabControl1Change);
    connect(sTabControl2Tabs, &QTabBar::currentChanged, this, &TFrameDDE::sTabControl2Change);
    connect(sListView3, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *row) { sListView3MouseDown(row); });
    connect(sListView3, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupAllowed())
            pm->popup(sListView3->viewport()->mapToGlobal(pos));
    });
}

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
    Web->MyWeb->setContextMenuPolicy(Qt::NoContextMenu);
    intradayBox->addWidget(Web);
    Chart1 = new DdxChartView(intraday);
    intradayBox->addWidget(Chart1, 1);
    sPageControl1->addTab(intraday, QStringLiteral("分时图"));

    Chart3 = new DdxChartView;
    sPageControl1->addTab(Chart3, QStringLiteral("大单差"));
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
    sPageControl1->setCurrentIndex(SnapshotPage);

    connect(FullScreenButton, &QToolButton::clicked, this, &TFrameDDE::FullScreenClick);
    connect(AllWinButton, &QToolButton::clicked, this, [this] { SnapshotClick(2); });
    connect(SuperWinButton, &QToolButton::clicked, this, [this] { SnapshotClick(1); });
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFrameDDE::sPageControl1Change);

    sButton3 = new QPushButton(QStringLiteral("查询"), sPanel1);
    sButton3->setObjectName(QStringLiteral("sButton3"));
    sButton3->resize(50, 22);
    connect(sButton3, &QPushButton::clicked, this, &TFrameDDE::sButton3Click);
}

void TFrameDDE::BuildCharts()
{
    const QColor price(0x80, 0x80, 0xFF);

    QChart *c1 = Chart1->chart();
    m_c1Time = newLabelAxis(c1, 0, kIntradayRange);
    m_c1Left = newValueAxis(c1, Qt::AlignLeft);
    m_c1Right = newValueAxis(c1, Qt::AlignRight);
    Series5 = std::make_unique<DdxLine>(newLine(c1, QStringLiteral("价格"), price, 2));
    Series6 = std::make_unique<DdxLine>(newLine(c1, QStringLiteral("DDX"), QColor(0xFF, 0x80, 0x00), 2));
    attach(Series5->Series, m_c1Time, m_c1Right);
    attach(Series6->Series, m_c1Time, m_c1Left);

    QChart *c3 = Chart3->chart();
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
    Series14->Series->setVisible(false);
    makeLegendCheckable(c3);
    c3->legend()->markers(Series14->Series).value(0)->setVisible(true);

    QChart *c4 = Chart4->chart();
    Series15 = new QPieSeries;
    Series15->setPieSize(0.9);
    c4->addSeries(Series15);
    c4->legend()->hide();
    c4->setBackgroundRoundness(0);
    c4->setMargins(QMargins(0, 0, 0, 0));
    Chart4->setStyleSheet(QStringLiteral("background: transparent"));
    c4->setBackgroundVisible(false);

    QChart *c2 = Chart2->chart();
    m_c2Days = newLabelAxis(c2, -0.5, kHistoryDays - 0.5);
    m_c2Left = newValueAxis(c2, Qt::AlignLeft);
    m_c2Right = newValueAxis(c2, Qt::AlignRight);
    auto *bars = new QBarSeries;
    Series2 = newBarSet(QStringLiteral("DDX"), QColor(0xFF, 0x80, 0x00), true);
    Series3 = newBarSet(QStringLiteral("DDY"), QColor(0xFF, 0x80, 0xFF), true);
    Series4 = newBarSet(QStringLiteral("DDZ"), QColor(0x80, 0x00, 0x00), false);
    bars->append({Series2, Series3, Series4});
    c2->addSeries(bars);
    attach(bars, m_c2Days, m_c2Left);
    Series1 = std::make_unique<DdxLine>(newLine(c2, QStringLiteral("价格"), price, 2));
    attach(Series1->Series, m_c2Days, m_c2Right);
    makeLegendCheckable(c2);
    // The hidden bar set starts struck through, like a cleared check box.
    for (QLegendMarker *marker : c2->legend()->markers(bars)) {
        if (static_cast<QBarLegendMarker *>(marker)->barset() == Series4) {
            QFont font = marker->font();
            font.setStrikeOut(true);
            marker->setFont(font);
        }
    }
    for (QLegendMarker *marker : c3->legend()->markers(Series14->Series)) {
        QFont font = marker->font();
        font.setStrikeOut(true);
        marker->setFont(font);
    }

    for (QChart *c : {c1, c3, c2}) {
        c->legend()->setAlignment(Qt::AlignTop);
        c->setMargins(QMargins(2, 2, 2, 2));
    }

    Chart1->onMouseMove = [this](const QPoint &pos) { Chart1MouseMove(pos); };
    Chart1->onMouseLeave = [this] { Chart1->ShowReadOut(QString(), QPoint()); };
    Chart3->onMouseMove = [this](const QPoint &pos) { Chart3MouseMove(pos); };
    Chart3->onMouseLeave = [this] { Chart3MouseLeave(); };
    Chart2->onMouseMove = [this](const QPoint &pos) { Chart2MouseMove(pos); };
    Chart2->onMouseLeave = [this] { Chart2MouseLeave(); };
}

void TFrameDDE::Init()
{
    CreateImagePanel(ImageHost);
    sEdit1 = CreateCodeEdit(sPanel1, sButton3->x() - 115, 1, 110);
    sEdit1->setPlaceholderText(QStringLiteral("输入股票代码"));
    sEdit1->raise();
    sButton3->raise();
    StartStockRanking(0);
    Chart3->chart()->setTitle(kChart3Title);
    SetChart2Title(kChart2Title, QString());
}

bool TFrameDDE::StockRankings() const
{
    return sTabControl2Tabs->currentIndex() == 0;
}

void TFrameDDE::StartStockRanking(int tab)
{
    StartOneShot<TDDXListThread>(this, tab, ++m_rankRequest);
}

void TFrameDDE::LoadSectorRanking(int x)
{
    const DdxSectorRequest r = DdxSectorRequestOf(x);
    StartOneShot<TDDXSectionThread>(this, r.member, ServiceUrl(Service::Rank538538, r.path), ++m_rankRequest);
}

void TFrameDDE::ClearList()
{
    qDeleteAll(m_pendingRows);
    m_pendingRows.clear();
    sListView3->clear();
}

void TFrameDDE::sTabControl1Change(int index)
{
    if (index < 0)
        return;
    ClearList();
    sListView3->headerItem()->setText(kValueColumn, DdxValueCaption(sTabControl1->tabText(index)));
    if (StockRankings())
        StartStockRanking(index);
    else
        LoadSectorRanking(index + 1);
}

void TFrameDDE::sTabControl2Change(int index)
{
    ClearList();
    {
        const QSignalBlocker quiet(sTabControl1);
        sTabControl1->setCurrentIndex(0);
        if (index == 0 && sTabControl1->count() == kSectorTabs)
            sTabControl1->addTab(QString::fromUtf8(kRankTabs[kSectorTabs]));
        else if (index != 0 && sTabControl1->count() > kSectorTabs)
            sTabControl1->removeTab(kSectorTabs);
    }
    sListView3->headerItem()->setText(kValueColumn, QStringLiteral("DDX"));
    if (index == 0)
        StartStockRanking(0);
    else
        LoadSectorRanking(1);
}

bool TFrameDDE::event(QEvent *e)
{
    const int type = int(e->type());
    if (type != WM_DDX_RANK && type != WM_DDX_SECTION && type != WM_DDX_STOCK)
        return QWidget::event(e);
    auto *m = static_cast<TMessageEvent *>(e);
    if (type == WM_DDX_RANK) {
        if (m->WParam == 0) {
            const auto *row = m->Record<TDDXRankRow>();
            if (!row || row->Request != m_rankRequest)
                return true; // a superseded ranking
            auto *item = new QTreeWidgetItem(
                QStringList{row->Code, row->Name, row->Price, row->Change, row->Value});
            for (int c = 2; c <= kValueColumn; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            m_pendingRows.push_back(item);
            ScheduleFlush();
        } else if (const auto *mark = m->Record<TDDXRequestMark>(); mark && mark->Request == m_rankRequest) {
            FlushPending();
            SortList();
        }
        return true;
    }
    if (m->WParam == 5 && type == WM_DDX_STOCK) {
        if (const auto *mark = m->Record<TDDXRequestMark>(); mark && mark->Request == m_stockRequest)
            BuildPie();
        return true;
    }
    const auto *point = m->Record<TChartPoint>();
    if (!point || point->Index != m_stockRequest)
        return true; // a superseded stock
    if (type == WM_DDX_SECTION) {
        if (m->WParam == 0) {
            Series5->Add(point->Value, point->Text);
            Series14->Add(point->Value);
        } else if (m->WParam == 1) {
            Series6->Add(point->Value);
        }
    } else {
        DdxLine *lines[] = {Series9.get(), Series10.get(), Series11.get(), Series12.get()};
        if (m->WParam >= 0 && m->WParam < 4)
            lines[m->WParam]->Add(point->Value, point->Text);
    }
    ScheduleFlush();
    return true;
}

void TFrameDDE::ScheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, &TFrameDDE::FlushPending);
}

void TFrameDDE::FlushPending()
{
    m_flushScheduled = false;
    if (!m_pendingRows.empty()) {
        QList<QTreeWidgetItem *> rows(m_pendingRows.begin(), m_pendingRows.end());
        m_pendingRows.clear();
        sListView3->addTopLevelItems(rows);
    }
    for (DdxLine *line : {Series5.get(), Series6.get(), Series9.get(), Series10.get(), Series11.get(),
                          Series12.get(), Series14.get(), Series1.get()})
        line->Flush();
    UpdateAxes();
}

void TFrameDDE::SortList()
{
    QList<QTreeWidgetItem *> rows = sListView3->invisibleRootItem()->takeChildren();
    std::vector<QString> values;
    values.reserve(size_t(rows.size()));
    for (const QTreeWidgetItem *row : rows)
        values.push_back(row->text(kValueColumn));
    QList<QTreeWidgetItem *> sorted;
    sorted.reserve(rows.size());
    for (int i : DdxRankOrder(values))
        sorted.append(rows.at(i));
    sListView3->addTopLevelItems(sorted);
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
    v.clear();
    for (const QBarSet *set : {Series2, Series3, Series4})
        for (int i = 0; i < set->count(); ++i)
            v.push_back(set->at(i));
    if (!v.empty())
        v.push_back(0); // bars stand on zero
    fitAxis(m_c2Left, v);
    v.clear();
    collect(v, *Series1);
    fitAxis(m_c2Right, v);

    const int intraday = std::max(Series5->Count(), Series9->Count());
    m_c1Time->setRange(0, std::max(kIntradayRange, Series5->Count() - 1));
    m_c3Time->setRange(0, std::max(kIntradayRange, intraday - 1));
    m_c2Days->setRange(-0.5, std::max(kHistoryDays, Series1->Count()) - 0.5);
    labelAxis(m_c1Time, *Series5, kTimeLabelStep);
    labelAxis(m_c3Time, *Series9, kTimeLabelStep);
    labelAxis(m_c2Days, *Series1, kDayLabelStep);
}

void TFrameDDE::BuildPie()
{
    Series15->clear();
    PieValues.clear();
    for (const DdxLine *line : {Series9.get(), Series10.get(), Series11.get(), Series12.get()}) {
        if (!line->Count())
            continue;
        const qint64 value = DdxPieSlice(line->LastValue());
        PieValues.push_back(value);
        // The pie draws sizes; a negative difference still takes its share of the circle.
        QPieSlice *slice = Series15->append(QString(), double(std::llabs(value)));
        slice->setColor(line->Series->color());
        slice->setBorderColor(Qt::white);
    }
}

void TFrameDDE::LoadStock(const QString &code)
{
    const qint32 request = ++m_stockRequest;
    Series1->Clear();
    for (QBarSet *set : {Series2, Series3, Series4})
        set->remove(0, set->count());
    Series8.clear();
    for (DdxLine *line : {Series5.get(), Series6.get(), Series9.get(), Series10.get(), Series11.get(),
                          Series12.get(), Series14.get()})
        line->Clear();
    Series15->clear();
    PieValues.clear();
    UpdateAxes();

    switch (sPageControl1->currentIndex()) {
    case IntradayPage:
    case OrdersPage:
        StartOneShot<TDDXDataThread>(this, code, request);
        if (sPageControl1->currentIndex() == IntradayPage)
            Web->Go(SiteUrl(QStringLiteral("MyQuote.htm?code=") + encoded(code)));
        break;
    case HistoryPage: {
        QPointer<TFrameDDE> self(this);
        StartOneShot<TDDXStockDataThread>(code, [self, request](const TDDXStockDataThread &day) {
            if (!self || self->m_stockRequest != request)
                return false; // a later stock took over: no more days wanted
            self->AddHistoryDay(day);
            return true;
        });
        break;
    }
    case SnapshotPage:
        LoadSnapshot(code.mid(2, 6), 1);
        break;
    default:
        break;
    }
}

void TFrameDDE::AddHistoryDay(const TDDXStockDataThread &day)
{
    Series1->Add(day.FPrice, day.FDate);
    Series2->append(day.FDDX);
    Series3->append(day.FDDY);
    Series4->append(day.FDDZ);
    Series8.append(day.FLable);
    Series1->Flush();
    UpdateAxes();
}

void TFrameDDE::sListView3MouseDown(QTreeWidgetItem *row)
{
    if (!row || !StockRankings())
        return;
    MyCode = row->text(0);
    LoadStock(MyCode);
}

void TFrameDDE::sButton3Click()
{
    const QString text = sEdit1->text();
    if (!CheckStockCode(text, this)) {
        sEdit1->setFocus();
        return;
    }
    MyCode = MarketCode(text);
    LoadStock(MyCode);
}

void TFrameDDE::sPageControl1Change(int)
{
    if (!MyCode.isEmpty())
        LoadStock(MyCode);
}

bool TFrameDDE::PopupAllowed() const
{
    return StockRankings();
}

void TFrameDDE::N1Click()
{
    const QTreeWidgetItem *row = sListView3->currentItem();
    if (row)
        OpenStockSearch(row->text(0).mid(2, 6));
}

void TFrameDDE::FullScreenClick()
{
    ShowSnapshotViewer(sEdit1 ? sEdit1->text() : QString());
}

void TFrameDDE::SnapshotClick(int type)
{
    LoadSnapshot(sEdit1 ? sEdit1->text() : QString(), type);
}

void TFrameDDE::Chart1MouseMove(const QPoint &pos)
{
    const int i = PointerIndex(Chart1, Series5->Series, pos);
    const int j = PointerIndex(Chart1, Series6->Series, pos);
    if (i < 0 || i >= Series5->Count())
        return;
    // The line kept from the previous move is drawn, then the new one is computed.
    Chart1->ShowReadOut(C1, pos + QPoint(15, -15));
    const double ddx = j >= 0 && j < Series6->Count() ? Series6->ValueAt(j) : 0;
    C1 = QStringLiteral("时间: %1 价格: %2 DDX：%3")
             .arg(Series5->LabelAt(i), QString::number(Series5->ValueAt(i), 'f', 2), QString::number(ddx, 'f', 3));
}

void TFrameDDE::Chart3MouseMove(const QPoint &pos)
{
    const int i = PointerIndex(Chart3, Series9->Series, pos);
    if (i < 0 || i >= Series9->Count())
        return;
    m_chart3Title = QStringLiteral("时间：%1 特大单差：%2 大单差：%3 中单差：%4 小单差：%5")
                        .arg(Series9->LabelAt(i), percent2(Series9->ValueAt(i)), percent2(Series10->ValueAt(i)),
                             percent2(Series11->ValueAt(i)), percent2(Series12->ValueAt(i)));
    Chart3->chart()->setTitle(m_chart3Title.toHtmlEscaped());
}

void TFrameDDE::Chart3MouseLeave()
{
    m_chart3Title = kChart3Title;
    Chart3->chart()->setTitle(kChart3Title);
}

QString TFrameDDE::Chart3Title() const
{
    return m_chart3Title;
}

void TFrameDDE::Chart2MouseMove(const QPoint &pos)
{
    const int i = PointerIndex(Chart2, Series1->Series, pos);
    if (i < 0 || i >= Series1->Count())
        return;
    const QString label = Series8.value(i);
    const qsizetype hash = label.indexOf(QLatin1Char('#'));
    if (hash < 0)
        SetChart2Title(label, QString());
    else
        SetChart2Title(label.left(hash), label.mid(hash + 1));
}

void TFrameDDE::Chart2MouseLeave()
{
    SetChart2Title(kChart2Title, m_chart2Subtitle);
}

void TFrameDDE::SetChart2Title(const QString &title, const QString &subtitle)
{
    m_chart2Title = title;
    m_chart2Subtitle = subtitle;
    QString html = title.toHtmlEscaped();
    if (!subtitle.isEmpty())
        html += QStringLiteral("<br><small>") + subtitle.toHtmlEscaped() + QStringLiteral("</small>");
    Chart2->chart()->setTitle(html);
}

QString TFrameDDE::Chart2Title() const
{
    return m_chart2Title;
}

void TFrameDDE::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int top = height() / 2 + 20;
    m_splitter->setSizes({top, std::max(0, height() - top - m_splitter->handleWidth())});
    Chart4->move(std::max(0, width() - Chart4->width() - 41), 24);
    sButton3->move(width() - sButton3->width() - 3, 0);
    if (sEdit1)
        sEdit1->move(sButton3->x() - 115, 1);
}
