// Per-service request headers and the fetch-health registry, against the fixture server.
#include "config.h"
#include "fetch_health.h"
#include "fetch_health_view.h"
#include "fetch_target.h"
#include "fixture_server.h"
#include "http_fetch.h"

#include <QDateTime>
#include <QTcpServer>
#include <QtTest>

#include <atomic>
#include <thread>

// These declarations let FixtureReply and FetchOutcome be held in QTest data columns.
Q_DECLARE_METATYPE(FixtureReply)
Q_DECLARE_METATYPE(FetchOutcome)

namespace
{

// Each service on its own path of the one server, as an end-to-end tarsel.ini sets them up.
QString baseOf(const FixtureServer &srv, Service s)
{
    return srv.baseUrl() + QLatin1Char('/') + QLatin1String(TarselConfig::serviceKey(s));
}

// Builds one registry entry for the tests that call Record directly; durations default to 10 ms.
FetchRecord record(int slot, qint64 startMs, FetchOutcome outcome, qint64 durationMs = 10)
{
    FetchRecord r;
    r.slot = slot;
    r.startMs = startMs;
    r.durationMs = durationMs;
    r.outcome = outcome;
    return r;
}

} // namespace

// One fixture server serves every test. Before each test function, init reinstalls the config and
// clears both the recorded requests and the shared FetchHealth registry, so counts start at zero.
class TestFetchHealth : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void configuredHeaders_data();
    void configuredHeaders();
    void slotOfAddress_data();
    void slotOfAddress();
    void outcomes_data();
    void outcomes();
    void refusedConnection();
    void streakMedianAndDay();
    void eightThreadsWhileTheWindowReads();
    void rowsAsText();

private:
    void install(const std::function<void(TarselConfig &)> &adjust = {});
    FixtureServer m_srv;
};

void TestFetchHealth::initTestCase()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_srv.start());
}

void TestFetchHealth::init()
{
    install();
    m_srv.clearRequests();
    FetchHealth::instance().Clear();
}

void TestFetchHealth::install(const std::function<void(TarselConfig &)> &adjust)
{
    TarselConfig c;
    for (int i = 0; i < int(Service::Count); ++i)
        c.setServiceBase(Service(i), baseOf(m_srv, Service(i)));
    // The own service sits at /1/ and the public site at the root, so one address can fall under
    // both and FetchSlotOf must choose between them; each service still has its own path.
    c.ownServiceBase = m_srv.baseUrl() + QStringLiteral("/1/");
    c.publicSiteRoot = m_srv.baseUrl() + QStringLiteral("/");
    // A one-second receive time-out keeps the stalled rows of outcomes short.
    c.receiveTimeoutSeconds = 1;
    // adjust lets a test change the config before it is installed, as refusedConnection does.
    if (adjust)
        adjust(c);
    TarselConfig::install(c);
}

void TestFetchHealth::configuredHeaders_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QByteArray>("referer");

    const QByteArray sina = "https://finance.sina.com.cn/";
    // An empty extra means the caller adds no header, and an empty expected referer means none may
    // be sent.
    QTest::newRow("sina quotes carry the default referer") << int(Service::SinaQuotes) << QString() << sina;
    QTest::newRow("a caller's own referer wins")
        << int(Service::SinaQuotes) << "Referer:http://own.example/page"
        << QByteArray("http://own.example/page");
    QTest::newRow("a caller's other header keeps the referer")
        << int(Service::SinaQuotes) << "X-Other: 1" << sina;
    QTest::newRow("another service gets none") << int(Service::NeteaseMoneyFeed) << QString() << QByteArray();
    QTest::newRow("the tencent quote service gets none")
        << int(Service::TencentQuotes) << QString() << QByteArray();
}

void TestFetchHealth::configuredHeaders()
{
    QFETCH(int, service);
    QFETCH(QString, extra);
    QFETCH(QByteArray, referer);
    m_srv.route("/" + QByteArray(TarselConfig::serviceKey(Service(service))) + "/list=sh600000",
                {.body = "x"});
    QCOMPARE(HttpGetText(ServiceUrl(Service(service), "/list=sh600000"), extra), QStringLiteral("x"));
    const RecordedRequest r = m_srv.requests().value(0);
    QCOMPARE(r.header("Referer"), referer);
    // Counting Referer lines case-insensitively shows that a caller's referer replaces the
    // configured one rather than being sent next to it.
    int referers = 0;
    for (const QByteArray &h : r.headerLines)
        referers += h.toLower().startsWith("referer:");
    QCOMPARE(referers, referer.isEmpty() ? 0 : 1);
    if (extra.startsWith("X-Other"))
        QCOMPARE(r.header("X-Other"), QByteArray("1"));
}

void TestFetchHealth::slotOfAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("slot");
    // Data slots run after initTestCase, so the server's base address is known here.
    const QString base = m_srv.baseUrl();
    QTest::newRow("a service's base") << base + "/SinaQuotes/list=x" << int(Service::SinaQuotes);
    QTest::newRow("the base alone") << base + "/Hexun" << int(Service::Hexun);
    // HexunX only starts with Hexun; with neither a / nor the end of the address right after the
    // base, the match fails and the address falls back to the public site at the root.
    QTest::newRow("no boundary after the base") << base + "/HexunX/a" << int(kPublicSiteSlot);
    // /1/Rss.aspx lies under both the own-service base and the public-site root, and the own
    // service is expected to win.
    QTest::newRow("own service beats the public site") << base + "/1/Rss.aspx" << int(kOwnServiceSlot);
    QTest::newRow("the public site") << base + "/nn.htm" << int(kPublicSiteSlot);
    QTest::newRow("another host") << "http://127.0.0.2:1/x" << int(kOtherSlot);
}

void TestFetchHealth::slotOfAddress()
{
    QFETCH(QString, address);
    QFETCH(int, slot);
    QCOMPARE(FetchSlotOf(address), slot);
}

void TestFetchHealth::outcomes_data()
{
    QTest::addColumn<FixtureReply>("reply");
    QTest::addColumn<FetchOutcome>("outcome");
    QTest::addColumn<QString>("text");
    QTest::newRow("answered") << FixtureReply{.body = "ok"} << FetchOutcome::Answered << "已响应";
    QTest::newRow("503") << FixtureReply{.status = 503, .body = "busy"} << FetchOutcome::HttpError
                         << "HTTP 503";
    QTest::newRow("404") << FixtureReply{.status = 404} << FetchOutcome::HttpError << "HTTP 404";
    QTest::newRow("stall past the time-out")
        << FixtureReply{.stall = true} << FetchOutcome::TimedOut << "超时";
    QTest::newRow("stall inside the body")
        << FixtureReply{.body = QByteArray(2000, 'x'), .stallAfterHeaders = true} << FetchOutcome::TimedOut
        << "超时";
    QTest::newRow("reset") << FixtureReply{.reset = true} << FetchOutcome::Reset << "连接中断";
}

void TestFetchHealth::outcomes()
{
    QFETCH(FixtureReply, reply);
    QFETCH(FetchOutcome, outcome);
    QFETCH(QString, text);
    // Only the NeteaseMoneyFeed route is set and the fetched text is ignored; the registry entry
    // for that slot is what gets checked.
    m_srv.route("/NeteaseMoneyFeed/data", reply);
    // Taken before the fetch, so the recorded success or failure time can be checked to fall after
    // it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    HttpGetText(ServiceUrl(Service::NeteaseMoneyFeed, "/data"));
    const SlotHealth h = FetchHealth::instance().Slot(int(Service::NeteaseMoneyFeed));
    QCOMPARE(h.requestsToday, 1);
    QCOMPARE(h.failuresToday, outcome == FetchOutcome::Answered ? 0 : 1);
    if (outcome == FetchOutcome::Answered) {
        QVERIFY(h.lastSuccessMs && *h.lastSuccessMs >= before);
        QVERIFY(!h.lastFailureMs);
        // Two bytes, the length of the body ok.
        QCOMPARE(h.bytesTotal, 2);
    } else {
        QVERIFY(h.lastFailureMs && *h.lastFailureMs >= before);
        QCOMPARE(h.lastFailure, outcome);
        QCOMPARE(FetchOutcomeText(h.lastFailure, h.lastFailureStatus, h.lastFailureDetail), text);
    }
    // A median exists after a single fetch whatever its outcome, so failed fetches count toward it
    // too.
    QVERIFY(h.medianMs.has_value());
    // No other service is charged with it.
    QCOMPARE(FetchHealth::instance().Slot(int(Service::SinaQuotes)).requestsToday, 0);
}

void TestFetchHealth::refusedConnection()
{
    // Listening and then closing frees a local port with nothing behind it, so the fetch to it is
    // refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    install([&](TarselConfig &c) { c.setServiceBase(Service::TencentQuotes, base); });
    QCOMPARE(HttpGetText(ServiceUrl(Service::TencentQuotes, "/q=sh600000")), QString());
    const SlotHealth h = FetchHealth::instance().Slot(int(Service::TencentQuotes));
    QCOMPARE(h.lastFailure, FetchOutcome::Refused);
    QCOMPARE(FetchOutcomeText(h.lastFailure, 0), QStringLiteral("拒绝连接"));
}

void TestFetchHealth::streakMedianAndDay()
{
    // A local registry rather than the shared instance, so other tests' records cannot reach it.
    FetchHealth registry;
    const int slot = int(Service::SinaQuotes);
    // today is 10:00 local time, so the small offsets below stay within the same day.
    const qint64 today = QDateTime(QDate::currentDate(), QTime(10, 0)).toMSecsSinceEpoch();
    const qint64 yesterday = today - 24 * 3600 * 1000;

    registry.Record(record(slot, yesterday, FetchOutcome::TimedOut, 500));
    registry.Record(record(slot, today, FetchOutcome::Answered, 20));
    registry.Record(record(slot, today + 1, FetchOutcome::Refused, 30));
    registry.Record(record(slot, today + 2, FetchOutcome::HttpError, 40));
    // Traced: the Answered fetch at today resets the streak, then Refused and HttpError bring it
    // to 2; the earlier TimedOut no longer counts.
    QVERIFY(registry.FailingSlots().empty()); // two failures are not yet three
    // A fetch of yesterday reported late does not count as today's.
    registry.Record(record(slot, yesterday + 5, FetchOutcome::Reset, 50));
    // The late Reset is the third failure in recording order, so the streak reaches 3 and the slot
    // is failing even though its start time is yesterday.
    QCOMPARE(registry.FailingSlots(), std::vector<int>{slot});

    SlotHealth h = registry.Slot(slot);
    // Only the three records starting today count: today, today + 1 and today + 2, of which
    // Refused and HttpError failed.
    QCOMPARE(h.requestsToday, 3);
    QCOMPARE(h.failuresToday, 2);
    QCOMPARE(h.failureStreak, 3);
    // Sorted, the five durations are 20, 30, 40, 50 and 500, so the middle one is 40.
    QCOMPARE(*h.medianMs, 40); // of 500, 20, 30, 40, 50
    // The last success time is its start plus its duration, today + 20.
    QCOMPARE(*h.lastSuccessMs, today + 20);

    // One success ends the streak and empties the failing list, while the last failure stays
    // recorded.
    registry.Record(record(slot, today + 3, FetchOutcome::Answered, 10));
    QVERIFY(registry.FailingSlots().empty());
    h = registry.Slot(slot);
    QCOMPARE(h.failureStreak, 0);
    QCOMPARE(h.lastFailure, FetchOutcome::Reset); // the last failure stays shown

    // Only the latest durations make the median.
    for (int i = 0; i < FetchHealth::kMedianWindow; ++i)
        registry.Record(record(slot, today + 10 + i, FetchOutcome::Answered, 1000));
    // kMedianWindow fresh records of 1000 ms fill the whole window and push out each earlier
    // duration.
    QCOMPARE(*registry.Slot(slot).medianMs, 1000);
}

void TestFetchHealth::eightThreadsWhileTheWindowReads()
{
    m_srv.route("/SinaQuotes/q", {.body = "s"});
    m_srv.route("/NeteaseMoneyFeed/q", {.status = 503, .body = "n"});
    // Eight threads make 25 fetches each. Even-numbered threads hit SinaQuotes and odd ones the
    // NeteaseMoneyFeed route that answers 503, so each service gets 4 × 25 = 100 requests.
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    // Each thread increments done once when its fetches are over, and the read loop below stops
    // when all eight have done so.
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &done] {
            const Service s = t % 2 ? Service::NeteaseMoneyFeed : Service::SinaQuotes;
            for (int i = 0; i < kEach; ++i)
                HttpGetText(ServiceUrl(s, "/q"));
            ++done;
        });
    }
    // The window reads the whole registry over and over while the fetches run.
    int reads = 0;
    while (done.load() < kThreads) {
        const auto rows =
            DescribeFetchHealth(FetchHealth::instance().Snapshot(), QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(int(rows.size()), int(kFirstLivingSlot)); // no living service is named here
        FailingServicesText(FetchHealth::instance().FailingSlots());
        ++reads;
    }
    // Joined before the final counts are read, so no fetch is still recording.
    for (std::thread &t : threads)
        t.join();
    QVERIFY(reads > 0);
    const SlotHealth sina = FetchHealth::instance().Slot(int(Service::SinaQuotes));
    const SlotHealth netease = FetchHealth::instance().Slot(int(Service::NeteaseMoneyFeed));
    QCOMPARE(sina.requestsToday, kThreads / 2 * kEach);
    QCOMPARE(sina.failuresToday, 0);
    QCOMPARE(netease.requestsToday, kThreads / 2 * kEach);
    // Each 503 counts as a failure, so NeteaseMoneyFeed ends as the only failing slot.
    QCOMPARE(netease.failuresToday, kThreads / 2 * kEach);
    QCOMPARE(FetchHealth::instance().FailingSlots(), std::vector<int>{int(Service::NeteaseMoneyFeed)});
}

void TestFetchHealth::rowsAsText()
{
    FetchHealth &registry = FetchHealth::instance();
    // now is 12:00 today, so the times shown below are fixed.
    const qint64 now = QDateTime(QDate::currentDate(), QTime(12, 0)).toMSecsSinceEpoch();
    FetchRecord failed = record(int(Service::NeteaseMoneyFeed), now - 3000, FetchOutcome::HttpError, 250);
    failed.httpStatus = 404;
    // Three identical 404 failures in a row make NeteaseMoneyFeed a failing slot.
    for (int i = 0; i < 3; ++i)
        registry.Record(failed);
    registry.Record(record(int(Service::SinaQuotes), now - 1000, FetchOutcome::Answered, 120));
    // The watch quote source is stored in the registry and read back for the status text below.
    registry.SetWatchQuoteSource(QuoteSource::Sina);

    const auto rows = DescribeFetchHealth(registry.Snapshot(), now);
    // The two services asked come first, in slot order.
    QCOMPARE(rows.at(0).service, QStringLiteral("SinaQuotes"));
    QCOMPARE(rows.at(1).service, QStringLiteral("NeteaseMoneyFeed"));
    QCOMPARE(rows.at(2).service, QStringLiteral("SinaPages"));
    const HealthRowText &netease = rows.at(1);
    QCOMPARE(netease.service, QStringLiteral("NeteaseMoneyFeed"));
    QCOMPARE(netease.base, baseOf(m_srv, Service::NeteaseMoneyFeed));
    QCOMPARE(netease.lastSuccess, QStringLiteral("-"));
    // The failure started at now − 3000 and lasted 250 ms, ending at 11:59:57.250, which is shown
    // to the second.
    QCOMPARE(netease.lastFailure, QStringLiteral("11:59:57 HTTP 404"));
    QCOMPARE(netease.requests, QStringLiteral("3"));
    QCOMPARE(netease.failures, QStringLiteral("3"));
    QCOMPARE(netease.median, QStringLiteral("250 ms"));
    QVERIFY(netease.failing);
    const HealthRowText &sina = rows.at(0);
    // The success started at now − 1000 and lasted 120 ms, ending at 11:59:59.120, which is shown
    // as 11:59:59.
    QCOMPARE(sina.lastSuccess, QStringLiteral("11:59:59"));
    QVERIFY(!sina.failing);
    QCOMPARE(rows.back().service, QStringLiteral("Other"));
    // A time one day back is shown with its month and day, giving the same length as the pattern
    // MM-dd HH:mm:ss.
    QCOMPARE(HealthTimeText(now - 24 * 3600 * 1000, now).size(), QStringLiteral("MM-dd HH:mm:ss").size());

    QCOMPARE(FailingServicesText(registry.FailingSlots()),
             QStringLiteral("连续失败的数据源: NeteaseMoneyFeed"));
    QCOMPARE(FailingServicesText({}), QStringLiteral("数据源正常"));
    QCOMPARE(WatchQuoteSourceText(registry.WatchQuoteSource()),
             QStringLiteral("自选股行情来源: sina (SinaQuotes)"));
}

QTEST_GUILESS_MAIN(TestFetchHealth)
#include "test_fetch_health.moc"
