// One stock's 资金 pages and its money card on the living money flow: the readers on recorded
// shapes, and the workers and the card asking their sources.
#include "bbd_test_support.h"
#include "ddx_card.h"
#include "ddx_post.h"
#include "ddx_threads.h"
#include "flow_stock.h"
#include "living_reader.h"
#include "stock_directory.h"

#include <QtTest>

using namespace bbd_test;
using living_test::BundledRequest;
using living_test::LivingTarget;

namespace
{

// Tests the single-stock money-flow code at two levels. The pure readers get rows that
// ReadLivingReply parses from recorded fixture replies. The intraday and history workers and
// BuildDDXCard run against a FixtureServer that init rebuilds before every test. Sink receives
// what the intraday worker posts, counting each message kind so the totals can be compared once a
// QTRY wait has passed. kMoutai is the query every route here is keyed on, through LivingTarget,
// for SH600519.
QList<QStringList> rowsOf(const QString &request, const QString &fixture)
{
    return ReadLivingReply(BundledRequest(request), fixtureText(fixture)).rows;
}

// What the intraday worker posts: "message/wParam" counts, the first line of each kind kept.
class Sink : public QObject
{
public:
    // Keyed "section/N" or "stock/N", with N taken from the message's wParam; each value is how
    // many messages of that kind arrived.
    QMap<QString, int> counts;
    // One line per key, taken from that key's first TChartPoint and formatted as key, value to two
    // decimals, then text, e.g. "section/0 1680.00 09:30".
    QStringList firsts;
    // Overwritten by every TDDXRankText record, so it holds the last names sent.
    QString names;

protected:
    bool event(QEvent *e) override
    {
        const int type = int(e->type());
        // Every other event type falls through to QObject::event, so the object's ordinary Qt
        // events still work.
        if (type != WM_DDX_SECTION && type != WM_DDX_STOCK)
            return QObject::event(e);
        auto *m = static_cast<TMessageEvent *>(e);
        const QString key =
            QStringLiteral("%1/%2").arg(type == WM_DDX_SECTION ? "section" : "stock").arg(m->WParam);
        // This is checked before the count is bumped further down, so only a key's first message
        // can add a line.
        if (!counts.contains(key)) {
            // A message of a known kind without a TChartPoint is still counted but adds no line.
            if (const auto *p = m->Record<TChartPoint>())
                firsts
                    << QStringLiteral("%1 %2 %3").arg(key, QString::number(p->Value, 'f', 2), p->Text.text());
        }
        if (const auto *t = m->Record<TDDXRankText>())
            names = t->Text;
        ++counts[key];
        // Returning true marks the event as handled.
        return true;
    }
};

// The secid that FlowSecid gives for "SH600519": market prefix 1 plus the six digits.
const QHash<QString, QString> kMoutai{{QStringLiteral("secid"), QStringLiteral("1.600519")}};

} // namespace

class TestFlowStock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void secids_data();
    void secids();
    void intradayReaders();
    void historyDays();
    void card();
    void intradayFromLivingFlow();
    void historyFromLivingFlow();
    void cardFromLivingFlow();
    void cardFallsBackToPart();

private:
    std::unique_ptr<FixtureServer> m_server;
};

void TestFlowStock::init()
{
    // A fresh server for each test, so routes and request counts from an earlier test do not carry
    // over.
    m_server = std::make_unique<FixtureServer>();
    QVERIFY(m_server->start());
    useServer(*m_server, false);
}

// An SH code gives prefix "1." and an SZ code gives "0.", in either letter case. Other markets,
// codes without exactly six digits, and codes with non-digits or query characters all give an
// empty string.
void TestFlowStock::secids_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("secid");
    QTest::newRow("Shanghai") << "SH600519"
                              << "1.600519";
    QTest::newRow("Shenzhen") << "SZ000001"
                              << "0.000001";
    QTest::newRow("lower case") << "sz300750"
                                << "0.300750";
    QTest::newRow("other market") << "HK000700"
                                  << "";
    QTest::newRow("short") << "SH6005"
                           << "";
    QTest::newRow("not digits") << "SH60051x"
                                << "";
    QTest::newRow("query text") << "SH&fs=1"
                                << "";
}

void TestFlowStock::secids()
{
    QFETCH(QString, code);
    QTEST(FlowSecid(code), "secid");
}

void TestFlowStock::intradayReaders()
{
    const QList<QStringList> flow =
        rowsOf("eastmoney.stock_flow_minute", "eastmoney_push2/stock_flow_minute.json");
    // One main point per minute, so 240 points for the fixture's 240 minutes.
    const auto main = FlowMainPoints(flow);
    QCOMPARE(int(main.size()), 240);
    QCOMPARE(main[1].line, 1);
    QCOMPARE(main[1].value, 221.36); // yuan to 万
    const auto orders = FlowOrderPoints(flow);
    // Four points per minute, one per order size, so 240 × 4 = 960. Indexes 4 to 7 are therefore
    // the second minute, 09:32, from super-large down to small.
    QCOMPARE(int(orders.size()), 960);
    QCOMPARE(orders[4].line, 0);
    QCOMPARE(orders[4].text, QString("09:32"));
    QCOMPARE(orders[4].value, 154.95);  // super-large first
    QCOMPARE(orders[7].value, -132.81); // small last
    // The price trend has one point more than the flow, starting at 09:30.
    const auto prices = FlowPricePoints(rowsOf("eastmoney.trends", "eastmoney_push2/stock_trends.json"));
    QCOMPARE(int(prices.size()), 241);
    QCOMPARE(prices[0].text, QString("09:30"));
    QCOMPARE(prices[0].value, 1680.0);
    // A minute missing one order size is left out whole; "-" is no point, not a zero.
    const QList<QStringList> gaps = {{"2024-01-05 09:31", "1", "1", "2", "3", "4"},
                                     {"2024-01-05 09:32", "-", "1", "", "3", "4"},
                                     {"2024-01-05 09:33", "2"}};
    // Only the first row has all four sizes, which gives 4 order points. Main points come from the
    // first and third rows, whose second field is a number; the second row's "-" gives none.
    QCOMPARE(int(FlowOrderPoints(gaps).size()), 4);
    QCOMPARE(int(FlowMainPoints(gaps).size()), 2);
}

void TestFlowStock::historyDays()
{
    // Called with 30, it keeps the last 30 days, oldest first, so back() is the newest day.
    const auto days =
        FlowHistoryDays(rowsOf("eastmoney.stock_flow_day", "eastmoney_push2/stock_flow_day.json"), 30);
    QCOMPARE(int(days.size()), 30);
    QCOMPARE(days.back().date, QString("20240105"));
    QCOMPARE(days.back().price, 1638.44);
    QCOMPARE(days.back().ddx, 23954.61);
    QCOMPARE(days.back().ddy, 15570.50);
    // The label starts with date, close, change and main net inflow; the super-large figure comes
    // after a '#'.
    QVERIFY(days.back().label.startsWith("2024-01-05 收盘价：1638.44 涨跌幅：-0.87% 主力净流入：23954.61万"));
    QVERIFY(days.back().label.contains("#超大单：15570.50万"));
    // The suspended day (all "-") is not a day of zeros.
    for (const DdxHistoryDay &d : days)
        QVERIFY(d.date != "20231218");
}

void TestFlowStock::card()
{
    const auto rows = rowsOf("eastmoney.stock_flow_day", "eastmoney_push2/stock_flow_day.json");
    // The angle brackets in the name check that the card escapes its HTML.
    const std::optional<QString> html = FlowCardFromRows(rows, "SH600519", "贵州<茅台>");
    QVERIFY(html);
    QVERIFY(html->contains("名称:贵州&lt;茅台&gt;"));
    QVERIFY(html->contains("2024-01-05 主力净流入:23954.61万"));
    QVERIFY(html->contains("5日主力净流入:"));
    // A day whose only value is "-" yields no card at all, rather than a card of zeros.
    QVERIFY(!FlowCardFromRows({{"2024-01-05", "-"}}, "SH600519", "x"));
}

void TestFlowStock::intradayFromLivingFlow()
{
    m_server->route(LivingTarget("eastmoney.stock_flow_minute", kMoutai),
                    fixtureReply("eastmoney_push2/stock_flow_minute.json"));
    m_server->route(LivingTarget("eastmoney.trends", kMoutai),
                    fixtureReply("eastmoney_push2/stock_trends.json"));
    Sink sink;
    StartOneShot<TDDXDataThread>(&sink, QStringLiteral("SH600519"), 3);
    // Waiting on the single stock/5 message and then reading the other counts at once assumes that
    // message arrives after all the points.
    QTRY_COMPARE(sink.counts.value("stock/5"), 1);
    QCOMPARE(sink.names, FlowIntradayNames());
    // 241 price points on section/0, 240 main points on section/1, and 240 points for each of the
    // four order sizes on stock/0 to stock/3.
    QCOMPARE(sink.counts.value("section/0"), 241);
    QCOMPARE(sink.counts.value("section/1"), 240);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(sink.counts.value(QStringLiteral("stock/%1").arg(k)), 240);
    QVERIFY(sink.firsts.contains("section/0 1680.00 09:30"));
    // Only the two routed flow requests reach the server.
    QCOMPARE(m_server->requests().size(), 2); // neither Sina nor the DDX site
}

void TestFlowStock::historyFromLivingFlow()
{
    m_server->route(LivingTarget("eastmoney.stock_flow_day", kMoutai),
                    fixtureReply("eastmoney_push2/stock_flow_day.json"));
    QStringList seen;
    QString names;
    // The callback runs once per day, so seen collects the dates in the order they are delivered.
    StartOneShot<TDDXStockDataThread>(QStringLiteral("SH600519"), [&](const TDDXStockDataThread &day) {
        seen << day.FDate;
        names = day.FNames;
        return true;
    });
    QTRY_COMPARE(seen.size(), 30);
    QCOMPARE(seen.back(), QString("20240105"));
    QCOMPARE(names, FlowHistoryNames());
}

void TestFlowStock::cardFromLivingFlow()
{
    // Cleared and refilled, so the card's name can only come from this one entry.
    StockNames().Clear();
    StockNames().Append(QStringList{"SH600519=贵州茅台"});
    m_server->route(LivingTarget("eastmoney.stock_flow_day", kMoutai),
                    fixtureReply("eastmoney_push2/stock_flow_day.json"));
    // The price passed in matches the fixture's last close.
    const std::optional<QString> html = BuildDDXCard("SH600519", "1638.44");
    QVERIFY(html);
    QVERIFY(html->contains("名称:贵州茅台"));
    QVERIFY(html->contains("主力净流入:23954.61万"));
}

void TestFlowStock::cardFallsBackToPart()
{
    // The living flow refuses (404 here); the DDX site's card answers.
    m_server->route(DDXCardPath("SH600519").toUtf8(), FixtureReply{.body = "请稍后再试"});
    const std::optional<QString> html = BuildDDXCard("SH600519", QString());
    QCOMPARE(html, std::optional<QString>(QString("请稍后再试")));
    // One refused living request plus the card request.
    QCOMPARE(m_server->requests().size(), 2);
}

QTEST_GUILESS_MAIN(TestFlowStock)
#include "test_flow_stock.moc"
