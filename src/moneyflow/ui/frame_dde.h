#pragma once

#include "ddx_chart_view.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QBarSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QValueAxis;
class QMenu;
class QPieSeries;
class QPushButton;
class QSplitter;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFlatTabs;
class TFrameWeb;
class TLegendChecks;
class TsEditEx;
class TDDXStockDataThread;
class TSourceFailureLine;

// The "资金" panel: DDX, DDY and DDZ rankings of stocks (the DDX site) or sectors (538538) above,
// and for one chosen stock the intraday price and DDX chart, the order-size differences with a pie
// of the latest ones, the 30-day history and the after-hours snapshots below.
// Every request is numbered; what an earlier ranking or stock request delivers late is dropped.
class TFrameDDE : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameDDE(QWidget *parent = nullptr);
    ~TFrameDDE() override;

    void Init();
    // Clears the charts and loads the active page's data for the market code (SH600000).
    void LoadStock(const QString &code);
    // Sector ranking x (1 to 9).
    void LoadSectorRanking(int x);

    void sTabControl1Change(int index);
    void sTabControl2Change(int index);
    void sButton3Click(); // 查询
    void sPageControl1Change(int index);
    void sListView3MouseDown(QTreeWidgetItem *row);
    void N1Click();               // 搜索
    bool PopupAllowed() const;    // the menu opens on stock rankings only
    void FullScreenClick();       // 全屏
    void SnapshotClick(int type); // 全赢 (2), 超赢 (1)

    // Read-outs, by pointer position in the chart's view.
    void Chart1MouseMove(const QPoint &pos);
    void Chart3MouseMove(const QPoint &pos);
    void Chart2MouseMove(const QPoint &pos);
    void Chart3MouseLeave();
    void Chart2MouseLeave();

    // Hands points and rows still waiting to the list and the charts now.
    void FlushPending();
    // The numbers of the latest ranking and stock requests.
    qint32 RankRequest() const { return m_rankRequest; }
    qint32 StockRequest() const { return m_stockRequest; }

    QString MyCode;
    QString C1; // the read-out under the pointer

    QWidget *sTabControl2 = nullptr; // holds the kind tabs, the ranking tabs and the list
    QTabBar *sTabControl2Tabs = nullptr;
    TFlatTabs *sTabControl1 = nullptr;
    QTreeWidget *sListView3 = nullptr;
    TSourceFailureLine *RankFailureLine = nullptr; // when no ranking source answered
    QSplitter *m_splitter = nullptr;
    QWidget *sPanel1 = nullptr;
    QTabWidget *sPageControl1 = nullptr;
    TFrameWeb *Web = nullptr;
    DdxChartView *Chart1 = nullptr;
    DdxChartView *Chart3 = nullptr;
    DdxChartView *Chart4 = nullptr;
    DdxChartView *Chart2 = nullptr;
    QWidget *ImageHost = nullptr;
    QToolButton *FullScreenButton = nullptr;
    QToolButton *AllWinButton = nullptr;
    QToolButton *SuperWinButton = nullptr;
    QPushButton *sButton3 = nullptr;
    TsEditEx *sEdit1 = nullptr;
    QMenu *pm = nullptr;
    QAction *N1 = nullptr;
    QAction *NKline = nullptr; // K线, beside 搜索

    std::unique_ptr<DdxLine> Series5, Series6, Series9, Series10, Series11, Series12, Series14, Series1;
    QBarSet *Series2 = nullptr;
    QBarSet *Series3 = nullptr;
    QBarSet *Series4 = nullptr; // hidden at start
    // Shows or hides a history bar set (the legend's check box).
    void ShowBarSet(QBarSet *set, bool shown);
    TLegendChecks *Legend3 = nullptr;
    TLegendChecks *Legend2 = nullptr;
    QStringList Series8; // each day's read-out line
    QPieSeries *Series15 = nullptr;
    std::vector<qint64> PieValues; // the slices as computed (the drawing uses their size)

    QString Chart2Title() const;
    QString Chart2Subtitle() const { return m_chart2Subtitle; }
    QString Chart3Title() const;

    enum Page { IntradayPage = 0, OrdersPage = 1, HistoryPage = 2, SnapshotPage = 3 };

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void BuildRankingArea();
    void BuildPages();
    void BuildCharts();
    void StartStockRanking(int tab);
    void ClearList();
    void SortList();
    void ScheduleFlush();
    void FlushRows(qint64 budgetNs);
    void BuildPie();
    void AddHistoryDay(const TDDXStockDataThread &day);
    // What the lines and bars show ("|"-joined names from the workers).
    void NameIntradayLines(const QStringList &names);
    void NameHistoryBars(const QStringList &names);
    void SetChart2Title(const QString &title, const QString &subtitle);
    void UpdateAxes();
    bool StockRankings() const;

    QBarSeries *m_bars = nullptr; // the history bar sets shown
    QValueAxis *m_c1Left = nullptr, *m_c1Right = nullptr;
    QValueAxis *m_c3Left = nullptr, *m_c3Right = nullptr;
    QValueAxis *m_c2Left = nullptr, *m_c2Right = nullptr;
    QCategoryAxis *m_c1Time = nullptr, *m_c3Time = nullptr, *m_c2Days = nullptr;
    QString m_chart3Title;

    bool m_flowUnits = false; // the stock pages show money flow in 万元, not DDX
    qint32 m_rankRequest = 0;
    qint32 m_stockRequest = 0;
    std::vector<QTreeWidgetItem *> m_pendingRows;
    bool m_flushScheduled = false;
    bool m_sortWhenFlushed = false; // the ranking's end marker came
    QString m_chart2Title;
    QString m_chart2Subtitle;
};

// The one DDX panel; null until the "资金" tab was first shown.
extern TFrameDDE *FrameDDE;
