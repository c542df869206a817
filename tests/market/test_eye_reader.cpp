// Reading the screens' answers and building their request addresses.
#include "config.h"
#include "eye_reader.h"
#include "eye_request.h"
#include "stock_directory.h"

#include "../quotes/quotes_test_support.h"

#include <QtTest>

// EyeChoices has to be registered as a metatype before addColumn<EyeChoices> can hold it in the
// test data.
Q_DECLARE_METATYPE(EyeChoices)

using namespace quotes_test;

namespace
{

// Renders each row ReadEyeAnswer returns as one "code|name|condition|screen" line, keeping their
// order.
QStringList rowsOf(int screen, const QString &body, const StockDirectory &directory)
{
    QStringList lines;
    for (const EyeRow &r : ReadEyeAnswer(screen, body, directory))
        lines << QStringList{r.code, r.name, r.condition, r.screenName}.join(QLatin1Char('|'));
    return lines;
}

EyeChoices defaultChoices()
{
    EyeChoices c;
    c.combo = {"3%", "3%", "1", "3%", "10%", "1", "5%", "15%", "-2", QString()};
    return c;
}

// Nothing listens at these bases. They only make the built addresses predictable for comparison.
const QString kTencent = QStringLiteral("http://smartstock.test");
const QString kHx = QStringLiteral("http://hx.test");

} // namespace

class TestEyeReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void conditions_data();
    void conditions();
    void unusableAnswers_data();
    void unusableAnswers();
    void brokeragesInTextOrder();
    void orderedMembers_data();
    void orderedMembers();
    void addresses_data();
    void addresses();
    void missingChoiceGivesNoAddress();
};

// Installs both bases so every address in addresses_data starts with kTencent or kHx.
void TestEyeReader::initTestCase()
{
    TarselConfig c;
    c.setServiceBase(Service::TencentSmartstock, kTencent);
    c.setServiceBase(Service::Hx591, kHx);
    TarselConfig::install(c);
}

// Numbers are padded to a fixed width, which is why " 8.12%" lines up under "-3.10%" and " 5.00%"
// under "23.45%".
void TestEyeReader::conditions_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("1 active, right-aligned")
        << 1 << "smartstock/filter.js"
        << QStringList{"sh600000|浦发银行|换手率:23.45%, 涨幅: 8.12%, 量比:10.50|活跃股",
                       "sz000001|平安银行|换手率: 5.00%, 涨幅:-3.10%, 量比: 3.00|活跃股"};
    // Reading stops at the first element that lacks a member. Rows read before it are kept; later
    // ones are dropped.
    QTest::newRow("1 element lacking a member ends the answer")
        << 1 << "smartstock/filter_missing_member.js"
        << QStringList{"sh600000|浦发银行|换手率:10.00%, 涨幅: 5.00%, 量比: 2.00|活跃股"};
    QTest::newRow("2 money") << 2 << "smartstock/zijin.js"
                             << QStringList{
                                    "sh600519|贵州茅台|增仓:5.23%, 涨幅:12.00%, 主力量比:3.21|资金股"};
    QTest::newRow("3 ratings") << 3 << "smartstock/ybg.js"
                               << QStringList{
                                      "sz000002|万科A|2012-03-20, 中信证券, 买入, 目标价:12.50|研报股"};
    QTest::newRow("4 brokerages") << 4 << "smartstock/lhb.js"
                                  << QStringList{
                                         "sz000858|五粮液|安信证券深圳深南大道:10.00%中信证券上海溜达路:35."
                                         "00%国泰君安深圳益田路:20.00%|敢死队股"};
    QTest::newRow("5") << 5 << "smartstock/sgcx.js"
                       << QStringList{"sh600036|招商银行|1.MACD金叉,2.成交量金叉,3.均线金叉|曙光初现"};
    QTest::newRow("6") << 6 << "smartstock/kzjy.js"
                       << QStringList{
                              "sh601318|中国平安|20日和60日均线多头排列,2. 凯恩斯多空线金叉|空中加油"};
    QTest::newRow("7 fixed text")
        << 7 << "smartstock/cjdx.js"
        << QStringList{"sz002415|海康威视|20日和60日均线多头排列,20日均线导数大于0,K线上穿0轴|超级短线"};
    QTest::newRow("8") << 8 << "smartstock/xsdf.js"
                       << QStringList{"sh600030|中信证券|60日涨幅:12.34%|蓄势待发"};
    QTest::newRow("9 whole number") << 9 << "smartstock/hdly.js"
                                    << QStringList{
                                           "sz000725|京东方A|10日乖离:-6,股价跌破薛斯通道下轨|海底捞月",
                                           "sz000063|中兴通讯|10日乖离:0,股价跌破薛斯通道下轨|海底捞月"};
    // SH600000 is found in the directory by its name. The other name is not there, so its code
    // stays empty.
    QTest::newRow("10 investor, code from the directory")
        << 10 << "591hx/gr.js"
        << QStringList{"SH600000|浦发银行|2011-12-31, 1200万, 新进, 0.85%|牛散股",
                       "|无此股票|2011-12-31, 300, 增持, 0.10%|牛散股"};
}

void TestEyeReader::conditions()
{
    QFETCH(int, screen);
    QFETCH(QString, fixture);
    QFETCH(QStringList, rows);
    StockDirectory directory;
    // Only these two stocks are known. The investor row finds its code here; the other screens
    // take their codes from the answer itself.
    directory.Append(QStringList{"SZ000001=平安银行", "SH600000=浦发银行"});
    QCOMPARE(rowsOf(screen, fixtureText(fixture), directory), rows);
}

// Each row gives the number of rows read. Where it is 1, reading stopped at the bad element and
// the element after it was never read.
void TestEyeReader::unusableAnswers_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("count");

    QTest::newRow("empty") << 1 << "" << 0;
    QTest::newRow("no assignment") << 1 << R"({"data":[{"code":"a","name":"b"}]})" << 0;
    QTest::newRow("not JSON") << 5 << "var x=<html>busy</html>" << 0;
    QTest::newRow("an array") << 5 << "var x=[1,2];" << 0;
    QTest::newRow("data not an array") << 5 << R"(var x={"data":{"code":"a"}};)" << 0;
    QTest::newRow("element not an object")
        << 7 << R"(var x={"data":[{"code":"a","name":"b"},3,{"code":"c","name":"d"}]};)" << 1;
    QTest::newRow("trailing script ignored")
        << 7 << R"(var x={"data":[{"code":"a","name":"b"}]};var y=2;)" << 1;
    QTest::newRow("10 without callback") << 10 << R"({"data":[["a","1","2","3","4"]]})" << 0;
    QTest::newRow("10 short element ends")
        << 10 << R"(cb({"data":[["a","1","2","3","4"],["b","1"],["c","1","2","3","4"]]}))" << 1;
    QTest::newRow("10 element not an array") << 10 << R"(cb({"data":[{"a":1}]}))" << 0;
    QTest::newRow("unknown screen") << 11 << R"(var x={"data":[{"code":"a","name":"b"}]};)" << 0;
}

void TestEyeReader::unusableAnswers()
{
    QFETCH(int, screen);
    QFETCH(QString, body);
    QFETCH(int, count);
    QCOMPARE(ReadEyeAnswer(screen, body, StockDirectory()).size(), count);
}

// The branches must come out in the answer's own order, not sorted.
void TestEyeReader::brokeragesInTextOrder()
{
    // Sorted by name the branches would come out 中, 国, 安; the answer's order is 安, 中, 国.
    const QList<EyeRow> rows = ReadEyeAnswer(4, fixtureText("smartstock/lhb.js"), StockDirectory());
    QCOMPARE(rows.size(), 1);
    const QString c = rows.at(0).condition;
    QVERIFY(c.indexOf(QStringLiteral("安信")) < c.indexOf(QStringLiteral("中信")));
    QVERIFY(c.indexOf(QStringLiteral("中信")) < c.indexOf(QStringLiteral("国泰")));
}

// Each member comes out as its key paired with its raw value text, in source order. Strings keep
// their quotes and nested values stay unparsed. A non-object, broken or empty text gives no
// members.
void TestEyeReader::orderedMembers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("members");
    QTest::newRow("order kept") << R"({"b":1, "a" : "x,}", "c":{"d":[1,2]}})"
                                << QStringList{"b=1", "a=\"x,}\"", "c={\"d\":[1,2]}"};
    QTest::newRow("escaped key") << R"({"q\"k":0.5})" << QStringList{"q\"k=0.5"};
    QTest::newRow("empty object") << "{}" << QStringList{};
    QTest::newRow("not an object") << "[1]" << QStringList{};
    QTest::newRow("broken") << R"({"a":1,)" << QStringList{};
}

void TestEyeReader::orderedMembers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, members);
    QStringList got;
    for (const auto &m : OrderedJsonMembers(text))
        got << m.first + QLatin1Char('=') + m.second;
    QCOMPARE(got, members);
}

// The choices carry over from row to row unless reset, so rows 5 to 9 still hold combo[6] = "15%".
// Percent texts become fractions ("20%" gives 0.20), and counts get two decimals ("10" gives
// 10.00).
void TestEyeReader::addresses_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<EyeChoices>("choices");
    QTest::addColumn<QString>("address");

    const QString get = kTencent + "/get.php?_page=1&";
    EyeChoices c = defaultChoices();
    QTest::newRow("1 defaults") << 1 << c
                                << get + "_func=filter&_pagesize=80&hs_hsl=0.03&hs_zf=0.03&hs_lb=1.00&_"
                                         "default=0&_du_r_t=0.15275661951855185";
    c.combo[0] = "20%";
    c.combo[1] = "8%";
    c.combo[2] = "10";
    QTest::newRow("1 at 20%, 8%, 10") << 1 << c
                                      << get + "_func=filter&_pagesize=80&hs_hsl=0.20&hs_zf=0.08&hs_lb=10.00&"
                                               "_default=0&_du_r_t=0.15275661951855185";
    c = defaultChoices();
    c.combo[3] = "30%";
    c.combo[4] = "50%";
    c.combo[5] = "7";
    QTest::newRow("2") << 2 << c
                       << get + "_func=filter&_default=1&_pagesize=80&hs_zlzc5=0.30&hs_zf3=,0.50&hs_zllb1=7."
                                "00&_du_r_t=0.13434300923952513";
    c = defaultChoices();
    QTest::newRow("3 first option") << 3 << c
                                    << get + "_func=ybg&_pagesize=80&type=hs_yb1&_du_r_t=0.540947639081662";
    // Radios 1, 2 and 3 select hs_yb1, hs_yb5 and hs_yb30; the defaults give the first.
    c.radio = 2;
    QTest::newRow("3 second option") << 3 << c
                                     << get + "_func=ybg&_pagesize=80&type=hs_yb5&_du_r_t=0.540947639081662";
    c.radio = 3;
    QTest::newRow("3 third option") << 3 << c
                                    << get + "_func=ybg&_pagesize=80&type=hs_yb30&_du_r_t=0.540947639081662";
    c = defaultChoices();
    c.combo[6] = "15%";
    QTest::newRow("4") << 4 << c
                       << get + "_func=lhb&_pagesize=80&hs_lhb=0.15&_default=1&_du_r_t=0.9599962743271289";
    QTest::newRow("5")
        << 5 << c << get + "_func=zhibiao&_default=1&_pagesize=30&zhibiao=hs_sgcx&_du_r_t=0.764655915144459";
    QTest::newRow("6")
        << 6 << c
        << get + "_func=zhibiao&_default=1&_pagesize=30&zhibiao=hs_kzjy&_du_r_t=0.44847881079102947";
    QTest::newRow("7")
        << 7 << c << get + "_func=zhibiao&_default=1&_pagesize=30&zhibiao=hs_cjdx&_du_r_t=0.2322453103109749";
    c.combo[7] = "60%";
    QTest::newRow("8")
        << 8 << c
        << get +
               "_func=zhibiao&zf60=,0.60&_default=0&_pagesize=30&zhibiao=hs_xsdf&_du_r_t=0.06030623767049137";
    c.combo[8] = "-10";
    QTest::newRow("9 at -10, sign dropped")
        << 9 << c
        << get +
               "_func=zhibiao&gl10=,-0.10&_default=1&_pagesize=30&zhibiao=hs_hdly&_du_r_t=0.4771678006344157";
    c.combo[9] = "刘某";
    QTest::newRow("10 name encoded") << 10 << c
                                     << kHx + "/gr?s=%E5%88%98%E6%9F%90&callback=jsonp1332753691953";
    // Reserved characters are percent-encoded so they stay inside the name: & becomes %26, =
    // becomes %3D, a space becomes %20 and # becomes %23.
    c.combo[9] = "A&B=C #1";
    QTest::newRow("10 reserved characters stay in the name")
        << 10 << c << kHx + "/gr?s=A%26B%3DC%20%231&callback=jsonp1332753691953";
}

void TestEyeReader::addresses()
{
    QFETCH(int, screen);
    QFETCH(EyeChoices, choices);
    QFETCH(QString, address);
    QCOMPARE(EyeScreenAddress(screen, choices), address);
}

// Screen 10 with no name gets no address. Clearing combo[0] empties screen 1's address but not
// screen 2's, which never reads that box. Screens 0 and 11 are outside 1 to 10 and always give
// nothing.
void TestEyeReader::missingChoiceGivesNoAddress()
{
    EyeChoices c = defaultChoices();
    QVERIFY(EyeScreenAddress(10, c).isEmpty()); // no name
    c.combo[0].clear();
    QVERIFY(EyeScreenAddress(1, c).isEmpty());
    QVERIFY(!EyeScreenAddress(2, c).isEmpty());
    QVERIFY(EyeScreenAddress(0, c).isEmpty());
    QVERIFY(EyeScreenAddress(11, c).isEmpty());
}

QTEST_GUILESS_MAIN(TestEyeReader)
#include "test_eye_reader.moc"
