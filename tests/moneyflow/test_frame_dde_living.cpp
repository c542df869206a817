// The 资金 panel with the living sources' answers: the measure a ranking shows, the line over the
// ranking (waiting, no rows, failure), and the names of one stock's lines.
#include "config.h"
#include "ddx_post.h"
#include "ddx_test_support.h"
#include "fixture_server.h"
#include "flat_tabs.h"
#include "frame_dde.h"
#include "frame_image.h"
#include "legend_checks.h"
#include "living_test_support.h"
#include "messages.h"
#include "records.h"
#include "source_failure_line.h"
#include "web_test_support.h"

#include <QChart>
#include <QLineSeries>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace ddx_test;

namespace
{

// Collects the text of one column from every top-level row, top to bottom, so a test can compare
// the whole ranking order at once; a list with no rows gives an empty QStringList.
QStringList columnOf(const QTreeWidget *list, int column)
{
    QStringList values;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        values << list->topLevelItem(i)->text(column);
    return values;
}

// Builds one ranking row whose name is "名" followed by the code, tags it with the ranking's
// request number, and posts it with WM_DDX_RANK and wParam 0; the unique_ptr is moved, so the
// message owns the row.
void postRow(QObject *panel, qint32 request, const QString &code, const QString &value)
{
    auto row = std::make_unique<TDDXRankRow>();
    row->Code = code;
    row->Name = QStringLiteral("名") + code;
    row->Value = value;
    row->Request = request;
    PostMessage(panel, WM_DDX_RANK, 0, std::move(row));
}

// Posts one chart point for the given line number; the request number travels in the point's Index
// field, and the text, such as a time, is optional.
void postPoint(QObject *panel, int message, int line, qint32 request, double value, const QString &text = {})
{
    auto p = std::make_unique<TChartPoint>();
    p->Value = value;
    p->Text = text;
    p->Index = request;
    PostMessage(panel, message, line, std::move(p));
}

} // namespace

class TestFrameDdeLiving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void livingRankingNamesItsMeasure();
    void rankingSaysWaitingEmptyOrWhy_data();
    void rankingSaysWaitingEmptyOrWhy();
    void livingStockPagesNameTheirLines();

private:
    // A fresh panel per test; cleanup deletes it and clears the pointer.
    void makePanel()
    {
        m_frame = new TFrameDDE;
        m_frame->resize(800, 600);
        m_frame->Init();
        m_frame->show();
    }
    // Polls for up to 5000 ms until sListView3 holds exactly n top-level rows; it returns false on
    // timeout, so QVERIFY fails instead of hanging.
    bool waitRows(int n)
    {
        return WaitUntil([&] { return m_frame->sListView3->topLevelItemCount() == n; }, 5000);
    }

    std::unique_ptr<FixtureServer> m_srv;
    TFrameDDE *m_frame = nullptr;
};

void TestFrameDdeLiving::initTestCase()
{
    UseTemporaryDataFolder();
}

void TestFrameDdeLiving::init()
{
    // A new server per test; every service is pointed at it below, "/" answers with the DDX home
    // fixture and any other target gets a 404.
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // Runs over every Service value from 0 up to Service::Count, giving each the same base URL.
    for (int s = 0; s < int(Service::Count); ++s)
        c.setServiceBase(Service(s), m_srv->baseUrl());
    c.ownServiceBase = m_srv->baseUrl() + QStringLiteral("/1/");
    living_test::UsePartsOnly(c); // the rows and lines below are posted by the test
    TarselConfig::install(c);
    QVERIFY(living_test::PointLivingAt(m_srv->baseUrl()));
    m_srv->route("/", FixtureReply{.body = fixtureBytes("ddx/home.htm")});
    m_srv->setFallback(FixtureReply{.status = 404});
}

void TestFrameDdeLiving::cleanup()
{
    // The panel goes first and the server last, with a 50 ms pause between, so events still queued
    // for the panel run while the server is still up.
    delete m_frame;
    m_frame = nullptr;
    Pause(50);
    m_srv.reset();
}

void TestFrameDdeLiving::livingRankingNamesItsMeasure()
{
    makePanel();
    // The home fixture fills the first tab with 12 rows before the test takes over.
    QVERIFY(waitRows(12));
    m_srv->route("/", FixtureReply{.stall = true}); // only the rows posted here
    m_frame->sTabControl1->setCurrentIndex(1);
    // The request number is read after the tab switch; anything posted under request - 1 stands
    // for a ranking that is no longer current.
    const qint32 request = m_frame->RankRequest();
    QCOMPARE(m_frame->sListView3->headerItem()->text(4), QStringLiteral("DDY"));
    // wParam 2 carries the measure's title; the stale one named "旧" must leave the header
    // unchanged, which the check below confirms.
    PostMessage(m_frame, WM_DDX_RANK, 2, std::make_unique<TDDXRankText>(request - 1, QStringLiteral("旧")));
    PostMessage(m_frame, WM_DDX_RANK, 2,
                std::make_unique<TDDXRankText>(request, QStringLiteral("主力净占比(%)")));
    postRow(m_frame, request, "SZ002230", "12.62");
    postRow(m_frame, request, "SH600200", "");
    postRow(m_frame, request, "SH600519", "8.40");
    // wParam 1 with a request mark follows the rows; after it the list must hold exactly the three
    // rows posted here.
    PostMessage(m_frame, WM_DDX_RANK, 1, std::make_unique<TDDXRequestMark>(request));
    QVERIFY(waitRows(3));
    QCOMPARE(m_frame->sListView3->headerItem()->text(4), QStringLiteral("主力净占比(%)"));
    // The service's order stands; the empty value keeps its place.
    QTRY_COMPARE(columnOf(m_frame->sListView3, 0), QStringList({"SZ002230", "SH600200", "SH600519"}));
    // wParam 3 carries the failure text, which the failure line must show.
    PostMessage(
        m_frame, WM_DDX_RANK, 3,
        std::make_unique<TDDXRankText>(request, QStringLiteral("数据源无响应: eastmoney (HTTP 403)")));
    QTRY_VERIFY(m_frame->RankFailureLine->isVisible());
    QVERIFY(m_frame->RankFailureLine->PlainText().contains("eastmoney (HTTP 403)"));
    m_frame->sTabControl1->setCurrentIndex(2); // a new ranking waits instead
    // Switching to another tab starts a new ranking, so the failure text gives way to the waiting
    // text.
    QCOMPARE(m_frame->RankFailureLine->PlainText(), QStringLiteral("正在加载…"));
}

void TestFrameDdeLiving::rankingSaysWaitingEmptyOrWhy_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("home"); // the DDX site's home page, the ranking's one source here
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line"); // empty: hidden
    QTest::newRow("rows") << false << fixtureBytes("ddx/home.htm") << 12 << "";
    QTest::newRow("no rows") << false << QByteArray("<html><body></body></html>") << 0 << "无数据";
    QTest::newRow("refused host") << true << QByteArray() << 0 << "数据源无响应: gubit (拒绝连接)";
}

void TestFrameDdeLiving::rankingSaysWaitingEmptyOrWhy()
{
    QFETCH(bool, refused);
    QFETCH(QByteArray, home);
    QFETCH(int, rows);
    QFETCH(QString, line);
    if (refused)
        m_srv->stop();
    else
        m_srv->route("/", FixtureReply{.body = home, .delayMs = 300});
    makePanel();
    QCOMPARE(m_frame->RankFailureLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(m_frame->RankFailureLine->isVisible());
    if (line.isEmpty())
        QVERIFY(WaitUntil([&] { return m_frame->RankFailureLine->isHidden(); }, 5000));
    else
        QVERIFY(WaitUntil([&] { return m_frame->RankFailureLine->PlainText() == line; }, 5000));
    QVERIFY(waitRows(rows));
    // The line stays visible only when it has something to say, such as "无数据" or a failure, and
    // hides once rows arrive.
    QCOMPARE(m_frame->RankFailureLine->isVisible(), !line.isEmpty());
}

void TestFrameDdeLiving::livingStockPagesNameTheirLines()
{
    makePanel();
    // The quote target stalls, so only the lines posted below feed the chart.
    m_srv->route("/?_=1354113383691&list=sh600519", FixtureReply{.stall = true});
    m_frame->sPageControl1->setCurrentIndex(TFrameDDE::OrdersPage);
    m_frame->LoadStock("SH600519");
    const qint32 request = m_frame->StockRequest();
    // wParam 6 carries the line names separated by "|": the first name is the price and the
    // remaining five name the flow lines.
    PostMessage(m_frame, WM_DDX_STOCK, 6,
                std::make_unique<TDDXRankText>(
                    request, QStringLiteral("价格|主力净流入(万元)|超大单净流入(万元)|大单净流入(万元)|"
                                            "中单净流入(万元)|小单净流入(万元)")));
    postPoint(m_frame, WM_DDX_STOCK, 0, request, 154.95, "09:32");
    for (int k = 1; k < 4; ++k)
        postPoint(m_frame, WM_DDX_STOCK, k, request, -k);
    QTRY_COMPARE(m_frame->Series6->Series->name(), QStringLiteral("主力净流入(万元)"));
    QCOMPARE(m_frame->Series9->Series->name(), QStringLiteral("超大单净流入(万元)"));
    QVERIFY(m_frame->Legend3->Entry(QStringLiteral("小单净流入(万元)")));
    QChart *chart = m_frame->Chart3->chart();
    // Series9 must hold its single point before it is mapped, or the position would be
    // meaningless.
    QVERIFY(WaitUntil([&] { return m_frame->Series9->Series->count() == 1; }, 5000));
    const QPointF at = chart->mapToPosition(QPointF(0, 154.95), m_frame->Series9->Series);
    // Maps the point from chart values to scene coordinates and then to view coordinates, so the
    // simulated mouse move lands exactly on it.
    m_frame->Chart3MouseMove(m_frame->Chart3->mapFromScene(chart->mapToScene(at)));
    QCOMPARE(m_frame->Chart3Title(),
             QStringLiteral("时间：09:32 超大单：154.95万 大单：-1.00万 中单：-2.00万 小单：-3.00万"));
}

QTEST_MAIN(TestFrameDdeLiving)
#include "test_frame_dde_living.moc"
