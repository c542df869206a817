// The live-site and feed workers against the fixture server, and the store functions they use.
#include "expert_state.h"
#include "feed_store.h"
#include "feed_tree_receiver.h"
#include "live_url_set.h"
#include "news_test_support.h"
#include "online_thread.h"
#include "rss_threads.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <mutex>

using namespace news_test;

namespace
{

// Lists the target of each request the server recorded, in the order received, so tests can check
// which pages were fetched.
QStringList targetsOf(const FixtureServer &srv)
{
    QStringList targets;
    for (const RecordedRequest &r : srv.requests())
        targets << QString::fromUtf8(r.target);
    return targets;
}

// Adds a top-level RSS feed (ParentID 0, IsRss 1) and returns max(ID) as its id. This works only
// while new rows get the largest ID.
int addFeed(const QString &name, const QString &url)
{
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO [Type] ([Name], Url, ParentID, IsRss) VALUES (?,?,0,1)"),
                     {name, url});
    return MyDm->GetFieldValue(QStringLiteral("SELECT max(ID) FROM [Type]")).toInt();
}

// Stores one item titled "旧" through StoreFeedItem and fails the test unless the result is Stored.
// A failing QCOMPARE here returns from this helper only.
void storeItem(int typeId, const QString &url, const QString &dt,
               const QString &author = QStringLiteral("源"))
{
    TNewsItem item;
    item.TypeID = typeId;
    item.Url = url;
    item.Dt = dt;
    item.Author = author;
    item.Title = QStringLiteral("旧");
    QCOMPARE(StoreFeedItem(item), FeedStoreResult::Stored);
}

// A feed of the items from..to (each "http://feeds.example.invalid/many/<i>.html", item i dated i
// minutes after 2012-12-01 10:00), newest first; repeat names one item that is listed twice.
QByteArray manyItems(int from, int to, int repeat = -1)
{
    QString body = QStringLiteral("<rss><channel><title>多</title>");
    // Counts down from `to`, so the newest item comes first in the feed. Item 64 is dated 11:04.
    for (int i = to; i >= from; --i) {
        const QTime t = QTime(10, 0).addSecs(i * 60);
        const QString item =
            QStringLiteral("<item><title>第%1条</title><link>http://feeds.example.invalid/many/%1.html"
                           "</link><pubDate>Sat, 01 Dec 2012 %2 GMT</pubDate></item>")
                .arg(i)
                .arg(t.toString(QStringLiteral("HH:mm:ss")));
        body += item;
        // The repeated item follows its first copy directly, so the feed lists it twice in a row.
        if (i == repeat)
            body += item;
    }
    return (body + QStringLiteral("</channel></rss>")).toUtf8();
}

// The where text is pasted into the query and params are bound to its "?" marks. The default "1"
// counts every Rss row.
int rssRows(const QString &where = QStringLiteral("1"), const QVariantList &params = {})
{
    return MyDm->GetFieldValue(QStringLiteral("SELECT count(*) FROM Rss WHERE ") + where, params).toInt();
}

// Waits until the one-shot workers a test started have ended (they post to the sink).
void settle(int ms = 300)
{
    // A fixed wait, not a signal, so it only bounds how long late posts are given to arrive.
    QTest::qWait(ms);
}

} // namespace

// Runs the live-site and feed workers against a local fixture server and a temporary store, and
// checks the rows they post, the requests they send and the store functions they rely on.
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
    void storedItemsAreNeverHandedOnAgain();
    void manyItemsFetchedAgainAndAfterARestartAreStoredOnce();
    void itemsThatDropOffAndComeBackAreStoredOnce();
    void startUpRemovesRepeatedRows();
    void storeKeepsTheNewestItemsOfEachFeed();
    void oneFetchPerFeedAtATime();
    void feedWithoutStorePostsNothing();
    void feedCycleStartsGroupsOfFive();
    void stopCutsTheGroupPauseShort();
    void stopCutsTheCyclePauseShort();

    void quotesInTitleAndAddressAreStored();
    void latestItemsNewestFirstTiesBySource();
    void expertStateRoundTrip();
    void seedFeedsLoad();

private:
    // Fetches the feed once on a worker and waits until that worker has ended.
    void fetchFeed(int id, const QString &path);

    // A new server per test, with the live pages routed in init; tests add feed routes.
    std::unique_ptr<FixtureServer> m_srv;
    // The temporary store for the test, created in init after the server and dropped in cleanup
    // before it.
    std::unique_ptr<TempStore> m_store;
    // Receives what the workers post: feed gathers panel rows and tree gathers tree rows.
    NewsSink m_sink;
    // Set as the feed-tree receiver only by tests that check the tree. Otherwise the receiver is
    // null.
    NewsSink m_tree;
    // Holds a long-running worker so cleanup can stop it even when a test fails early. Null when
    // none is running.
    TThreadBase *m_worker = nullptr;
};

// Gives each test a fresh server, a fresh store with no feeds, empty sinks and no tree receiver.
// The seed feeds are deleted so that only feeds a test adds are ever fetched.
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
    // Without a receiver, tree posts from an earlier test's workers go nowhere.
    SetFeedTreeReceiver(nullptr);
}

// The order matters: stop any long-running worker, give one-shot workers time to end, drop events
// still queued for the sinks so they cannot reach the next test, then close the store and finally
// the server the workers were using.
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

// Site 1 with an empty shown set, so all four items are posted. A posted row reads
// site|time|title|source|address|0.
void TestNewsWorkers::onlineThreadPostsNewItemsOfItsSite()
{
    StartOneShot<TOnlineThread>(1, &m_sink, std::make_shared<LiveUrlSet>());
    QTRY_COMPARE(m_sink.feed.size(), 4);
    // The page gives 12/05: this year's, unless that is still ahead.
    const QDateTime now = QDateTime::currentDateTime();
    // Mirrors the reader's year rule against the real clock: take this year's 12/05 unless it is
    // more than a day ahead, in which case take last year's.
    int year = now.date().year();
    if (QDateTime(QDate(year, 12, 5), QTime(14, 30, 1)) > now.addDays(1))
        --year;
    QCOMPARE(m_sink.feed[0], QStringLiteral("1|%1-12-05 14:30:01|沪指午后拉升 券商股领涨|搜狐财经|"
                                            "http://stock.sohu.com/20121205/n359.shtml|0")
                                 .arg(year));
    // A relative address is posted as it was read, not resolved.
    QCOMPARE(m_sink.feed[1].section('|', 4, 4), QStringLiteral("/20121205/n358.shtml"));
    // Cut to 100 GBK bytes.
    const QString longTitle = m_sink.feed[2].section('|', 2, 2);
    QVERIFY(ToGbk(longTitle).size() <= 100);
    QVERIFY(ToGbk(longTitle).size() >= 99);
    QVERIFY(fixtureText("live/sohu.html").contains(longTitle));
    // Exactly one request went out, to site 1's list page, and it carried no Referer header.
    QCOMPARE(targetsOf(*m_srv), QStringList{"/panmianzhiji/"});
    QVERIFY(m_srv->requests().at(0).header("Referer").isEmpty());
}

// Addresses already in the shown set are not posted again. The second entry differs only in case,
// so its lower-case form is still posted.
void TestNewsWorkers::onlineThreadDropsShownAddresses()
{
    auto shown = std::make_shared<LiveUrlSet>();
    shown->Add(QStringLiteral("http://finance.sina.com.cn/stock/jsy/20121205/142814.shtml"));
    // Exact comparison: another case is another address.
    shown->Add(QStringLiteral("HTTP://FINANCE.SINA.COM.CN/stock/jsy/20121205/134514.shtml"));
    // Site 2 gives two items, and one of them is already shown.
    StartOneShot<TOnlineThread>(2, &m_sink, shown);
    // Waiting for one row and then settling shows that a second row is not just late.
    QTRY_COMPARE(m_sink.feed.size(), 1);
    settle();
    QCOMPARE(m_sink.feed.size(), 1);
    QCOMPARE(m_sink.feed[0].section('|', 4, 4),
             QStringLiteral("http://finance.sina.com.cn/stock/jsy/20121205/134514.shtml"));
}

// Site 4's page is routed to an empty reply. The request still goes out, but nothing is posted.
void TestNewsWorkers::onlineThreadEmptyBodyPostsNothing()
{
    m_srv->route("/news/cgszb.html", FixtureReply{});
    StartOneShot<TOnlineThread>(4, &m_sink, std::make_shared<LiveUrlSet>());
    QVERIFY(m_srv->waitForRequests(1, 5000));
    settle();
    QVERIFY(m_sink.feed.isEmpty());
}

// The cycle worker asks each of the six list pages, in any order, hence the sorting. Site 1 gives
// four rows and each of the other five gives two, so 14 rows come from six different sources.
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
    // Waking the worker starts another round at once, which shows up as six more requests, twelve
    // in all.
    m_worker->SetEvent();
    QVERIFY(m_srv->waitForRequests(12, 5000));
}

// A feed's rows go first to the panel sink and then, the same strings in the same order, to the
// tree receiver. Its row reads 0|time|title|feed name|address|feed id, and all three items end up
// stored.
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
    // Rows from feeds start with 0, while live rows carry their site number, and they end with the
    // feed's id.
    QCOMPARE(m_sink.feed[0], QStringLiteral("0|2012-12-05 14:30:00|央行：保持流动性合理充裕|市场观察|"
                                            "http://feeds.example.invalid/market/a1.html|%1")
                                 .arg(id));
    // All three items of the fixture feed were stored under this feed's id.
    QCOMPARE(StoredItemUrls(id)->size(), 3);
}

// Runs one fetch and waits up to 10 s. The QPointer turns null when the worker object is
// destroyed, which is the sign that it has ended.
void TestNewsWorkers::fetchFeed(int id, const QString &path)
{
    auto feed = std::make_unique<TRssItem>();
    feed->Url = m_srv->baseUrl() + path;
    feed->Name = QStringLiteral("多");
    feed->Id = id;
    QPointer<TRssThread> worker = StartOneShot<TRssThread>(std::move(feed), &m_sink);
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 10000);
}

// Items already stored for a feed are neither posted nor stored again, however old they are. a1
// and a2 are stored, but a3 is stored only under another feed, so a3 is the one row posted and the
// feed ends with 52 + 1 = 53 rows.
void TestNewsWorkers::storedItemsAreNeverHandedOnAgain()
{
    m_srv->route("/market.xml", fixtureReply("rss/market.xml"));
    const int id = addFeed(QStringLiteral("市场观察"), m_srv->baseUrl() + "/market.xml");
    // a1 is the newest stored item; a2 is older than fifty others and still counts as stored.
    storeItem(id, QStringLiteral("http://feeds.example.invalid/market/a1.html"),
              QStringLiteral("2012-12-05 14:30:00"));
    // An address with quotes in it must still match when the worker looks it up.
    storeItem(id, QStringLiteral("http://feeds.example.invalid/market/a2.html?id=\"2\""),
              QStringLiteral("2000-01-01 00:00:00"));
    // Fifty items dated 2010 push a2, dated 2000, well past the fifty newest.
    for (int i = 0; i < 50; ++i)
        storeItem(id, QStringLiteral("http://old/%1").arg(i),
                  QStringLiteral("2010-01-01 00:00:%1").arg(i, 2, 10, QChar('0')));
    // Another feed's items do not count.
    storeItem(id + 100, QStringLiteral("http://feeds.example.invalid/market/a3.html"),
              QStringLiteral("2012-12-06 00:00:00"));

    // StoredItemUrls lists this feed's addresses only: a1, a2 and the fifty, 52 in all.
    const std::optional<QStringList> stored = StoredItemUrls(id);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 52);

    fetchFeed(id, QStringLiteral("/market.xml"));
    QCOMPARE(m_sink.feed.size(), 1);
    QVERIFY(m_sink.feed[0].contains("a3.html"));
    QCOMPARE(rssRows(QStringLiteral("TypeID=?"), {id}), 53);
}

void TestNewsWorkers::manyItemsFetchedAgainAndAfterARestartAreStoredOnce()
{
    // More items than the 50 that an address check once looked at, one of them listed twice.
    m_srv->route("/many.xml", FixtureReply{.body = manyItems(0, 59, 7)});
    // The store lives in a file so a second TMyDm can reopen it as a new start would.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("User.db"));
    // The test store is put back into MyDm before each local TMyDm goes out of scope, and before
    // the final checks, so a failing QCOMPARE cannot leave it pointing at a destroyed object.
    TMyDm *const testStore = MyDm;
    int id = 0;
    {
        // The first start: the feed lists 61 entries (item 7 twice), and 60 rows are posted and
        // stored. The second fetch finds all of them stored and posts nothing.
        TMyDm first;
        QVERIFY(first.Open(path, "tsl"));
        MyDm = &first;
        PrepareFeedStore();
        id = addFeed(QStringLiteral("多"), m_srv->baseUrl() + "/many.xml");
        fetchFeed(id, QStringLiteral("/many.xml"));
        QCOMPARE(m_sink.feed.size(), 60);
        fetchFeed(id, QStringLiteral("/many.xml")); // the next cycle
        QCOMPARE(m_sink.feed.size(), 60);
        QCOMPARE(rssRows(), 60);
        MyDm = testStore;
    }
    // A new start on the same store.
    TMyDm second;
    // Reopened, the store has no repeated rows to remove, so PrepareFeedStore returns 0, and the
    // third fetch again adds neither rows nor posts.
    QVERIFY(second.Open(path, "tsl"));
    MyDm = &second;
    QCOMPARE(PrepareFeedStore(), 0);
    fetchFeed(id, QStringLiteral("/many.xml"));
    const int rows = rssRows();
    const int distinct = MyDm->GetFieldValue(QStringLiteral("SELECT count(DISTINCT Url) FROM Rss")).toInt();
    MyDm = testStore;
    QCOMPARE(m_sink.feed.size(), 60);
    QCOMPARE(rows, 60);
    QCOMPARE(distinct, 60);
}

// The fetches cover items 0..59, then 10..64, then 0..64. Only the five new items are posted by
// the second fetch and nothing by the third, so 65 distinct rows reach the panel, the tree and the
// store.
void TestNewsWorkers::itemsThatDropOffAndComeBackAreStoredOnce()
{
    const int id = addFeed(QStringLiteral("多"), m_srv->baseUrl() + "/many.xml");
    SetFeedTreeReceiver(&m_tree);
    m_srv->route("/many.xml", FixtureReply{.body = manyItems(0, 59)});
    fetchFeed(id, QStringLiteral("/many.xml"));
    // The ten oldest drop off while five new ones arrive, then all come back.
    m_srv->route("/many.xml", FixtureReply{.body = manyItems(10, 64)});
    fetchFeed(id, QStringLiteral("/many.xml"));
    m_srv->route("/many.xml", FixtureReply{.body = manyItems(0, 64)});
    fetchFeed(id, QStringLiteral("/many.xml"));
    QCOMPARE(m_sink.feed.size(), 65);
    QTRY_COMPARE(m_tree.tree.size(), 65);
    m_sink.feed.removeDuplicates();
    QCOMPARE(m_sink.feed.size(), 65);
    QCOMPARE(rssRows(QStringLiteral("TypeID=?"), {id}), 65);
}

// Feed 1 gets ten addresses six times over plus ten single ones, and feed 2 gets one address
// twice: 60 + 10 + 2 = 72 rows. Cleaning drops 50 + 1 = 51 repeats and leaves 21. The copy
// inserted first (第0份) is the one kept, and the same address under another feed counts separately.
void TestNewsWorkers::startUpRemovesRepeatedRows()
{
    // What earlier builds left: the same address stored again and again for one feed.
    const QString insert =
        QStringLiteral("INSERT INTO Rss (TypeID, Title, Url, Dt, Author) VALUES (?,?,?,?,?)");
    // Copy 0 of each address is inserted first, and it is the copy the cleaning must keep.
    for (int copy = 0; copy < 6; ++copy) {
        for (int i = 0; i < 10; ++i)
            QVERIFY(MyDm->ExecuteSql(
                insert, {1, QStringLiteral("第%1份").arg(copy), QStringLiteral("http://x/%1").arg(i),
                         QStringLiteral("2012-12-05 10:00:%1").arg(i, 2, 10, QChar('0')), "源"}));
    }
    for (int i = 10; i < 20; ++i)
        QVERIFY(MyDm->ExecuteSql(
            insert, {1, "单", QStringLiteral("http://x/%1").arg(i), "2012-12-05 11:00:00", "源"}));
    // Another feed may hold the same address.
    QVERIFY(MyDm->ExecuteSql(insert, {2, "他", "http://x/0", "2012-12-05 12:00:00", "他源"}));
    // The second identical row for feed 2 is one more repeat to remove, beyond feed 1's fifty.
    QVERIFY(MyDm->ExecuteSql(insert, {2, "他", "http://x/0", "2012-12-05 12:00:00", "他源"}));
    QCOMPARE(rssRows(), 72);

    QCOMPARE(PrepareFeedStore(), 51);
    QCOMPARE(rssRows(), 21);
    QCOMPARE(rssRows(QStringLiteral("TypeID=1")), 20);
    QCOMPARE(rssRows(QStringLiteral("TypeID=2")), 1);
    // The row stored first stays.
    QCOMPARE(rssRows(QStringLiteral("TypeID=1 AND Title='第0份'")), 10);
    // Once clean, nothing more goes.
    QCOMPARE(PrepareFeedStore(), 0);
    // A second cleaning finds nothing, and the count stays at 21.
    QCOMPARE(rssRows(), 21);

    // A store that will not open: nothing to clean, no items.
    TMyDm *dm = MyDm;
    // With no store at all, PrepareFeedStore reports -1.
    MyDm = nullptr;
    QCOMPARE(PrepareFeedStore(), -1);
    MyDm = dm;
}

// The store keeps at most FeedItemsKept() items per feed, 1000 by default. The newest five items
// push out the five oldest (old/0..old/4) in the same transaction, while another feed's row is
// untouched. An item older than all kept ones is Skipped, and a smaller limit trims the feed down
// to it.
void TestNewsWorkers::storeKeepsTheNewestItemsOfEachFeed()
{
    QCOMPARE(FeedItemsKept(), 1000);
    const int id = addFeed(QStringLiteral("多"), m_srv->baseUrl() + "/many.xml");
    // A full feed: 1000 items, one a second from 2012-11-30 00:00:00; and another feed's item.
    QVERIFY(MyDm->Transaction([&] {
        // The 1000 rows are dated one second apart from 2012-11-30 00:00:00, so old/0 is the
        // oldest. They are inserted in one transaction, which stops at the first failed insert.
        for (int i = 0; i < 1000; ++i) {
            const QString dt =
                QDateTime(QDate(2012, 11, 30), QTime(0, 0)).addSecs(i).toString("yyyy-MM-dd HH:mm:ss");
            if (!MyDm->ExecuteSql(
                    QStringLiteral("INSERT INTO Rss (TypeID, Title, Url, Dt, Author) VALUES (?,?,?,?,?)"),
                    {id, "旧", QStringLiteral("http://old/%1").arg(i), dt, "多"}))
                return false;
        }
        return true;
    }));
    storeItem(id + 1, QStringLiteral("http://other/1"), QStringLiteral("2000-01-01 00:00:00"));

    // Five newer items push the five oldest out, in the transaction that stores them.
    m_srv->route("/many.xml", FixtureReply{.body = manyItems(0, 4)});
    // The fetched items are dated 2012-12-01, newer than every kept row.
    fetchFeed(id, QStringLiteral("/many.xml"));
    QCOMPARE(m_sink.feed.size(), 5);
    QCOMPARE(rssRows(QStringLiteral("TypeID=?"), {id}), 1000);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(rssRows(QStringLiteral("Url=?"), {QStringLiteral("http://old/%1").arg(i)}), 0);
    QCOMPARE(rssRows(QStringLiteral("Url='http://old/5'")), 1);
    QCOMPARE(rssRows(QStringLiteral("TypeID=?"), {id + 1}), 1);

    // An item older than every kept one is neither kept nor handed on.
    TNewsItem old;
    // Dated 2012-01-01, before 2012-11-30 00:00:05, the oldest kept row.
    old.TypeID = id;
    old.Url = QStringLiteral("http://older/1");
    old.Dt = QStringLiteral("2012-01-01 00:00:00");
    QCOMPARE(StoreFeedItem(old), FeedStoreResult::Skipped);
    QCOMPARE(rssRows(QStringLiteral("TypeID=?"), {id}), 1000);

    // The number kept is a setting.
    TNewsItem newer = old;
    // Stored with a limit of 10, the feed is cut from 1000 rows to the ten newest, this item among
    // them.
    newer.Url = QStringLiteral("http://newer/1");
    newer.Dt = QStringLiteral("2013-01-01 00:00:00");
    QCOMPARE(StoreFeedItem(newer, 10), FeedStoreResult::Stored);
    QCOMPARE(rssRows(QStringLiteral("TypeID=?"), {id}), 10);
    QCOMPARE(rssRows(QStringLiteral("Url='http://newer/1'")), 1);
}

void TestNewsWorkers::oneFetchPerFeedAtATime()
{
    // A slow feed: the cycle's fetch is still under way when the user clicks the feed.
    m_srv->route("/slow.xml", FixtureReply{.body = fixtureBytes("rss/market.xml"), .delayMs = 400});
    // A second, fast feed, so the test can show that one feed's fetch does not hold up another's.
    m_srv->route("/other.xml", fixtureReply("rss/blog.xml"));
    const int id = addFeed(QStringLiteral("慢"), m_srv->baseUrl() + "/slow.xml");
    const int other = addFeed(QStringLiteral("博"), m_srv->baseUrl() + "/other.xml");
    QList<QPointer<TRssThread>> workers;
    // Two workers for the slow feed and one for the other start almost together. The second slow
    // worker finds a fetch already under way and sends nothing, yet it still ends, so the wait on
    // all three finishes.
    for (int feedId : {id, id, other}) {
        auto feed = std::make_unique<TRssItem>();
        feed->Url = m_srv->baseUrl() + (feedId == id ? "/slow.xml" : "/other.xml");
        feed->Name = QStringLiteral("源");
        feed->Id = feedId;
        workers << StartOneShot<TRssThread>(std::move(feed), &m_sink);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(workers.begin(), workers.end(), [](const auto &w) { return w.isNull(); }), 10000);
    // The second fetch of the slow feed did not go out; another feed was not held up.
    QCOMPARE(targetsOf(*m_srv).count(QStringLiteral("/slow.xml")), 1);
    // The slow feed gives three items and the other gives two, so the three workers post 3 + 2
    // rows and store five.
    QCOMPARE(targetsOf(*m_srv).count(QStringLiteral("/other.xml")), 1);
    QCOMPARE(m_sink.feed.size(), 3 + 2);
    QCOMPARE(rssRows(), 5);

    // Once the first has ended, the feed can be fetched again.
    m_srv->clearRequests();
    // With the first fetch over, the same feed is fetched again.
    fetchFeed(id, QStringLiteral("/slow.xml"));
    QCOMPARE(targetsOf(*m_srv), QStringList{"/slow.xml"});
}

// With MyDm null the worker still sends its request, but it posts nothing. LoadFeeds gives no
// feeds and StoredItemUrls gives no list.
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

// Twelve feeds at an address on port 1. The callback records each feed handed to it with the time
// since the cycle began. Feeds come in id order, five to a group, and each group waits one pause
// first: feeds 1–5 at 250 ms or later, 6–10 at 500, 11–12 at 750. A 20 ms tolerance allows for
// timer slack.
void TestNewsWorkers::feedCycleStartsGroupsOfFive()
{
    for (int i = 1; i <= 12; ++i)
        addFeed(QStringLiteral("源%1").arg(i), QStringLiteral("http://127.0.0.1:1/%1.xml").arg(i));
    constexpr int kPause = 250;
    std::mutex mutex;
    QList<QPair<QString, qint64>> started;
    QElapsedTimer clock;
    clock.start();
    // The callback runs on the worker's thread, so `started` is read and written only under the
    // mutex.
    m_worker = StartWorker<TRssListThread>(&m_sink, 60000, kPause, [&](std::unique_ptr<TRssItem> item) {
        std::lock_guard lock(mutex);
        started.append({item->Name.text(), clock.elapsed()});
    });
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard lock(mutex);
            return started.size() == 12;
        }(),
        10000);
    QVERIFY(StopWorker(m_worker));
    m_worker = nullptr;
    // The lock is held for the checks because the worker has been stopped but the list is still
    // shared.
    std::lock_guard lock(mutex);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(started[i].first, QStringLiteral("源%1").arg(i + 1));
        // Group g (0, 1, 2) starts after g + 1 pauses; never earlier.
        const int group = i / 5;
        // For example, feed 7 is i = 6 in group 1, so it must start at 480 ms or later.
        QVERIFY2(started[i].second >= (group + 1) * kPause - 20,
                 qPrintable(QStringLiteral("feed %1 at %2 ms").arg(i + 1).arg(started[i].second)));
        // Feeds in the same group start close together, less than a pause apart.
        if (i % 5 != 0)
            QVERIFY(started[i].second - started[i - 1].second < kPause - 20);
    }
}

// Stop ends the worker during a 30-second group pause within a second, before any feed has been
// handed on.
void TestNewsWorkers::stopCutsTheGroupPauseShort()
{
    addFeed(QStringLiteral("源"), QStringLiteral("http://127.0.0.1:1/x.xml"));
    std::atomic<int> started{0};
    m_worker =
        StartWorker<TRssListThread>(&m_sink, 60000, 30000, [&](std::unique_ptr<TRssItem>) { ++started; });
    QTest::qWait(100); // inside the first 30-second pause
    QElapsedTimer clock;
    clock.start();
    QVERIFY(StopWorker(m_worker));
    m_worker = nullptr;
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(started.load(), 0);
}

// Stopping breaks the long wait between cycles for both worker kinds: the feed cycle during its
// wait, and the site cycle once its six requests are in. The whole sequence must finish within 3
// s.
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

// Quotes in the title, the address and the source are stored and read back unchanged, through both
// LatestFeedItems and StoredItemUrls.
void TestNewsWorkers::quotesInTitleAndAddressAreStored()
{
    TNewsItem item;
    item.TypeID = 7;
    item.Title = QStringLiteral("券商\"十二五\"规划'出台");
    item.Url = QStringLiteral("http://h/a?id=\"2\"");
    item.Dt = QStringLiteral("2012-12-05 13:00:00");
    item.Author = QStringLiteral("源\"");
    QCOMPARE(StoreFeedItem(item), FeedStoreResult::Stored);
    const QList<StoredFeedItem> items = LatestFeedItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].title, item.Title.text());
    QCOMPARE(items[0].url, item.Url.text());
    QCOMPARE(items[0].author, item.Author.text());
    QCOMPARE(*StoredItemUrls(7), QStringList{item.Url.text()});
}

// 120 items fall into 60 minutes, two per minute, with sources 源A/源B/源C in turn. LatestFeedItems
// returns 100 rows, newest first and ties ordered by source, so the first row is at 10:59.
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

// Ticking and unticking a name keeps a single ReportTitle row for it. A row with the same name and
// [Class] 17 reads as not ticked and keeps its Width of 1 through both saves. A name containing
// quotes saves and reads back ticked.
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
    // The Class 17 row has Width 1, yet the name reads as not ticked, so that row is not what
    // ExpertTicked looks at.
    QVERIFY(!ExpertTicked(QStringLiteral("标题")));
    QVERIFY(SaveExpertState(QStringLiteral("标题"), 1));
    QCOMPARE(
        MyDm->GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=17"),
                            {QStringLiteral("标题")}),
        QStringLiteral("1"));
    QVERIFY(SaveExpertState(QStringLiteral("标题"), 0));
    QCOMPARE(
        MyDm->GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=17"),
                            {QStringLiteral("标题")}),
        QStringLiteral("1"));
    // A name with quotes is a name like any other.
    QVERIFY(SaveExpertState(QStringLiteral("O\"Neil'"), 1));
    QVERIFY(ExpertTicked(QStringLiteral("O\"Neil'")));
}

// A second TempStore is opened because init emptied [Type] in m_store. Every seed feed loads with
// an http address, a name and an address found by its id. An unknown id gives an empty string, and
// at least one non-RSS type row is present.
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

// Runs on a QCoreApplication with no GUI, and the moc include serves the Q_OBJECT class declared
// here.
QTEST_GUILESS_MAIN(TestNewsWorkers)
#include "test_news_workers.moc"
