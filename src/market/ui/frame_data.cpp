#include "frame_data.h"

#include "check_stock_code.h"
#include "code_edit.h"
#include "config.h"
#include "data_query_bar.h"
#include "data_row.h"
#include "data_row_item.h"
#include "edit_ex.h"
#include "finance_table.h"
#include "frame_web.h"
#include "image_list.h"
#include "list_builders.h"
#include "messages.h"
#include "office_search.h"
#include "shell.h"
#include "store.h"
#include "trade_list.h"
#include "trade_threads.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

TFrameData *FrameData = nullptr;

namespace
{

constexpr int kPagesHeight = 60;
constexpr int kTrackPagesHeight = 88;
constexpr int kSeatColumnWidth = 60;
constexpr int kLastColumnWidth = 110;
constexpr int kIconSearch = 18;
// One batch of rows may keep the window busy this long; the rest follow in later batches.
constexpr qint64 kBatchBudgetNs = 3'000'000;

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

TFrameData::TFrameData(QWidget *parent) : QWidget(parent)
{
    BuildPages();
    BuildLists();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sPageControl2);
    layout->addWidget(sSplitter1, 1);

    pm = new QMenu(this);
    N1 = pm->addAction(ImageList::shared().icon(kIconSearch), QStringLiteral("搜索"), this, &TFrameData::N1Click);
}

TFrameData::~TFrameData()
{
    if (FrameData == this)
        FrameData = nullptr;
}

void TFrameData::BuildPages()
{
    sPageControl2 = new QTabWidget(this);
    sPageControl2->setFixedHeight(kPagesHeight);

    SeatButtons = new DataToggleRow({"最近3日", "最近5日", "最近10日", "最近30日", "最近60日"}, {3, 5, 10, 30, 60}, 1);
    connect(SeatButtons, &DataToggleRow::toggled, this, &TFrameData::SeatButtonClick);
    sPageControl2->addTab(SeatButtons, QStringLiteral("席位密码"));

    sPageControl1 = new QTabWidget;
    TradeBar = new DataQueryBar(true);
    sPageControl1->addTab(TradeBar, QStringLiteral("交易查询"));
    StockRankButtons = new DataToggleRow({"月排行榜", "季排行榜", "年排行榜"}, {3, 4, 5}, 0);
    connect(StockRankButtons, &DataToggleRow::toggled, this, &TFrameData::StockRankingClick);
    sPageControl1->addTab(StockRankButtons, QStringLiteral("个股排行榜"));
    BranchRankButtons = new DataToggleRow({"月排行榜", "季排行榜", "年排行榜"}, {6, 7, 8}, 0);
    sRadioButton11 = new QRadioButton(QStringLiteral("活跃度"), BranchRankButtons);
    sRadioButton11->setGeometry(276, 3, 70, 24);
    sRadioButton11->setChecked(true);
    sRadioButton12 = new QRadioButton(QStringLiteral("资金实力"), BranchRankButtons);
    sRadioButton12->setGeometry(348, 3, 84, 24);
    connect(BranchRankButtons, &DataToggleRow::toggled, this, &TFrameData::BranchRankingClick);
    sPageControl1->addTab(BranchRankButtons, QStringLiteral("营业部排行榜"));
    connect(sPageControl1, &QTabWidget::currentChanged, this, &TFrameData::PlaceCodeEdit);
    sPageControl2->addTab(sPageControl1, QStringLiteral("龙虎榜追踪"));

    BlockBar = new DataQueryBar(true);
    sPageControl2->addTab(BlockBar, QStringLiteral("大宗交易"));
    InsiderBar = new DataQueryBar(true);
    sPageControl2->addTab(InsiderBar, QStringLiteral("内部交易"));
    MarginBar = new DataQueryBar(false);
    sPageControl2->addTab(MarginBar, QStringLiteral("融资融劵"));
    for (DataQueryBar *bar : {TradeBar, BlockBar, InsiderBar, MarginBar}) {
        connect(bar, &DataQueryBar::choiceClicked, this, [this, bar] {
            bar->ShowChoice();
            PlaceCodeEdit();
        });
    }
    connect(TradeBar, &DataQueryBar::queryClicked, this, [this] { TradeQueryClick(TradeBar); });
    connect(BlockBar, &DataQueryBar::queryClicked, this, [this] { TradeQueryClick(BlockBar); });
    connect(InsiderBar, &DataQueryBar::queryClicked, this, [this] { TradeQueryClick(InsiderBar); });
    connect(MarginBar, &DataQueryBar::queryClicked, this, &TFrameData::MarginQueryClick);

    auto *branchPage = new QWidget;
    auto *label = new QLabel(QStringLiteral("营业部："), branchPage);
    label->setGeometry(6, 3, 56, 24);
    sEdit1 = new QLineEdit(branchPage);
    sEdit1->setGeometry(62, 3, 463, 24);
    sEdit1->installEventFilter(this);
    connect(sEdit1, &QLineEdit::textChanged, this, &TFrameData::sEdit1Change);
    sButton6 = new QPushButton(QStringLiteral("查询"), branchPage);
    sButton6->setGeometry(532, 3, 60, 24);
    connect(sButton6, &QPushButton::clicked, this, &TFrameData::BranchQueryClick);
    auto *hint = new QLabel(QStringLiteral("关建字请用空格区分，如：国信 泰然九路"), branchPage);
    hint->setGeometry(600, 3, 300, 24);
    sPageControl2->addTab(branchPage, QStringLiteral("营业部数据"));
    connect(sPageControl2, &QTabWidget::currentChanged, this, &TFrameData::sPageControl2Change);

    sListBox1 = new QListWidget(this);
    sListBox1->hide();
    sListBox1->resize(463, 220);
    sListBox1->setMouseTracking(true);
    sListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 14px; }"));
    sListBox1->installEventFilter(this);
    connect(sListBox1, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) { sListBox1->setCurrentItem(item); });
    connect(sListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { TakeBranch(item->text()); });
}

QTreeWidget *TFrameData::NewList()
{
    auto *list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                       "border-bottom: 1px solid #d0d0d0; }"));
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSortIndicatorShown(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
        if (PopupAllowed())
            pm->popup(list->viewport()->mapToGlobal(pos));
    });
    return list;
}

void TFrameData::BuildLists()
{
    sListView1 = NewList();
    sListView2 = NewList();
    // The lower list always sorts, by caption, descending.
    sListView2->setSortingEnabled(true);
    sListView2->sortByColumn(0, Qt::DescendingOrder);
    sPanel1 = new QWidget;
    sSplitter1 = new QSplitter(Qt::Vertical, this);
    sSplitter1->setChildrenCollapsible(false);
    sSplitter1->addWidget(sListView1);
    sSplitter1->addWidget(sListView2);
    sSplitter1->addWidget(sPanel1);
    sSplitter1->setStretchFactor(0, 1);
    connect(sListView1, &QTreeWidget::itemClicked, this, &TFrameData::sListView1Click);
}

void TFrameData::Init()
{
    const QDate today = QDate::currentDate();
    BlockBar->sDateEdit1->setDate(today.addDays(-1));
    BlockBar->sDateEdit2->setDate(today);
    InsiderBar->sDateEdit1->setDate(today.addDays(-30));
    InsiderBar->sDateEdit2->setDate(today);
    TradeBar->sDateEdit1->setDate(today.addDays(-1));
    TradeBar->sDateEdit2->setDate(today);
    MarginBar->sDateEdit1->setDate(today.addDays(-1));

    MyWeb = NewWeb(sPanel1, QString());
    WebPaneOf(MyWeb)->setScrollBarsShown(true); // long detail pages scroll
    sPanel1->hide();
    const int total = parentWidget() ? qMax(height(), parentWidget()->height()) : height();
    const int half = qMax(60, total / 2);
    sSplitter1->setSizes({qMax(60, total - kPagesHeight - half), half, half});

    MyEdit1 = CreateCodeEdit(this, 0, 0, 110);
    MyEdit1->hide();
    {
        const QSignalBlocker quiet(sPageControl2);
        sPageControl2->setCurrentIndex(SeatsPage);
    }
    sPageControl2->setFixedHeight(kPagesHeight);
    PlaceCodeEdit();
    SeatButtonClick(5);
}

int TFrameData::AvailableWidth() const
{
    return parentWidget() ? qMax(width(), parentWidget()->width()) : width();
}

void TFrameData::NextRequest()
{
    qDeleteAll(sListView1->invisibleRootItem()->takeChildren());
    m_pending.clear();
    m_request = m_lowerRequest = ++m_counter;
}

void TFrameData::SetUpperSorted(bool on)
{
    m_upperSorted = on;
    sListView1->setSortingEnabled(on);
    if (on)
        sListView1->sortByColumn(0, Qt::DescendingOrder);
}

void TFrameData::SetLastColumnWidth(QTreeWidget *list, int width)
{
    if (list->columnCount() > 0)
        list->setColumnWidth(list->columnCount() - 1, width);
}

void TFrameData::AddSeatColumn(QTreeWidget *list)
{
    const int n = list->columnCount();
    list->setColumnCount(n + 1);
    list->headerItem()->setText(n, QStringLiteral("席位"));
    list->headerItem()->setTextAlignment(n, Qt::AlignRight | Qt::AlignVCenter);
    list->setColumnWidth(n, kSeatColumnWidth);
}

void TFrameData::PrepareLists(int kind)
{
    NextRequest();
    if (kind == 13) {
        // The seat column comes after the layout's own: the filling column leaves room for it.
        SetupListColumns(sListView2, 13, 1, AvailableWidth() - kSeatColumnWidth);
        SetupListColumns(sListView1, 14, 1, AvailableWidth() - kSeatColumnWidth);
        AddSeatColumn(sListView2);
        AddSeatColumn(sListView1);
        SetUpperSorted(true);
        return;
    }
    sListView2->clear();
    SetUpperSorted(false);
    SetupListColumns(sListView1, kind, 1, AvailableWidth());
}

void TFrameData::SeatButtonClick(int days)
{
    PrepareLists(13);
    StartOneShot<TTradeSearchThread>(this, m_request, 1, days);
    StartOneShot<TTradeSearchThread>(this, m_request, 2, days);
}

void TFrameData::TradeQueryClick(DataQueryBar *bar)
{
    QString query;
    if (!bar->ByCode()) {
        query = TradeQueryByDates(bar->sDateEdit1->date(), bar->sDateEdit2->date());
    } else {
        const QString code = MyEdit1 ? MyEdit1->text() : QString();
        if (!CheckStockCode(code, this))
            return;
        query = TradeQueryByCode(code);
    }
    // 交易查询: kind 7, dragon-tiger list; 大宗交易: 9, block trades; 内部交易: 8, insider trades.
    const int kind = bar == TradeBar ? 7 : bar == BlockBar ? 9 : 8;
    const int index = bar == TradeBar ? 1 : bar == BlockBar ? 3 : 2;
    PrepareLists(kind);
    StartOneShot<TTradeThread>(this, m_request, query, index);
}

void TFrameData::StockRankingClick(int index)
{
    PrepareLists(15);
    StartOneShot<TTradeStockThread>(this, m_request, -1, index);
    SetLastColumnWidth(sListView1, kLastColumnWidth);
}

void TFrameData::BranchRankingClick(int index)
{
    PrepareLists(16);
    StartOneShot<TTradeStockThread>(this, m_request, sRadioButton11->isChecked() ? 0 : 1, index);
}

void TFrameData::MarginQueryClick()
{
    if (!MarginBar->ByCode()) {
        PrepareLists(10);
        sListView2->show();
        StartOneShot<TFinanceThread>(this, m_request, FinanceDayAddress(MarginBar->sDateEdit1->date()));
        SetLastColumnWidth(sListView1, kLastColumnWidth);
        return;
    }
    const QString code = MyEdit1 ? MyEdit1->text() : QString();
    if (!CheckStockCode(code, this))
        return;
    NextRequest();
    sListView2->hide();
    SetUpperSorted(true);
    SetupListColumns(sListView1, 11, 1, AvailableWidth());
    StartOneShot<TFinance2Thread>(this, m_request, code, 14);
    SetLastColumnWidth(sListView1, kLastColumnWidth);
}

void TFrameData::BranchQueryClick()
{
    const QString branch = sEdit1->text();
    if (branch.isEmpty()) {
        ShowHint(this, QStringLiteral("营业部名称不能为空!"));
        return;
    }
    sListBox1->hide();
    PrepareLists(6);
    StartOneShot<TDepartmentThread>(this, m_request, branch);
}

void TFrameData::ShowSplitter(bool shown)
{
    for (int i = 1; i < sSplitter1->count(); ++i)
        sSplitter1->handle(i)->setVisible(shown);
}

void TFrameData::sPageControl2Change(int index)
{
    // A page switch supersedes whatever was asked before: late rows are dropped.
    NextRequest();
    sListView1->clear();
    sListView1->setColumnCount(0);
    sListView2->clear();
    sListView2->setColumnCount(0);
    SetUpperSorted(false);
    if (MyWeb)
        MyWeb->setUrl(QUrl(QStringLiteral("about:blank")));
    ShowSplitter(false);
    sListBox1->hide();
    switch (index) {
    case TrackPage:
        sPageControl2->setFixedHeight(kTrackPagesHeight);
        sPanel1->show();
        sListView2->hide();
        ShowSplitter(true);
        break;
    case BlockPage:
    case InsiderPage:
        sPageControl2->setFixedHeight(kPagesHeight);
        sPanel1->hide();
        sListView2->hide();
        break;
    case BranchPage:
        sPageControl2->setFixedHeight(kPagesHeight);
        sPanel1->show();
        sListView2->hide();
        ShowSplitter(true);
        break;
    default: // 席位密码, 融资融劵
        sPageControl2->setFixedHeight(kPagesHeight);
        sListView2->show();
        sPanel1->hide();
        ShowSplitter(true);
        break;
    }
    PlaceCodeEdit();
}

DataQueryBar *TFrameData::ActiveBar() const
{
    switch (sPageControl2->currentIndex()) {
    case TrackPage:
        return sPageControl1->currentIndex() == TradesSubPage ? TradeBar : nullptr;
    case BlockPage:
        return BlockBar;
    case InsiderPage:
        return InsiderBar;
    case MarginPage:
        return MarginBar;
    default:
        return nullptr;
    }
}

void TFrameData::PlaceCodeEdit()
{
    if (!MyEdit1)
        return;
    MyEdit1->hide();
    DataQueryBar *bar = ActiveBar();
    if (!bar || !bar->ByCode())
        return;
    // The box goes beside the bar's code label: on 交易查询 that is one line lower, under the sub-pages.
    if (MyEdit1->parentWidget() != bar)
        MyEdit1->setParent(bar);
    MyEdit1->move(bar->CodeEditPlace());
    MyEdit1->show();
    MyEdit1->raise();
}

void TFrameData::OpenPage(const QString &page)
{
    if (!MyWeb)
        return;
    if (TFrameWeb *pane = WebPaneOf(MyWeb))
        pane->Go(SiteUrl(page));
    else
        MyWeb->setUrl(QUrl(SiteUrl(page)));
}

void TFrameData::sListView1Click(QTreeWidgetItem *row)
{
    if (!row)
        return;
    const int page = sPageControl2->currentIndex();
    const int sub = sPageControl1->currentIndex();
    if (page == TrackPage && sub == TradesSubPage) {
        OpenPage(QStringLiteral("qgqp.aspx?s=%1&d=%2").arg(encoded(row->text(0)), encoded(row->text(2))));
    } else if (page == TrackPage && sub == StockRankSubPage) {
        OpenPage(QStringLiteral("qgqp.aspx?s=%1&d=").arg(encoded(row->text(1))));
    } else if (page == TrackPage && sub == BranchRankSubPage) {
        OpenPage(QStringLiteral("AgencyRanking.aspx?s=%1").arg(encoded(row->text(6))));
    } else if (page == MarginPage) {
        m_lowerRequest = ++m_counter;
        SetupListColumns(sListView2, 11, 1, AvailableWidth());
        SetLastColumnWidth(sListView2, kLastColumnWidth);
        StartOneShot<TFinance2Thread>(this, m_lowerRequest, row->text(0), 13);
    } else if (page == BranchPage) {
        OpenPage(QStringLiteral("qgqp.aspx?s=%1&d=%2").arg(encoded(row->text(0)), encoded(row->text(2))));
    }
}

bool TFrameData::PopupAllowed() const
{
    const int page = sPageControl2->currentIndex();
    if (page == BranchPage)
        return false;
    if (page == MarginPage && sListView2->hasFocus())
        return false;
    if (page == SeatsPage && sListView2->hasFocus())
        return sListView2->currentItem() != nullptr;
    return sListView1->currentItem() != nullptr;
}

void TFrameData::N1Click()
{
    const int page = sPageControl2->currentIndex();
    QString code;
    if (page == SeatsPage) {
        const QTreeWidget *list = sListView1->hasFocus() ? sListView1 : sListView2;
        if (list->currentItem())
            code = list->currentItem()->text(1);
    } else if (page == TrackPage) {
        if (const QTreeWidgetItem *row = sListView1->currentItem())
            code = row->text(sPageControl1->currentIndex() == TradesSubPage ? 0 : 1);
    } else if (page != BranchPage) {
        if (const QTreeWidgetItem *row = sListView1->currentItem())
            code = row->text(0);
    }
    if (!code.isEmpty())
        OpenStockSearch(code);
}

bool TFrameData::event(QEvent *e)
{
    if (int(e->type()) != WM_DATA_RESULT)
        return QWidget::event(e);
    auto *m = static_cast<TMessageEvent *>(e);
    std::unique_ptr<TDataRow> row = m->Take<TDataRow>();
    if (!row || !StoreConnected())
        return true;
    const bool lower = m->WParam == 2 || m->WParam == 13;
    if (row->Request != (lower ? m_lowerRequest : m_request))
        return true; // an earlier query's row
    m_pending.push_back({m->WParam, std::move(row)});
    ScheduleFlush();
    return true;
}

void TFrameData::ScheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_flushScheduled = false;
        FlushPending();
        if (!m_pending.empty())
            ScheduleFlush();
    });
}

void TFrameData::FlushPending()
{
    QList<QTreeWidgetItem *> upper, lower;
    QElapsedTimer clock;
    clock.start();
    while (!m_pending.empty() && clock.nsecsElapsed() < kBatchBudgetNs) {
        for (int n = 0; n < 64 && !m_pending.empty(); ++n) {
            const Pending &p = m_pending.front();
            const int count = DataRowFieldCount(p.kind);
            QStringList strings;
            strings.reserve(count);
            for (int i = 1; i <= count; ++i)
                strings << p.row->Col(i);
            auto *item = new DataRowItem(strings);
            (p.kind == 2 || p.kind == 13 ? lower : upper).append(item);
            m_pending.pop_front();
        }
    }
    // Sorting lists sort once per batch, not once per row.
    for (auto [list, rows, sorted] : {std::tuple{sListView1, &upper, m_upperSorted}, std::tuple{sListView2, &lower, true}}) {
        if (rows->isEmpty())
            continue;
        list->setSortingEnabled(false);
        list->addTopLevelItems(*rows);
        if (sorted) {
            list->setSortingEnabled(true);
            list->sortByColumn(0, Qt::DescendingOrder);
        }
    }
}

void TFrameData::sEdit1Change(const QString &text)
{
    if (text.isEmpty()) {
        sListBox1->hide();
        return;
    }
    sListBox1->clear();
    sListBox1->addItems(FindOfficeNames(text));
    if (sListBox1->count() > 0) {
        sListBox1->move(sEdit1->mapTo(this, QPoint(0, sEdit1->height())));
        sListBox1->show();
        sListBox1->raise();
    }
}

void TFrameData::TakeBranch(const QString &name)
{
    if (!name.isEmpty())
        sEdit1->setText(name);
    sListBox1->hide();
}

bool TFrameData::sEdit1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const QListWidgetItem *item = sListBox1->currentItem())
            sEdit1->setText(item->text());
        sListBox1->hide();
        return false;
    case Qt::Key_Escape:
        sListBox1->hide();
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int row = sListBox1->currentRow() + (key == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < sListBox1->count())
            sListBox1->setCurrentRow(row);
        return true; // the text box does not see them
    }
    default:
        if (((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) &&
            sListBox1->count() > 0) {
            sListBox1->show();
            sListBox1->raise();
        }
        return false;
    }
}

bool TFrameData::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (watched == sEdit1)
            return sEdit1KeyDown(key);
        if (watched == sListBox1 && key == Qt::Key_Escape) {
            sListBox1->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}
