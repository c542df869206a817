#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeWidget;
class QWebEngineView;
class TSourceFailureLine;
class TsEditEx;

// The stock pools ("股票池"): pages of 30 stocks that entered a pool of the chosen type, and under
// the list, side by side in a browser pane, the pool history and the DDX card of the stock that
// was clicked or asked for with "查询". Only the answers to the latest page request and the latest
// card request are shown.
class TFramePool : public QWidget
{
    Q_OBJECT
public:
    explicit TFramePool(QWidget *parent = nullptr);
    ~TFramePool() override;

    // Pool types, list columns and the browser pane; asks for page 1 of pool type 0 at once.
    void InitPool();

    // Clears the list, then asks for the page (from 1) once the pause has passed. A newer call
    // during the pause replaces the pending one; the pool type is read when the pause ends.
    void LoadPoolPage(int page);
    // Asks for the stock's two cards; price goes into the DDX card as the latest price.
    void ShowStockCards(const QString &marketCode, const QString &price);

    // The pause before a page request, which spaces out requests to the pool service.
    static constexpr int kPageDelayMs = 4000;
    void SetPageDelay(int ms);

    // What the two card elements hold (or will hold once the document has loaded).
    QString ListCardHtml() const { return m_listCard; }
    QString InfoCardHtml() const { return m_infoCard; }
    bool PagePending() const;

    // The document of the browser pane, with the elements "list" and "info".
    static const QString kCardDocument;

    void sComboBoxEx1Change(); // pool type chosen
    void sComboBox1Change();   // page chosen
    void sButton1Click();      // 首页
    void sButton2Click();      // 上一页
    void sButton3Click();      // 下一页
    void sButton4Click();      // 尾页
    void sButton5Click();      // 查询
    void N1Click();            // 搜索

    QWidget *sPanel1 = nullptr;
    QLabel *sLabel1 = nullptr;
    QComboBox *sComboBoxEx1 = nullptr;
    QPushButton *sButton1 = nullptr;
    QPushButton *sButton2 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QPushButton *sButton3 = nullptr;
    QPushButton *sButton4 = nullptr;
    QLabel *sLabel2 = nullptr;
    TsEditEx *MyEdit1 = nullptr;
    QPushButton *sButton5 = nullptr;
    QTreeWidget *sListView5 = nullptr;
    TSourceFailureLine *StateLine = nullptr; // over the list: waiting, no rows, or why it failed
    QSplitter *sSplitter1 = nullptr;
    QWidget *sPanel2 = nullptr;
    QWebEngineView *MyWeb = nullptr;
    QMenu *pm = nullptr;
    QAction *N1 = nullptr;
    QAction *NKline = nullptr; // K线, beside 搜索

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FillPoolTypes();
    void StartPageRequest();
    void ShowPageCount(int request, int pages);
    void AddRows(int request, const QList<QStringList> &rows);
    void PageDone(int request, const QString &failure);
    void SetCard(int request, int element, const QString &html);
    void PutCards();

    QStringList m_captions; // pool-type captions, copied into each page worker
    QTimer *m_pageTimer = nullptr;
    int m_pendingPage = 1;
    int m_pageRequest = 0;
    int m_cardRequest = 0;
    QString m_listCard;
    QString m_infoCard;
    bool m_documentReady = false;
};

// The one pool panel; null until its tab has been shown.
extern TFramePool *FramePool;
