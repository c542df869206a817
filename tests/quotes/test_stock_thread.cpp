// The quote worker against the fixture server: what it requests and what it posts.
#include "messages.h"
#include "quote_code.h"
#include "quote_sink.h"
#include "quotes_test_support.h"
#include "records.h"
#include "stock_thread.h"
#include "watch_codes.h"

#include <QtTest>

using namespace quotes_test;

namespace
{

// These three futures names are the watch list every test starts from, since init resets the list
// to them.
const QStringList kFutures = {QStringLiteral("美原油"), QStringLiteral("美黄金"), QStringLiteral("伦铜")};
// Rows as the sink receives them: code, name, price and change, joined by |.
const QString kFuturesRows[] = {"美原油|美原油|62.35|-0.45", "美黄金|美黄金|1326.50|0.23",
                                "伦铜|伦铜|6280.00|1.02"};

} // namespace

class TestStockThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cyclePostsFuturesThenStocks();
    void onlyFuturesStillAsksTheMoneyFeed();
    void unreadableValuesCostOnlyTheirRows_data();
    void unreadableValuesCostOnlyTheirRows();
    void emptyFuturesBodyKeepsTheStocks();
    void runStartsACycleAtOnceAndStopPauses();

private:
    void startWorker(int periodMs = TStockThread::kPeriodMs);

    std::unique_ptr<FixtureServer> m_srv;
    WatchCodeList m_codes;
    QuoteSink m_sink;
    TStockThread *m_worker = nullptr;
};

void TestStockThread::init()
{
    // A new server for each test, so routes and recorded requests never carry over from one test
    // to the next.
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    useServer(*m_srv);
    m_sink.rows.clear();
    m_codes.Reset(kFutures);
}

void TestStockThread::cleanup()
{
    StopWorker(m_worker);
    m_worker = nullptr;
    // Rows the worker posted that the event loop has not yet delivered are dropped, so they cannot
    // land in the next test's sink after rows.clear().
    QCoreApplication::removePostedEvents(&m_sink);
    m_srv.reset();
}

void TestStockThread::startWorker(int periodMs)
{
    m_worker = StartWorker<TStockThread>(&m_sink, &m_codes, periodMs);
}

void TestStockThread::cyclePostsFuturesThenStocks()
{
    m_codes.Reset(kFutures + QStringList{"0600000", "1000001"});
    m_srv->route(kFuturesTarget, fixtureReply("sina/futures_good.txt"));
    // The money feed path lists the stock codes in watch-list order, joined by commas, before
    // money.api.
    m_srv->route("/data/feed/0600000,1000001,money.api?11111", fixtureReply("netease/money_feed_good.js"));
    startWorker();

    // QTRY_COMPARE keeps the event loop running until all five posted rows are delivered. The
    // futures rows come before the stock rows.
    QTRY_COMPARE(m_sink.rows.size(), 5);
    QCOMPARE(m_sink.rows, QStringList({kFuturesRows[0], kFuturesRows[1], kFuturesRows[2],
                                       "0600000|浦发银行|10.50|1.23", "1000001|平安银行|11.07|-0.45"}));
    QCOMPARE(targetsOf(*m_srv), QStringList({kFuturesTarget, "/data/feed/0600000,1000001,money.api?11111"}));
    // Sina's quote server wants a page of its own as the referrer; the money feed gets none.
    QCOMPARE(m_srv->requests().at(0).header("Referer"), QByteArray("https://finance.sina.com.cn/"));
    QVERIFY(m_srv->requests().at(1).header("Referer").isEmpty());
}

void TestStockThread::onlyFuturesStillAsksTheMoneyFeed()
{
    m_srv->route(kFuturesTarget, fixtureReply("sina/futures_good.txt"));
    // With no stock codes, the feed path has nothing before money.api, yet the feed is still
    // requested.
    m_srv->route("/data/feed/money.api?11111", fixtureReply("netease/money_feed_good.js"));
    startWorker();
    QVERIFY(m_srv->waitForRequests(2, 5000));
    QCOMPARE(targetsOf(*m_srv).at(1), QStringLiteral("/data/feed/money.api?11111"));
    QTRY_COMPARE(m_sink.rows.size(), 3);
    // A short wait gives any extra row time to arrive before the exact comparison.
    QTest::qWait(50);
    QCOMPARE(m_sink.rows, QStringList({kFuturesRows[0], kFuturesRows[1], kFuturesRows[2]}));
}

void TestStockThread::unreadableValuesCostOnlyTheirRows_data()
{
    QTest::addColumn<QString>("futures");
    QTest::addColumn<QStringList>("stocks");
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QStringList>("rows");

    const QString oil = kFuturesRows[0], gold = kFuturesRows[1], copper = kFuturesRows[2];
    const QString pufa = "0600000|浦发银行|10.50|1.23";
    // Only the gold row is lost; the other two contracts and the stock still come through.
    QTest::newRow("a futures contract Sina does not know")
        << "sina/futures_one_empty.txt" << QStringList{"0600000"} << "netease/money_feed_good.js"
        << QStringList{oil, copper, pufa};
    QTest::newRow("an unreadable futures value")
        << "sina/futures_bad_number.txt" << QStringList{"0600000"} << "netease/money_feed_good.js"
        << QStringList{oil, copper, pufa};
    // The feed without a member for 1000001 costs only that row; 1399001, which follows it, is
    // still posted.
    QTest::newRow("a stock without a price")
        << "sina/futures_good.txt" << QStringList{"0600000", "1000001", "1399001"}
        << "netease/money_feed_missing_member.js"
        << QStringList{oil, gold, copper, pufa, "1399001|深证成指|9000.50|1.00"};
}

void TestStockThread::unreadableValuesCostOnlyTheirRows()
{
    QFETCH(QString, futures);
    QFETCH(QStringList, stocks);
    QFETCH(QString, feed);
    QFETCH(QStringList, rows);
    m_codes.Reset(kFutures + stocks);
    // The same path the worker builds. For example, stocks {"0600000"} give
    // /data/feed/0600000,money.api?11111.
    const QByteArray feedTarget = "/data/feed/" + stocks.join(',').toLatin1() + ",money.api?11111";
    m_srv->route(kFuturesTarget, fixtureReply(futures));
    m_srv->route(feedTarget, fixtureReply(feed));
    startWorker();
    // Both requests of the cycle go out, and every readable row of it is posted.
    QTRY_COMPARE(m_sink.rows, rows);
    QCOMPARE(targetsOf(*m_srv), QStringList({kFuturesTarget, QString::fromLatin1(feedTarget)}));
}

void TestStockThread::emptyFuturesBodyKeepsTheStocks()
{
    m_codes.Reset(kFutures + QStringList{"0600000"});
    // A default FixtureReply is answered with an empty body.
    m_srv->route(kFuturesTarget, FixtureReply{});
    m_srv->route("/data/feed/0600000,money.api?11111", fixtureReply("netease/money_feed_good.js"));
    startWorker();
    QTRY_COMPARE(m_sink.rows, QStringList{"0600000|浦发银行|10.50|1.23"});
}

void TestStockThread::runStartsACycleAtOnceAndStopPauses()
{
    m_srv->route(kFuturesTarget, fixtureReply("sina/futures_good.txt"));
    // A period of 60000 ms means no cycle starts by itself during the test, so every request after
    // the first two comes from a Run call.
    startWorker(60000);
    // The first cycle makes two requests: the futures source, then the money feed.
    QVERIFY(m_srv->waitForRequests(2, 5000));
    // A wake-up during a cycle is dropped by design; the event is reset once the wait begins.
    auto untilWaiting = [this] { QTRY_VERIFY_WITH_TIMEOUT(!m_worker->Event.isSet(), 10000); };
    untilWaiting();

    // The wait is a minute long; Run cuts it short.
    m_worker->Run();
    QVERIFY(m_srv->waitForRequests(4, 10000));

    // Paused: woken, it fetches nothing.
    untilWaiting();
    m_worker->Stop();
    QTest::qWait(300);
    untilWaiting();
    // The count is still 4 after 300 ms and a return to the wait, so the wake-up caused by Stop
    // fetched nothing.
    QCOMPARE(m_srv->requests().size(), 4);
    QVERIFY(!m_worker->IsRunning());

    m_worker->Run();
    // Run after Stop resumes the worker: one more cycle brings the total to six requests.
    QVERIFY(m_srv->waitForRequests(6, 10000));
}

QTEST_GUILESS_MAIN(TestStockThread)
#include "test_stock_thread.moc"
