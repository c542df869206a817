// The DDX panel: ranking tabs and kinds, late results of superseded requests, the charts of one
// stock from the fixture server, the pie, the read-outs and the snapshot buttons.
#include "../quotes/modal_catcher.h"
#include "config.h"
#include "ddx_post.h"
#include "ddx_test_support.h"
#include "edit_ex.h"
#include "fixture_server.h"
#include "flat_tabs.h"
#include "frame_dde.h"
#include "frame_image.h"
#include "frame_web.h"
#include "legend_checks.h"
#include "messages.h"
#include "records.h"
#include "shell.h"
#include "web_test_support.h"

#include "living_test_support.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCheckBox>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QMessageBox>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>
#include <QWebEngineView>
#include <QtTest>

using namespace ddx_test;

namespace
{

// Tests TFrameDDE, the DDX panel with its ranking list, the charts and order pie of one stock, and
// its snapshot images, through its widgets and through messages like those its workers post. init
// points every service base and the living sources at a fresh FixtureServer, routes the ranking
// home page and answers anything else with 404. Rows and points carry a request number, and a
// TDDXRequestMark closes a request. Posting these directly shows that results of a superseded tab
// or stock are dropped. makePanel builds a panel that cleanup deletes.
QStringList columnOf(const QTreeWidget *list, int column)
{
    QStringList values;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        values << list->topLevelItem(i)->text(column);
    return values;
}

// The tab texts in order, used to see which ranking tabs the current kind offers.
QStringList tabsOf(const TFlatTabs *bar)
{
    QStringList tabs;
    for (int i = 0; i < bar->count(); ++i)
        tabs << bar->tabText(i);
    return tabs;
}

// Name is derived from the code, so rows stay distinguishable.
void postRow(QObject *panel, qint32 request, const QString &code, const QString &value)
{
    auto row = std::make_unique<TDDXRankRow>();
    row->Code = code;
    row->Name = QStringLiteral("名") + code;
    row->Value = value;
    row->Request = request;
    PostMessage(panel, WM_DDX_RANK, 0, std::move(row));
}

// Index carries the request number, not a position. The panel compares it with its current request
// and drops points of older ones.
void postPoint(QObject *panel, int message, int line, qint32 request, double value, const QString &text = {})
{
    auto p = std::make_unique<TChartPoint>();
    p->Value = value;
    p->Text = text;
    p->Index = request;
    PostMessage(panel, message, line, std::move(p));
}

} // namespace

class TestFrameDde : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startsOnStockRankingsSortedByValue();
    void kindSwitchDropsAndRestoresTheSpeedTab();
    void rankingTabsAllInViewAtDesignWidth();
    void tabChangeCaptionAndRequest_data();
    void tabChangeCaptionAndRequest();
    void quickTabSwitchShowsOnlyTheLastTab();
    void lateRowsOfAnEarlierRequestAreDropped();
    void sectorRowsLoadNothingAndHaveNoMenu();
    void pageChangeWithoutStockLoadsNothing();
    void intradayChartsOfAStock();
    void pieOfTheLatestDifferences();
    void pointsOfAnEarlierStockAreDropped();
    void historyPageAndReadOut();
    void historyLegendHidesSetsWithoutRoom();
    void queryRefusesABadCode();
    void snapshotButtonsAskTheService();
    void searchMenuOpensTheSearch();

private:
    TFrameDDE *makePanel();
    bool waitRows(int n)
    {
        // Polls for up to five seconds until the list holds exactly n rows.
        return WaitUntil([&] { return m_frame->sListView3->topLevelItemCount() == n; }, 5000);
    }

    std::unique_ptr<FixtureServer> m_srv;
    // Created by makePanel and deleted in cleanup.
    TFrameDDE *m_frame = nullptr;
};

void TestFrameDde::initTestCase()
{
    UseTemporaryDataFolder();
}

void TestFrameDde::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // Every service points at the fixture server, and the own service at its "/1/" prefix.
    for (int s = 0; s < int(Service::Count); ++s)
        c.setServiceBase(Service(s), m_srv->baseUrl());
    c.ownServiceBase = m_srv->baseUrl() + QStringLiteral("/1/");
    living_test::UsePartsOnly(c); // the Parts' requests, as before the living sources
    TarselConfig::install(c);
    // The living sources must accept the server's URL, or the later routes would not be asked.
    QVERIFY(living_test::PointLivingAt(m_srv->baseUrl()));
    m_srv->route("/", FixtureReply{.body = fixtureBytes("ddx/home.htm")});
    // Anything not routed gets a 404.
    m_srv->setFallback(FixtureReply{.status = 404});
}

void TestFrameDde::cleanup()
{
    delete m_frame;
    m_frame = nullptr;
    QCOMPARE(FrameImage, nullptr); // the panel took its image panel with it
    // A short pause before the server goes away.
    Pause(50);
    m_srv.reset();
}

TFrameDDE *TestFrameDde::makePanel()
{
    m_frame = new TFrameDDE;
    m_frame->resize(800, 600);
    // Init runs before show, as in every test here.
    m_frame->Init();
    m_frame->show();
    return m_frame;
}

void TestFrameDde::startsOnStockRankingsSortedByValue()
{
    makePanel();
    // The panel starts on the snapshot page with the stock kind, 10 ranking tabs and no stock
    // chosen.
    QCOMPARE(m_frame->sPageControl1->currentIndex(), int(TFrameDDE::SnapshotPage));
    QCOMPARE(m_frame->sTabControl2Tabs->currentIndex(), 0);
    QCOMPARE(m_frame->sTabControl1->count(), 10);
    QVERIFY(m_frame->MyCode.isEmpty());
    QVERIFY(waitRows(12));
    QCOMPARE(columnOf(m_frame->sListView3, 0),
             QStringList({"SH630002", "SH630001", "SH629002", "SH629001", "SH628002", "SH628001", "SH603002",
                          "SH603001", "SH602002", "SH602001", "SH601002", "SH601001"}));
    QCOMPARE(m_frame->sListView3->headerItem()->text(4), QStringLiteral("DDX"));
    // Figures to the right; the value, which takes the rest of the width, starts next to them.
    QCOMPARE(m_frame->sListView3->topLevelItem(0)->textAlignment(3) & Qt::AlignRight, int(Qt::AlignRight));
    QVERIFY(!(m_frame->sListView3->topLevelItem(0)->textAlignment(4) & Qt::AlignRight));
    QVERIFY(m_frame->sEdit1);
    QCOMPARE(m_frame->sEdit1->placeholderText(), QStringLiteral("输入股票代码"));
    // The query button sits 3 pixels in from the right edge, with the edit ending to its left.
    QCOMPARE(m_frame->sEdit1->geometry().right() < m_frame->sButton3->x(), true);
    QCOMPARE(m_frame->sButton3->x(), m_frame->width() - m_frame->sButton3->width() - 3);
    // At 600 pixels high the tab control is 600 / 2 + 20 = 320.
    QCOMPARE(m_frame->sTabControl2->height(), m_frame->height() / 2 + 20);
}

void TestFrameDde::kindSwitchDropsAndRestoresTheSpeedTab()
{
    makePanel();
    QVERIFY(waitRows(12));
    m_frame->sTabControl1->setCurrentIndex(3);
    // Switching to the sector kind drops the speed tab, 9 remain, resets the selection from tab 3
    // to tab 0 and asks for the sector ranking.
    m_frame->sTabControl2Tabs->setCurrentIndex(1);
    QCOMPARE(m_frame->sTabControl1->count(), 9);
    QVERIFY(!tabsOf(m_frame->sTabControl1).contains(QStringLiteral("DDX5分钟涨速")));
    QCOMPARE(m_frame->sTabControl1->currentIndex(), 0);
    QCOMPARE(m_frame->sListView3->headerItem()->text(4), QStringLiteral("DDX"));
    QVERIFY(WaitForRequest(*m_srv, "/ListDataHandlerFive.ashx?x=1&type=5&r=0.34047505128371164"));

    // Back on stocks, the speed tab returns as the tenth tab and the rows come back.
    m_frame->sTabControl2Tabs->setCurrentIndex(0);
    QCOMPARE(m_frame->sTabControl1->count(), 10);
    QCOMPARE(m_frame->sTabControl1->tabText(9), QStringLiteral("DDX5分钟涨速"));
    QVERIFY(waitRows(12));
}

void TestFrameDde::rankingTabsAllInViewAtDesignWidth()
{
    makePanel();
    m_frame->resize(451, 600);
    QCoreApplication::processEvents();
    TFlatTabs *tabs = m_frame->sTabControl1;
    QCOMPARE(tabs->count(), 10);
    // Flat buttons in rows: every tab in view, none behind scroll arrows.
    for (int i = 0; i < tabs->count(); ++i) {
        QToolButton *b = tabs->button(i);
        QVERIFY(b->isVisible());
        QVERIFY(b->autoRaise());
        QVERIFY2(tabs->rect().contains(b->geometry()), qPrintable(tabs->tabText(i)));
    }
    // Button 9 lies lower than button 0, so the tabs wrap at this width.
    QVERIFY(tabs->button(9)->y() > tabs->button(0)->y()); // more than one row at this width
    QVERIFY(m_frame->sListView3->geometry().top() >= tabs->geometry().bottom());
    QVERIFY(tabs->button(0)->isChecked());

    // The number of "/" requests so far, so the click below must add exactly one.
    const int before = RequestCount(*m_srv, "/");
    tabs->button(9)->click();
    QCOMPARE(tabs->currentIndex(), 9);
    QVERIFY(tabs->button(9)->isChecked() && !tabs->button(0)->isChecked());
    QCOMPARE(m_frame->sListView3->headerItem()->text(4), QStringLiteral("DDX5分钟涨速"));
    QVERIFY(WaitForRequest(*m_srv, "/", before + 1));
}

void TestFrameDde::tabChangeCaptionAndRequest_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("target");
    // Stock tabs all ask "/". Sector tabs ask with x one more than the tab, so tab 2 gives x=3,
    // tab 8 gives x=9, and the kind switch itself, on tab 0, gives x=1.
    QTest::newRow("stock DDY") << 0 << 1 << "DDY" << QByteArray("/");
    QTest::newRow("stock 大单差") << 0 << 7 << "大单差" << QByteArray("/");
    QTest::newRow("sector DDZ") << 1 << 2 << "DDZ"
                                << QByteArray("/ListDataHandlerFive.ashx?x=3&type=5&r=0.34047505128371164");
    QTest::newRow("sector 特大单差") << 1 << 8 << "特大单差"
                                     << QByteArray(
                                            "/ListDataHandlerFive.ashx?x=9&type=5&r=0.34047505128371164");
}

void TestFrameDde::tabChangeCaptionAndRequest()
{
    QFETCH(int, kind);
    QFETCH(int, tab);
    QFETCH(QString, caption);
    QFETCH(QByteArray, target);
    makePanel();
    m_frame->sTabControl2Tabs->setCurrentIndex(kind);
    QVERIFY(
        WaitForRequest(*m_srv, kind ? "/ListDataHandlerFive.ashx?x=1&type=5&r=0.34047505128371164" : "/"));
    const int before = RequestCount(*m_srv, target);
    m_frame->sTabControl1->setCurrentIndex(tab);
    // The list empties and the caption changes at once, before any answer.
    QCOMPARE(m_frame->sListView3->topLevelItemCount(), 0);
    QCOMPARE(m_frame->sListView3->headerItem()->text(4), caption);
    QVERIFY(WaitForRequest(*m_srv, target, before + 1));
}

void TestFrameDde::quickTabSwitchShowsOnlyTheLastTab()
{
    // Every ranking comes late; the requests for tabs 0 and 1 are both answered after the switch.
    m_srv->route("/", FixtureReply{.body = fixtureBytes("ddx/home.htm"), .delayMs = 300});
    makePanel();
    m_frame->sTabControl1->setCurrentIndex(1);
    // Two "/" requests: the first for tab 0, the second for tab 1.
    QVERIFY(WaitForRequest(*m_srv, "/", 2));
    QVERIFY(waitRows(12));
    // The pause outlasts the 300 ms delay of both replies. The list still holds tab 1's rows, so
    // tab 0's late answer did not replace them.
    Pause(400);
    QCOMPARE(columnOf(m_frame->sListView3, 0),
             QStringList({"SH633002", "SH633001", "SH632002", "SH632001", "SH631002", "SH631001", "SH606002",
                          "SH606001", "SH605002", "SH605001", "SH604002", "SH604001"}));
}

void TestFrameDde::lateRowsOfAnEarlierRequestAreDropped()
{
    // The server never answers, so only rows posted here reach the panel.
    m_srv->route("/", FixtureReply{.stall = true});
    makePanel();                               // request 1
    m_frame->sTabControl1->setCurrentIndex(2); // request 2
    // Request 1 is superseded, so this row is dropped.
    postRow(m_frame, 1, "SH600001", "9");
    postRow(m_frame, 2, "SH600002", "1");
    postRow(m_frame, 2, "SH600003", "x");
    postRow(m_frame, 2, "SH600004", "5");
    PostMessage(m_frame, WM_DDX_RANK, 1, std::make_unique<TDDXRequestMark>(1)); // no sort for the old one
    // Until request 2 is marked, its rows stay in arrival order.
    QVERIFY(waitRows(3));
    QCOMPARE(columnOf(m_frame->sListView3, 0), QStringList({"SH600002", "SH600003", "SH600004"}));
    PostMessage(m_frame, WM_DDX_RANK, 1, std::make_unique<TDDXRequestMark>(2));
    QVERIFY(WaitUntil([&] { return columnOf(m_frame->sListView3, 0).first() == "SH600004"; }, 5000));
    // The row without a number keeps its place; the numbers are ordered around it.
    QCOMPARE(columnOf(m_frame->sListView3, 0), QStringList({"SH600004", "SH600003", "SH600002"}));
}

void TestFrameDde::sectorRowsLoadNothingAndHaveNoMenu()
{
    // The sector ranking answer, whose rows carry BK codes.
    m_srv->route("/ListDataHandlerFive.ashx?x=1&type=5&r=0.34047505128371164",
                 FixtureReply{.body = fixtureBytes("538538/ddx_rank.json")});
    makePanel();
    m_frame->sTabControl2Tabs->setCurrentIndex(1);
    QVERIFY(waitRows(3));
    QCOMPARE(columnOf(m_frame->sListView3, 0), QStringList({"BK0451", "BK0475", "BK0478"}));
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::IntradayPage);
    const int requests = m_srv->requests().size();
    QTreeWidgetItem *row = m_frame->sListView3->topLevelItem(0);
    const QRect rect = m_frame->sListView3->visualItemRect(row);
    // A click on a sector row chooses no stock, allows no popup and sends no request.
    QTest::mousePress(m_frame->sListView3->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseRelease(m_frame->sListView3->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(m_frame->MyCode.isEmpty());
    QVERIFY(!m_frame->PopupAllowed());
    Q_EMIT m_frame->sListView3->customContextMenuRequested(rect.center());
    QVERIFY(!m_frame->pm->isVisible());
    Pause(200);
    QCOMPARE(m_srv->requests().size(), requests);
}

void TestFrameDde::pageChangeWithoutStockLoadsNothing()
{
    makePanel();
    QVERIFY(waitRows(12));
    const int requests = m_srv->requests().size();
    // Every page is visited with no stock chosen; none of them asks the server or fills a chart.
    for (int page : {0, 1, 2, 3})
        m_frame->sPageControl1->setCurrentIndex(page);
    Pause(200);
    QCOMPARE(m_srv->requests().size(), requests);
    QCOMPARE(m_frame->Series5->Count(), 0);
}

void TestFrameDde::intradayChartsOfAStock()
{
    m_srv->route("/?_=1354113383691&list=sh600000",
                 FixtureReply{.body = fixtureBytes("sina/hq_sh600000.txt")});
    m_srv->route("/script/DDE_fsdata.asp?num=1&code=SH600000",
                 FixtureReply{.body = fixtureBytes("ddx/fsdata1_SH600000.xml")});
    m_srv->route("/script/DDE_fsdata.asp?num=2&code=SH600000",
                 FixtureReply{.body = fixtureBytes("ddx/fsdata2_SH600000.xml")});
    // Served under the own service's "/1/" prefix.
    ServeHtml(*m_srv, "/1/MyQuote.htm?code=SH600000", "<html><body>quote</body></html>");
    makePanel();
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::IntradayPage);
    QVERIFY(waitRows(12));
    // Choosing a stock: a press on its row, any button.
    QTreeWidgetItem *row = m_frame->sListView3->topLevelItem(0);
    // The row's code is replaced so the chosen stock matches the routes above.
    row->setText(0, QStringLiteral("SH600000"));
    const QRect rect = m_frame->sListView3->visualItemRect(row);
    QTest::mousePress(m_frame->sListView3->viewport(), Qt::RightButton, {}, rect.center());
    QCOMPARE(m_frame->MyCode, QStringLiteral("SH600000"));
    // Each intraday series holds 122 points from the fixtures.
    QVERIFY(WaitUntil([&] { return m_frame->Series9->Count() == 122; }, 5000));
    QCOMPARE(m_frame->Series5->Count(), 122);
    QCOMPARE(m_frame->Series6->Count(), 122);
    QCOMPARE(m_frame->Series14->Count(), 122);
    QCOMPARE(m_frame->Series5->LabelAt(0), QStringLiteral("09:30"));
    QCOMPARE(m_frame->Series5->ValueAt(0), 10.0);
    // The values are counted before drawing. The drawn line fills in batches, so it is waited on
    // separately.
    QVERIFY(WaitUntil([&] { return m_frame->Series5->Series->count() == 122; }, 5000)); // drawn, in batches
    QVERIFY(WaitForRequest(*m_srv, "/1/MyQuote.htm?code=SH600000"));
    // The quote page's view offers no context menu.
    QCOMPARE(m_frame->Web->MyWeb->contextMenuPolicy(), Qt::NoContextMenu);

    // The read-out shows the values under the pointer at once, the first point included, and
    // nothing once the pointer has passed the last point.
    QChart *chart = m_frame->Chart1->chart();
    const auto pointerAt = [&](double x) {
        const QPointF at = chart->mapToPosition(QPointF(x, 10.0), m_frame->Series5->Series);
        return m_frame->Chart1->mapFromScene(chart->mapToScene(at));
    };
    m_frame->Chart1MouseMove(pointerAt(10));
    // Point 10 reads 09:50, two minutes a point from 09:30. Point 121 reads 15:00, and 123 lies
    // past the last point.
    QCOMPARE(m_frame->Chart1->ReadOutText(), QStringLiteral("时间: 09:50 价格: 10.07 DDX：0.316"));
    m_frame->Chart1MouseMove(pointerAt(0));
    QCOMPARE(m_frame->Chart1->ReadOutText(), QStringLiteral("时间: 09:30 价格: 10.00 DDX：0.000"));
    m_frame->Chart1MouseMove(pointerAt(121));
    QCOMPARE(m_frame->Chart1->ReadOutText(), QStringLiteral("时间: 15:00 价格: 10.09 DDX：-0.003"));
    m_frame->Chart1MouseMove(pointerAt(123));
    QCOMPARE(m_frame->Chart1->ReadOutText(), QString());
}

void TestFrameDde::pieOfTheLatestDifferences()
{
    // A stalled ranking keeps its answer out of the pie.
    m_srv->route("/", FixtureReply{.stall = true});
    makePanel();
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::OrdersPage);
    m_frame->LoadStock(QStringLiteral("SH600000")); // request 1
    postPoint(m_frame, WM_DDX_STOCK, 0, 1, 0.5, "09:30");
    postPoint(m_frame, WM_DDX_STOCK, 0, 1, 1.237, "09:32");
    postPoint(m_frame, WM_DDX_STOCK, 1, 1, -0.004);
    postPoint(m_frame, WM_DDX_STOCK, 3, 1, -2.5);
    // The mark for request 1 on the stock message 5 makes the panel build the pie.
    PostMessage(m_frame, WM_DDX_STOCK, 5, std::make_unique<TDDXRequestMark>(1));
    QVERIFY(WaitUntil([&] { return !m_frame->PieValues.empty(); }, 5000));
    // The medium line has no points and adds no slice.
    QVERIFY(m_frame->PieValues == std::vector<qint64>({124, 0, -250}));
    QCOMPARE(m_frame->Series15->count(), 3);
    // Sizes carry no sign: the label does, and a negative slice takes its line's opposite colour.
    const QList<QPieSlice *> slices = m_frame->Series15->slices();
    QCOMPARE(slices.at(0)->label(), QStringLiteral("+124"));
    QCOMPARE(slices.at(1)->label(), QStringLiteral("0"));
    QCOMPARE(slices.at(2)->label(), QStringLiteral("-250"));
    QVERIFY(slices.at(2)->isLabelVisible());
    QCOMPARE(slices.at(0)->color(), QColor(Qt::red));
    QCOMPARE(slices.at(1)->color(), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(slices.at(2)->color(), QColor(0x00, 0x7F, 0x00)); // the small orders' #FF80FF, inverted

    // The order read-out in the title, then back on leaving.
    QChart *chart = m_frame->Chart3->chart();
    // Waits for both super-large points to be drawn before aiming at the second.
    WaitUntil([&] { return m_frame->Series9->Series->count() == 2; }, 5000);
    const QPointF at = chart->mapToPosition(QPointF(1, 1.237), m_frame->Series9->Series);
    m_frame->Chart3MouseMove(m_frame->Chart3->mapFromScene(chart->mapToScene(at)));
    // The 1.237 under the pointer shows as 1.24%.
    QCOMPARE(m_frame->Chart3Title(),
             QStringLiteral("时间：09:32 特大单差：1.24% 大单差：0.00% 中单差：0.00% 小单差：0.00%"));
    // Leaving restores the chart's own title.
    m_frame->Chart3MouseLeave();
    QCOMPARE(m_frame->Chart3Title(), QStringLiteral("分时大单差"));
}

void TestFrameDde::pointsOfAnEarlierStockAreDropped()
{
    m_srv->route("/", FixtureReply{.stall = true});
    makePanel();
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::OrdersPage);
    m_frame->LoadStock(QStringLiteral("SH600000")); // request 1
    // The second LoadStock makes request 2 current. Everything tagged 1 below, its mark included,
    // is dropped.
    m_frame->LoadStock(QStringLiteral("SZ000001")); // request 2
    postPoint(m_frame, WM_DDX_SECTION, 0, 1, 99, "09:30");
    postPoint(m_frame, WM_DDX_STOCK, 0, 1, 99, "09:30");
    PostMessage(m_frame, WM_DDX_STOCK, 5, std::make_unique<TDDXRequestMark>(1));
    postPoint(m_frame, WM_DDX_SECTION, 0, 2, 10, "09:30");
    postPoint(m_frame, WM_DDX_SECTION, 1, 2, 0.5);
    QVERIFY(WaitUntil([&] { return m_frame->Series6->Count() == 1; }, 5000));
    QCOMPARE(m_frame->Series5->Count(), 1);
    QCOMPARE(m_frame->Series5->ValueAt(0), 10.0);
    // The dropped stock points and mark leave the order line and the pie empty, while request 2's
    // price and section-1 points are kept.
    QCOMPARE(m_frame->Series9->Count(), 0);
    QVERIFY(m_frame->PieValues.empty());
}

void TestFrameDde::historyPageAndReadOut()
{
    m_srv->route("/script/getStockDatas.asp?code=SH600000",
                 FixtureReply{.body = fixtureBytes("ddx/history_SH600000.js")});
    makePanel();
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::HistoryPage);
    // Six digits without a market become "SH600000".
    m_frame->sEdit1->setText(QStringLiteral("600000"));
    m_frame->sButton3Click();
    QCOMPARE(m_frame->MyCode, QStringLiteral("SH600000"));
    QVERIFY(WaitUntil([&] { return m_frame->Series1->Count() == 30; }, 5000));
    QCOMPARE(m_frame->Series2->count(), 30);
    QCOMPARE(m_frame->Series4->count(), 30);
    // Series8 is a plain container, so it is checked with size().
    QCOMPARE(m_frame->Series8.size(), 30);
    QCOMPARE(m_frame->Series1->LabelAt(29), QStringLiteral("20121205"));
    QCOMPARE(m_frame->Chart2Title(), QStringLiteral("最近30天历史数据"));

    QChart *chart = m_frame->Chart2->chart();
    const QPointF at =
        chart->mapToPosition(QPointF(29, m_frame->Series1->ValueAt(29)), m_frame->Series1->Series);
    // The pointer sits on the last day, at its price.
    m_frame->Chart2MouseMove(m_frame->Chart2->mapFromScene(chart->mapToScene(at)));
    QVERIFY2(m_frame->Chart2Title().startsWith(QStringLiteral("2012-12-05 价格：10.00")),
             qPrintable(m_frame->Chart2Title()));
    // The subtitle starts with the super-large buy share.
    QVERIFY(m_frame->Chart2Subtitle().startsWith(QStringLiteral("特大买：5.1%")));
    m_frame->Chart2MouseLeave();
    QCOMPARE(m_frame->Chart2Title(), QStringLiteral("最近30天历史数据"));
    QVERIFY(!m_frame->Chart2Subtitle().isEmpty()); // the subtitle stays

    // A later stock clears the history at once.
    m_frame->LoadStock(QStringLiteral("SH600001"));
    QCOMPARE(m_frame->Series1->Count(), 0);
    QCOMPARE(m_frame->Series2->count(), 0);
}

void TestFrameDde::historyLegendHidesSetsWithoutRoom()
{
    m_srv->route("/script/getStockDatas.asp?code=SH600000",
                 FixtureReply{.body = fixtureBytes("ddx/history_SH600000.js")});
    makePanel();
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::HistoryPage);
    m_frame->sEdit1->setText(QStringLiteral("600000"));
    m_frame->sButton3Click();
    QVERIFY(WaitUntil([&] { return m_frame->Series1->Count() == 30; }, 5000));
    // The chart's first series is the bar series of the history sets.
    QBarSeries *bars = qobject_cast<QBarSeries *>(m_frame->Chart2->chart()->series().value(0));
    QVERIFY(bars);
    auto *left = qobject_cast<QValueAxis *>(m_frame->Chart2->chart()->axes(Qt::Vertical, bars).value(0));
    QVERIFY(left);

    // DDZ (from -1.000 to 0.997) starts hidden: no bar slot, and the axis holds DDX and DDY
    // (from -0.300 to 0.297) only.
    QCheckBox *ddz = m_frame->Legend2->Entry(QStringLiteral("DDZ"));
    QVERIFY(ddz && !ddz->isChecked());
    QCOMPARE(bars->barSets(), QList<QBarSet *>({m_frame->Series2, m_frame->Series3}));
    QVERIFY2(left->min() > -0.5 && left->max() < 0.5,
             qPrintable(QStringLiteral("%1 %2").arg(left->min()).arg(left->max())));

    ddz->click();
    QCOMPARE(bars->barSets(), QList<QBarSet *>({m_frame->Series2, m_frame->Series3, m_frame->Series4}));
    // With DDZ shown, the axis widens to DDZ's range.
    QVERIFY(left->min() <= -1.0 && left->max() >= 0.997);
    QCOMPARE(m_frame->Series4->count(), 30);
    if (qEnvironmentVariableIsSet("TARSEL_SHOT_DIR"))
        m_frame->grab().save(qEnvironmentVariable("TARSEL_SHOT_DIR") + QStringLiteral("/ddx_history.png"));

    // A set hidden and shown again goes back to its own place.
    QCheckBox *ddx = m_frame->Legend2->Entry(QStringLiteral("DDX"));
    QVERIFY(ddx->isChecked());
    ddx->click();
    QCOMPARE(bars->barSets(), QList<QBarSet *>({m_frame->Series3, m_frame->Series4}));
    ddx->click();
    QCOMPARE(bars->barSets(), QList<QBarSet *>({m_frame->Series2, m_frame->Series3, m_frame->Series4}));

    // The price line's box hides the line and its scale.
    QCheckBox *price = m_frame->Legend2->Entry(QStringLiteral("价格"));
    price->click();
    QVERIFY(!m_frame->Series1->Series->isVisible());
    // The price line's own vertical axis is hidden with it.
    QVERIFY(!m_frame->Chart2->chart()->axes(Qt::Vertical, m_frame->Series1->Series).value(0)->isVisible());

    // The order chart's legend is the same control: the price line starts cleared there.
    QCheckBox *orderPrice = m_frame->Legend3->Entry(QStringLiteral("价格"));
    QVERIFY(orderPrice && !orderPrice->isChecked());
    QVERIFY(!m_frame->Chart3->chart()->legend()->isVisible());
}

void TestFrameDde::queryRefusesABadCode()
{
    makePanel();
    QVERIFY(waitRows(12));
    const int requests = m_srv->requests().size();
    // Collects the texts of any message boxes, so the refusal can be read without a click.
    ModalCatcher boxes;
    m_frame->sEdit1->setText(QStringLiteral("60000"));
    m_frame->sButton3Click();
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("股票代码必须为六位数字!")});
    QVERIFY(m_frame->MyCode.isEmpty());
    Pause(100);
    // A five-digit code chooses no stock and sends nothing.
    QCOMPARE(m_srv->requests().size(), requests);
}

void TestFrameDde::snapshotButtonsAskTheService()
{
    // The "&" of "60&x" is sent encoded as %26 in the query.
    m_srv->route("/1/stockimg.aspx?type=2&s=60%26x",
                 FixtureReply{.body = fixtureBytes("tarsel_site/1/snapshot.gif")});
    makePanel();
    QVERIFY(FrameImage);
    // The image panel lives inside the DDX panel's image host.
    QCOMPARE(FrameImage->parentWidget(), m_frame->ImageHost);
    m_frame->sEdit1->setText(QStringLiteral("60&x"));
    m_frame->AllWinButton->click();
    QVERIFY(WaitForRequest(*m_srv, "/1/stockimg.aspx?type=2&s=60%26x"));
    // The fixture picture is 320 by 180.
    QVERIFY(WaitUntil([] { return FrameImage->Image1->pixmap().size() == QSize(320, 180); }, 5000));
    m_frame->SuperWinButton->click();
    // The "Super" button asks for type 1, and the "All" button for type 2.
    QVERIFY(WaitForRequest(*m_srv, "/1/stockimg.aspx?type=1&s=60%26x"));

    // On the snapshot page a chosen stock loads its type-1 picture.
    m_frame->LoadStock(QStringLiteral("SZ000001"));
    // The picture is asked for by the six digits, without the market prefix.
    QVERIFY(WaitForRequest(*m_srv, "/1/stockimg.aspx?type=1&s=000001"));
}

void TestFrameDde::searchMenuOpensTheSearch()
{
    makePanel();
    QVERIFY(waitRows(12));
    QString searched;
    // Shell hooks are replaced by recorders; showMainTab does nothing, so no tab changes.
    Shell().showMainTab = [](MainTab, bool) {};
    Shell().searchStock = [&searched](const QString &code) { searched = code; };
    m_frame->sListView3->setCurrentItem(m_frame->sListView3->topLevelItem(0));
    QVERIFY(m_frame->PopupAllowed());
    m_frame->N1->trigger();
    // The search takes the row's code without its market: "SH630002" becomes "630002".
    QCOMPARE(searched, QStringLiteral("630002"));
    // K线, beside it, takes the code with its market.
    QString charted;
    Shell().showKline = [&charted](const QString &code) { charted = code; };
    m_frame->NKline->trigger();
    QCOMPARE(charted, m_frame->sListView3->topLevelItem(0)->text(0));
    // The K-line action sits right after the search action in the menu.
    QCOMPARE(m_frame->pm->actions().indexOf(m_frame->NKline),
             m_frame->pm->actions().indexOf(m_frame->N1) + 1);
    // The hooks are reset so no later test calls lambdas that captured this test's locals.
    Shell().showMainTab = nullptr;
    Shell().searchStock = nullptr;
    Shell().showKline = nullptr;
}

QTEST_MAIN(TestFrameDde)
#include "test_frame_dde.moc"
