// The start page's movers from a fresh whole-market snapshot, when the screens have read one, and
// from its own two requests otherwise.
#include "config.h"
#include "fixture_server.h"
#include "living_hosts.h"
#include "market_snapshot.h"
#include "snapshot_fixtures.h"
#include "start_market.h"
#include "start_page_thread.h"

#include <QtTest>

#include <mutex>
#include <thread>

namespace
{

// Wraps the fixture file at path, relative to the fixture folder, as a 200 reply with no extra
// headers.
FixtureReply json(const QString &path)
{
    return FixtureReply{200, {}, fixture_files::fixtureBytes(path)};
}

// Keeps the codes in the movers' order, so the tests compare ranking as well as membership.
QStringList codesOf(const QList<StartMover> &movers)
{
    QStringList codes;
    for (const StartMover &m : movers)
        codes << m.code;
    return codes;
}

} // namespace

// Each test runs the start-page worker against one fixture server whose routes are set once in
// initTestCase; init empties the snapshot cache and the recorded requests, so every test starts
// with no snapshot and nothing counted.
class TestStartSnapshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void moverRowsOfTheWholeMarket();
    void freshSnapshotServesTheMovers();
    void withoutOneThePageAsksItsOwn();

private:
    StartFigures runOnce();
    int clistRequests(const char *part) const;
    FixtureServer m_srv;
};

void TestStartSnapshot::initTestCase()
{
    // Cleared so that proxy settings in the environment cannot send the requests anywhere but the
    // local fixture server.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_srv.start());
    TarselConfig c;
    c.setServiceBase(Service::SinaQuotes, m_srv.baseUrl());
    c.quoteSources = {QuoteSource::Sina};
    TarselConfig::install(c);
    // The living services must point at the server before LivingSources::Current() is read, so the
    // request addresses built below resolve against the server's base URL.
    QVERIFY(living_test::PointLivingServicesAt({"EastmoneyQuoteList", "EastmoneyPush2"}, m_srv.baseUrl()));
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const auto routeOf = [&](const char *request, const QHash<QString, QString> &values,
                             const FixtureReply &r) {
        const LivingRequest *q = sources->Request(QLatin1String(request));
        QVERIFY(q);
        // The server routes by path and query, so the full address is built from the request and
        // its values and the base URL prefix is cut off.
        m_srv.route(LivingRequestAddress(*q, m_srv.baseUrl(), values).mid(m_srv.baseUrl().size()).toUtf8(),
                    r);
    };
    // The snapshot is read in three pages, each routed to its own fixture with the page number
    // filled in.
    for (int page = 1; page <= 3; ++page)
        routeOf(kSnapshotRequest, {{"page", QString::number(page)}},
                json(QStringLiteral("eastmoney_quote_list/snapshot_page%1_of_3.json").arg(page)));
    // The start page's own requests, used only when no fresh snapshot is cached.
    routeOf("eastmoney.start_gainers", {}, json("eastmoney_push2/clist_gainers.json"));
    routeOf("eastmoney.start_losers", {}, json("eastmoney_push2/clist_losers.json"));
    routeOf("eastmoney.start_industries", {}, json("eastmoney_push2/clist_industries.json"));
    routeOf("eastmoney.start_breadth", {}, json("eastmoney_push2/ulist_breadth.json"));
}

void TestStartSnapshot::cleanupTestCase()
{
    living_test::UseBundledLivingSources();
}

void TestStartSnapshot::init()
{
    // Without this, the snapshot filled in freshSnapshotServesTheMovers would still be cached when
    // withoutOneThePageAsksItsOwn runs.
    MarketSnapshotCache::instance().Clear();
    m_srv.clearRequests();
}

// Collects one round of the worker's patches into figures and returns once any update is recorded;
// after 15 s it returns whatever figures hold, and the checks then fail.
StartFigures TestStartSnapshot::runOnce()
{
    std::mutex mutex;
    StartFigures figures;
    // The patch callback may run off the test thread, so every read or write of figures takes the
    // mutex.
    auto *worker = new TStartPageThread([&](const TStartPageThread::Patch &patch) {
        std::lock_guard lock(mutex);
        patch(figures);
    });
    worker->Start();
    worker->Run();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (!figures.updated.isEmpty() || clock.elapsed() > 15000)
                break;
        }
        // Waiting through qWait keeps the event loop turning, so work the worker queues to this
        // thread can still run.
        QTest::qWait(20);
    }
    StopWorker(worker);
    // The lock is held while figures is copied out, so a late patch cannot change it during the
    // copy.
    std::lock_guard lock(mutex);
    return figures;
}

// Counts the recorded requests whose target contains part, across every request since the last
// clearRequests.
int TestStartSnapshot::clistRequests(const char *part) const
{
    int n = 0;
    for (const RecordedRequest &r : m_srv.requests())
        n += r.target.contains(part) ? 1 : 0;
    return n;
}

void TestStartSnapshot::moverRowsOfTheWholeMarket()
{
    const QList<SnapshotStock> stocks = fixture_files::snapshotOfFixtures();
    const QList<QStringList> up = StartMoverRowsOfSnapshot(stocks, true);
    // The suspended stock has no change: not a mover either way.
    QCOMPARE(up.size(), 7);
    QCOMPARE(up.first(), (QStringList{"300059", "东方财富", "24.00", "20.00", "20.00"}));
    QCOMPARE(StartMoverRowsOfSnapshot(stocks, false).first().first(), QStringLiteral("600519"));
    // Read whole, the count is exact: 300059 (20 %), 600000 (10 %) and the ST 000004 (5 %).
    bool atLeast = true;
    // Passing a limit one past the row count lets the whole list be read, so the count of 3 is
    // reported as exact and atLeast comes back false.
    QCOMPARE(StartLimitCount(up, true, int(up.size()) + 1, &atLeast), 3);
    QVERIFY(!atLeast);
}

void TestStartSnapshot::freshSnapshotServesTheMovers()
{
    MarketSnapshotPtr snap;
    // The cache is filled and joined before the page runs, so the worker finds a complete snapshot
    // already there.
    std::thread([&] { snap = MarketSnapshotCache::instance().Get(); }).join();
    QVERIFY(snap && snap->complete);
    // Drops the three snapshot page requests, so the counts below see only what the page itself
    // asked for.
    m_srv.clearRequests();

    const StartFigures f = runOnce();
    QCOMPARE(f.gainers.state, StartState::Ready);
    QCOMPARE(codesOf(f.gainers.data).mid(0, 3), (QStringList{"300059", "600000", "830799"}));
    QCOMPARE(codesOf(f.losers.data).first(), QStringLiteral("600519"));
    QCOMPARE(f.breadth.state, StartState::Ready);
    QCOMPARE(f.breadth.data.limitUp, 3);
    QVERIFY(!f.breadth.data.limitUpAtLeast);
    QCOMPARE(f.industries.state, StartState::Ready);
    // Neither the mover lists nor another snapshot were asked for.
    QCOMPARE(clistRequests("fid=f3&"), 0);
    QCOMPARE(clistRequests("fid=f12&"), 0);
    // One fetch: the one made above; the page reused it.
    QCOMPARE(MarketSnapshotCache::instance().FetchCount(), 1);
}

void TestStartSnapshot::withoutOneThePageAsksItsOwn()
{
    // init emptied the cache, so the worker has no snapshot and uses its own requests.
    const StartFigures f = runOnce();
    QCOMPARE(f.gainers.state, StartState::Ready);
    QCOMPARE(codesOf(f.gainers.data).first(), QStringLiteral("301999")); // the recorded gainers list
    // Two requests: the recorded gainers list and the losers list.
    QCOMPARE(clistRequests("fid=f3&"), 2);
    // The page never reads a snapshot of its own.
    QCOMPARE(clistRequests("fid=f12&"), 0);
    QCOMPARE(MarketSnapshotCache::instance().FetchCount(), 0);
}

QTEST_GUILESS_MAIN(TestStartSnapshot)
#include "test_start_snapshot.moc"
