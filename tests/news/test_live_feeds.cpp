// The 7×24 feeds of 网站直播: their readers on recorded shapes and bad replies, the CLS signature,
// the merge of several sources, and the worker that reads them all each cycle.
#include "fetch_health.h"
#include "fetch_target.h"
#include "live_feeds.h"
#include "live_news_thread.h"
#include "live_url_set.h"
#include "living_hosts.h"
#include "news_test_support.h"
#include "thread_base.h"

#include <QUrlQuery>
#include <QtTest>

using namespace news_test;

namespace
{

// Service names whose addresses PointLivingServicesAt moves to the fixture server. They differ
// from the reader names, such as "eastmoney724", that ReadLiveFeed and the worker take.
const QStringList kFeedServices{QStringLiteral("EastmoneyFastNews"), QStringLiteral("SinaZhibo"),
                                QStringLiteral("ClsTelegraph")};

// Titles in list order, so one QCOMPARE checks both content and order.
QStringList titlesOf(const QList<LiveFeedItem> &items)
{
    QStringList titles;
    for (const LiveFeedItem &item : items)
        titles << item.title;
    return titles;
}

LiveFeedItem item(const QString &dt, const QString &title, const QString &url = QString())
{
    LiveFeedItem i;
    i.dt = dt;
    QDateTime t = QDateTime::fromString(dt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    t.setOffsetFromUtc(8 * 3600);
    i.secs = t.toSecsSinceEpoch();
    i.title = title;
    i.url = url.isEmpty() ? QStringLiteral("https://x/") + title : url;
    return i;
}

// Reads today's failure count for a service from the FetchHealth snapshot; a service missing from
// the snapshot counts as 0.
int slotFailures(const QString &service)
{
    for (const SlotHealth &h : FetchHealth::instance().Snapshot())
        if (FetchSlotName(h.slot) == service)
            return h.failuresToday;
    return 0;
}

} // namespace

// Reads replies offline through ReadLiveFeed, LiveHeadline, ClsQuerySign and MergeLiveFeeds, and
// runs TLiveNewsThread against a local fixture server, all without widgets.
class TestLiveFeeds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsRecordedShapes_data();
    void readsRecordedShapes();
    void badRepliesAreNoAnswer_data();
    void badRepliesAreNoAnswer();
    void headlines_data();
    void headlines();
    void clsSignMatchesPeersCheckValues_data();
    void clsSignMatchesPeersCheckValues();
    void mergeDropsRepeatsWithinTwoMinutes();
    void workerMergesThreeSourcesNewestFirst();
    void failingSourceLeavesTheOthers();
};

void TestLiveFeeds::readsRecordedShapes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("important");
    QTest::addColumn<QString>("firstUrl");
    QTest::addColumn<QString>("firstDt");
    // Each fixture holds three items with a time and one without, which the reader skips. The
    // important column lists the items the source marks.
    QTest::newRow("eastmoney") << "eastmoney724"
                               << "live724/eastmoney724.json"
                               << QStringList{"央行开展1000亿元逆回购操作", "沪指高开0.3%",
                                              "多家券商上调年度策略目标"}
                               << QStringList{"央行开展1000亿元逆回购操作"}
                               << "https://finance.eastmoney.com/a/202612133591000001.html"
                               << "2026-12-13 09:20:05";
    QTest::newRow("sina, another callback")
        << "sina724"
        << "live724/sina724.js"
        << QStringList{"沪指高开0.3%", "国务院常务会议部署稳外贸举措", "欧洲股市开盘涨跌互现"}
        << QStringList{"国务院常务会议部署稳外贸举措"}
        << "https://finance.sina.com.cn/7x24/2026-12-13/doc-sina4512001.shtml"
        << "2026-12-13 09:25:40";
    QTest::newRow("cls") << "cls"
                         << "live724/cls_telegraph.json"
                         << QStringList{"央行开展1000亿元逆回购操作", "半导体板块早盘走强",
                                        "国务院常务会议部署稳外贸举措"}
                         << QStringList{"央行开展1000亿元逆回购操作", "国务院常务会议部署稳外贸举措"}
                         << "https://api3.cls.cn/share/article/2230001?os=web&sv=8.7.9&app=CailianpressWeb"
                         << "2026-12-13 09:20:40";
}

void TestLiveFeeds::readsRecordedShapes()
{
    QFETCH(QString, name);
    QFETCH(QString, fixture);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, important);
    QFETCH(QString, firstUrl);
    QFETCH(QString, firstDt);
    // The reader's reason is the failure message, so a failing row shows why the reply was not
    // read.
    const LiveFeedRead read = ReadLiveFeed(name, fixtureText(fixture));
    QVERIFY2(read.answered, qPrintable(read.why));
    QCOMPARE(titlesOf(read.items), titles);
    QCOMPARE(read.skipped, 1); // the item without a time
    QStringList red;
    for (const LiveFeedItem &i : read.items)
        if (i.important)
            red << i.title;
    QCOMPARE(red, important);
    QCOMPARE(read.items.first().url, firstUrl);
    QCOMPARE(read.items.first().dt, firstDt);
}

void TestLiveFeeds::badRepliesAreNoAnswer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("why");
    // Every bad reply gives answered false, one reason and no items. The cases are HTML where JSON
    // is expected, blank text, the cls signature refusal, a numeric errno with a message, a reply
    // without the expected list, a sina status code, and JSON cut short.
    QTest::newRow("HTML for JSON") << "eastmoney724"
                                   << "<html><body>访问过于频繁</body></html>"
                                   << "应答无法读取";
    QTest::newRow("empty") << "sina724"
                           << "  "
                           << "空回复";
    QTest::newRow("signature refused")
        << "cls" << fixtureText("live724/cls_sign_refused.json") << "errno 10012 签名错误";
    QTest::newRow("errno as a number") << "cls"
                                       << R"({"errno":403,"msg":"forbidden"})"
                                       << "errno 403 forbidden";
    QTest::newRow("list moved") << "eastmoney724"
                                << R"({"data":{"list":[]}})"
                                << "应答格式已变";
    QTest::newRow("sina status") << "sina724"
                                 << R"(cb({"result":{"status":{"code":11,"msg":"参数错误"}}}))"
                                 << "服务报错 11 参数错误";
    QTest::newRow("cut short") << "cls"
                               << R"({"errno":0,"data":{"roll_data":[{"id":1,)"
                               << "应答无法读取";
}

void TestLiveFeeds::badRepliesAreNoAnswer()
{
    QFETCH(QString, name);
    QFETCH(QString, body);
    QFETCH(QString, why);
    const LiveFeedRead read = ReadLiveFeed(name, body);
    QVERIFY(!read.answered);
    QCOMPARE(read.why, why);
    QVERIFY(read.items.isEmpty());
}

void TestLiveFeeds::headlines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("headline");
    // Text inside 【】 is taken first; otherwise the first sentence, up to 。. Tags are dropped, an
    // unclosed bracket leaves the text whole, and 200 characters are cut to 80.
    QTest::newRow("bracketed") << "【沪指收涨1%】两市成交额1.2万亿。"
                               << "沪指收涨1%";
    QTest::newRow("first sentence") << "多家券商上调目标。市场情绪回暖。"
                                    << "多家券商上调目标";
    QTest::newRow("tags removed") << "<p><b>美股</b>收盘</p>"
                                  << "美股收盘";
    QTest::newRow("unclosed bracket") << "【没有结尾"
                                      << "【没有结尾";
    QTest::newRow("long") << QString(200, QChar(0x80A1)) << QString(80, QChar(0x80A1));
}

void TestLiveFeeds::headlines()
{
    QFETCH(QString, text);
    QFETCH(QString, headline);
    QCOMPARE(LiveHeadline(text), headline);
}

// Check values from peers' recorded CLS addresses, which the service accepted.
void TestLiveFeeds::clsSignMatchesPeersCheckValues_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("sign");
    // Three cases: a query already in key order, one that is not in order, and one carrying a sign
    // parameter that must not change the result.
    QTest::newRow("sorted") << "app=CailianpressWeb&os=web&sv=8.7.9"
                            << "b02d8f7bc4c45eeb3e86904203597da2";
    QTest::newRow("given unsorted") << "sv=7.7.5&rn=50&os=web&articleid=721366&app=CailianpressWeb"
                                    << "431acfb7cc58ab3dc21e2fc7da2c6c8a";
    QTest::newRow("old sign left out")
        << "app=CailianpressWeb&os=web&rever=1&sv=7.7.5&type=up_pool&way=last_px&sign=0123"
        << "a820dce18412fac3775aa940d0b00dcb";
}

void TestLiveFeeds::clsSignMatchesPeersCheckValues()
{
    QFETCH(QString, query);
    QFETCH(QString, sign);
    QCOMPARE(ClsQuerySign(query), sign);
}

void TestLiveFeeds::mergeDropsRepeatsWithinTwoMinutes()
{
    QHash<QString, qint64> recent;
    // Two sources in one cycle. The 09:00:00 and 09:01:59 items differ only by brackets and a
    // space and are 119 s apart, so one is listed, with the earlier title. The two 央行逆回购 items
    // share the default address but are five minutes apart, so both are listed, newest first.
    const QList<LiveFeedItem> first = MergeLiveFeeds(
        {{item("2026-12-13 09:00:00", "A股三大指数集体高开"), item("2026-12-13 09:05:00", "央行逆回购")},
         {item("2026-12-13 09:01:59", "【A股三大指数 集体高开】"),
          item("2026-12-13 09:10:00", "央行逆回购")}},
        &recent);
    // 119 s apart is one text; five minutes apart are two.
    QCOMPARE(titlesOf(first), QStringList({"央行逆回购", "央行逆回购", "A股三大指数集体高开"}));
    // The next cycle still knows what was listed.
    const QList<LiveFeedItem> second = MergeLiveFeeds(
        {{item("2026-12-13 09:11:00", "央行逆回购"), item("2026-12-13 09:12:00", "新消息")}}, &recent);
    QCOMPARE(titlesOf(second), QStringList({"新消息"}));
}

void TestLiveFeeds::workerMergesThreeSourcesNewestFirst()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    QVERIFY(living_test::PointLivingServicesAt(kFeedServices, srv.baseUrl()));
    srv.route("/comm/web/getFastNewsList", fixtureReply("live724/eastmoney724.json"));
    srv.route("/api/zhibo/feed", fixtureReply("live724/sina724.js"));
    srv.route("/v1/roll/get_roll_list", fixtureReply("live724/cls_telegraph.json"));
    NewsSink sink;
    // shown is the set of listed addresses the worker shares with its owner; a fresh set here
    // means nothing counts as already listed.
    auto shown = std::make_shared<LiveUrlSet>();
    auto *worker =
        StartWorker<TLiveNewsThread>(&sink, shown, 60000, QStringList{"eastmoney724", "sina724", "cls"});
    // Three items per fixture give nine; only seven reach the sink, so two are dropped as repeats
    // across sources.
    QTRY_COMPARE_WITH_TIMEOUT(sink.feed.size(), 7, 10000);
    QVERIFY(StopWorker(worker));
    QStringList titles;
    // Each sink line is separated by '|': field 2 is the title and field 3 the source name.
    for (const QString &line : sink.feed)
        titles << line.section(QLatin1Char('|'), 2, 2);
    QCOMPARE(titles,
             QStringList({"国务院常务会议部署稳外贸举措", "半导体板块早盘走强", "多家券商上调年度策略目标",
                          "欧洲股市开盘涨跌互现", "国务院常务会议部署稳外贸举措", "沪指高开0.3%",
                          "央行开展1000亿元逆回购操作"}));
    QCOMPARE(sink.feed.first().section(QLatin1Char('|'), 3, 3), QStringLiteral("财联社"));
    QCOMPARE(sink.feed.last().section(QLatin1Char('|'), 3, 3), QStringLiteral("东方财富"));

    // Each request as its service wants it; the CLS query carries the signature of its query.
    QCOMPARE(srv.requests().size(), 3);
    for (const RecordedRequest &r : srv.requests()) {
        const QString target = QString::fromUtf8(r.target);
        if (target.startsWith("/comm/"))
            QCOMPARE(r.header("Referer"), QByteArray("https://kuaixun.eastmoney.com/"));
        else if (target.startsWith("/api/zhibo/"))
            QCOMPARE(r.header("Referer"), QByteArray("https://finance.sina.com.cn/7x24/"));
        else {
            const QUrlQuery query(target.section(QLatin1Char('?'), 1));
            // The sign is recomputed from the full query, sign included, which matches only
            // because ClsQuerySign leaves an existing sign out.
            QCOMPARE(query.queryItemValue("sign"), ClsQuerySign(target.section(QLatin1Char('?'), 1)));
            QCOMPARE(query.queryItemValue("app"), QStringLiteral("CailianpressWeb"));
        }
    }
}

// Sina answers an HTML page and CLS refuses the signature: the Eastmoney items are still listed,
// and both failures are on their services' health lines.
void TestLiveFeeds::failingSourceLeavesTheOthers()
{
    // FetchHealth is one instance for the whole process, so counts from earlier tests are cleared
    // first.
    FetchHealth::instance().Clear();
    FixtureServer srv;
    QVERIFY(srv.start());
    QVERIFY(living_test::PointLivingServicesAt(kFeedServices, srv.baseUrl()));
    srv.route("/comm/web/getFastNewsList", fixtureReply("live724/eastmoney724.json"));
    srv.route("/api/zhibo/feed", FixtureReply{.body = "<html><body>502 Bad Gateway</body></html>"});
    srv.route("/v1/roll/get_roll_list", fixtureReply("live724/cls_sign_refused.json"));
    NewsSink sink;
    // The failing sources come first in the list, yet the answering source's items still arrive.
    auto *worker = StartWorker<TLiveNewsThread>(&sink, std::make_shared<LiveUrlSet>(), 60000,
                                                QStringList{"sina724", "cls", "eastmoney724"});
    // Only the three items from eastmoney724 reach the sink.
    QTRY_COMPARE_WITH_TIMEOUT(sink.feed.size(), 3, 10000);
    QVERIFY(StopWorker(worker));
    for (const QString &line : sink.feed)
        QCOMPARE(line.section(QLatin1Char('|'), 3, 3), QStringLiteral("东方财富"));
    // Each failing service is counted once for the single cycle, and the answering one not at all.
    QCOMPARE(slotFailures(QStringLiteral("SinaZhibo")), 1);
    QCOMPARE(slotFailures(QStringLiteral("ClsTelegraph")), 1);
    QCOMPARE(slotFailures(QStringLiteral("EastmoneyFastNews")), 0);
}

QTEST_GUILESS_MAIN(TestLiveFeeds)
#include "test_live_feeds.moc"
