// The reports panel with its browser pane, fed by the fixture server.
#include "data_test_support.h"
#include "edit_ex.h"
#include "fixture_server.h"
#include "frame_report.h"
#include "report_panel.h"
#include "shell.h"
#include "source_failure_line.h"
#include "web_test_support.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/modal_catcher.h"
#include "../quotes/quotes_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace quotes_test;

namespace
{

const QByteArray kSearch = "/report/get_report_search.php?n=80&seq=0&format=json&r=0.25551705614223974";
const QByteArray kFollowed = "/report/get_report_jggzzg.php?n=80&seq=0&format=json&r=0.24901585650210767";
const QByteArray kDowngrades =
    "/report/get_report_tzpj.php?n=80&seq=0&format=json&type=l&r=0.6238974485611943";

// Collects, in request order, what follows the fixed r value in each recorded search target.
// Keyword searches go to get_report_search_mh, which also starts with this prefix, so they are
// counted too and yield "&word=...".
QStringList searchQueries(const FixtureServer &srv)
{
    QStringList q;
    for (const RecordedRequest &r : srv.requests())
        if (r.target.startsWith("/report/get_report_search"))
            q << QString::fromUtf8(r.target).section("0.25551705614223974", 1);
    return q;
}

// Texts of one column over the top-level rows, in display order.
QStringList column(const QTreeWidget *list, int col)
{
    QStringList t;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        t << list->topLevelItem(i)->text(col);
    return t;
}

// Clicks the centre of the row's visual rectangle in viewport coordinates. The row must be laid
// out and on screen, or the click lands on an empty rectangle.
void clickRow(QTreeWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Gives an empty string while the page has no body yet, so WaitUntil can poll this before the
// first load.
QString bodyText(QWebEngineView *web)
{
    return RunJs(web, "document.body ? document.body.innerText : ''").toString();
}

} // namespace

// init() gives each slot a fresh fixture server, configuration and store, and cleanup() drops
// them. open() builds the panel, so a slot can change routes or the store before it.
class TestReportPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void freshPanelListsFollowedStocks();
    void stockThenReportClick_data();
    void stockThenReportClick();
    void tabsActWithoutSwitching();
    void structuredSearch();
    void keywordSearch();
    void rowsOfAnEarlierRequestAreDropped();
    void withoutStoreNoRows();
    void listsSayWhenWaitingEmptyOrFailed();
    void livingListsCategoriesAndPage();

private:
    void open();
    TFrameReport *f() const { return m_frame; }

    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as a child widget, and reset to nullptr whenever the window goes.
    TFrameReport *m_frame = nullptr;
};

void TestReportPanel::initTestCase()
{
    UseTemporaryDataFolder();
    RegisterReportPanel();
}

// Each service base points at the fixture server, so every request the panel makes is answered
// from fixtures. Reports use only tencentreports here; livingListsCategoriesAndPage changes that
// order itself.
void TestReportPanel::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    c.setServiceBase(Service::TencentReports, m_srv->baseUrl());
    c.setServiceBase(Service::TencentFinancePages, m_srv->baseUrl());
    c.setServiceBase(Service::EastmoneySuggest, m_srv->baseUrl());
    c.setSourceOrder("Reports", {"tencentreports"});
    TarselConfig::install(c);
    // The followed and downgrade lists are routed by their full target, query included. The search
    // paths are routed by path alone, so any query gets the same search fixture.
    m_srv->route(kFollowed, fixtureReply("tencent_reports/jggzzg.js"));
    m_srv->route("/report/get_report_search.php", fixtureReply("tencent_reports/search.js"));
    m_srv->route("/report/get_report_search_mh.php", fixtureReply("tencent_reports/search.js"));
    m_srv->route(kDowngrades, fixtureReply("tencent_reports/tzpj.js"));
    // Rows 0 and 1 of the search fixture point at these two pages: one with article text, one with
    // an empty article.
    m_srv->route("/finance/20100312A00123.html", fixtureReply("tencent_reports/article.html"));
    m_srv->route("/finance/20100311B00456.html", fixtureReply("tencent_reports/article_empty.html"));
    m_store = std::make_unique<TempStore>();
    // Gives the industry 银行 the code 801780, which industry searches must then carry as hydm.
    QVERIFY(m_store->dm().ExecuteSql("UPDATE SysOption SET Code=? WHERE [Type]=2 AND [Name]=?",
                                     {"801780", "银行"}));
    // The living report service, asked for the institutions the store has no codes for: here.
    QVERIFY(data_test::PointReportsAt(m_srv->baseUrl()));
}

// The window, and with it the panel, goes first, before the server and store it talks to. Pointing
// the living report service back at bundled sources undoes PointReportsAt from init().
void TestReportPanel::cleanup()
{
    m_window.reset();
    m_frame = nullptr;
    m_srv.reset();
    m_store.reset();
    data_test::UseBundledSources();
}

// The panel is built through the factory for MainTab::Reports, in a zero-margin layout, so it
// fills the 1000×700 window. The geometry checks rely on that. It must also be the global
// FrameReport.
void TestReportPanel::open()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 700);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *panel = MainPanelFactory(MainTab::Reports)(m_window.get());
    m_frame = qobject_cast<TFrameReport *>(panel);
    QVERIFY(m_frame);
    QCOMPARE(FrameReport, m_frame);
    m_window->show();
    // Heights and visibility are only settled once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReportPanel::freshPanelListsFollowedStocks()
{
    open();
    // The followed-stocks list loads on its own when the panel opens, with a single request.
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    QCOMPARE(RequestCount(*m_srv, kFollowed), 1);
    QCOMPARE(column(f()->sListView2, 0), (QStringList{"浦发银行", "平安银行"}));
    // Column 9 carries the stock code that a click on the row searches by.
    QCOMPARE(f()->sListView2->topLevelItem(0)->text(9), "600000");
    QCOMPARE(f()->sListView2->columnCount(), 10);
    QCOMPARE(f()->sListView2->headerItem()->text(2), "关注程度");
    QCOMPARE(f()->sListView1->columnCount(), 6);
    QCOMPARE(f()->sListView1->topLevelItemCount(), 0);

    // The stock list shows: the two lists share two thirds of what the page control leaves.
    const int h = f()->height();
    QVERIFY(f()->sListView2->isVisible());
    // Integer division splits the space. For h = 700: (700 - 90) / 3 = 203 for each list, and
    // sPanel1 gets 610 - 406 = 204, so the remainder of the division goes to the panel.
    QCOMPARE(f()->sListView2->height(), (h - 90) / 3);
    QCOMPARE(f()->sListView1->height(), (h - 90) / 3);
    QCOMPARE(f()->sPanel1->height(), h - 90 - 2 * ((h - 90) / 3));

    // Categories from the store, 全部 first and chosen; only the code box shows.
    for (QComboBox *box : {f()->sComboBox1, f()->sComboBox2, f()->sComboBox3}) {
        QCOMPARE(box->itemText(0), "-------全部-------");
        QCOMPARE(box->currentIndex(), 0);
    }
    // The 全部 entry plus the two type-3 names in the store.
    QCOMPARE(f()->sComboBox3->count(), 3);
    QVERIFY(f()->sComboBox2->findText("银行") > 0);
    QVERIFY(f()->sEdit2->isVisible());
    QVERIFY(!f()->sComboBox2->isVisible());
    QCOMPARE(f()->sLabel2->text(), "股票代码：");
}

// Row 0 opens the article with text; row 1 opens the empty article, which shows the placeholder.
void TestReportPanel::stockThenReportClick_data()
{
    QTest::addColumn<int>("reportRow");
    QTest::addColumn<QString>("shown");
    QTest::newRow("report with text") << 0 << "公司2009年净利润同比增长12%";
    QTest::newRow("empty article") << 1 << "无内容!";
}

// Clicking a stock runs a stock search: only zqdm is filled and the other parameters stay empty.
// Clicking a report then loads its article into the web view.
void TestReportPanel::stockThenReportClick()
{
    QFETCH(int, reportRow);
    QFETCH(QString, shown);
    open();
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    clickRow(f()->sListView2, 0);
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 3; }));
    QCOMPARE(searchQueries(*m_srv), QStringList{"&jgdm=&zqdm=600000&type=&hydm=&fxs="});
    QCOMPARE(f()->sListView1->topLevelItem(0)->text(1), "浦发银行：息差回升，业绩超预期");
    QVERIFY(f()->sListView2->isVisible()); // the stock list stays

    clickRow(f()->sListView1, reportRow);
    QVERIFY(WaitUntil([&] { return bodyText(f()->MyWeb).contains(shown); }));
    // Once the article is in, the waiting text must be gone.
    QVERIFY(!bodyText(f()->MyWeb).contains("请稍等"));
}

// The tabs act as buttons: a click loads that tab's list, but the bar stays on tab 0.
void TestReportPanel::tabsActWithoutSwitching()
{
    open();
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    QTabBar *bar = f()->sTabBar1;
    // The trailing space is part of the tab text and must match exactly.
    QCOMPARE(bar->tabText(5), "明星分析师荐股 ");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(6).center()); // 评级调低股
    QCOMPARE(bar->currentIndex(), 0);
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 1; }));
    QCOMPARE(RequestCount(*m_srv, kDowngrades), 1);
    QCOMPARE(f()->sListView1->columnCount(), 10);
    QCOMPARE(f()->sListView1->headerItem()->text(5), "上次评级");
    QCOMPARE(f()->sListView1->topLevelItem(0)->text(0), "贵州茅台");
    // The stock list hides and the report list takes half and 15 pixels.
    QVERIFY(!f()->sListView2->isVisible());
    // For a panel height of 700: (700 - 90) / 2 + 15 = 320.
    QCOMPARE(f()->sListView1->height(), (f()->height() - 90) / 2 + 15);

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center()); // 最新研报
    QCOMPARE(bar->currentIndex(), 0);
    QVERIFY(WaitUntil([&] { return searchQueries(*m_srv).size() == 1; }));
    // A tab search leaves every parameter empty. The search button, by contrast, sends 0 for each
    // category left at 全部.
    QCOMPARE(searchQueries(*m_srv), QStringList{"&jgdm=&zqdm=&type=&hydm=&fxs="});
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 3; }));
    // Back to the six report columns after the ten-column downgrade shape.
    QCOMPARE(f()->sListView1->columnCount(), 6);
}

void TestReportPanel::structuredSearch()
{
    open();
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    // Everything at 全部, 公司研究, empty box.
    f()->sButton1->click();
    QVERIFY(WaitUntil([&] { return searchQueries(*m_srv).size() == 1; }));
    // Company search with every list at 全部: the categories go out as 0 and the empty code box as
    // an empty zqdm.
    QCOMPARE(searchQueries(*m_srv).last(), "&jgdm=0&zqdm=&type=0&hydm=0&fxs=");
    QVERIFY(!f()->sListView2->isVisible());

    // The second radio button swaps the code box for the industry list and relabels it.
    QTest::mouseClick(f()->sRadioButton2, Qt::LeftButton);
    QCOMPARE(f()->sLabel2->text(), "行业研究：");
    QVERIFY(f()->sComboBox2->isVisible());
    QVERIFY(!f()->sEdit2->isVisible());
    f()->sComboBox2->setCurrentIndex(f()->sComboBox2->findText("银行"));
    f()->sButton1->click();
    QVERIFY(WaitUntil([&] { return searchQueries(*m_srv).size() == 2; }));
    // Industry search sends zqdm=0 whatever the code box holds, type 1003, and the code set in
    // init().
    QCOMPARE(searchQueries(*m_srv).last(), "&jgdm=0&zqdm=0&type=1003&hydm=801780&fxs=");
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 3; }));

    QTest::mouseClick(f()->sRadioButton3, Qt::LeftButton);
    QCOMPARE(f()->sLabel2->text(), "    其他：");
    QVERIFY(f()->sComboBox3->isVisible());
    QVERIFY(!f()->sComboBox2->isVisible());
}

void TestReportPanel::keywordSearch()
{
    open();
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    {
        // Catches the message box, so an empty keyword is reported without a blocking dialog and
        // without any request.
        ModalCatcher catcher;
        f()->sButton2->click();
        QCOMPARE(catcher.boxes.size(), 1);
        QCOMPARE(catcher.boxes.at(0).title, "提示");
        QCOMPARE(catcher.boxes.at(0).text, "请输入要查找的关键字!");
        QCOMPARE(catcher.boxes.at(0).icon, QMessageBox::Information);
    }
    f()->sEdit1->setText("银行");
    f()->sButton2->click();
    QVERIFY(WaitUntil([&] { return searchQueries(*m_srv).size() == 1; }));
    // Builds the keyword address from kSearch by swapping the path for search_mh. The word goes
    // out percent-encoded as UTF-8.
    QCOMPARE(m_srv->requests().last().target,
             kSearch.left(kSearch.indexOf('?')).replace("search", "search_mh") +
                 "?n=80&seq=0&format=json&r=0.25551705614223974&word=%E9%93%B6%E8%A1%8C");
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 3; }));
}

void TestReportPanel::rowsOfAnEarlierRequestAreDropped()
{
    // The first search answers late, after a newer tab click.
    m_srv->route("/report/get_report_search_mh.php",
                 FixtureReply{.body = fixtureBytes("tencent_reports/search.js"), .delayMs = 600});
    open();
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    f()->sEdit1->setText("late");
    f()->sButton2->click();
    // Waiting until the server has seen the keyword request makes the following tab click surely
    // the newer request.
    QVERIFY(WaitForRequest(*m_srv,
                           "/report/get_report_search_mh.php?n=80&seq=0&format=json&r=0.25551705614223974"
                           "&word=late"));
    QTest::mouseClick(f()->sTabBar1, Qt::LeftButton, {}, f()->sTabBar1->tabRect(6).center());
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 1; }));
    // 900 ms is past the 600 ms delay, so the late reply has arrived by now and must not have
    // replaced the downgrade row.
    Pause(900);
    QCOMPARE(column(f()->sListView1, 0), QStringList{"贵州茅台"});
}

void TestReportPanel::withoutStoreNoRows()
{
    m_store.reset();
    TMyDm *previous = MyDm;
    TMyDm closed;
    // The scope guard restores MyDm even when a check returns early.
    MyDm = &closed; // there, but not open
    const auto restore = qScopeGuard([previous] { MyDm = previous; });
    open();
    // The followed list is still requested; only its rows are missing.
    QVERIFY(WaitForRequest(*m_srv, kFollowed));
    Pause(300);
    QCOMPARE(f()->sListView2->topLevelItemCount(), 0);
    // Only the 全部 entry, since no categories can be read.
    QCOMPARE(f()->sComboBox1->count(), 1);
    f()->sButton1->click(); // every category goes out as 0
    QVERIFY(WaitUntil([&] { return searchQueries(*m_srv).size() == 1; }));
    QCOMPARE(searchQueries(*m_srv).last(), "&jgdm=0&zqdm=&type=0&hydm=0&fxs=");
    Pause(300);
    QCOMPARE(f()->sListView1->topLevelItemCount(), 0);
    // The panel is destroyed here, while MyDm still points at the local TMyDm and before that
    // object leaves scope.
    m_window.reset();
}

void TestReportPanel::listsSayWhenWaitingEmptyOrFailed()
{
    // A 400 ms delay keeps the loading line visible long enough to check it right after open().
    m_srv->route(kFollowed, FixtureReply{.body = fixtureBytes("tencent_reports/jggzzg.js"), .delayMs = 400});
    open();
    QCOMPARE(f()->StocksLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(f()->StocksLine->isVisible());
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    QVERIFY(f()->StocksLine->isHidden());

    // A search that finds nothing says so.
    m_srv->route("/report/get_report_search_mh.php", FixtureReply{.body = "[]"});
    f()->sEdit1->setText("无此");
    f()->sButton2->click();
    QVERIFY(WaitUntil([&] { return f()->ReportsLine->PlainText() == QStringLiteral("无数据"); }));
    QVERIFY(f()->ReportsLine->isVisible());

    // A service that fails is named, with why.
    m_srv->route("/report/get_report_search_mh.php", FixtureReply{.status = 503});
    f()->sEdit1->setText("银行");
    f()->sButton2->click();
    QVERIFY(
        WaitUntil([&] { return f()->ReportsLine->PlainText().startsWith(QStringLiteral("数据源无响应")); }));
    QCOMPARE(f()->ReportsLine->PlainText(), QStringLiteral("数据源无响应: tencentreports (HTTP 503)"));
    // A failed request leaves the report list empty.
    QCOMPARE(f()->sListView1->topLevelItemCount(), 0);
}

void TestReportPanel::livingListsCategoriesAndPage()
{
    // The living source is tried first, with tencentreports after it.
    TarselConfig c = TarselConfig::current();
    c.setSourceOrder("Reports", {"eastmoney", "tencentreports"});
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // Clears every industry code, so the industries with codes from the service take their place.
    QVERIFY(m_store->dm().ExecuteSql("UPDATE SysOption SET Code=NULL WHERE [Type]=2"));
    // An institution completed by hand is the user's: it stays.
    QVERIFY(m_store->dm().ExecuteSql("INSERT INTO SysOption ([Type],[Name],Code) VALUES (1,?,?)",
                                     {"手填证券", "X1"}));
    // Endpoints of the living source: report list, institutions, industries and the report page.
    m_srv->route("/report/list", fixtureReply("eastmoney_reports/list_stock.json"));
    m_srv->route("/report/org", fixtureReply("eastmoney_reports/org.json"));
    m_srv->route("/report/bk", fixtureReply("eastmoney_reports/bk.json"));
    m_srv->route("/report/zw_stock.jshtml", fixtureReply("eastmoney_reports/page.html"));
    open();

    // The most-covered stocks from the report list.
    QVERIFY(WaitUntil([&] { return f()->sListView2->topLevelItemCount() == 2; }));
    QCOMPARE(column(f()->sListView2, 0), (QStringList{"贵州茅台", "平安银行"}));
    // Column 2 counts the reports per stock, highest first.
    QCOMPARE(column(f()->sListView2, 2), (QStringList{"2", "1"}));

    // The service's institutions and industries replace the names without codes, with their codes.
    QVERIFY(WaitUntil([&] {
        return f()->sComboBox1->findText("西南证券") > 0 && f()->sComboBox2->findText("半导体") > 0;
    }));
    QCOMPARE(f()->sComboBox2->count(), 4); // 全部 and the three industries
    QCOMPARE(f()->sComboBox1->findText("无代码证券"), -1);
    QVERIFY(f()->sComboBox1->findText("手填证券") > 0);
    // 全部, the hand-filled 手填证券, and the two institutions from the service; names without codes are
    // gone.
    QCOMPARE(f()->sComboBox1->count(), 4); // 全部, the hand-made one and the service's two
    // The service's codes are written into the store, not only shown.
    QCOMPARE(
        m_store->dm().GetFieldValue("SELECT Code FROM SysOption WHERE [Type]=1 AND [Name]=?", {"西南证券"}),
        "80000031");
    QCOMPARE(
        m_store->dm().GetFieldValue("SELECT Code FROM SysOption WHERE [Type]=2 AND [Name]=?", {"半导体"}),
        "1036");
    // The type-3 list is left at its two rows.
    QCOMPARE(m_store->dm().GetFieldValue("SELECT count(*) FROM SysOption WHERE [Type]=3"), "2");

    // A search by institution filters by its code.
    f()->sComboBox1->setCurrentIndex(f()->sComboBox1->findText("西南证券"));
    // Clearing first keeps only requests sent after this click.
    m_srv->clearRequests();
    f()->sButton1->click();
    QVERIFY(WaitUntil([&] { return f()->sListView1->topLevelItemCount() == 3; }));
    // Only the search's own request carries the institution (pages of the opening lists may still
    // be on their way).
    QList<RecordedRequest> searches;
    for (const RecordedRequest &r : m_srv->requests())
        if (r.target.contains("orgCode=8"))
            searches.append(r);
    QCOMPARE(searches.size(), 1);
    // A scheme and host are prefixed so QUrl can parse the recorded path and query; queryItemValue
    // then reads decoded values.
    const QUrlQuery query(QUrl::fromEncoded("http://h" + searches.at(0).target).query());
    QCOMPARE(query.queryItemValue("orgCode"), "80000031");
    QCOMPARE(query.queryItemValue("qType"), "0");

    // A report opens its page in the pane. (The engine drops an https Referer on the way to this
    // plain-http server, so the header itself is checked where the address is made.)
    clickRow(f()->sListView1, 0);
    QVERIFY(WaitUntil([&] { return bodyText(f()->MyWeb).contains("研报正文"); }));
    const QList<RecordedRequest> asked = m_srv->requests();
    // The page is fetched with the report's infocode from the first row.
    QVERIFY(std::any_of(asked.begin(), asked.end(), [](const RecordedRequest &r) {
        return r.target == "/report/zw_stock.jshtml?infocode=AP202608211828244348";
    }));
}

QTEST_MAIN(TestReportPanel)
#include "test_report_panel.moc"
