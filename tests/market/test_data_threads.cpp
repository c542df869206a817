// The market-data workers against the fixture server: what they request and what they post.
#include "config.h"
#include "data_row.h"
#include "data_test_support.h"
#include "finance_table.h"
#include "fixture_server.h"
#include "living_sources.h"
#include "market_living.h"
#include "messages.h"
#include "search_sources.h"
#include "trade_list.h"
#include "trade_threads.h"

#include <QtTest>

using namespace data_test;

namespace
{

// Collects what the workers post, one line per row: "kind/request/Col1|Col2|...|Col12" (trailing
// empty columns left out); the end of a list's rows apart, as "kind/request".
class Sink : public QObject
{
public:
    // One entry per posted row, in arrival order, as "kind/request/columns".
    QStringList got;
    // One entry per end-of-list post, as "kind/request", kept apart so the row counts stay exact.
    QStringList done;

protected:
    // Worker posts arrive as custom events of type WM_DATA_RESULT. Every other event goes on to
    // QObject::event, so normal Qt handling still works.
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_DATA_RESULT)
            return QObject::event(e);
        const auto *m = static_cast<TMessageEvent *>(e);
        // The row rides in the event's record; WParam tells what kind of post it is.
        const auto *row = m->Record<TDataRow>();
        // The end-of-list post carries the list's kind in Col(1), since its WParam holds the
        // marker instead.
        if (m->WParam == kListDoneKind) {
            done << QStringLiteral("%1/%2").arg(row->Col(1)).arg(row->Request);
            return true;
        }
        QStringList cols;
        // All twelve columns are read and trailing empties dropped. A ten-column row then needs no
        // trailing bars, while an empty middle column stays as "||".
        for (int i = 1; i <= 12; ++i)
            cols << row->Col(i);
        while (!cols.isEmpty() && cols.last().isEmpty())
            cols.removeLast();
        // WParam gives the list's kind, such as 9 for a dragon-tiger row, and Request gives the
        // number the test passed to StartOneShot.
        got << QStringLiteral("%1/%2/%3").arg(m->WParam).arg(row->Request).arg(cols.join(QLatin1Char('|')));
        return true;
    }
};

// Returns the target (path and query) of each request the server recorded, in the order the server
// kept them, as text.
QStringList targetsOf(const FixtureServer &srv)
{
    QStringList targets;
    for (const RecordedRequest &r : srv.requests())
        targets << QString::fromUtf8(r.target);
    return targets;
}

// A reply with the fixture as its body and every other FixtureReply field left at its default.
FixtureReply reply(const QString &fixture)
{
    return FixtureReply{.body = fixtureBytes(fixture)};
}

// The target the seat worker asks for, built like SeatListAddress but without the base, so routes
// and recorded targets line up with it.
QByteArray seatTarget(const char *group, const char *side, int days)
{
    return QByteArray("/stock/longhubang/") + group +
           "_ajax.php?callback=jsonp1342538668547&_=1342538668546&type=" + side +
           "&day=" + QByteArray::number(days);
}

} // namespace

// Each test gets its own fixture server and sink from init, starts a worker with StartOneShot, and
// waits with QTRY_COMPARE while the event loop delivers the posts. It then checks both the rows
// posted and the targets requested.
class TestDataThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tradeLists_data();
    void tradeLists();
    void seatsOfBothGroups_data();
    void seatsOfBothGroups();
    void rankings_data();
    void rankings();
    void marginOfOneDay();
    void marginHistoryPostsTheKindPassedIn();
    void branchHistoryAsksByNameAndListsRows();
    void emptyRepliesPostNothing();
    void goneReceiverGetsNothing();
    void livingSourceFirst_data();
    void livingSourceFirst();
    void livingLists_data();
    void livingLists();
    void searchSeatsAskForTheStockAlone();

private:
    // Recreated for every test function by init, so no route or recorded request carries over
    // between tests.
    std::unique_ptr<FixtureServer> m_srv;
    std::unique_ptr<Sink> m_sink;
};

// Qt Test runs this before each test function, so each test starts with a fresh server, a fresh
// sink and this configuration. Some tests later install a configuration of their own.
void TestDataThreads::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    for (Service s : {Service::NeteaseMarketData, Service::Ifeng, Service::Jqka10, Service::Hexun})
        c.setServiceBase(s, m_srv->baseUrl());
    // The Parts' services first: their requests go out exactly as they always did.
    c.setSourceOrder("MarketData", {"netease", "eastmoney"});
    c.setSourceOrder("Seats", {"ifeng", "eastmoney"});
    c.setSourceOrder("Margin", {"10jqka", "eastmoney"});
    c.setSourceOrder("Rankings", {"hexun", "eastmoney"});
    c.setSourceOrder("Branch", {"10jqka", "eastmoney"});
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // Where a Part's service fails, the data centre is asked next: here, never the real one.
    QVERIFY(PointDataCentreAt(m_srv->baseUrl()));
    m_sink = std::make_unique<Sink>();
}

// Qt Test runs this after each test function. The sink goes before the server, and init builds
// both anew.
void TestDataThreads::cleanup()
{
    UseBundledSources();
    m_sink.reset();
    m_srv.reset();
}

// index picks the list as in the readers' test, but the kind posted differs from it: 9, 11 and 10
// for indexes 1, 2 and 3. Every row carries request 5. The third dragon-tiger row has lost its
// trailing empty field, because Sink drops trailing empty columns.
void TestDataThreads::tradeLists_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("dragon-tiger posts 9")
        << 1 << "/hs/marketdata/service/lhb.php"
        << "netease_data/lhb.js"
        << QStringList{
               "9/5/600000|浦发银行|2012-07-16|9.35|10.00|日涨幅偏离值达7%的证券|1235|12.5|56789|买入",
               "9/5/000001|平安银行|2012-07-15|15.2|-10.00|日跌幅偏离值达7%的证券|1235|3|0|卖出",
               "9/5/600036|招商银行|2012-07-14|11.02|0.00|连续三个交易日|0||3"};
    QTest::newRow("insider trades post 11 with twelve columns")
        << 2 << "/hs/marketdata/service/nbjy.php"
        << "netease_data/nbjy.js"
        << QStringList{
               "11/5/600519|贵州茅台|2012-07-10|张三|1501|201.46|302190|竞价交易|12000|本人|董事|2012-07-12",
               "11/5/000002|万科A|2012-07-09|李四|-200|8.50|-1700|竞价交易|800|配偶|监事|2012-07-11"};
    QTest::newRow("block trades post 10")
        << 3 << "/hs/marketdata/service/dzjy.php"
        << "netease_data/dzjy.js"
        << QStringList{"10/5/601318|中国平安|2012-07-16|300001|35.13|36.00|-2.40|1053.75|"
                       "中信证券股份有限公司上海溧阳路证券营业部|机构专用"};
}

void TestDataThreads::tradeLists()
{
    QFETCH(int, index);
    QFETCH(QString, path);
    QFETCH(QString, fixture);
    QFETCH(QStringList, rows);
    m_srv->route(path.toUtf8(), reply(fixture));
    const QString query = TradeQueryByDates(QDate(2012, 7, 14), QDate(2012, 7, 16));
    // StartOneShot gets the receiver, the request number 5, the query and the list index.
    StartOneShot<TTradeThread>(m_sink.get(), 5, query, index);
    // QTRY_COMPARE keeps the event loop running until the count matches or it times out; the exact
    // rows are compared only after that.
    QTRY_COMPARE(m_sink->got.size(), rows.size());
    QCOMPARE(m_sink->got, rows);
    // After the rows, the end of the list.
    QTRY_COMPARE(m_sink->done.size(), 1);
    // The end marker carries the same request number, 5, as the rows.
    QVERIFY(m_sink->done.at(0).endsWith(QLatin1String("/5")));
    const QStringList targets = targetsOf(*m_srv);
    // A single request went out for the whole list, for page 0, with the date query
    // TradeQueryByDates built.
    QCOMPARE(targets.size(), 1);
    QVERIFY2(
        targets.at(0).startsWith(path + "?host=" + path + "&page=0&query=start:2012-07-14;end:2012-07-16&"),
        qPrintable(targets.at(0)));
}

// buy 1 asks for the buy side and 2 for the sell side, and the posted kind equals it. Rows of the
// institution group come before those of the hot-money group.
void TestDataThreads::seatsOfBothGroups_data()
{
    QTest::addColumn<int>("buy");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("buy side") << 1
                              << QStringList{
                                     "1/2/2012-07-16|600000|浦发银行|9.35|5012.3|0|5012.3|2.15|机构",
                                     "1/2/2012-07-13|000001|平安银行|15.2|812|12|800|-1.2|机构",
                                     "1/2/2012-07-15|002230|科大讯飞|25.1|3001|100|2901|10.01|敢死队"};
    QTest::newRow("sell side") << 2
                               << QStringList{
                                      "2/2/2012-07-12|600519|贵州茅台|210|0|9000|-9000|-3.2|机构",
                                      "2/2/2012-07-16|300059|东方财富|12.3|10|2100|-2090|-9.98|敢死队"};
}

void TestDataThreads::seatsOfBothGroups()
{
    QFETCH(int, buy);
    QFETCH(QStringList, rows);
    // All four group and side fixtures are routed, so a request for the wrong side would still get
    // an answer and would show up in the targets check.
    for (const char *group : {"jgzz", "gsdzz"})
        for (const char *side : {"buy", "sell"})
            m_srv->route(
                seatTarget(group, side, 10),
                reply(QStringLiteral("ifeng/%1_%2.js").arg(QLatin1String(group), QLatin1String(side))));
    // Request 2, side 1, and 10 days, which reach the target as day=10.
    StartOneShot<TTradeSearchThread>(m_sink.get(), 2, buy, 10);
    QTRY_COMPARE(m_sink->got.size(), rows.size());
    QCOMPARE(m_sink->got, rows);
    const char *side = buy == 1 ? "buy" : "sell";
    // Only the chosen side is asked: institutions first, then hot money.
    QCOMPARE(targetsOf(*m_srv), QStringList({QString::fromUtf8(seatTarget("jgzz", side, 10)),
                                             QString::fromUtf8(seatTarget("gsdzz", side, 10))}));
}

// buy -1 asks for the stock ranking. 0 and 1 ask for the branch ranking ordered by activity or by
// capital, passed on as the order parameter. The kind posted equals index, and the request is 3.
void TestDataThreads::rankings_data()
{
    QTest::addColumn<int>("buy");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("stocks of the quarter")
        << -1 << 4 << "/SelfRanking.aspx" << QStringList{"4/3/1|600036|招商银行|9|1|2|3"};
    // The branch name is cut to 50 bytes in GBK.
    QTest::newRow("branches by activity, month")
        << 0 << 6 << "/agencyRanking.aspx?order=0"
        << QStringList{
               "6/3/1|华泰证券股份有限公司深圳益田路荣超商务中心证券营业|31|52000|48000|4000|80000123",
               "6/3/2|中信证券股份有限公司上海溧阳路证券营业部|22|31000|20000|11000|80000456"};
    QTest::newRow("branches by capital, year")
        << 1 << 8 << "/agencyRanking.aspx?order=1"
        << QStringList{"8/3/1|中国银河证券股份有限公司绍兴证券营业部|99|7|8|9|80000999"};
}

void TestDataThreads::rankings()
{
    QFETCH(int, buy);
    QFETCH(int, index);
    QFETCH(QString, target);
    QFETCH(QStringList, rows);
    // The branch requests carry "?order=…" yet still get the page routed for the bare path.
    m_srv->route("/SelfRanking.aspx", reply("hexun/self_ranking.html"));
    m_srv->route("/agencyRanking.aspx", reply("hexun/agency_ranking.html"));
    StartOneShot<TTradeStockThread>(m_sink.get(), 3, buy, index);
    QTRY_COMPARE(m_sink->got.size(), rows.size());
    QCOMPARE(m_sink->got, rows);
    // Exactly one request went out, to the expected target.
    QCOMPARE(targetsOf(*m_srv), QStringList{target});
}

// TFinanceThread gets the full day address from FinanceDayAddress. It posts kind 12 with request
// 8, with the same nine cells per row as ReadFinanceTables. The route's leading "//" matches that
// address's double slash.
void TestDataThreads::marginOfOneDay()
{
    m_srv->route("//datacenter/Trade/Profit/?stype=time&starttime=2012-07-16",
                 reply("10jqka/margin_day.html"));
    StartOneShot<TFinanceThread>(m_sink.get(), 8, FinanceDayAddress(QDate(2012, 7, 16)));
    QTRY_COMPARE(m_sink->got.size(), 3);
    QCOMPARE(m_sink->got, QStringList({"12/8/000001|平安银行|52.1|3.2|2.9|1.1|5000|800|700",
                                       "12/8/000002|万科A|40.5|2.1|2.5|0.8|4000|600|650",
                                       "12/8/600000|浦发银行|27.3|3.1|2.9|0.5|12000|3000|2800"}));
}

void TestDataThreads::marginHistoryPostsTheKindPassedIn()
{
    m_srv->route("//datacenter/Trade/Profit/?stype=code&stock=600000&sort=desc&value=tradedate",
                 reply("10jqka/margin_600000.html"));
    // kind goes in both as the request number and as the last argument. The rows come back as
    // "13/13/…" and "14/14/…", so the kind posted is the one passed in. got is cleared so that
    // each pass counts its own three rows.
    for (int kind : {13, 14}) {
        m_sink->got.clear();
        StartOneShot<TFinance2Thread>(m_sink.get(), kind, QStringLiteral("600000"), kind);
        QTRY_COMPARE(m_sink->got.size(), 3);
        QCOMPARE(m_sink->got.at(0),
                 QStringLiteral("%1/%1/2012-07-16|2735.12|310.5|298.1|12000|3000").arg(kind));
        QCOMPARE(m_sink->got.at(2),
                 QStringLiteral("%1/%1/2012-07-12|2744.12|350.2|322|10500|2100").arg(kind));
    }
}

void TestDataThreads::branchHistoryAsksByNameAndListsRows()
{
    const QString branch = QStringLiteral("国信 泰然九路");
    // Built the way DepartmentAddress builds it, from GBK bytes percent-encoded, so the worker's
    // recorded target can be compared with it byte for byte.
    const QByteArray target =
        "//datacenter/Trade/Longhu/?stype=organ&organ=" + QByteArray(ToGbk(branch)).toPercentEncoding();
    m_srv->route(target, reply("10jqka/longhu_organ.html"));
    // Posts kind 14, with the date third, under request 6.
    StartOneShot<TDepartmentThread>(m_sink.get(), 6, branch);
    QTRY_COMPARE(m_sink->got.size(), 3);
    QCOMPARE(m_sink->got.at(0),
             QStringLiteral("14/6/600000|浦发银行|2012-07-16|9.35|10.00|5012.3|0|5012.3|日涨幅偏离值达7%"));
    QCOMPARE(targetsOf(*m_srv), QStringList{QString::fromLatin1(target)});
}

void TestDataThreads::emptyRepliesPostNothing()
{
    // A fallback with an empty body answers every target.
    m_srv->setFallback(FixtureReply{});
    StartOneShot<TTradeThread>(m_sink.get(), 1, TradeQueryByCode("600000"), 1);
    StartOneShot<TTradeSearchThread>(m_sink.get(), 1, 1, 5);
    StartOneShot<TTradeStockThread>(m_sink.get(), 1, -1, 3);
    StartOneShot<TFinanceThread>(m_sink.get(), 1, FinanceDayAddress(QDate(2012, 7, 16)));
    StartOneShot<TFinance2Thread>(m_sink.get(), 1, QStringLiteral("600000"), 13);
    StartOneShot<TDepartmentThread>(m_sink.get(), 1, QStringLiteral("国信"));
    // Seven requests come from six workers, because the seat worker asks for both groups. Waiting
    // on the server shows every worker had its answer.
    QVERIFY(m_srv->waitForRequests(7, 5000));
    // Posts travel through the event loop, so the short wait lets any late post arrive before
    // checking that none came.
    QTest::qWait(200);
    QVERIFY(m_sink->got.isEmpty());
}

void TestDataThreads::goneReceiverGetsNothing()
{
    // The delay keeps the request in flight while the receiver is deleted.
    m_srv->route("/SelfRanking.aspx",
                 FixtureReply{.body = fixtureBytes("hexun/self_ranking.html"), .delayMs = 200});
    auto *gone = new Sink;
    // The QPointer turns null once the worker object is deleted, which the test takes as the
    // worker being done.
    QPointer<TTradeStockThread> w = StartOneShot<TTradeStockThread>(gone, 1, -1, 3);
    delete gone;
    // A new receiver, likely at the freed address: a post meant for the old one must not reach it.
    auto next = std::make_unique<Sink>();
    QVERIFY(m_srv->waitForRequests(1, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QCoreApplication::processEvents(); // a post to the deleted receiver would crash here
    QCOMPARE(next->got, QStringList());
    // The same answer to a receiver that stays brings rows.
    QPointer<TTradeStockThread> again = StartOneShot<TTradeStockThread>(next.get(), 1, -1, 3);
    QTRY_VERIFY_WITH_TIMEOUT(again.isNull(), 10000);
    QCoreApplication::processEvents();
    QVERIFY(!next->got.isEmpty());
}

// page is the data-centre target with %1 for the page number. Rows from the data centre keep kind
// 9 and request 5, as the older source's rows do, and empty fields stay as empty columns.
void TestDataThreads::livingSourceFirst_data()
{
    QTest::addColumn<bool>("livingAnswers");
    QTest::addColumn<bool>("partAnswers");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("targets");
    const QString page = QStringLiteral(
        "/api/data/v1/get?reportName=RPT_DAILYBILLBOARD_DETAILSNEW&columns=SECURITY_CODE,SECURITY_NAME_ABBR,"
        "TRADE_DATE,CLOSE_PRICE,CHANGE_RATE,EXPLANATION,TURNOVERRATE,ACCUM_AMOUNT,EXPLAIN,BILLBOARD_NET_AMT,"
        "BILLBOARD_BUY_AMT,BILLBOARD_SELL_AMT&filter=(TRADE_DATE%3E='2026-09-01')(TRADE_DATE%3C='2026-09-24')"
        "&pageNumber=%1&pageSize=500&sortColumns=TRADE_DATE,SECURITY_CODE&sortTypes=-1,1&source=WEB&client="
        "WEB");
    const QStringList living{
        "9/5/000504|南华生物|2026-09-24|13.73|7.60|日振幅值达到15%的前5只证券||35.00|152509|"
        "2家机构买入，成功率42.58%",
        "9/5/200505|京粮B|2026-09-24|||B股", "9/5/600000|浦发银行|2026-09-24|10.50|||||2500"};
    // The reply says three pages: each is asked for, its rows listed as it arrives.
    QTest::newRow("the data centre answers")
        << true << false << living + living + living
        << QStringList{"dc " + page.arg(1), "dc " + page.arg(2), "dc " + page.arg(3)};
    // The data centre is asked for page 1 and fails; then the Part's script is asked, and its rows
    // are posted.
    QTest::newRow("a dead data centre falls through to NetEase")
        << false << true
        << QStringList{"9/5/"
                       "600000|浦发银行|2012-07-16|9.35|10.00|日涨幅偏离值达7%的证券|1235|12.5|56789|买入",
                       "9/5/000001|平安银行|2012-07-15|15.2|-10.00|日跌幅偏离值达7%的证券|1235|3|0|卖出",
                       "9/5/600036|招商银行|2012-07-14|11.02|0.00|连续三个交易日|0||3"}
        << QStringList{"dc " + page.arg(1), "part /hs/marketdata/service/lhb.php"};
    // When both fail, a single row of kind 99 names each source with its HTTP status, the data
    // centre first, in column six.
    QTest::newRow("every source failing says so in one row")
        << false << false << QStringList{"99/5/|||||数据源无响应: eastmoney (HTTP 404), netease (HTTP 404)"}
        << QStringList{"dc " + page.arg(1), "part /hs/marketdata/service/lhb.php"};
}

void TestDataThreads::livingSourceFirst()
{
    QFETCH(bool, livingAnswers);
    QFETCH(bool, partAnswers);
    FixtureServer dc;
    QVERIFY(dc.start());
    TarselConfig c;
    // Only the Part's base is set and no source order is given, so the data centre is tried first.
    c.setServiceBase(Service::NeteaseMarketData, m_srv->baseUrl());
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c); // a fresh configuration: the living source first
    // The user's copy of the sources file points the data centre at the fixture server.
    QVERIFY(PointDataCentreAt(dc.baseUrl()));
    // Unrouted paths fail, and the failure row reports them as HTTP 404.
    if (livingAnswers)
        dc.route("/api/data/v1/get", reply("eastmoney_datacenter/billboard.json"));
    if (partAnswers)
        m_srv->route("/hs/marketdata/service/lhb.php", reply("netease_data/lhb.js"));

    // List 1, the dragon-tiger list, under request 5; the dates become the bounds of the
    // data-centre filter.
    StartOneShot<TTradeThread>(m_sink.get(), 5, TradeQueryByDates(QDate(2026, 9, 1), QDate(2026, 9, 24)), 1);
    QFETCH(QStringList, rows);
    QTRY_COMPARE(m_sink->got.size(), rows.size());
    QCOMPARE(m_sink->got, rows);
    QStringList targets;
    for (const RecordedRequest &r : dc.requests())
        targets << QString("dc " + QString::fromUtf8(r.target));
    // Part targets keep only the path before '?', so the long field list need not be spelled out.
    for (const QString &t : targetsOf(*m_srv))
        targets << QString("part " + t.section(QLatin1Char('?'), 0, 0));
    // QTEST compares with the current row's "targets" column without a QFETCH.
    QTEST(targets, "targets");
    // Every data-centre request must carry this Referer.
    for (const RecordedRequest &r : dc.requests())
        QCOMPARE(r.header("Referer"), QByteArray("https://data.eastmoney.com/"));
}

// list picks the worker: seats, stock ranking, branch history or margin of one day. The kinds
// posted are 1, 4, 14 and 12, the same kinds as in the older sources' tests above.
void TestDataThreads::livingLists_data()
{
    QTest::addColumn<int>("list"); // 0 seats, 1 stock ranking, 2 branch history, 3 margin of a day
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("asked"); // a part of the last request's target
    QTest::newRow("seats: no institutions, then the named branches summed")
        << 0 << "hotmoney_buy.json"
        << QStringList{"1/2/2026-09-24|000504|南华生物|13.73|1222.00|130.00|1092.00|7.60|敢死队",
                       "1/2/2026-09-23|600000|浦发银行|10.50|300.00|50.00|250.00|-2.10|敢死队"}
        << "reportName=RPT_BILLBOARD_DAILYDETAILSBUY&columns=ALL&filter=(TRADE_DATE%3E='";
    QTest::newRow("stock ranking of the quarter, ranked")
        << 1 << "stock_rank.json"
        << QStringList{"4/3/1|000504|南华生物|7|93440.34|81732.46|11707.88",
                       "4/3/2|600000|浦发银行|3|1000.00|3500.00|-2500.00"}
        << "reportName=RPT_BILLBOARD_TRADEALL&columns=ALL&filter=(STATISTICS_CYCLE=%2202%22)";
    QTest::newRow("a branch's history by its whole name")
        << 2 << "branch_history.json"
        << QStringList{"14/6/"
                       "000504|南华生物|2026-09-24||7.60|812.00|130.00|682.00|日振幅值达到15%的前5只证券",
                       "14/6/600000|浦发银行|2026-09-20||-2.50||250.00|-250.00|日跌幅偏离值达到7%的证券"}
        << "filter=(OPERATEDEPT_NAME=%22%E5%9B%BD%E4%BF%A1%E8%AF%81%E5%88%B8";
    QTest::newRow("margin of one day")
        << 3 << "margin_day.json"
        << QStringList{"12/8/600519|贵州茅台|18650322113|612030405|598001201|120301523|75400|3200|4100",
                       "12/8/000001|平安银行|5211034022|301223100|288910022|||120300|99000"}
        << "reportName=RPTA_WEB_RZRQ_GGMX&columns=ALL&filter=(DATE='2026-09-24')";
}

// Each case routes one data-centre fixture, starts one worker and checks the rows, then checks
// part of the last data-centre target.
void TestDataThreads::livingLists()
{
    QFETCH(int, list);
    QFETCH(QString, fixture);
    FixtureServer dc;
    QVERIFY(dc.start());
    TarselConfig c;
    for (Service s : {Service::Ifeng, Service::Jqka10, Service::Hexun})
        c.setServiceBase(s, m_srv->baseUrl()); // never asked: the data centre answers first
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    QVERIFY(PointDataCentreAt(dc.baseUrl()));
    dc.route("/api/data/v1/get", reply("eastmoney_datacenter/" + fixture));
    if (list == 0) {
        // The institutions' request of the same days has nothing.
        const std::shared_ptr<const LivingSources> sources = LivingSources::Current();
        // LivingRequestAddress, given the current sources, the five-day range and page 1, yields
        // the target the worker asks for its five days, so this route answers exactly that
        // request.
        const QString target =
            LivingRequestAddress(*sources->Request("eastmoney.institutions_buy"), QString(),
                                 {{"date_from", LastDaysRange(5).value("date_from")},
                                  {"date_to", LastDaysRange(5).value("date_to")},
                                  {"page", "1"}});
        dc.route(target.toUtf8(), reply("eastmoney_datacenter/no_rows.json"));
        StartOneShot<TTradeSearchThread>(m_sink.get(), 2, 1, 5);
    } else if (list == 1) {
        StartOneShot<TTradeStockThread>(m_sink.get(), 3, -1, 4);
    } else if (list == 2) {
        StartOneShot<TDepartmentThread>(m_sink.get(), 6,
                                        QStringLiteral("国信证券股份有限公司深圳泰然九路证券营业部"));
    } else {
        StartOneShot<TFinanceThread>(m_sink.get(), 8, FinanceDayAddress(QDate(2026, 9, 24)));
    }
    QFETCH(QStringList, rows);
    QTRY_COMPARE(m_sink->got.size(), rows.size());
    QCOMPARE(m_sink->got, rows);
    QFETCH(QString, asked);
    // Only the last data-centre request is checked against asked.
    QVERIFY(!dc.requests().isEmpty());
    const QString last = QString::fromUtf8(dc.requests().last().target);
    QVERIFY2(last.contains(asked), qPrintable(last));
    // The older services, though configured, were never asked.
    QVERIFY(targetsOf(*m_srv).isEmpty());
}

// Calls the search sources directly, without a worker. Each seat list for one stock asks the data
// centre with a filter on that code.
void TestDataThreads::searchSeatsAskForTheStockAlone()
{
    FixtureServer dc;
    QVERIFY(dc.start());
    TarselConfig c;
    c.setServiceBase(Service::Ifeng, m_srv->baseUrl());
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    QVERIFY(PointDataCentreAt(dc.baseUrl()));
    dc.route("/api/data/v1/get", reply("eastmoney_datacenter/hotmoney_buy.json"));
    const SearchSources sources = DefaultSearchSources();
    const SourceLines hot = sources.seatList("gsdzz", "buy", 30, "000504");
    QCOMPARE(hot.failure, QString());
    QCOMPARE(hot.value.size(), 2); // the reply's lines; the search keeps those holding the code
    QVERIFY(sources.seatList("jgzz", "sell", 30, "000504").failure.isEmpty());
    QStringList reports;
    for (const RecordedRequest &r : dc.requests()) {
        const QString target = QString::fromUtf8(r.target);
        QVERIFY2(target.contains("filter=(SECURITY_CODE=%22000504%22)(TRADE_DATE%3E='"), qPrintable(target));
        reports << target.section("reportName=", 1).section('&', 0, 0);
    }
    // One request per call, in the order of the calls: the hot-money report first, then the
    // institutions'.
    QCOMPARE(reports, QStringList({"RPT_BILLBOARD_DAILYDETAILSBUY", "RPT_ORGANIZATION_TRADE_DETAILS"}));
    // The older seat service got no request.
    QVERIFY(targetsOf(*m_srv).isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, whose event loop the QTRY macros
// drive. The moc include serves the Q_OBJECT class declared here.
QTEST_GUILESS_MAIN(TestDataThreads)
#include "test_data_threads.moc"
