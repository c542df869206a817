// The stock-pool panel with its browser pane, fed by the fixture server.
#include "edit_ex.h"
#include "fixture_server.h"
#include "frame_pool.h"
#include "living_test_support.h"
#include "pool_panel.h"
#include "shell.h"
#include "source_failure_line.h"
#include "stock_directory.h"
#include "web_test_support.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/quotes_test_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace quotes_test;

namespace
{

// Builds the full getpools target for a page and a pool type, including its fixed rnd and randNum
// values; fixture routes are matched against this whole string.
QByteArray pageTarget(int page, int pt)
{
    return QStringLiteral("/pool/getpools.asp?page=%1&sortid=1&sortby=-1&pt=%2&rnd=0.07817125229122018"
                          "&randNum=0.8103424118060823")
        .arg(page)
        .arg(pt)
        .toUtf8();
}

// The pool-card target for one code, with its fixed randNum.
QByteArray cardTarget(const char *code)
{
    return QByteArray("/pool/getPOOLforCode.asp?code=") + code + "&randNum=0.4303910918161875";
}

// The DDX script target for one code, with its fixed randNum.
QByteArray ddxTarget(const char *code)
{
    return QByteArray("/script/DDEscript_stock.asp?code=") + code + "&randNum=0.7606158492734951";
}

// Turns each recorded getpools request into "page/type". For example,
// "/pool/getpools.asp?page=2&...&pt=0&rnd=..." is cut at the first '&' to "...?page=2", and the
// part after '=' gives "2"; the text after "pt=" up to the next '&' gives "0", so the entry is
// "2/0".
QStringList pageRequests(const FixtureServer &srv)
{
    QStringList pages;
    for (const RecordedRequest &r : srv.requests())
        if (r.target.startsWith("/pool/getpools.asp"))
            pages
                << QString::fromUtf8(r.target).section(QLatin1Char('&'), 0, 0).section(QLatin1Char('='), 1) +
                       "/" + QString::fromUtf8(r.target).section("pt=", 1).section(QLatin1Char('&'), 0, 0);
    return pages;
}

// Every item text of a combo box, in order, for comparing the page choices.
QStringList texts(const QComboBox *box)
{
    QStringList t;
    for (int i = 0; i < box->count(); ++i)
        t << box->itemText(i);
    return t;
}

} // namespace

class TestFramePool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstPage();
    void listSaysWaitingEmptyOrWhy_data();
    void listSaysWaitingEmptyOrWhy();
    void pageButtons_data();
    void pageButtons();
    void pauseAndNewerRequestReplacesPending();
    void rowsOfAnEarlierRequestAreDropped();
    void poolTypeChoiceAsksForPage1();
    void rowClickShowsBothCards();
    void queryShowsCardsWithoutPrice();
    void cardsOfAnEarlierClickAreDropped();
    void stockWithoutCardsShowsNone();
    void searchMenuPassesTheSixDigits();
    void withoutStoreNoRows();

private:
    // The page delay defaults to 50 ms; tests that race requests pass their own value.
    void open(int pageDelayMs = 50);
    QTreeWidget *list() const { return m_frame->sListView5; }

    // One server, store and window per test; the window owns the panel, and m_frame only points
    // into it.
    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<QWidget> m_window;
    TFramePool *m_frame = nullptr;
};

void TestFramePool::initTestCase()
{
    UseTemporaryDataFolder();
    // The pool panel must be registered before MainPanelFactory can build it in open().
    RegisterPoolPanel();
}

void TestFramePool::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // Only the two DDX services point at the fixture server here.
    c.setServiceBase(Service::DdxPool, m_srv->baseUrl());
    c.setServiceBase(Service::DdxData, m_srv->baseUrl());
    living_test::UsePartsOnly(c); // the Parts' requests, as before the living sources
    TarselConfig::install(c);
    QVERIFY(living_test::PointLivingAt(m_srv->baseUrl()));
    // The exact page 1, type 0 target gets the three-row fixture; as the tests show, any other
    // getpools target, such as page 2, page 3 or type 2, falls through to the shorter route and
    // its one-row page.
    m_srv->route(pageTarget(1, 0), fixtureReply("ddx_pool/page_type0_p1.js"));
    m_srv->route("/pool/getpools.asp", fixtureReply("ddx_pool/page_type0_p2.js"));
    m_srv->route(cardTarget("SH600000"), fixtureReply("ddx_pool/card_SH600000.js"));
    m_srv->route(cardTarget("SZ000001"), fixtureReply("ddx_pool/card_SZ000001.js"));
    m_srv->route(ddxTarget("SH600000"), fixtureReply("ddx/ddx_SH600000.txt"));
    m_srv->route(ddxTarget("SZ000001"), fixtureReply("ddx/ddx_SZ000001.txt"));
    // A temporary store for the panel's data; withoutStoreNoRows drops it to test the panel
    // without one.
    m_store = std::make_unique<TempStore>();
    StockNames().Clear();
    // The name directory supplies the names the rows and cards show, such as 浦发银行 for SH600000.
    StockNames().Append(QStringList{"SH600000=浦发银行", "SZ000001=平安银行"});
}

void TestFramePool::cleanup()
{
    // Destroying the window destroys the panel, and the server goes only after that; the search
    // hook is cleared because searchMenuPassesTheSixDigits sets it to a lambda capturing a local.
    m_window.reset();
    m_frame = nullptr;
    m_srv.reset();
    m_store.reset();
    Shell().searchStock = nullptr;
}

// The panel as its tab builds it, in a shown window.
void TestFramePool::open(int pageDelayMs)
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 700);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds the panel as its tab does; the global FramePool must then point at the same object.
    QWidget *panel = MainPanelFactory(MainTab::Pool)(m_window.get());
    m_frame = qobject_cast<TFramePool *>(panel);
    QVERIFY(m_frame);
    QCOMPARE(FramePool, m_frame);
    // The delay is set before the window is shown.
    m_frame->SetPageDelay(pageDelayMs);
    m_window->show();
}

void TestFramePool::firstPage()
{
    open();
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 3; }));
    QCOMPARE(pageRequests(*m_srv), QStringList{"1/0"});
    // The fixture's recCount=61 gives three pages here; pageButtons changes it to 30 to get a
    // single page.
    QCOMPARE(texts(m_frame->sComboBox1), (QStringList{"1", "2", "3"}));
    QCOMPARE(m_frame->sComboBox1->currentIndex(), 0);

    QCOMPARE(m_frame->sComboBoxEx1->count(), 8);
    QCOMPARE(m_frame->sComboBoxEx1->currentText(), QStringLiteral("全部股池"));
    QCOMPARE(list()->columnCount(), 12);
    QCOMPARE(list()->headerItem()->text(3), QStringLiteral("进池时间"));
    const QTreeWidgetItem *row = list()->topLevelItem(0);
    QCOMPARE(row->text(0), QStringLiteral("主力增仓池"));
    QCOMPARE(row->text(2), QStringLiteral("浦发银行"));
    QCOMPARE(row->text(4), QStringLiteral("10.50"));
    QCOMPARE(row->text(5), QStringLiteral("3.46%"));
    // Numeric columns such as the price are right-aligned.
    QVERIFY(row->textAlignment(4) & Qt::AlignRight);
    // The browser pane is ready once its page has an element with id "info".
    QVERIFY(WaitUntil(
        [&] { return RunJs(m_frame->MyWeb, "document.getElementById('info') !== null").toBool(); }));
}

void TestFramePool::listSaysWaitingEmptyOrWhy_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line"); // empty: hidden
    QTest::newRow("rows") << false << fixtureBytes("ddx_pool/page_type0_p1.js") << 3 << "";
    // A reply that parses but holds no stocks shows "无数据" instead of leaving the line hidden.
    QTest::newRow("no stocks") << false << QByteArray("poolCallback();\nvar recCount=0;") << 0 << "无数据";
    // With the server stopped, the connection is refused and the line names the DdxPool service.
    QTest::newRow("refused host") << true << QByteArray() << 0 << "数据源无响应: DdxPool (拒绝连接)";
}

void TestFramePool::listSaysWaitingEmptyOrWhy()
{
    QFETCH(bool, refused);
    QFETCH(QByteArray, body);
    QFETCH(int, rows);
    QFETCH(QString, line);
    if (refused)
        m_srv->stop();
    else
        m_srv->route(pageTarget(1, 0), FixtureReply{.body = body, .delayMs = 300});
    open();
    QCOMPARE(m_frame->StateLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(m_frame->StateLine->isVisible());
    if (line.isEmpty()) {
        QVERIFY(WaitUntil([&] { return m_frame->StateLine->isHidden(); }));
    } else {
        QVERIFY(WaitUntil([&] { return m_frame->StateLine->PlainText() == line; }));
        QVERIFY(m_frame->StateLine->isVisible());
    }
    QCOMPARE(list()->topLevelItemCount(), rows);
    // After a refusal there is no server left to answer a next page.
    if (refused)
        return;
    // The next page waits again, its old rows gone.
    m_frame->LoadPoolPage(2);
    QCOMPARE(m_frame->StateLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(m_frame->StateLine->isVisible());
    QVERIFY(WaitUntil([&] { return m_frame->StateLine->isHidden(); }));
    QCOMPARE(list()->topLevelItemCount(), 1);
}

void TestFramePool::pageButtons_data()
{
    QTest::addColumn<QByteArray>("firstReply");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("requested"); // empty: the button does nothing
    QTest::addColumn<int>("selected");

    const QByteArray threePages = fixtureBytes("ddx_pool/page_type0_p1.js");
    QByteArray onePage = threePages;
    // The same page 1 reply with 30 records, so there is only one page and the next and last
    // buttons have nowhere to go.
    onePage.replace("recCount=61;", "recCount=30;");
    QTest::newRow("上一页 on the first page") << threePages << "上一页"
                                              << "" << 0;
    QTest::newRow("首页 on the first page") << threePages << "首页"
                                            << "" << 0;
    QTest::newRow("尾页 with one page") << onePage << "尾页"
                                        << "" << 0;
    QTest::newRow("下一页 with one page") << onePage << "下一页"
                                          << "" << 0;
    QTest::newRow("下一页") << threePages << "下一页"
                            << "2/0" << 1;
    QTest::newRow("尾页") << threePages << "尾页"
                          << "3/0" << 2;
}

void TestFramePool::pageButtons()
{
    QFETCH(QByteArray, firstReply);
    QFETCH(QString, button);
    QFETCH(QString, requested);
    QFETCH(int, selected);
    m_srv->route(pageTarget(1, 0), FixtureReply{.body = firstReply});
    open();
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 3; }));

    // Buttons are found by caption, and every one that matches is clicked.
    QPushButton *buttons[] = {m_frame->sButton1, m_frame->sButton2, m_frame->sButton3, m_frame->sButton4};
    for (QPushButton *b : buttons)
        if (b->text() == button)
            QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(m_frame->sComboBox1->currentIndex(), selected);
    if (requested.isEmpty()) {
        QVERIFY(!m_frame->PagePending());
        // 150 ms is well past the 50 ms page delay, so a request the button had queued would have
        // been sent by now.
        Pause(150);
        QCOMPARE(pageRequests(*m_srv), QStringList{"1/0"});
        QCOMPARE(list()->topLevelItemCount(), 3); // not even cleared
        return;
    }
    // A page request clears the list at once, before any reply.
    QCOMPARE(list()->topLevelItemCount(), 0);
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 1; }));
    QCOMPARE(pageRequests(*m_srv), (QStringList{"1/0", requested}));
    QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("SH601398"));
    // A later page's count leaves the box as it is.
    QCOMPARE(m_frame->sComboBox1->currentIndex(), selected);
    QCOMPARE(m_frame->sComboBox1->count(), 3);
}

// A 400 ms page delay leaves room to replace a queued request before it is sent.
void TestFramePool::pauseAndNewerRequestReplacesPending()
{
    open(400);
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 3; }));
    m_frame->LoadPoolPage(2);
    QCOMPARE(list()->topLevelItemCount(), 0);
    Pause(100);
    // At 100 ms page 2 is still waiting out the delay; asking for page 3 replaces it, so page 2 is
    // never requested.
    m_frame->LoadPoolPage(3); // during the pause: replaces page 2
    QVERIFY(m_frame->PagePending());
    QCOMPARE(pageRequests(*m_srv), QStringList{"1/0"});
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 1; }));
    // 500 ms more lets both delays run out, proving no late page 2 request follows.
    Pause(500);
    QCOMPARE(pageRequests(*m_srv), (QStringList{"1/0", "3/0"}));
    QCOMPARE(list()->topLevelItemCount(), 1);
}

void TestFramePool::rowsOfAnEarlierRequestAreDropped()
{
    // Page 1 answers only after 800 ms and there is no page delay, so page 2's reply overtakes it.
    m_srv->route(pageTarget(1, 0),
                 FixtureReply{.body = fixtureBytes("ddx_pool/page_type0_p1.js"), .delayMs = 800});
    open(0);
    m_frame->LoadPoolPage(2); // while page 1 is still on its way
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 1; }));
    QVERIFY(WaitUntil([&] { return m_srv->requests().size() == 2; }));
    // 1200 ms covers page 1's 800 ms delay; its rows must not replace page 2's row.
    Pause(1200); // page 1's reply has arrived by now
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(1), QStringLiteral("SH601398"));
}

void TestFramePool::poolTypeChoiceAsksForPage1()
{
    open();
    QVERIFY(WaitUntil([&] { return m_frame->sComboBox1->count() == 3; }));
    m_frame->sComboBoxEx1->setCurrentIndex(2);
    // QComboBox::setCurrentIndex does not emit activated, which only user interaction does, so the
    // signal is emitted by hand as a user's choice would.
    Q_EMIT m_frame->sComboBoxEx1->activated(2);
    // The page choices empty at once while the new type's page 1 is requested.
    QCOMPARE(m_frame->sComboBox1->count(), 0);
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 1; }));
    // Choosing type 2 asks for page 1 with pt=2.
    QCOMPARE(pageRequests(*m_srv), (QStringList{"1/0", "1/2"}));
    QCOMPARE(texts(m_frame->sComboBox1), (QStringList{"1", "2", "3"}));
}

void TestFramePool::rowClickShowsBothCards()
{
    open();
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 3; }));
    const QRect r = list()->visualItemRect(list()->topLevelItem(0));
    // Press and release at the centre of the first row, as a real click would.
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, r.center());
    QVERIFY(
        WaitUntil([&] { return !m_frame->ListCardHtml().isEmpty() && !m_frame->InfoCardHtml().isEmpty(); }));
    QVERIFY(m_frame->ListCardHtml().contains(
        "<TD>DDX强势池</TD><TD>2010-03-09 09:45</TD><TD>9.80</TD><TD>7.14%</TD>"));
    QVERIFY(m_frame->InfoCardHtml().contains("代码:SH600000"));
    QVERIFY(m_frame->InfoCardHtml().contains("名称:浦发银行"));
    QVERIFY(m_frame->InfoCardHtml().contains("最新价:10.50"));
    // Both side by side in the pane's document.
    QVERIFY(WaitUntil([&] {
        return RunJs(m_frame->MyWeb, "document.getElementById('info').innerHTML")
                   .toString()
                   .contains("最新价:10.50") &&
               RunJs(m_frame->MyWeb, "document.getElementById('list').innerHTML")
                   .toString()
                   .contains("DDX强势池");
    }));
    // The last request must be one of the card or DDX requests.
    QCOMPARE(m_srv->requests().last().target.startsWith("/pool/") ||
                 m_srv->requests().last().target.startsWith("/script/"),
             true);
}

void TestFramePool::queryShowsCardsWithoutPrice()
{
    open();
    // Only six digits are typed; the panel resolves them to SZ000001, and with no price known the
    // info card's price cell stays empty.
    m_frame->MyEdit1->setText("000001");
    QTest::mouseClick(m_frame->sButton5, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return m_frame->InfoCardHtml().contains("代码:SZ000001"); }));
    QVERIFY(m_frame->InfoCardHtml().contains("最新价:</td>"));
    QVERIFY(WaitUntil([&] { return m_frame->ListCardHtml().contains("2010-02-01 14:02"); }));
    QVERIFY(WaitForRequest(*m_srv, cardTarget("SZ000001")));
    QVERIFY(WaitForRequest(*m_srv, ddxTarget("SZ000001")));
}

void TestFramePool::cardsOfAnEarlierClickAreDropped()
{
    // Both of SZ000001's replies are held for 600 ms, so the later click on SH600000 is answered
    // first.
    m_srv->route(ddxTarget("SZ000001"),
                 FixtureReply{.body = fixtureBytes("ddx/ddx_SZ000001.txt"), .delayMs = 600});
    m_srv->route(cardTarget("SZ000001"),
                 FixtureReply{.body = fixtureBytes("ddx_pool/card_SZ000001.js"), .delayMs = 600});
    open();
    m_frame->ShowStockCards("SZ000001", "1.00");
    m_frame->ShowStockCards("SH600000", "2.00");
    QVERIFY(WaitUntil([&] { return m_frame->InfoCardHtml().contains("代码:SH600000"); }));
    QVERIFY(WaitForRequest(*m_srv, ddxTarget("SZ000001")));
    // 900 ms is past SZ000001's delay; its late cards must not overwrite SH600000's.
    Pause(900);
    QVERIFY(m_frame->InfoCardHtml().contains("最新价:2.00"));
    QVERIFY(!m_frame->ListCardHtml().contains("2010-02-01"));
}

void TestFramePool::stockWithoutCardsShowsNone()
{
    open();
    m_frame->ShowStockCards("SH600000", "2.00");
    QVERIFY(
        WaitUntil([&] { return !m_frame->ListCardHtml().isEmpty() && !m_frame->InfoCardHtml().isEmpty(); }));
    // SZ000001 now answers 404 with empty bodies on both routes.
    m_srv->route(ddxTarget("SZ000001"), FixtureReply{.status = 404, .body = ""});
    m_srv->route(cardTarget("SZ000001"), FixtureReply{.status = 404, .body = ""});
    m_frame->ShowStockCards("SZ000001", "1.00");
    QVERIFY(WaitForRequest(*m_srv, ddxTarget("SZ000001")));
    QVERIFY(WaitForRequest(*m_srv, cardTarget("SZ000001")));
    Pause(300);
    // Failed card requests blank both cards instead of leaving the previous stock's cards in view.
    QCOMPARE(m_frame->ListCardHtml(), QString());
    QCOMPARE(m_frame->InfoCardHtml(), QString());
}

void TestFramePool::searchMenuPassesTheSixDigits()
{
    QString searched;
    // The hook captures a local by reference; cleanup clears it before the local is gone.
    Shell().searchStock = [&](const QString &code) { searched = code; };
    open();
    QVERIFY(WaitUntil([&] { return list()->topLevelItemCount() == 3; }));
    m_frame->N1Click(); // nothing selected: nothing
    QVERIFY(searched.isEmpty());
    // Row 1 is SZ000001, and the search hook receives only its six digits.
    list()->setCurrentItem(list()->topLevelItem(1));
    m_frame->N1Click();
    QCOMPARE(searched, QStringLiteral("000001"));
    QString charted;
    // This hook also captures a local, so it is cleared straight after the trigger.
    Shell().showKline = [&charted](const QString &code) { charted = code; };
    m_frame->NKline->trigger();
    Shell().showKline = nullptr;
    QCOMPARE(charted.right(6), QStringLiteral("000001"));
}

void TestFramePool::withoutStoreNoRows()
{
    // No store, and MyDm points at a closed instance; the scope guard puts the previous pointer
    // back even if a check returns early.
    m_store.reset();
    TMyDm *previous = MyDm;
    TMyDm closed;
    MyDm = &closed; // there, but not open
    const auto restore = qScopeGuard([previous] { MyDm = previous; });
    open();
    QVERIFY(WaitForRequest(*m_srv, pageTarget(1, 0)));
    Pause(200);
    QCOMPARE(list()->topLevelItemCount(), 0);
    // Without a readable store the pool-type box has no entries and the page reply adds no rows.
    QCOMPARE(m_frame->sComboBoxEx1->count(), 0);
    m_frame->ShowStockCards("SH600000", "1"); // pool names unreadable: no pool card, no crash
    QVERIFY(WaitUntil([&] { return !m_frame->InfoCardHtml().isEmpty(); }));
    // The panel is destroyed while MyDm still points at the local closed object, before that
    // object goes out of scope.
    m_window.reset();
}

QTEST_MAIN(TestFramePool)
#include "test_frame_pool.moc"
