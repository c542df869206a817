// Living requests against the fixture server: addresses and headers sent, fall-back hosts,
// health, polite spacing, a stop while waiting, and the per-kind chooser with its memory.
#include "config.h"
#include "fetch_canceller.h"
#include "fetch_health.h"
#include "fetch_health_view.h"
#include "fetch_target.h"
#include "fixture_files.h"
#include "fixture_server.h"
#include "http_fetch.h"
#include "living_fetch.h"
#include "service_gate.h"
#include "source_chooser.h"
#include "store.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{

// This is the exact target that the "block" template in installSources produces for code 600000,
// page 1, with its quotes sent as %22. Routes are keyed on it, and
// sendsTheRecordsAddressAndHeaders compares the recorded target against it.
const QByteArray kTarget =
    "/api/data/v1/get?reportName=RPT_DATA_BLOCKTRADE&filter=(SECURITY_CODE=%22600000%22)"
    "&pageNumber=1";

// Runs f on a worker thread of its own (living fetches refuse the window's thread) and waits.
template <typename F> auto onWorker(F f)
{
    // result is default-constructed before the thread runs, and the lambda writes it by reference.
    // join completes before result is returned.
    decltype(f()) result;
    std::thread t([&] { result = f(); });
    t.join();
    return result;
}

FixtureReply replyOf(const QString &fixture, int status = 200)
{
    FixtureReply r;
    r.status = status;
    // An empty fixture name gives an empty body, which the 403 replies and the "empty 200" case
    // use.
    r.body = fixture.isEmpty()
                 ? QByteArray()
                 : fixture_files::fixtureBytes(QStringLiteral("eastmoney_datacenter/") + fixture);
    return r;
}

} // namespace

class TestLivingFetch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void sendsTheRecordsAddressAndHeaders();
    void fallBackHosts_data();
    void fallBackHosts();
    void requestsToOneServiceAreSpaced();
    void aStopEndsAWaitAtOnce();
    void chooserOrderAndMemory();
    void deadFirstSourceFallsThrough();
    void everySourceFailing();

private:
    void installSources(const QStringList &hosts);
    // This is the first host of the service. Its request observer records each arrival time for
    // the spacing test.
    FixtureServer m_srv;
    FixtureServer m_other; // a second host of the living service
    FixtureServer m_dead;  // started and stopped: its port refuses
    QTemporaryDir m_dir;
    TMyDm m_dm;
    // Locked both by the observer and by the tests that read m_arrivals.
    std::mutex m_timesMutex;
    QList<qint64> m_arrivals;
    // Started in initTestCase, so each arrival is the number of milliseconds since then.
    QElapsedTimer m_clock;
};

void TestLivingFetch::initTestCase()
{
    // Proxy variables are cleared so requests to the local fixture servers do not depend on the
    // environment's proxy settings.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    m_clock.start();
    m_srv.setRequestObserver([this](const RecordedRequest &) {
        std::lock_guard lock(m_timesMutex);
        m_arrivals.append(m_clock.elapsed());
    });
    QVERIFY(m_srv.start());
    QVERIFY(m_other.start());
    // Its baseUrl is kept after stop and reused as the refusing host in fallBackHosts and
    // everySourceFailing.
    QVERIFY(m_dead.start());
    m_dead.stop();
    QString error;
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    MyDm = &m_dm;
}

// Runs before every test. It resets the config, installs a single host, clears both request logs,
// and sets a 404 fallback for any target that was not routed. It also clears the health and gate
// singletons so their state does not carry over from one test to the next.
void TestLivingFetch::init()
{
    TarselConfig c;
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // Tests that need a second host reinstall the sources themselves.
    installSources({m_srv.baseUrl()});
    for (FixtureServer *srv : {&m_srv, &m_other}) {
        srv->clearRequests();
        srv->setFallback(FixtureReply{404, {}, "<html>not found</html>"});
    }
    FetchHealth::instance().Clear();
    ServiceGate::instance().Clear();
    std::lock_guard lock(m_timesMutex);
    m_arrivals.clear();
}

// Writes a one-service record whose "block" request reads rows from result.data and the page count
// from result.pages. Code 9201 means no rows. Code 9501 or success false means failure.
void TestLivingFetch::installSources(const QStringList &hosts)
{
    QByteArray hostList;
    for (const QString &h : hosts)
        hostList += (hostList.isEmpty() ? "\"" : ",\"") + h.toUtf8() + "\"";
    LivingSources s;
    QString error;
    const QByteArray json =
        R"({"services":{"EastmoneyDatacenter":{"hosts":[)" + hostList +
        R"(],"headers":["User-Agent: Mozilla/5.0 test","Referer: https://data.eastmoney.com/"]}},)"
        R"("requests":{"block":{"service":"EastmoneyDatacenter",)"
        R"("url":"/api/data/v1/get?reportName=RPT_DATA_BLOCKTRADE&filter=(SECURITY_CODE=\"{code}\")&pageNumber={page}",)"
        R"("rows":"result.data","pages":"result.pages","message":"message",)"
        R"("noRows":[{"path":"code","equals":9201}],)"
        R"("failures":[{"path":"code","equals":9501,"message":"报表已下线"},{"path":"success","equals":false}],)"
        R"("columns":[{"field":"SECURITY_CODE","column":"code"}]}}})";
    QVERIFY2(s.Parse(json, &error), qPrintable(error));
    LivingSources::Install(s);
}

void TestLivingFetch::sendsTheRecordsAddressAndHeaders()
{
    m_srv.route(kTarget, replyOf("billboard.json"));
    const LivingReply reply = onWorker([] {
        return FetchLiving("block", {{"code", "600000"}, {"page", "1"}});
    });
    // billboard.json has three rows and reports three pages.
    QCOMPARE(reply.status, LivingStatus::Rows);
    QCOMPARE(reply.rows.size(), 3);
    QCOMPARE(reply.pages, 3);
    const QList<RecordedRequest> sent = m_srv.requests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).target, kTarget);
    QCOMPARE(sent.at(0).header("Referer"), QByteArray("https://data.eastmoney.com/"));
    QCOMPARE(sent.at(0).header("User-Agent"), QByteArray("Mozilla/5.0 test"));

    // The request is booked to the living service's own line of the health window.
    const int slot = NameLivingSlot(QStringLiteral("EastmoneyDatacenter"));
    QCOMPARE(FetchSlotName(slot), QStringLiteral("EastmoneyDatacenter"));
    QCOMPARE(FetchHealth::instance().Slot(slot).requestsToday, 1);
    // Nothing is booked to the catch-all slot.
    QCOMPARE(FetchHealth::instance().Slot(kOtherSlot).requestsToday, 0);
    const auto rows =
        DescribeFetchHealth(FetchHealth::instance().Snapshot(), QDateTime::currentMSecsSinceEpoch());
    // The first line of the health view is this service, with the host that actually answered as
    // its base.
    QCOMPARE(rows.front().service, QStringLiteral("EastmoneyDatacenter"));
    QCOMPARE(rows.front().base, m_srv.baseUrl());
}

void TestLivingFetch::fallBackHosts_data()
{
    // firstStatus is the first host's reply code. 200, 201 and 202 are mapped to fixtures in
    // fallBackHosts, and it is ignored when the first host refuses. requests counts only m_srv and
    // m_other, because the stopped server records nothing.
    QTest::addColumn<bool>("firstRefuses");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<QString>("secondFixture");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("requests");
    QTest::newRow("first refuses, second answers")
        << true << 0 << 200 << "billboard.json" << int(LivingStatus::Rows) << QString() << 1;
    QTest::newRow("403, then the fall-back host answers")
        << false << 403 << 200 << "billboard.json" << int(LivingStatus::Rows) << QString() << 2;
    // The refusal and then the second host's 403 fail together. why carries the last reason, from
    // the one request that was recorded.
    QTest::newRow("both fail: the last reason")
        << true << 0 << 403 << "" << int(LivingStatus::Failed) << QStringLiteral("HTTP 403") << 1;
    // The service's own error is its answer: the same report is gone on every host.
    QTest::newRow("9501 ends the request") << false << 200 << 200 << "billboard.json"
                                           << int(LivingStatus::Failed) << QStringLiteral("报表已下线") << 1;
    // Code 9201 is read as an empty answer, and the fall-back host is never asked.
    QTest::newRow("9201 is no rows") << false << 201 << 200 << "billboard.json" << int(LivingStatus::NoRows)
                                     << QString() << 1;
    // An empty body with status 200 also ends at the first host, as no rows.
    QTest::newRow("empty 200 is no rows")
        << false << 202 << 200 << "billboard.json" << int(LivingStatus::NoRows) << QString() << 1;
}

void TestLivingFetch::fallBackHosts()
{
    QFETCH(bool, firstRefuses);
    QFETCH(int, firstStatus);
    QFETCH(int, secondStatus);
    QFETCH(QString, secondFixture);
    // A refusing host is the stopped server.
    const QString first = firstRefuses ? m_dead.baseUrl() : m_srv.baseUrl();
    installSources({first, m_other.baseUrl()});
    // 200 stands for the 9501 reply, 201 for 9201, 202 for an empty body.
    const QString firstFixture = firstStatus == 200   ? QStringLiteral("report_gone.json")
                                 : firstStatus == 201 ? QStringLiteral("no_rows.json")
                                                      : QString();
    m_srv.route(kTarget, replyOf(firstFixture, firstStatus >= 200 && firstStatus < 300 ? 200 : firstStatus));
    // The "both fail" row has an empty second fixture, so the second host sends an empty 403.
    m_other.route(kTarget, replyOf(secondFixture, secondStatus));
    const LivingReply reply = onWorker([] {
        return FetchLiving("block", {{"code", "600000"}, {"page", "1"}});
    });
    QTEST(int(reply.status), "status");
    QTEST(reply.why, "why");
    QTEST(int(m_srv.requests().size() + m_other.requests().size()), "requests");
}

void TestLivingFetch::requestsToOneServiceAreSpaced()
{
    TarselConfig c;
    // A 400 ms minimum interval for this service only; init's config applies to everything else.
    c.setMinIntervalMs(QStringLiteral("EastmoneyDatacenter"), 400);
    TarselConfig::install(c);
    FixtureReply slow = replyOf("billboard.json");
    // The reply is held back for 150 ms, so each gap between arrivals should be at least 150 +
    // 400.
    slow.delayMs = 150;
    m_srv.route(kTarget, slow);
    // Three workers at once: one request at a time, each 400 ms after the reply before it.
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([] { FetchLiving("block", {{"code", "600000"}, {"page", "1"}}); });
    for (std::thread &t : workers)
        t.join();
    std::lock_guard lock(m_timesMutex);
    QCOMPARE(m_arrivals.size(), 3);
    for (int i = 1; i < 3; ++i)
        QVERIFY2(m_arrivals.at(i) - m_arrivals.at(i - 1) >= 150 + 400 - 20,
                 qPrintable(QStringLiteral("%1 ms apart").arg(m_arrivals.at(i) - m_arrivals.at(i - 1))));
}

void TestLivingFetch::aStopEndsAWaitAtOnce()
{
    TarselConfig c;
    // A 60 s interval: the first fetch goes out at once, and the second would have to wait a
    // minute.
    c.setMinIntervalMs(QStringLiteral("EastmoneyDatacenter"), 60000);
    TarselConfig::install(c);
    m_srv.route(kTarget, replyOf("billboard.json"));
    QCOMPARE(onWorker([] {
                 return FetchLiving("block", {{"code", "600000"}, {"page", "1"}});
             }).status,
             LivingStatus::Rows);

    FetchCanceller canceller;
    std::atomic<bool> started{false};
    LivingReply waited;
    qint64 stoppedAfterMs = -1;
    std::thread worker([&] {
        // Binds the canceller to this worker thread for the whole fetch, so cancel() in the main
        // thread reaches the wait.
        ScopedFetchCanceller bound(canceller);
        // started is set only once the canceller is bound, so the 200 ms wait below begins while
        // the fetch is waiting.
        started = true;
        QElapsedTimer t;
        t.start();
        waited = FetchLiving("block", {{"code", "600000"}, {"page", "1"}});
        stoppedAfterMs = t.elapsed();
    });
    QTRY_VERIFY(started.load());
    QTest::qWait(200);
    canceller.cancel();
    worker.join();
    QCOMPARE(waited.status, LivingStatus::Failed);
    QCOMPARE(waited.why, QStringLiteral("已取消"));
    // Far below the 60 s wait, which shows the cancel cut the wait short instead of letting it run
    // out.
    QVERIFY2(stoppedAfterMs < 5000, qPrintable(QString::number(stoppedAfterMs)));
    QCOMPARE(m_srv.requests().size(), 1); // the waiting request never went out
}

// The default order comes from the config. Answered moves the answering source to the front of the
// order and records it in the store, and RecalledSource reads that record back.
void TestLivingFetch::chooserOrderAndMemory()
{
    const QStringList defaults = TarselConfig::current().sourceOrder(QStringLiteral("MarketData"));
    QCOMPARE(defaults, QStringList({"eastmoney", "netease"})); // the living source first
    {
        // The scope ends this chooser, so the checks below see only what was stored.
        SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("MarketData"));
        QCOMPARE(chooser.CycleOrder(), defaults);
        chooser.Answered(QStringLiteral("netease"));
        QCOMPARE(chooser.CycleOrder(), QStringList({"netease", "eastmoney"}));
        chooser.Answered(QStringLiteral("unknown")); // not one of its sources: changes nothing
        QCOMPARE(chooser.Current(), QStringLiteral("netease"));
    }
    // The next start asks the source that answered first; other kinds keep their own.
    QCOMPARE(RecalledSource(QStringLiteral("MarketData")), QStringLiteral("netease"));
    QCOMPARE(SourceChooser::ForKind(QStringLiteral("MarketData")).CycleOrder(),
             QStringList({"netease", "eastmoney"}));
    QCOMPARE(SourceChooser::ForKind(QStringLiteral("Seats")).CycleOrder(),
             QStringList({"eastmoney", "ifeng"}));
    // A kind whose prefix is another's ("Margin" / "MarginX") does not read the other's row.
    RememberSource(QStringLiteral("Margin"), QStringLiteral("10jqka"));
    QCOMPARE(RecalledSource(QStringLiteral("Margi")), QString());
    QCOMPARE(RecalledSource(QStringLiteral("Margin")), QStringLiteral("10jqka"));
    // A kind's name holding SQL is only ever a bound value.
    RememberSource(QStringLiteral("x'); DROP TABLE ReportTitle; --"), QStringLiteral("eastmoney"));
    QCOMPARE(RecalledSource(QStringLiteral("x'); DROP TABLE ReportTitle; --")), QStringLiteral("eastmoney"));
    QCOMPARE(RecalledSource(QStringLiteral("Margin")), QStringLiteral("10jqka"));

    // The Part's order again from tarsel.ini; a remembered source not in the list is ignored.
    TarselConfig c;
    // Seats is restricted to ifeng alone.
    c.setSourceOrder(QStringLiteral("Seats"), {QStringLiteral("ifeng")});
    TarselConfig::install(c);
    RememberSource(QStringLiteral("Seats"), QStringLiteral("eastmoney"));
    QCOMPARE(SourceChooser::ForKind(QStringLiteral("Seats")).CycleOrder(), QStringList({"ifeng"}));
    // Restores the remembered MarketData source. The next two tests expect eastmoney to be current
    // at the start.
    RememberSource(QStringLiteral("MarketData"), QStringLiteral("eastmoney"));
}

void TestLivingFetch::deadFirstSourceFallsThrough()
{
    // eastmoney's living request is answered with an empty 403, so it fails and AskSources moves
    // on.
    m_srv.route(kTarget, replyOf("", 403));
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("MarketData"));
    QCOMPARE(chooser.Current(), QStringLiteral("eastmoney"));
    QList<SourceFailure> failures;
    QStringList asked;
    const bool answered = onWorker([&] {
        return AskSources(
            chooser,
            [&](const QString &source) {
                asked.append(source);
                if (source == u"eastmoney") {
                    const LivingReply r = FetchLiving("block", {{"code", "600000"}, {"page", "1"}});
                    // A Failed reply is the only thing counted as no answer. NoRows still counts
                    // as an answer.
                    return SourceAnswer{r.status != LivingStatus::Failed, r.why};
                }
                return SourceAnswer{true, QString()}; // the Part's service answers
            },
            &failures);
    });
    QVERIFY(answered);
    // Sources are asked in cycle order, and the asking stops at the first one that answers.
    QCOMPARE(asked, QStringList({"eastmoney", "netease"}));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).why, QStringLiteral("HTTP 403"));
    QCOMPARE(chooser.Current(), QStringLiteral("netease"));
    // The source that answered is stored as well as made current.
    QCOMPARE(RecalledSource(QStringLiteral("MarketData")), QStringLiteral("netease"));
    // Puts the stored source back to eastmoney so that everySourceFailing starts from the default
    // order.
    RememberSource(QStringLiteral("MarketData"), QStringLiteral("eastmoney"));
}

void TestLivingFetch::everySourceFailing()
{
    m_srv.route(kTarget, replyOf("", 403));
    SourceChooser chooser = SourceChooser::ForKind(QStringLiteral("MarketData"));
    QList<SourceFailure> failures;
    const QString dead = m_dead.baseUrl() + QStringLiteral("/rank");
    const bool answered = onWorker([&] {
        return AskSources(
            chooser,
            [&](const QString &source) {
                if (source == u"eastmoney") {
                    const LivingReply r = FetchLiving("block", {{"code", "600000"}, {"page", "1"}});
                    return SourceAnswer{r.status != LivingStatus::Failed, r.why};
                }
                const HttpReply r = HttpGet(dead, {});
                // A refused connection is not Answered, and FetchFailureText turns it into the
                // reason shown in the expected text.
                return SourceAnswer{r.outcome == FetchOutcome::Answered,
                                    FetchFailureText(r.outcome, r.httpStatus)};
            },
            &failures);
    });
    QVERIFY(!answered);
    // The failures are joined in the order the sources were asked, each as source (reason).
    QCOMPARE(SourceFailuresText(failures),
             QStringLiteral("数据源无响应: eastmoney (HTTP 403), netease (拒绝连接)"));
    QCOMPARE(chooser.Current(), QStringLiteral("eastmoney")); // nothing answered: nothing changes
}

// No widgets are used here, so no GUI application is created.
QTEST_GUILESS_MAIN(TestLivingFetch)
#include "test_living_fetch.moc"
