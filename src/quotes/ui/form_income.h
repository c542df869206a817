#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
struct TradeRow;

// The holdings profit calculator ("股票收益") of one watched stock: its buy and sell trades, and,
// refreshed every second from the watch list's price, the shares held, their average cost,
// market value and profit.
class TFormIncome : public QDialog
{
    Q_OBJECT
public:
    explicit TFormIncome(QWidget *parent = nullptr);

    // Lists the stored trades of FCode.
    void Init();

    QString FCode; // quote code, e.g. 0600000

    void sComboBox1Change();     // fee rate follows the trade type
    void sButton1Click(int tag); // 0 新增, 1 修改
    void sButton2Click();        // 删除
    void LoadRow(const QTreeWidgetItem *row);
    void Timer1Timer();
    // Refreshes the read-outs from the trade list at the current price shown.
    void Compute();

    enum Column { NumberColumn, TypeColumn, DateColumn, SharesColumn, PriceColumn, FeeColumn };
    static constexpr const char *kDateFormat = "yyyy/MM/dd";

    QTreeWidget *sListView1 = nullptr;
    QComboBox *sComboBox1 = nullptr;
    QLineEdit *sEdit1 = nullptr; // shares
    QDateEdit *sDateEdit1 = nullptr;
    QLineEdit *sCalcEdit1 = nullptr; // price
    QLineEdit *sCalcEdit2 = nullptr; // fee rate ‰
    QPushButton *sButton1 = nullptr; // 修改
    QPushButton *sButton3 = nullptr; // 新增
    QPushButton *sButton2 = nullptr; // 删除
    QLabel *lblName = nullptr;
    QLabel *lblPrice = nullptr;
    QLabel *lblHeld = nullptr;
    QLabel *lblAverage = nullptr;
    QLabel *lblMarketValue = nullptr;
    QLabel *lblPerShare = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblRate = nullptr;
    QTimer *Timer1 = nullptr;

    static qint64 IdOf(const QTreeWidgetItem *row);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QList<TradeRow> Trades() const;
    void AddTradeRow(const QString &type, const QString &date, const QString &shares, const QString &price,
                     const QString &fee, qint64 id);
};

// Shows the calculator for a quote code as a modal dialog.
void ShowProfitCalculator(const QString &quoteCode, QWidget *parent = nullptr);
