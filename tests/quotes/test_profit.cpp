// The holdings profit calculator: the computation, the refused inputs and the dialog at work.
#include "edit_ex.h"
#include "form_income.h"
#include "frame_stock.h"
#include "frame_test_support.h"
#include "messages.h"
#include "modal_catcher.h"
#include "profit.h"
#include "records.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <limits>

using namespace quotes_test;

namespace
{

using Trades = QList<TradeRow>;

// Fields in order: buy or not, shares, price and fee; judging by the computed figures, the fee
// acts as a per-mille rate.
const TradeRow kBuy{true, 1000, 10.20, 1.5};
const TradeRow kSell{false, 1000, 12.00, 2.5};
// kUncoloured is the colour a figure label has before any gain colours it.
const QColor kRed(0xFF, 0x00, 0x00), kGreen(0x00, 0x80, 0x00), kUncoloured(0x43, 0x4C, 0x58);

// Reads the text colour a label's palette gives.
QColor colourOf(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

} // namespace

class TestProfit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void compute_data();
    void compute();
    void hugeHoldingsDoNotWrap_data();
    void hugeHoldingsDoNotWrap();
    void refusedInput_data();
    void refusedInput();
    void dialogWorkedExamples();
    void dialogRefusesInputAndWritesNothing();
    void dialogChangesAndDeletes();
    void feeRateFollowsTheType();
    void noPriceYetKeepsTheFigures();
};

// The worked case: 1000 × 10.20 = 10200 plus a fee of 10200 × 1.5 / 1000 = 15.30 costs 10215.30,
// so the average is 10.2153 (10.22), 11000 - 10215.30 = 784.70 in total, 0.7847 (0.78) per share
// and 784.70 / 10215.30 = 7.68 %.
void TestProfit::compute_data()
{
    QTest::addColumn<Trades>("trades");
    QTest::addColumn<double>("price");
    QTest::addColumn<QStringList>("figures"); // held, market value, average, per share, total, rate
    QTest::addColumn<int>("gain");            // 1 red, 0 green, -1 colours stay

    QTest::newRow("bought 1000 at 10.20, now 11.00")
        << Trades{kBuy} << 11.00 << QStringList{"1000", "11000.00", "10.22", "0.78", "784.70", "7.68%"} << 1;
    // Selling gives 12000 - 12000 × 2.5 / 1000 = 11970, so the total is 11970 - 10215.30 =
    // 1754.70; with nothing held the other figures are - and the gain is left unset.
    QTest::newRow("then sold 1000 at 12.00")
        << Trades{kBuy, kSell} << 11.00 << QStringList{"0", "-", "-", "-", "1754.70", "-"} << -1;
    QTest::newRow("below cost") << Trades{kBuy} << 10.00
                                << QStringList{"1000", "10000.00", "10.22", "-0.22", "-215.30", "-2.11%"}
                                << 0;
    // Exactly at cost the gain is 0 (green), not 1.
    QTest::newRow("at cost exactly is no gain")
        << Trades{{true, 100, 10.00, 0}} << 10.00
        << QStringList{"100", "1000.00", "10.00", "0.00", "0.00", "0.00%"} << 0;
    // Selling 500 returns 6000 - 15 = 5985, leaving a cost of 4230.30 over 500 shares: average
    // 8.4606, total 5500 - 4230.30 = 1269.70, and rate 1269.70 / 10215.30 = 12.43 %, measured
    // against everything bought.
    QTest::newRow("half sold") << Trades{kBuy, {false, 500, 12.00, 2.5}} << 11.00
                               << QStringList{"500", "5500.00", "8.46", "2.54", "1269.70", "12.43%"} << 1;
    QTest::newRow("no trades") << Trades{} << 11.00 << QStringList{"0", "-", "-", "-", "0.00", "-"} << -1;
    QTest::newRow("more sold than bought")
        << Trades{kSell} << 11.00 << QStringList{"-1000", "-", "-", "-", "11970.00", "-"} << -1;
    // With a cost of 0 there is nothing to divide by, so the rate is - while the other figures are
    // computed.
    QTest::newRow("bought for nothing") << Trades{{true, 100, 0, 1.5}} << 1.00
                                        << QStringList{"100", "100.00", "0.00", "1.00", "100.00", "-"} << 1;
}

void TestProfit::compute()
{
    QFETCH(Trades, trades);
    QFETCH(double, price);
    QFETCH(QStringList, figures);
    QFETCH(int, gain);
    const ProfitFigures f = ComputeProfit(trades, price);
    QCOMPARE(
        QStringList({QString::number(f.held), f.marketValue, f.averageCost, f.perShare, f.total, f.rate}),
        figures);
    // An unset gain counts as -1; otherwise true is 1 (red) and false is 0 (green).
    QCOMPARE(f.gain.has_value() ? int(*f.gain) : -1, gain);
}

void TestProfit::hugeHoldingsDoNotWrap_data()
{
    QTest::addColumn<QString>("lines"); // "B|S shares price fee" per trade
    QTest::addColumn<qint64>("held");
    // One row's trades come from a fuzz fixture and must yield two trades whose shares add up
    // beyond the largest qint64.
    QFile two(TARSEL_FIXTURES_DIR "/fuzz/profit_huge_holding.txt");
    QVERIFY(two.open(QIODevice::ReadOnly));
    QTest::newRow("two buys beyond any count")
        << QString::fromUtf8(two.readAll()) << std::numeric_limits<qint64>::max();
    // 2 × 9e18 sold is below the smallest qint64 (about -9.22e18), so held must stop at that
    // minimum.
    QTest::newRow("two sells beyond any count") << "S 9000000000000000000 1 0\nS 9000000000000000000 1 0\n"
                                                << std::numeric_limits<qint64>::min();
}

// Typed share counts that add up beyond 64 bits stop at the limit instead of turning negative.
void TestProfit::hugeHoldingsDoNotWrap()
{
    QFETCH(QString, lines);
    QFETCH(qint64, held);
    Trades trades;
    for (const QString &line : lines.split('\n', Qt::SkipEmptyParts)) {
        // A trade line is "B|S shares price fee"; a line without four fields is dropped, and the
        // size check below catches that.
        const QStringList f = line.split(' ');
        if (f.size() == 4)
            trades.append({f[0] == "B", f[1].toLongLong(), f[2].toDouble(), f[3].toDouble()});
    }
    QCOMPARE(trades.size(), 2);
    QCOMPARE(ComputeProfit(trades, 1.0).held, held);
}

void TestProfit::refusedInput_data()
{
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    // The field column names the input the problem is in, with None when both are accepted.
    QTest::newRow("accepted") << "1000"
                              << "10.20"
                              << "" << int(TradeInputProblem::None);
    // An empty shares box is refused with the same message as zero.
    QTest::newRow("no shares") << ""
                               << "10.20"
                               << "股数不能为空或小于等于0!" << int(TradeInputProblem::Shares);
    QTest::newRow("zero shares") << "0"
                                 << "10.20"
                                 << "股数不能为空或小于等于0!" << int(TradeInputProblem::Shares);
    QTest::newRow("zero price") << "100"
                                << "0"
                                << "价格不能小于等于0!" << int(TradeInputProblem::Price);
    QTest::newRow("no price") << "100"
                              << ""
                              << "价格不能小于等于0!" << int(TradeInputProblem::Price);
    // With both inputs wrong, the shares problem is the one reported.
    QTest::newRow("shares first") << "0"
                                  << "0"
                                  << "股数不能为空或小于等于0!" << int(TradeInputProblem::Shares);
}

void TestProfit::refusedInput()
{
    QFETCH(QString, shares);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(int, field);
    const TradeInputProblem p = CheckTradeInput(shares, price);
    QCOMPARE(p.message, message);
    QCOMPARE(int(p.field), field);
}

namespace
{

// A watch list holding 0600000 priced at price, and a calculator for it.
struct Bench {
    // Members are built in the order written, so the temporary store exists before the frame and
    // the dialog use it, and it is destroyed after both.
    TempStore store;
    QWidget window;
    TFrameStock *frame = new TFrameStock(&window);
    TFormIncome dialog;

    Bench()
    {
        // The dialog reads prices through the global FrameStock, so it is pointed at this frame
        // until the destructor clears it, and no later test meets a frame that no longer exists.
        FrameStock = frame;
        frame->Init();
        // Typing 600000 and clicking this button puts the code on the watch list; the dialog then
        // takes the code with its market digit, 0600000.
        frame->edtEx->setText(QStringLiteral("600000"));
        frame->sBitBtn6Click();
        dialog.FCode = QStringLiteral("0600000");
        dialog.Init();
    }
    ~Bench() { FrameStock = nullptr; }

    void quote(double price)
    {
        // Delivers one quote to the frame synchronously, as a WM_STOCK_QUOTES event carrying a
        // TStockQuote.
        TMessageEvent e(WM_STOCK_QUOTES, 0, std::make_unique<TStockQuote>());
        e.Record<TStockQuote>()->Code = QStringLiteral("0600000");
        e.Record<TStockQuote>()->Name = QStringLiteral("浦发银行");
        e.Record<TStockQuote>()->Price = price;
        QCoreApplication::sendEvent(frame, &e);
    }

    void trade(int type, const QString &shares, const QString &price)
    {
        // Type 0 is a buy and 1 a sell; the change handler is called so the fee box follows the
        // type before sButton3 adds the trade.
        dialog.sComboBox1->setCurrentIndex(type);
        dialog.sComboBox1Change();
        dialog.sEdit1->setText(shares);
        dialog.sCalcEdit1->setText(price);
        QTest::mouseClick(dialog.sButton3, Qt::LeftButton);
    }

    QStringList figures() const
    {
        // Order: name, price, held, average, market value, per share, total, rate.
        return {dialog.lblName->text(),    dialog.lblPrice->text(),       dialog.lblHeld->text(),
                dialog.lblAverage->text(), dialog.lblMarketValue->text(), dialog.lblPerShare->text(),
                dialog.lblTotal->text(),   dialog.lblRate->text()};
    }

    QStringList listRow(int i) const
    {
        QStringList cells;
        // Columns: running number, type, date, shares, price, fee.
        for (int c = 0; c < 6; ++c)
            cells << dialog.sListView1->topLevelItem(i)->text(c);
        return cells;
    }
};

} // namespace

void TestProfit::dialogWorkedExamples()
{
    Bench b;
    // A new dialog starts on a buy with its 1.5 fee, today's date and uncoloured figures.
    QCOMPARE(b.dialog.sCalcEdit2->text(), QStringLiteral("1.5"));
    QCOMPARE(b.dialog.sDateEdit1->date(), QDate::currentDate());
    QCOMPARE(colourOf(b.dialog.lblTotal), kUncoloured);
    b.quote(11.00);

    b.trade(0, "1000", "10.20");
    const QString today = QDate::currentDate().toString(QLatin1String(TFormIncome::kDateFormat));
    QCOMPARE(b.listRow(0), QStringList({"0", "买入", today, "1000", "10.2", "1.5"}));
    // Calling the timer handler directly updates the figures without waiting a second.
    b.dialog.Timer1Timer();
    QCOMPARE(b.figures(),
             QStringList({"浦发银行", "11.00", "1000", "10.22", "11000.00", "0.78", "784.70", "7.68%"}));
    for (const QLabel *l : {b.dialog.lblPerShare, b.dialog.lblTotal, b.dialog.lblRate})
        QCOMPARE(colourOf(l), kRed);
    // Below the average cost the figures turn green.
    b.quote(10.00);
    b.dialog.Timer1Timer();
    QCOMPARE(b.figures(),
             QStringList({"浦发银行", "10.00", "1000", "10.22", "10000.00", "-0.22", "-215.30", "-2.11%"}));
    for (const QLabel *l : {b.dialog.lblPerShare, b.dialog.lblTotal, b.dialog.lblRate})
        QCOMPARE(colourOf(l), kGreen);
    b.quote(11.00);
    b.dialog.Timer1Timer();

    b.trade(1, "1000", "12.00");
    QCOMPARE(b.listRow(1), QStringList({"1", "卖出", today, "1000", "12", "2.5"}));
    // The timer refreshes by itself once a second.
    QTRY_COMPARE_WITH_TIMEOUT(b.dialog.lblTotal->text(), QStringLiteral("1754.70"), 10000);
    QCOMPARE(b.figures(), QStringList({"浦发银行", "11.00", "0", "-", "-", "-", "1754.70", "-"}));
    // With nothing held the gain is unset, so the red from the last refresh stays.
    QCOMPARE(colourOf(b.dialog.lblTotal), kRed); // colours stay as they were

    // The store keeps the market-prefixed code, 0 or 1 for the type, an ISO date and the share
    // count as a real number.
    const QStringList stored = b.store.column(
        "SELECT Code || '|' || [Type] || '|' || AddDate || '|' || [Count] || '|' || Price || '|' || Charge "
        "FROM StockAmount ORDER BY ID");
    const QString iso = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(stored,
             QStringList({"0600000|0|" + iso + "|1000.0|10.2|1.5", "0600000|1|" + iso + "|1000.0|12.0|2.5"}));
}

void TestProfit::dialogRefusesInputAndWritesNothing()
{
    Bench b;
    // The catcher collects the message boxes so the refusals do not block the test.
    ModalCatcher catcher;
    b.trade(0, "0", "10.20");
    b.trade(0, "100", "0");
    b.dialog.sEdit1->setText("100");
    b.dialog.sCalcEdit1->setText("");
    // The third refusal goes through sButton1Click with an empty price and gives the price message
    // as well.
    b.dialog.sButton1Click(1);
    QCOMPARE(catcher.texts(),
             QStringList({"股数不能为空或小于等于0!", "价格不能小于等于0!", "价格不能小于等于0!"}));
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("提示"));
    // Nothing refused reaches the store or the list.
    QCOMPARE(b.store.column("SELECT COUNT(*) FROM StockAmount"), QStringList{"0"});
    QCOMPARE(b.dialog.sListView1->topLevelItemCount(), 0);

    // The shares box takes digits only.
    b.dialog.sEdit1->clear();
    QTest::keyClicks(b.dialog.sEdit1, "1a-2.5");
    // Letters, the minus sign and the point are dropped as they are typed, so "1a-2.5" becomes
    // 125.
    QCOMPARE(b.dialog.sEdit1->text(), QStringLiteral("125"));
}

void TestProfit::dialogChangesAndDeletes()
{
    Bench b;
    ModalCatcher catcher;
    b.trade(0, "1000", "10.20");
    b.trade(0, "500", "9.80");
    b.trade(1, "200", "11.00");
    QCOMPARE(b.dialog.sListView1->topLevelItemCount(), 3);

    // Clicking a row loads it into the inputs.
    QTreeWidget *list = b.dialog.sListView1;
    // The dialog is shown so that a click on the list hits a real row.
    b.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.dialog));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(2)).center());
    QCOMPARE(b.dialog.sComboBox1->currentText(), QStringLiteral("卖出"));
    QCOMPARE(b.dialog.sEdit1->text(), QStringLiteral("200"));
    // The stored 11.00 comes back into the input as 11.
    QCOMPARE(b.dialog.sCalcEdit1->text(), QStringLiteral("11"));
    QCOMPARE(b.dialog.sCalcEdit2->text(), QStringLiteral("2.5"));

    // 修改 writes the selected row.
    list->setCurrentItem(list->topLevelItem(1));
    b.dialog.sComboBox1->setCurrentIndex(0);
    b.dialog.sDateEdit1->setDate(QDate(2024, 3, 8));
    b.dialog.sEdit1->setText("600");
    b.dialog.sCalcEdit1->setText("9.90");
    b.dialog.sCalcEdit2->setText("1.2");
    QTest::mouseClick(b.dialog.sButton1, Qt::LeftButton);
    // The list shows dates as yyyy/MM/dd and the price as typed, 9.90, while the store below keeps
    // 9.9 and an ISO date.
    QCOMPARE(b.listRow(1), QStringList({"1", "买入", "2024/03/08", "600", "9.90", "1.2"}));
    // IdOf gives the store ID a list item stands for, so the check reads exactly the row that was
    // changed.
    const qint64 id = TFormIncome::IdOf(list->topLevelItem(1));
    QCOMPARE(
        b.store.column("SELECT [Type] || '|' || AddDate || '|' || [Count] || '|' || Price || '|' || Charge "
                       "FROM StockAmount WHERE ID=?",
                       {id}),
        QStringList{"0|2024-03-08|600.0|9.9|1.2"});

    // Delete leaves the numbers as they are.
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mouseClick(b.dialog.sButton2, Qt::LeftButton);
    QCOMPARE(list->topLevelItemCount(), 2);
    // The remaining first row keeps its number 1.
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    QCOMPARE(b.store.column("SELECT COUNT(*) FROM StockAmount"), QStringList{"2"});

    // Reopened, the calculator lists what is stored.
    TFormIncome again;
    again.FCode = QStringLiteral("0600000");
    again.Init();
    QCOMPARE(again.sListView1->topLevelItemCount(), 2);
    QCOMPARE(again.sListView1->topLevelItem(0)->text(TFormIncome::DateColumn), QStringLiteral("2024/03/08"));

    // Nothing selected: nothing deleted.
    list->setCurrentItem(nullptr);
    list->clearSelection();
    QTest::mouseClick(b.dialog.sButton2, Qt::LeftButton);
    // With no selection, delete only shows an information box and the store still has both rows.
    QCOMPARE(catcher.texts(), QStringList{"请选择要删除的记录!"});
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Information);
    QCOMPARE(b.store.column("SELECT COUNT(*) FROM StockAmount"), QStringList{"2"});

    // 修改 without a selected row changes nothing.
    QTest::mouseClick(b.dialog.sButton1, Qt::LeftButton);
    // Only the store count is checked here; it stays at 2.
    QCOMPARE(b.store.column("SELECT COUNT(*) FROM StockAmount"), QStringList{"2"});
}

void TestProfit::feeRateFollowsTheType()
{
    TFormIncome dialog;
    // The combo box only takes the arrow keys once the dialog is shown and focused.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.sComboBox1->setFocus();
    QTest::keyClick(dialog.sComboBox1, Qt::Key_Down);
    QCOMPARE(dialog.sComboBox1->currentText(), QStringLiteral("卖出"));
    // Picking a sell sets the fee to 2.5, and going back to a buy restores 1.5.
    QCOMPARE(dialog.sCalcEdit2->text(), QStringLiteral("2.5"));
    QTest::keyClick(dialog.sComboBox1, Qt::Key_Up);
    QCOMPARE(dialog.sCalcEdit2->text(), QStringLiteral("1.5"));
}

void TestProfit::noPriceYetKeepsTheFigures()
{
    Bench b;
    b.trade(0, "1000", "10.20");
    b.dialog.Timer1Timer(); // the watch-list row has no price yet
    // With no price for the code, the timer leaves the labels as they started: name and price
    // empty, and the rest 0.
    QCOMPARE(b.figures(), QStringList({"", "", "0", "0", "0", "0", "0", "0"}));
    b.quote(11.00);
    b.dialog.Timer1Timer();
    // Once a price arrives, the figures follow the same worked example as in compute.
    QCOMPARE(b.dialog.lblTotal->text(), QStringLiteral("784.70"));
}

// A full application object is needed because this test builds and clicks widgets.
QTEST_MAIN(TestProfit)
#include "test_profit.moc"
