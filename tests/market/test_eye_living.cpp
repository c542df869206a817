// The screens worked out from living data by the screens worker: one shared snapshot for 活跃股 and
// 资金股, 敢死队股 from the data centre's seats, and the smartstock service after a failed snapshot.
#include "eye_request.h"
#include "eye_thread.h"
#include "living_hosts.h"
#include "market_living.h"
#include "market_snapshot.h"
#include "messages.h"
#include "records.h"
#include "stock_directory.h"

#include "../quotes/quotes_test_support.h"

#include <QtTest>

using namespace quotes_test;

namespace
{

// Receives the worker's result events. Each row becomes one "code|name|condition|screen" line in
// got. failures collects the failure texts of finished answers, and done counts the finished
// answers.
class Sink : public QObject
{
public:
    QStringList got;
    QStringList failures;
    int done = 0;

protected:
    // An event of type WM_EYE_RESULT carries a TEyeAnswer, a TEyeRecord or both, and each is
    // checked separately. Any other event type goes to QObject. Returning true marks the result as
    // handled.
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_EYE_RESULT)
            return QObject::event(e);
        const auto *m = static_cast<TMessageEvent *>(e);
        // Only an answer marked Done is counted, so done rises once per finished screen run. Its
        // failure text is kept only when it is not empty.
        if (const auto *a = m->Record<TEyeAnswer>(); a && a->Done) {
            ++done;
            if (!a->Failure.isEmpty())
                failures << a->Failure;
        }
        if (const auto *r = m->Record<TEyeRecord>())
            got << QStringList{r->StockCode, r->StockName, r->Condition, r->ScreenName}.join(
                QLatin1Char('|'));
        return true;
    }
};

// These are the same start-up choices the panel test uses. Only the choices a screen reads affect
// its address.
EyeChoices firstItems()
{
    EyeChoices c;
    c.combo = {"3%", "3%", "1", "3%", "10%", "1", "5%", "15%", "-2", QString()};
    return c;
}

} // namespace

class TestEyeLiving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void twoScreensShareOneSnapshot();
    void partialSnapshotFallsToTheService();
    void dareStocksFromTheSeats();
    void ratingUpgradesFromTheReportList();
    void screensWithoutLivingDataAskTheServiceAlone();

private:
    // Gives the target for a named living request with these values, minus the base URL. It
    // returns an empty array when the current living sources do not know the name.
    QByteArray target(const QString &request, const QHash<QString, QString> &values) const;
    // Starts one worker for one screen and returns only after it has finished and its events have
    // been delivered.
    void run(int screen, const EyeChoices &c);
    std::unique_ptr<FixtureServer> m_srv;
    // The sink lives as long as the test object. init empties its lists and count before each
    // test.
    Sink m_sink;
};

// Clears proxy settings from the environment so none of them stands between the workers and the
// local fixture server.
void TestEyeLiving::initTestCase()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
}

void TestEyeLiving::cleanupTestCase()
{
    living_test::UseBundledLivingSources();
}

// Only the smartstock base points at the fixture server, because no test here runs screen 10. The
// living source comes first in the order.
void TestEyeLiving::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    c.setServiceBase(Service::TencentSmartstock, m_srv->baseUrl());
    c.setSourceOrder(QStringLiteral("Screens"), {QStringLiteral("eastmoney"), QStringLiteral("tencent")});
    TarselConfig::install(c);
    QVERIFY(
        living_test::PointLivingServicesAt({"EastmoneyQuoteList", "EastmoneyDatacenter"}, m_srv->baseUrl()));
    // The snapshot's three pages are routed. A test that wants a failing page routes that one page
    // again.
    for (int page = 1; page <= 3; ++page)
        m_srv->route(
            target(QLatin1String(kSnapshotRequest), {{"page", QString::number(page)}}),
            fixtureReply(QStringLiteral("eastmoney_quote_list/snapshot_page%1_of_3.json").arg(page)));
    // The cache is process-wide, so clearing it keeps snapshots from leaking between tests.
    // FetchCount is then counted from zero.
    MarketSnapshotCache::instance().Clear();
    StockNames().Clear();
    m_sink.got.clear();
    m_sink.failures.clear();
    m_sink.done = 0;
}

void TestEyeLiving::cleanup()
{
    m_srv.reset();
}

// Using the same address builder as the worker keeps the routed targets and the asked targets
// identical.
QByteArray TestEyeLiving::target(const QString &request, const QHash<QString, QString> &values) const
{
    const LivingRequest *q = LivingSources::Current()->Request(request);
    if (!q)
        return QByteArray();
    return LivingRequestAddress(*q, m_srv->baseUrl(), values).mid(m_srv->baseUrl().size()).toUtf8();
}

// The QPointer turns null once the worker object is deleted, which marks the end of its run.
// processEvents then delivers the events it posted to the sink.
void TestEyeLiving::run(int screen, const EyeChoices &c)
{
    QPointer<TEyeThread> w = StartOneShot<TEyeThread>(&m_sink, EyeScreenAddress(screen, c), screen, 1, c);
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 15000);
    QCoreApplication::processEvents();
}

void TestEyeLiving::twoScreensShareOneSnapshot()
{
    const EyeChoices c = firstItems();
    // 查询所有 starts both at once: the second waits for the first's snapshot.
    QPointer<TEyeThread> active = StartOneShot<TEyeThread>(&m_sink, EyeScreenAddress(1, c), 1, 1, c);
    // Both workers start before either finishes, so they really do run at the same time.
    QPointer<TEyeThread> money = StartOneShot<TEyeThread>(&m_sink, EyeScreenAddress(2, c), 2, 1, c);
    QTRY_VERIFY_WITH_TIMEOUT(active.isNull() && money.isNull(), 15000);
    // Both runs must finish, with no failures, for the rows to be compared.
    QTRY_COMPARE(m_sink.done, 2);
    QCOMPARE(m_sink.failures, QStringList());
    QCOMPARE(m_srv->requests().size(), 3); // one snapshot of three pages, no smartstock request
    QCOMPARE(MarketSnapshotCache::instance().FetchCount(), 1);
    // Rows from the two workers may interleave in any order, so they are sorted before the
    // comparison.
    QStringList got = m_sink.got;
    got.sort();
    QCOMPARE(got, (QStringList{
                      "bj830799|艾融软件|增仓:15.00%, 涨幅:10.00%, 主力量比:3.30|资金股",
                      "bj830799|艾融软件|换手率:15.20%, 涨幅: 8.50%, 量比: 3.30|活跃股",
                      "sh600000|浦发银行|增仓:6.00%, 涨幅:9.99%, 主力量比:1.50|资金股",
                      "sz000001|平安银行|增仓:4.20%, 涨幅:2.30%, 主力量比:1.10|资金股",
                      "sz000002|万  科Ａ|增仓:5.50%, 涨幅:6.10%, 主力量比:2.40|资金股",
                      "sz000002|万  科Ａ|换手率: 3.20%, 涨幅: 4.46%, 量比: 2.40|活跃股",
                      "sz000004|*ST国华|换手率: 7.85%, 涨幅: 5.00%, 量比: 3.50|活跃股",
                      "sz300059|东方财富|换手率:12.34%, 涨幅:20.00%, 量比: 5.67|活跃股",
                  }));
    // Asked again within the minute (another 查询): no request at all.
    m_srv->clearRequests();
    // The snapshot is still cached, so screen 1 sends nothing at all.
    run(1, c);
    QCOMPARE(m_srv->requests().size(), 0);
}

// Page 2 of the snapshot fails, and "/get.php" is not routed yet, so the smartstock fallback gets
// 404. The failure text names both sources.
void TestEyeLiving::partialSnapshotFallsToTheService()
{
    m_srv->route(target(QLatin1String(kSnapshotRequest), {{"page", "2"}}), FixtureReply{503, {}, {}});
    const EyeChoices c = firstItems();
    // The smartstock service does not answer either: the panel is told both, and no row comes.
    run(1, c);
    QCOMPARE(m_sink.got, QStringList());
    QCOMPARE(
        m_sink.failures,
        QStringList{"数据源无响应: eastmoney (行情快照不完整, 第 2/3 页: HTTP 503), tencent (HTTP 404)"});
    // It answers: its rows are listed, never those of the partial snapshot.
    m_sink.failures.clear();
    // The bare path route answers screen 1's full address. The two rows match those the reader
    // test gets from filter.js.
    m_srv->route("/get.php", fixtureReply("smartstock/filter.js"));
    run(1, c);
    QCOMPARE(m_sink.failures, QStringList());
    QCOMPARE(m_sink.got.size(), 2);
    QVERIFY(m_sink.got.first().startsWith("sh600000|浦发银行|换手率:23.45%"));
}

// Seats are routed for both sides, 1 and 2, with the same fixture; SeatLivingRequest fills in the
// values for each. Page 1 is added afterwards, and the branch ranking is routed with cycle 04.
void TestEyeLiving::dareStocksFromTheSeats()
{
    const FixtureReply seats = fixtureReply("eastmoney_datacenter/hotmoney_buy.json");
    for (int side : {1, 2}) {
        QHash<QString, QString> values;
        const QString request = SeatLivingRequest("eastmoney.hotmoney", side, 5, QString(), &values);
        values.insert("page", "1");
        m_srv->route(target(request, values), seats);
    }
    m_srv->route(target("eastmoney.branch_rank_active", {{"cycle", "04"}, {"page", "1"}}),
                 fixtureReply("eastmoney_datacenter/branch_rank.json"));
    EyeChoices c = firstItems();
    // This raises the threshold to 30%, so only the branch at 84.80% qualifies.
    c.combo[6] = "30%";
    run(4, c);
    QCOMPARE(m_sink.failures, QStringList());
    // The latest day's stock; of its hot-money branches only the one listed on 212 of 250 days
    // reaches 30 % (the other: 40 days, 16 %). 600000 was listed a day earlier.
    QCOMPARE(
        m_sink.got,
        QStringList{"sz000504|南华生物|东方财富证券股份有限公司拉萨团结路第二证券营业部:84.80%|敢死队股"});
    // At least three requests (two seat sides and the ranking), and none of them falls back to
    // "/get.php".
    QVERIFY(m_srv->requests().size() >= 3);
    for (const RecordedRequest &r : m_srv->requests())
        QVERIFY2(!r.target.startsWith("/get.php"), r.target.constData());
}

// Radio 1 reads the report list. It is asked once, with qType=0 and pageSize=500.
void TestEyeLiving::ratingUpgradesFromTheReportList()
{
    QVERIFY(living_test::PointLivingServicesAt({"EastmoneyReports"}, m_srv->baseUrl()));
    m_srv->route("/report/list", fixtureReply("eastmoney_reports/list_stock.json"));
    EyeChoices c = firstItems();
    c.radio = 1;
    run(3, c);
    QCOMPARE(m_sink.failures, QStringList());
    // Of the recorded reports only 中际旭创's rating rose (增持 to 买入), on the latest day.
    QCOMPARE(m_sink.got, QStringList{"sz300308|中际旭创|2026-08-22, 测试证券, 买入, 目标价:|研报股"});
    QCOMPARE(m_srv->requests().size(), 1);
    const QString asked = QString::fromUtf8(m_srv->requests().first().target);
    QVERIFY2(asked.contains("qType=0&") && asked.contains("pageSize=500&"), qPrintable(asked));
}

// Screen 5 has no living data, so it asks only the smartstock service and never fetches a
// snapshot.
void TestEyeLiving::screensWithoutLivingDataAskTheServiceAlone()
{
    m_srv->route("/get.php", fixtureReply("smartstock/sgcx.js"));
    run(5, firstItems());
    QCOMPARE(m_sink.failures, QStringList());
    QVERIFY(!m_sink.got.isEmpty());
    QCOMPARE(m_srv->requests().size(), 1);
    QVERIFY(m_srv->requests().first().target.startsWith("/get.php"));
    QCOMPARE(MarketSnapshotCache::instance().FetchCount(), 0);
}

QTEST_GUILESS_MAIN(TestEyeLiving)
#include "test_eye_living.moc"
