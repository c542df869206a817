// The start page: its HTML from the figures, its links, and the market lists read from recorded
// quote-list replies through the bundled request records.

#include "config.h"
#include "fetch_health.h"
#include "fixture_files.h"
#include "living_reader.h"
#include "living_sources.h"
#include "start_market.h"
#include "start_page_html.h"
#include "start_page_thread.h"

#include <QUrl>
#include <QtTest>

using fixture_files::fixtureText;

// The slots run in declaration order; only liveNewsFailsOnlyWhenEverySiteFailed touches shared
// state, the FetchHealth singleton, and it clears it both before and after.
class TestStartPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySectionWaitsUntilItArrives();
    void failedSectionSaysWhy();
    void outsideTextIsEscaped();
    void onlyWebAddressesBecomeNewsLinks_data();
    void onlyWebAddressesBecomeNewsLinks();
    void upIsRedDownIsGreen();
    void emptyAnswerSaysNoData();
    void links_data();
    void links();
    void limitPrice_data();
    void limitPrice();
    void marketListsFromRecordedReplies();
    void emptyListIsNoRows();
    void quotesSplitIntoIndexesAndWatchList();
    void liveNewsFailsOnlyWhenEverySiteFailed();
};

namespace
{

LivingReply readFixture(const char *request, const char *file)
{
    // The path names no file, so the requests come from the bundled records, as the qFatal text
    // says.
    const LivingSources sources = LivingSources::Load(QStringLiteral("/nonexistent/sources.json"), nullptr);
    const LivingRequest *r = sources.Request(QLatin1String(request));
    // A missing request record aborts the whole run rather than failing a single test.
    if (!r)
        qFatal("no request %s in the bundled sources", request);
    // The recorded reply is read from the eastmoney_push2 fixture folder and parsed through the
    // same request record that live data would use.
    return ReadLivingReply(*r, fixtureText(QStringLiteral("eastmoney_push2/") + QLatin1String(file)));
}

StartFigures allReady()
{
    // Every section is set; breadth, feedItems and watchList are set to empty values, so they
    // count as answered but empty, and emptyAnswerSaysNoData counts two of them.
    StartFigures f;
    // Fields are positional: code, market, name, price, change and percent, which
    // upIsRedDownIsGreen expects as 3010.00, +20.00 and +0.67%.
    f.indexes.Set(
        {{QStringLiteral("000001"), QStringLiteral("sh"), QStringLiteral("上证指数"), 3010, 20, 0.67}});
    f.breadth.Set({});
    f.gainers.Set({{QStringLiteral("600000"), QStringLiteral("浦发银行"), 11, 10}});
    f.losers.Set({{QStringLiteral("600100"), QStringLiteral("同方股份"), 6.3, -10}});
    f.industries.Set({{QStringLiteral("半导体"), 5.93e9, 3.21}});
    f.liveNews.Set({{QStringLiteral("10:00"), QStringLiteral("快讯"), QStringLiteral("新浪"),
                     QStringLiteral("http://example.invalid/a")}});
    f.feedItems.Set({});
    f.watchList.Set({});
    return f;
}

} // namespace

void TestStartPage::everySectionWaitsUntilItArrives()
{
    // No section has been set yet, so each of the eight shows the loading text.
    const QString html = BuildStartPage(StartFigures());
    QCOMPARE(html.count(StartLoadingText()), 8);
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));

    StartFigures f;
    // Setting a section, even to an empty list, removes its loading text, so eight becomes seven.
    f.indexes.Set({});
    QCOMPARE(BuildStartPage(f).count(StartLoadingText()), 7);
}

void TestStartPage::failedSectionSaysWhy()
{
    StartFigures f = allReady();
    // Fail replaces the section's loading text with the reason text.
    f.gainers.Fail(QStringLiteral("数据源无响应: eastmoney (HTTP 403)"));
    const QString html = BuildStartPage(f);
    QVERIFY(html.contains(QStringLiteral("数据源无响应: eastmoney (HTTP 403)")));
    QVERIFY(!html.contains(StartLoadingText()));
    // The other sections still show their figures.
    QVERIFY(html.contains(QStringLiteral("同方股份")));

    // A later Set on the same section replaces the earlier failure.
    f.gainers.Set({});
    QVERIFY(!BuildStartPage(f).contains(QStringLiteral("数据源无响应")));
}

void TestStartPage::outsideTextIsEscaped()
{
    StartFigures f = allReady();
    // Every field that comes from outside carries markup, in a name, an industry, each live-news
    // field, a failure reason and a stock code.
    f.gainers.Set({{QStringLiteral("600000"), QStringLiteral("<script>alert(1)</script>"), 1, 1}});
    f.industries.Set({{QStringLiteral("电力<行业>&"), 1, 1}});
    f.liveNews.Set({{QStringLiteral("<b>"), QStringLiteral("\"><img src=x onerror=alert(1)>"),
                     QStringLiteral("<i>"), QStringLiteral("http://example.invalid/?a=\"b\"&c=<d>")}});
    f.gainers.Fail(QStringLiteral("数据源无响应: eastmoney (<script>)"));
    // The quote inside the code makes it something other than six digits.
    f.losers.Set({{QStringLiteral("60010\"0"), QStringLiteral("x"), 1, -1}});
    const QString html = BuildStartPage(f);
    QVERIFY(!html.contains(QLatin1String("<script>")));
    QVERIFY(!html.contains(QLatin1String("<img")));
    QVERIFY(!html.contains(QLatin1String("<b>")));
    QVERIFY(html.contains(QStringLiteral("电力&lt;行业&gt;&amp;")));
    QVERIFY(html.contains(QStringLiteral("(&lt;script&gt;)")));
    // A code that is not six digits links nowhere.
    QVERIFY(!html.contains(QLatin1String("tarsel:stock/60010")));
    // The address keeps to its attribute.
    QVERIFY(html.contains(QLatin1String("href=\"http://example.invalid/?a=%22b%22&amp;c=%3Cd%3E\"")));
}

void TestStartPage::onlyWebAddressesBecomeNewsLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("linked");
    // Only http and https addresses that have a host become links; other schemes, the page's own
    // tarsel: links and empty addresses show as plain text.
    QTest::newRow("http") << QStringLiteral("http://finance.example.invalid/n/1.html") << true;
    QTest::newRow("https") << QStringLiteral("https://finance.example.invalid/n/1.html") << true;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("our own link") << QStringLiteral("tarsel:tab/live") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no host") << QStringLiteral("http:///x") << false;
}

void TestStartPage::onlyWebAddressesBecomeNewsLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, linked);
    StartFigures f = allReady();
    f.liveNews.Set({{QStringLiteral("10:00"), QStringLiteral("标题甲"), QString(), url}});
    const QString html = BuildStartPage(f);
    QVERIFY(html.contains(QStringLiteral("标题甲")));
    // A linked title ends in `">` before the title and a closing anchor after it, while an
    // unlinked title appears without them.
    QCOMPARE(html.contains(QStringLiteral("\">标题甲</a>")), linked);
}

void TestStartPage::upIsRedDownIsGreen()
{
    const QString html = BuildStartPage(allReady());
    QVERIFY(html.contains(QLatin1String(".up{color:#d00000}")));
    QVERIFY(html.contains(QLatin1String(".down{color:#008000}")));
    // An index row with a positive change gets class up; the price and change show two decimals
    // and both change figures carry an explicit sign.
    QVERIFY(
        html.contains(QStringLiteral("<tr class=\"up\"><td><a href=\"tarsel:stock/000001\">上证指数</a></td>"
                                     "<td>3010.00</td><td>+20.00</td><td>+0.67%</td></tr>")));
    // The loser row takes class down and links through its six-digit code.
    QVERIFY(
        html.contains(QStringLiteral("<tr class=\"down\"><td><a href=\"tarsel:stock/600100\">600100</a>")));
}

void TestStartPage::emptyAnswerSaysNoData()
{
    const QString html = BuildStartPage(allReady());
    // feeds and watch list answered with nothing
    QCOMPARE(html.count(QStringLiteral("无数据")), 2);
}

void TestStartPage::links_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    // A stock link needs exactly six digits and a tab link a known tab name; anything else,
    // including a web page or a link with no kind, parses to None with an empty value.
    QTest::newRow("stock") << QStringLiteral("tarsel:stock/600000") << int(StartLink::Stock)
                           << QStringLiteral("600000");
    QTest::newRow("tab") << QStringLiteral("tarsel:tab/live") << int(StartLink::Tab)
                         << QStringLiteral("live");
    QTest::newRow("five digits") << QStringLiteral("tarsel:stock/60000") << int(StartLink::None) << QString();
    QTest::newRow("unknown tab") << QStringLiteral("tarsel:tab/settings") << int(StartLink::None)
                                 << QString();
    QTest::newRow("web page") << QStringLiteral("http://example.invalid/stock/600000") << int(StartLink::None)
                              << QString();
    QTest::newRow("no kind") << QStringLiteral("tarsel:600000") << int(StartLink::None) << QString();
}

void TestStartPage::links()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(QString, value);
    const StartLink link = ParseStartLink(QUrl(url));
    QCOMPARE(int(link.kind), kind);
    QCOMPARE(link.value, value);
}

void TestStartPage::limitPrice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("close");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("limit");
    // Main board limit is 10%: 10.0 up gives 11.0 and 7.0 down gives 6.3.
    QTest::newRow("main board") << "600000"
                                << "浦发银行" << 10.0 << true << 11.0;
    QTest::newRow("main board down") << "600100"
                                     << "同方股份" << 7.0 << false << 6.3;
    // 10.05 × 1.1 = 11.055, and the half rounds up to 11.06; 3.33 × 0.9 = 2.997, which rounds to
    // 3.00.
    QTest::newRow("half a fen rounds up") << "000001"
                                          << "平安银行" << 10.05 << true << 11.06;
    QTest::newRow("down, rounded") << "000002"
                                   << "万科A" << 3.33 << false << 3.0;
    // In these rows the 300, 688 and 830 codes take wider limits: 20.0 → 24.0 at 20%, 50.0 → 40.0
    // at 20% down and 10.0 → 13.0 at 30%.
    QTest::newRow("ChiNext") << "300059"
                             << "东方财富" << 20.0 << true << 24.0;
    QTest::newRow("STAR") << "688981"
                          << "中芯国际" << 50.0 << false << 40.0;
    QTest::newRow("Beijing") << "830799"
                             << "艾融软件" << 10.0 << true << 13.0;
    // An ST name narrows the limit to 5%, so 3.0 gives 3.15.
    QTest::newRow("ST") << "000004"
                        << "*ST国华" << 3.0 << true << 3.15;
    // A name that starts with N and a zero close both give 0.0.
    QTest::newRow("new listing") << "301999"
                                 << "N新股" << 29.38 << true << 0.0;
    QTest::newRow("no close") << "600000"
                              << "浦发银行" << 0.0 << true << 0.0;
}

void TestStartPage::limitPrice()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(double, close);
    QFETCH(bool, up);
    QFETCH(double, limit);
    QCOMPARE(StartLimitPrice(code, name, close, up), limit);
}

void TestStartPage::marketListsFromRecordedReplies()
{
    const LivingReply gainers = readFixture("eastmoney.start_gainers", "clist_gainers.json");
    QCOMPARE(gainers.status, LivingStatus::Rows);
    // The second argument caps the list; the call with 2 below returns exactly two.
    const QList<StartMover> movers = StartMoversFromRows(gainers.rows, 10);
    QStringList codes;
    for (const StartMover &m : movers)
        codes.append(m.code);
    // The suspended stock has no price and is left out.
    QCOMPARE(codes, QStringList({"301999", "300059", "600000", "000004", "002001", "000002"}));
    // The second mover, 300059, is at its 20% limit: 24.0, +20.0%.
    QCOMPARE(movers.at(1).price, 24.0);
    QCOMPARE(movers.at(1).percent, 20.0);
    QCOMPARE(StartMoversFromRows(gainers.rows, 2).size(), 2);

    // atLeast starts as true, so the call below has to clear it itself.
    bool atLeast = true;
    // 20 % ChiNext, 10 % main board, 5 % ST; not the new listing nor 新和成 at 9.56 %.
    QCOMPARE(StartLimitCount(gainers.rows, true, 100, &atLeast), 3);
    QVERIFY(!atLeast);
    // A full page whose last row is still at the limit: there are more.
    QList<QStringList> full(100, gainers.rows.at(3));
    QCOMPARE(StartLimitCount(full, true, 100, &atLeast), 100);
    QVERIFY(atLeast);

    const LivingReply losers = readFixture("eastmoney.start_losers", "clist_losers.json");
    QCOMPARE(StartLimitCount(losers.rows, false, 100, &atLeast), 1);

    const LivingReply industries = readFixture("eastmoney.start_industries", "clist_industries.json");
    const QList<StartIndustry> top = StartIndustriesFromRows(industries.rows, 5);
    QCOMPARE(top.size(), 5);
    QCOMPARE(top.first().name, QStringLiteral("半导体"));
    // The inflow is kept in raw units; the panel shows this same figure as 59.30亿.
    QCOMPARE(top.first().netInflow, 5930019584.0);
    QCOMPARE(top.last().netInflow, -5000000.0);

    const LivingReply breadth = readFixture("eastmoney.start_breadth", "ulist_breadth.json");
    StartBreadth b;
    // limitUp is set beforehand, and the breadth rows leave it as it was.
    b.limitUp = 3;
    QVERIFY(StartBreadthFromRows(breadth.rows, &b));
    QCOMPARE(b.up, 3300);
    QCOMPARE(b.down, 1600);
    QCOMPARE(b.flat, 200);
    QCOMPARE(b.turnover, 1200000000000.0);
    QCOMPARE(b.limitUp, 3); // kept from the mover lists
    const QString html = [&] {
        StartFigures f;
        f.breadth.Set(b);
        return BuildStartPage(f);
    }();
    // A turnover of 1.2e12 is shown as 1.20万亿.
    QVERIFY(html.contains(QStringLiteral("<td>1.20万亿</td>")));
}

void TestStartPage::emptyListIsNoRows()
{
    const LivingReply empty = readFixture("eastmoney.start_gainers", "clist_empty.json");
    // An empty recorded list gives the NoRows status, not a failure.
    QCOMPARE(empty.status, LivingStatus::NoRows);
    QVERIFY(StartMoversFromRows(empty.rows, 10).isEmpty());
    StartBreadth b;
    QVERIFY(!StartBreadthFromRows(empty.rows, &b));
    // A row with "-" in a numeric field is not accepted as breadth.
    QVERIFY(!StartBreadthFromRows({{"000001", "-", "1", "1", "1"}}, &b));
}

void TestStartPage::quotesSplitIntoIndexesAndWatchList()
{
    // The watched 0600000 row comes first, and the indexes follow in the reverse of their fixed
    // order; the change is worked back from price and percent: 3010 − 3010/1.006689 ≈ 20.0, 9504 −
    // 9504/0.99 = −96 and 10.2 − 10.2/1.02 = 0.2.
    const QList<QuoteRow> rows = {
        {QStringLiteral("0600000"), QStringLiteral("浦发银行"), 10.2, 2.0},
        {QStringLiteral("1399001"), QStringLiteral("深证成指"), 9504, -1.0},
        {QStringLiteral("0000001"), QStringLiteral("上证指数"), 3010, 0.6689},
    };
    QList<StartQuote> indexes;
    QList<StartQuote> watched;
    // Of the two watch codes, 1000001 has no row, so only 600000 reaches the watch list, with its
    // one-digit prefix removed.
    SplitStartQuotes(rows, {QStringLiteral("1000001"), QStringLiteral("0600000")}, &indexes, &watched);
    QCOMPARE(indexes.size(), 2);
    QCOMPARE(indexes.at(0).name, QStringLiteral("上证指数")); // in the fixed order, not the reply's
    QCOMPARE(indexes.at(0).code, QStringLiteral("000001"));
    QCOMPARE(indexes.at(0).market, QStringLiteral("sh"));
    QVERIFY(qAbs(indexes.at(0).change - 20.0) < 0.01);
    QVERIFY(qAbs(indexes.at(1).change + 96.0) < 0.01);
    QCOMPARE(watched.size(), 1); // 平安银行 had no row
    QCOMPARE(watched.at(0).code, QStringLiteral("600000"));
    QVERIFY(qAbs(watched.at(0).change - 0.2) < 0.001);
}

void TestStartPage::liveNewsFailsOnlyWhenEverySiteFailed()
{
    FetchHealth &health = FetchHealth::instance();
    // The singleton is shared across the process, so earlier records are cleared first.
    health.Clear();
    QCOMPARE(StartLiveNewsFailure(), QString()); // nothing asked yet
    const Service sites[] = {Service::LiveSohu,      Service::LiveSina,  Service::LiveCnfol,
                             Service::LiveEastmoney, Service::LiveHexun, Service::LiveJrj};
    qint64 at = 1000;
    // Each of the six live-news sites is recorded as refused with increasing start times; the
    // failure line lists them in that order, each with its reason.
    for (Service s : sites)
        health.Record({.slot = int(s), .startMs = at++, .outcome = FetchOutcome::Refused});
    const QString line = StartLiveNewsFailure();
    QVERIFY(line.startsWith(QStringLiteral("数据源无响应: LiveSohu (拒绝连接), LiveSina (拒绝连接)")));
    QVERIFY(line.endsWith(QStringLiteral("LiveJrj (拒绝连接)")));

    // One site answers later: the list is merely empty, not failed.
    health.Record({.slot = int(Service::LiveHexun), .startMs = at++});
    QCOMPARE(StartLiveNewsFailure(), QString());
    health.Clear();
}

QTEST_GUILESS_MAIN(TestStartPage)
#include "test_start_page.moc"
