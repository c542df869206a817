// The data centre's seat details, rankings, branch history and margin day read into the panel's
// rows: recorded-shape replies through the bundled requests, then what the lists make of them.
#include "data_test_support.h"
#include "hot_money_seats.h"
#include "living_reader.h"
#include "market_lists_living.h"

#include <QtTest>

using namespace data_test;

namespace
{

// Loads the bundled sources from the default place and finds the request by name. An unknown name
// gives an empty list, which the comparisons then report as a failure.
QList<QStringList> readFixture(const char *request, const QString &fixture)
{
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    const LivingRequest *q = bundled.Request(QString::fromLatin1(request));
    if (!q)
        return {};
    return ReadLivingReply(*q, fixtureText(QStringLiteral("eastmoney_datacenter/") + fixture)).rows;
}

} // namespace

class TestLivingLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hotMoneyFromSeatDetails();
    void hotMoneySums_data();
    void hotMoneySums();
    void rankings_data();
    void rankings();
    void branchHistoryAndMarginDay_data();
    void branchHistoryAndMarginDay();
    void branchNamesForTheFilter_data();
    void branchNamesForTheFilter();
    void financeDayOfAnAddress();
};

void TestLivingLists::hotMoneyFromSeatDetails()
{
    // The fixture holds five seat rows before any filtering.
    const QList<QStringList> rows = readFixture("eastmoney.hotmoney_buy", "hotmoney_buy.json");
    QCOMPARE(rows.size(), 5);
    // The institution's and the connect programme's seats are no hot money; the two named branches
    // on 000504 that day are one line; the branch that gave text and null is read.
    QCOMPARE(HotMoneySeatLines(rows),
             QStringList({"2026-09-24,000504,南华生物,13.73,1222.00,130.00,1092.00,7.60,敢死队",
                          "2026-09-23,600000,浦发银行,10.50,300.00,50.00,250.00,-2.10,敢死队"}));
    // The stock's own request reads the same shape.
    QCOMPARE(readFixture("eastmoney.hotmoney_sell_stock", "hotmoney_buy.json"), rows);
}

void TestLivingLists::hotMoneySums_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("lines");
    // Nine cells: day, code, name, price, buy, sell, net, change and branch. The name holds a
    // comma on purpose.
    auto row = [](const QString &day, const QString &branch, const QString &buy, const QString &sell,
                  const QString &net) {
        return QStringList{day, "000001", "平安,银行", "15.20", buy, sell, net, "1.00", branch};
    };
    // Worked example: the net is empty, so it becomes 20000 - 5000 = 15000. The figures are shown
    // in units of ten thousand as 2.00, 0.50 and 1.50. The name's comma becomes a full-width comma
    // so the line keeps its field count.
    QTest::newRow("no net: buy less sell")
        << QList<QStringList>{row("2026-09-01", "某营业部", "20000", "5000", "")}
        << QStringList{"2026-09-01,000001,平安，银行,15.20,2.00,0.50,1.50,1.00,敢死队"};
    // The 甲 row is dropped for "abc". The 乙 row's empty sell counts as 0, so 10000 shows as 1.00
    // with a net of 1.00.
    QTest::newRow("amounts that are no numbers skip the row")
        << QList<QStringList>{row("2026-09-01", "甲营业部", "abc", "0", "0"),
                              row("2026-09-01", "乙营业部", "10000", "", "")}
        << QStringList{"2026-09-01,000001,平安，银行,15.20,1.00,0.00,1.00,1.00,敢死队"};
    // Institution and connect seats are left out, and so is a branch that is only a blank.
    QTest::newRow("only institutions and connect seats: nothing")
        << QList<QStringList>{row("2026-09-01", "机构专用", "1", "1", "0"),
                              row("2026-09-01", "沪股通专用", "1", "1", "0"),
                              row("2026-09-01", " ", "1", "1", "0")}
        << QStringList();
    // A row with fewer cells than expected, or with an empty date, gives no line.
    QTest::newRow("a short row or one without date is skipped")
        << QList<QStringList>{QStringList{"2026-09-01", "000001"}, row("", "某营业部", "1", "1", "0")}
        << QStringList();
}

void TestLivingLists::hotMoneySums()
{
    QFETCH(QList<QStringList>, rows);
    QTEST(HotMoneySeatLines(rows), "lines");
}

void TestLivingLists::rankings_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("branches");
    QTest::addColumn<QList<QStringList>>("rows");
    // Ranks go on from the page before (here 501 and 502); figures in 万.
    QTest::newRow("stocks") << "eastmoney.stock_rank"
                            << "stock_rank.json" << false
                            << QList<QStringList>{
                                   {"501", "000504", "南华生物", "7", "93440.34", "81732.46", "11707.88"},
                                   {"502", "600000", "浦发银行", "3", "1000.00", "3500.00", "-2500.00"}};
    // The report has no net: buy less sell, and nothing where a figure is missing.
    QTest::newRow("branches") << "eastmoney.branch_rank_amount"
                              << "branch_rank.json" << true
                              << QList<QStringList>{{"501",
                                                     "东方财富证券股份有限公司拉萨团结路第二证券营业部",
                                                     "212", "270010.00", "251290.44", "18719.56", "10030826"},
                                                    {"502", "国泰君安证券股份有限公司上海江苏路证券营业部",
                                                     "40", "", "30000.00", "", "10188715"}};
}

// Numbering starts at the rank passed in: the first row is 501 and the next is 502.
void TestLivingLists::rankings()
{
    QFETCH(QString, request);
    QFETCH(QString, fixture);
    QFETCH(bool, branches);
    const QList<QStringList> read = readFixture(request.toLatin1().constData(), fixture);
    QTEST(NumberedRankingRows(read, 501, branches), "rows");
}

void TestLivingLists::branchHistoryAndMarginDay_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<QStringList>>("rows");
    // In the order of the branch-history columns; the report has no close.
    QTest::newRow("branch history") << "eastmoney.branch_history"
                                    << "branch_history.json"
                                    << QList<QStringList>{
                                           {"000504", "南华生物", "2026-09-24", "", "7.60", "812.00",
                                            "130.00", "682.00", "日振幅值达到15%的前5只证券"},
                                           {"600000", "浦发银行", "2026-09-20", "", "-2.50", "", "250.00",
                                            "-250.00", "日跌幅偏离值达到7%的证券"}};
    QTest::newRow("margin of one day")
        << "eastmoney.margin_day"
        << "margin_day.json"
        << QList<QStringList>{
               {"600519", "贵州茅台", "18650322113", "612030405", "598001201", "120301523", "75400", "3200",
                "4100"},
               {"000001", "平安银行", "5211034022", "301223100", "288910022", "", "", "120300", "99000"}};
}

// The rows come straight from the reader, with cells already in the columns' order and the close
// left empty.
void TestLivingLists::branchHistoryAndMarginDay()
{
    QFETCH(QString, request);
    QFETCH(QString, fixture);
    QTEST(readFixture(request.toLatin1().constData(), fixture), "rows");
}

void TestLivingLists::branchNamesForTheFilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a full name") << "国信证券股份有限公司深圳泰然九路证券营业部" << true;
    QTest::newRow("keywords with a blank") << "国信 泰然九路" << true;
    QTest::newRow("a quote would end the filter's text") << "国信\")(SECURITY_CODE=\"600000" << false;
    QTest::newRow("a single quote") << "国信'" << false;
    QTest::newRow("a bracket") << "国信)" << false;
    QTest::newRow("a backslash") << "国信\\" << false;
    QTest::newRow("a line break") << "国信\n泰然" << false;
    QTest::newRow("blank") << "  " << false;
}

// A name is taken only when it contains none of the characters that could end or break the filter
// text, and is not just blanks.
void TestLivingLists::branchNamesForTheFilter()
{
    QFETCH(QString, name);
    QTEST(IsLivingBranchName(name), "taken");
}

// The day comes from the starttime parameter in year-month-day form. Another date form, or an
// empty address, gives an invalid QDate.
void TestLivingLists::financeDayOfAnAddress()
{
    QCOMPARE(FinanceDayOf("http://x//datacenter/Trade/Profit/?stype=time&starttime=2026-09-24"),
             QDate(2026, 9, 24));
    QVERIFY(!FinanceDayOf("http://x//datacenter/Trade/Profit/?stype=time&starttime=24.09.2026").isValid());
    QVERIFY(!FinanceDayOf(QString()).isValid());
}

QTEST_GUILESS_MAIN(TestLivingLists)
#include "test_living_lists.moc"
