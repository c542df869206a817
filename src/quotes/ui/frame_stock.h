#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class AlertBook;
class AlertNotifier;
class AlertStorage;
class QAction;
class QTimer;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TsEditEx;
class TStockThread;
struct TStockQuote;

// The watch list ("自选股"): the built-in rows of the Stock table (futures and indexes, each with a
// page address) and the user's stocks, with live name, price and change fed by TStockThread.
// From it the user adds and removes stocks, opens a quote page, searches and opens the profit
// calculator.
class TFrameStock : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameStock(QWidget *parent = nullptr);
    ~TFrameStock() override; // stops its quote worker if shutdown has not

    // Loads the rows and creates the code box.
    void Init();
    void LoadStocks();
    // Starts the quote worker that feeds this panel and registers it for shutdown.
    TStockThread *StartQuotes();
    TStockThread *QuoteThread() const { return m_thread; }

    // The first row whose code is exactly code, or null.
    QTreeWidgetItem *GetItem(const QString &code) const;

    // Row columns and roles.
    enum Column { NameColumn = 0, PriceColumn = 1, ChangeColumn = 2 };
    static QString CodeOf(const QTreeWidgetItem *row);
    static QString UrlOf(const QTreeWidgetItem *row); // non-empty for a built-in row
    // Until then the row shows its code text in kWaitingColour.
    static bool HasQuote(const QTreeWidgetItem *row);
    // The name the quotes gave the row; empty until the first quote (the caption shows the code).
    static QString QuotedName(const QTreeWidgetItem *row);
    static inline const QColor kWaitingColour{0xA0, 0xA0, 0xA0};

    void sBitBtn6Click(); // 添加
    void sBitBtn1Click(); // 搜索 (the box's code)
    void N9Click();       // 搜索 (the selected row)
    void KlineClick();    // K线 (the selected row)
    void N8Click();       // 计算赢亏
    void N7Click();       // 删除
    void N10Click();      // 提醒… (the selected row)
    void N11Click();      // 提醒列表…

    // Price alerts of the rows, checked with every quote.
    AlertBook &Alerts() { return *m_alerts; }
    // Where fired alerts are told; the desktop's notification service by default.
    void SetAlertNotifier(AlertNotifier *notifier) { m_notifier = notifier; }
    // A row flashes for a few seconds after an alert fired on it; true while it does.
    static bool IsFlashing(const QTreeWidgetItem *row);
    static inline const QColor kFlashColour{0xFF, 0xE0, 0x70};

    QTreeWidget *sListView2 = nullptr;
    TsEditEx *edtEx = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn6 = nullptr;
    QMenu *pmStock = nullptr;
    QAction *N9 = nullptr;
    QAction *NKline = nullptr; // K线, beside 搜索
    QAction *N8 = nullptr;
    QAction *N7 = nullptr;
    QAction *N10 = nullptr;
    QAction *N11 = nullptr;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QTreeWidgetItem *AddRow(const QString &code, const QString &url);
    void ShowQuote(const TStockQuote &quote);
    void OpenPage(const QTreeWidgetItem *row);
    void PlaceControls();
    void FireAlerts(QTreeWidgetItem *row, const TStockQuote &quote);
    void FlashTick();

    TStockThread *m_thread = nullptr;
    std::unique_ptr<AlertStorage> m_alertStorage;
    std::unique_ptr<AlertBook> m_alerts;
    AlertNotifier *m_notifier = nullptr;
    QTimer *m_flashTimer = nullptr;
};

// The one watch-list panel; null until the main window has created it.
extern TFrameStock *FrameStock;
