/*
 * Builds the 数据 panel: a tab strip of query pages, the failure line, and a vertical splitter
 * holding the upper list, the lower list and a panel for the web view. Init must run once after
 * construction: it sets the default dates, creates the web view and the shared code box, sizes the
 * splitter and starts the 最近5日 seats query. A page switch goes through sPageControl2Change, which
 * shows only the parts that page uses, and PlaceCodeEdit moves the one code box into the active
 * bar when it is set to 个股查询.
 */
#include "frame_data.h"

#include "code_edit.h"
#include "data_query_bar.h"
#include "data_row.h"
#include "edit_ex.h"
#include "frame_web.h"
#include "grid_line_delegate.h"
#include "image_list.h"
#include "shell.h"
#include "source_failure_line.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

TFrameData *FrameData = nullptr;

namespace
{

// Fixed height of the tab strip; the 龙虎榜追踪 page switches to kTrackPagesHeight, leaving room for
// its nested sub-page tabs above the query bar.
constexpr int kPagesHeight = 60;
constexpr int kTrackPagesHeight = 88;
constexpr int kIconSearch = 18;

} // namespace

// BuildPages and BuildLists must come first: the layout adds sPageControl2, FailureLine and
// sSplitter1, which they create. Only the splitter stretches, so the tab strip and the failure
// line keep their heights.
TFrameData::TFrameData(QWidget *parent) : QWidget(parent)
{
    BuildPages();
    BuildLists();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sPageControl2);
    layout->addWidget(FailureLine);
    layout->addWidget(sSplitter1, 1);

    // One menu serves both lists; both actions act on SelectedCode and do nothing when it is
    // empty.
    pm = new QMenu(this);
    N1 = pm->addAction(ImageList::shared().icon(kIconSearch), QStringLiteral("搜索"), this,
                       &TFrameData::N1Click);
    NKline = pm->addAction(QStringLiteral("K线"), this, [this] {
        if (const QString code = SelectedCode(); !code.isEmpty())
            OpenStockKline(code);
    });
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

    // The tags are the day counts handed to SeatButtonClick; index 1 starts pressed, matching the
    // SeatButtonClick(5) that Init runs.
    SeatButtons =
        new DataToggleRow({"最近3日", "最近5日", "最近10日", "最近30日", "最近60日"}, {3, 5, 10, 30, 60}, 1);
    connect(SeatButtons, &DataToggleRow::toggled, this, &TFrameData::SeatButtonClick);
    sPageControl2->addTab(SeatButtons, QStringLiteral("席位密码"));

    sPageControl1 = new QTabWidget;
    TradeBar = new DataQueryBar(true);
    sPageControl1->addTab(TradeBar, QStringLiteral("交易查询"));
    StockRankButtons = new DataToggleRow({"月排行榜", "季排行榜", "年排行榜"}, {3, 4, 5}, 0);
    connect(StockRankButtons, &DataToggleRow::toggled, this, &TFrameData::StockRankingClick);
    sPageControl1->addTab(StockRankButtons, QStringLiteral("个股排行榜"));
    BranchRankButtons = new DataToggleRow({"月排行榜", "季排行榜", "年排行榜"}, {6, 7, 8}, 0);
    // Placed by hand to the right of the three toggle buttons; which one is checked picks 0 or 1
    // for the branch-ranking worker.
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
    // A bar's own 按时间段/个股查询 switch first swaps its labels and boxes, then the code box moves into
    // or out of that bar.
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
    // The event filter hands its key presses to sEdit1KeyDown before the box sees them; each text
    // change looks up matching branch names.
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

    // A child of the frame rather than the page, so it can float over the lists below the name
    // box; hidden until a search finds names. Mouse tracking makes hovering fire itemEntered,
    // which moves the current row, so Enter takes the hovered name.
    sListBox1 = new QListWidget(this);
    sListBox1->hide();
    sListBox1->resize(463, 220);
    sListBox1->setMouseTracking(true);
    sListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 14px; }"));
    sListBox1->installEventFilter(this);
    connect(sListBox1, &QListWidget::itemEntered, this,
            [this](QListWidgetItem *item) { sListBox1->setCurrentItem(item); });
    connect(sListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { TakeBranch(item->text()); });
}

// Every list selects one whole row, cannot be edited and has an unclickable header, so the user
// cannot resort it; a right click shows the shared menu only when PopupAllowed agrees.
QTreeWidget *TFrameData::NewList()
{
    auto *list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines from the delegate: a style sheet on the items would hide the selected row.
    list->setItemDelegate(new GridLineDelegate(list));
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
    // Splitter order is upper list, lower list, web panel; only the upper list gets a stretch
    // factor, so it takes any extra height.
    sListView1 = NewList();
    sListView2 = NewList();
    FailureLine = new TSourceFailureLine(this);
    // The lower list always sorts, by caption, descending: rows are put at their place as they
    // come (InsertDescending), so the view itself never sorts.
    sPanel1 = new QWidget;
    sSplitter1 = new QSplitter(Qt::Vertical, this);
    sSplitter1->setChildrenCollapsible(false);
    sSplitter1->addWidget(sListView1);
    sSplitter1->addWidget(sListView2);
    sSplitter1->addWidget(sPanel1);
    sSplitter1->setStretchFactor(0, 1);
    connect(sListView1, &QTreeWidget::itemClicked, this, &TFrameData::sListView1Click);
}

// Default ranges: 大宗交易 and 交易查询 run from yesterday to today, 内部交易 over the last 30 days, and 融资融劵
// takes the single date of yesterday.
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
    // Uses the taller of the frame and its parent. For a total of 800, half is 400 and the upper
    // list gets max(60, 800 - 60 - 400) = 340, so the sizes are 340, 400, 400.
    const int total = parentWidget() ? qMax(height(), parentWidget()->height()) : height();
    const int half = qMax(60, total / 2);
    sSplitter1->setSizes({qMax(60, total - kPagesHeight - half), half, half});

    // Created hidden at the origin, 110 wide; PlaceCodeEdit later gives it a bar as parent and a
    // place.
    MyEdit1 = CreateCodeEdit(this, 0, 0, 110);
    MyEdit1->hide();
    {
        // Blocked so this switch does not run sPageControl2Change; the seats query at the end of
        // Init starts the page's first request itself.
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

void TFrameData::ShowSplitter(bool shown)
{
    for (int i = 1; i < sSplitter1->count(); ++i)
        sSplitter1->handle(i)->setVisible(shown);
}

void TFrameData::sPageControl2Change(int index)
{
    // A page switch supersedes whatever was asked before: late rows are dropped.
    NextRequest();
    FailureLine->Clear(); // nothing asked on this page yet
    // Column count 0 removes the old page's headers as well; the next query lays out its own.
    sListView1->clear();
    sListView1->setColumnCount(0);
    sListView2->clear();
    sListView2->setColumnCount(0);
    SetUpperSorted(false);
    if (MyWeb)
        MyWeb->setUrl(QUrl(QStringLiteral("about:blank")));
    ShowSplitter(false);
    sListBox1->hide();
    // 龙虎榜追踪 and 营业部数据 show the upper list over the web panel (the former with the taller strip),
    // 大宗交易 and 内部交易 the upper list alone with no handles, the rest both lists.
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

// Null on 席位密码, 营业部数据 and the two ranking sub-pages, which have no query bar.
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

// Does nothing until Init has created the box. It is hidden first, so it stays hidden unless the
// active bar is set to 个股查询.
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
    // Reparenting hides a widget in Qt, hence the show that follows; raise keeps the box above the
    // bar's own children.
    MyEdit1->move(bar->CodeEditPlace());
    MyEdit1->show();
    MyEdit1->raise();
}
