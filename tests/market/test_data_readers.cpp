// Readers of the market-data replies: NetEase lists, ifeng seats, 10jqka margin and branch pages,
// hexun rankings.
#include "config.h"
#include "data_cells.h"
#include "data_row.h"
#include "data_test_support.h"
#include "department_history.h"
#include "finance_table.h"
#include "margin_list.h"
#include "public_detail.h"
#include "seat_list.h"
#include "text_codec.h"
#include "trade_list.h"
#include "trade_ranking.h"

#include <QtTest>

using namespace data_test;

// Qt Test case for the reader and address functions on their own, with no worker and no network.
// Each reader gets fixture text from fixtureText, and its result is compared with the exact lines
// or rows expected, so a change in field order, rounding or trimming shows up here.
class TestDataReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void publicDetailPages_data();
    void publicDetailPages();
    void numberPatterns_data();
    void numberPatterns();
    void tradeLists_data();
    void tradeLists();
    void tradeListElementWithoutMemberEndsList();
    void tradeAddresses();
    void seatLists_data();
    void seatLists();
    void stockMargin();
    void financeTables();
    void financeTablesWithoutHeader();
    void rankings_data();
    void rankings();
    void departmentHistory();
    void departmentAddressEncodesTheName();
    void pagesWithoutHeaderGiveNoRows_data();
    void pagesWithoutHeaderGiveNoRows();
    void rowRecordCutsToCapacity();
};

// Every service base is set to the same unreachable local address, so the address builders give a
// fixed prefix that later comparisons spell out in full. install makes this the configuration the
// builders read.
void TestDataReaders::initTestCase()
{
    TarselConfig c;
    for (Service s : {Service::NeteaseMarketData, Service::Ifeng, Service::Jqka10, Service::Hexun})
        c.setServiceBase(s, QStringLiteral("http://127.0.0.1:1"));
    TarselConfig::install(c);
}

// The rows pin down how FormatTradeNumber rounds. Halves go away from zero: 2.5 gives "3" and
// -1234.5 gives "-1235". 1.005 still goes up to "1.01", though its double lies just under it. A
// negative that rounds to zero prints without its sign: -0.001 gives "0.00". 1e16 prints in full,
// with no exponent.
void TestDataReaders::numberPatterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("9.999 two decimals") << 9.999 << 2 << "10.00";
    QTest::newRow("-9.999 two decimals") << -9.999 << 2 << "-10.00";
    QTest::newRow("half a cent up") << 1.005 << 2 << "1.01";
    QTest::newRow("1234.5 whole") << 1234.5 << 0 << "1235";
    QTest::newRow("-1234.5 whole") << -1234.5 << 0 << "-1235";
    QTest::newRow("2.5 whole") << 2.5 << 0 << "3";
    QTest::newRow("small negative is 0") << -0.001 << 2 << "0.00";
    QTest::newRow("negative cents") << -0.05 << 2 << "-0.05";
    QTest::newRow("cents with a zero") << 3.07 << 2 << "3.07";
    QTest::newRow("huge") << 1e16 << 2 << "10000000000000000.00";
}

void TestDataReaders::numberPatterns()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(FormatTradeNumber(value, decimals), text);
}

// The kind column picks the list: 1 dragon-tiger, 2 insider trades, 3 block trades, as the
// fixtures show. Each expected line joins the fields with commas in the reader's order. A field
// the element lacks stays an empty slot, as in the third dragon-tiger line, whose trailing comma
// is part of the text.
void TestDataReaders::tradeLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("lines");
    // Numbers arrive as numbers or as numeric texts; both are read.
    QTest::newRow("dragon-tiger")
        << 1 << "netease_data/lhb.js"
        << QStringList{"600000,浦发银行,2012-07-16,9.35,10.00,日涨幅偏离值达7%的证券,1235,12.5,"
                       "56789,买入",
                       "000001,平安银行,2012-07-15,15.2,-10.00,日跌幅偏离值达7%的证券,1235,3,0,"
                       "卖出",
                       "600036,招商银行,2012-07-14,11.02,0.00,连续三个交易日,0,,3,"};
    // Insider lines carry twelve fields against ten in a dragon-tiger line, and they end with a
    // second date.
    QTest::newRow("insider")
        << 2 << "netease_data/nbjy.js"
        << QStringList{"600519,贵州茅台,2012-07-10,张三,1501,201.46,302190,竞价交易,12000,本人,董事,"
                       "2012-07-12",
                       "000002,万科A,2012-07-09,李四,-200,8.50,-1700,竞价交易,800,配偶,监事,2012-07-11"};
    // The second element lacks "DZJY11": the list ends before it.
    QTest::newRow("block trades") << 3 << "netease_data/dzjy.js"
                                  << QStringList{
                                         "601318,中国平安,2012-07-16,300001,35.13,36.00,-2.40,1053.75,"
                                         "中信证券股份有限公司上海溧阳路证券营业部,机构专用"};
    // A reply whose list member is not an array yields no lines at all, rather than an error.
    QTest::newRow("list is not an array") << 1 << "netease_data/no_list.js" << QStringList{};
}

// ReadTradeList gets the kind and the raw reply, callback wrapper included, and returns one
// comma-joined line per element.
void TestDataReaders::tradeLists()
{
    QFETCH(int, kind);
    QFETCH(QString, fixture);
    QFETCH(QStringList, lines);
    QCOMPARE(ReadTradeList(kind, fixtureText(fixture)), lines);
}

void TestDataReaders::tradeListElementWithoutMemberEndsList()
{
    // The first element holds only SYMBOL; the second carries a full set of members.
    const QString reply =
        QStringLiteral("cb({\"list\":[{\"SYMBOL\":\"1\"},{\"SYMBOL\":\"600000\",\"SNAME\":\"a\",\"TDATE\":"
                       "\"d\",\"TCLOSE\":\"1\","
                       "\"PCHG\":1,\"SMEBTSTOCK1\":\"r\",\"VOTURNOVER\":1,\"SCSTC27\":\"x\",\"VATURNOVER\":1,"
                       "\"SMEBTSTOCK11\":\"y\"}]})");
    // Reading stops at the first incomplete element, so the complete one after it is never reached
    // and the result is empty, not one line.
    QVERIFY(ReadTradeList(1, reply).isEmpty());
    // Empty text and an HTML error page hold no callback body, and both give nothing.
    QVERIFY(ReadTradeList(1, QString()).isEmpty());
    QVERIFY(ReadTradeList(1, QStringLiteral("<html>error</html>")).isEmpty());
    // Kind 4 is none of the known lists, so even a valid dragon-tiger reply gives nothing.
    QVERIFY(ReadTradeList(4, fixtureText("netease_data/lhb.js")).isEmpty());
}

// Dates become "start:…;end:…" and a code becomes "symbol:…". TradeListAddress joins the base, the
// script path, the path again as the host parameter, page 0, the query and the field list.
void TestDataReaders::tradeAddresses()
{
    QCOMPARE(TradeQueryByDates(QDate(2012, 7, 1), QDate(2012, 7, 16)),
             QStringLiteral("start:2012-07-01;end:2012-07-16"));
    QCOMPARE(TradeQueryByCode("600000"), QStringLiteral("symbol:600000"));
    const QString a = TradeListAddress(1, TradeQueryByCode("600000"));
    QVERIFY2(
        a.startsWith("http://127.0.0.1:1/hs/marketdata/service/lhb.php?host=/hs/marketdata/service/lhb.php"
                     "&page=0&query=symbol:600000&fields=NO,SYMBOL,"),
        qPrintable(a));
    // The address goes out as a valid address: no blank, brackets encoded.
    QVERIFY(a.contains("initData=%5Bobject%20Object%5D&callback=callback_1940704981&req=6120"));
    QVERIFY(TradeListAddress(2, "q").contains("/hs/marketdata/service/nbjy.php?"));
    // The block-trade kind asks sorted by publish date, newest first, with a count of 10000.
    QVERIFY(TradeListAddress(3, "q").contains("sort=PUBLISHDATE&order=desc&count=10000"));
    // Kind 0 has no script, so the address is an empty string.
    QVERIFY(TradeListAddress(0, "q").isEmpty());
}

// The group text names both the fixture file and the address script. Each line has nine fields,
// with the group's label last.
void TestDataReaders::seatLists_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("institutions") << "jgzz"
                                  << "ifeng/jgzz_buy.js"
                                  << QStringList{"2012-07-16,600000,浦发银行,9.35,5012.3,0,5012.3,2.15,机构",
                                                 "2012-07-13,000001,平安银行,15.2,812,12,800,-1.2,机构"};
    QTest::newRow("hot money") << "gsdzz"
                               << "ifeng/gsdzz_buy.js"
                               << QStringList{"2012-07-15,002230,科大讯飞,25.1,3001,100,2901,10.01,敢死队"};
    QTest::newRow("data not an array") << "jgzz"
                                       << "ifeng/data_not_array.js" << QStringList{};
}

// Besides the lines, the seat address is checked. It is the base, the group's ajax script, fixed
// callback and cache parameters, then the side and the day count.
void TestDataReaders::seatLists()
{
    QFETCH(QString, group);
    QFETCH(QString, fixture);
    QFETCH(QStringList, lines);
    QCOMPARE(ReadSeatList(group, fixtureText(fixture)), lines);
    QCOMPARE(SeatListAddress(group, "sell", 5),
             "http://127.0.0.1:1/stock/longhubang/" + group +
                 "_ajax.php?callback=jsonp1342538668547&_=1342538668546&type=sell&day=5");
}

void TestDataReaders::stockMargin()
{
    // The repeated header is passed over; the row cut short gives no line.
    QCOMPARE(
        ReadStockMargin(fixtureText("10jqka/margin_600000.html")),
        QStringList({"2012-07-16,2735.12,310.5,298.1,12000,3000", "2012-07-13,2722.72,280,301.4,11000,2500",
                     "2012-07-12,2744.12,350.2,322,10500,2100"}));
    // The base has no trailing slash and the path begins with "//", so the address holds a double
    // slash. The worker tests route this same double-slash target.
    QCOMPARE(StockMarginAddress("600000"),
             QStringLiteral("http://127.0.0.1:1//datacenter/Trade/Profit/?stype=code&stock=600000&sort=desc"
                            "&value=tradedate"));
    QVERIFY(ReadStockMargin(QString()).isEmpty());
}

void TestDataReaders::financeTables()
{
    // Shenzhen first; the seventh and twelfth cells of a row are not kept; the short row is left out.
    QCOMPARE(
        ReadFinanceTables(fixtureText("10jqka/margin_day.html")),
        QList<QStringList>({{"000001", "平安银行", "52.1", "3.2", "2.9", "1.1", "5000", "800", "700"},
                            {"000002", "万科A", "40.5", "2.1", "2.5", "0.8", "4000", "600", "650"},
                            {"600000", "浦发银行", "27.3", "3.1", "2.9", "0.5", "12000", "3000", "2800"}}));
    QCOMPARE(FinanceDayAddress(QDate(2012, 7, 16)),
             QStringLiteral("http://127.0.0.1:1//datacenter/Trade/Profit/?stype=time&starttime=2012-07-16"));
    // With the stop flag already set, the reader returns nothing, so the flag is checked before
    // any row is handed back.
    std::atomic<bool> stop{true};
    QVERIFY(ReadFinanceTables(fixtureText("10jqka/margin_day.html"), &stop).isEmpty());
}

void TestDataReaders::financeTablesWithoutHeader()
{
    QString page = fixtureText("10jqka/margin_day.html");
    // Every occurrence is replaced, so no table keeps the header text the reader looks for, and
    // nothing is read.
    page.replace(QStringLiteral(">偿还量<"), QStringLiteral(">还<"));
    QVERIFY(ReadFinanceTables(page).isEmpty());
    page = fixtureText("10jqka/margin_day.html");
    // Only the table with this id loses it; the other table still gives its one row.
    page.replace(QStringLiteral("id=\"rzrqlistsz\""), QStringLiteral("id=\"other\""));
    QCOMPARE(ReadFinanceTables(page).size(), 1); // Shanghai only
}

// One page holds a table per period. Kinds 3 to 5 read the stock tables by month, quarter and
// year; kinds 6 and 8 read the branch tables by month and by year. Stock rows are rank, code,
// name, a count and three amounts. Branch rows put the name second and a numeric identifier last.
void TestDataReaders::rankings_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("stocks");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("stocks, month") << "hexun/self_ranking.html" << 3 << true
                                   << QList<QStringList>{
                                          {"1", "600000", "浦发银行", "5", "12000.5", "3000", "9000.5"},
                                          {"2", "000001", "平安银行", "4", "800", "200", "600"}};
    QTest::newRow("stocks, quarter") << "hexun/self_ranking.html" << 4 << true
                                     << QList<QStringList>{{"1", "600036", "招商银行", "9", "1", "2", "3"}};
    // The year table holds a row with too few cells; it is left out, leaving one row.
    QTest::newRow("stocks, year, short row left out")
        << "hexun/self_ranking.html" << 5 << true
        << QList<QStringList>{{"1", "600519", "贵州茅台", "20", "4", "5", "6"}};
    QTest::newRow("branches, month") << "hexun/agency_ranking.html" << 6 << false
                                     << QList<QStringList>{
                                            {"1", "华泰证券股份有限公司深圳益田路荣超商务中心证券营业部",
                                             "31", "52000", "48000", "4000", "80000123"},
                                            {"2", "中信证券股份有限公司上海溧阳路证券营业部", "22", "31000",
                                             "20000", "11000", "80000456"}};
    QTest::newRow("branches, year") << "hexun/agency_ranking.html" << 8 << false
                                    << QList<QStringList>{{"1", "中国银河证券股份有限公司绍兴证券营业部",
                                                           "99", "7", "8", "9", "80000999"}};
}

void TestDataReaders::rankings()
{
    QFETCH(QString, fixture);
    QFETCH(int, kind);
    QFETCH(bool, stocks);
    QFETCH(QList<QStringList>, rows);
    // ReadTradeRanking gets the page, the kind that picks the table, and whether the rows follow
    // the stock or the branch layout.
    QCOMPARE(ReadTradeRanking(fixtureText(fixture), kind, stocks), rows);
}

// Rows come out with nine cells each: code, name and date first, then six more cells.
void TestDataReaders::departmentHistory()
{
    // The date goes third; the repeated header is passed over; the short row is left out.
    QCOMPARE(ReadDepartmentHistory(fixtureText("10jqka/longhu_organ.html")),
             QList<QStringList>({{"600000", "浦发银行", "2012-07-16", "9.35", "10.00", "5012.3", "0",
                                  "5012.3", "日涨幅偏离值达7%"},
                                 {"002230", "科大讯飞", "2012-07-13", "25.10", "-3.20", "100", "2100",
                                  "-2000", "日跌幅偏离值达7%"},
                                 {"300059", "东方财富", "2012-07-12", "12.30", "9.98", "3001", "100", "2901",
                                  "连续三个交易日"}}));
}

// The name is turned into GBK bytes and percent-encoded, so its blank, "&" and "=" cannot break
// the query. "&x=1" ends up as "%26x%3D1", and no space is left.
void TestDataReaders::departmentAddressEncodesTheName()
{
    const QString a = DepartmentAddress(QStringLiteral("国信 泰然九路&x=1"));
    QCOMPARE(a, QStringLiteral("http://127.0.0.1:1//datacenter/Trade/Longhu/?stype=organ&organ=") +
                    QString::fromLatin1(
                        QByteArray(ToGbk(QStringLiteral("国信 泰然九路&x=1"))).toPercentEncoding()));
    QVERIFY(a.endsWith("%26x%3D1"));
    QVERIFY(!a.contains(' '));
}

// Neither page has a recognised header row, though the second holds a full row of nine cells. All
// three table readers must give nothing, because cells count as rows only after a header.
void TestDataReaders::pagesWithoutHeaderGiveNoRows_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("empty") << QString();
    QTest::newRow("cells without a header")
        << QStringLiteral("<table><tr><td>2012-07-16</td><td>600000</td><td>a</td>"
                          "<td>1</td><td>2</td><td>3</td><td>4</td><td>5</td>"
                          "<td>6</td></tr></table>");
}

void TestDataReaders::pagesWithoutHeaderGiveNoRows()
{
    QFETCH(QString, page);
    QVERIFY(ReadDepartmentHistory(page).isEmpty());
    QVERIFY(ReadFinanceTables(page).isEmpty());
    QVERIFY(ReadTradeRanking(page, 3, true).isEmpty());
}

void TestDataReaders::rowRecordCutsToCapacity()
{
    // 26 characters, 52 bytes in GBK: cut to 25 characters in a 50-byte column; Col6 holds 255 bytes.
    const QString branch = QStringLiteral("华泰证券股份有限公司深圳益田路荣超商务中心证券营业部");
    // The texts fill Col1 onward in order, and the last argument, 4, becomes the record's Request.
    const auto row = DataRowOf({"1", branch, "3", "4", "5", QString(300, 'x'), "7"}, 4);
    // The cut is by whole characters: 25 of them fill the 50 bytes exactly, and none is split.
    QCOMPARE(row->Col2.text(), branch.left(25));
    QCOMPARE(ToGbk(row->Col2.text()).size(), 50);
    // The 300 single-byte characters are cut to the 255 the column holds.
    QCOMPARE(row->Col6.text().size(), 255);
    QCOMPARE(row->Col7.text(), QStringLiteral("7"));
    QCOMPARE(row->Request, 4);
    // JsonpBody returns the text between the callback's parentheses; text without a parenthesis
    // gives an empty string.
    QCOMPARE(JsonpBody("cb({\"a\":1})"), QStringLiteral("{\"a\":1}"));
    QCOMPARE(JsonpBody("no paren"), QString());
}

// PublicDetailAddress maps a relative page and its query to a public detail page. s must be a bare
// stock code, and d is an optional date whose time part is dropped. An empty d gives the stock's
// own page instead of the day's page. An s that is not a bare code, another page, or a page
// without a query gives an empty string. A branch ranking passes its s, still encoded, as the
// search keyword.
void TestDataReaders::publicDetailPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("address");
    QTest::newRow("dragon-tiger of a day") << "qgqp.aspx?s=002230&d=2012-07-13"
                                           << "https://data.eastmoney.com/stock/lhb,2012-07-13,002230.html";
    QTest::newRow("date with time") << "qgqp.aspx?s=600000&d=2012-07-13%2000%3A00%3A00"
                                    << "https://data.eastmoney.com/stock/lhb,2012-07-13,600000.html";
    QTest::newRow("no date") << "qgqp.aspx?s=600000&d="
                             << "https://data.eastmoney.com/stock/lhb/600000.html";
    QTest::newRow("not a code") << "qgqp.aspx?s=%E6%8B%9B%E5%95%86&d="
                                << "";
    QTest::newRow("code with more") << "qgqp.aspx?s=600000%26x%3D1&d="
                                    << "";
    QTest::newRow("branch")
        << "AgencyRanking.aspx?s=%E4%B8%AD%E4%BF%A1%E8%AF%81%E5%88%B8%26%E6%B7%B1%E5%9C%B3"
        << "https://so.eastmoney.com/web/s?keyword=%E4%B8%AD%E4%BF%A1%E8%AF%81%E5%88%B8%26%E6%B7%"
           "B1%E5%9C%B3";
    QTest::newRow("other page") << "MyQuote.htm?code=600000"
                                << "";
    QTest::newRow("no query") << "qgqp.aspx"
                              << "";
}

void TestDataReaders::publicDetailPages()
{
    QFETCH(QString, page);
    QFETCH(QString, address);
    QCOMPARE(PublicDetailAddress(page), address);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDataReaders)
#include "test_data_readers.moc"
