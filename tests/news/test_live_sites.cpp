// The readers of the six live sites' list pages: time rules, links, sections.
#include "live_sites.h"
#include "news_test_support.h"

#include <QtTest>

using namespace news_test;

namespace
{

// A fixed "now" keeps the year choice repeatable: at noon on 2012-12-31, a list date of 12/05
// resolves to 2012, because 2012-12-05 is behind it and is the nearest such date.
const QDateTime kLate2012(QDate(2012, 12, 31), QTime(12, 0));

} // namespace

// Table-driven checks on the list-page readers: the time rules, link extraction, reading each
// site's fixture page, the section marks, and turning a row's address into one that can be opened.
class TestLiveSites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeRules_data();
    void timeRules();
    void links_data();
    void links();
    void everySiteReadsItsPage_data();
    void everySiteReadsItsPage();
    void pageWithoutMarksGivesNothing();
    void sohuPageKeepsItemsAsMatched();
    void rowAddress_data();
    void rowAddress();
};

// Each row gives a rule, an item's HTML, the moment taken as now, and the exact string expected.
// The rule travels as an int and is cast back in timeRules. Every expected value ends in ":01",
// even when nothing matched ("2012-:01", ":01"). So the result is the year prefix, when the rule
// adds one, then the captured text, then ":01".
void TestLiveSites::timeRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("expected");
    using R = LiveTimeRule;
    // Same moment as kLate2012, kept local so the table reads on its own.
    const QDateTime late2012(QDate(2012, 12, 31), QTime(12, 0));
    // Rule A takes the bracketed "MM/DD HH:MM" in the first span, turns "/" into "-" and puts the
    // chosen year in front: "(12/05 14:30)" with now at the end of 2012 gives "2012-12-05
    // 14:30:01".
    QTest::newRow("A sohu") << int(R::A) << "<li><span> (12/05 14:30)</span><a href='x'>t</a></li>"
                            << late2012 << "2012-12-05 14:30:01";
    // Rule B reads the month and day marked with 月 and 日 and gives the same dashed form as rule A.
    QTest::newRow("B sina") << int(R::B) << "<li><span>(12月05日 14:30)</span><a href=\"x\">t</a></li>"
                            << late2012 << "2012-12-05 14:30:01";
    QTest::newRow("C cnfol") << int(R::C) << "<li><span class='date02'>(12-05 14:30)</span><a>t</a></li>"
                             << late2012 << "2012-12-05 14:30:01";
    // Rule D copies the span's text as it stands and adds no year. The source already carries one
    // here, so only ":01" is appended.
    QTest::newRow("D span text") << int(R::D) << "<li><span>2012-12-05 14:30</span></li>" << late2012
                                 << "2012-12-05 14:30:01";
    QTest::newRow("E hexun") << int(R::E) << "<li><div class=\"sgd02\">(12/05 14:30)</div></li>" << late2012
                             << "2012-12-05 14:30:01";
    // Only the first "/" becomes "-".
    QTest::newRow("E two slashes") << int(R::E) << "<div class=\"sgd02\">(12/05/14:30)</div>" << late2012
                                   << "2012-12-05/14:30:01";
    // Rule F copies the span's text with a doubled blank reduced to one. It adds no year of its
    // own.
    QTest::newRow("F two blanks") << int(R::F) << "<span>2012-12-05  14:30</span>" << late2012
                                  << "2012-12-05 14:30:01";
    // Only the first double blank is reduced. The second stays, and ":01" is appended after
    // whatever text was captured, "x" included.
    QTest::newRow("F only first double blank")
        << int(R::F) << "<span>12-05  14:30  x</span>" << late2012 << "12-05 14:30  x:01";
    // The year puts the date nearest to now, never ahead of it (but for a day's grace).
    QTest::newRow("A new year's day") << int(R::A) << "<span> (12/31 23:50)</span>"
                                      << QDateTime(QDate(2013, 1, 1), QTime(0, 30)) << "2012-12-31 23:50:01";
    // Now is 2012-12-05 15:00, so 12/12 in 2012 would be seven days ahead. That is past the one
    // day of grace, so the reader falls back to 2011.
    QTest::newRow("B a week ahead is last year's")
        << int(R::B) << "<span>(12月12日 09:30)</span>" << QDateTime(QDate(2012, 12, 5), QTime(15, 0))
        << "2011-12-12 09:30:01";
    // 18:30 on the same day is three and a half hours ahead of 15:00. That is within the day's
    // grace, so the year stays 2012.
    QTest::newRow("C a few hours ahead stays")
        << int(R::C) << "<span class='date02'>(12-05 18:30)</span>"
        << QDateTime(QDate(2012, 12, 5), QTime(15, 0)) << "2012-12-05 18:30:01";
    // At 2012-12-31 23:55, 01/01 00:05 in 2012 would be a year behind. In 2013 it is ten minutes
    // ahead and within grace, so 2013 is the nearer year.
    QTest::newRow("E next year's first minutes")
        << int(R::E) << "<div class=\"sgd02\">(01/01 00:05)</div>"
        << QDateTime(QDate(2012, 12, 31), QTime(23, 55)) << "2013-01-01 00:05:01";
    // Fields are not padded: "1/2 9:05" gives "2012-1-2 9:05:01". In 2013 that date would be 32.5
    // hours past the now of 2013-01-01 00:30, beyond the grace, so 2012 is used.
    QTest::newRow("A one-digit fields") << int(R::A) << "<span> (1/2 9:05)</span>"
                                        << QDateTime(QDate(2013, 1, 1), QTime(0, 30)) << "2012-1-2 9:05:01";
    // The first span wins, across line breaks.
    QTest::newRow("A first span") << int(R::A)
                                  << "<span\nclass=x> (12/05 09:30)</span><span> (1/1 1:1)</span>" << late2012
                                  << "2012-<span\nclass=x> (12-05 09:30:01";
    // With no span to read, rule A still writes the year and its dash, then ":01".
    QTest::newRow("A no span") << int(R::A) << "<li><a href='x'>t</a></li>" << late2012 << "2012-:01";
    // Rule D adds no year, so an item without a span leaves only the appended ":01".
    QTest::newRow("D no span") << int(R::D) << "<li>t</li>" << late2012 << ":01";
    // The hexun pattern does not cross a line break.
    QTest::newRow("E broken line") << int(R::E) << "<div class=\"sgd02\">(12/05\n14:30)</div>" << late2012
                                   << "2012-:01";
}

// Runs one timeRules row: the int column is cast back to LiveTimeRule, and the whole returned
// string must match exactly.
void TestLiveSites::timeRules()
{
    QFETCH(int, rule);
    QFETCH(QString, item);
    QFETCH(QDateTime, now);
    QFETCH(QString, expected);
    QCOMPARE(ParseLiveTime(item, LiveTimeRule(rule), now), expected);
}

// The single flag picks the quoting the parser expects around href: true for single quotes, false
// for double. For rows where found is false, url and title stay empty and are not compared.
void TestLiveSites::links_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("title");
    // In single-quote mode, attributes before and after href are accepted, and the link text
    // becomes the title.
    QTest::newRow("single") << true << "<li><a class='c' href='/a.html' target='_blank'>标题</a></li>" << true
                            << "/a.html"
                            << "标题";
    // Double-quote mode with href as the first attribute: the full address and the text come back
    // unchanged.
    QTest::newRow("double") << false << "<li><a href=\"http://h/a.html\" target=\"_blank\">标题</a></li>"
                            << true << "http://h/a.html"
                            << "标题";
    // In double-quote mode, href has to come straight after "<a ". A class attribute in front of
    // it makes the search fail.
    QTest::newRow("double needs href first")
        << false << "<a class=\"c\" href=\"http://h/a\">t</a>" << false << ""
        << "";
    // Single-quote mode does not fall back to double quotes, so this anchor is not found.
    QTest::newRow("single, wrong quotes") << true << "<a href=\"http://h/a\">t</a>" << false << ""
                                          << "";
    // A line break inside the anchor tag stops the single-quote match.
    QTest::newRow("link over two lines") << true << "<a href='/a'\n>t</a>" << false << ""
                                         << "";
    // An item with no anchor at all returns false.
    QTest::newRow("no link") << false << "<li>午间休市</li>" << false << ""
                             << "";
    // When the anchor's content holds tags, the link is still found but the title comes back
    // empty.
    QTest::newRow("tags kept in title") << false << "<a href=\"/a\"><b>粗</b></a>" << true << "/a"
                                        << "";
}

// url and title are checked only when a link was found. The return value is always compared.
void TestLiveSites::links()
{
    QFETCH(bool, single);
    QFETCH(QString, item);
    QFETCH(bool, found);
    QString url, title;
    QCOMPARE(ParseLiveLink(item, single, &url, &title), found);
    if (found) {
        QTEST(url, "url");
        QTEST(title, "title");
    }
}

// The index is the site's number from 1 to 6. count is how many items its fixture page gives, and
// first is the first item's address, title and time joined by "|", read against kLate2012.
void TestLiveSites::everySiteReadsItsPage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // Site 1's page gives four items. sohuPageKeepsItemsAsMatched looks at the rest of them.
    QTest::newRow("1 sohu")
        << 1 << 4 << "http://stock.sohu.com/20121205/n359.shtml|沪指午后拉升 券商股领涨|2012-12-05 14:30:01";
    QTest::newRow("2 sina")
        << 2 << 2
        << "http://finance.sina.com.cn/stock/jsy/20121205/142814.shtml|及时雨：沪指站上2000点|"
           "2012-12-05 14:28:01";
    QTest::newRow("3 cnfol") << 3 << 2
                             << "http://sc.stock.cnfol.com/121205/123,1325,13713544,00.shtml|水泥股集体走强|"
                                "2012-12-05 14:26:01";
    QTest::newRow("4 eastmoney")
        << 4 << 2
        << "http://stock.eastmoney.com/news/1406,20121205263314752.html|沪深两市午后震荡上扬|"
           "2012-12-05 14:24:01";
    QTest::newRow("5 hexun") << 5 << 2
                             << "http://stock.hexun.com/2012-12-05/148722334.html|两市反弹 地产股活跃|"
                                "2012-12-05 14:22:01";
    QTest::newRow("6 jrj") << 6 << 2
                           << "http://stock.jrj.com.cn/2012/12/05142014779893.shtml|金融街：大盘放量反弹|"
                              "2012-12-05 14:20:01";
}

// LiveSite takes the same 1-based number and returns null outside 1..6, while kLivePages is
// indexed from 0, hence index - 1. The fixture is resolved against kLate2012 so that the years in
// the expected rows hold.
void TestLiveSites::everySiteReadsItsPage()
{
    QFETCH(int, index);
    const TLiveSite *site = LiveSite(index);
    QVERIFY(site);
    // Times are resolved against the fixed kLate2012, not the clock, so every expected year is
    // 2012.
    const QList<LiveItem> items =
        ReadLiveItems(fixtureText(QString::fromLatin1(kLivePages[index - 1].fixture)), *site, kLate2012);
    QTEST(int(items.size()), "count");
    // The first item's fields are joined in the same url|title|dt order as the "first" column.
    QTEST(QStringList({items[0].url, items[0].title, items[0].dt}).join('|'), "first");
}

// Site 1's page gives items only while both marks are present. Removing the heading or the pages
// block, or passing an empty page, gives an empty list. Site numbers 0 and 7 fall outside the six
// and give null.
void TestLiveSites::pageWithoutMarksGivesNothing()
{
    const QString page = fixtureText(QStringLiteral("live/sohu.html"));
    // QString(page) takes a copy, so each removal starts again from the full page and takes out
    // just one mark.
    QVERIFY(ReadLiveItems(QString(page).remove(QStringLiteral("<h2>市场直击</h2>")), *LiveSite(1), kLate2012)
                .isEmpty());
    QVERIFY(ReadLiveItems(QString(page).remove(QStringLiteral("<div class=\"pages\"><p>")), *LiveSite(1),
                          kLate2012)
                .isEmpty());
    // An empty page gives an empty list rather than failing.
    QVERIFY(ReadLiveItems(QString(), *LiveSite(1), kLate2012).isEmpty());
    QVERIFY(!LiveSite(0));
    QVERIFY(!LiveSite(7));
}

void TestLiveSites::sohuPageKeepsItemsAsMatched()
{
    const QList<LiveItem> items =
        ReadLiveItems(fixtureText(QStringLiteral("live/sohu.html")), *LiveSite(1), kLate2012);
    QCOMPARE(items.size(), 4);
    // The list before the section is not read; the item without a link is skipped; a relative
    // address stays relative; the repeated address is read again (the panel drops it).
    QCOMPARE(items[1].url, QStringLiteral("/20121205/n358.shtml"));
    // The third item keeps its full address as written on the page.
    QCOMPARE(items[2].url, QStringLiteral("http://stock.sohu.com/20121205/n357.shtml"));
    // The reader does not shorten titles. This one is over 100 GBK bytes, and the cut happens only
    // in the online worker (see onlineThreadPostsNewItemsOfItsSite).
    QVERIFY(ToGbk(items[2].title).size() > 100);
    // The fourth item repeats the first's address, and the reader keeps it.
    QCOMPARE(items[3].url, items[0].url);
}

// Each row gives a row's source name, its stored address, and the address it should open as. An
// empty result means the address is refused.
void TestLiveSites::rowAddress_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    // An absolute http address is returned unchanged.
    QTest::newRow("absolute") << "搜狐财经"
                              << "http://stock.sohu.com/a.shtml"
                              << "http://stock.sohu.com/a.shtml";
    // An https address is returned unchanged even when the source name is empty.
    QTest::newRow("https") << ""
                           << "https://h.example/a"
                           << "https://h.example/a";
    QTest::newRow("relative to its site") << "和讯"
                                          << "/2012-12-05/1.html"
                                          << "http://stock.hexun.com/2012-12-05/1.html";
    // An address without a leading "/" is joined to the site's list-page path, so "n1.shtml" lands
    // under "/panmianzhiji/".
    QTest::newRow("relative to the page") << "搜狐财经"
                                          << "n1.shtml"
                                          << "http://stock.sohu.com/panmianzhiji/n1.shtml";
    // A relative address from a source that is not one of the known sites cannot be resolved and
    // gives empty.
    QTest::newRow("relative, unknown source") << "某博客"
                                              << "/a.html"
                                              << "";
    // A script address gives empty even from a known source.
    QTest::newRow("script") << "搜狐财经"
                            << "javascript:alert(1)"
                            << "";
    // The scheme check ignores case, so a mixed-case "JavaScript:" is refused too.
    QTest::newRow("script, upper case") << ""
                                        << "JavaScript:alert(1)"
                                        << "";
    // A file address gives empty.
    QTest::newRow("file") << ""
                          << "file:///etc/passwd"
                          << "";
    // An empty address stays empty.
    QTest::newRow("empty") << "搜狐财经"
                           << ""
                           << "";
}

// A default TarselConfig is installed before each row, so every row runs under the same settings.
void TestLiveSites::rowAddress()
{
    TarselConfig::install(TarselConfig());
    QFETCH(QString, author);
    QFETCH(QString, url);
    QTEST(LiveRowAddress(author, url), "expected");
}

// Runs on a QCoreApplication with no GUI. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestLiveSites)
#include "test_live_sites.moc"
