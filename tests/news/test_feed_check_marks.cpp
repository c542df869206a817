// Each fetch of a subscribed feed is checked as RSS or Atom, and the feed tree is told when a feed
// starts or stops answering a page or nothing.
#include "feed_check.h"
#include "feed_tree_receiver.h"
#include "news_test_support.h"
#include "rss_threads.h"

#include <QPointer>
#include <QtTest>

using namespace news_test;

class TestFeedCheckMarks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyFetchIsCheckedAsAFeed();

private:
    int addFeed(const QString &name, const QString &url);
    void fetchFeed(int id, const QString &path);

    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<TempStore> m_store;
    NewsSink m_sink;
    NewsSink m_tree;
};

void TestFeedCheckMarks::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    m_store = std::make_unique<TempStore>();
    MyDm->ExecuteSql(QStringLiteral("DELETE FROM [Type]")); // the seed feeds point outside
    ClearFeedChecks();
    m_tree.checks.clear();
    SetFeedTreeReceiver(nullptr);
}

void TestFeedCheckMarks::cleanup()
{
    SetFeedTreeReceiver(nullptr);
    QCoreApplication::removePostedEvents(&m_sink);
    QCoreApplication::removePostedEvents(&m_tree);
    ClearFeedChecks();
    m_store.reset();
    m_srv.reset();
}

int TestFeedCheckMarks::addFeed(const QString &name, const QString &url)
{
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO [Type] ([Name], Url, ParentID, IsRss) VALUES (?,?,0,1)"),
                     {name, url});
    return MyDm->GetFieldValue(QStringLiteral("SELECT max(ID) FROM [Type]")).toInt();
}

void TestFeedCheckMarks::fetchFeed(int id, const QString &path)
{
    auto feed = std::make_unique<TRssItem>();
    feed->Url = m_srv->baseUrl() + path;
    feed->Name = QStringLiteral("市场");
    feed->Id = id;
    QPointer<TRssThread> worker = StartOneShot<TRssThread>(std::move(feed), &m_sink);
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 10000);
}

void TestFeedCheckMarks::everyFetchIsCheckedAsAFeed()
{
    // Each step: what the feed's address answers, and the mark the tree gets (none: unchanged).
    struct Step {
        FixtureReply reply;
        QString mark;
    };
    const FixtureReply rss = fixtureReply("rss/market.xml");
    const FixtureReply atom = fixtureReply("rss/atom.xml");
    const FixtureReply page{
        200, {}, "<!DOCTYPE html><html><head><title>首页</title></head><body>订阅</body></html>"};
    const FixtureReply gone{404, {}, {}};
    const int rssId = addFeed(QStringLiteral("市场"), m_srv->baseUrl() + "/feed.xml");
    const QString feed = QString::number(int(FeedCheck::Feed));
    const QString isPage = QString::number(int(FeedCheck::Page));
    const QString none = QString::number(int(FeedCheck::Unchecked));
    const QList<Step> steps = {
        {rss, feed},    // the first fetch is checked: a feed
        {rss, {}},      // the same again: nothing new to mark
        {page, isPage}, // now a web page (a moved feed, a login wall)
        {gone, none},   // no answer at all
        {atom, feed},   // back, as Atom: the mark is cleared
    };
    SetFeedTreeReceiver(&m_tree);
    for (const Step &step : steps) {
        m_tree.checks.clear();
        m_srv->route("/feed.xml", step.reply);
        fetchFeed(rssId, "/feed.xml");
        QCoreApplication::processEvents();
        QCOMPARE(m_tree.checks, step.mark.isEmpty()
                                    ? QStringList()
                                    : QStringList{QStringLiteral("%1:%2").arg(rssId).arg(step.mark)});
    }
    QCOMPARE(LastFeedCheck(rssId), std::optional<FeedCheck>(FeedCheck::Feed));
    // A check with no tree to tell is still kept, for the tree built later.
    SetFeedTreeReceiver(nullptr);
    m_srv->route("/feed.xml", page);
    fetchFeed(rssId, "/feed.xml");
    QCOMPARE(LastFeedCheck(rssId), std::optional<FeedCheck>(FeedCheck::Page));
    QVERIFY(!FeedCheckNote(FeedCheck::Page).isEmpty());
    QVERIFY(FeedCheckNote(FeedCheck::Feed).isEmpty());
}

QTEST_GUILESS_MAIN(TestFeedCheckMarks)
#include "test_feed_check_marks.moc"
