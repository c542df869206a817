// The DDX workers against the fixture server: what they request and what they deliver.
#include "config.h"
#include "living_test_support.h"
#include "ddx_post.h"
#include "ddx_rank_reader.h"
#include "ddx_test_support.h"
#include "ddx_threads.h"
#include "fixture_server.h"
#include "image_thread.h"
#include "messages.h"
#include "records.h"

#include <QtTest>

using namespace ddx_test;

namespace
{

// Collects what the workers post, one line per message: "message/wParam/request/text".
class Sink : public QObject
{
public:
    QStringList got;

protected:
    // Only the three DDX message types are turned into lines; every other event goes on to QObject
    // so Qt's own events keep working. A DDX message whose record is none of the three kinds is
    // still taken as handled but adds no line.
    bool event(QEvent *e) override
    {
        const int type = int(e->type());
        if (type != WM_DDX_RANK && type != WM_DDX_SECTION && type != WM_DDX_STOCK)
            return QObject::event(e);
        auto *m = static_cast<TMessageEvent *>(e);
        // The message type picks the line's first word, so a test can tell a rank post from an
        // intraday section point or a stock point.
        const QString name = type == WM_DDX_RANK ? "rank" : type == WM_DDX_SECTION ? "section" : "stock";
        // The record kinds are tried in turn: rank row, chart point, request mark. A chart point
        // prints its value with three decimals and then its text, so 0.5 with no time becomes
        // "0.500 " with a trailing space.
        if (const auto *row = m->Record<TDDXRankRow>())
            got << QStringLiteral("%1/%2/%3/%4 %5 %6 %7 %8")
                       .arg(name).arg(m->WParam).arg(row->Request)
                       .arg(row->Code.text(), row->Name.text(), row->Price.text(), row->Change.text(),
                            row->Value.text());
        else if (const auto *p = m->Record<TChartPoint>())
            got << QStringLiteral("%1/%2/%3/%4 %5").arg(name).arg(m->WParam).arg(p->Index)
                       .arg(QString::number(p->Value, 'f', 3), p->Text.text());
        else if (const auto *mark = m->Record<TDDXRequestMark>())
            got << QStringLiteral("%1/%2/%3/end").arg(name).arg(m->WParam).arg(mark->Request);
        return true;
    }
};

// Targets in the order the server recorded them, so a comparison checks both which addresses were
// asked and in what order.
QStringList targetsOf(const FixtureServer &srv)
{
    QStringList targets;
    for (const RecordedRequest &r : srv.requests())
        targets << QString::fromUtf8(r.target);
    return targets;
}

// A reply with only the fixture's bytes as body; every other reply field keeps its default.
FixtureReply reply(const QString &fixture)
{
    return FixtureReply{.body = fixtureBytes(fixture)};
}

} // namespace

class TestDdxThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stockRankingPostsRowsThenEnd();
    void emptyHomePagePostsNothing();
    void sectorRanking();
    void sectorReplyNotAnArrayPostsNothing();
    void intradayRequestsAndPoints();
    void intradayWithoutPreviousCloseStops();
    void intradayOrderFileOfWrongShapeHasNoEnd();
    void historyHandsDaysOldestFirst();
    void historyStopsWhenNoMoreDaysAreWanted();
    void goneReceiverGetsNothing();
    void imageBytesReachTheSink();
    void snapshotAddressEncodesTheCode();

private:
    // The previous close 10.00, two positions of DDX and change, and the given order file.
    void routeIntraday(const QString &orderFile)
    {
        // The intraday worker asks these three targets in this order. The num=1 body has the
        // minutes 09:30 and 09:32; the first pair holds the DDX values and the second pair the
        // changes in percent.
        m_srv->route("/?_=1354113383691&list=sh600000", reply("sina/hq_sh600000.txt"));
        m_srv->route("/script/DDE_fsdata.asp?num=1&code=SH600000",
                     FixtureReply{.body = intradayXml({"09:30", "09:32"}, {{"0.5", "0.25"}, {"2.5", "-1"}}).toUtf8()});
        m_srv->route("/script/DDE_fsdata.asp?num=2&code=SH600000", FixtureReply{.body = orderFile.toUtf8()});
    }

    // Each test gets a new server and sink from init and loses them in cleanup, so routes and
    // recorded requests never carry over.
    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<Sink> m_sink;
};

void TestDdxThreads::init()
{
    // The server must be listening before its base URL is read into the configuration below.
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // All three remote services resolve to the fixture server. Snapshot addresses use the own base
    // with "/1/" added, which is why the image routes start with "/1/".
    for (Service s : {Service::SinaQuotes, Service::DdxData, Service::Rank538538})
        c.setServiceBase(s, m_srv->baseUrl());
    c.ownServiceBase = m_srv->baseUrl() + QStringLiteral("/1/");
    living_test::UsePartsOnly(c); // the Parts' requests, as before the living sources
    // The configuration is installed before the living sources are pointed at the server, and
    // before any worker starts.
    TarselConfig::install(c);
    QVERIFY(living_test::PointLivingAt(m_srv->baseUrl()));
    m_sink = std::make_unique<Sink>();
}

void TestDdxThreads::cleanup()
{
    // The sink goes first, then the server.
    m_sink.reset();
    m_srv.reset();
}

void TestDdxThreads::stockRankingPostsRowsThenEnd()
{
    // The home page fixture yields four rows. All of them carry wParam 0 and echo request 7, and
    // the end mark follows with wParam 1.
    m_srv->route("/", reply("ddx/home.htm"));
    StartOneShot<TDDXListThread>(m_sink.get(), 9, 7);
    QTRY_COMPARE(m_sink->got.size(), 5);
    QCOMPARE(m_sink->got, QStringList({"rank/0/7/SH655001 股55-1 11.55 1.5% 0.551",
                                       "rank/0/7/SH655002 股55-2 12.55 2.5% 0.552",
                                       "rank/0/7/SH658001 股58-1 11.58 1.5% 0.581",
                                       "rank/0/7/SH658002 股58-2 12.58 2.5% 0.582", "rank/1/7/end"}));
    // The whole ranking comes from the single page: "/" is the only target asked, and it is sent
    // with no Referer header.
    QCOMPARE(targetsOf(*m_srv), QStringList{"/"});
    QVERIFY(m_srv->requests().at(0).header("Referer").isEmpty());
}

void TestDdxThreads::emptyHomePagePostsNothing()
{
    // An empty body gets one request but no post, not even the end mark. The 200 ms wait gives the
    // worker time to post anything it would.
    m_srv->route("/", FixtureReply{});
    StartOneShot<TDDXListThread>(m_sink.get(), 0, 1);
    QVERIFY(m_srv->waitForRequests(1, 5000));
    QTest::qWait(200);
    QVERIFY(m_sink->got.isEmpty());
}

void TestDdxThreads::sectorRanking()
{
    m_srv->route("/ListDataHandlerFive.ashx?x=2&type=5&r=0.34047505128371164", reply("538538/ddx_rank.json"));
    // The sector number picks both the member and the path. The path is resolved against the
    // Rank538538 base, so the route must carry the matching x=2.
    const DdxSectorRequest r = DdxSectorRequestOf(2);
    StartOneShot<TDDXSectionThread>(m_sink.get(), r.member, ServiceUrl(Service::Rank538538, r.path), 3);
    QTRY_COMPARE(m_sink->got.size(), 4);
    QCOMPARE(m_sink->got.at(0), QStringLiteral("rank/0/3/BK0475 银行 1520.31 1.25 0.10"));
    QCOMPARE(m_sink->got.at(3), QStringLiteral("rank/1/3/end"));
}

// A reply that is not a JSON array ends the worker without rows or an end mark.
void TestDdxThreads::sectorReplyNotAnArrayPostsNothing()
{
    m_srv->route("/ListDataHandlerFive.ashx?x=1&type=5&r=0.34047505128371164", reply("538538/not_array.json"));
    const DdxSectorRequest r = DdxSectorRequestOf(1);
    StartOneShot<TDDXSectionThread>(m_sink.get(), r.member, ServiceUrl(Service::Rank538538, r.path), 1);
    QVERIFY(m_srv->waitForRequests(1, 5000));
    QTest::qWait(200);
    QVERIFY(m_sink->got.isEmpty());
}

void TestDdxThreads::intradayRequestsAndPoints()
{
    // Prices come from the previous close 10.00 and each change: 10.00 × 1.025 gives 10.250 at
    // 09:30, and 10.00 × 0.99 gives 9.900 at 09:32. Each price is preceded by its DDX point, which
    // has wParam 1. The order file's four rows become stock points 0 to 3, and the end mark comes
    // last with wParam 5.
    routeIntraday(intradayXml({"09:30", ""}, {{"1.237", "0"}, {"2", "0"}, {"3", "0"}, {"4", "0"}}));
    StartOneShot<TDDXDataThread>(m_sink.get(), QStringLiteral("SH600000"), 4);
    QTRY_COMPARE(m_sink->got.size(), 9);
    QCOMPARE(m_sink->got, QStringList({"section/1/4/0.500 ", "section/0/4/10.250 09:30", "section/1/4/0.250 ",
                                       "section/0/4/9.900 09:32", "stock/0/4/1.237 09:30", "stock/1/4/2.000 ",
                                       "stock/2/4/3.000 ", "stock/3/4/4.000 ", "stock/5/4/end"}));
    QCOMPARE(targetsOf(*m_srv), QStringList({"/?_=1354113383691&list=sh600000",
                                             "/script/DDE_fsdata.asp?num=1&code=SH600000",
                                             "/script/DDE_fsdata.asp?num=2&code=SH600000"}));
    const QByteArray referer = (m_srv->baseUrl() + QStringLiteral("/flash/amline.swf")).toUtf8();
    // The quote service gets its configured header, the DDX script the chart's own.
    QCOMPARE(m_srv->requests().at(0).header("Referer"), QByteArray("https://finance.sina.com.cn/"));
    QCOMPARE(m_srv->requests().at(1).header("Referer"), referer);
    QCOMPARE(m_srv->requests().at(2).header("Referer"), referer);
}

void TestDdxThreads::intradayWithoutPreviousCloseStops()
{
    // A quote without a usable previous close stops the worker after the first request. Neither
    // DDX script is asked, and nothing is posted.
    m_srv->route("/?_=1354113383691&list=sh600000", reply("sina/hq_bad_close.txt"));
    StartOneShot<TDDXDataThread>(m_sink.get(), QStringLiteral("SH600000"), 1);
    QVERIFY(m_srv->waitForRequests(1, 5000));
    QTest::qWait(200);
    QCOMPARE(m_srv->requests().size(), 1);
    QVERIFY(m_sink->got.isEmpty());
}

void TestDdxThreads::intradayOrderFileOfWrongShapeHasNoEnd()
{
    // With an order file of the wrong shape, the four section points from num=1 still arrive, but
    // no stock point or end mark follows. The wait checks that nothing arrives late.
    routeIntraday(intradayXml({"09:30", "09:32"}, {{"1", "2"}, {"1", "2"}}));
    StartOneShot<TDDXDataThread>(m_sink.get(), QStringLiteral("SH600000"), 2);
    QVERIFY(m_srv->waitForRequests(3, 5000));
    QTRY_COMPARE(m_sink->got.size(), 4);
    QTest::qWait(200);
    QCOMPARE(m_sink->got.size(), 4); // the price points stay; no order points and no end
}

void TestDdxThreads::historyHandsDaysOldestFirst()
{
    m_srv->route("/script/getStockDatas.asp?code=SH600000", reply("ddx/history_SH600000.js"));
    QStringList dates;
    // The callback runs on the application thread, as the assert checks, so it can touch test
    // locals without locking. Returning true asks for the next day.
    StartOneShot<TDDXStockDataThread>(QStringLiteral("SH600000"), [&dates](const TDDXStockDataThread &d) {
        Q_ASSERT(QThread::currentThread() == qApp->thread());
        dates << d.FDate;
        return true;
    });
    QTRY_COMPARE(dates.size(), 30);
    // Thirty days come oldest first, from 20121025 to 20121205.
    QCOMPARE(dates.front(), QStringLiteral("20121025"));
    QCOMPARE(dates.back(), QStringLiteral("20121205"));
    QCOMPARE(m_srv->requests().at(0).header("Referer"),
             (m_srv->baseUrl() + QStringLiteral("/stockData/SH600000")).toUtf8());
}

void TestDdxThreads::historyStopsWhenNoMoreDaysAreWanted()
{
    m_srv->route("/script/getStockDatas.asp?code=SH600000", reply("ddx/history_SH600000.js"));
    int calls = 0;
    // The callbacks return true, true, then false (1 < 3, 2 < 3, 3 < 3). The worker must stop
    // after the third call, which the later wait confirms.
    StartOneShot<TDDXStockDataThread>(QStringLiteral("SH600000"), [&calls](const TDDXStockDataThread &) {
        return ++calls < 3;
    });
    QTRY_COMPARE(calls, 3);
    QTest::qWait(200);
    QCOMPARE(calls, 3);
}

void TestDdxThreads::goneReceiverGetsNothing()
{
    // The 200 ms delay makes sure the sink is deleted before any row can arrive.
    m_srv->route("/", FixtureReply{.body = fixtureBytes("ddx/home.htm"), .delayMs = 200});
    auto *sink = new Sink;
    // The QPointer turns null when the worker object is destroyed. That is how the test knows the
    // one-shot worker has finished.
    QPointer<TDDXListThread> w = StartOneShot<TDDXListThread>(sink, 0, 1);
    delete sink; // the rows arrive for nobody and are freed
    // A new receiver, likely at the freed address: a post meant for the old one must not reach it.
    auto next = std::make_unique<Sink>();
    QVERIFY(m_srv->waitForRequests(1, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    // Delivers any events still queued, so a stray post would show up in the new sink before the
    // comparison.
    QCoreApplication::processEvents();
    QCOMPARE(next->got, QStringList());
    // The same answer to a receiver that stays: twelve rows and the end mark.
    QPointer<TDDXListThread> again = StartOneShot<TDDXListThread>(next.get(), 0, 2);
    QTRY_VERIFY_WITH_TIMEOUT(again.isNull(), 10000);
    QTRY_COMPARE(next->got.size(), 13);
}

void TestDdxThreads::imageBytesReachTheSink()
{
    // Two workers run at once. Type 2 gets an empty body and type 1 the GIF, so exactly one
    // callback with the GIF bytes is expected.
    const QByteArray gif = fixtureBytes("tarsel_site/1/snapshot.gif");
    m_srv->route("/1/stockimg.aspx?type=1&s=600000", FixtureReply{.body = gif});
    m_srv->route("/1/stockimg.aspx?type=2&s=600000", FixtureReply{});
    QList<QByteArray> got;
    StartOneShot<TImageThread>(SnapshotAddress(QStringLiteral("600000"), 2), [&got](const QByteArray &b) { got << b; });
    StartOneShot<TImageThread>(SnapshotAddress(QStringLiteral("600000"), 1), [&got](const QByteArray &b) { got << b; });
    QTRY_COMPARE(got.size(), 1);
    QVERIFY(m_srv->waitForRequests(2, 5000));
    QTest::qWait(100);
    QCOMPARE(got, QList<QByteArray>{gif}); // the empty body handed nothing over
}

void TestDdxThreads::snapshotAddressEncodesTheCode()
{
    // The code is percent-encoded into the s parameter, so "&", "=" and "#" become %26, %3D and
    // %23 and cannot add parameters. An empty code leaves "s=" empty.
    QCOMPARE(SnapshotAddress(QStringLiteral("600000"), 3), m_srv->baseUrl() + "/1/stockimg.aspx?type=3&s=600000");
    QCOMPARE(SnapshotAddress(QString(), 5), m_srv->baseUrl() + "/1/stockimg.aspx?type=5&s=");
    QCOMPARE(SnapshotAddress(QStringLiteral("6&type=9#"), 1),
             m_srv->baseUrl() + "/1/stockimg.aspx?type=1&s=6%26type%3D9%23");
    // The history code is encoded too: "/" becomes %2F and the dots stay, so the code cannot
    // change the path.
    QCOMPARE(DdxHistoryAddress(QStringLiteral("SH6/../x")),
             m_srv->baseUrl() + "/script/getStockDatas.asp?code=SH6%2F..%2Fx");
}

QTEST_GUILESS_MAIN(TestDdxThreads)
#include "test_ddx_threads.moc"
