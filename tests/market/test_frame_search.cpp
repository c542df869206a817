// The search panel with its two browsers, fed by the fixture server.
#include "config.h"
#include "edit_ex.h"
#include "fixture_server.h"
#include "frame_search.h"
#include "http_fetch.h"
#include "search_html.h"
#include "search_panel.h"
#include "shell.h"
#include "stock_directory.h"
#include "web_test_support.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/modal_catcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace quotes_test;

namespace
{

// Reads a file below TARSEL_FIXTURES_DIR whole. A missing file stops the entire test run with
// qFatal, so a route can never serve an empty body by accident.
QByteArray fixture(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return f.readAll();
}

// Steps are counted from 1, so hint(1) is the text for SearchStepCategories().at(0) and hint(7) is
// the text for at(6).
QString hint(int step)
{
    return SearchHintText(SearchStepCategories().at(step - 1));
}

// Returns the innerHTML of the page's 'hint' element, or an empty string while that element is
// absent. WaitUntil can then keep polling instead of failing on a null result.
QString pageHint(QWebEngineView *web)
{
    return RunJs(web, "(function(){var h=document.getElementById('hint');return h?h.innerHTML:'';})()")
        .toString();
}

// Reads the whole rendered body, so a test can look for text that should or should not have
// reached the page at all.
QString pageBody(QWebEngineView *web)
{
    return RunJs(web, "document.body.innerHTML").toString();
}

// The code of the search running on this thread (each search has a thread of its own).
thread_local QString searchedCode;

// Counts the body's children less one. The tests compare this count with the size of PageBlocks():
// 8 after a full search and 7 with injected sources.
int pageBlockCount(QWebEngineView *web)
{
    return RunJs(web, "document.body.children.length - 1").toInt();
}

} // namespace

// Each slot runs between init() and cleanup(), so every test gets a fresh server, store, window
// and hook.
class TestFrameSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openStockSearchBuildsPanelAndSearches();
    void engineTabs();
    void secondSearchDuringSeatsClearsThePage();
    void queryChecksTheCode();
    void withoutStoreOnlyTheResultTab();

private:
    // Builds the host window. A test then either calls OpenStockSearch, letting the hook build the
    // panel, or builds the panel itself from MainPanelFactory.
    void open();

    // Replaced in every init(), so routes and request counts never carry over from one test to the
    // next.
    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<QWidget> m_window;
    // Not owned: it points at m_window itself. The hook only builds a panel while it is set, that
    // is after open().
    QWidget *m_sheet = nullptr;
    // Not owned: the panel is added to m_sheet's layout, so it is destroyed with m_window.
    TFrameSearch *m_frame = nullptr;
    // Each MainTab the hook was asked to show, in call order.
    QList<int> m_shownTabs;
};

// Runs once for the binary. Registering the panel is what lets MainPanelFactory(MainTab::Search)
// build a TFrameSearch.
void TestFrameSearch::initTestCase()
{
    UseTemporaryDataFolder();
    RegisterSearchPanel();
}

void TestFrameSearch::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // Every service the search asks is pointed at the local server, so each reply comes from a
    // route set below.
    c.ownServiceBase = m_srv->baseUrl() + "/1/";
    c.publicSiteRoot = m_srv->baseUrl() + "/";
    c.setServiceBase(Service::DdxPool, m_srv->baseUrl());
    c.setServiceBase(Service::DdxData, m_srv->baseUrl());
    // The lists answer, with no records: nothing leaves this machine.
    for (Service s : {Service::NeteaseMarketData, Service::Jqka10, Service::Ifeng})
        c.setServiceBase(s, m_srv->baseUrl());
    // Installed once all bases are set. Routes added later need no reinstall, because the bases
    // name only the server's address.
    TarselConfig::install(c);
    // Empty lists in their callback-wrapped form, so the three trade tables render as empty tables
    // instead of failing.
    for (const char *kind : {"lhb", "nbjy", "dzjy"})
        m_srv->route(QByteArray("/hs/marketdata/service/") + kind + ".php",
                     FixtureReply{.body = R"(callback_1({"list":[]}))"});
    // The route keeps the doubled slash because the client asks for the path in that form.
    m_srv->route("//datacenter/Trade/Profit/", FixtureReply{.body = "<html><table></table></html>"});
    for (const char *group : {"jgzz", "gsdzz"})
        m_srv->route(QByteArray("/stock/longhubang/") + group + "_ajax.php",
                     FixtureReply{.body = R"(jsonp1342538668547({"data":[]}))"});
    // The query must match exactly, random-looking parameter included. The 400 ms delay keeps the
    // DDX card in flight long enough for the test to see the step-1 hint.
    m_srv->route("/script/DDEscript_stock.asp?code=SH600000&randNum=0.7606158492734951",
                 FixtureReply{.body = fixture("ddx/ddx_SH600000.txt"), .delayMs = 400});
    m_srv->route("/pool/getPOOLforCode.asp?code=SH600000&randNum=0.4303910918161875",
                 FixtureReply{.body = fixture("ddx_pool/card_SH600000.js")});
    // Only 600000 gets rumours. The bare path serves the no-rumours fixture for other queries,
    // such as Code=600001 in the second search.
    m_srv->route("/1/Search.aspx?Code=600000", FixtureReply{.body = fixture("search/rumours_600000.json")});
    m_srv->route("/1/Search.aspx", FixtureReply{.body = fixture("search/rumours_none.json")});
    // Pages for the two engines' address forms: with no code, and with 000001 or 600000 carrying
    // the market prefix.
    for (const char *page : {"/engine", "/engine/S/SZ000001", "/engine/S/SH600000"})
        ServeHtml(*m_srv, page, "<html><body>engine</body></html>");

    m_store = std::make_unique<TempStore>();
    // Engines on this machine only.
    QVERIFY(m_store->dm().ExecuteSql("DELETE FROM Search"));
    // [%] in each address takes the code. For 000001, engine 甲 loads /engine/S/SZ000001 with the
    // market prefix, while 乙 loads /engine?q=000001 with the bare code. IsAdd is 1 for 甲 and 0 for
    // 乙, which the panel's OList shows as "True","False".
    const QVariantList engines{QStringLiteral("甲"), QString(m_srv->baseUrl() + "/engine/S/[%]"),
                               QStringLiteral("乙"), QString(m_srv->baseUrl() + "/engine?q=[%]")};
    QVERIFY(m_store->dm().ExecuteSql("INSERT INTO Search (Title, Url, IsAdd) VALUES (?, ?, 1), (?, ?, 0)",
                                     engines));
    // Only SH600000 has a name, so the card for 600000 can show 名称:浦发银行.
    StockNames().Clear();
    StockNames().Append(QStringList{"SH600000=浦发银行"});

    // The main window's part of OpenStockSearch: make the tab active, build its panel once.
    m_shownTabs.clear();
    // Replaces the main window's behaviour for the test. Every call is recorded, but a panel is
    // built only on the first call that asks for one while a sheet exists. Later searches must
    // therefore reuse it.
    Shell().showMainTab = [this](MainTab tab, bool createPanel) {
        m_shownTabs << int(tab);
        if (createPanel && !m_frame && m_sheet) {
            m_frame = qobject_cast<TFrameSearch *>(MainPanelFactory(tab)(m_sheet));
            m_sheet->layout()->addWidget(m_frame);
            m_frame->show();
            m_frame->show();
        }
    };
}

void TestFrameSearch::cleanup()
{
    // The window goes first, taking the panel with it. The raw pointers are then cleared, and the
    // hook is emptied before the server and store are released.
    m_window.reset();
    m_frame = nullptr;
    m_sheet = nullptr;
    Shell().showMainTab = nullptr;
    m_srv.reset();
    m_store.reset();
}

// A shown window with the still empty sheet of the search tab.
void TestFrameSearch::open()
{
    // The window itself serves as the sheet. Its zero-margin vertical layout receives the panel.
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 700);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_sheet = m_window.get();
    m_window->show();
}

void TestFrameSearch::openStockSearchBuildsPanelAndSearches()
{
    open();
    // Goes through Shell().showMainTab, so the hook builds the panel and the search starts in it.
    OpenStockSearch("600000"); // as the watch list's "搜索" does
    QCOMPARE(m_shownTabs, QList<int>{int(MainTab::Search)});
    QVERIFY(m_frame);
    // The global FrameSearch has to point at the panel the hook just built.
    QCOMPARE(FrameSearch, m_frame);
    QCOMPARE(m_frame->edtEx->text(), QStringLiteral("600000"));

    // The first progress line shows while the DDX card is on its way.
    QVERIFY(WaitUntil([&] { return pageHint(m_frame->SearchWeb) == hint(1); }));
    // The panel's own hint reaches the done text first. The web page then catches up, which the
    // next wait checks separately.
    QVERIFY(WaitUntil([&] { return m_frame->PageHint() == SearchDoneText(); }, 15000));
    QVERIFY(WaitUntil([&] { return pageHint(m_frame->SearchWeb) == SearchDoneText(); }));

    const QStringList blocks = m_frame->PageBlocks();
    // Worked count: one DDX card, one pool card, one rumours block and five tables. The five
    // tables come from the empty list routes, so each equals SearchTableHtml of an empty string.
    QCOMPARE(blocks.size(), 8); // DDX and pool cards, rumours, five tables
    QVERIFY(blocks.at(0).contains("代码:SH600000"));
    QVERIFY(blocks.at(0).contains("名称:浦发银行"));
    QVERIFY(blocks.at(1).contains("股池类型"));
    QVERIFY(blocks.at(2).contains("日期：2012-07-20 09:30<br>浦发银行传将获大股东增持"));
    // Markup inside a rumour is escaped: "<b>" arrives as &lt;b&gt; and is not rendered as a tag.
    QVERIFY(blocks.at(2).contains("&lt;b&gt;优先股"));
    for (int i = 3; i < 8; ++i)
        QCOMPARE(blocks.at(i), SearchTableHtml(QString()));
    QCOMPARE(pageBlockCount(m_frame->SearchWeb), 8);
    QVERIFY(pageBody(m_frame->SearchWeb).contains("浦发银行传将获大股东增持"));
    // The rumours for 600000 were fetched exactly once for this search.
    QCOMPARE(RequestCount(*m_srv, "/1/Search.aspx?Code=600000"), 1);

    // A second search from another panel reuses the panel.
    TFrameSearch *first = m_frame;
    // The hook runs again, but m_frame is already set, so no second panel appears. The same panel
    // takes the new code and searches it.
    OpenStockSearch("600001");
    QCOMPARE(m_frame, first);
    QCOMPARE(m_sheet->findChildren<TFrameSearch *>().size(), 1);
    QCOMPARE(m_frame->edtEx->text(), QStringLiteral("600001"));
    QVERIFY(WaitUntil([&] { return m_frame->PageHint() == SearchDoneText(); }, 15000));
    QVERIFY(WaitForRequest(*m_srv, "/1/Search.aspx?Code=600001"));
}

void TestFrameSearch::engineTabs()
{
    open();
    // Built straight from the factory, without the hook, so the tests below start with no search
    // running.
    m_frame = qobject_cast<TFrameSearch *>(MainPanelFactory(MainTab::Search)(m_sheet));
    m_sheet->layout()->addWidget(m_frame);
    m_frame->show();
    QTabBar *tabs = m_frame->sTabControl1;
    // One result tab plus one tab per stored engine gives three tabs.
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("vavuv"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("甲"));
    QCOMPARE(m_frame->OList, (QStringList{"True", "False"}));

    // Empty code box: an engine tab opens nothing.
    tabs->setCurrentIndex(2);
    QVERIFY(m_frame->sPanel3->isVisible());
    QVERIFY(!m_frame->sPanel4->isVisible());
    // The pause gives a wrongly issued engine request time to arrive before the count is checked.
    Pause(300);
    QCOMPARE(RequestCount(*m_srv, "/engine?q="), 0);
    QVERIFY(!m_frame->MyWeb->url().toString().contains("engine"));

    m_frame->edtEx->setText("000001");
    tabs->setCurrentIndex(1);
    // Engine 甲 gets the code with the market prefix: 000001 becomes SZ000001.
    QVERIFY(WaitForPage(m_frame->MyWeb, m_srv->baseUrl() + "/engine/S/SZ000001"));
    tabs->setCurrentIndex(2);
    QVERIFY(WaitForPage(m_frame->MyWeb, m_srv->baseUrl() + "/engine?q=000001"));
    tabs->setCurrentIndex(0);
    QVERIFY(!m_frame->sPanel3->isVisible());
    QVERIFY(m_frame->sPanel4->isVisible());

    // A search from another panel opens the active engine tab too.
    tabs->setCurrentIndex(1);
    // With engine tab 1 active, a search started from another panel loads that engine's page and
    // also fills the result page.
    m_frame->Search("600000");
    QVERIFY(WaitForPage(m_frame->MyWeb, m_srv->baseUrl() + "/engine/S/SH600000"));
    QVERIFY(WaitUntil([&] { return m_frame->PageHint() == SearchDoneText(); }, 15000));
}

void TestFrameSearch::secondSearchDuringSeatsClearsThePage()
{
    open();
    m_frame = qobject_cast<TFrameSearch *>(MainPanelFactory(MainTab::Search)(m_sheet));
    m_sheet->layout()->addWidget(m_frame);
    m_frame->show();
    // Step 7 of the search for 600000 hangs in its fetch; the one for 000001 is answered at once.
    m_srv->route("/seat?code=600000", FixtureReply{.stall = true});
    m_srv->route("/seat?code=000001", FixtureReply{.body = "2012-07-20,000001,平安银行,1,2,3,4,5%,机构"});
    const QString base = m_srv->baseUrl();
    // The injected sources bypass the network for every step but the seats.
    SearchSources s;
    // ddxCard runs on the search's own thread and records the code without its two-letter market.
    // For example, "SH600000".mid(2) is "600000", so seatList on that thread asks for the right
    // code.
    s.ddxCard = [](const QString &m) {
        searchedCode = m.mid(2);
        return std::optional<QString>("<table><tr><td>卡片 " + m + "</td></tr></table>");
    };
    s.rumours = [](const QString &c) {
        return QStringLiteral(R"({"msg":[{"date":"d","msg":"传闻 %1"}]})").arg(c);
    };
    s.tradeList = [](int kind, const QString &q) {
        return QStringList{QStringLiteral("%1,%2").arg(q).arg(kind)};
    };
    s.stockMargin = [](const QString &c) { return QStringList{"融资," + c}; };
    // Fetched over HTTP, so the 600000 search blocks on the stalled route while the 000001 search
    // is answered at once.
    s.seatList = [base](const QString &, const QString &, int, const QString &) {
        return QStringList{HttpGetText(base + "/seat?code=" + searchedCode)};
    };
    m_frame->SetSources(s);

    m_frame->Search("600000");
    // Both waits are needed. The request must have reached the server, and the page must show the
    // step-7 hint, before the second search starts.
    QVERIFY(WaitForRequest(*m_srv, "/seat?code=600000"));
    QVERIFY(WaitUntil([&] { return pageHint(m_frame->SearchWeb) == hint(7); }));
    QVERIFY(pageBody(m_frame->SearchWeb).contains("卡片 SH600000"));

    QElapsedTimer clock;
    clock.start();
    // Must return within a second, so it cannot be waiting for the stalled fetch.
    m_frame->Search("000001");
    QVERIFY(clock.elapsed() < 1000); // the hanging fetch was aborted, not waited for
    // The panel's blocks and hint are emptied as soon as the new search begins.
    QCOMPARE(m_frame->PageBlocks(), QStringList());
    QCOMPARE(m_frame->PageHint(), QString());
    QVERIFY(WaitUntil([&] { return m_frame->PageHint() == SearchDoneText(); }, 15000));
    QVERIFY(WaitUntil([&] { return pageHint(m_frame->SearchWeb) == SearchDoneText(); }));
    // Gives any late output from the aborted search time to appear before the checks below.
    Pause(300);

    const QStringList blocks = m_frame->PageBlocks();
    // Worked count for the injected sources: one card, one rumours block, four lists and one seats
    // block make 7.
    QCOMPARE(blocks.size(), 7); // card, rumours, four lists, seats
    for (const QString &block : blocks)
        QVERIFY2(!block.contains("600000"), qPrintable(block));
    QVERIFY(blocks.last().contains("平安银行"));
    const QString body = pageBody(m_frame->SearchWeb);
    QVERIFY(!body.contains("600000"));
    QVERIFY(body.contains("卡片 SZ000001"));
    QCOMPARE(pageBlockCount(m_frame->SearchWeb), 7);
    // The stalled fetch was asked once and not asked again.
    QCOMPARE(RequestCount(*m_srv, "/seat?code=600000"), 1);
}

void TestFrameSearch::queryChecksTheCode()
{
    open();
    m_frame = qobject_cast<TFrameSearch *>(MainPanelFactory(MainTab::Search)(m_sheet));
    m_sheet->layout()->addWidget(m_frame);
    m_frame->show();
    // Collects the message boxes the panel opens instead of letting them block the test.
    ModalCatcher catcher;
    const int before = m_frame->SearchNumber();
    // A five-digit code is refused with one 提示 box, and the search counter stays at its value
    // before the click.
    m_frame->edtEx->setText("60000");
    QTest::mouseClick(m_frame->sButton1, Qt::LeftButton);
    QVERIFY(WaitUntil([&] { return catcher.boxes.size() == 1; }));
    QCOMPARE(catcher.boxes.first().title, QStringLiteral("提示"));
    QCOMPARE(m_frame->SearchNumber(), before);

    m_frame->edtEx->setText("600000");
    QTest::mouseClick(m_frame->sButton1, Qt::LeftButton);
    // A valid code raises the counter by one, and it does so synchronously within the click.
    QCOMPARE(m_frame->SearchNumber(), before + 1);
    QVERIFY(WaitUntil([&] { return m_frame->PageHint() == SearchDoneText(); }, 15000));
    // The valid search opened no further box.
    QCOMPARE(catcher.boxes.size(), 1);
}

void TestFrameSearch::withoutStoreOnlyTheResultTab()
{
    // Releases the store and sets MyDm to null, so the panel is built with no data module. The
    // scope guard restores MyDm even when a QVERIFY returns early.
    m_store.reset();
    TMyDm *previous = MyDm;
    MyDm = nullptr;
    auto restore = qScopeGuard([&] { MyDm = previous; });
    open();
    m_frame = qobject_cast<TFrameSearch *>(MainPanelFactory(MainTab::Search)(m_sheet));
    m_sheet->layout()->addWidget(m_frame);
    m_frame->show();
    // Without a data module there are no engines, so only the result tab remains, and a search
    // still completes.
    QCOMPARE(m_frame->sTabControl1->count(), 1);
    m_frame->Search("600000");
    QVERIFY(WaitUntil([&] { return m_frame->PageHint() == SearchDoneText(); }, 15000));
}

QTEST_MAIN(TestFrameSearch)
#include "test_frame_search.moc"
