#pragma once

#include "report_living.h"

#include <QList>
#include <QWidget>

struct TRowRecord;

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;
class TSourceFailureLine;
class TsEditEx;

// The research reports ("报告"): a search page and seven ready-made lists of the report service,
// the most-followed stocks above the report list, and the text of the clicked report in a browser
// pane below. Each list shows only the answer to its latest request.
class TFrameReport : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameReport(QWidget *parent = nullptr);
    ~TFrameReport() override;

    // Code box, browser, category lists; then the most-followed stocks, as if that tab were clicked.
    void Init();

    void sButton1Click(int tag);      // 查询: tag 1 the structured search, tag 0 the keyword search
    void sPageControl1Click(int tag); // the list tabs, tags 1 to 7
    void sRadioButtonClick();
    void sListView1Click(QTreeWidgetItem *item); // a report: its text
    void sListView2Click(QTreeWidgetItem *item); // a stock: its reports

    // Heights by the rule of the panel: the lists share what the page control leaves.
    void LayoutLists();

    static const QString kAllItem;  // first item of every category list
    static const QString kWaitText; // shown while a report loads

    QWidget *sPageControl1 = nullptr;
    QTabBar *sTabBar1 = nullptr;
    QWidget *sTabSheet1 = nullptr;         // 研报查询
    QRadioButton *sRadioButton1 = nullptr; // 公司研究
    QRadioButton *sRadioButton2 = nullptr; // 行业研究
    QRadioButton *sRadioButton3 = nullptr; // 其他
    QButtonGroup *sRadioGroup = nullptr;
    QLabel *sLabel2 = nullptr;
    TsEditEx *sEdit2 = nullptr;
    QComboBox *sComboBox1 = nullptr;           // research institutions
    QComboBox *sComboBox2 = nullptr;           // industries
    QComboBox *sComboBox3 = nullptr;           // other report types
    QLineEdit *sEdit3 = nullptr;               // analyst
    QPushButton *sButton1 = nullptr;           // 查询, tag 1
    QLineEdit *sEdit1 = nullptr;               // keyword
    QPushButton *sButton2 = nullptr;           // 查询, tag 0
    QTreeWidget *sListView2 = nullptr;         // stocks
    QTreeWidget *sListView1 = nullptr;         // reports
    TSourceFailureLine *StocksLine = nullptr;  // waiting, empty or failed, over the stocks
    TSourceFailureLine *ReportsLine = nullptr; // likewise over the reports
    QWidget *sPanel1 = nullptr;
    QWebEngineView *MyWeb = nullptr;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FillCategories();
    void FetchMissingCategories();
    void SetupReportList(int cls);
    void StartReportList(const ReportListAsk &ask);
    void AddRows(int shape, int request, const QList<TRowRecord> &rows, const QString &failure = QString(),
                 const QString &source = QString());
    void ShowLivingReport(const QString &infoCode);
    void ShowReport(int request, const QString &html);
    bool HasStore() const;
    int AvailableWidth() const;

    int m_reportRequest = 0;   // the report list's latest request
    int m_stockRequest = 0;    // the stock list's latest request
    int m_viewRequest = 0;     // the browser's latest report
    ReportListAsk m_reportAsk; // what the report list shows
    QString m_reportSource;    // the source its rows came from
};

// The one reports panel; null until its tab has been shown.
extern TFrameReport *FrameReport;
