// The DDX readers: home-page sections, sector replies, intraday files, the history script and the
// ranking order.
#include "ddx_history_reader.h"
#include "ddx_intraday_reader.h"
#include "ddx_rank_reader.h"
#include "ddx_test_support.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ddx_test;

namespace
{

// The codes alone, in the reader's order, are enough to compare a section read against
// sectionCodes.
QStringList codesOf(const std::vector<DdxRankEntry> &rows)
{
    QStringList codes;
    for (const DdxRankEntry &r : rows)
        codes << r.code;
    return codes;
}

// The codes the home-page fixture holds in sections: two rows each, SH6<section><row>.
QStringList sectionCodes(std::initializer_list<int> sections)
{
    // The section is padded to two digits and the row to three, so section 28 row 1 gives SH628001
    // and section 1 row 1 gives SH601001.
    QStringList codes;
    for (int s : sections)
        for (int r = 1; r <= 2; ++r)
            codes << QStringLiteral("SH6%1%2").arg(s, 2, 10, QLatin1Char('0')).arg(r, 3, 10, QLatin1Char('0'));
    return codes;
}

// Each point becomes "line:value:text", with the value to four decimals, so a whole read compares
// as one string list.
QStringList pointsOf(const std::vector<DdxIntradayPoint> &points)
{
    QStringList out;
    for (const DdxIntradayPoint &p : points)
        out << QStringLiteral("%1:%2:%3").arg(p.line).arg(QString::number(p.value, 'f', 4), p.text);
    return out;
}

} // namespace

class TestDdxReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void homeSections_data();
    void homeSections();
    void homeRowFields();
    void homePageWithoutSections();
    void sectorReply();
    void sectorReplyNotAnArray_data();
    void sectorReplyNotAnArray();
    void sectorRequests();
    void previousClose_data();
    void previousClose();
    void priceFile_data();
    void priceFile();
    void orderFile_data();
    void orderFile();
    void pieSlice_data();
    void pieSlice();
    void historyRow();
    void historyOldestFirstAndStopsAtBadRow();
    void historyWithoutArray();
    void rankOrder_data();
    void rankOrder();
    void valueCaption_data();
    void valueCaption();
};

// The rows fit tab n reading sections 3n+1 to 3n+3 and 3n+28 to 3n+30: tab 8 reads 25 to 27 and 52
// to 54. Tab 9 reads only 55 and 58, and tabs outside 0 to 9 read nothing.
void TestDdxReaders::homeSections_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("tab 0") << 0 << sectionCodes({1, 2, 3, 28, 29, 30});
    QTest::newRow("tab 1") << 1 << sectionCodes({4, 5, 6, 31, 32, 33});
    QTest::newRow("tab 8") << 8 << sectionCodes({25, 26, 27, 52, 53, 54});
    QTest::newRow("tab 9") << 9 << sectionCodes({55, 58});
    QTest::newRow("tab -1") << -1 << QStringList();
    QTest::newRow("tab 10") << 10 << QStringList();
}

void TestDdxReaders::homeSections()
{
    QFETCH(int, tab);
    QFETCH(QStringList, codes);
    QCOMPARE(codesOf(ReadDdxHomePage(fixtureText("ddx/home.htm"), tab)), codes);
}

// The first row of tab 0 is section 1, row 1, and every field is kept as the page's text.
void TestDdxReaders::homeRowFields()
{
    const std::vector<DdxRankEntry> rows = ReadDdxHomePage(fixtureText("ddx/home.htm"), 0);
    QVERIFY(!rows.empty());
    const DdxRankEntry &r = rows.front();
    QCOMPARE(r.code, QStringLiteral("SH601001"));
    QCOMPARE(r.name, QStringLiteral("股01-1"));
    QCOMPARE(r.price, QStringLiteral("11.01"));
    QCOMPARE(r.change, QStringLiteral("1.5%"));
    QCOMPARE(r.value, QStringLiteral("0.011"));
}

void TestDdxReaders::homePageWithoutSections()
{
    QVERIFY(ReadDdxHomePage(QStringLiteral("<html>维护中</html>"), 0).empty());
    // A section split over lines is no match: "." does not cross a line break.
    QVERIFY(ReadDdxHomePage(QStringLiteral("<div class=\"HomePageTitle\"><ul><li>h</li></ul>\n"
                                           "<ul><li>1</li><li>x</li><li>1</li><li>2</li><li>3</li></ul></div>"),
                            0)
                .empty());
}

// The member name picks which JSON field supplies value, so "Ten" reads a different column from
// "dxDDX". A present but empty vector marks an empty array, which is distinct from an unreadable
// reply.
void TestDdxReaders::sectorReply()
{
    const auto rows = ReadDdxSectorReply(fixtureText("538538/ddx_rank.json"), QStringLiteral("dxDDX"));
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(3));
    const DdxRankEntry &bank = rows->at(0);
    QCOMPARE(bank.name, QStringLiteral("银行"));
    QCOMPARE(bank.price, QStringLiteral("1520.31"));
    QCOMPARE(bank.change, QStringLiteral("1.25"));
    QCOMPARE(bank.value, QStringLiteral("0.512"));
    QCOMPARE(bank.code, QStringLiteral("BK0475"));
    // Numbers sent as JSON numbers read as the same texts.
    QCOMPARE(rows->at(2).price, QStringLiteral("2310.5"));
    QCOMPARE(rows->at(2).value, QStringLiteral("-0.25"));
    const auto tens = ReadDdxSectorReply(fixtureText("538538/ddx_rank.json"), QStringLiteral("Ten"));
    QCOMPARE(tens->at(1).value, QStringLiteral("0.9"));
    QVERIFY(ReadDdxSectorReply(QStringLiteral("[]"), QStringLiteral("dxDDX"))->empty());
}

// Every body here must give no result: an object, HTML, a bare string, or an array with text after
// it, in two forms.
void TestDdxReaders::sectorReplyNotAnArray_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("object") << fixtureText("538538/not_array.json");
    QTest::newRow("error page") << QStringLiteral("<html>500</html>");
    QTest::newRow("text") << QStringLiteral("\"busy\"");
    QTest::newRow("array and junk") << QStringLiteral("[{\"dxCode\":\"BK1\"}] trailing");
    QTest::newRow("wrapper escape") << QStringLiteral("[1]} ,\"json\":[2]");
}

void TestDdxReaders::sectorReplyNotAnArray()
{
    QFETCH(QString, body);
    QVERIFY(!ReadDdxSectorReply(body, QStringLiteral("dxDDX")));
}

// The x parameter in the path follows the tab number, and the r parameter stays fixed. Tabs 0 and
// 10 have no request: path and member are both empty.
void TestDdxReaders::sectorRequests()
{
    QCOMPARE(DdxSectorRequestOf(1).path, QStringLiteral("/ListDataHandlerFive.ashx?x=1&type=5&r=0.34047505128371164"));
    QCOMPARE(DdxSectorRequestOf(1).member, QStringLiteral("dxDDX"));
    QCOMPARE(DdxSectorRequestOf(4).member, QStringLiteral("dxLianXi"));
    QCOMPARE(DdxSectorRequestOf(6).member, QStringLiteral("Ten"));
    QCOMPARE(DdxSectorRequestOf(9).member, QStringLiteral("dxtd"));
    QCOMPARE(DdxSectorRequestOf(9).path, QStringLiteral("/ListDataHandlerFive.ashx?x=9&type=5&r=0.34047505128371164"));
    QVERIFY(DdxSectorRequestOf(0).path.isEmpty());
    QVERIFY(DdxSectorRequestOf(10).member.isEmpty());
}

// NaN in the close column stands for "expect no value". The fixture quote line reads 10.0, while a
// non-numeric close, an empty body, too few fields or an empty quote give none.
void TestDdxReaders::previousClose_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<double>("close"); // NaN: nothing
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("quote line") << fixtureText("sina/hq_sh600000.txt") << 10.0;
    QTest::newRow("not a number") << fixtureText("sina/hq_bad_close.txt") << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("two fields") << QStringLiteral("var hq_str_sh600000=\"x,1\";") << none;
    QTest::newRow("unknown code") << QStringLiteral("var hq_str_sh999999=\"\";") << none;
}

void TestDdxReaders::previousClose()
{
    QFETCH(QString, body);
    QFETCH(double, close);
    // value_or(-1) makes a missing result fail the comparison instead of comparing garbage.
    const auto got = ReadSinaPreviousClose(body);
    if (std::isnan(close))
        QVERIFY(!got);
    else
        QCOMPARE(got.value_or(-1), close);
}

void TestDdxReaders::priceFile_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("points");
    const QStringList t = {"09:30", "09:32", "09:34"};
    QTest::newRow("change 2.5 on 10.00")
        << intradayXml({"09:30", ""}, {{"0.12", "x"}, {"2.5", "x"}})
        << QStringList{"1:0.1200:", "0:10.2500:09:30"};
    QTest::newRow("each position: DDX, then price")
        << intradayXml(t, {{"0.1", "0.2", "0.3"}, {"0", "-1", "1"}})
        << QStringList{"1:0.1000:", "0:10.0000:09:30", "1:0.2000:", "0:9.9000:09:32", "1:0.3000:",
                       "0:10.1000:09:34"};
    // An empty time label drops the whole position, both DDX and price.
    QTest::newRow("empty label skips the position")
        << intradayXml({"09:30", "", "09:34"}, {{"0.1", "0.2", "0.3"}, {"0", "1", "2"}})
        << QStringList{"1:0.1000:", "0:10.0000:09:30", "1:0.3000:", "0:10.2000:09:34"};
    // A value that is not a number drops only that point: position 1 keeps its price 10.10 without
    // a DDX point, and position 2 keeps its DDX point without a price.
    QTest::newRow("a value that is no number is skipped")
        << intradayXml(t, {{"0.1", "--", "0.3"}, {"0", "1", ""}})
        << QStringList{"1:0.1000:", "0:10.0000:09:30", "0:10.1000:09:32", "1:0.3000:"};
    // Positions stop at the shorter of the label list and the first graph, while a shorter second
    // graph only removes the price points it lacks.
    QTest::newRow("fewer labels than values")
        << intradayXml({"09:30", "09:32"}, {{"0.1", "0.2", "0.3"}, {"0", "1", "2"}})
        << QStringList{"1:0.1000:", "0:10.0000:09:30", "1:0.2000:", "0:10.1000:09:32"};
    QTest::newRow("second graph shorter")
        << intradayXml(t, {{"0.1", "0.2", "0.3"}, {"0", "1"}})
        << QStringList{"1:0.1000:", "0:10.0000:09:30", "1:0.2000:", "0:10.1000:09:32", "1:0.3000:"};
    // The file needs exactly two graphs, and both the labels and each graph must be lists of at
    // least two items; otherwise nothing is read.
    QTest::newRow("one graph") << intradayXml(t, {{"0.1", "0.2", "0.3"}}) << QStringList();
    QTest::newRow("three graphs") << intradayXml(t, {{"0.1", "0.2"}, {"1", "2"}, {"1", "2"}}) << QStringList();
    QTest::newRow("a single value is no list") << intradayXml(t, {{"0.1"}, {"1", "2"}}) << QStringList();
    QTest::newRow("a single label is no list") << intradayXml({"09:30"}, {{"0.1", "1"}, {"1", "2"}})
                                               << QStringList();
    QTest::newRow("not xml") << QStringLiteral("<html><body>error") << QStringList();
}

void TestDdxReaders::priceFile()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, points);
    QCOMPARE(pointsOf(ReadDdxPriceFile(xml, 10.0)), points);
}

void TestDdxReaders::orderFile_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("shaped");
    QTest::addColumn<QStringList>("points");
    const QStringList t = {"09:30", "09:32"};
    QTest::newRow("four graphs, time on the first")
        << intradayXml(t, {{"1", "2"}, {"3", "4"}, {"5", "6"}, {"7", "8"}}) << true
        << QStringList{"0:1.0000:09:30", "1:3.0000:", "2:5.0000:", "3:7.0000:",
                       "0:2.0000:09:32", "1:4.0000:", "2:6.0000:", "3:8.0000:"};
    QTest::newRow("a graph without a list stops the position")
        << intradayXml(t, {{"1", "2"}, {"3", "4"}, {"5"}, {"7", "8"}}) << true
        << QStringList{"0:1.0000:09:30", "1:3.0000:", "0:2.0000:09:32", "1:4.0000:"};
    QTest::newRow("no number skipped") << intradayXml(t, {{"x", "2"}, {"3", "4"}, {"5", "6"}, {"7", ""}}) << true
                                       << QStringList{"1:3.0000:", "2:5.0000:", "3:7.0000:", "0:2.0000:09:32",
                                                      "1:4.0000:", "2:6.0000:"};
    QTest::newRow("three graphs") << intradayXml(t, {{"1", "2"}, {"3", "4"}, {"5", "6"}}) << false << QStringList();
    QTest::newRow("not xml") << QStringLiteral("oops") << false << QStringList();
}

// Having anything other than four graphs, or not being XML, leaves the optional empty. shaped
// checks that separately from the points.
void TestDdxReaders::orderFile()
{
    QFETCH(QString, xml);
    QFETCH(bool, shaped);
    QFETCH(QStringList, points);
    const auto got = ReadDdxOrderFile(xml);
    QCOMPARE(bool(got), shaped);
    if (got)
        QCOMPARE(pointsOf(*got), points);
}

// The slice is the value times 100, rounded half away from zero: 1.237 gives 124 and -1.237 gives
// -124. A huge value or NaN gives 0.
void TestDdxReaders::pieSlice_data()
{
    QTest::addColumn<double>("latest");
    QTest::addColumn<qint64>("slice");
    QTest::newRow("1.237") << 1.237 << qint64(124);
    QTest::newRow("-1.237") << -1.237 << qint64(-124);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("huge") << 1e300 << qint64(0);
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
}

void TestDdxReaders::pieSlice()
{
    QFETCH(double, latest);
    QFETCH(qint64, slice);
    QCOMPARE(DdxPieSlice(latest), slice);
}

// Each row has 18 fields. The date loses its dashes, fields 2, 5, 6 and 7 give price, DDX, DDY and
// DDZ, and the label lists the named fields. The last eight fields get "%", and "#" comes before
// the first of them.
void TestDdxReaders::historyRow()
{
    const std::vector<DdxHistoryDay> days = ReadDdxHistory(
        QStringLiteral("var a=new Array([\"2012-12-05\",7,10.50,1.2,0.8,0.123,-0.05,2.5,0.1,0.2,1,2,3,4,5,6,7,8]);"));
    QCOMPARE(days.size(), size_t(1));
    const DdxHistoryDay &d = days.front();
    QCOMPARE(d.date, QStringLiteral("20121205"));
    QCOMPARE(d.price, 10.5);
    QCOMPARE(d.ddx, 0.123);
    QCOMPARE(d.ddy, -0.05);
    QCOMPARE(d.ddz, 2.5);
    QCOMPARE(d.label, QStringLiteral("2012-12-05 价格：10.50 换手率：1.2 量比：0.8 DDX：0.123 DDY：-0.05 DDZ：2.5 "
                                     "DDX60：0.1 DDY60：0.2 #特大买：1% 特大卖：2% 大买：3% 大卖：4% 中单买：5% "
                                     "中单卖：6% 小单买：7% 小单卖：8%"));
}

// The fixture is read oldest first: 30 days from 20121025 to 20121205.
void TestDdxReaders::historyOldestFirstAndStopsAtBadRow()
{
    const std::vector<DdxHistoryDay> days = ReadDdxHistory(fixtureText("ddx/history_SH600000.js"));
    QCOMPARE(days.size(), size_t(30));
    QCOMPARE(days.front().date, QStringLiteral("20121025"));
    QCOMPARE(days.back().date, QStringLiteral("20121205"));

    // Newest first in the script: reading from the oldest stops at the bad row; older days stay.
    const QString script = QStringLiteral(
        "x=Array([\"2012-12-05\",0,10,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],"
        "[\"2012-12-04\",0,--,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1],"
        "[\"2012-12-03\",0,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]);");
    const std::vector<DdxHistoryDay> kept = ReadDdxHistory(script);
    QCOMPARE(kept.size(), size_t(1));
    QCOMPARE(kept.front().date, QStringLiteral("20121203"));
    // A row with too few fields ends the reading the same way.
    QVERIFY(ReadDdxHistory(QStringLiteral("Array([\"2012-12-05\",0,10,1]);")).empty());
}

// A body with no Array, or an empty Array, gives no days.
void TestDdxReaders::historyWithoutArray()
{
    QVERIFY(ReadDdxHistory(QStringLiteral("<html>404</html>")).empty());
    QVERIFY(ReadDdxHistory(QStringLiteral("var a=new Array();")).empty());
}

// The result lists indices in display order. Numbers sort largest first and keep their order on
// ties, while a non-number keeps its index. For "1","--","5","3" the text stays at slot 1, and 5,
// 3, 1 fill slots 0, 2, 3, giving 2, 1, 3, 0.
void TestDdxReaders::rankOrder_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("numbers, larger first") << QStringList{"0.1", "2", "-3", "1.5"} << QList<int>{1, 3, 0, 2};
    QTest::newRow("equal numbers keep their order") << QStringList{"1", "1", "2"} << QList<int>{2, 0, 1};
    QTest::newRow("text keeps its place") << QStringList{"--", "2", "x"} << QList<int>{0, 1, 2};
    QTest::newRow("numbers pass a text between them") << QStringList{"1", "--", "5", "3"} << QList<int>{2, 1, 3, 0};
    QTest::newRow("empty") << QStringList{} << QList<int>{};
}

void TestDdxReaders::rankOrder()
{
    QFETCH(QStringList, values);
    QFETCH(QList<int>, order);
    const std::vector<int> got = DdxRankOrder(std::vector<QString>(values.begin(), values.end()));
    QCOMPARE(QList<int>(got.begin(), got.end()), order);
}

// Only "DDX排名" is shortened to "DDX". The other two tab names shown pass through unchanged.
void TestDdxReaders::valueCaption_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("caption");
    QTest::newRow("DDX排名") << "DDX排名" << "DDX";
    QTest::newRow("大单差") << "大单差" << "大单差";
    QTest::newRow("DDX5日内") << "DDX5日内" << "DDX5日内";
}

void TestDdxReaders::valueCaption()
{
    QFETCH(QString, tab);
    QFETCH(QString, caption);
    QCOMPARE(DdxValueCaption(tab), caption);
}

QTEST_GUILESS_MAIN(TestDdxReaders)
#include "test_ddx_readers.moc"
