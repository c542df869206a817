// The playlist fetch and the blog watchers against the fixture server.
#include "app_flags.h"
#include "blog_play_thread.h"
#include "config.h"
#include "fixture_server.h"
#include "messages.h"
#include "playlist_thread.h"
#include "records.h"

#include <QFile>
#include <QtTest>

namespace
{

QByteArray fixtureBytes(const char *name)
{
    // Returns the fixture's raw bytes, to be served as a reply body unchanged.
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/playlist/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

// An article page whose text, as the watcher reads it, is body.
QByteArray articlePage(const QString &body)
{
    // The body is inserted as it stands, so markup in it, such as <b> or &nbsp;, reaches the
    // watcher as HTML.
    return QStringLiteral(
               "<html><body><div>菜单</div><!-- 正文开始 --><p>%1</p><!-- 正文结束 --></body></html>")
        .arg(body)
        .toUtf8();
}

// Records what the workers hand over: playlist entries, pop-up texts and chart markers.
class Sink : public QObject
{
public:
    // Owns the entry that each playlist message hands over.
    std::vector<std::unique_ptr<TRssItem>> entries;
    QStringList popups;
    QStringList markers; // "kind|time"

protected:
    // Runs on the test thread whenever posted events are delivered. Each message type it handles
    // returns true; every other event goes on to QObject.
    bool event(QEvent *e) override
    {
        auto *m = static_cast<TMessageEvent *>(e);
        switch (int(e->type())) {
        case WM_NEWS_PLAYLIST:
            // Take moves the entry out of the message; when it gives nothing, nothing is recorded.
            if (auto r = m->Take<TRssItem>())
                entries.push_back(std::move(r));
            return true;
        case WM_MAIN_POPUP:
            if (const auto *t = m->Record<TShortTextRecord>())
                popups << t->Text.text();
            return true;
        case WM_BBD_DATA:
            if (const auto *p = m->Record<TChartPoint>())
                markers << QStringLiteral("%1|%2").arg(m->WParam).arg(p->Text.text());
            return true;
        default:
            return QObject::event(e);
        }
    }
};

// Short delays so that watchers act within the tests' waits. As untickedExpertIsReadOnceTicked
// shows, pollMs paces the looks that read nothing and readMs is the wait after a reading.
constexpr BlogPlaySchedule kFast{.pollMs = 50, .readMs = 300};

} // namespace

class TestPlaylistWorkers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void playlistPostsEntriesAndSetsWatchSwitch();
    void playlistLineTimeZeroTurnsWatchersOff();
    void playlistThatIsNoObjectChangesNothing();
    void failedPlaylistIsAskedAgainLessOften();

    void changedArticlePopsUpTheNewPassage();
    void textAddedAtTheTopPopsUp();
    void unreadableArticleKeepsTheReference();
    void popupsOffFetchNothingForTickedExperts();
    void watchSwitchOffStopsEveryWatcher();
    void untickedExpertIsReadOnceTicked();
    void velborArticleGoesToTheChart();

private:
    // The worker gets the entry's address, so a later SetEntryTickState on the same entry reaches
    // it.
    TBlogPlayThread *watch(TRssItem &entry, BlogPlaySchedule schedule = kFast);
    // Defaults to the worker's own retry timing; failedPlaylistIsAskedAgainLessOften passes 100
    // and 400 so that its pauses can be measured.
    TPlayListThread *fetchPlaylist(int retryMs = TPlayListThread::kRetryMs,
                                   int maxRetryMs = TPlayListThread::kMaxRetryMs);
    int requestsFor(const QByteArray &target) const;
    bool waitForRequests(const QByteArray &target, int count, int timeoutMs = 5000) const;

    // One server serves every test. Each test replaces the routes it uses, and init clears the
    // recorded requests.
    FixtureServer m_srv;
    Sink m_sink;
    // Every worker started during the current test, so that cleanup can stop them all.
    std::vector<TThreadBase *> m_watchers;
};

void TestPlaylistWorkers::initTestCase()
{
    QVERIFY(m_srv.start());
    TarselConfig c;
    // Points the own service at the fixture server, so the playlist is requested as
    // /1/BlogList.aspx.
    c.ownServiceBase = m_srv.baseUrl() + QStringLiteral("/1/");
    TarselConfig::install(c);
}

void TestPlaylistWorkers::init()
{
    m_srv.clearRequests();
    m_sink.entries.clear();
    m_sink.popups.clear();
    m_sink.markers.clear();
    // The workers read these global switches and the chart receiver. Tests change them, so each
    // test starts from watching on, pop-ups on and no receiver.
    PopupEnabled = true;
    BlogWatchOn = true;
    SetVelborChartReceiver(nullptr);
}

void TestPlaylistWorkers::cleanup()
{
    // Each worker must stop within 2 s before the next test starts.
    for (TThreadBase *w : m_watchers)
        QVERIFY(StopWorker(w, 2000));
    m_watchers.clear();
    SetVelborChartReceiver(nullptr);
    // Delivers events the workers posted before they stopped, so they land in this test's lists,
    // which init then clears, instead of arriving during the next test.
    QCoreApplication::sendPostedEvents(&m_sink);
}

TBlogPlayThread *TestPlaylistWorkers::watch(TRssItem &entry, BlogPlaySchedule schedule)
{
    auto *w = StartWorker<TBlogPlayThread>(&entry, &m_sink, schedule);
    m_watchers.push_back(w);
    return w;
}

TPlayListThread *TestPlaylistWorkers::fetchPlaylist(int retryMs, int maxRetryMs)
{
    auto *w = StartWorker<TPlayListThread>(&m_sink, retryMs, maxRetryMs);
    m_watchers.push_back(w);
    return w;
}

int TestPlaylistWorkers::requestsFor(const QByteArray &target) const
{
    int n = 0;
    for (const RecordedRequest &r : m_srv.requests())
        n += r.target == target;
    return n;
}

bool TestPlaylistWorkers::waitForRequests(const QByteArray &target, int count, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    // Polls every 5 ms. qWait runs the event loop meanwhile, so posted messages keep reaching the
    // sink while the test waits; after timeoutMs it gives up and returns false.
    while (requestsFor(target) < count) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

void TestPlaylistWorkers::playlistPostsEntriesAndSetsWatchSwitch()
{
    m_srv.route("/1/BlogList.aspx", FixtureReply{.body = fixtureBytes("BlogList.json")});
    // Set off first, so that only the reply's LineTime can turn it back on.
    BlogWatchOn = false;
    fetchPlaylist();
    // QTRY_COMPARE keeps the event loop running until the posted entries arrive.
    QTRY_COMPARE(m_sink.entries.size(), size_t(3));
    QVERIFY(BlogWatchOn);
    QCOMPARE(m_sink.entries[0]->Name.text(), QStringLiteral("张老师"));
    QCOMPARE(m_sink.entries[0]->Url.text(), QStringLiteral("http://127.0.0.1/blog/zhang.html"));
    QCOMPARE(m_sink.entries[1]->Name.text(), QStringLiteral("Velbor"));
    // Ids number the entries from 0 in the order of the reply.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_sink.entries[i]->Id, i);
    // The name is cut to 20 bytes: ten Chinese characters.
    QCOMPARE(m_sink.entries[2]->Name.text(), QStringLiteral("一位名字很长很长的财"));
    const QList<RecordedRequest> sent = m_srv.requests();
    // A reply that reads ends the fetching after one request, sent with no Referer header.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].target, QByteArray("/1/BlogList.aspx"));
    QVERIFY(sent[0].header("Referer").isEmpty());
}

void TestPlaylistWorkers::playlistLineTimeZeroTurnsWatchersOff()
{
    m_srv.route("/1/BlogList.aspx", FixtureReply{.body = fixtureBytes("BlogList_off.json")});
    fetchPlaylist();
    // With LineTime 0 the entry is still posted, but the watch switch goes off.
    QTRY_COMPARE(m_sink.entries.size(), size_t(1));
    QVERIFY(!BlogWatchOn);
}

void TestPlaylistWorkers::playlistThatIsNoObjectChangesNothing()
{
    m_srv.route("/1/BlogList.aspx", FixtureReply{.body = R"([{"LineTime":0,"Msg":[]}])"});
    fetchPlaylist();
    QVERIFY(waitForRequests("/1/BlogList.aspx", 1));
    // Waits after the only request, so that any entries posted by mistake would have arrived
    // before the checks.
    QTest::qWait(200);
    QVERIFY(m_sink.entries.empty());
    QVERIFY(BlogWatchOn);
}

void TestPlaylistWorkers::failedPlaylistIsAskedAgainLessOften()
{
    m_srv.route("/1/BlogList.aspx", FixtureReply{.status = 500, .body = ""});
    BlogWatchOn = true;
    TPlayListThread *worker = fetchPlaylist(100, 400);
    // When each request came: the pauses between them double up to the longest.
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    // Records the elapsed time whenever the request count rises, polling every 2 ms for up to 10
    // s. Five requests give four pauses.
    while (at.size() < 5 && clock.elapsed() < 10000) {
        if (requestsFor("/1/BlogList.aspx") > at.size())
            at << clock.elapsed();
        QTest::qWait(2);
    }
    QCOMPARE(at.size(), 5);
    const qint64 expected[] = {100, 200, 400, 400};
    for (int i = 0; i < 4; ++i) {
        const qint64 pause = at[i + 1] - at[i];
        // A pause may come 20 ms early or as much as 300 ms late.
        QVERIFY2(pause >= expected[i] - 20 && pause < expected[i] + 300,
                 qPrintable(QStringLiteral("pause %1: %2 ms").arg(i + 1).arg(pause)));
    }
    QVERIFY(BlogWatchOn);
    QVERIFY(m_sink.entries.empty());

    // Once a reply reads, the entries come and the fetching ends.
    m_srv.route("/1/BlogList.aspx", FixtureReply{.body = fixtureBytes("BlogList.json")});
    QTRY_COMPARE(m_sink.entries.size(), size_t(3));
    QTRY_VERIFY(worker->isFinished());
    // After the worker finishes, 600 ms, longer than the 400 ms longest pause, passes with no
    // further request.
    const int asked = requestsFor("/1/BlogList.aspx");
    QTest::qWait(600);
    QCOMPARE(requestsFor("/1/BlogList.aspx"), asked);
}

void TestPlaylistWorkers::changedArticlePopsUpTheNewPassage()
{
    m_srv.route("/blog/a.html", FixtureReply{.body = articlePage("ABC")});
    TRssItem entry;
    entry.Url = m_srv.baseUrl() + "/blog/a.html";
    entry.Name = QStringLiteral("张老师");
    entry.Id = 1;
    watch(entry);
    // The first reading, ABC, only sets the reference and gives no pop-up.
    QVERIFY(waitForRequests("/blog/a.html", 1));
    // The <b> tags are not part of the text read, so this reads as ABXYC and gives XY. The &nbsp;
    // in the next page does not appear in the DE pop-up.
    m_srv.route("/blog/a.html", FixtureReply{.body = articlePage("AB<b>X</b>YC")});
    QVERIFY(waitForRequests("/blog/a.html", 2));
    m_srv.route("/blog/a.html", FixtureReply{.body = articlePage("ABXYC&nbsp;DE")});
    QTRY_COMPARE(m_sink.popups, QStringList({QStringLiteral("XY[张老师]"), QStringLiteral("DE[张老师]")}));
    // Nothing more while the article stays as it is.
    QVERIFY(waitForRequests("/blog/a.html", 5));
    QCoreApplication::sendPostedEvents(&m_sink);
    QCOMPARE(m_sink.popups.size(), 2);
}

void TestPlaylistWorkers::unreadableArticleKeepsTheReference()
{
    m_srv.route("/blog/b.html", FixtureReply{.body = articlePage("ABC")});
    TRssItem entry;
    entry.Url = m_srv.baseUrl() + "/blog/b.html";
    entry.Name = QStringLiteral("李");
    entry.Id = 1;
    watch(entry);
    QVERIFY(waitForRequests("/blog/b.html", 1));
    // A 500 reply does not replace the reference ABC, so ABCDE later gives DE and not the whole
    // text.
    m_srv.route("/blog/b.html", FixtureReply{.status = 500, .body = "<html>busy</html>"});
    QVERIFY(waitForRequests("/blog/b.html", 2));
    // What changed while the article could not be read is still reported.
    m_srv.route("/blog/b.html", FixtureReply{.body = articlePage("ABCDE")});
    QTRY_COMPARE(m_sink.popups, QStringList({QStringLiteral("DE[李]")}));
    m_srv.route("/blog/b.html", FixtureReply{.status = 404, .body = ""});
    // The current count plus one waits for at least one request made after the 404 route is in
    // place.
    const int failed = requestsFor("/blog/b.html") + 1;
    QVERIFY(waitForRequests("/blog/b.html", failed));
    m_srv.route("/blog/b.html", FixtureReply{.body = articlePage("ABCDEFG")});
    QTRY_COMPARE(m_sink.popups, QStringList({QStringLiteral("DE[李]"), QStringLiteral("FG[李]")}));
}

void TestPlaylistWorkers::textAddedAtTheTopPopsUp()
{
    m_srv.route("/blog/t.html", FixtureReply{.body = articlePage("今日震荡。")});
    TRssItem entry;
    entry.Url = m_srv.baseUrl() + "/blog/t.html";
    entry.Name = QStringLiteral("赵");
    entry.Id = 1;
    watch(entry);
    QVERIFY(waitForRequests("/blog/t.html", 1));
    // The same rule as the "added at the top" row of changedPassage, checked end to end through
    // the watcher.
    m_srv.route("/blog/t.html", FixtureReply{.body = articlePage("尾盘回升。今日震荡。")});
    QTRY_COMPARE(m_sink.popups, QStringList({QStringLiteral("尾盘回升。[赵]")}));
}

void TestPlaylistWorkers::popupsOffFetchNothingForTickedExperts()
{
    // With pop-ups off, the entry named 张老师 is never fetched, while Velbor's page is still read,
    // even after it changes, and no pop-up comes.
    PopupEnabled = false;
    m_srv.route("/blog/c.html", FixtureReply{.body = articlePage("ABC")});
    m_srv.route("/blog/velbor.html", FixtureReply{.body = articlePage("ABC")});
    TRssItem ticked;
    ticked.Url = m_srv.baseUrl() + "/blog/c.html";
    ticked.Name = QStringLiteral("张老师");
    ticked.Id = 1;
    TRssItem velbor;
    velbor.Url = m_srv.baseUrl() + "/blog/velbor.html";
    velbor.Name = QStringLiteral("Velbor");
    velbor.Id = 1;
    watch(ticked);
    watch(velbor);
    // Two requests, then a change, then two more, so the changed page is read at least once before
    // the checks.
    QVERIFY(waitForRequests("/blog/velbor.html", 2));
    m_srv.route("/blog/velbor.html", FixtureReply{.body = articlePage("ABCDE")});
    QVERIFY(waitForRequests("/blog/velbor.html", 4));
    QCOMPARE(requestsFor("/blog/c.html"), 0);
    QCoreApplication::sendPostedEvents(&m_sink);
    QVERIFY(m_sink.popups.isEmpty());
}

void TestPlaylistWorkers::watchSwitchOffStopsEveryWatcher()
{
    // While the switch is off, neither watcher requests the shared page within 400 ms.
    BlogWatchOn = false;
    m_srv.route("/blog/d.html", FixtureReply{.body = articlePage("ABC")});
    TRssItem ticked;
    ticked.Url = m_srv.baseUrl() + "/blog/d.html";
    ticked.Name = QStringLiteral("张老师");
    ticked.Id = 1;
    TRssItem velbor;
    velbor.Url = m_srv.baseUrl() + "/blog/d.html";
    velbor.Name = QStringLiteral("Velbor");
    watch(ticked);
    watch(velbor);
    QTest::qWait(400);
    QCOMPARE(requestsFor("/blog/d.html"), 0);
    // Watching again (the next start's reply) resumes at the next poll.
    BlogWatchOn = true;
    QVERIFY(waitForRequests("/blog/d.html", 2));
}

void TestPlaylistWorkers::untickedExpertIsReadOnceTicked()
{
    m_srv.route("/blog/e.html", FixtureReply{.body = articlePage("ABC")});
    TRssItem entry;
    entry.Url = m_srv.baseUrl() + "/blog/e.html";
    entry.Name = QStringLiteral("王");
    entry.Id = 0;
    // The next look comes after the short poll, not after a reading's long wait.
    watch(entry, BlogPlaySchedule{.pollMs = 50, .readMs = 60000});
    QTest::qWait(300);
    QCOMPARE(requestsFor("/blog/e.html"), 0);
    // Ticking the same entry that the worker holds lets it read from the next look on.
    SetEntryTickState(entry, 1);
    QVERIFY(waitForRequests("/blog/e.html", 1, 2000));
}

void TestPlaylistWorkers::velborArticleGoesToTheChart()
{
    m_srv.route("/blog/v.html", FixtureReply{.body = fixtureBytes("article.html")});
    TRssItem velbor;
    velbor.Url = m_srv.baseUrl() + "/blog/v.html";
    velbor.Name = QStringLiteral("Velbor");
    velbor.Id = 0;
    // Before the BBD panel exists the article is read but handed to nobody.
    watch(velbor);
    // Two reads with no receiver show that reading goes on even though nothing is handed over.
    QVERIFY(waitForRequests("/blog/v.html", 2));
    QTest::qWait(100);
    QVERIFY(m_sink.markers.isEmpty());
    // Once a receiver is set, the first marker taken from article.html is "5|09:45", and a Velbor
    // article gives no pop-up.
    SetVelborChartReceiver(&m_sink);
    QTRY_VERIFY(!m_sink.markers.isEmpty());
    QCOMPARE(m_sink.markers.first(), QStringLiteral("5|09:45"));
    QVERIFY(m_sink.popups.isEmpty());
}

// A core application with no GUI, whose event loop delivers the workers' posted messages to the
// sink.
QTEST_GUILESS_MAIN(TestPlaylistWorkers)
#include "test_playlist_workers.moc"
