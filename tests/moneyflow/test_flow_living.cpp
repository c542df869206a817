// The TarselK charts on the living money-flow sources: the readers of the index's minute and daily
// flow and of the index minutes, and the workers against the fixture server.
#include "bbd_history.h"
#include "bbd_intraday.h"
#include "bbd_readout.h"
#include "bbd_test_support.h"
#include "bbd_thread.h"
#include "flow_series.h"
#include "living_reader.h"
#include "sh_index_thread.h"

#include <QtTest>

using namespace bbd_test;
using living_test::BundledRequest;
using living_test::LivingTarget;

namespace
{

// The secid query that every living target for the index carries.
const QHash<QString, QString> kIndexSecid{{QStringLiteral("secid"), QStringLiteral("1.000001")}};

// Reads the fixture as the reply to the named bundled request. The status is handed back through
// the pointer, which must not be null, and the reply rows are read as flow minutes.
FlowMinutes minutesOf(const QString &request, const QString &fixture, LivingStatus *status)
{
    const LivingReply reply = ReadLivingReply(BundledRequest(request), fixtureText(fixture));
    *status = reply.status;
    return ReadFlowMinutes(reply.rows);
}

// Keeps the points of one section in file order. These tests use section 1 for net flow, 2 for
// dates, 3 for the three-day mean, 5 for the ten-day mean and 6 for the close.
std::vector<BbdHistoryPoint> sectionOf(const BbdHistoryFile &file, int k)
{
    std::vector<BbdHistoryPoint> out;
    for (const BbdHistoryPoint &p : file.points)
        if (p.section == k)
            out.push_back(p);
    return out;
}

} // namespace

class TestFlowLiving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void minutePositions_data();
    void minutePositions();
    void minuteReplies_data();
    void minuteReplies();
    void dayHistory();
    void dayHistoryGapsAreNotZero();
    void bbdFromLivingFlow();
    void throttledReplyIsNoFailure();
    void livingFailsThenPartAnswers();
    void everySourceFailingSaysWhich();
    void indexFromTencentMinutes();
    void readoutByMinute();

private:
    int requestsTo(const QByteArray &target) const;
    std::unique_ptr<FixtureServer> m_server;

public Q_SLOTS:
    void init();
};

void TestFlowLiving::init()
{
    m_server = std::make_unique<FixtureServer>();
    QVERIFY(m_server->start());
    // Each test starts on a fresh server, so request counts begin at zero.
    useServer(*m_server, false);
}

// Counts only exact target matches, and repeated requests each count.
int TestFlowLiving::requestsTo(const QByteArray &target) const
{
    int n = 0;
    for (const RecordedRequest &r : m_server->requests())
        n += r.target == target;
    return n;
}

// Positions run from 0 at 09:30 to 241 at 15:00. The morning ends at 120 (11:30), and the
// afternoon opens at 121 (13:00), so 13:01 is 122. A compact "0930", a clock time, a date prefix
// and seconds all read the same. Lunch, times after the close, a one-digit hour, empty text and
// plain text all give -1.
void TestFlowLiving::minutePositions_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("position");
    QTest::newRow("tencent open") << "0930" << 0;
    QTest::newRow("clock") << "09:30" << 0;
    QTest::newRow("eastmoney first minute") << "2024-01-05 09:31" << 1;
    QTest::newRow("seconds") << "2024-01-05 09:31:00" << 1;
    QTest::newRow("morning close") << "11:30" << 120;
    QTest::newRow("afternoon open") << "1300" << 121;
    QTest::newRow("afternoon first minute") << "2024-01-05 13:01" << 122;
    QTest::newRow("close") << "15:00" << 241;
    QTest::newRow("lunch break") << "12:10" << -1;
    QTest::newRow("after the close") << "15:01" << -1;
    QTest::newRow("one-digit hour") << "9:30" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("text") << "abcd" << -1;
}

void TestFlowLiving::minutePositions()
{
    QFETCH(QString, time);
    QTEST(TradingMinutePosition(time), "position");
}

void TestFlowLiving::minuteReplies_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("firstX");
    QTest::addColumn<double>("firstValue");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("lastX");
    // Throttled replies, empty klines or null data, are NoRows rather than a failure: they have no
    // points and no day.
    const int rows = int(LivingStatus::Rows), none = int(LivingStatus::NoRows);
    // The minute flow has 240 points from x 1 (09:31) to x 241 (15:00). The Tencent index minutes
    // cover all 242 positions from 0.
    QTest::newRow("a day of minute flow, in 亿")
        << "eastmoney.market_flow_minute"
        << "eastmoney_push2/market_flow_minute.json" << rows << 240 << 1 << 0.0 << "2024-01-05" << 241;
    QTest::newRow("throttled: empty klines")
        << "eastmoney.market_flow_minute"
        << "eastmoney_push2/klines_empty.json" << none << 0 << -1 << 0.0 << "" << -1;
    QTest::newRow("throttled: data null")
        << "eastmoney.market_flow_minute"
        << "eastmoney_push2/data_null.json" << none << 0 << -1 << 0.0 << "" << -1;
    // "-", a short row and text in a number are gaps; the lunch-break minute has no place.
    QTest::newRow("faults are gaps, not zero")
        << "eastmoney.market_flow_minute"
        << "eastmoney_push2/market_flow_minute_faults.json" << rows << 2 << 1 << 1.2 << "2024-01-05" << 5;
    QTest::newRow("eastmoney trends: the price is the third field")
        << "eastmoney.trends"
        << "eastmoney_push2/stock_trends.json" << rows << 241 << 0 << 1680.0 << "2024-01-05" << 241;
    QTest::newRow("tencent index minutes")
        << "tencent.index_minute"
        << "tencent/minute_query_sh000001.json" << rows << 242 << 0 << 2962.28 << "" << 241;
}

void TestFlowLiving::minuteReplies()
{
    QFETCH(QString, request);
    QFETCH(QString, fixture);
    QFETCH(int, points);
    LivingStatus status;
    const FlowMinutes m = minutesOf(request, fixture, &status);
    QTEST(int(status), "status");
    QCOMPARE(int(m.points.size()), points);
    QTEST(m.day, "day");
    // With no points there is no first or last to check, so the remaining columns are ignored.
    if (points == 0)
        return;
    QTEST(m.points.front().x, "firstX");
    QTEST(m.points.front().value, "firstValue");
    QTEST(m.points.back().x, "lastX");
    // Any reply with points must also set the latest value.
    QVERIFY(m.latest.has_value());
}

void TestFlowLiving::dayHistory()
{
    const LivingReply reply = ReadLivingReply(BundledRequest("eastmoney.market_flow_day"),
                                              fixtureText("eastmoney_push2/market_flow_day.json"));
    // Of the 120 rows read, only kBbdHistoryDays are kept: 110 bars and 110 dates, with the newest
    // day at index 109.
    QCOMPARE(reply.rows.size(), 120);
    const BbdHistoryFile file = FlowDayHistory(reply.rows, kBbdHistoryDays);
    const auto net = sectionOf(file, 1);
    QCOMPARE(int(net.size()), 110);
    const auto dates = sectionOf(file, 2);
    QCOMPARE(int(dates.size()), 110);
    QCOMPARE(dates.back().text, QString("20231222")); // the newest day
    QCOMPARE(dates.back().index, 109);
    const auto three = sectionOf(file, 3), ten = sectionOf(file, 5);
    // A three-day mean needs three days, so it starts at index 2 and 110 − 2 = 108 remain. The
    // ten-day mean starts at index 9 and leaves 101.
    QCOMPARE(int(three.size()), 108);
    QCOMPARE(three.front().index, 2);
    QCOMPARE(three.front().value, (net[0].value + net[1].value + net[2].value) / 3);
    QCOMPARE(int(ten.size()), 101);
    QCOMPARE(ten.front().index, 9);
    const auto close = sectionOf(file, 6);
    QCOMPARE(int(close.size()), 110);
    // The raw reply row keeps its close as text, in the third field.
    QCOMPARE(reply.rows.back().value(2), QString("3129.75"));
}

void TestFlowLiving::dayHistoryGapsAreNotZero()
{
    const QList<QStringList> rows = {{"2024-01-02", "1.5", "3000"}, {"2024-01-03", "-", "3001"},
                                     {"2024-01-04", "2", ""},       {"2024-01-05", "1", "3003"},
                                     {"2024-01-08", "1", "3004"},   {"2024-01-09", "1"}};
    // The six rows are under the 110-day cap, so all of them take part.
    const BbdHistoryFile file = FlowDayHistory(rows, 110);
    const auto net = sectionOf(file, 1);
    QCOMPARE(int(net.size()), 5); // the "-" day has no bar
    // Day 1 ("-") is skipped, so the second bar has index 2.
    QCOMPARE(net[1].index, 2);
    const auto three = sectionOf(file, 3);
    // Windows over the gap (ending on days 2 and 3) have no sum.
    QCOMPARE(int(three.size()), 2);
    // The first complete window is days 2 to 4: (2 + 1 + 1) / 3 = 4/3. The window ending on day 5
    // is the second one.
    QCOMPARE(three[0].index, 4);
    QCOMPARE(three[0].value, 4.0 / 3);
    // Day 2 has an empty close and day 5 has none, leaving 4 of 6 closes. Every day keeps its
    // date, so 6 remain.
    QCOMPARE(int(sectionOf(file, 6).size()), 4); // empty and missing closes are gaps too
    QCOMPARE(int(sectionOf(file, 2).size()), 6);
}

void TestFlowLiving::bbdFromLivingFlow()
{
    m_server->route(LivingTarget("eastmoney.market_flow_minute", kIndexSecid),
                    fixtureReply("eastmoney_push2/market_flow_minute.json"));
    m_server->route(LivingTarget("eastmoney.market_flow_day", kIndexSecid),
                    fixtureReply("eastmoney_push2/market_flow_day.json"));
    Recorder r;
    auto points = std::make_shared<std::atomic<int>>(0);
    auto *worker = StartWorker<TBBDThread>(&r, points);
    // The worker is stopped only after both the data end (WM_BBD_DATA with wParam 1) and the
    // history captions (WM_BBD_HISTORY with wParam 7) have come, so the counts below are complete.
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) == 1 && r.count(WM_BBD_HISTORY, 7) == 1; }));
    QVERIFY(StopWorker(worker));
    // There are 240 minute points, 110 net history bars and 108 three-day means, matching the
    // readers' counts above.
    QCOMPARE(r.count(WM_BBD_DATA, 3), 240);
    QCOMPARE(r.count(WM_BBD_HISTORY, 1), 110);
    QCOMPARE(r.count(WM_BBD_HISTORY, 3), 108);
    std::vector<Seen> data;
    for (const Seen &s : r.seen)
        if (s.message == WM_BBD_DATA || (s.message == WM_BBD_HISTORY && s.wParam == 7))
            data.push_back(s);
    // Order of the data messages: the history captions first, then the day's title (wParam 2),
    // then the points from 09:31, and last the caption and the end mark (wParam 1).
    QCOMPARE(data.front().wParam, 7);
    QVERIFY(data.front().text.startsWith("主力净流入(亿元)|三日均值"));
    QCOMPARE(data[1].wParam, 2);
    QVERIFY(data[1].text.startsWith("2024-01-05 上证指数 主力净流入: "));
    QVERIFY(data[1].text.endsWith("亿元"));
    QCOMPARE(data[2].index, 1); // 09:31
    QCOMPARE(data[3].index, 2);
    // −0.8563 keeps four decimals as a value, but the shown text rounds to two: "-0.86亿".
    QCOMPARE(data[3].value, -0.8563); // yuan to 亿, four decimals
    QCOMPARE(data[3].text, QString("-0.86亿"));
    QCOMPARE(data.back().wParam, 1);
    QCOMPARE(data[data.size() - 2].text, QString("主力净流入(亿元)"));
    // The level-2 site is never asked while the living flow answers.
    QCOMPARE(requestsTo(kLevel2Target), 0);
    // Sent with the token and the referer the service wants.
    for (const RecordedRequest &req : m_server->requests()) {
        QVERIFY(req.target.contains("ut=b2884a393a59ad64002292a3e90d46a5"));
        QCOMPARE(req.header("Referer"), QByteArray("https://quote.eastmoney.com/"));
    }
}

void TestFlowLiving::throttledReplyIsNoFailure()
{
    const QByteArray minutes = LivingTarget("eastmoney.market_flow_minute", kIndexSecid);
    m_server->route(minutes, fixtureReply("eastmoney_push2/klines_empty.json"));
    m_server->route(LivingTarget("eastmoney.market_flow_day", kIndexSecid),
                    fixtureReply("eastmoney_push2/data_null.json"));
    Recorder r;
    // The worker is started with an extra argument of 30. The test waits for at least three asks
    // of the minute target, so the worker keeps asking after throttled replies rather than giving
    // up.
    auto *worker = StartWorker<TBBDThread>(&r, std::make_shared<std::atomic<int>>(0), 30);
    QVERIFY(r.waitFor([&] { return requestsTo(minutes) >= 3; }));
    QVERIFY(StopWorker(worker));
    // Nothing drawn, no failure title, and the level-2 site never asked.
    QCOMPARE(r.count(WM_BBD_DATA, 3), 0);
    QCOMPARE(r.count(WM_BBD_DATA, 2), 0);
    QCOMPARE(requestsTo(kLevel2Target), 0);
}

void TestFlowLiving::livingFailsThenPartAnswers()
{
    // The living targets are not routed and get 404, so the worker falls back to the part's files
    // in this directory.
    m_server->serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip")); // living targets: 404
    Recorder r;
    auto *worker = StartWorker<TBBDThread>(&r, std::make_shared<std::atomic<int>>(0));
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_DATA, 1) == 1 && r.count(WM_BBD_HISTORY, 6) == 110; }));
    QVERIFY(StopWorker(worker));
    QCOMPARE(r.count(WM_BBD_DATA, 3), 242);
    // Each source is asked once. The fallback gives 242 minute points, 110 history points under
    // wParam 6, and a name text under wParam 10.
    QCOMPARE(requestsTo(LivingTarget("eastmoney.market_flow_minute", kIndexSecid)), 1);
    QCOMPARE(requestsTo(kBbdTarget), 1);
    const auto names = std::find_if(r.seen.begin(), r.seen.end(),
                                    [](const Seen &s) { return s.message == WM_BBD_DATA && s.wParam == 10; });
    QVERIFY(names != r.seen.end());
    QCOMPARE(names->text, QString("A股BBD"));
}

void TestFlowLiving::everySourceFailingSaysWhich()
{
    // Nothing is routed, so every source answers 404.
    Recorder r;
    auto *worker = StartWorker<TBBDThread>(&r, std::make_shared<std::atomic<int>>(0));
    QVERIFY(r.waitFor([&] {
        return std::any_of(r.seen.begin(), r.seen.end(),
                           [](const Seen &s) { return s.wParam == 2 && s.text.startsWith("数据源无响应"); });
    }));
    QVERIFY(StopWorker(worker));
    // The title is searched from the end, so the latest title is checked. It must name the
    // eastmoney source with its HTTP status and also gzvip.
    const auto title =
        std::find_if(r.seen.rbegin(), r.seen.rend(), [](const Seen &s) { return s.wParam == 2; });
    QVERIFY(title->text.contains("eastmoney (HTTP 404)"));
    QVERIFY(title->text.contains("gzvip"));
}

void TestFlowLiving::indexFromTencentMinutes()
{
    m_server->route(LivingTarget("tencent.index_minute"), fixtureReply("tencent/minute_query_sh000001.json"));
    Recorder r;
    auto *worker = StartWorker<TSHThread>(&r);
    QVERIFY(r.waitFor([&] { return r.count(WM_BBD_INDEX, 1) == 1; }));
    QVERIFY(StopWorker(worker));
    // There are 242 index points under wParam 0, and they come first in the record: position 0 is
    // 2962.28 and position 241 comes at the 242nd entry. The old index target is never asked, and
    // exactly one request is made.
    QCOMPARE(r.count(WM_BBD_INDEX, 0), 242);
    QCOMPARE(r.seen.front().index, 0);
    QCOMPARE(r.seen.front().value, 2962.28);
    QCOMPARE(r.seen[241].index, 241);
    QCOMPARE(requestsTo(kIndexTarget), 0);
    QCOMPARE(m_server->requests().size(), 1);
}

void TestFlowLiving::readoutByMinute()
{
    TBbdIntraday day;
    // Index values for minutes 0 to 4 are 3000 to 3004.
    for (int x = 0; x < 5; ++x)
        day.AddIndex(x, 3000 + x);
    // The living flow has no 09:30 and a gap at 09:32.
    day.AddBbd(1, -0.5, "-0.50亿");
    day.AddBbd(3, 1.25, "1.25亿");
    TBbdReadout r;
    // Move is called again on the same readout, once for each check, and each call stands on its
    // own.
    QCOMPARE(r.Move(day, 3).bbdLine, QString("主力净流入: 1.25亿"));
    QCOMPARE(r.Move(day, 3).timeLine, QString("时间:  09:33 指数: 3003.00"));
    // Minute 2 has an index but no flow, so the flow line shows "-" rather than a zero.
    QCOMPARE(r.Move(day, 2).bbdLine, QString("主力净流入: -"));
    QVERIFY(!r.Move(day, 5).draw); // past the index's last minute
}

QTEST_GUILESS_MAIN(TestFlowLiving)
#include "test_flow_living.moc"
