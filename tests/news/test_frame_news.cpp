// The live-news panel: its lists, the store behind 博客点评, the experts, the browser pane, the
// tab rules, and the panel inside the real main window.
#include "feed_store.h"
#include "frame_news.h"
#include "live_news_thread.h"
#include "live_url_set.h"
#include "living_hosts.h"
#include "main_window.h"
#include "news_panels.h"
#include "news_test_support.h"
#include "online_thread.h"
#include "playlist_thread.h"
#include "rss_threads.h"
#include "shell.h"
#include "source_failure_line.h"
#include "web_test_support.h"
#include "worker_registry.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineView>

using namespace news_test;

namespace
{

// Builds an item the way a source worker hands one over. TypeID defaults to 0; tests that store
// items pass the feed's type, because repeats are judged per feed.
std::unique_ptr<TNewsItem> newsItem(const QString &dt, const QString &title, const QString &author,
                                    const QString &url, int typeId = 0)
{
    auto item = std::make_unique<TNewsItem>();
    item->Dt = dt;
    item->Title = title;
    item->Author = author;
    item->Url = url;
    item->TypeID = typeId;
    return item;
}

// Collects one column of every top-level row, top to bottom, so that one QCOMPARE checks both the
// content and the order of a list.
QStringList rowsOf(const QTreeWidget *list, int column)
{
    QStringList values;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        values << list->topLevelItem(i)->text(column);
    return values;
}

// Both cycles last a minute, far longer than any wait here. After Init only the first site and
// feed cycles run, unless a tab switch or SetEvent wakes a worker. The short group pause keeps the
// first feed cycle quick.
TFrameNews::Schedule testSchedule()
{
    TFrameNews::Schedule s;
    s.siteCycleMs = 60000;
    s.feedCycleMs = 60000;
    s.feedGroupPauseMs = 50;
    return s;
}

// Scrolls first so the row's rectangle is inside the viewport; press and release both aim at its
// centre.
void pressRow(QTreeWidget *list, QTreeWidgetItem *row)
{
    list->scrollToItem(row);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
}

QTreeWidgetItem *rowWithUrl(QTreeWidget *list, const QString &url)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(TFrameNews::UrlColumn) == url)
            return list->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

// Tests TFrameNews on its own and inside TFormTarsel, against one fixture server started once and
// a fresh temporary store for each test.
class TestFrameNews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void liveRowsListedOnceNewestFirst();
    void feedItemIsStoredThenListed();
    void blogListShowsHundredNewestTiesBySource();
    void withoutStoreNothingBreaks();
    void expertsComeWithStateAndPictures();
    void expertCheckIsStoredAndClickOpensPage();
    void initFillsSiteListAndTabsWakeCycles();
    void failureLineWhileEverySourceFails();
    void siteListSaysWaitingEmptyOrWhy_data();
    void siteListSaysWaitingEmptyOrWhy();
    void expertListSaysWaitingEmptyOrWhy_data();
    void expertListSaysWaitingEmptyOrWhy();
    void blogListSaysWhenTheStoreHasNone();
    void initRemovesRepeatedItemsBeforeFetching();
    void rowPressOpensPageButNoScript();
    void liveTabFillsInMainWindow();

private:
    void serveFeeds();

    // Shared by every test; init re-routes it and clears its request log, so each test counts
    // requests from zero.
    FixtureServer m_srv;
    // Recreated in init and dropped in cleanup, only after the workers have stopped.
    std::unique_ptr<TempStore> m_store;
};

void TestFrameNews::initTestCase()
{
    UseTemporaryDataFolder();
    QVERIFY(m_srv.start());
}

void TestFrameNews::init()
{
    // The own service base ends in "/1/", which the expert test's "/1/BlogList.aspx" route relies
    // on.
    serveLiveSites(m_srv);
    TarselConfig c = TarselConfig::current();
    c.ownServiceBase = m_srv.baseUrl() + QStringLiteral("/1/");
    c.publicSiteRoot = m_srv.baseUrl() + QStringLiteral("/");
    // The Part's six list pages, as [Sources] LiveNews can still name them.
    c.setSourceOrder(QStringLiteral("LiveNews"),
                     QStringLiteral("sohu,sina,cnfol,eastmoney,hexun,jrj").split(','));
    TarselConfig::install(c);
    m_store = std::make_unique<TempStore>();
    // The seed feeds are real outside addresses; tests use their own.
    MyDm->ExecuteSql(QStringLiteral("DELETE FROM [Type]"));
    // Clears the log last, so RequestCount and WaitForRequest see only the test's own traffic.
    m_srv.clearRequests();
}

void TestFrameNews::cleanup()
{
    // Workers stop before the store is reset, so no worker is left writing into a store that is
    // gone.
    StopAllWorkers();
    Pause(200); // let one-shot workers post their last items
    m_store.reset();
}

void TestFrameNews::serveFeeds()
{
    // Routes two RSS fixtures and registers each as a feed row in [Type]. mid(7) cuts "/feeds/"
    // (seven characters), so the names are "market.xml" and "blog.xml".
    m_srv.route("/feeds/market.xml", fixtureReply("rss/market.xml"));
    m_srv.route("/feeds/blog.xml", fixtureReply("rss/blog.xml"));
    for (const char *path : {"/feeds/market.xml", "/feeds/blog.xml"})
        MyDm->ExecuteSql(
            QStringLiteral("INSERT INTO [Type] ([Name], Url, ParentID, IsRss) VALUES (?,?,0,1)"),
            {QString::fromLatin1(path).mid(7), QString(m_srv.baseUrl() + QString::fromLatin1(path))});
}

void TestFrameNews::liveRowsListedOnceNewestFirst()
{
    TFrameNews frame;
    // wParam 1 lists into the site list sListView2. The check on sListView1 below shows that none
    // of these items reach the blog list.
    const auto post = [&](const QString &dt, const QString &title, const QString &url) {
        PostMessage(&frame, WM_NEWS_FEED, 1, newsItem(dt, title, QStringLiteral("和讯"), url));
    };
    post("2012-12-05 10:00:01", "早", "http://h/1");
    post("2012-12-05 14:00:01", "午", "http://h/2");
    post("2012-12-05 14:00:01", "午（改）", "http://h/2"); // same address, other title: dropped
    post("2012-12-05 12:00:01", "中", "http://h/3");
    post("2012-12-05 12:00:01", "中", "http://H/3"); // another address
    QCoreApplication::sendPostedEvents(&frame);
    QCOMPARE(rowsOf(frame.sListView2, TFrameNews::TimeColumn),
             QStringList({"2012-12-05 14:00:01", "2012-12-05 12:00:01", "2012-12-05 12:00:01",
                          "2012-12-05 10:00:01"}));
    QCOMPARE(rowsOf(frame.sListView2, TFrameNews::TitleColumn).first(), QStringLiteral("午"));
    QCOMPARE(frame.sListView1->topLevelItemCount(), 0);
    // An item its source marks is red in every column; the others keep the list's colour.
    auto marked = newsItem("2012-12-05 15:00:01", "要闻", QStringLiteral("财联社"), "http://h/4");
    marked->Important = 1;
    PostMessage(&frame, WM_NEWS_FEED, 1, std::move(marked));
    QCoreApplication::sendPostedEvents(&frame);
    // The marked item at 15:00:01 sorts to row 0; row 1 is an unmarked item.
    QCOMPARE(frame.sListView2->topLevelItem(0)->foreground(TFrameNews::TitleColumn).color(), QColor(Qt::red));
    QCOMPARE(frame.sListView2->topLevelItem(0)->foreground(TFrameNews::TimeColumn).color(), QColor(Qt::red));
    QVERIFY(frame.sListView2->topLevelItem(1)->foreground(TFrameNews::TitleColumn).color() !=
            QColor(Qt::red));
    // Three visible columns; the address is kept but not shown.
    QVERIFY(frame.sListView2->isColumnHidden(TFrameNews::UrlColumn));
    // Column 0 must fit a full time stamp in the current font, and be at least 130 pixels wide
    // either way.
    QVERIFY(frame.sListView2->columnWidth(0) >= 130);
    QVERIFY(frame.sListView2->columnWidth(0) >=
            frame.sListView2->fontMetrics().horizontalAdvance(QStringLiteral("2012-12-05 14:00:01")));
    QCOMPARE(frame.sListView2->columnWidth(1), 400);
    QCOMPARE(frame.sListView2->columnWidth(2), 100);
    QCOMPARE(frame.sListView2->headerItem()->text(2), QStringLiteral("来源"));
    // Rows 17 pixels high.
    frame.resize(800, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The frame is shown and exposed first, so the rows have laid-out rectangles to measure.
    for (int i = 0; i < frame.sListView2->topLevelItemCount(); ++i)
        QCOMPARE(frame.sListView2->visualItemRect(frame.sListView2->topLevelItem(i)).height(), 17);
    // A header click does not re-sort, also after a reload.
    QVERIFY(!frame.sListView2->header()->sectionsClickable());
    // GetBlog rebuilds the blog list; afterwards its header must still be unclickable and show no
    // sort indicator.
    frame.GetBlog();
    QVERIFY(!frame.sListView1->header()->sectionsClickable());
    QVERIFY(!frame.sListView1->header()->isSortIndicatorShown());
}

void TestFrameNews::feedItemIsStoredThenListed()
{
    TFrameNews frame;
    // Quotes in the title and the address check that both are stored and read back unchanged.
    auto item = newsItem("2012-12-05 13:00:00", "券商\"十二五\"规划", "市场观察", "http://h/a?id=\"2\"", 3);
    // The event is built here and passed by reference, so the test can read its acceptance and its
    // record afterwards.
    TMessageEvent sent(WM_NEWS_FEED, 0, std::move(item));
    SendMessage(&frame, sent);
    // The record stays the sender's.
    QVERIFY(sent.Record<TNewsItem>());
    // wParam 0 lists the item into sListView1 and also writes it to the store under the feed's
    // TypeID 3.
    QCOMPARE(rowsOf(frame.sListView1, TFrameNews::TitleColumn), QStringList{"券商\"十二五\"规划"});
    const QList<StoredFeedItem> stored = LatestFeedItems();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].title, QStringLiteral("券商\"十二五\"规划"));
    QCOMPARE(stored[0].url, QStringLiteral("http://h/a?id=\"2\""));
    QCOMPARE(*StoredItemUrls(3), QStringList{"http://h/a?id=\"2\""});
    QVERIFY(sent.isAccepted());

    // The same address for the same feed again: neither stored nor listed, and ignored so that
    // the sender does not hand it on.
    TMessageEvent again(WM_NEWS_FEED, 0,
                        newsItem("2012-12-05 14:00:00", "又一次", "市场观察", "http://h/a?id=\"2\"", 3));
    SendMessage(&frame, again);
    QVERIFY(!again.isAccepted());
    QCOMPARE(frame.sListView1->topLevelItemCount(), 1);
    QCOMPARE(LatestFeedItems().size(), 1);
}

void TestFrameNews::blogListShowsHundredNewestTiesBySource()
{
    for (int i = 0; i < 130; ++i) {
        const auto item =
            newsItem(QStringLiteral("2012-12-05 10:%1:00").arg(i / 2 % 60, 2, 10, QChar('0')),
                     QStringLiteral("t%1").arg(i), QStringLiteral("源%1").arg(i % 2 ? 'A' : 'B'),
                     QStringLiteral("http://h/%1").arg(i));
        // Items are stored directly, without a frame, so GetBlog below must read every row from
        // the store. Worked example: i/2%60 gives minutes 0..59 for i 0..119, then wraps to 0..4.
        // Even i is 源B and odd i is 源A, so the hundred newest run from 10:59 down to 10:10, two
        // per minute, with 源A before 源B in each tie.
        QCOMPARE(StoreFeedItem(*item), FeedStoreResult::Stored);
    }
    TFrameNews frame;
    frame.GetBlog();
    QCOMPARE(frame.sListView1->topLevelItemCount(), 100);
    const QStringList times = rowsOf(frame.sListView1, TFrameNews::TimeColumn);
    const QStringList sources = rowsOf(frame.sListView1, TFrameNews::SourceColumn);
    QCOMPARE(times.first(), QStringLiteral("2012-12-05 10:59:00"));
    for (int i = 1; i < times.size(); ++i) {
        QVERIFY(times[i - 1] >= times[i]);
        if (times[i - 1] == times[i])
            QVERIFY2(sources[i - 1] < sources[i], qPrintable(times[i]));
    }
    // Reloading replaces the rows.
    frame.GetBlog();
    QCOMPARE(frame.sListView1->topLevelItemCount(), 100);
}

void TestFrameNews::withoutStoreNothingBreaks()
{
    // The global store pointer stays null for the frame's whole life and is restored only after
    // the inner block has destroyed the frame.
    TMyDm *dm = MyDm;
    MyDm = nullptr;
    {
        TFrameNews frame;
        frame.GetBlog();
        // With no store, GetBlog lists nothing, a feed item is still listed, and an expert's check
        // state still works in memory.
        QCOMPARE(frame.sListView1->topLevelItemCount(), 0);
        auto item = newsItem("2012-12-05 13:00:00", "t", "s", "http://h/a", 1);
        TMessageEvent sent(WM_NEWS_FEED, 0, std::move(item));
        SendMessage(&frame, sent);
        QCOMPARE(frame.sListView1->topLevelItemCount(), 1);
        auto entry = std::make_unique<TRssItem>();
        entry->Name = QStringLiteral("专家");
        PostMessage(&frame, WM_NEWS_PLAYLIST, 0, std::move(entry));
        QCoreApplication::sendPostedEvents(&frame);
        QCOMPARE(frame.sListView3->item(0)->checkState(), Qt::Unchecked);
        frame.sListView3->item(0)->setCheckState(Qt::Checked);
        // Checking still sets the entry's Id to 1, even though nothing can be written.
        QCOMPARE(frame.PlaylistItems()[0]->Id, 1);
    }
    MyDm = dm;
}

void TestFrameNews::expertsComeWithStateAndPictures()
{
    // A stored row with Class -1 and Width 1 marks 乙老师 as checked before that expert arrives.
    MyDm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle ([Name],[Class],Width) VALUES (?,-1,1)"),
                     {QStringLiteral("乙老师")});
    TFrameNews frame;
    QList<TRssItem *> added;
    // The hook receives the same pointer the frame keeps in PlaylistItems, so the frame owns each
    // entry posted to it.
    frame.onExpertAdded = [&](TRssItem *r) { added << r; };
    const QStringList names = {"甲老师", "乙老师", "丙老师", "丁老师", "戊老师", "己老师"};
    for (int k = 0; k < names.size(); ++k) {
        auto entry = std::make_unique<TRssItem>();
        entry->Name = names[k];
        entry->Url = m_srv.baseUrl() + QStringLiteral("/expert%1.html").arg(k);
        entry->Id = k;
        PostMessage(&frame, WM_NEWS_PLAYLIST, 0, std::move(entry));
    }
    QCoreApplication::sendPostedEvents(&frame);
    QCOMPARE(frame.sListView3->count(), 6);
    QCOMPARE(added.size(), 6);
    QCOMPARE(frame.PlaylistItems().size(), size_t(6));
    // Row 1 comes in checked because of the stored row; row 0 has no stored row and comes in
    // unchecked.
    QCOMPARE(frame.sListView3->item(1)->checkState(), Qt::Checked);
    QCOMPARE(frame.PlaylistItems()[1]->Id, 1);
    QCOMPARE(frame.sListView3->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(frame.PlaylistItems()[0]->Id, 0);
    QCOMPARE(added[4], frame.PlaylistItems()[4].get());
    for (int k = 0; k < 5; ++k)
        QVERIFY(!frame.sListView3->item(k)->icon().isNull());
    QVERIFY(frame.sListView3->item(5)->icon().isNull());
}

void TestFrameNews::expertCheckIsStoredAndClickOpensPage()
{
    ServeHtml(m_srv, "/expert0.html", "<html><body>expert</body></html>");
    TFrameNews frame;
    frame.Init(testSchedule());
    frame.resize(800, 600);
    frame.show();
    auto entry = std::make_unique<TRssItem>();
    entry->Name = QStringLiteral("甲老师");
    entry->Url = m_srv.baseUrl() + QStringLiteral("/expert0.html");
    PostMessage(&frame, WM_NEWS_PLAYLIST, 0, std::move(entry));
    QCoreApplication::sendPostedEvents(&frame);
    frame.sPageControl1->setCurrentIndex(TFrameNews::ExpertPage);
    QListWidgetItem *item = frame.sListView3->item(0);

    // Each change of the check state sets the entry's Id, and the Width of its ReportTitle row
    // (Class -1), to 1 or 0.
    item->setCheckState(Qt::Checked);
    QCOMPARE(frame.PlaylistItems()[0]->Id, 1);
    QCOMPARE(
        MyDm->GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=-1"),
                            {QStringLiteral("甲老师")}),
        QStringLiteral("1"));
    item->setCheckState(Qt::Unchecked);
    QCOMPARE(frame.PlaylistItems()[0]->Id, 0);
    QCOMPARE(
        MyDm->GetFieldValue(QStringLiteral("SELECT Width FROM ReportTitle WHERE [Name]=? AND [Class]=-1"),
                            {QStringLiteral("甲老师")}),
        QStringLiteral("0"));

    // A click on the caption (not the box) opens the expert's page.
    const QRect rect = frame.sListView3->visualItemRect(item);
    // The click lands 5 pixels inside the row's right edge, away from the check box. The unchanged
    // check state after the page loads proves it did not toggle.
    QTest::mouseClick(frame.sListView3->viewport(), Qt::LeftButton, {},
                      QPoint(rect.right() - 5, rect.center().y()));
    QVERIFY(WaitForPage(frame.MyWeb, m_srv.baseUrl() + "/expert0.html"));
    QCOMPARE(item->checkState(), Qt::Unchecked);
}

void TestFrameNews::initRemovesRepeatedItemsBeforeFetching()
{
    // A store of an earlier build: one item stored three times, another once.
    const QString insert =
        QStringLiteral("INSERT INTO Rss (TypeID, Title, Url, Dt, Author) VALUES (?,?,?,?,?)");
    for (const char *title : {"一", "二", "三"})
        QVERIFY(MyDm->ExecuteSql(insert, {5, title, "http://h/1", "2012-12-05 10:00:00", "源"}));
    QVERIFY(MyDm->ExecuteSql(insert, {5, "别", "http://h/2", "2012-12-05 09:00:00", "源"}));
    TFrameNews frame;
    frame.Init(testSchedule());
    frame.GetBlog();
    // Newest first: "一" at 10:00 comes before "别" at 09:00.
    QCOMPARE(rowsOf(frame.sListView1, TFrameNews::TitleColumn), QStringList({"一", "别"}));
}

void TestFrameNews::initFillsSiteListAndTabsWakeCycles()
{
    // The feeds are routed and registered before Init, so the first feed cycle finds them.
    serveFeeds();
    TFrameNews frame;
    frame.Init(testSchedule());
    QCOMPARE(frame.sPageControl1->currentIndex(), int(TFrameNews::SitePage));
    // Sohu lists one address twice: 3 + 5 × 2 rows.
    QVERIFY(WaitUntil([&] { return frame.sListView2->topLevelItemCount() == 13; }, 10000));
    // The two feeds give five items, both listed and stored. After a pause the market feed has
    // still been fetched only once, so the minute-long cycle has not repeated.
    QVERIFY(WaitUntil([&] { return frame.sListView1->topLevelItemCount() == 5; }, 10000));
    QCOMPARE(LatestFeedItems().size(), 5);
    Pause(200);
    QCOMPARE(RequestCount(m_srv, "/feeds/market.xml"), 1);

    // 博客点评: reload from the store and a new feed cycle at once; nothing new comes.
    frame.sPageControl1->setCurrentIndex(TFrameNews::BlogPage);
    // The reload from the store happens on the switch itself, before any feed request answers.
    QCOMPARE(frame.sListView1->topLevelItemCount(), 5);
    QVERIFY(WaitForRequest(m_srv, "/feeds/market.xml", 2, 5000));
    QVERIFY(WaitForRequest(m_srv, "/feeds/blog.xml", 2, 5000));
    Pause(300);
    QCOMPARE(frame.sListView1->topLevelItemCount(), 5);
    QCOMPARE(LatestFeedItems().size(), 5);

    // 网站直播: a new site cycle at once; the rows already shown stay single.
    frame.sPageControl1->setCurrentIndex(TFrameNews::SitePage);
    // "/broadcast/" requests count site cycles; the second one comes from this tab switch.
    QVERIFY(WaitForRequest(m_srv, "/broadcast/", 2, 5000));
    Pause(300);
    // Rows read again in this cycle are not listed twice, so the count stays at 13.
    QCOMPARE(frame.sListView2->topLevelItemCount(), 13);

    // 专家在线 wakes nothing.
    const int before = int(m_srv.requests().size());
    frame.sPageControl1->setCurrentIndex(TFrameNews::ExpertPage);
    Pause(300);
    QCOMPARE(int(m_srv.requests().size()), before);

    // ShowBlogComments shows the page without a new feed cycle.
    frame.sPageControl1->setCurrentIndex(TFrameNews::SitePage);
    QVERIFY(WaitForRequest(m_srv, "/broadcast/", 3, 5000));
    Pause(200);
    frame.ShowBlogComments();
    QCOMPARE(frame.sPageControl1->currentIndex(), int(TFrameNews::BlogPage));
    Pause(300);
    QCOMPARE(RequestCount(m_srv, "/feeds/market.xml"), 2);
}

// Every source of 网站直播 failing gives one line that says which and why; once one answers, its
// items are listed and the line goes.
void TestFrameNews::failureLineWhileEverySourceFails()
{
    // Both living services are moved to the fixture server: sina724 gets a 502, and cls gets a
    // reply that refuses the signature.
    QVERIFY(living_test::PointLivingServicesAt({QStringLiteral("SinaZhibo"), QStringLiteral("ClsTelegraph")},
                                               m_srv.baseUrl()));
    m_srv.route("/api/zhibo/feed", FixtureReply{.status = 502});
    m_srv.route("/v1/roll/get_roll_list", fixtureReply("live724/cls_sign_refused.json"));
    TFrameNews frame;
    TFrameNews::Schedule schedule = testSchedule();
    // liveSources picks the readers by name; the failure line names them in this order, each with
    // its reason.
    schedule.liveSources = {QStringLiteral("sina724"), QStringLiteral("cls")};
    frame.Init(schedule);
    QVERIFY(WaitUntil([&] { return !frame.SiteFailureLine->Loading(); }, 10000));
    QCOMPARE(frame.SiteFailureLine->PlainText(),
             QStringLiteral("数据源无响应: sina724 (HTTP 502), cls (errno 10012 签名错误)"));
    QVERIFY(!frame.SiteFailureLine->isHidden());
    QCOMPARE(frame.sListView2->topLevelItemCount(), 0);

    // Only cls is repaired. SetEvent wakes the site worker now instead of after the minute-long
    // cycle.
    m_srv.route("/v1/roll/get_roll_list", fixtureReply("live724/cls_telegraph.json"));
    frame.SiteThread()->SetEvent();
    QVERIFY(WaitUntil([&] { return frame.sListView2->topLevelItemCount() == 3; }, 10000));
    // The line hides once one source answers with items, even though sina724 still fails.
    QVERIFY(WaitUntil([&] { return frame.SiteFailureLine->isHidden(); }, 5000));
    // Restores the bundled service addresses for the tests that follow.
    living_test::UseBundledLivingSources();
}

// 网站直播 says it waits until the first cycle ends, then nothing (items), 无数据 (an answer
// without items) or why its one source failed.
void TestFrameNews::siteListSaysWaitingEmptyOrWhy_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line"); // empty: hidden
    // The three outcomes of a single source: items, an empty roll with errno 0, and a host nobody
    // listens on.
    QTest::newRow("items") << false << fixtureBytes("live724/cls_telegraph.json") << 3 << "";
    QTest::newRow("no items") << false << QByteArray(R"({"errno":0,"data":{"roll_data":[]}})") << 0
                              << "无数据";
    QTest::newRow("refused host") << true << QByteArray() << 0 << "数据源无响应: cls (拒绝连接)";
}

void TestFrameNews::siteListSaysWaitingEmptyOrWhy()
{
    QFETCH(bool, refused);
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    QFETCH(QString, line);
    QString base = m_srv.baseUrl();
    // A server is started only to take a free address. It is destroyed at the closing brace, so
    // connections to that address are refused.
    if (refused) {
        FixtureServer gone;
        QVERIFY(gone.start());
        base = gone.baseUrl();
    } // stopped: nobody listens there now
    QVERIFY(living_test::PointLivingServicesAt({QStringLiteral("ClsTelegraph")}, base));
    // The guard restores the bundled sources even when a check below returns early.
    const auto restore = qScopeGuard([] { living_test::UseBundledLivingSources(); });
    // The 300 ms delay holds the first cycle open long enough to read the loading text right after
    // Init.
    m_srv.route("/v1/roll/get_roll_list", FixtureReply{.body = reply, .delayMs = 300});
    TFrameNews frame;
    TFrameNews::Schedule schedule = testSchedule();
    schedule.liveSources = {QStringLiteral("cls")};
    frame.Init(schedule);
    QCOMPARE(frame.SiteFailureLine->PlainText(), QStringLiteral("正在加载…"));
    QVERIFY(!frame.SiteFailureLine->isHidden());
    // Loading() turning false marks the end of the first cycle; the short pause lets its rows
    // arrive.
    QVERIFY(WaitUntil([&] { return !frame.SiteFailureLine->Loading(); }, 10000));
    Pause(100);
    QCOMPARE(frame.sListView2->topLevelItemCount(), rows);
    QCOMPARE(frame.SiteFailureLine->isHidden(), line.isEmpty());
    if (!line.isEmpty())
        QCOMPARE(frame.SiteFailureLine->PlainText(), line);
}

// 专家在线 waits for the playlist, then lists its experts, says 无数据 for an empty playlist, or
// why it could not be had (no own service set, or the service's error).
void TestFrameNews::expertListSaysWaitingEmptyOrWhy_data()
{
    QTest::addColumn<QString>("service"); // "fixture", "refused" or "none"
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line"); // empty: hidden
    // The fixture gives three experts; an empty Msg array gives 无数据; a 500 status and a refused
    // host name OwnService with their reasons; a cleared base gives 未设置.
    QTest::newRow("experts") << "fixture" << 200 << fixtureBytes("playlist/BlogList.json") << 3 << "";
    QTest::newRow("no experts") << "fixture" << 200 << QByteArray(R"({"LineTime":1,"Msg":[]})") << 0
                                << "无数据";
    QTest::newRow("error page") << "fixture" << 500 << QByteArray() << 0
                                << "数据源无响应: OwnService (HTTP 500)";
    QTest::newRow("refused host") << "refused" << 200 << QByteArray() << 0
                                  << "数据源无响应: OwnService (拒绝连接)";
    QTest::newRow("no own service") << "none" << 200 << QByteArray() << 0
                                    << "数据源无响应: OwnService (未设置)";
}

void TestFrameNews::expertListSaysWaitingEmptyOrWhy()
{
    QFETCH(QString, service);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    QFETCH(QString, line);
    TarselConfig c = TarselConfig::current();
    // "none" clears the base; "refused" uses a stopped server, as in the site test; "fixture"
    // keeps the base set in init.
    if (service == QLatin1String("none")) {
        c.ownServiceBase.clear();
    } else if (service == QLatin1String("refused")) {
        FixtureServer gone;
        QVERIFY(gone.start());
        c.ownServiceBase = gone.baseUrl() + QStringLiteral("/1/");
    } // stopped: nobody listens there now
    TarselConfig::install(c);
    // The path sits under "/1/", the own service base that init points at this server.
    m_srv.route("/1/BlogList.aspx", FixtureReply{.status = status, .body = reply, .delayMs = 200});
    TFrameNews frame;
    frame.Init(testSchedule());
    QCOMPARE(frame.ExpertLine->PlainText(), QStringLiteral("正在加载…"));
    // The playlist worker is started here against the frame with minute-long cycles, and the guard
    // stops it on every exit.
    TPlayListThread *worker = StartWorker<TPlayListThread>(&frame, 60000, 60000);
    const auto stop = qScopeGuard([worker] { StopWorker(worker); });
    QVERIFY(WaitUntil([&] { return !frame.ExpertLine->Loading(); }, 5000));
    Pause(100);
    QCOMPARE(frame.sListView3->count(), rows);
    QCOMPARE(frame.ExpertLine->isHidden(), line.isEmpty());
    if (!line.isEmpty())
        QCOMPARE(frame.ExpertLine->PlainText(), line);
}

// 博客点评 lists stored items: with none it says 无数据 until a feed brings one.
void TestFrameNews::blogListSaysWhenTheStoreHasNone()
{
    TFrameNews frame;
    // With an empty store, ShowBlogComments shows the page with the 无数据 line visible.
    frame.ShowBlogComments();
    QCOMPARE(frame.BlogLine->PlainText(), QStringLiteral("无数据"));
    QVERIFY(!frame.BlogLine->isHidden());
    TMessageEvent sent(WM_NEWS_FEED, 0, newsItem("2012-12-05 13:00:00", "一", "市场观察", "http://h/a", 3));
    SendMessage(&frame, sent);
    QCOMPARE(frame.sListView1->topLevelItemCount(), 1);
    // The first feed item hides the line at once, and a reload from the store keeps it hidden.
    QVERIFY(frame.BlogLine->isHidden());
    frame.GetBlog(); // from the store now
    QCOMPARE(frame.sListView1->topLevelItemCount(), 1);
    QVERIFY(frame.BlogLine->isHidden());
}

void TestFrameNews::rowPressOpensPageButNoScript()
{
    // Sohu's relative address opens on the site's host, which is the fixture server here.
    ServeHtml(m_srv, "/20121205/n358.shtml", "<html><body>n358</body></html>");
    TFrameNews frame;
    frame.Init(testSchedule());
    frame.resize(900, 700);
    frame.show();
    // Waits for the whole first site cycle, so the row with the relative address is present.
    QVERIFY(WaitUntil([&] { return frame.sListView2->topLevelItemCount() == 13; }, 10000));
    QTreeWidgetItem *row = rowWithUrl(frame.sListView2, QStringLiteral("/20121205/n358.shtml"));
    QVERIFY(row);
    pressRow(frame.sListView2, row);
    // Pressing the row loads its relative address resolved against the fixture server.
    QVERIFY(WaitForPage(frame.MyWeb, m_srv.baseUrl() + "/20121205/n358.shtml"));

    // A javascript: address with a far later time sorts first. Pressing it must leave the browser
    // on the previous page with its title unchanged.
    PostMessage(&frame, WM_NEWS_FEED, 1,
                newsItem("2099-01-01 00:00:01", "脚本", "搜狐财经", "javascript:document.title='x'"));
    QCoreApplication::sendPostedEvents(&frame);
    QTreeWidgetItem *script = rowWithUrl(frame.sListView2, QStringLiteral("javascript:document.title='x'"));
    QVERIFY(script);
    pressRow(frame.sListView2, script);
    // Gives any navigation or script time to happen before the checks.
    Pause(500);
    QCOMPARE(frame.MyWeb->url().toString(), m_srv.baseUrl() + "/20121205/n358.shtml");
    QVERIFY(frame.MyWeb->title() != QLatin1String("x"));
}

void TestFrameNews::liveTabFillsInMainWindow()
{
    serveFeeds();
    // Registers the panel before the window is built.
    RegisterNewsPanel();
    TFormTarsel window;
    window.setExitAction([] {});
    window.resize(1008, 730);
    window.show();
    // Built right after the window's first paint.
    QVERIFY(WaitUntil([] { return FrameNews != nullptr; }));
    // The frame sits inside the Live tab's page, and both the site and the feed workers are
    // registered.
    QCOMPARE(window.pcMain()->widget(int(MainTab::Live))->findChild<TFrameNews *>(), FrameNews);
    QVERIFY(RegisteredWorker(WorkerSlot::LiveSites));
    QVERIFY(RegisteredWorker(WorkerSlot::FeedScheduler));
    QVERIFY(WaitUntil([&] { return FrameNews->sListView2->topLevelItemCount() == 13; }, 10000));

    // "最新" of the feed tree: the stored feed items, on 直播.
    QVERIFY(WaitUntil([&] { return LatestFeedItems().size() == 5; }, 15000));
    // Clearing the list first proves that the five rows below come from the reload ShowBlogList
    // starts, not from earlier feed posts.
    FrameNews->sListView1->clear();
    // ShowBlogList brings the main window to the Live tab and the frame to its blog page.
    ShowBlogList();
    QCOMPARE(window.pcMain()->currentIndex(), int(MainTab::Live));
    QCOMPARE(FrameNews->sPageControl1->currentIndex(), int(TFrameNews::BlogPage));
    QCOMPARE(FrameNews->sListView1->topLevelItemCount(), 5);
}

QTEST_MAIN(TestFrameNews)
#include "test_frame_news.moc"
