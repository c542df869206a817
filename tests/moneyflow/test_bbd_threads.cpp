// The index, BBD, history and analyst workers against the fixture server: what they request and
// what they post.
#include "bbd_history_thread.h"
#include "bbd_test_support.h"
#include "bbd_thread.h"
#include "sh_index_thread.h"
#include "velbor_thread.h"

#include <QtTest>

using namespace bbd_test;

// init gives every test its own FixtureServer, so routes and recorded requests never carry over
// from one test to the next. Each test waits on a Recorder for the messages a worker posts, then
// stops the worker.
class TestBbdThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void indexCycle_data();
    void indexCycle();
    void indexBadValueDoesNotEndFeed();
    void bbdDayWithHistory();
    void indexNewDayComesFirst();
    void bbdNewDayClearsFirst();
    void bbdChangedFirstMinuteClears();
    void bbdHistoryRetriedUntilItArrives();
    void bbdErrorRetriesWithoutPosting();
    void bbdPageWithoutPathsReportsAndTriesAgain();
    void velborFindsTodaysArticle_data();
    void velborFindsTodaysArticle();
    void velborGivenTextFetchesNothing();

private:
    int requestsTo(const char *target) const;
    std::unique_ptr<FixtureServer> m_server;
};

void TestBbdThreads::init()
{
    // Replacing m_server destroys the previous test's server. useServer then points the support
    // code at the new one before any worker is started.
    m_server = std::make_unique<FixtureServer>();
    QVERIFY(m_server->start());
    useServer(*m_server);
}

// This counts only the recorded requests whose target matches exactly, so it can tell the page,
// minute-file, history and index reads apart.
int TestBbdThreads::requestsTo(const char *target) const
{
    int n = 0;
    for (const RecordedRequest &r : m_server->requests())
        n += r.target == target;
    return n;
}

// An empty fixture name maps to a default FixtureReply. That reply must still end the cycle with
// the end marker, with no points before it.
void TestBbdThreads::indexCycle_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("points");
    QTest::newRow("whole day") << "tencent/flashdata/hushen/minute/sh000001.js?maxage=10" << 242;
    QTest::newRow("empty reply: only the end marker") << QString() << 0;
}

// For WM_BBD_INDEX, wParam 0 is a point and 1 is the end marker. The wait is for one end marker,
// and processEvents then delivers posts still queued after the stop. The whole-day file gives
// indices 0 to 241, starting at 2031.38, all from a single request.
void TestBbdThreads::indexCycle()
{
    QFETCH(QString, fixture);
    QFETCH(int, points);
    m_server->route(kIndexTarget, fixture.isEmpty() ? FixtureReply{} : fixtureReply(fixture));
    Recorder r;
    auto *worker = StartWorker<TSHThread>(&r);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_INDEX, 1) == 1; }));
    QVERIFY(StopWorker(worker));
    QCoreApplication::processEvents();
    QCOMPARE(r.count(WM_BBD_INDEX, 0), points);
    QCOMPARE(r.seen.back().wParam, 1);
    if (points) {
        QCOMPARE(r.seen.front().index, 0);
        QCOMPARE(r.seen[241].index, 241);
        QCOMPARE(r.seen.front().value, 2031.38);
    }
    QCOMPARE(requestsTo(kIndexTarget), 1);
}

// The bad-value fixture yields 100 points before its end marker, yet the 50 ms cycle keeps
// running. After the route changes, at least 242 more points arrive from the next reads.
void TestBbdThreads::indexBadValueDoesNotEndFeed()
{
    m_server->route(kIndexTarget, fixtureReply("tencent/sh000001_bad_value.js"));
    Recorder r;
    auto *worker = StartWorker<TSHThread>(&r, 50);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_INDEX, 1) == 1; }));
    QCOMPARE(r.count(WM_BBD_INDEX, 0), 100);
    m_server->route(kIndexTarget, fixtureReply("tencent/flashdata/hushen/minute/sh000001.js?maxage=10"));
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_INDEX, 0) >= 100 + 242; }));
    QVERIFY(StopWorker(worker));
}

// points is the shared count of BBD minutes, starting at 0, so no clear (wParam 9) should come.
// The test waits for the end marker (wParam 1) and for the 110th row of history kind 6. It then
// expects 242 points (wParam 3) and 110 rows for each history kind 1 to 6.
void TestBbdThreads::bbdDayWithHistory()
{
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    Recorder r;
    auto points = std::make_shared<std::atomic<int>>(0);
    auto *worker = StartWorker<TBBDThread>(&r, points);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) == 1 && r.count(WM_BBD_HISTORY, 6) == 110; }));
    QVERIFY(StopWorker(worker));
    QCOMPARE(r.count(WM_BBD_DATA, 3), 242);
    QCOMPARE(r.count(WM_BBD_DATA, 9), 0);
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(r.count(WM_BBD_HISTORY, k), 110);
    // The title comes first, then the points in order, then the end marker.
    std::vector<Seen> data;
    for (const Seen &s : r.seen)
        if (s.message == WM_BBD_DATA)
            data.push_back(s);
    // Among WM_BBD_DATA messages the title comes first (wParam 2). Entries 1 to 242 are minutes 0
    // to 241, each text holds three decimals, and the end marker comes last.
    QCOMPARE(data.front().wParam, 2);
    QVERIFY(data.front().text.startsWith("<font color=\"#FF0000\">上证A股</font>"));
    QCOMPARE(data[1].index, 0);
    QCOMPARE(data[242].index, 241);
    QVERIFY(data[1].text.section('.', 1).size() == 3);
    QCOMPARE(data.back().wParam, 1);
    QCOMPARE(requestsTo(kLevel2Target), 1);
    QCOMPARE(requestsTo(kHistoryTarget), 1);
}

namespace
{

// Where the first message of a kind is in what the recorder saw; -1 when none came.
qsizetype firstAt(const Recorder &r, int message, int wParam, qsizetype from = 0)
{
    // The scan starts at index from inclusive. Passing a position already found therefore finds
    // that same message again unless its kind differs.
    for (size_t i = size_t(from); i < r.seen.size(); ++i) {
        if (r.seen[i].message == message && r.seen[i].wParam == wParam)
            return qsizetype(i);
    }
    return -1;
}

} // namespace

// Left running overnight, the index line starts again when the feed names another day.
void TestBbdThreads::indexNewDayComesFirst()
{
    // The index cycle here runs every 50 ms. After two end markers for the same day, no new-day
    // message (wParam 2) may have been posted.
    m_server->route(kIndexTarget, fixtureReply("tencent/flashdata/hushen/minute/sh000001.js?maxage=10"));
    Recorder r;
    auto *worker = StartWorker<TSHThread>(&r, 50);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_INDEX, 1) >= 2; }));
    QCOMPARE(r.count(WM_BBD_INDEX, 2), 0); // the same day again: nothing starts over
    // Once the fixture names another day, exactly one new-day message must come. It must come
    // before that day's points, even over several later cycles.
    m_server->route(kIndexTarget, fixtureReply("tencent/sh000001_next_day.js"));
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_INDEX, 2) == 1 && r.count(WM_BBD_INDEX, 1) >= 4; }));
    QVERIFY(StopWorker(worker));
    QCoreApplication::processEvents();
    QCOMPARE(r.count(WM_BBD_INDEX, 2), 1);
    const qsizetype newDay = firstAt(r, WM_BBD_INDEX, 2);
    // Right after the new-day message comes that day's first point, minute 0 at 2060.0. The end
    // marker follows 31 messages after it, which leaves the 30 points of the next-day fixture in
    // between.
    QCOMPARE(r.seen[size_t(newDay) + 1].wParam, 0);
    QCOMPARE(r.seen[size_t(newDay) + 1].index, 0);
    QCOMPARE(r.seen[size_t(newDay) + 1].value, 2060.0);
    QCOMPARE(firstAt(r, WM_BBD_INDEX, 1, newDay), newDay + 31);
}

void TestBbdThreads::bbdNewDayClearsFirst()
{
    // The shared count starts at 200 minutes while the reply holds only 120 items. The shorter
    // file counts as a new day, so one clear (wParam 9) must come before the first point.
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    m_server->route(kBbdTarget, fixtureReply("gzvip/bbd_120_items.xml"));
    m_server->route(kHistoryTarget, FixtureReply{});
    Recorder r;
    auto *worker = StartWorker<TBBDThread>(&r, std::make_shared<std::atomic<int>>(200));
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) == 1; }));
    QVERIFY(StopWorker(worker));
    QCOMPARE(r.count(WM_BBD_DATA, 9), 1);
    QCOMPARE(r.count(WM_BBD_DATA, 3), 120);
    qsizetype clearAt = -1, firstPointAt = -1;
    for (size_t i = 0; i < r.seen.size(); ++i) {
        if (r.seen[i].wParam == 9 && clearAt < 0)
            clearAt = qsizetype(i);
        if (r.seen[i].wParam == 3 && firstPointAt < 0)
            firstPointAt = qsizetype(i);
    }
    QVERIFY(clearAt >= 0 && clearAt < firstPointAt);
}

// A new day's file need not be shorter than the line: a changed first minute starts it again.
void TestBbdThreads::bbdChangedFirstMinuteClears()
{
    // There is no shared count here, and both period and retry are 50 ms. Repeated reads of the
    // full file clear nothing until the route switches to the 120-item file, whose first minute
    // differs.
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    m_server->route(kHistoryTarget, FixtureReply{});
    Recorder r;
    auto *worker = StartWorker<TBBDThread>(&r, nullptr, 50, 50);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) >= 2; }));
    QCOMPARE(r.count(WM_BBD_DATA, 9), 0);
    m_server->route(kBbdTarget, fixtureReply("gzvip/bbd_120_items.xml"));
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 9) == 1; }));
    const qsizetype clearAt = firstAt(r, WM_BBD_DATA, 9);
    QVERIFY(r.waitFor([&] { return firstAt(r, WM_BBD_DATA, 1, clearAt) >= 0; }));
    QVERIFY(StopWorker(worker));
    QCoreApplication::processEvents();
    QCOMPARE(r.count(WM_BBD_DATA, 9), 1); // the same day again clears nothing
    // The message after the clear is minute 0 of the new file, with value 0.0374. The clear
    // therefore precedes every point of the new day.
    QCOMPARE(r.seen[size_t(clearAt) + 1].wParam, 3);
    QCOMPARE(r.seen[size_t(clearAt) + 1].index, 0);
    QCOMPARE(r.seen[size_t(clearAt) + 1].value, 0.0374);
}

// A failed history read is tried again; once read, it waits for the next close.
void TestBbdThreads::bbdHistoryRetriedUntilItArrives()
{
    // Empty history replies count as failures. At least three history requests go out, and no
    // history kind 0 is posted while nothing has been read.
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    m_server->route(kHistoryTarget, FixtureReply{});
    Recorder r;
    auto *worker = StartWorker<TBBDThread>(&r, nullptr, 50, 50);
    QVERIFY(r.waitFor([&] { return requestsTo(kHistoryTarget) >= 3; }));
    QCOMPARE(r.count(WM_BBD_HISTORY, 0), 0); // nothing read: the chart keeps what it has
    m_server->route(kHistoryTarget, fixtureReply("gzvip/level2/data/his_1A0001.xml"));
    // Once history arrives, the test waits up to 10 s for all 110 rows of kind 6. It then lets
    // five more cycles finish and checks that no further history request was made.
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_HISTORY, 6) == 110; }, 10000));
    const int asked = requestsTo(kHistoryTarget);
    const int cycles = r.count(WM_BBD_DATA, 1);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) >= cycles + 5; }));
    QVERIFY(StopWorker(worker));
    QCoreApplication::processEvents();
    QCOMPARE(requestsTo(kHistoryTarget), asked);
    // History kind 0 comes once, ahead of the first kind-1 row.
    QCOMPARE(r.count(WM_BBD_HISTORY, 0), 1);
    QCOMPARE(r.count(WM_BBD_HISTORY, 1), 110);
    QVERIFY(firstAt(r, WM_BBD_HISTORY, 0) < firstAt(r, WM_BBD_HISTORY, 1));
}

void TestBbdThreads::bbdErrorRetriesWithoutPosting()
{
    // The BBD file answers with an error document, so nothing is posted: neither a title (wParam
    // 2) nor any point.
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    m_server->route(kBbdTarget, fixtureReply("gzvip/bbd_error.xml"));
    m_server->route(kHistoryTarget, FixtureReply{});
    Recorder r;
    // Period long, retry short: every further request is a retry.
    auto *worker = StartWorker<TBBDThread>(&r, nullptr, 60000, 100);
    // With a 60 s period, the five requests within 5 s can only come from 100 ms retries after the
    // failed minute-file reads.
    QVERIFY(m_server->waitForRequests(5, 5000)); // page, history, three minute-file reads at least
    QCOMPARE(r.count(WM_BBD_DATA, 2), 0);
    QCOMPARE(r.count(WM_BBD_DATA, 3), 0);
    m_server->route(kBbdTarget, fixtureReply("gzvip/level2/data/bbd_1A0001.xml"));
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) == 1; }));
    QCOMPARE(r.count(WM_BBD_DATA, 3), 242);
    // Stopping must take under 2 s, so a worker whose period is 60 s still must not sit in that
    // wait until it ends.
    QElapsedTimer stopping;
    stopping.start();
    QVERIFY(StopWorker(worker));
    QVERIFY(stopping.elapsed() < 2000);
}

void TestBbdThreads::bbdPageWithoutPathsReportsAndTriesAgain()
{
    // The level2 page here lacks the data paths. The worker posts "通讯故障!" as its first message,
    // requests neither the BBD nor the history file, and asks for the page again.
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    m_server->route(kLevel2Target, fixtureReply("gzvip/level2_no_history_path.htm"));
    Recorder r;
    auto *worker = StartWorker<TBBDThread>(&r, nullptr, 100, 100);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 2) >= 1; }));
    QCOMPARE(r.seen.front().text, QString("通讯故障!"));
    QCOMPARE(requestsTo(kBbdTarget), 0);
    QCOMPARE(requestsTo(kHistoryTarget), 0);
    QVERIFY(r.waitFor([&] { return requestsTo(kLevel2Target) >= 2; }));
    // The site comes back: the chart fills.
    m_server->route(kLevel2Target,
                fixtureReply("gzvip/level2/?do=level2_net&enter=trade&code=1A0001&css=level2"));
    // Wait for the last section too: the history read must not post to a recorder that is gone.
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) >= 1 && r.count(WM_BBD_HISTORY, 6) == 110; }));
    // Only one history request is allowed once the page is good again.
    QVERIFY(StopWorker(worker));
    QCOMPARE(requestsTo(kHistoryTarget), 1);
}

// The two article lists write the date unpadded or with padded month and day, and both must lead
// to the matching article path.
void TestBbdThreads::velborFindsTodaysArticle_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("article");
    QTest::newRow("3月5日") << "sina_blog/articlelist_0305.html" << "/s/blog_velbor_0305.html";
    QTest::newRow("03月05日") << "sina_blog/articlelist_0305_padded.html" << "/s/blog_velbor_0305_padded.html";
}

// An empty text with a date makes the worker fetch the article list and then the article. The
// worker then posts one WM_BBD_DATA per time it finds, with the time as text and the kind in
// wParam.
void TestBbdThreads::velborFindsTodaysArticle()
{
    QFETCH(QString, list);
    QFETCH(QString, article);
    m_server->route(VelborArticleListPath().toUtf8(), fixtureReply(list));
    m_server->route(article.toUtf8(), fixtureReply("sina_blog/s/blog_velbor_0305.html"));
    Recorder r;
    StartOneShot<TVelborThread>(&r, QString(), QDate(2013, 3, 5));
    // The extra 50 ms wait checks that no eighth message follows. Both 14:12 entries are posted,
    // since duplicates are only merged later, in the chart's marker points.
    QVERIFY(r.waitFor([&] { return r.seen.size() == 7; }));
    QTest::qWait(50);
    QCOMPARE(int(r.seen.size()), 7);
    const QList<QPair<QString, int>> expected = {{"09:45", 5}, {"10:30", 6}, {"11:10", 7}, {"12:00", 5},
                                                 {"13:00", 8}, {"14:12", 5}, {"14:12", 5}};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(r.seen[size_t(i)].message, int(WM_BBD_DATA));
        QCOMPARE(r.seen[size_t(i)].text, expected[i].first);
        QCOMPARE(r.seen[size_t(i)].wParam, expected[i].second);
        QCOMPARE(r.seen[size_t(i)].value, 0.0);
        QCOMPARE(r.seen[size_t(i)].index, 0);
    }
    const QList<RecordedRequest> requests = m_server->requests();
    // Exactly two requests are made, the list first and then the chosen article.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].target, article.toUtf8());
}

void TestBbdThreads::velborGivenTextFetchesNothing()
{
    Recorder r;
    // When text is given, nothing is fetched. Times are padded to two-digit hours: "9:351分钟低"
    // yields 09:35 with kind 6, and "14:585分钟高" yields 14:58 with kind 7. So the minute takes two
    // digits and the digit after it belongs to the wording that follows.
    StartOneShot<TVelborThread>(&r, QStringLiteral("今天9:351分钟低，14:585分钟高。"));
    QVERIFY(r.waitFor([&] { return r.seen.size() == 2; }));
    QCOMPARE(r.seen[0].text, QString("09:35"));
    QCOMPARE(r.seen[0].wParam, 6);
    QCOMPARE(r.seen[1].text, QString("14:58"));
    QCOMPARE(r.seen[1].wParam, 7);
    QVERIFY(m_server->requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestBbdThreads)
#include "test_bbd_threads.moc"
