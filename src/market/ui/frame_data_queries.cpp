/*
 * Starts each query of the panel and answers clicks on upper rows. Every query first runs
 * NextRequest, directly or through PrepareLists, which clears the upper list and waiting rows,
 * shows loading and takes a new number from m_counter; the worker gets that number, so rows of
 * older queries can be dropped. PrepareLists picks the column layout by kind, and kind 13 also
 * lays out the lower list and appends a 席位 column to both. A row click opens a detail page, or on
 * 融资融劵 asks for that stock's history in the lower list.
 */
#include "frame_data.h"

#include "check_stock_code.h"
#include "config.h"
#include "data_query_bar.h"
#include "data_row.h"
#include "edit_ex.h"
#include "finance_table.h"
#include "frame_web.h"
#include "list_builders.h"
#include "public_detail.h"
#include "shell.h"
#include "source_failure_line.h"
#include "trade_list.h"
#include "trade_threads.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>

// The queries the controls start, and what a click on a row opens.

namespace
{

constexpr int kSeatColumnWidth = 60;
constexpr int kLastColumnWidth = 110;

// Percent-encodes the text as UTF-8 for a URL query; the result is plain ASCII, so reading it as
// Latin-1 keeps it unchanged.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

// Both lists get the same new number: from counter 4 both become 5, and a later margin row click
// moves only the lower number to 6.
void TFrameData::NextRequest()
{
    qDeleteAll(sListView1->invisibleRootItem()->takeChildren());
    m_pending.clear();
    FailureLine->ShowLoading();
    m_request = m_lowerRequest = ++m_counter;
}

void TFrameData::SetUpperSorted(bool on)
{
    // Rows are put at their place as they come; the view itself never sorts.
    m_upperSorted = on;
}

void TFrameData::SetLastColumnWidth(QTreeWidget *list, int width)
{
    if (list->columnCount() > 0)
        list->setColumnWidth(list->columnCount() - 1, int(width * LayoutScale(list)));
}

// The seat column at the list's font.
static int seatColumnWidth(const QTreeWidget *list)
{
    return std::max(int(kSeatColumnWidth * LayoutScale(list)),
                    HeaderLeastWidth(list->header(), QStringLiteral("席位")));
}

void TFrameData::AddSeatColumn(QTreeWidget *list)
{
    const int n = list->columnCount();
    list->setColumnCount(n + 1);
    list->headerItem()->setText(n, QStringLiteral("席位"));
    list->headerItem()->setTextAlignment(n, Qt::AlignRight | Qt::AlignVCenter);
    list->setColumnWidth(n, seatColumnWidth(list));
}

void TFrameData::PrepareLists(int kind)
{
    NextRequest();
    // Kind 13, the seats query, lays out the lower list with layout 13 and the upper with 14, and
    // sorts the upper as rows come. With 1000 available and a 60-wide seat column, each layout
    // fills 940 and the seat column takes the last 60.
    if (kind == 13) {
        // The seat column comes after the layout's own: the filling column leaves room for it.
        SetupListColumns(sListView2, 13, 1, AvailableWidth() - seatColumnWidth(sListView2));
        SetupListColumns(sListView1, 14, 1, AvailableWidth() - seatColumnWidth(sListView1));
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
    // Both workers carry this query's number, so rows of either are kept until the next query.
    PrepareLists(13);
    StartOneShot<TTradeSearchThread>(this, m_request, 1, days);
    StartOneShot<TTradeSearchThread>(this, m_request, 2, days);
}

void TFrameData::TradeQueryClick(DataQueryBar *bar)
{
    // A code that fails CheckStockCode returns before PrepareLists, so the rows already shown
    // stay.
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
    // The worker's own index: 1 for 交易查询, 2 for 内部交易, 3 for 大宗交易.
    const int index = bar == TradeBar ? 1 : bar == BlockBar ? 3 : 2;
    PrepareLists(kind);
    StartOneShot<TTradeThread>(this, m_request, query, index);
}

void TFrameData::StockRankingClick(int index)
{
    PrepareLists(15);
    // -1 where BranchRankingClick passes 0 for 活跃度 or 1 for 资金实力; the last column is widened only
    // after the layout exists.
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
    // By date: layout 10 in the upper list, the lower list shown empty until a row click fills it.
    // By code: the stock's history in a sorted upper list, with the lower list hidden.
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
    // NextRequest rather than PrepareLists, because layout 11 with sorting is not one of its
    // kinds.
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

// The address comes from the own service or the public data centre; an empty one leaves the panel
// as it is, and a web pane, when present, does the navigation.
void TFrameData::OpenPage(const QString &page)
{
    if (!MyWeb)
        return;
    // Without an own service the public data centre has the same detail.
    const QString address = HasOwnService() ? SiteUrl(page) : PublicDetailAddress(page);
    if (address.isEmpty())
        return;
    if (TFrameWeb *pane = WebPaneOf(MyWeb))
        pane->Go(address);
    else
        MyWeb->setUrl(QUrl(address));
}

// The detail address takes columns 0 and 2 on 交易查询 and 营业部数据, column 1 on the stock ranking and
// column 6 on the branch ranking. On 融资融劵 the row's column 0 goes to a history worker for the
// lower list.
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
        // Only the lower number moves, so the upper query stays current: with both at 5, the click
        // makes the lower one 6 and lower rows numbered 5 are dropped.
        m_lowerRequest = ++m_counter;
        FailureLine->ShowLoading();
        SetupListColumns(sListView2, 11, 1, AvailableWidth());
        SetLastColumnWidth(sListView2, kLastColumnWidth);
        StartOneShot<TFinance2Thread>(this, m_lowerRequest, row->text(0), 13);
    } else if (page == BranchPage) {
        OpenPage(QStringLiteral("qgqp.aspx?s=%1&d=%2").arg(encoded(row->text(0)), encoded(row->text(2))));
    }
}

// No menu on 营业部数据 or from the margin lower list; on 席位密码 a focused lower list needs a current row
// of its own, and otherwise the upper list needs one.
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
    if (const QString code = SelectedCode(); !code.isEmpty())
        OpenStockSearch(code);
}

// Column 1 on 席位密码 (from the upper list when it has focus, else the lower), 0 on 交易查询, 1 on the
// ranking sub-pages, 0 on the other pages with bars, none on 营业部数据.
QString TFrameData::SelectedCode() const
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
    return code;
}
