// The search worker: its seven steps in order, the blocks it hands over, and stopping it.
#include "config.h"
#include "data_test_support.h"
#include "fixture_server.h"
#include "http_fetch.h"
#include "search_html.h"
#include "search_thread.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <mutex>

// Lets FixtureReply travel as a QTest data column in defaultSourcesSayWhy.
Q_DECLARE_METATYPE(FixtureReply)

namespace
{

// A recognisable title row per class number, so a test can see which class a block was titled with
// (8, 9 and 11 below).
QString titleOf(int cls)
{
    return QStringLiteral("<TR><TD>T%1</TD></TR>").arg(cls);
}

// Lines that all hold the given code, numbered from 1 in the last field.
QStringList linesOf(const QString &code, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1,名称,%2").arg(code).arg(i);
    return lines;
}

// Fakes of every source, recording how they were asked (from the worker's thread).
struct FakeSources {
    // Guards calls, which the fakes append to from the worker's thread. The other fields are set
    // before the search starts and only read afterwards.
    std::mutex mutex;
    QStringList calls;
    QString ddx = QStringLiteral("<table>DDX</table>");
    QString pool = QStringLiteral("<table>POOL</table>");
    QString rumours = QStringLiteral(R"({"msg":[{"date":"d1","msg":"m1"}]})");
    QMap<int, QStringList> trades;
    QStringList margin;
    QMap<QString, QStringList> seats; // "group/side"
    QMap<QString, QString> failing;   // source ("rumours", "trade 2", "margin", "seat gsdzz/sell") -> why

    // Gives the failed reply carrying the recorded reason when the source is listed in failing,
    // and otherwise wraps the value. R must offer Failed(QString) and a constructor from T.
    template <class R, class T> R answer(const QString &source, const T &value) const
    {
        return failing.contains(source) ? R::Failed(failing.value(source)) : R(value);
    }

    void note(const QString &call)
    {
        std::lock_guard lock(mutex);
        calls << call;
    }

    SearchSources sources()
    {
        SearchSources s;
        // The cards are always answered. An empty DDX text is what withoutDdxCardNoPoolCard relies
        // on.
        s.ddxCard = [this](const QString &m) {
            note("ddx " + m);
            return std::optional<QString>(ddx);
        };
        s.poolCard = [this](const QString &m) {
            note("pool " + m);
            return std::optional<QString>(pool);
        };
        s.rumours = [this](const QString &c) {
            note("rumours " + c);
            return answer<SourceReply>("rumours", rumours);
        };
        // Failure keys are "trade N", and a kind with no lines set answers an empty list.
        s.tradeList = [this](int kind, const QString &q) {
            note(QStringLiteral("trade %1 %2").arg(kind).arg(q));
            return answer<SourceLines>(QStringLiteral("trade %1").arg(kind), trades.value(kind));
        };
        s.stockMargin = [this](const QString &c) {
            note("margin " + c);
            return answer<SourceLines>("margin", margin);
        };
        // Each seat list is keyed and failed by "group/side", and the fourth argument is ignored.
        // The recorded call includes the day count.
        s.seatList = [this](const QString &g, const QString &side, int days, const QString &) {
            note(QStringLiteral("seat %1 %2 %3").arg(g, side).arg(days));
            return answer<SourceLines>("seat " + g + "/" + side, seats.value(g + "/" + side));
        };
        s.titleRow = [](int cls) { return titleOf(cls); };
        return s;
    }
};

// Records every step the worker hands over. offThread notes whether the sink ever ran off the main
// thread.
struct Recorder {
    QList<SearchPageStep> steps;
    bool offThread = false;

    SearchPageSink sink()
    {
        return [this](const SearchPageStep &step) {
            // The |= keeps the flag set once a single off-thread call has been seen.
            offThread |= QThread::currentThread() != qApp->thread();
            steps.append(step);
        };
    }
    QStringList hints() const
    {
        QStringList h;
        for (const SearchPageStep &s : steps)
            if (s.kind == SearchPageStep::ShowHint)
                h << s.text;
        return h;
    }
    QStringList blocks() const
    {
        QStringList b;
        for (const SearchPageStep &s : steps)
            if (s.kind == SearchPageStep::AppendHtml)
                b << s.text;
        return b;
    }
    // A search has ended when its last step carries the completion text.
    bool done() const { return !steps.isEmpty() && steps.last().text == SearchDoneText(); }
};

// Steps are numbered from 1 and categories from 0, so hint(2) is the rumour hint.
QString hint(int step)
{
    return SearchHintText(SearchStepCategories().at(step - 1));
}

// Runs a search to its end with the event loop running.
bool runSearch(FakeSources &fakes, Recorder &rec, const QString &code = QStringLiteral("600000"))
{
    // Search id 1 is echoed in every step. qWaitFor runs the event loop while waiting, which the
    // sink needs, and it gives false if the thread has not deleted itself within 10 s.
    QPointer<TSearchThread> t = new TSearchThread(code, 1, fakes.sources(), rec.sink());
    t->start();
    return QTest::qWaitFor([&] { return t.isNull(); }, 10000);
}

} // namespace

class TestSearchThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stepsInOrder();
    void withoutDdxCardNoPoolCard();
    void listTables_data();
    void listTables();
    void seatsHoldingTheCode();
    void failedSourcesSaySo();
    void defaultSourcesSayWhy_data();
    void defaultSourcesSayWhy();
    void stopEndsTheFetchAndShowsNothingMore();
    void stopWhileWaitingForThePage();
};

void TestSearchThread::stepsInOrder()
{
    FakeSources fakes;
    fakes.trades[1] = linesOf("600000", 2);
    Recorder rec;
    QVERIFY(runSearch(fakes, rec));
    // The sink ran only on the main thread, so the page is updated from there.
    QVERIFY(!rec.offThread);

    QStringList expected;
    for (int step = 1; step <= 7; ++step)
        expected << hint(step);
    expected << "查询完成.";
    QCOMPARE(rec.hints(), expected);
    QCOMPARE(rec.steps.first().text, QStringLiteral("正在查询股票池数据,请耐心等侯...."));

    // After each progress line, that step's block(s).
    QStringList order;
    for (const SearchPageStep &s : rec.steps)
        order << (s.kind == SearchPageStep::ShowHint ? "hint" : s.text.left(12));
    const QString table = SearchTableHtml(QString()).left(12);
    // The order has 16 entries: the step 1 hint with the DDX and pool cards, then a hint and a
    // table for each of steps 2 to 7, then the completion hint.
    QCOMPARE(order, (QStringList{"hint", "<table>DDX</", "<table>POOL<", "hint", table, "hint", table, "hint",
                                 table, "hint", table, "hint", table, "hint", table, "hint"}));
    // Block 2 is the rumour table, here with the single fake rumour.
    QCOMPARE(rec.blocks().at(2), SearchTableHtml("<TR><TD>日期：d1<br>m1</TD></TR>"));

    // Cards are asked with the exchange prefix, rumours and margin with the bare code, and the
    // trade lists with a "symbol:" query for kinds 1 to 3. The four seat lists follow, each over
    // 30 days.
    QCOMPARE(fakes.calls, (QStringList{"ddx SH600000", "pool SH600000", "rumours 600000",
                                       "trade 1 symbol:600000", "trade 2 symbol:600000",
                                       "trade 3 symbol:600000", "margin 600000", "seat jgzz buy 30",
                                       "seat jgzz sell 30", "seat gsdzz buy 30", "seat gsdzz sell 30"}));
    // Every step carries the search id given to the constructor.
    for (const SearchPageStep &s : rec.steps)
        QCOMPARE(s.search, 1);
}

void TestSearchThread::withoutDdxCardNoPoolCard()
{
    FakeSources fakes;
    // An empty DDX card makes the worker skip the pool card. The rumour reply is a page instead of
    // JSON.
    fakes.ddx.clear();
    fakes.rumours = QStringLiteral("<html>error</html>");
    Recorder rec;
    QVERIFY(runSearch(fakes, rec, "000001"));
    QVERIFY(!fakes.calls.contains("pool SZ000001"));
    QCOMPARE(fakes.calls.first(), QStringLiteral("ddx SZ000001"));
    // Nothing for step 1, a rumour reply that is none is said, an empty table for each of steps 3 to 7.
    QCOMPARE(rec.blocks(), QStringList{SearchFailureBlock("市场传闻,时间较长", "回复无法识别")} +
                               QStringList(5, SearchTableHtml(QString())));
    QVERIFY(rec.done());
}

void TestSearchThread::listTables_data()
{
    QTest::addColumn<int>("kind"); // 1-3 trade lists, 0 margin
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("block"); // index among the blocks
    QTest::addColumn<QString>("expected");

    // A class 8 title followed by the first n fake lines as rows.
    auto rows = [](int n) {
        QString r = titleOf(8);
        for (const QString &line : linesOf("600000", n))
            r += SearchRowHtml(line);
        return r;
    };
    QString marginRows = titleOf(11);
    for (const QString &line : linesOf("600000", 3))
        marginRows += SearchRowHtml(line);
    // Blocks 3 to 6 are dragon-tiger, insider, block trades and margin. Insider's eight lines are
    // cut to five rows.
    QTest::newRow("no dragon-tiger records: empty frame") << 1 << 0 << 3 << SearchTableHtml(QString());
    QTest::newRow("eight insider records: five under class 8") << 2 << 8 << 4 << SearchTableHtml(rows(5));
    QTest::newRow("block trades under class 9")
        << 3 << 1 << 5 << SearchTableHtml(titleOf(9) + SearchRowHtml(linesOf("600000", 1).first()));
    QTest::newRow("margin under class 11") << 0 << 3 << 6 << SearchTableHtml(marginRows);
}

void TestSearchThread::listTables()
{
    QFETCH(int, kind);
    QFETCH(int, lines);
    QFETCH(int, block);
    QFETCH(QString, expected);
    FakeSources fakes;
    if (kind == 0)
        fakes.margin = linesOf("600000", lines);
    else
        fakes.trades[kind] = linesOf("600000", lines);
    Recorder rec;
    QVERIFY(runSearch(fakes, rec));
    // Blocks: DDX, pool, rumours, then steps 3 to 7.
    QCOMPARE(rec.blocks().size(), 8);
    QCOMPARE(rec.blocks().at(block), expected);
}

void TestSearchThread::seatsHoldingTheCode()
{
    FakeSources fakes;
    const QString own = "2012-07-20,600000,浦发银行,1000,500,200,300,1.5%,机构";
    const QString inside = "2012-07-19,601398,工商银行,16000000,500,200,300,2.1%,敢死队";
    // own and sold hold the code as their code field. inside holds its digits only inside an
    // amount.
    const QString sold = "2012-07-18,600000,浦发银行,900,0,900,-900,-1.1%,敢死队";
    const QString other = "2012-07-19,601398,工商银行,1000,500,200,300,2.1%,机构";
    fakes.seats["jgzz/buy"] = {other, own};
    fakes.seats["gsdzz/sell"] = {inside, sold};
    Recorder rec;
    QVERIFY(runSearch(fakes, rec));
    // Only the stock's own lines, in the order of the four lists; an amount holding the digits is not one.
    QCOMPARE(rec.blocks().last(), SearchTableHtml(SeatTitleRow() + SearchRowHtml(own) + SearchRowHtml(sold)));
}

void TestSearchThread::failedSourcesSaySo()
{
    FakeSources fakes;
    const QString own = "2012-07-20,600000,浦发银行,1000,500,200,300,1.5%,机构";
    fakes.seats["jgzz/buy"] = {own};
    // Four sources fail, each with its own reason. The rest answer normally.
    fakes.failing = {{"rumours", "超时"},
                     {"trade 2", "HTTP 503"},
                     {"margin", "拒绝连接"},
                     {"seat gsdzz/sell", "连接中断"}};
    Recorder rec;
    QVERIFY(runSearch(fakes, rec));
    QVERIFY(rec.done()); // every step still ran
    const QStringList blocks = rec.blocks();
    QCOMPARE(blocks.size(), 9); // DDX, pool, then steps 2 to 7 with the seats' two blocks
    QCOMPARE(blocks.at(2), SearchFailureBlock("市场传闻", "超时"));
    // Block 3 is dragon-tiger, 4 the failed insider list and 6 the failed margin list. Block 5,
    // block trades, is not checked.
    QCOMPARE(blocks.at(3), SearchTableHtml(QString())); // dragon-tiger answered: no records
    QCOMPARE(blocks.at(4), SearchFailureBlock("内部交易", "HTTP 503"));
    QCOMPARE(blocks.at(6), SearchFailureBlock("融资融劵", "拒绝连接"));
    // The seat lists that came are shown, and the one that failed is said.
    QCOMPARE(blocks.at(7), SearchTableHtml(SeatTitleRow() + SearchRowHtml(own)));
    // A failed seat list adds its own failure block after the table of the lists that answered,
    // which is why there are nine blocks in all.
    QCOMPARE(blocks.at(8), SearchFailureBlock("席位数据", "连接中断"));
    QVERIFY(blocks.at(8).contains("席位数据查询失败：连接中断"));
}

void TestSearchThread::defaultSourcesSayWhy_data()
{
    QTest::addColumn<FixtureReply>("reply");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("lines");
    // A callback-wrapped body holding one insider record, as the first source answers.
    const QByteArray one = R"(callback_1({"list":[{"SYMBOL":"600000","SNAME":"n","MHOLDER5":"a","CNAME":"c",)"
                           R"("MHOLDER6":1,"MHOLDER7":2,"BIANDONGJINE":"3","MHOLDER2":"d","MHOLDER4":"e",)"
                           R"("RELATION":"f","DJZW":"g","REPORTDATE":"2012-07-16"}]}))";
    // A usable answer has an empty failure, and its records become lines.
    QTest::newRow("records") << FixtureReply{.body = one} << true << QString() << 1;
    QTest::newRow("no records") << FixtureReply{.body = R"(callback_1({"list":[]}))"} << true << QString()
                                << 0;
    // NetEase first, then the data centre (which here has no such report): when both fail, the
    // step says which were asked and why.
    QTest::newRow("error page") << FixtureReply{.status = 503, .body = "<html>busy</html>"} << true
                                << "数据源无响应: netease (HTTP 503), eastmoney (HTTP 404)" << 0;
    QTest::newRow("not a list") << FixtureReply{.body = "<html>moved</html>"} << true
                                << "数据源无响应: netease (回复无法识别), eastmoney (HTTP 404)" << 0;
    QTest::newRow("empty reply") << FixtureReply{} << true
                                 << "数据源无响应: netease (空回复), eastmoney (HTTP 404)" << 0;
    QTest::newRow("nobody listening")
        << FixtureReply{} << false << "数据源无响应: netease (拒绝连接), eastmoney (拒绝连接)" << 0;
}

void TestSearchThread::defaultSourcesSayWhy()
{
    QFETCH(FixtureReply, reply);
    QFETCH(bool, serverUp);
    QFETCH(QString, failure);
    QFETCH(int, lines);
    FixtureServer srv;
    QVERIFY(srv.start());
    srv.route("/hs/marketdata/service/nbjy.php", reply);
    TarselConfig c;
    c.setServiceBase(Service::NeteaseMarketData, srv.baseUrl());
    c.setSourceOrder("MarketData", {"netease", "eastmoney"});
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // The data centre shares the server, which has no route for its report, so when the first
    // source fails it answers HTTP 404.
    QVERIFY(data_test::PointDataCentreAt(srv.baseUrl()));
    // Switches back to the bundled sources even if a check above fails.
    const auto bundled = qScopeGuard([] { data_test::UseBundledSources(); });
    if (!serverUp)
        srv.stop();
    // Insider trades (kind 2) are asked through the default sources with the bare symbol query.
    const SourceLines got = DefaultSearchSources().tradeList(2, QStringLiteral("symbol:600000"));
    QCOMPARE(got.failure, failure);
    QCOMPARE(got.value.size(), lines);
}

void TestSearchThread::stopEndsTheFetchAndShowsNothingMore()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    // The server holds the seat request without answering, so the fetch blocks until it is
    // cancelled.
    srv.route("/seat", FixtureReply{.stall = true});
    FakeSources fakes;
    Recorder rec;
    SearchSources sources = fakes.sources();
    // The seat step uses a real HTTP fetch here, so step 7 blocks on the stalled server.
    sources.seatList = [&srv](const QString &, const QString &, int, const QString &) {
        const QString body = HttpGetText(srv.baseUrl() + "/seat");
        return QStringList{"600000," + body};
    };
    QPointer<TSearchThread> t = new TSearchThread("600000", 7, sources, rec.sink());
    t->start();
    // A failed check must not leave the thread running with this test's recorder.
    auto stop = qScopeGuard([&] {
        if (t) {
            t->Terminate();
            // Terminate asks the thread to stop, and cancelling its canceller aborts a fetch that
            // is waiting on the network.
            t->Canceller().cancel();
            t->wait(2000);
        }
    });
    // The event loop runs meanwhile: the thread waits for each step to be shown.
    QVERIFY(QTest::qWaitFor([&] { return !srv.requests().isEmpty(); }, 10000)); // in step 7's first fetch
    QVERIFY(QTest::qWaitFor([&] { return rec.hints().size() == 7; }, 5000));

    QElapsedTimer clock;
    clock.start();
    // The same stop sequence as the guard. It must end the blocked fetch in well under a second,
    // not wait for a timeout.
    t->Terminate();
    t->Canceller().cancel();
    QVERIFY(t->wait(2000));
    QVERIFY(clock.elapsed() < 1000);
    // Lets the event loop run so the thread's self-deletion completes.
    QTest::qWait(100);
    QVERIFY(t.isNull()); // it deleted itself
    // No step after the seat hint is shown, and the completion text never comes.
    QCOMPARE(rec.hints().size(), 7);
    QVERIFY(!rec.done());
    QCOMPARE(srv.requests().size(), 1); // the other seat lists were not asked for
}

void TestSearchThread::stopWhileWaitingForThePage()
{
    FakeSources fakes;
    Recorder rec;
    // Search id 3. The event loop is not run before the stop.
    QPointer<TSearchThread> t = new TSearchThread("600000", 3, fakes.sources(), rec.sink());
    t->start();
    // The event loop does not run: the thread waits for its first progress line to be shown.
    QThread::msleep(100);
    QVERIFY(t->isRunning());
    QElapsedTimer clock;
    clock.start();
    // Terminate alone is enough while the thread waits for its step to be shown. No fetch is
    // running to cancel.
    t->Terminate();
    QVERIFY(t->wait(2000));
    QVERIFY(clock.elapsed() < 500);
    // The step still queued is dropped.
    QTest::qWait(50);
    QVERIFY(rec.steps.isEmpty());
    // No source was asked: the thread stopped before its first fetch.
    QCOMPARE(fakes.calls, QStringList());
}

QTEST_GUILESS_MAIN(TestSearchThread)
#include "test_search_thread.moc"
