// The screens worked out from living data: their conditions at the edges, the rows they give, and
// the 敢死队 screen from seat rows.
#include "report_living.h"
#include "screen_conditions.h"
#include "snapshot_fixtures.h"

#include <QtTest>

namespace
{

using fixture_files::snapshotOfFixtures;

// Keeps the codes in row order, so comparisons also check how a screen sorted its rows.
QStringList codesOf(const QList<EyeRow> &rows)
{
    QStringList codes;
    for (const EyeRow &r : rows)
        codes << r.code;
    return codes;
}

// Builds one snapshot entry. Codes starting with '6' get market 1 and all others 0, and the name
// comes from the last two digits, e.g. "600012" gives "股12". An empty optional models a figure the
// snapshot lacks.
SnapshotStock stock(const QString &code, std::optional<double> turnover, std::optional<double> percent,
                    std::optional<double> ratio)
{
    SnapshotStock s;
    s.code = code;
    s.market = code.startsWith('6') ? 1 : 0;
    s.name = QStringLiteral("股") + code.right(2);
    s.turnover = turnover;
    s.percent = percent;
    s.volumeRatio = ratio;
    return s;
}

// A nine-cell seat row: date, code, a name from the code, fixed trade figures, and the branch
// last. Only date, code and branch vary between rows.
QStringList seat(const QString &date, const QString &code, const QString &branch)
{
    return {date,   code,  QStringLiteral("名") + code.right(2), "10.00", "1000000", "0", "1000000",
            "5.00", branch};
}

// Builds a report row of kLrCellCount cells, filling each field at its kLr index. Cells not set
// stay empty, and the target price defaults to empty.
QStringList report(const QString &date, const QString &code, const QString &org, const QString &rating,
                   const QString &last, const QString &aim = QString())
{
    QStringList c(kLrCellCount);
    c[kLrDate] = date;
    c[kLrStockCode] = code;
    c[kLrStockName] = QStringLiteral("股") + code.right(2);
    c[kLrOrg] = org;
    c[kLrRating] = rating;
    c[kLrLastRating] = last;
    c[kLrAimPrice] = aim;
    c[kLrInfoCode] = QStringLiteral("AP") + code;
    return c;
}

} // namespace

class TestScreenConditions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void items_data();
    void items();
    void activeEdges_data();
    void activeEdges();
    void screensOfTheSnapshot_data();
    void screensOfTheSnapshot();
    void activeRowAsListed();
    void strongestEightyListed();
    void choicesThatAreNoNumbers();
    void dareStocks_data();
    void dareStocks();
    void ratingUpgrades_data();
    void ratingUpgrades();
};

void TestScreenConditions::items_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("ok");
    // A trailing percent sign is dropped before the number is read. "3%" and "3" both give 3.
    QTest::newRow("percent") << "3%" << 3.0 << true;
    QTest::newRow("two digits") << "20%" << 20.0 << true;
    QTest::newRow("plain") << "10" << 10.0 << true;
    // Empty text, a bare sign or letters give no number at all, rather than zero.
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("only a sign") << "%" << 0.0 << false;
    QTest::newRow("text") << "abc" << 0.0 << false;
}

void TestScreenConditions::items()
{
    QFETCH(QString, item);
    const std::optional<double> n = EyeItemNumber(item);
    QTEST(n.has_value(), "ok");
    // The number is compared only when parsing succeeded; dereferencing an empty optional would be
    // undefined.
    if (n)
        QTEST(*n, "number");
}

void TestScreenConditions::activeEdges_data()
{
    // Each figure must lie above its threshold: one exactly at it fails the screen.
    QTest::addColumn<double>("turnover");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("listed");
    // The thresholds passed below are 3, 3 and 1, so 3.01, 3.01 and 1.01 each lie just above them.
    QTest::newRow("all above") << 3.01 << 3.01 << 1.01 << true;
    QTest::newRow("turnover at 3") << 3.00 << 5.0 << 2.0 << false;
    QTest::newRow("change at 3") << 5.0 << 3.00 << 2.0 << false;
    QTest::newRow("ratio at 1") << 5.0 << 5.0 << 1.00 << false;
    // A falling stock fails on its change of -4, even with high turnover and volume ratio.
    QTest::newRow("falling") << 9.0 << -4.0 << 3.0 << false;
}

void TestScreenConditions::activeEdges()
{
    QFETCH(double, turnover);
    QFETCH(double, percent);
    QFETCH(double, ratio);
    // A one-stock list: the stock counts as listed exactly when a row comes back.
    const QList<EyeRow> rows = ActiveScreenRows({stock("600000", turnover, percent, ratio)}, 3, 3, 1);
    QTEST(!rows.isEmpty(), "listed");
}

void TestScreenConditions::screensOfTheSnapshot_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QStringList>("items"); // the screen's three drop-down items
    QTest::addColumn<QStringList>("codes");

    // 600000 turns over exactly 3 %; the suspended 600200 has no figures; by turnover, highest first.
    QTest::newRow("活跃股 3% 3% 1") << 1 << QStringList{"3%", "3%", "1"}
                                    << QStringList{"bj830799", "sz300059", "sz000004", "sz000002"};
    QTest::newRow("活跃股 10% 6% 5") << 1 << QStringList{"10%", "6%", "5"} << QStringList{"sz300059"};
    QTest::newRow("活跃股 20% 8% 10") << 1 << QStringList{"20%", "8%", "10"} << QStringList();
    // 830799 rose exactly 10 % in three days (at most 10 %: kept); 000004's money flows out; 600519's
    // volume ratio is below 1; 300059 rose too much. By the five-day share, highest first.
    QTest::newRow("资金股 3% 10% 1") << 2 << QStringList{"3%", "10%", "1"}
                                     << QStringList{"bj830799", "sh600000", "sz000002", "sz000001"};
    QTest::newRow("资金股 5% 15% 1") << 2 << QStringList{"5%", "15%", "1"}
                                     << QStringList{"bj830799", "sh600000", "sz000002"};
    QTest::newRow("资金股 30% 50% 10") << 2 << QStringList{"30%", "50%", "10"} << QStringList();
}

void TestScreenConditions::screensOfTheSnapshot()
{
    QFETCH(int, screen);
    QFETCH(QStringList, items);
    EyeChoices c;
    // Screen 1 reads its three items from combo slots 0 to 2, and screen 2 from slots 3 to 5. For
    // example, screen 2's "15%" lands in combo[4].
    const int first = screen == 1 ? 0 : 3;
    for (int i = 0; i < 3; ++i)
        c.combo[size_t(first + i)] = items[i];
    // With all three items numbers, the screen must give a list, possibly empty. An empty optional
    // would mean the choices were unusable.
    const std::optional<QList<EyeRow>> rows = SnapshotScreenRows(screen, c, snapshotOfFixtures());
    QVERIFY(rows);
    QTEST(codesOf(*rows), "codes");
    // Every row carries the name of the screen that produced it.
    for (const EyeRow &r : *rows)
        QCOMPARE(r.screenName, screen == 1 ? QStringLiteral("活跃股") : QStringLiteral("资金股"));
}

void TestScreenConditions::activeRowAsListed()
{
    const QList<SnapshotStock> stocks = snapshotOfFixtures();
    const QList<EyeRow> active = ActiveScreenRows(stocks, 3, 3, 1);
    // Same order as the "3% 3% 1" data row: index 1 is sz300059 and index 3 is sz000002.
    QCOMPARE(active.size(), 4);
    // Each figure right-aligned in its width, as the smartstock rows were written.
    QCOMPARE(active[3].name, QStringLiteral("万  科Ａ"));
    // Each figure takes five characters. " 3.20" and "12.34" have the same width, as do " 2.40"
    // and " 5.67".
    QCOMPARE(active[3].condition, QStringLiteral("换手率: 3.20%, 涨幅: 4.46%, 量比: 2.40"));
    QCOMPARE(active[1].condition, QStringLiteral("换手率:12.34%, 涨幅:20.00%, 量比: 5.67"));
    const QList<EyeRow> money = MoneyScreenRows(stocks, 3, 10, 1);
    // The first money row is the one with the highest five-day share, bj830799, matching the order
    // in the data table.
    QCOMPARE(money.first().condition, QStringLiteral("增仓:15.00%, 涨幅:10.00%, 主力量比:3.30"));
    QCOMPARE(money.first().name, QStringLiteral("艾融软件"));
}

void TestScreenConditions::strongestEightyListed()
{
    QList<SnapshotStock> many;
    // Codes run "600000" to "600119", with turnover rising 0.1 per stock from 4.0. All 120 stocks
    // pass the screen, so only the cap and the turnover order decide.
    for (int i = 0; i < 120; ++i)
        many.append(stock(QStringLiteral("6%1").arg(i, 5, 10, QLatin1Char('0')), 4.0 + i * 0.1, 5.0, 2.0));
    const QList<EyeRow> rows = ActiveScreenRows(many, 3, 3, 1);
    QCOMPARE(rows.size(), kEyeScreenRows);
    // Highest turnover first: i = 119 leads, and the last kept is i = 40. That makes 119 - 40 + 1
    // = 80 rows, the cap.
    QCOMPARE(rows.first().code, QStringLiteral("sh600119"));
    QCOMPARE(rows.last().code, QStringLiteral("sh600040"));
}

void TestScreenConditions::choicesThatAreNoNumbers()
{
    EyeChoices c;
    // Screen 1's items include an empty slot 1, and screen 2's include "x" in slot 5. Each screen
    // asked must refuse its choices rather than treat a non-number as zero.
    c.combo = {"3%", "", "1", "3%", "10%", "x", "5%", "15%", "-2", QString()};
    QVERIFY(!SnapshotScreenRows(1, c, snapshotOfFixtures()));
    QVERIFY(!SnapshotScreenRows(2, c, snapshotOfFixtures()));
    QVERIFY(!SnapshotScreenRows(4, c, snapshotOfFixtures()));
}

void TestScreenConditions::dareStocks_data()
{
    QTest::addColumn<QList<QStringList>>("seats");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QStringList>("expected"); // "code|condition"

    const QString a = QStringLiteral("中信证券上海溧阳路营业部");         // 50 listings: 20 %
    const QString b = QStringLiteral("华鑫证券上海分公司");               // 25 listings: 10 %
    const QString c = QStringLiteral("东方财富证券拉萨团结路第二营业部"); // 12 listings: 4.8 %
    const QString d = QStringLiteral("不在排行中的营业部");

    // Only the latest day counts, so 600000's earlier seat drops out. 300059 lists both branches,
    // strongest first and written back to back, and it comes before 000001 because its strongest
    // branch (20 %) beats 000001's (10 %).
    QTest::newRow("latest day only; the strongest branch's stock first")
        << QList<QStringList>{seat("2026-12-10", "600000", a), seat("2026-12-11", "000001", b),
                              seat("2026-12-11", "300059", a), seat("2026-12-11", "300059", b)}
        << 5.0 << QStringList{"sz300059|" + a + ":20.00%" + b + ":10.00%", "sz000001|" + b + ":10.00%"};
    // A branch counts when its frequency is at or above the choice: 10 % against 10 is kept.
    QTest::newRow("a frequency exactly at the choice reaches it")
        << QList<QStringList>{seat("2026-12-11", "600000", b)} << 10.0
        << QStringList{"sh600000|" + b + ":10.00%"};
    // Branch c at 4.8 % is under the choice of 5. Branch d has no entry in the listing counts, so
    // it is not ranked.
    QTest::newRow("below the choice, or not ranked at all")
        << QList<QStringList>{seat("2026-12-11", "600000", c), seat("2026-12-11", "600001", d)} << 5.0
        << QStringList();
    // The institutional and connect seats on the same stock are dropped, and only branch a is left
    // in the condition.
    QTest::newRow("institutions and connect seats are no hot money")
        << QList<QStringList>{seat("2026-12-11", "600000", "机构专用"),
                              seat("2026-12-11", "600000", "沪股通专用"), seat("2026-12-11", "600000", a)}
        << 5.0 << QStringList{"sh600000|" + a + ":20.00%"};
    // A branch appearing twice on one stock is named once in the condition.
    QTest::newRow("a branch on both sides counts once")
        << QList<QStringList>{seat("2026-12-11", "002230", a), seat("2026-12-11", "002230", a)} << 5.0
        << QStringList{"sz002230|" + a + ":20.00%"};
    // The two-cell row and the row with an empty date are skipped. The remaining code starting
    // with 8 gets the "bj" prefix.
    QTest::newRow("short rows and rows without a date skipped")
        << QList<QStringList>{{"2026-12-11", "600000"},
                              seat("", "600001", a),
                              seat("2026-12-11", "830799", a)}
        << 5.0 << QStringList{"bj830799|" + a + ":20.00%"};
    QTest::newRow("no seats") << QList<QStringList>() << 5.0 << QStringList();
}

void TestScreenConditions::dareStocks()
{
    QFETCH(QList<QStringList>, seats);
    QFETCH(double, frequency);
    // Listing counts per branch; the screen turns them into the percentages noted in the data.
    // Branches missing here are unranked.
    const QHash<QString, int> times = {{QStringLiteral("中信证券上海溧阳路营业部"), 50},
                                       {QStringLiteral("华鑫证券上海分公司"), 25},
                                       {QStringLiteral("东方财富证券拉萨团结路第二营业部"), 12}};
    QStringList got;
    for (const EyeRow &r : DareScreenRows(seats, times, frequency)) {
        QCOMPARE(r.screenName, QStringLiteral("敢死队股"));
        got << r.code + QLatin1Char('|') + r.condition;
    }
    QTEST(got, "expected");
}

void TestScreenConditions::ratingUpgrades_data()
{
    QTest::addColumn<QList<QStringList>>("reports"); // newest first, as the list gives them
    QTest::addColumn<bool>("latestDayOnly");
    QTest::addColumn<QStringList>("expected"); // "code|condition"

    const QList<QStringList> week = {
        report("2026-12-11", "600000", "中信证券", "买入", "增持", "12.3"),
        report("2026-12-11", "000001", "中金公司", "增持", "买入", "15"),   // lowered
        report("2026-12-11", "300059", "华泰证券", "买入", ""),             // first rating
        report("2026-12-10", "600519", "国泰君安", "强烈推荐", "中性", ""), // no target price
        report("2026-12-09", "600000", "招商证券", "增持", "中性", "11"),   // the stock's older one
        report("2026-12-09", "002230", "某证券", "跑赢大盘", "中性"),       // a name not ranked
    };
    // Over the period only upgrades with a ranked earlier rating count. 000001 was lowered and
    // 300059 had no earlier rating, and 600000's older report is passed over because its newest
    // one comes first. The target 12.3 is shown with two decimals, and an empty target stays empty
    // after the colon.
    QTest::newRow("the period") << week << false
                                << QStringList{"sh600000|2026-12-11, 中信证券, 买入, 目标价:12.30",
                                               "sh600519|2026-12-10, 国泰君安, 强烈推荐, 目标价:"};
    // Restricted to the newest date in the list, 600519's upgrade from the day before drops out.
    QTest::newRow("the latest day") << week << true
                                    << QStringList{"sh600000|2026-12-11, 中信证券, 买入, 目标价:12.30"};
    // These two ratings rank the same, so there is no upgrade and no row.
    QTest::newRow("kept the same") << QList<QStringList>{report("2026-12-11", "600000", "A", "买入", "强推")}
                                   << false << QStringList();
    // A row shorter than kLrCellCount is skipped instead of read out of range.
    QTest::newRow("short rows skipped")
        << QList<QStringList>{{"2026-12-11", "600000"}, report("2026-12-10", "830799", "B", "增持", "中性")}
        << false << QStringList{"bj830799|2026-12-10, B, 增持, 目标价:"};
}

void TestScreenConditions::ratingUpgrades()
{
    QFETCH(QList<QStringList>, reports);
    QFETCH(bool, latestDayOnly);
    QStringList got;
    // Every row is labelled with the report screen's name.
    for (const EyeRow &r : UpgradeScreenRows(reports, latestDayOnly)) {
        QCOMPARE(r.screenName, QStringLiteral("研报股"));
        got << r.code + QLatin1Char('|') + r.condition;
    }
    QTEST(got, "expected");
}

QTEST_GUILESS_MAIN(TestScreenConditions)
#include "test_screen_conditions.moc"
