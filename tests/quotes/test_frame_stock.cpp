// The watch-list panel in a plain window, on a temporary store, fed from the fixture server.
#include "alert_book.h"
#include "alert_dialogs.h"
#include "alert_notifier.h"
#include "app_flags.h"
#include "edit_ex.h"
#include "form_income.h"
#include "frame_stock.h"
#include "frame_test_support.h"
#include "messages.h"
#include "modal_catcher.h"
#include "quotes_test_support.h"
#include "records.h"
#include "shell.h"
#include "stock_thread.h"
#include "watch_codes.h"
#include "worker_registry.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace quotes_test;

namespace
{

// The built-in rows, in shown order: three futures names, then three index codes.
const QStringList kBuiltIn = {"美原油", "美黄金", "伦铜", "0000001", "1399001", "1399006"};
// The stock feed path names only the index codes; futures are asked for at kFuturesTarget.
const QByteArray kBuiltInFeed = "/data/feed/0000001,1399001,1399006,money.api?11111";
// Records each notification as "title:body" instead of reaching a desktop service.
struct RecordingNotifier : AlertNotifier {
    QStringList texts;
    void Notify(const QString &title, const QString &body) override { texts << title + ":" + body; }
};

// Gray marks a flat change, green a fall and red a rise, as coloursBySign checks.
const QColor kGray(0x80, 0x80, 0x80), kGreen(0x00, 0x80, 0x00), kRed(0xFF, 0x00, 0x00);

} // namespace

class TestFrameStock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadsRowsAndShowsQuotes();
    void unknownFuturesContractKeepsOnlyItsRow();
    void addStoresQuoteCodes();
    void refusedCodes_data();
    void refusedCodes();
    void deletedCodeIsNoLongerRequested();
    void builtInRowsCannotBeDeleted();
    void coloursBySign();
    void leftClickOpensPages();
    void rightClickSelectsAndShowsTheMenu();
    void searchAndProfit();
    void withoutStoreShowsTheFutures();
    void alertFiresOnceFlashesAndPopsUp();
    void alertDialogsSetListAndRemove();

private:
    QStringList codesOfRows() const;
    QTreeWidgetItem *row(const QString &code) const { return m_frame->GetItem(code); }
    void add(const QString &text);
    void post(const QString &code, double price, double percent);
    void waitForQuotes();

    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<QWidget> m_window;
    TFrameStock *m_frame = nullptr;
    // m_opened and m_searched record what the panel hands to the Shell hooks set up in init.
    QStringList m_opened;
    QStringList m_searched;
};

void TestFrameStock::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    useServer(*m_srv);
    // Any path without a route, whatever codes it lists, gets the same money-feed fixture.
    m_srv->route(kFuturesTarget, fixtureReply("sina/futures_good.txt"));
    m_srv->setFallback(fixtureReply("netease/money_feed_watch.js"));
    // Each test starts from its own temporary store, holding only what Init writes.
    m_store = std::make_unique<TempStore>();

    m_opened.clear();
    m_searched.clear();
    // These hooks capture this, so cleanup resets them to null.
    Shell().navigateHome = [this](const QString &address) { m_opened << address; };
    Shell().searchStock = [this](const QString &code) { m_searched << code; };

    m_window = std::make_unique<QWidget>();
    m_window->resize(235, 420);
    m_frame = new TFrameStock(m_window.get());
    m_frame->setGeometry(0, 0, 235, 420);
    // The panel is also made the global FrameStock before Init runs.
    FrameStock = m_frame;
    m_frame->Init();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestFrameStock::cleanup()
{
    // The following check confirms that the Quotes worker slot was emptied.
    m_window.reset(); // the panel stops its worker
    QCOMPARE(RegisteredWorker(WorkerSlot::Quotes), nullptr);
    Shell().navigateHome = nullptr;
    Shell().searchStock = nullptr;
    m_store.reset();
    m_srv.reset();
}

QStringList TestFrameStock::codesOfRows() const
{
    QStringList codes;
    // Codes are read from the tree's top-level items in display order.
    for (int i = 0; i < m_frame->sListView2->topLevelItemCount(); ++i)
        codes << TFrameStock::CodeOf(m_frame->sListView2->topLevelItem(i));
    return codes;
}

// Goes through the edit box and the add button, the same path a user takes.
void TestFrameStock::add(const QString &text)
{
    m_frame->edtEx->setText(text);
    QTest::mouseClick(m_frame->sBitBtn6, Qt::LeftButton);
}

// Builds a quote event as the worker would, named "名" plus the code. sendEvent is synchronous, so
// the row is updated when post returns.
void TestFrameStock::post(const QString &code, double price, double percent)
{
    TMessageEvent e(WM_STOCK_QUOTES, 0, std::make_unique<TStockQuote>());
    TStockQuote *q = e.Record<TStockQuote>();
    q->Code = code;
    q->Name = QStringLiteral("名") + code;
    q->Price = price;
    q->Percent = percent;
    QCoreApplication::sendEvent(m_frame, &e);
}

// The name of index 1399006 taking its text serves as the sign that the feed reply has been
// applied.
void TestFrameStock::waitForQuotes()
{
    QTRY_COMPARE_WITH_TIMEOUT(row("1399006")->text(TFrameStock::NameColumn), QStringLiteral("创业板指"),
                              5000);
}

void TestFrameStock::loadsRowsAndShowsQuotes()
{
    // The rows, the shared watch list and the store all start from the six built-in codes.
    QCOMPARE(codesOfRows(), kBuiltIn);
    QCOMPARE(WatchCodes().Snapshot(), kBuiltIn);
    QCOMPARE(m_frame->sListView2->headerItem()->text(0), QStringLiteral("名称"));
    QCOMPARE(m_frame->sListView2->columnWidth(TFrameStock::PriceColumn), 60);

    // StartQuotes returns its worker, which is registered in the Quotes slot.
    TStockThread *worker = m_frame->StartQuotes();
    QCOMPARE(RegisteredWorker(WorkerSlot::Quotes), worker);
    waitForQuotes();

    const QTreeWidgetItem *oil = row("美原油");
    QCOMPARE(oil->text(0), QStringLiteral("美原油"));
    QCOMPARE(oil->text(1), QStringLiteral("62.35"));
    QCOMPARE(oil->text(2), QStringLiteral("-0.45%"));
    // -0.45% is negative, so it is green.
    QCOMPARE(oil->foreground(2).color(), kGreen);
    const QTreeWidgetItem *sh = row("0000001");
    QCOMPARE(sh->text(0), QStringLiteral("上证指数"));
    QCOMPARE(sh->text(1), QStringLiteral("3000.12"));
    QCOMPARE(sh->text(2), QStringLiteral("0.00%"));
    // 0.00% is flat, so it is gray.
    QCOMPARE(sh->foreground(0).color(), kGray);
    QCOMPARE(row("1399006")->text(2), QStringLiteral("2.15%"));
    QCOMPARE(row("1399006")->foreground(1).color(), kRed);
    // Each cycle asks for futures first, then the stock feed.
    QCOMPARE(targetsOf(*m_srv).mid(0, 2), QStringList({kFuturesTarget, kBuiltInFeed}));
}

// Sina answers "" for a contract it does not know: that row keeps its value, the rest of the
// cycle, stock rows included, goes on.
void TestFrameStock::unknownFuturesContractKeepsOnlyItsRow()
{
    // This fixture answers empty for one contract; 美黄金 has been given 1300 and -1 beforehand, so
    // its row can be seen keeping them.
    m_srv->route(kFuturesTarget, fixtureReply("sina/futures_one_empty.txt"));
    post("美黄金", 1300, -1);
    m_frame->StartQuotes();
    waitForQuotes();
    QCOMPARE(row("0000001")->text(1), QStringLiteral("3000.12"));
    QCOMPARE(row("美原油")->text(1), QStringLiteral("62.35"));
    QCOMPARE(row("伦铜")->text(1), QStringLiteral("6280.00"));
    // Values are shown with two decimals: 1300 becomes "1300.00" and -1 becomes "-1.00%".
    QCOMPARE(row("美黄金")->text(1), QStringLiteral("1300.00"));
    QCOMPARE(row("美黄金")->text(2), QStringLiteral("-1.00%"));
    QCOMPARE(targetsOf(*m_srv).mid(0, 2), QStringList({kFuturesTarget, kBuiltInFeed}));
}

void TestFrameStock::addStoresQuoteCodes()
{
    // The catcher records message boxes instead of letting them block; valid adds show none.
    ModalCatcher catcher;
    add("600000");
    add("000001");
    QCOMPARE(catcher.boxes.size(), 0);
    // Stored codes gain a leading digit: "600000" becomes "0600000" and "000001" becomes
    // "1000001".
    QCOMPARE(codesOfRows(), kBuiltIn + QStringList({"0600000", "1000001"}));
    QCOMPARE(WatchCodes().Snapshot(), kBuiltIn + QStringList({"0600000", "1000001"}));
    QCOMPARE(m_store->column("SELECT Code FROM Stock ORDER BY rowid"),
             kBuiltIn + QStringList({"0600000", "1000001"}));
    // The name comes with the next quote cycle; until then the row shows its code in a light gray.
    QCOMPARE(row("0600000")->text(0), QStringLiteral("0600000"));
    QCOMPARE(row("0600000")->foreground(0).color(), TFrameStock::kWaitingColour);
    QVERIFY(!TFrameStock::HasQuote(row("0600000")));

    // A duplicate add shows a message and adds no row: 8 rows are the 6 built-ins plus 2.
    add("600000");
    QTRY_COMPARE(catcher.texts(), QStringList{"0600000已添加为自选股!"});
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("提示"));
    QCOMPARE(m_store->column("SELECT COUNT(*) FROM Stock WHERE Code=?", {"0600000"}), QStringList{"1"});
    QCOMPARE(m_frame->sListView2->topLevelItemCount(), 8);

    // The next cycle asks for the new codes and names them.
    m_frame->StartQuotes();
    QTRY_COMPARE_WITH_TIMEOUT(row("1000001")->text(0), QStringLiteral("平安银行"), 5000);
    // Added codes follow the index codes in the feed path, in the order they were added.
    QVERIFY(targetsOf(*m_srv).contains("/data/feed/0000001,1399001,1399006,0600000,1000001,money.api?11111"));
}

void TestFrameStock::refusedCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // "" and "60000" fail the length check. "60a000" and "-60000" are six characters long, so they
    // fail the digits check instead.
    QTest::newRow("empty") << ""
                           << "股票代码必须为六位数字!";
    QTest::newRow("five digits") << "60000"
                                 << "股票代码必须为六位数字!";
    QTest::newRow("a letter") << "60a000"
                              << "股票代码必须为数字!";
    QTest::newRow("a sign") << "-60000"
                            << "股票代码必须为数字!";
}

void TestFrameStock::refusedCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    ModalCatcher catcher;
    add(text);
    QTRY_COMPARE(catcher.texts(), QStringList{message});
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::NoIcon);
    QCOMPARE(codesOfRows(), kBuiltIn);
    // The store still holds only the six built-in rows.
    QCOMPARE(m_store->column("SELECT COUNT(*) FROM Stock"), QStringList{"6"});
}

void TestFrameStock::deletedCodeIsNoLongerRequested()
{
    add("600000");
    add("000001");
    m_frame->sListView2->setCurrentItem(row("0600000"));
    // N7 deletes the current row, removing it from the tree, the watch list and the store.
    m_frame->N7->trigger();
    QCOMPARE(row("0600000"), nullptr);
    QCOMPARE(WatchCodes().Snapshot(), kBuiltIn + QStringList{"1000001"});
    QCOMPARE(m_store->column("SELECT Code FROM Stock WHERE Code=?", {"0600000"}), QStringList{});

    m_frame->StartQuotes();
    QTRY_COMPARE_WITH_TIMEOUT(row("1000001")->text(0), QStringLiteral("平安银行"), 5000);
    // Request 1 is the first stock feed after the futures; it lists 1000001 but no longer 0600000.
    QCOMPARE(targetsOf(*m_srv).at(1),
             QStringLiteral("/data/feed/0000001,1399001,1399006,1000001,money.api?11111"));
}

void TestFrameStock::builtInRowsCannotBeDeleted()
{
    // Quotes are loaded first, so the refusal names the index: "1399001" appears as 深证成指.
    m_frame->StartQuotes();
    waitForQuotes();
    ModalCatcher catcher;
    m_frame->sListView2->setCurrentItem(row("美原油"));
    m_frame->N7->trigger();
    m_frame->sListView2->setCurrentItem(row("1399001"));
    m_frame->N7->trigger();
    QCOMPARE(catcher.texts(), QStringList({"美原油不能删除!", "深证成指不能删除!"}));
    QCOMPARE(catcher.boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(codesOfRows(), kBuiltIn);
    QCOMPARE(m_store->column("SELECT COUNT(*) FROM Stock"), QStringList{"6"});
}

void TestFrameStock::coloursBySign()
{
    add("600000");
    // Before any quote every row shows its stored code text in the waiting gray.
    for (const QString &code : codesOfRows()) {
        QCOMPARE(row(code)->text(0), code);
        QCOMPARE(row(code)->foreground(0).color(), TFrameStock::kWaitingColour);
    }
    post("0000001", 3000, 0);
    post("1399001", 9000, -0.5);
    post("1399006", 1900, 1);
    // -0.004 rounds to 0.00% and is expected in gray, like an exact 0.
    post("0600000", 10.5, -0.004); // shows 0.00%: flat
    post("0999999", 1, 1);         // no such row: dropped
    // Columns 0 to 2 all take the row's colour.
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(row("0000001")->foreground(c).color(), kGray);
        QCOMPARE(row("1399001")->foreground(c).color(), kGreen);
        QCOMPARE(row("1399006")->foreground(c).color(), kRed);
        QCOMPARE(row("0600000")->foreground(c).color(), kGray);
    }
    QCOMPARE(row("1399001")->text(2), QStringLiteral("-0.50%"));
    QCOMPARE(row("1399006")->text(1), QStringLiteral("1900.00"));
    QCOMPARE(row("0600000")->text(2), QStringLiteral("0.00%"));

    // A row changes colour with its change.
    post("1399001", 9000, 0.25);
    QCOMPARE(row("1399001")->foreground(0).color(), kRed);
}

void TestFrameStock::leftClickOpensPages()
{
    add("000001");
    QTreeWidget *list = m_frame->sListView2;
    // Clicking "1000001" opens the company page under the fixture server's base URL, with the code
    // written as sz000001.
    const QPoint user = list->visualItemRect(row("1000001")).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, user);
    QCOMPARE(m_opened, QStringList{m_srv->baseUrl() + "/realstock/company/sz000001/nc.shtml"});
    QCOMPARE(list->currentItem(), row("1000001"));

    // A futures row opens its fixed quote page, GC for 美黄金.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row("美黄金")).center());
    QCOMPARE(m_opened.last(), QStringLiteral("http://finance.sina.com.cn/futures/quotes/GC.shtml"));

    // The second click of a double click opens the stock's candlesticks, not the page again.
    QStringList charted;
    Shell().showKline = [&charted](const QString &code) { charted << code; };
    const qsizetype before = m_opened.size();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, user);
    // The double click adds no page but charts the full code, "1000001".
    QCOMPARE(m_opened.size(), before);
    QCOMPARE(charted, QStringList{"1000001"});
    // Futures have no candlesticks: their page opens again.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row("美黄金")).center());
    QCOMPARE(charted.size(), 1);
    QCOMPARE(m_opened.size(), before + 1);
    QCOMPARE(m_opened.last(), QStringLiteral("http://finance.sina.com.cn/futures/quotes/GC.shtml"));
    Shell().showKline = nullptr;

    // Below the rows nothing opens.
    const qsizetype count = m_opened.size();
    // A point 3 px above the viewport's bottom lies below every row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    QCOMPARE(m_opened.size(), count);
}

void TestFrameStock::rightClickSelectsAndShowsTheMenu()
{
    QTreeWidget *list = m_frame->sListView2;
    // A right click makes the row current and pops up pmStock; visibility is polled because the
    // menu shows through the event loop.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualItemRect(row("1399006")).center());
    QCOMPARE(list->currentItem(), row("1399006"));
    QTRY_VERIFY(m_frame->pmStock->isVisible());
    QCOMPARE(m_opened, QStringList{}); // the right button opens no page
    // The menu is closed before its actions are read, so the test does not stay inside it.
    m_frame->pmStock->close();
    const QList<QAction *> items = m_frame->pmStock->actions();
    // Eight actions, two of them separators.
    QCOMPARE(items.size(), 8);
    QCOMPARE(items.at(0)->text(), QStringLiteral("搜索"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("K线"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("计算赢亏"));
    QVERIFY(items.at(3)->isSeparator());
    QCOMPARE(items.at(4)->text(), QStringLiteral("提醒…"));
    QCOMPARE(items.at(5)->text(), QStringLiteral("提醒列表…"));
    QVERIFY(items.at(6)->isSeparator());
    QCOMPARE(items.at(7)->text(), QStringLiteral("删除"));
}

void TestFrameStock::searchAndProfit()
{
    add("000001");
    ModalCatcher catcher;
    QString profitCode;
    // The catcher calls onDialog for each modal dialog; here it reads the code given to the profit
    // form.
    catcher.onDialog = [&](QDialog *d) {
        if (auto *form = qobject_cast<TFormIncome *>(d))
            profitCode = form->FCode;
    };

    m_frame->sListView2->setCurrentItem(row("0000001"));
    // N9 searches and N8 computes profit; both refuse the index row with a message.
    m_frame->N9->trigger();
    m_frame->N8->trigger();
    QCOMPARE(catcher.texts(), QStringList({"只限自选股搜索!", "只限自选股计算赢亏!"}));
    QCOMPARE(catcher.boxes.at(1).icon, QMessageBox::Information);
    QCOMPARE(m_searched, QStringList{});

    m_frame->sListView2->setCurrentItem(row("1000001"));
    m_frame->N9->trigger();
    // Search gets the six-digit code without the leading market digit: "1000001" becomes "000001".
    QCOMPARE(m_searched, QStringList{"000001"});
    // K线 takes the quote code, market and all; the built-in index row has one too.
    QStringList charted;
    Shell().showKline = [&charted](const QString &code) { charted << code; };
    // NKline gets the full code for stocks and indexes; the futures row is refused with a message.
    m_frame->NKline->trigger();
    m_frame->sListView2->setCurrentItem(row("0000001"));
    m_frame->NKline->trigger();
    m_frame->sListView2->setCurrentItem(row("美黄金"));
    m_frame->NKline->trigger();
    Shell().showKline = nullptr;
    QCOMPARE(charted, QStringList({"1000001", "0000001"}));
    QCOMPARE(catcher.texts().last(), QStringLiteral("只限股票和指数查看K线!"));
    m_frame->sListView2->setCurrentItem(row("1000001"));
    m_frame->N8->trigger();
    // The profit form gets the full code, market digit included.
    QCOMPARE(profitCode, QStringLiteral("1000001"));

    // The search button searches for the code in the box, if it is one.
    m_frame->edtEx->setText("600000");
    QTest::mouseClick(m_frame->sBitBtn1, Qt::LeftButton);
    QCOMPARE(m_searched.last(), QStringLiteral("600000"));
    // A four-digit code fails the same six-digit check as the add button, and no search is made.
    m_frame->edtEx->setText("6000");
    QTest::mouseClick(m_frame->sBitBtn1, Qt::LeftButton);
    QCOMPARE(catcher.texts().last(), QStringLiteral("股票代码必须为六位数字!"));
    QCOMPARE(m_searched.size(), 2);
}

// A store that did not open still leaves the built-in futures, with their quotes.
void TestFrameStock::withoutStoreShowsTheFutures()
{
    // The panel goes first, then the store. A TMyDm that was never opened replaces the global MyDm
    // only while Init runs.
    m_window.reset();
    m_store.reset();
    TMyDm closed;
    TMyDm *const previous = MyDm;
    MyDm = &closed;
    m_window = std::make_unique<QWidget>();
    m_frame = new TFrameStock(m_window.get());
    FrameStock = m_frame;
    m_frame->Init();
    MyDm = previous;
    // With no store, only the three futures rows are loaded.
    QCOMPARE(codesOfRows(), QStringList({"美原油", "美黄金", "伦铜"}));
    m_frame->StartQuotes();
    QTRY_VERIFY_WITH_TIMEOUT(TFrameStock::HasQuote(row("美原油")), 5000);
}

void TestFrameStock::alertFiresOnceFlashesAndPopsUp()
{
    add("600000");
    RecordingNotifier notifier;
    m_frame->SetAlertNotifier(&notifier);
    QStringList popups;
    Shell().showPopupMessage = [&](const QString &text) { popups << text; };
    // PopupEnabled is a global switch for the pop-up message.
    PopupEnabled = true;

    // The first quote at 9.8 is below the bound set next; 10.1 then crosses it.
    post("0600000", 9.8, -1);
    // Only the upper bound is set; the lower bound and the change bound are left empty.
    m_frame->Alerts().SetBounds("0600000", 10.0, std::nullopt, std::nullopt);
    post("0600000", 10.1, 1.2);
    // The text is the name, the code without its market digit, the price and the change, then the
    // bound that was reached.
    const QString text = QStringLiteral("名0600000(600000) 价格 10.10 (1.20%)，到达提醒 价格 ≥ 10.00");
    QCOMPARE(notifier.texts, QStringList({QStringLiteral("价格提醒:") + text}));
    QCOMPARE(popups, QStringList({text}));
    QVERIFY(TFrameStock::IsFlashing(row("0600000")));
    QTRY_COMPARE(row("0600000")->background(0).color(), TFrameStock::kFlashColour);
    // The flash ends within 5 s and leaves the background with no brush.
    QTRY_VERIFY_WITH_TIMEOUT(!TFrameStock::IsFlashing(row("0600000")), 5000);
    QCOMPARE(row("0600000")->background(0).style(), Qt::NoBrush);

    // Staying above tells nothing more; with pop-ups off only the notification is sent.
    post("0600000", 10.3, 1.5);
    QCOMPARE(notifier.texts.size(), 1);
    PopupEnabled = false;
    // Rearming the single alert makes it able to fire again: the drop to 9.9 then the rise to 10.2
    // cross the bound once more.
    m_frame->Alerts().Rearm(m_frame->Alerts().Alerts().at(0).id);
    post("0600000", 9.9, 0.1);
    post("0600000", 10.2, 1.1);
    QCOMPARE(notifier.texts.size(), 2);
    QCOMPARE(popups.size(), 1);
    Shell().showPopupMessage = nullptr;
}

void TestFrameStock::alertDialogsSetListAndRemove()
{
    add("600000");
    post("0600000", 9.8, -1);
    AlertBook &book = m_frame->Alerts();

    // Built directly with the book, the code, the name, the last price and a parent, so accept can
    // be driven without a modal loop.
    TFormAlert refused(book, "0600000", "名0600000", 9.8, m_frame);
    refused.chkAbove->setChecked(true);
    refused.edtAbove->setValue(9.0);
    refused.chkBelow->setChecked(true);
    refused.edtBelow->setValue(9.5);
    {
        ModalCatcher catcher;
        // An upper bound of 9.0 below a lower bound of 9.5 is refused, and nothing is added to the
        // book.
        refused.accept();
        QCOMPARE(catcher.texts(), QStringList({QStringLiteral("价格上限必须高于下限!")}));
    }
    QCOMPARE(book.AlertsFor("0600000").size(), 0);

    // From the row's menu: the dialog starts at the row's last price.
    m_frame->sListView2->setCurrentItem(row("0600000"));
    ModalCatcher catcher;
    double shownPrice = 0;
    catcher.onDialog = [&](QDialog *d) {
        auto *form = qobject_cast<TFormAlert *>(d);
        if (!form)
            return;
        shownPrice = form->edtAbove->value();
        form->chkAbove->setChecked(true);
        form->edtAbove->setValue(10.5);
        form->chkBelow->setChecked(true);
        form->edtBelow->setValue(9.5);
        form->chkChange->setChecked(true);
        form->accept();
    };
    // N10Click opens the dialog modally; onDialog fills it with 10.5 above, 9.5 below and the
    // change box, then accepts.
    m_frame->N10Click();
    // The upper-bound field starts at the last price posted for the row, 9.8.
    QCOMPARE(shownPrice, 9.8);
    // One accept stores three alerts, one per checked box, with kinds 1, 2 and 3 in ID order.
    QCOMPARE(book.AlertsFor("0600000").size(), 3);
    QCOMPARE(m_store->column("SELECT Kind FROM PriceAlert WHERE Code=? ORDER BY ID", {"0600000"}),
             QStringList({"1", "2", "3"}));

    // The list form takes a function that maps each code to the name it shows.
    TFormAlertList list(book, [](const QString &code) -> QString { return "名" + code; });
    QCOMPARE(list.lvAlerts->topLevelItemCount(), 3);
    QCOMPARE(list.lvAlerts->topLevelItem(0)->text(0), QStringLiteral("名0600000"));
    QCOMPARE(list.lvAlerts->topLevelItem(0)->text(1), QStringLiteral("价格 ≥ 10.50"));
    QCOMPARE(list.lvAlerts->topLevelItem(0)->text(2), QStringLiteral("等待"));
    list.lvAlerts->topLevelItem(1)->setSelected(true);
    // Removing the second row deletes the kind-2 alert from the store and keeps the other two.
    list.RemoveSelected();
    QCOMPARE(list.lvAlerts->topLevelItemCount(), 2);
    QCOMPARE(m_store->column("SELECT Kind FROM PriceAlert ORDER BY ID"), QStringList({"1", "3"}));
}

QTEST_MAIN(TestFrameStock)
#include "test_frame_stock.moc"
