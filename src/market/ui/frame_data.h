#pragma once

#include <QWidget>

#include <deque>
#include <memory>

class DataQueryBar;
class DataToggleRow;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;
class TSourceFailureLine;
class TsEditEx;
struct TDataRow;

// The "数据" panel: seats of institutions and hot-money branches, dragon-tiger trades, stock and
// branch rankings, block trades, insider trades, margin trading and one branch's dragon-tiger
// history. Each query clears the lists, lays out their columns and starts one worker; rows arrive
// as WM_DATA_RESULT and are shown in time slices. Every query is numbered: rows of an earlier one
// that arrive late are dropped. When every source of a query failed, the line above the lists says
// which and why instead of rows.
class TFrameData : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameData(QWidget *parent = nullptr);
    ~TFrameData() override;

    void Init();

    // Pages of sPageControl2 and of the nested sPageControl1.
    enum Page {
        SeatsPage = 0,
        TrackPage = 1,
        BlockPage = 2,
        InsiderPage = 3,
        MarginPage = 4,
        BranchPage = 5
    };
    enum TrackPage { TradesSubPage = 0, StockRankSubPage = 1, BranchRankSubPage = 2 };

    // Column set-up before a query of the kind (6 to 10, 13, 15, 16).
    void PrepareLists(int kind);
    void PlaceCodeEdit();

    // The queries, as their controls start them.
    void SeatButtonClick(int days);
    void TradeQueryClick(DataQueryBar *bar);
    void StockRankingClick(int index);  // 3 month, 4 quarter, 5 year
    void BranchRankingClick(int index); // 6, 7, 8
    void MarginQueryClick();
    void BranchQueryClick();

    void sPageControl2Change(int index);
    void sListView1Click(QTreeWidgetItem *row);
    void N1Click();               // 搜索
    QString SelectedCode() const; // of the list on show, "" when none
    bool PopupAllowed() const;

    // Hands rows still waiting to the lists now.
    void FlushPending();
    bool RowsPending() const { return !m_pending.empty(); }
    bool UpperSorted() const { return m_upperSorted; }
    // The number of the latest query, and of the latest lower-list request.
    qint32 Request() const { return m_request; }

    QTabWidget *sPageControl2 = nullptr;
    QTabWidget *sPageControl1 = nullptr;
    DataToggleRow *SeatButtons = nullptr;
    DataToggleRow *StockRankButtons = nullptr;
    DataToggleRow *BranchRankButtons = nullptr;
    QRadioButton *sRadioButton11 = nullptr; // 活跃度
    QRadioButton *sRadioButton12 = nullptr; // 资金实力
    DataQueryBar *TradeBar = nullptr;       // 交易查询
    DataQueryBar *BlockBar = nullptr;       // 大宗交易
    DataQueryBar *InsiderBar = nullptr;     // 内部交易
    DataQueryBar *MarginBar = nullptr;      // 融资融劵
    QLineEdit *sEdit1 = nullptr;
    QPushButton *sButton6 = nullptr; // 营业部数据 查询
    QListWidget *sListBox1 = nullptr;
    QTreeWidget *sListView1 = nullptr;
    QTreeWidget *sListView2 = nullptr;
    QSplitter *sSplitter1 = nullptr;
    TSourceFailureLine *FailureLine = nullptr; // shown while the latest query's sources all failed
    QWidget *sPanel1 = nullptr;
    QWebEngineView *MyWeb = nullptr;
    TsEditEx *MyEdit1 = nullptr;
    QMenu *pm = nullptr;
    QAction *N1 = nullptr;
    QAction *NKline = nullptr; // K线, beside 搜索

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void BuildPages();
    void BuildLists();
    QTreeWidget *NewList();
    void NextRequest();
    void SetUpperSorted(bool on);
    void ShowSplitter(bool shown);
    void SetLastColumnWidth(QTreeWidget *list, int width);
    void AddSeatColumn(QTreeWidget *list);
    void OpenPage(const QString &page);
    void sEdit1Change(const QString &text);
    bool sEdit1KeyDown(int key);
    void TakeBranch(const QString &name);
    void ScheduleFlush();
    int AvailableWidth() const;
    DataQueryBar *ActiveBar() const;

    struct Pending {
        int kind;
        std::unique_ptr<TDataRow> row;
    };
    std::deque<Pending> m_pending;
    bool m_flushScheduled = false;
    bool m_upperSorted = false;
    qint32 m_counter = 0;
    qint32 m_request = 0;      // the latest query: rows for either list
    qint32 m_lowerRequest = 0; // the latest margin history asked for by a row click
};

// The one market-data panel; null until the "数据" tab was first shown.
extern TFrameData *FrameData;
