// The pool workers against the fixture server: what they request and what they post to the panel.
#include "ddx_card.h"
#include "fixture_server.h"
#include "living_test_support.h"
#include "messages.h"
#include "pool_card.h"
#include "pool_code_thread.h"
#include "pool_records.h"
#include "pool_thread.h"
#include "stock_directory.h"
#include "text_codec.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/quotes_test_support.h"

#include <QtTest>

using namespace quotes_test;

namespace
{

// Six captions, so pool types 0 to 5 each have one. The page fixture's third row is type 5, 中线趋势池.
const QStringList kCaptions = {"全部股池",   "DDX强势池",  "主力增仓池",
                               "机构吸筹池", "短线突破池", "中线趋势池"};

// Collects what the workers post, as text lines.
class Sink : public QObject
{
public:
    // One line for each posted item, in arrival order. A rows record adds one line per row, and
    // each line is tagged with its request number so a test can see which request it answers.
    QStringList got;

protected:
    // Only events of type WM_POOL_RESULT are read, and any other event goes to QObject. The record
    // kinds are tried in a fixed order, and a page-count line takes its number from WParam. The
    // method returns true whether or not the record matched.
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_POOL_RESULT)
            return QObject::event(e);
        const auto *m = static_cast<TMessageEvent *>(e);
        if (const auto *p = m->Record<TPoolPagesRecord>())
            got << QStringLiteral("pages %1 #%2").arg(m->WParam).arg(p->Request);
        else if (const auto *r = m->Record<TPoolRowsRecord>())
            for (const QStringList &row : r->Rows)
                got << QStringLiteral("row #%1 ").arg(r->Request) + row.join(QLatin1Char('|'));
        else if (const auto *d = m->Record<TPoolDoneRecord>())
            got << QStringLiteral("done #%1 ").arg(d->Request) + d->Failure;
        else if (const auto *c = m->Record<TPoolCardRecord>())
            got << QStringLiteral("%1 #%2 ")
                           .arg(c->Target == TPoolCardRecord::List ? "list" : "info")
                           .arg(c->Request) +
                       c->Html;
        return true;
    }
};

// Exact targets the workers are expected to request. kPage1 is page 1 of pool type 0, the same
// form PoolPagePath builds.
const QByteArray kPage1 = "/pool/getpools.asp?page=1&sortid=1&sortby=-1&pt=0&rnd=0.07817125229122018"
                          "&randNum=0.8103424118060823";
const QByteArray kCardTarget = "/pool/getPOOLforCode.asp?code=SZ000001&randNum=0.4303910918161875";
const QByteArray kDdxTarget = "/script/DDEscript_stock.asp?code=SZ000001&randNum=0.7606158492734951";

// Runs a one-shot worker to its end, with the event loop running for its posts.
template <class T, class... Args> void runWorker(Args &&...args)
{
    // The QPointer turns null once the worker object is destroyed, and the wait gives up after 10
    // s. The processEvents call afterwards delivers posts still queued for the sink.
    QPointer<T> w = StartOneShot<T>(std::forward<Args>(args)...);
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QCoreApplication::processEvents();
}

} // namespace

class TestPoolThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pageRequestAndRows();
    void badRowKeepsEarlierRows();
    void failedFetchPostsNothing();
    void pageEndSaysWhetherAnswered_data();
    void pageEndSaysWhetherAnswered();
    void poolCardRequest();
    void ddxCardRequest_data();
    void ddxCardRequest();
    void goneReceiverGetsNothing();

private:
    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    // One sink serves every test, and init clears what it collected.
    Sink m_sink;
};

// Both services point at the fixture server, with DdxData under "/data", so DDX card requests
// arrive with that prefix. The configuration is installed before any worker starts. Only SH600000
// and SZ000001 are given names.
void TestPoolThreads::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    c.setServiceBase(Service::DdxPool, m_srv->baseUrl());
    c.setServiceBase(Service::DdxData, m_srv->baseUrl() + "/data");
    living_test::UsePartsOnly(c); // the Parts' requests, as before the living sources
    TarselConfig::install(c);
    QVERIFY(living_test::PointLivingAt(m_srv->baseUrl()));
    m_store = std::make_unique<TempStore>();
    StockNames().Clear();
    StockNames().Append(QStringList{"SH600000=浦发银行", "SZ000001=平安银行"});
    m_sink.got.clear();
}

// The server, store and names are released after each test so that the next init starts from
// scratch.
void TestPoolThreads::cleanup()
{
    m_srv.reset();
    m_store.reset();
    StockNames().Clear();
}

// The arguments are request 7, no code, page 1 and pool type 0. The worker posts the page count
// first, then each row, then done with an empty failure text. SZ000001 gets 平安银行 from StockNames,
// while SZ000002 is not listed and gets an empty name.
void TestPoolThreads::pageRequestAndRows()
{
    m_srv->route(kPage1, fixtureReply("ddx_pool/page_type0_p1.js"));
    runWorker<TGetPoolThread>(&m_sink, 7, QString(), 1, 0, kCaptions);

    const QList<RecordedRequest> requests = m_srv->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).target, kPage1);
    QCOMPARE(requests.at(0).header("Referer"), m_srv->baseUrl().toUtf8() + "/Proxy.html");
    QCOMPARE(
        m_sink.got,
        (QStringList{
            "pages 3 #7",
            "row #7 主力增仓池|SH600000|浦发银行|2010-03-12|10.50|3.46%|9.80|7.14%|0.52|1.30|2.75|5",
            "row #7 全部股池|SZ000001|平安银行|2010-03-11|15.20|-1.20%|14.90|2.01%|-0.30|0.25|-1.10|6",
            "row #7 中线趋势池|SZ000002||2010-03-10|8.06|0.50%|7.61|5.91%|1.02|0.80|3.15|7", "done #7 "}));
}

void TestPoolThreads::badRowKeepsEarlierRows()
{
    m_srv->route("/pool/getpools.asp", fixtureReply("ddx_pool/page_bad_row.js"));
    // Page 4 and pool type 3 go into the target as page=4 and pt=3.
    runWorker<TGetPoolThread>(&m_sink, 2, QString(), 4, 3, kCaptions);
    QCOMPARE(
        QString::fromUtf8(m_srv->requests().value(0).target),
        "/pool/"
        "getpools.asp?page=4&sortid=1&sortby=-1&pt=3&rnd=0.07817125229122018&randNum=0.8103424118060823");
    // One row survives before the bad row in the fixture, and the page count comes from its
    // recCount.
    QCOMPARE(m_sink.got.size(), 3);
    QCOMPARE(m_sink.got.at(0), "pages 1 #2");
    QVERIFY(m_sink.got.at(1).startsWith("row #2 主力增仓池|SH600000|浦发银行|"));
    QCOMPARE(m_sink.got.at(2), "done #2 "); // rows came: an answer
}

void TestPoolThreads::failedFetchPostsNothing()
{
    const QString base = m_srv->baseUrl();
    m_srv->stop(); // refused connection: an empty text
    // The second run passes a code, which makes TGetPoolThread fetch a pool card instead of a
    // page, as poolCardRequest shows.
    runWorker<TGetPoolThread>(&m_sink, 1, QString(), 1, 0, kCaptions);
    runWorker<TGetPoolThread>(&m_sink, 1, "SZ000001", 0, 0, kCaptions);
    runWorker<TGetPoolCodeThread>(&m_sink, 1, "SZ000001", "1.00");
    // A page says why it got nothing; an empty pool card empties its element; an empty DDX card
    // shows nothing.
    QCOMPARE(m_sink.got, (QStringList{"done #1 数据源无响应: DdxPool (拒绝连接)", "list #1 "}));
}

// A failure text names the service and the reason. A 200 reply with recCount=0 counts as answered,
// so it posts zero pages and done with no failure.
void TestPoolThreads::pageEndSaysWhetherAnswered_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("posted");
    QTest::newRow("no stocks in the pool")
        << 200 << QByteArray("poolCallback();\nvar recCount=0;") << QStringList{"pages 0 #3", "done #3 "};
    QTest::newRow("empty body") << 200 << QByteArray()
                                << QStringList{"done #3 数据源无响应: DdxPool (空回复)"};
    QTest::newRow("error page") << 500 << QByteArray("<html>busy</html>")
                                << QStringList{"done #3 数据源无响应: DdxPool (HTTP 500)"};
    QTest::newRow("not a pool reply") << 200 << QByteArray("<html>moved</html>")
                                      << QStringList{"done #3 数据源无响应: DdxPool (回复无法识别)"};
}

void TestPoolThreads::pageEndSaysWhetherAnswered()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, posted);
    m_srv->route(kPage1, FixtureReply{.status = status, .body = body});
    runWorker<TGetPoolThread>(&m_sink, 3, QString(), 1, 0, kCaptions);
    QCOMPARE(m_sink.got, posted);
}

// A code with page 0 and type 0 makes the page worker fetch the pool card. It sends one post aimed
// at the list element, with the same Referer as a page request.
void TestPoolThreads::poolCardRequest()
{
    m_srv->route(kCardTarget, fixtureReply("ddx_pool/card_SZ000001.js"));
    runWorker<TGetPoolThread>(&m_sink, 5, "SZ000001", 0, 0, kCaptions);
    QCOMPARE(m_srv->requests().value(0).target, kCardTarget);
    QCOMPARE(m_srv->requests().value(0).header("Referer"), m_srv->baseUrl().toUtf8() + "/Proxy.html");
    QCOMPARE(m_sink.got.size(), 1);
    // Pool names come from the store's pool list, not from the worker's captions.
    QVERIFY2(m_sink.got.at(0).startsWith("list #5 <TABLE"), qPrintable(m_sink.got.at(0)));
    QVERIFY(m_sink.got.at(0).contains(
        "<TR><TD>主力增仓池</TD><TD>2010-03-12 10:15</TD><TD>10.50</TD><TD>3.46%</TD></TR>"));
    QVERIFY(m_sink.got.at(0).contains(
        "<TR><TD>全部股池</TD><TD>2010-02-01 14:02</TD><TD>8.20</TD><TD>-1.50%</TD></TR>"));

    // The same card through the plain function, as the search panel will call it.
    const std::optional<QString> card = BuildPoolCard("SZ000001");
    QVERIFY(card.has_value());
    QCOMPARE(QStringLiteral("list #5 ") + *card, m_sink.got.at(0));
}

// An empty expected list means nothing is posted. An empty or too-short reply sends no post, while
// a reply without a comma is posted as its own text.
void TestPoolThreads::ddxCardRequest_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("got");

    QTest::newRow("card with the price")
        << fixtureBytes("ddx/ddx_SZ000001.txt") << "9.80"
        << QStringList{"代码:SZ000001", "名称:平安银行", "最新价:9.80", "单数差:2.25%"};
    QTest::newRow("reply without a comma") << QByteArray("error") << "" << QStringList{"error"};
    QTest::newRow("empty reply") << QByteArray() << "" << QStringList();
    QTest::newRow("short reply") << QByteArray("SZ000001,1,2") << "" << QStringList();
}

void TestPoolThreads::ddxCardRequest()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, price);
    QFETCH(QStringList, got);
    // The route carries the "/data" prefix from the DdxData base. Unlike the pool requests, this
    // one carries no Referer.
    m_srv->route("/data" + kDdxTarget, FixtureReply{.body = body});
    runWorker<TGetPoolCodeThread>(&m_sink, 9, "SZ000001", price);
    QCOMPARE(QString::fromUtf8(m_srv->requests().value(0).target), "/data" + QString::fromUtf8(kDdxTarget));
    QVERIFY(m_srv->requests().value(0).header("Referer").isEmpty());
    QCOMPARE(m_sink.got.size(), got.isEmpty() ? 0 : 1);
    for (const QString &part : got) {
        QVERIFY(m_sink.got.at(0).startsWith("info #9 "));
        QVERIFY2(m_sink.got.at(0).contains(part), qPrintable(part));
    }
}

// The 200 ms delay keeps the fetch running while the receiver is deleted. The worker must then
// post nothing to the new sink, and a second run with a live receiver must post lines.
void TestPoolThreads::goneReceiverGetsNothing()
{
    m_srv->route(kPage1, FixtureReply{.body = fixtureBytes("ddx_pool/page_type0_p1.js"), .delayMs = 200});
    auto *receiver = new Sink;
    QPointer<TGetPoolThread> w = StartOneShot<TGetPoolThread>(receiver, 1, QString(), 1, 0, kCaptions);
    delete receiver; // the panel goes while the fetch runs
    // A new receiver, likely at the freed address: a post meant for the old one must not reach it.
    auto next = std::make_unique<Sink>();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QCoreApplication::processEvents(); // would crash on a dangling receiver
    QCOMPARE(m_srv->requests().size(), 1);
    QCOMPARE(next->got, QStringList());
    // The same answer to a receiver that stays brings the page count and rows.
    QPointer<TGetPoolThread> again = StartOneShot<TGetPoolThread>(next.get(), 1, QString(), 1, 0, kCaptions);
    QTRY_VERIFY_WITH_TIMEOUT(again.isNull(), 10000);
    QCoreApplication::processEvents();
    QVERIFY(!next->got.isEmpty());
}

// A QCoreApplication is created here, because the tests need its event loop to deliver the
// workers' posted events.
QTEST_GUILESS_MAIN(TestPoolThreads)
#include "test_pool_threads.moc"
