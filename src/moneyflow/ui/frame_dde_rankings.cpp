/*
 * Builds the ranking side of the panel. The top tab bar picks stock rankings (index 0) or sector
 * rankings, the flat tabs pick the kind of ranking, and the tree list shows the rows. Each change
 * clears the list and starts a one-shot thread numbered by a fresh ++m_rankRequest. Stock rankings
 * pass the tab index, while sector rankings pass index + 1 through DdxSectorRequestOf. Pressing a
 * row loads the stock and the context menu opens, but only in stock mode. SortList reorders the
 * rows by DdxRankOrder.
 */
#include "frame_dde.h"

#include "config.h"
#include "ddx_post.h"
#include "ddx_rank_reader.h"
#include "ddx_threads.h"
#include "flat_tabs.h"
#include "frame_dde_layout.h"
#include "list_builders.h"
#include "shell.h"
#include "source_failure_line.h"

#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace ddx_panel;

// The ranking half of the DDX panel: the kind and ranking tabs and the list.

namespace
{

// Ten captions. Both modes use the first kSectorTabs (9), and the tenth is shown only with stock
// rankings, where sTabControl2Change adds or removes it.
const char *const kRankTabs[] = {"DDX排名",   "DDY排名", "DDZ排名", "DDX连续",  "DDX5日内",
                                 "DDX10日内", "DDX60日", "大单差",  "特大单差", "DDX5分钟涨速"};

} // namespace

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

    // Flat buttons in as many rows as the width needs: every ranking stays in view.
    sTabControl1 = new TFlatTabs(sTabControl2);
    sTabControl1->setObjectName(QStringLiteral("sTabControl1"));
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
    sListView3->setStyleSheet(
        QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                       "border-bottom: 1px solid #d0d0d0; }"
                       "QTreeView::item:selected { background: #3875d7; color: white; }"));
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(12);
    sListView3->setFont(font);
    sListView3->setHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("最新价"),
                                 QStringLiteral("涨跌幅"), QStringLiteral("DDX")});
    // Example: at scale 1.5 the code column gets 105 px, unless its header text needs more.
    const int widths[] = {70, 80, 70, 60, 100};
    const double scale = LayoutScale(sListView3);
    for (int c = 0; c < 5; ++c) {
        sListView3->header()->resizeSection(
            c, std::max(int(widths[c] * scale),
                        HeaderLeastWidth(sListView3->header(), sListView3->headerItem()->text(c))));
        // The headers of columns 2 and 3 are right-aligned to match their numbers.
        if (c >= 2 && c < kValueColumn)
            sListView3->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The value takes the rest of the width and starts at its left edge, next to the change.
    sListView3->setProperty(kFillColumnProperty, kValueColumn);
    sListView3->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list gives up its height first when the ranking tabs need more rows.
    sListView3->setMinimumHeight(40);
    // The failure line sits between the ranking tabs and the list.
    RankFailureLine = new TSourceFailureLine(sTabControl2);
    box->addWidget(RankFailureLine);
    box->addWidget(sListView3, 1);

    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    N1 = pm->addAction(QStringLiteral("搜索"), this, &TFrameDDE::N1Click);
    N1->setObjectName(QStringLiteral("N1"));
    // K-line and search both act on the current row's code in column 0.
    NKline = pm->addAction(QStringLiteral("K线"), this, [this] {
        if (const QTreeWidgetItem *row = sListView3->currentItem())
            OpenStockKline(row->text(0));
    });

    // Connected after the tabs are filled, so filling them calls no handler.
    connect(sTabControl1, &TFlatTabs::currentChanged, this, &TFrameDDE::sTabControl1Change);
    connect(sTabControl2Tabs, &QTabBar::currentChanged, this, &TFrameDDE::sTabControl2Change);
    connect(sListView3, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem *row) { sListView3MouseDown(row); });
    // The position arrives in viewport coordinates, so it is mapped from the viewport.
    connect(sListView3, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupAllowed())
            pm->popup(sListView3->viewport()->mapToGlobal(pos));
    });
}
bool TFrameDDE::StockRankings() const
{
    return sTabControl2Tabs->currentIndex() == 0;
}

void TFrameDDE::StartStockRanking(int tab)
{
    // Each start takes a new number, so every request carries a number larger than any before it.
    StartOneShot<TDDXListThread>(this, tab, ++m_rankRequest);
    RankFailureLine->ShowLoading();
}

void TFrameDDE::LoadSectorRanking(int x)
{
    // x counts from 1 here, since both callers pass a tab index plus one.
    const DdxSectorRequest r = DdxSectorRequestOf(x);
    StartOneShot<TDDXSectionThread>(this, r.member, ServiceUrl(Service::Rank538538, r.path), ++m_rankRequest,
                                    x);
    RankFailureLine->ShowLoading();
}

void TFrameDDE::ClearList()
{
    // The held-back items are not in the tree, and sListView3->clear() deletes only tree items, so
    // they are deleted here.
    qDeleteAll(m_pendingRows);
    m_pendingRows.clear();
    m_sortWhenFlushed = false;
    sListView3->clear();
    RankFailureLine->Clear();
}

void TFrameDDE::sTabControl1Change(int index)
{
    // An index of -1 comes when no tab is current, and it starts nothing.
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
        // The blocker stops sTabControl1Change from clearing the list and sending a second request
        // while tab 0 is chosen and the tenth tab changes.
        const QSignalBlocker quiet(sTabControl1);
        sTabControl1->setCurrentIndex(0);
        // Example: moving to stock rankings with 9 tabs adds the tenth. Moving to sectors with 10
        // tabs removes index 9.
        if (index == 0 && sTabControl1->count() == kSectorTabs)
            sTabControl1->addTab(QString::fromUtf8(kRankTabs[kSectorTabs]));
        else if (index != 0 && sTabControl1->count() > kSectorTabs)
            sTabControl1->removeTab(kSectorTabs);
    }
    // The caption goes back to the one that fits tab 0.
    sListView3->headerItem()->setText(kValueColumn, QStringLiteral("DDX"));
    if (index == 0)
        StartStockRanking(0);
    else
        LoadSectorRanking(1);
}

void TFrameDDE::SortList()
{
    const int count = sListView3->topLevelItemCount();
    std::vector<QString> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(sListView3->topLevelItem(i)->text(kValueColumn));
    // order[i] is the current row that belongs at position i.
    const std::vector<int> order = DdxRankOrder(values);
    // The living list comes sorted by the service: nothing to move.
    bool inOrder = true;
    // Example: {0, 1, 2} leaves the rows alone, while {2, 0, 1} puts row 2 first.
    for (size_t i = 0; i < order.size() && inOrder; ++i)
        inOrder = order[i] == int(i);
    if (inOrder)
        return;
    // takeChildren detaches the rows without deleting them, and they are put back in the new
    // order.
    QList<QTreeWidgetItem *> rows = sListView3->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem *> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.append(rows.at(i));
    sListView3->addTopLevelItems(sorted);
}

void TFrameDDE::sListView3MouseDown(QTreeWidgetItem *row)
{
    // A press on empty space or in sector mode does nothing.
    if (!row || !StockRankings())
        return;
    MyCode = row->text(0);
    LoadStock(MyCode);
}

bool TFrameDDE::PopupAllowed() const
{
    return StockRankings();
}

void TFrameDDE::N1Click()
{
    const QTreeWidgetItem *row = sListView3->currentItem();
    // Passes six characters, starting from the third, of the row's code.
    if (row)
        OpenStockSearch(row->text(0).mid(2, 6));
}
