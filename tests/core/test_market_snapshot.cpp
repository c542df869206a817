// The whole-market snapshot: reading a page of the quote list, fetching every page through the
// fixture server, partial snapshots, and the shared cache that serves callers within a minute.
#include "config.h"
#include "fetch_canceller.h"
#include "fetch_health.h"
#include "fetch_target.h"
#include "fixture_files.h"
#include "fixture_server.h"
#include "living_hosts.h"
#include "living_sources.h"
#include "market_snapshot.h"

#include <QElapsedTimer>
#include <QtTest>

#include <thread>

namespace
{

// Runs f on a separate thread and blocks until it finishes, then hands back its result; the result
// type must be default-constructible, and capturing by reference is sound only because the thread
// is joined before returning.
template <typename F> auto onWorker(F f)
{
    decltype(f()) result;
    std::thread t([&] { result = f(); });
    t.join();
    return result;
}

// Bytes of the recorded quote-list page number page out of three; pages 1 to 3 exist as fixtures.
QByteArray pageFixture(int page)
{
    return fixture_files::fixtureBytes(
        QStringLiteral("eastmoney_quote_list/snapshot_page%1_of_3.json").arg(page));
}

// Keeps the order of the rows, so comparing these lists checks both which stocks were read and
// their sequence.
QStringList codesOf(const QList<SnapshotStock> &stocks)
{
    QStringList codes;
    for (const SnapshotStock &s : stocks)
        codes << s.code;
    return codes;
}

} // namespace

// All cases share one fixture server started once, and init() resets its routes, the health
// counters and the snapshot cache before each case, so no case sees another's requests or cached
// snapshot.
class TestMarketSnapshot : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void readsAPage_data();
    void readsAPage();
    void figuresOfARow();
    void marketCodes_data();
    void marketCodes();
    void everyPageMakesOneSnapshot();
    void partialSnapshots_data();
    void partialSnapshots();
    void cacheServesWithinAMinute();
    void callersDuringAFetchShareIt();
    void aStoppedWaiterGivesUp();

private:
    // Path and query of the request for one page, relative to the server's base URL, in the form
    // the server matches routes and records request targets.
    QByteArray target(int page) const;
    void servePages();
    FixtureServer m_srv;
};

void TestMarketSnapshot::initTestCase()
{
    // Unsets proxy variables so requests to the local fixture server are not sent through a proxy
    // named in the environment.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_srv.start());
}

void TestMarketSnapshot::init()
{
    // Points the quote-list service at the fixture server again before every case.
    QVERIFY(living_test::PointLivingServicesAt({"EastmoneyQuoteList"}, m_srv.baseUrl()));
    m_srv.clearRequests();
    // Every page, including a fourth one past the last recorded page, answers 404 until a case
    // routes it, so a case that forgets servePages() sees failures rather than stale replies.
    m_srv.setFallback(FixtureReply{404, {}, "<html>not found</html>"});
    for (int page = 1; page <= 4; ++page)
        m_srv.route(target(page), FixtureReply{404, {}, "<html>not found</html>"});
    // Clearing both singletons makes counts such as requestsToday and FetchCount start from zero
    // in each case.
    FetchHealth::instance().Clear();
    MarketSnapshotCache::instance().Clear();
}

void TestMarketSnapshot::cleanupTestCase()
{
    // Restores the bundled sources so later tests do not reach the fixture server's address.
    living_test::UseBundledLivingSources();
}

QByteArray TestMarketSnapshot::target(int page) const
{
    const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
    const LivingRequest *request = sources->Request(QLatin1String(kSnapshotRequest));
    // With no snapshot request defined, the empty target matches no route and the page falls to
    // the 404 fallback.
    if (!request)
        return QByteArray();
    // mid() strips the base URL, leaving only the part the server records as the target.
    return LivingRequestAddress(*request, m_srv.baseUrl(), {{"page", QString::number(page)}})
        .mid(m_srv.baseUrl().size())
        .toUtf8();
}

void TestMarketSnapshot::servePages()
{
    // A later route() for the same target replaces one page's reply, which partialSnapshots relies
    // on.
    for (int page = 1; page <= 3; ++page)
        m_srv.route(target(page), FixtureReply{200, {}, pageFixture(page)});
}

void TestMarketSnapshot::readsAPage_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("codes");

    // The first recorded page reports a total of 8 rows for the market but holds only three.
    QTest::newRow("recorded page") << QString::fromUtf8(pageFixture(1)) << true << 8
                                   << QStringList{"000001", "000002", "000004"};
    // A null data member is a valid answer that lists nothing: total stays -1 and there are no
    // rows.
    QTest::newRow("nothing: data null") << R"({"rc":0,"data":null})" << true << -1 << QStringList();
    QTest::newRow("JSONP with any callback")
        << R"(jQuery1124_99({"rc":0,"data":{"total":1,"diff":[{"f12":"600000","f13":1,"f14":"浦发银行"}]}});)"
        << true << 1 << QStringList{"600000"};
    // np=0 keys the rows by their place: "10" comes after "9", not after "1".
    QTest::newRow("rows keyed by place")
        << R"({"data":{"total":3,"diff":{"10":{"f12":"000010","f14":"c"},"9":{"f12":"000009","f14":"b"},"1":{"f12":"000001","f14":"a"}}}})"
        << true << 3 << QStringList{"000001", "000009", "000010"};
    QTest::newRow("code sent as a number keeps its zeros")
        << R"({"data":{"total":1,"diff":[{"f12":2,"f14":"万科A"}]}})" << true << 1 << QStringList{"000002"};
    QTest::newRow("rows without code, name or a six-digit code skipped")
        << R"({"data":{"total":4,"diff":[{"f14":"x"},{"f12":"600000"},{"f12":"60000A","f14":"y"},7,{"f12":"600519","f14":"贵州茅台"}]}})"
        << true << 4 << QStringList{"600519"};
    // Rows with answered false are replies the reader could not use at all.
    QTest::newRow("an error page") << "<html><body>502 Bad Gateway</body></html>" << false << -1
                                   << QStringList();
    QTest::newRow("no data member") << R"({"rc":102,"message":"busy"})" << false << -1 << QStringList();
    QTest::newRow("rows that are text")
        << R"({"data":{"total":1,"diff":"600000"}})" << false << 1 << QStringList();
    QTest::newRow("cut off mid-row") << R"({"data":{"total":8,"diff":[{"f12":"600000","f14":"浦)" << false
                                     << -1 << QStringList();
}

void TestMarketSnapshot::readsAPage()
{
    QFETCH(QString, body);
    const SnapshotPage page = ReadSnapshotPage(body);
    // total is compared only for answered pages, so the total of 1 in the "rows that are text" row
    // is never checked.
    QTEST(page.answered, "answered");
    if (page.answered)
        QTEST(page.total, "total");
    QTEST(codesOf(page.stocks), "codes");
}

void TestMarketSnapshot::figuresOfARow()
{
    // The third recorded page holds two rows: a suspended stock sent with "-" figures, then a
    // Beijing stock.
    const SnapshotPage page = ReadSnapshotPage(QString::fromUtf8(pageFixture(3)));
    QCOMPARE(page.stocks.size(), 2);
    const SnapshotStock &suspended = page.stocks[0];
    QCOMPARE(suspended.name, QStringLiteral("江苏吴中"));
    for (const auto &f : {suspended.price, suspended.percent, suspended.turnover, suspended.volumeRatio,
                          suspended.mainNet, suspended.change3, suspended.mainShare5})
        QVERIFY(!f.has_value()); // "-" is no figure, never a zero
    // The previous close is still given for a suspended stock; value_or(0) makes a missing one
    // fail the compare.
    QCOMPARE(suspended.prevClose.value_or(0), 8.0);
    const SnapshotStock &bj = page.stocks[1];
    QCOMPARE(bj.turnover.value_or(0), 15.2);
    QCOMPARE(bj.volumeRatio.value_or(0), 3.3);
    QCOMPARE(bj.mainNet.value_or(0), 12000000.0);
    QCOMPARE(bj.change3.value_or(0), 10.0);
    QCOMPARE(bj.mainShare5.value_or(0), 15.0);
    // A figure sent as text is still read; one that is no number is left empty.
    const SnapshotPage text = ReadSnapshotPage(
        R"({"data":{"total":1,"diff":[{"f12":"600000","f14":"a","f8":"3.5","f10":"abc","f3":"nan"}]}})");
    QCOMPARE(text.stocks.value(0).turnover.value_or(0), 3.5);
    QVERIFY(!text.stocks.value(0).volumeRatio);
    QVERIFY(!text.stocks.value(0).percent);
}

void TestMarketSnapshot::marketCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("market");
    QTest::addColumn<QString>("expected");
    // Market 1 gives sh; market 0 gives sz unless the code starts with 8, 4 or 92, which give bj,
    // as the Beijing rows show.
    QTest::newRow("Shanghai") << "600000" << 1 << "sh600000";
    QTest::newRow("STAR") << "688981" << 1 << "sh688981";
    QTest::newRow("Shenzhen") << "000001" << 0 << "sz000001";
    QTest::newRow("ChiNext") << "300059" << 0 << "sz300059";
    QTest::newRow("Beijing 8") << "830799" << 0 << "bj830799";
    QTest::newRow("Beijing 4") << "430047" << 0 << "bj430047";
    QTest::newRow("Beijing 92") << "920002" << 0 << "bj920002";
}

void TestMarketSnapshot::marketCodes()
{
    QFETCH(QString, code);
    QFETCH(int, market);
    SnapshotStock s;
    s.code = code;
    s.market = market;
    QTEST(SnapshotMarketCode(s), "expected");
}

void TestMarketSnapshot::everyPageMakesOneSnapshot()
{
    servePages();
    // FetchMarketSnapshot blocks on its fetch, so it is run through onWorker.
    const MarketSnapshot snap = onWorker([] { return FetchMarketSnapshot(); });
    QVERIFY2(snap.complete, qPrintable(snap.why));
    QCOMPARE(snap.pages, 3);
    QCOMPARE(snap.pagesRead, 3);
    // Codes join the pages in page order, 3 + 3 + 2 = 8 rows, matching the total of 8 that page 1
    // reports.
    QCOMPARE(codesOf(snap.stocks),
             (QStringList{"000001", "000002", "000004", "300059", "600000", "600519", "600200", "830799"}));
    QVERIFY(snap.taken.isValid());
    QStringList asked;
    for (const RecordedRequest &r : m_srv.requests())
        asked << QString::fromUtf8(r.target);
    // Exactly one request per page, in page order, and none for a fourth page once the reported
    // total is reached.
    QCOMPARE(asked, (QStringList{QString::fromUtf8(target(1)), QString::fromUtf8(target(2)),
                                 QString::fromUtf8(target(3))}));
    // Ordered by code, so a stock whose figures move between two pages is neither lost nor doubled.
    QVERIFY(asked.first().contains("fid=f12&") && asked.first().contains("po=0&"));
    const int slot = NameLivingSlot(QStringLiteral("EastmoneyQuoteList"));
    // Each page request is booked once on the service's health slot, giving 3 for three pages.
    QCOMPARE(FetchHealth::instance().Slot(slot).requestsToday, 3);
}

void TestMarketSnapshot::partialSnapshots_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("pagesRead");

    // why names the failed page out of the page count, and pagesRead counts the pages read before
    // it: a refused page 2 leaves 1.
    QTest::newRow("page 2 refused") << 2 << 503 << QByteArray() << "第 2/3 页: HTTP 503" << 1;
    QTest::newRow("page 3 an error page")
        << 3 << 200 << QByteArray("<html>busy</html>") << "第 3/3 页: 应答无法读取" << 2;
    // An empty page before the last is a missing page, not the end of the list.
    QTest::newRow("page 2 empty before the last")
        << 2 << 200 << QByteArray(R"({"rc":0,"data":null})") << "第 2/3 页: 缺页" << 1;
    // When page 1 lists nothing no page count is known, so why shows no "/3" and nothing was read.
    QTest::newRow("first page lists nothing")
        << 1 << 200 << QByteArray(R"({"rc":0,"data":null})") << "第 1 页: 行情列表为空" << 0;
}

void TestMarketSnapshot::partialSnapshots()
{
    QFETCH(int, page);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    servePages();
    // Overrides only the one page under test after all three were routed with good replies.
    m_srv.route(target(page), FixtureReply{status, {}, body});

    // Get() hands back the partial snapshot to its caller instead of a null pointer, but does not
    // cache it.
    const MarketSnapshotPtr snap = onWorker([] { return MarketSnapshotCache::instance().Get(); });
    QVERIFY(snap);
    QVERIFY(!snap->complete);
    QTEST(snap->why, "why");
    QTEST(snap->pagesRead, "pagesRead");
    // Never kept as the market's snapshot, and booked on the service's health line.
    QVERIFY(!MarketSnapshotCache::instance().Cached());
    const SlotHealth h = FetchHealth::instance().Slot(NameLivingSlot(QStringLiteral("EastmoneyQuoteList")));
    QVERIFY(h.lastFailureMs.has_value());
    // The failure is stamped no earlier than any success, since pages read before the failed one
    // may have been booked as successes.
    QVERIFY(!h.lastSuccessMs || *h.lastFailureMs >= *h.lastSuccessMs);
    // The next caller fetches again rather than taking the partial one.
    servePages();
    const MarketSnapshotPtr again = onWorker([] { return MarketSnapshotCache::instance().Get(); });
    QVERIFY(again->complete);
    QCOMPARE(MarketSnapshotCache::instance().FetchCount(), 2);
}

void TestMarketSnapshot::cacheServesWithinAMinute()
{
    servePages();
    MarketSnapshotCache &cache = MarketSnapshotCache::instance();
    QVERIFY(!cache.Cached());
    // The second call within the minute returns the very same object and sends no further request,
    // leaving 3 in all.
    const MarketSnapshotPtr first = onWorker([&] { return cache.Get(); });
    const MarketSnapshotPtr second = onWorker([&] { return cache.Get(); });
    QCOMPARE(second.get(), first.get());
    QCOMPARE(m_srv.requests().size(), 3);
    QCOMPARE(cache.Cached().get(), first.get());
    // Older than the caller allows: fetched anew.
    const MarketSnapshotPtr fresh = onWorker([&] { return cache.Get(0); });
    QVERIFY(fresh.get() != first.get());
    QCOMPARE(m_srv.requests().size(), 6);
    QVERIFY(!cache.Cached(0));
}

void TestMarketSnapshot::callersDuringAFetchShareIt()
{
    servePages();
    FixtureReply slow{200, {}, pageFixture(2)};
    // The 400 ms delay keeps page 2 pending long enough for the second caller to arrive mid-fetch.
    slow.delayMs = 400; // the second caller comes while the first is on page 2
    m_srv.route(target(2), slow);
    MarketSnapshotCache &cache = MarketSnapshotCache::instance();
    MarketSnapshotPtr a, b;
    std::thread first([&] { a = cache.Get(); });
    // Two recorded requests mean page 1 is read and page 2 is pending, so the second Get() starts
    // while the fetch runs.
    QVERIFY(m_srv.waitForRequests(2, 5000));
    std::thread second([&] { b = cache.Get(); });
    first.join();
    second.join();
    QVERIFY(a && a->complete);
    QCOMPARE(b.get(), a.get());
    // The second caller waited for the running fetch instead of starting its own: one fetch, three
    // requests, one shared object.
    QCOMPARE(cache.FetchCount(), 1);
    QCOMPARE(m_srv.requests().size(), 3);
}

void TestMarketSnapshot::aStoppedWaiterGivesUp()
{
    servePages();
    FixtureReply slow{200, {}, pageFixture(2)};
    // A delay well past the 1000 ms bound below, so a waiter that returns in time cannot have
    // waited for the fetch to end.
    slow.delayMs = 3000;
    m_srv.route(target(2), slow);
    MarketSnapshotCache &cache = MarketSnapshotCache::instance();
    MarketSnapshotPtr fetched;
    std::thread fetcher([&] { fetched = cache.Get(); });
    QVERIFY(m_srv.waitForRequests(2, 5000));
    FetchCanceller canceller;
    MarketSnapshotPtr waited;
    QElapsedTimer clock;
    std::thread waiter([&] {
        // Binds the canceller to this thread for the duration of Get(), so cancel() reaches this
        // waiter only.
        ScopedFetchCanceller bind(canceller);
        waited = cache.Get();
    });
    // Gives the waiter time to start waiting on the running fetch before it is cancelled.
    QTest::qWait(100);
    clock.start();
    canceller.cancel();
    waiter.join();
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(waited && !waited->complete);
    // A cancelled waiter gets an incomplete snapshot whose why is "已取消", not a null pointer.
    QCOMPARE(waited->why, QStringLiteral("已取消"));
    fetcher.join();
    QVERIFY(fetched->complete); // the fetch itself goes on for its own caller
}

QTEST_GUILESS_MAIN(TestMarketSnapshot)
#include "test_market_snapshot.moc"
