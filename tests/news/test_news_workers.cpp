// The live-site and feed workers against the fixture server, and the store functions they use.
#include "expert_state.h"
#include "feed_store.h"
#include "feed_tree_receiver.h"
#include "live_url_set.h"
#include "news_test_support.h"
#include "online_thread.h"
#include "rss_threads.h"

#include <QElapsedTimer>
#include <QtTest>

#include <mutex>

using namespace news_test;

namespace
{

QStringList targetsOf(const FixtureServer &srv)
{
    QStringList targets;
    for (const RecordedRequest &r : srv.requests())
        targets << QString::fromUtf8(r.target);
    return targets;
}

int addFeed(const QString &name, const QString &url)
{
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO [Type] ([Name], Url, ParentID, IsRss) VALUES (?,?,0,1)"), {name, url});
    return MyDm->GetFieldValue(QStringLiteral("SELECT max(ID) FROM [Type]")).toInt();
}

void storeItem(int typeId, const QString &url, const QString &dt, const QString &author = QStringLiteral("源"))
{
    TNewsItem item;
    item.TypeID = typeId;
    item.Url = url;
    item.Dt = dt;
    item.Author = author;
    item.Title = QStringLiteral("旧");
    QVERIFY(StoreFeedItem(item));
}

// Waits until the one-shot workers a test started have ended (they post to the sink).
void settle(int ms = 300)
{
    QTest::qWait(ms);
}

} // namespace

class TestNewsWorkers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void onlineThreadPostsNewItemsOfItsSite();
    void onlineThreadDropsShownAddresses();
    void onlineThreadEmptyBodyPostsNothing();
    void siteCycleAsksEverySiteAndWakes();

    void feedItemsGoToPanelThenTree();
    void storedItemsSkippedOlderComeAgain();
    void feedWithoutStorePostsNothing();
    void feedCycleStartsGroupsOfFive();
    void stopCutsTheGroupPauseShort();
    void stopCutsTheCyclePauseShort();

    void quotesInTitleAndAddressAreStored();
    void latestItemsNewestFirstTiesBySource();
    void expertStateRoundTrip();
    void seedFeedsLoad();

private:
    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    NewsSink m_sink;
    NewsSink m_tree;
    TThreadBase *m_worker = nullptr;
};

void TestNewsWorkers::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    serveLiveSites(*m_srv);
    m_store = std::make_unique<TempStore>();
    // The seed feeds point outside; tests add their own.
    MyDm->ExecuteSql(QStringLiteral("DELETE FROM [Type]"));
    m_sink.feed.clear();
    m_sink.tree.clear();
    m_tree.feed.clear();
    m_tree.tree.clear();
    SetFeedTreeReceiver(nullptr);
}

void TestNewsWorkers::cleanup()
{
    StopWorker(m_worker);
    m_worker = nullptr;
    settle(100);
    SetFeedTreeReceiver(nullptr);
    QCoreApplication::removePostedEvents(&m_sink);
    QCoreApplication::removePostedEvents(&m_tree);
    m_store.reset();
    m_srv.reset();
}

void TestNewsWorkers::onlineThreadPostsNewItemsOfItsSite()
{
    StartOneShot<TOnlineThread>(1, &m_sink, std::make_shared<LiveUrlSet>());
    QTRY_COMPARE(m_sink.feed.size(), 4);
    const int year = QDate::currentDate().year();
    QCOMPARE(m_sink.feed[0], QStringLiteral("1|%1-12-05 14:30:01|沪指午后拉升 券商股领涨|搜狐财经|"
                                            "http://stock.sohu.com/20121205/n359.shtml|0").arg(year));
    QCOMPARE(m_sink.feed[1].section('|', 4, 4), QStringLiteral("/20121205/n358.shtml"));
    // Cut to 100 GBK bytes.
    const QString longTitle = m_sink.feed[2].section('|', 2, 2);
    QVERIFY(ToGbk(longTitle).size() <= 100);
    QVERIFY(ToGbk(longTitle).size() >= 99);
    QVERIFY(fixtureText("live/sohu.html").contains(longTitle));
    QCOMPARE(targetsOf(*m_srv), QStringList{"/panmianzhiji/"});
    QVERIFY(m_srv->requests().at(0).header("Referer").isEmpty());
}

void TestNewsWorkers::onlineThreadDropsShownAddresses()
{
    auto shown = std::make_shared<LiveUrlSet>();
    shown->Add(QStringLiteral("http://finance.sina.com.cn/stock/jsy/20121205/142814.shtml"));
    // Exact comparison: another case is another address.
    shown->Add(QStringLiteral("HTTP://FINANCE.SINA.COM.CN/stock/jsy/20121205/134514.shtml"));
    StartOneShot<TOnlineThread>(2, &m_sink, shown);
    QTRY_COMPARE(m_sink.feed.size(), 1);
    settle();
    QCOMPARE(m_sink.feed.size(), 1);
    QCOMPARE(m_sink.feed[0].section('|', 4, 4),
             QStringLiteral("http://finance.sina.com.cn/stock/jsy/20121205/134514.shtml"));
}

void TestNewsWorkers::onlineThreadEmptyBodyPostsNothing()
{
    m_srv->route("/news/cgszb.html", FixtureReply{});
    StartOneShot<TOnlineThread>(4, &m_sink, std::make_shared<LiveUrlSet>());
    QVERIFY(m_srv->waitForRequests(1, 5000));
    settle();
    QVERIFY(m_sink.feed.isEmpty());
}

void TestNewsWorkers::siteCycleAsksEverySiteAndWakes()
{
    m_worker = StartWorker<TSiteOnlineThread>(&m_sink, std::make_shared<LiveUrlSet>(), 60000);
    QVERIFY(m_srv->waitForRequests(6, 5000));
    QStringList expected;
    for (const LivePage &page : kLivePages)
        expected << QString::fromLatin1(page.path);
    QStringList got = targetsOf(*m_srv);
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    QTRY_COMPARE(m_sink.feed.size(), 4 + 5 * 2);
    QStringList authors;
    for (const QString &row : m_sink.feed)
        authors << row.section('|', 3, 3);
    authors.removeDuplicates();
    QCOMPARE(authors.size(), 6);

    // The ten-minute wait is cut short by a wake.
    settle(100);
    m_worker->SetEvent();
    QVERIFY(m_srv->waitForRequests(12, 5000));
}

void TestNewsWorkers::feedItemsGoToPanelThenTree()
{
    m_srv->route("/market.xml", fixtureReply("rss/market.xml"));
    const int id = addFeed(QStringLiteral("市场观察"), m_srv->baseUrl() + "/market.xml");
    SetFeedTreeReceiver(&m_tree);
    auto feed = std::make_unique<TRssItem>();
    feed->Url = m_srv->baseUrl() + "/market.xml";
    feed->Name = QStringLiteral("市场观察");
    feed->Id = id;
    StartOneShot<TRssThread>(std::move(feed), &m_sink);
    QTRY_COMPARE(m_tree.tree.size(), 3);
    QCOMPARE(m_sink.feed.size(), 3);
    // The tree gets the very items the panel got, in the same order.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_tree.tree[i], m_sink.feed[i]);
    QCOMPARE(m_sink.feed[0],
             QStringLiteral("0|2012-12-05 14:30:00|央行：保持流动性合理充裕|市场观察|"
                            "http://feeds.example.invalid/market/a1.html|%1").arg(id));
    QCOMPARE(StoredItemUrls(id)->size(), 3);
}

void TestNewsWorkers::storedItemsSkippedOlderComeAgain()
{
    m_srv->route("/market.xml", fixtureReply("rss/market.xml"));
    const int id = addFeed(QStringLiteral("市场观察"), m_srv->baseUrl() + "/market.xml");
    // a1 is among the 50 newest stored items; a2 is older than fifty others.
    storeItem(id, QStringLiteral("http://feeds.example.invalid/market/a1.html"), QStringLiteral("2012-12-05 14:30:00"));
    storeItem(id, QStringLiteral("http://feeds.example.invalid/market/a2.html?id=\"2\""),
              QStringLiteral("2000-01-01 00:00:00"));
    for (int i = 0; i < 50; ++i)
        storeItem(id, QStringLiteral("http://old/%1").arg(i), QStringLiteral("2010-01-01 00:00:%1").arg(i, 2, 10, QChar('0')));
    // Another feed's items do not count.
    storeItem(id + 100, QStringLiteral("http://feeds.example.invalid/market/a3.html"), QStringLiteral("2012-12-06 00:00:00"));

    const std::optional<QStringList> stored = StoredItemUrls(id);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 50);
    QCOMPARE(stored->first(), QStringLiteral("http://feeds.example.invalid/market/a1.html"));

    auto feed = std::make_unique<TRssItem>();
    feed->Url = m_srv->baseUrl() + "/market.xml";
    feed->Name = QStringLiteral("市场观察");
    feed->Id = id;
    StartOneShot<TRssThread>(std::move(feed), &m_sink);
    QTRY_COMPARE(m_sink.feed.size(), 2);
    settle();
    QCOMPARE(m_sink.feed.size(), 2);
    QVERIFY(m_sink.feed[0].contains("a2.html"));
    QVERIFY(m_sink.feed[1].contains("a3.html"));
}

void TestNewsWorkers::feedWithoutStorePostsNothing()
{
    m_srv->route("/market.xml", fixtureReply("rss/market.xml"));
    TMyDm *dm = MyDm;
    MyDm = nullptr;
    auto feed = std::make_unique<TRssItem>();
    feed->Url = m_srv->baseUrl() + "/market.xml";
    StartOneShot<TRssThread>(std::move(feed), &m_sink);
    QVERIFY(m_srv->waitForRequests(1, 5000));
    settle();
    QVERIFY(LoadFeeds().empty());
    QVERIFY(!StoredItemUrls(1));
    MyDm = dm;
    QVERIFY(m_sink.feed.isEmpty());
}

void TestNewsWorkers::feedCycleStartsGroupsOfFive()
{
    for (int i = 1; i <= 12; ++i)
        addFeed(QStringLiteral("源%1").arg(i), QStringLiteral("http://127.0.0.1:1/%1.xml").arg(i));
    constexpr int kPause = 250;
    std::mutex mutex;
    QList<QPair<QString, qint64>> started;
    QElapsedTimer clock;
    clock.start();
    m_worker = StartWorker<TRssListThread>(&m_sink, 60000, kPause, [&](std::unique_ptr<TRssItem> item) {
        std::lock_guard lock(mutex);
        started.append({item->Name.text(), clock.elapsed()});
    });
    QTRY_VERIFY_WITH_TIMEOUT([&] { std::lock_guard lock(mutex); return started.size() == 12; }(), 10000);
    QVERIFY(StopWorker(m_worker));
    m_worker = nullptr;
    std::lock_guard lock(mutex);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(started[i].first, QStringLiteral("源%1").arg(i + 1));
        // Group g (0, 1, 2) starts after g + 1 pauses; never earlier.
        const int group = i / 5;
        QVERIFY2(started[i].second >= (group + 1) * kPause - 20,
                 qPrintable(QStringLiteral("feed %1 at %2 ms").arg(i + 1).arg(started[i].second)));
        if (i % 5 != 0)
            QVERIFY(started[i].second - started[i - 1].second < kPause - 20);
    }
}

void TestNewsWorkers::stopCutsTheGroupPauseShort()
{
    addFeed(QStringLiteral("源"), QStringLiteral("http://127.0.0.1:1/x.xml"));
    std::atomic<int> started{0};
    m_worker = StartWorker<TRssListThread>(&m_sink, 60000, 30000, [&](std::unique_ptr<TRssItem>) { ++started; });
    QTest::qWait(100); // inside the first 30-second pause
    QElapsedTimer clock;
    clock.start();
    QVERIFY(StopWorker(m_worker));
    m_worker = nullptr;
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(started.load(), 0);
}

void TestNewsWorkers::stopCutsTheCyclePauseShort()
{
    m_worker = StartWorker<TRssListThread>(&m_sink, 600000, 10, [](std::unique_ptr<TRssItem>) {});
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(StopWorker(m_worker));
    m_worker = StartWorker<TSiteOnlineThread>(&m_sink, std::make_shared<LiveUrlSet>(), 600000);
    QVERIFY(m_srv->waitForRequests(6, 5000));
    QVERIFY(StopWorker(m_worker));
    m_worker = nullptr;
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

void TestNewsWorkers::quotesInTitleAndAddressAreStored()
{
    TNewsItem item;
    item.TypeID = 7;
    item.Title = QStringLiteral("券商\"十二五\"规划'出台");
    item.Url = QStringLiteral("http://h/a?id=\"2\"");
    item.Dt = QStringLiteral("2012-12-05 13:00:00");
    item.Author = QStringLiteral("源\"");
    QVERIFY(StoreFeedItem(item));
    const QList<StoredFeedItem> items = LatestFeedItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].title, item.Title.text());
    QCOMPARE(items[0].url, item.Url.text());
    QCOMPARE(items[0].author, item.Author.text());
    QCOMPARE(*StoredItemUrls(7), QStringList{item.Url.text()});
}

void TestNewsWorkers::latestItemsNewestFirstTiesBySource()
{
    for (int i = 0; i < 120; ++i)
        storeItem(1, QStringLiteral("http://x/%1").arg(i),
                  QStringLiteral("2012-12-05 10:%1:00").arg(i % 60, 2, 10, QChar('0')),
                  QStringLiteral("源%1").arg(char('A' + i % 3)));
    const QList<StoredFeedItem> items = LatestFeedItems();
    QCOMPARE(items.size(), 100);
    for (int i = 1; i < items.size(); ++i) {
        QVERIFY(items[i - 1].dt >= items[i].dt);
        if (items[i - 1].dt == items[i].dt)
            QVERIFY(items[i - 1].author <= items[i].author);
    }
    QCOMPARE(items[0].dt, QStringLiteral("2012-12-05 10:59:00"));
}

void TestNewsWorkers::expertStateRoundTrip()
{
    QVERIFY(!ExpertTicked(QStringLiteral("王老师")));
    QVERIFY(SaveExpertState(QStringLiteral("王老师"), 1));
    QVERIFY(ExpertTicked(QStringLiteral("王老师")));
    QVERIFY(SaveExpertState(QStringLiteral("王老师"), 0));
    QVERIFY(!ExpertTicked(QStringLiteral("王老师")));
    QCOMPARE(MyDm->GetFieldValue(QStringLiteral("SELECT count(*) FROM ReportTitle WHERE [Name]=?"),
                                 {QStringLiteral("王老师")}),
             QStringLiteral("1"));
    // A layout row with the same caption is neither read nor changed.
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle ([Name],[Class],Width) VALUES (?,?,?)"),
                     {QStringLiteral("标题"), 17, 1});
    QVERIFY(!ExpertTicked(QStringLiteral("标题")));
    QVERIFY(SaveExpertState(QStringLiteral("标题"), 1));
    QCOMPARE(MyDm->GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=17"),
                                 {QStringLiteral("标题")}),
             QStringLiteral("1"));
    QVERIFY(SaveExpertState(QStringLiteral("标题"), 0));
    QCOMPARE(MyDm->GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=17"),
                                 {QStringLiteral("标题")}),
             QStringLiteral("1"));
    // A name with quotes is a name like any other.
    QVERIFY(SaveExpertState(QStringLiteral("O\"Neil'"), 1));
    QVERIFY(ExpertTicked(QStringLiteral("O\"Neil'")));
}

void TestNewsWorkers::seedFeedsLoad()
{
    TempStore fresh;
    const std::vector<std::unique_ptr<TRssItem>> feeds = LoadFeeds();
    QVERIFY(feeds.size() >= 2);
    for (const auto &feed : feeds) {
        QVERIFY(feed->Url.text().startsWith(QLatin1String("http")));
        QVERIFY(!feed->Name.isEmpty());
        QVERIFY(!FeedAddress(feed->Id).isEmpty());
    }
    QCOMPARE(FeedAddress(9999), QString());
    QVERIFY(MyDm->GetFieldValue(QStringLiteral("SELECT count(*) FROM [Type] WHERE IsRss=0")).toInt() >= 1);
}

QTEST_GUILESS_MAIN(TestNewsWorkers)
#include "test_news_workers.moc"
