/*
 * Builds the DDX panel: a vertical splitter with the ranking list above and the per-stock pages
 * below. Workers post WM_DDX_RANK, WM_DDX_SECTION and WM_DDX_STOCK events carrying a request
 * number. event() drops any event whose number is not m_rankRequest or m_stockRequest, queues
 * ranking rows in m_pendingRows and adds chart points to the DdxLine buffers. A zero-delay single
 * shot then runs FlushRows, which inserts rows in time-limited slices, sorts once the end marker
 * has come and the queue is empty, and flushes every line and the axes. LoadStock moves the stock
 * request on, clears the charts and starts the loader for the current page.
 */
#include "frame_dde.h"

#include "check_stock_code.h"
#include "code_edit.h"
#include "config.h"
#include "ddx_post.h"
#include "ddx_threads.h"
#include "edit_ex.h"
#include "form_top_view.h"
#include "frame_dde_layout.h"
#include "frame_image.h"
#include "frame_web.h"
#include "legend_checks.h"
#include "source_failure_line.h"
#include "stock_code.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace ddx_panel;

// The destructor resets this to null only while it still points at this panel.
TFrameDDE *FrameDDE = nullptr;

namespace
{

// One slice of ranking rows may keep the window busy this long.
constexpr qint64 kSliceNs = 2'000'000;
// The clock is read once per batch of rows, so a slice can overrun its budget by up to one batch.
constexpr size_t kRowsBetweenClockReads = 16;

QString encoded(const QString &text)
{
    // Percent-encoding leaves only ASCII, so reading it as Latin-1 is exact.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

TFrameDDE::TFrameDDE(QWidget *parent) : QWidget(parent)
{
    resize(451, 304);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setHandleWidth(2);
    // Neither pane can be dragged shut.
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);
    BuildRankingArea();
    BuildPages();
    BuildCharts();
}

TFrameDDE::~TFrameDDE()
{
    // Rows still queued have not been handed to the tree, so the panel deletes them here.
    qDeleteAll(m_pendingRows);
    // Bar sets out of the series are ours.
    for (QBarSet *set : {Series2, Series3, Series4})
        if (!m_bars->barSets().contains(set))
            delete set;
    if (FrameDDE == this)
        FrameDDE = nullptr;
}

void TFrameDDE::Init()
{
    CreateImagePanel(ImageHost);
    // Placed 115 px left of the search button, with width 110, matching the placement resizeEvent
    // keeps on later resizes.
    sEdit1 = CreateCodeEdit(sPanel1, sButton3->x() - 115, 1, 110);
    sEdit1->setPlaceholderText(QStringLiteral("输入股票代码"));
    sEdit1->raise();
    sButton3->raise();
    StartStockRanking(0);
    Chart3->chart()->setTitle(kChart3Title);
    SetChart2Title(kChart2Title, QString());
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
            auto *item =
                new QTreeWidgetItem(QStringList{row->Code, row->Name, row->Price, row->Change, row->Value});
            // Columns 2 up to kValueColumn-1 are right-aligned.
            for (int c = 2; c < kValueColumn; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            m_pendingRows.push_back(item);
            // The first row of an answer clears the loading state.
            if (RankFailureLine->Loading())
                RankFailureLine->Clear();
            ScheduleFlush();
        } else if (m->WParam == 2 || m->WParam == 3) {
            const auto *text = m->Record<TDDXRankText>();
            if (!text || text->Request != m_rankRequest)
                return true;
            if (m->WParam == 3)
                RankFailureLine->ShowText(text->Text);
            else if (!text->Text.isEmpty()) // the measure shown, so no living figure is read as DDX
                sListView3->headerItem()->setText(kValueColumn, text->Text);
        } else if (const auto *mark = m->Record<TDDXRequestMark>(); mark && mark->Request == m_rankRequest) {
            m_sortWhenFlushed = true; // once the last row is in
            // An end marker that arrives while nothing is queued or listed means the ranking is
            // empty.
            if (m_pendingRows.empty() && sListView3->topLevelItemCount() == 0)
                RankFailureLine->ShowEmpty(); // the source answered without rows
            ScheduleFlush();
        }
        return true;
    }
    if (m->WParam == 6 && type == WM_DDX_STOCK) {
        if (const auto *names = m->Record<TDDXRankText>(); names && names->Request == m_stockRequest)
            NameIntradayLines(names->Text.split(QLatin1Char('|')));
        return true;
    }
    if (m->WParam == 5 && type == WM_DDX_STOCK) {
        if (const auto *mark = m->Record<TDDXRequestMark>(); mark && mark->Request == m_stockRequest)
            BuildPie();
        return true;
    }
    // For chart points, Index carries the request number.
    const auto *point = m->Record<TChartPoint>();
    if (!point || point->Index != m_stockRequest)
        return true; // a superseded stock
    if (type == WM_DDX_SECTION) {
        // Section WParam 0 feeds both Series5 (with text) and Series14, and WParam 1 feeds
        // Series6.
        if (m->WParam == 0) {
            Series5->Add(point->Value, point->Text);
            Series14->Add(point->Value);
        } else if (m->WParam == 1) {
            Series6->Add(point->Value);
        }
    } else {
        DdxLine *lines[] = {Series9.get(), Series10.get(), Series11.get(), Series12.get()};
        // Stock WParam 0 to 3 selects one of the four order-size lines, and other values add
        // nothing.
        if (m->WParam >= 0 && m->WParam < 4)
            lines[m->WParam]->Add(point->Value, point->Text);
    }
    ScheduleFlush();
    return true;
}

void TFrameDDE::ScheduleFlush()
{
    // The flag keeps one single shot queued at a time. The lambda is tied to this, so it does not
    // run after the panel is gone.
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_flushScheduled = false;
        FlushRows(kSliceNs);
        if (!m_pendingRows.empty())
            ScheduleFlush(); // the rest after the window has had its turn
    });
}

void TFrameDDE::FlushPending()
{
    // The flag is cleared, so the next point schedules again. A single shot already queued still
    // runs FlushRows, on whatever has arrived since.
    m_flushScheduled = false;
    FlushRows(-1);
}

void TFrameDDE::FlushRows(qint64 budgetNs)
{
    // A whole market's list arrives at once: rows go in for at most budgetNs at a time (the clock
    // read every few rows), so the window stays responsive; -1 takes them all.
    QElapsedTimer clock;
    clock.start();
    size_t taken = 0;
    // A batch goes in whenever the elapsed time is below the budget, so a positive budget always
    // inserts at least one batch. For example, 1000 rows with a 2 ms budget go in as batches of 16
    // until 2 ms have passed, and the rest wait for the next slice.
    while (taken < m_pendingRows.size() && (budgetNs < 0 || clock.nsecsElapsed() < budgetNs)) {
        const size_t n = std::min<size_t>(m_pendingRows.size() - taken, kRowsBetweenClockReads);
        sListView3->addTopLevelItems(QList<QTreeWidgetItem *>(m_pendingRows.begin() + qsizetype(taken),
                                                              m_pendingRows.begin() + qsizetype(taken + n)));
        taken += n;
    }
    m_pendingRows.erase(m_pendingRows.begin(), m_pendingRows.begin() + qsizetype(taken));
    // Sorting waits until the last queued row is in, so a list is sorted once and not once per
    // slice.
    if (m_pendingRows.empty() && m_sortWhenFlushed) {
        m_sortWhenFlushed = false;
        SortList();
    }
    for (DdxLine *line : {Series5.get(), Series6.get(), Series9.get(), Series10.get(), Series11.get(),
                          Series12.get(), Series14.get(), Series1.get()})
        line->Flush();
    UpdateAxes();
}

void TFrameDDE::LoadStock(const QString &code)
{
    // Results that carry an older number are dropped from now on.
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
        // Only the intraday page also points the web view at the quote page.
        if (sPageControl1->currentIndex() == IntradayPage)
            Web->Go(SiteUrl(QStringLiteral("MyQuote.htm?code=") + encoded(code)));
        break;
    case HistoryPage: {
        QPointer<TFrameDDE> self(this);
        // The callback is called for each day. It returns false once the panel is gone or a later
        // stock took over, and through QPointer it never touches a deleted panel.
        StartOneShot<TDDXStockDataThread>(code, [self, request](const TDDXStockDataThread &day) {
            if (!self || self->m_stockRequest != request)
                return false; // a later stock took over: no more days wanted
            self->AddHistoryDay(day);
            return true;
        });
        break;
    }
    case SnapshotPage:
        // The two-character market prefix is dropped, so "SH600000" becomes "600000", and type 1
        // is requested.
        LoadSnapshot(code.mid(2, 6), 1);
        break;
    default:
        break;
    }
}

namespace
{

// Renames a series and its legend check box.
void rename(TLegendChecks *legend, const QString &from, const QString &to)
{
    // When there is no legend, or no entry under the old name, only the series is renamed.
    if (QCheckBox *box = legend ? legend->Entry(from) : nullptr) {
        box->setText(to);
        box->setObjectName(to);
    }
}

} // namespace

void TFrameDDE::NameIntradayLines(const QStringList &names)
{
    // Six names are needed. When the second name already matches Series6 the set is treated as
    // unchanged, and m_flowUnits is true when that name is not "DDX".
    if (names.size() != 6 || names.at(1) == Series6->Series->name())
        return;
    m_flowUnits = names.at(1) != QLatin1String("DDX");
    Series5->Series->setName(names.at(0));
    Series6->Series->setName(names.at(1));
    DdxLine *orders[] = {Series9.get(), Series10.get(), Series11.get(), Series12.get()};
    for (int k = 0; k < 4; ++k) {
        // The legend entry is found by the old series name, so it is renamed before the series.
        rename(Legend3, orders[k]->Series->name(), names.at(2 + k));
        orders[k]->Series->setName(names.at(2 + k));
    }
}

void TFrameDDE::NameHistoryBars(const QStringList &names)
{
    QBarSet *sets[] = {Series2, Series3, Series4};
    // The first name is compared with Series2's label, so a day repeating the names changes
    // nothing.
    if (names.size() != 3 || names.at(0) == Series2->label())
        return;
    for (int k = 0; k < 3; ++k) {
        rename(Legend2, sets[k]->label(), names.at(k));
        sets[k]->setLabel(names.at(k));
    }
}

void TFrameDDE::AddHistoryDay(const TDDXStockDataThread &day)
{
    NameHistoryBars(day.FNames.split(QLatin1Char('|')));
    Series1->Add(day.FPrice, day.FDate);
    Series2->append(day.FDDX);
    Series3->append(day.FDDY);
    Series4->append(day.FDDZ);
    // Each day also keeps its read-out line, in the same order as the bars.
    Series8.append(day.FLable);
    Series1->Flush();
    UpdateAxes();
}

void TFrameDDE::sButton3Click()
{
    const QString text = sEdit1->text();
    // On an invalid code the focus returns to the edit box and nothing is loaded.
    if (!CheckStockCode(text, this)) {
        sEdit1->setFocus();
        return;
    }
    MyCode = MarketCode(text);
    LoadStock(MyCode);
}

void TFrameDDE::sPageControl1Change(int)
{
    // Switching pages reloads only after a stock has been chosen.
    if (!MyCode.isEmpty())
        LoadStock(MyCode);
}

void TFrameDDE::FullScreenClick()
{
    // Gets the raw edit text, without the market prefix that sButton3Click adds.
    ShowSnapshotViewer(sEdit1 ? sEdit1->text() : QString());
}

void TFrameDDE::SnapshotClick(int type)
{
    LoadSnapshot(sEdit1 ? sEdit1->text() : QString(), type);
}

void TFrameDDE::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int top = height() / 2 + 20;
    // The upper pane gets half the height plus 20. At 304 px that is 172 px on top and
    // 304-172-2=130 px below the 2 px handle.
    m_splitter->setSizes({top, std::max(0, height() - top - m_splitter->handleWidth())});
    Chart4->move(std::max(0, width() - Chart4->width() - 41), 24);
    sButton3->move(width() - sButton3->width() - 3, 0);
    // The edit box keeps a 5 px gap before the button, its 110 px width inside the 115 px offset.
    if (sEdit1)
        sEdit1->move(sButton3->x() - 115, 1);
}
