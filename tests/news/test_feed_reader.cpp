// The feed readers: tag texts, month names, splitting, dates and the item walk.
#include "feed_check.h"
#include "feed_reader.h"
#include "news_test_support.h"

#include <QtTest>

using namespace news_test;

namespace
{
const QDateTime kNow(QDate(2020, 1, 2), QTime(3, 4, 5));
}

class TestFeedReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tagText_data();
    void tagText();
    void monthNumber_data();
    void monthNumber();
    void splitText_data();
    void splitText();
    void feedDate_data();
    void feedDate();
    void feedItems_data();
    void feedItems();
    void storedAndRepeatedItemsAreSkipped();
    void gbkDocumentFeed();
    void atomFeed();
    void titles_data();
    void titles();
    void atomIsAFeedForTheCheck();
};

void TestFeedReader::tagText_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "<title>标题</title>"
                           << "title"
                           << "标题";
    QTest::newRow("cdata") << "<title><![CDATA[A & <b>B</b>]]></title>"
                           << "title"
                           << "A & <b>B</b>";
    QTest::newRow("cdata unclosed") << "<title><![CDATA[A</title>"
                                    << "title"
                                    << "";
    QTest::newRow("attributes") << "<title type=\"html\">t</title>"
                                << "title"
                                << "";
    QTest::newRow("missing") << "<link>x</link>"
                             << "title"
                             << "";
    QTest::newRow("first of two") << "<link>a</link><link>b</link>"
                                  << "link"
                                  << "a";
    QTest::newRow("case matters") << "<Link>a</Link>"
                                  << "link"
                                  << "";
}

void TestFeedReader::tagText()
{
    QFETCH(QString, fragment);
    QFETCH(QString, tag);
    QTEST(TagText(fragment, tag), "expected");
}

void TestFeedReader::monthNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Jan") << "Jan"
                         << "01";
    QTest::newRow("Sep") << "Sep"
                         << "09";
    QTest::newRow("Dec") << "Dec"
                         << "12";
    QTest::newRow("lower case") << "dec"
                                << "";
    QTest::newRow("long name") << "December"
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFeedReader::monthNumber()
{
    QFETCH(QString, name);
    QTEST(MonthNumber(name), "expected");
}

void TestFeedReader::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("blanks") << "05 Dec 2012 14:30:00"
                            << " " << QStringList{"05", "Dec", "2012", "14:30:00"};
    QTest::newRow("adjacent") << "a  b"
                              << " " << QStringList{"a", "", "b"};
    QTest::newRow("leading") << " a"
                             << " " << QStringList{"", "a"};
    QTest::newRow("trailing") << "a "
                              << " " << QStringList{"a"};
    QTest::newRow("longer separator") << "a, b, c"
                                      << ", " << QStringList{"a", "b", "c"};
    QTest::newRow("line breaks inside") << "a\r\nb c"
                                        << " " << QStringList{"a", "b", "c"};
    QTest::newRow("empty") << ""
                           << " " << QStringList{};
}

void TestFeedReader::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QTEST(SplitText(text, separator), "expected");
}

void TestFeedReader::feedDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rfc 822 gmt") << "Wed, 05 Dec 2012 14:30:00 GMT"
                                 << "2012-12-05 14:30:00";
    QTest::newRow("zone dropped") << "Tue, 04 Dec 2012 21:15:00 +0800"
                                  << "2012-12-04 21:15:00";
    QTest::newRow("no day name") << "05 Dec 2012 14:30:00 GMT"
                                 << "2012-12-05 14:30:00";
    QTest::newRow("one-digit day") << "Wed, 5 Dec 2012 14:30:00 GMT"
                                   << "2012-12-05 14:30:00";
    QTest::newRow("no seconds") << "Wed, 05 Dec 2012 14:30 GMT"
                                << "2012-12-05 14:30:00";
    QTest::newRow("written out") << "2012-12-05 14:30:00"
                                 << "2012-12-05 14:30:00";
    QTest::newRow("date only") << "2012-12-05"
                               << "2012-12-05 00:00:00";
    QTest::newRow("two blanks") << "Wed, 05  Dec 2012 14:30:00 GMT"
                                << "2012-12-05 14:30:00";
    QTest::newRow("padded day, tab") << "Wed,  5 Dec 2012\t14:30:00  +0800"
                                     << "2012-12-05 14:30:00";
    QTest::newRow("blanks after the comma only") << "Wed,   05 Dec 2012 14:30:00"
                                                 << "2012-12-05 14:30:00";
    QTest::newRow("month name unknown") << "Wed, 05 Dez 2012 14:30:00 GMT"
                                        << "2020-01-02 03:04:05";
    QTest::newRow("day name without comma") << "Wed 05 Dec 2012 14:30:00"
                                            << "2020-01-02 03:04:05";
    QTest::newRow("too few parts") << "Wed, 05 Dec"
                                   << "2020-01-02 03:04:05";
    QTest::newRow("empty") << ""
                           << "2020-01-02 03:04:05";
    QTest::newRow("impossible day") << "Wed, 31 Feb 2012 14:30:00 GMT"
                                    << "2020-01-02 03:04:05";
    QTest::newRow("iso with T") << "2012-12-05T14:30:00Z"
                                << "2020-01-02 03:04:05";
}

void TestFeedReader::feedDate()
{
    QFETCH(QString, text);
    QTEST(FeedTimeText(ParseFeedDate(text, kNow)), "expected");
}

void TestFeedReader::feedItems_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected"); // "link|title|time"
    const QString item = QStringLiteral("<item><title>T%1</title><link>L%1</link>"
                                        "<pubDate>Wed, 05 Dec 2012 14:3%1:00 GMT</pubDate></item>");
    QTest::newRow("channel") << "<rss><channel>" + item.arg(1) + item.arg(2) + "</channel></rss>"
                             << QStringList{"L1|T1|2012-12-05 14:31:00", "L2|T2|2012-12-05 14:32:00"};
    QTest::newRow("channel with attributes")
        << "<rss><channel version=\"2\">" + item.arg(1) + "</channel></rss>" << QStringList{};
    QTest::newRow("document") << "<document>" + item.arg(3) + "</document>"
                              << QStringList{"L3|T3|2012-12-05 14:33:00"};
    QTest::newRow("blank channel, document")
        << "<channel> \n</channel><document>" + item.arg(4) + "</document>"
        << QStringList{"L4|T4|2012-12-05 14:34:00"};
    QTest::newRow("channel wins over document")
        << "<channel>" + item.arg(1) + "</channel><document>" + item.arg(2) + "</document>"
        << QStringList{"L1|T1|2012-12-05 14:31:00"};
    QTest::newRow("item with attributes") << "<channel><item rdf:about=\"x\"><link>L</link></item></channel>"
                                          << QStringList{"L||2020-01-02 03:04:05"};
    QTest::newRow("missing tags") << "<channel><item>x</item></channel>"
                                  << QStringList{"||2020-01-02 03:04:05"};
    QTest::newRow("unclosed item ends the walk")
        << "<channel>" + item.arg(1) + "<item><link>L9</link></channel>"
        << QStringList{"L1|T1|2012-12-05 14:31:00"};
    QTest::newRow("blank item ends the walk")
        << "<channel><item\n</item>" + item.arg(1) + "</channel>" << QStringList{};
    QTest::newRow("not a feed") << "<html><body>没有</body></html>" << QStringList{};
}

void TestFeedReader::feedItems()
{
    QFETCH(QString, body);
    QStringList got;
    for (const FeedEntry &e : ReadFeedItems(body, {}, kNow))
        got << QStringList{e.link, e.title, FeedTimeText(e.dt)}.join('|');
    QTEST(got, "expected");
}

void TestFeedReader::storedAndRepeatedItemsAreSkipped()
{
    const QString body = fixtureText(QStringLiteral("rss/market.xml"));
    const QList<FeedEntry> all = ReadFeedItems(body, {}, kNow);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].title, QStringLiteral("央行：保持流动性合理充裕"));
    QCOMPARE(all[1].title, QStringLiteral("券商\"十二五\"规划出台"));
    QCOMPARE(all[1].link, QStringLiteral("http://feeds.example.invalid/market/a2.html?id=\"2\""));
    QCOMPARE(all[2].dt, kNow);

    const QList<FeedEntry> rest =
        ReadFeedItems(body, {QStringLiteral("http://feeds.example.invalid/market/a1.html")}, kNow);
    QCOMPARE(rest.size(), 2);
    QCOMPARE(rest[0].link, QStringLiteral("http://feeds.example.invalid/market/a2.html?id=\"2\""));

    // The same link twice in one fetch: the first is handed on, once.
    const QString twice = QStringLiteral("<channel><item><title>1</title><link>X</link></"
                                         "item><item><title>2</title><link>X</link></item></channel>");
    const QList<FeedEntry> once = ReadFeedItems(twice, {}, kNow);
    QCOMPARE(once.size(), 1);
    QCOMPARE(once[0].title, QStringLiteral("1"));
}

void TestFeedReader::gbkDocumentFeed()
{
    const QList<FeedEntry> items = ReadFeedItems(fixtureText(QStringLiteral("rss/blog.xml")), {}, kNow);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].title, QStringLiteral("博主：年底行情展望"));
    QCOMPARE(FeedTimeText(items[1].dt), QStringLiteral("2012-12-03 20:00:00"));
}

// Entries of an Atom feed: the alternate link, titles with attributes, published or else updated,
// in local time; stored links are skipped as with RSS.
void TestFeedReader::atomFeed()
{
    const QString body = fixtureText(QStringLiteral("rss/atom.xml"));
    const QList<FeedEntry> items = ReadFeedItems(body, {}, kNow);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].title, QStringLiteral("央行降准后的资金面"));
    QCOMPARE(items[0].link, QStringLiteral("https://blog.example.cn/2025/12/liquidity.html"));
    QCOMPARE(items[0].dt, QDateTime::fromString("2025-12-12T08:01:36+08:00", Qt::ISODate).toLocalTime());
    QCOMPARE(items[1].link, QStringLiteral("https://blog.example.cn/2025/12/outlook.html"));
    QCOMPARE(items[1].dt, QDateTime::fromString("2025-12-10T02:00:00Z", Qt::ISODate).toLocalTime());
    QCOMPARE(items[2].title, QStringLiteral("券商板块 & 保险板块")); // type="html": escaped HTML
    QCOMPARE(items[2].link, QStringLiteral("https://blog.example.cn/2025/12/brokers.html"));

    const QList<FeedEntry> rest =
        ReadFeedItems(body, {QStringLiteral("https://blog.example.cn/2025/12/liquidity.html")}, kNow);
    QCOMPARE(rest.size(), 2);
    QCOMPARE(rest[0].title, QStringLiteral("年末行情展望"));

    // An entry without a time gets now; an RSS channel in the same body is read as RSS.
    const QString undated =
        QStringLiteral("<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>t</title>"
                       "<link href=\"https://a/1\"/></entry></feed>");
    QCOMPARE(ReadFeedItems(undated, {}, kNow).value(0).dt, kNow);
    QVERIFY(ReadFeedItems(QStringLiteral("<feedback><entry>x</entry></feedback>"), {}, kNow).isEmpty());

    // Only a title of type "html" is decoded a second time.
    QCOMPARE(AtomTitle(QStringLiteral("<title type='html'>A &amp;amp; B</title>")), QStringLiteral("A & B"));
    QCOMPARE(AtomTitle(QStringLiteral("<title type=\"text\">A &amp;amp; B</title>")),
             QStringLiteral("A &amp; B"));
}

// Titles are shown as text: escaped element text decoded once, CDATA as it stands, an Atom
// title of type "html" once more; what is no entity stays as written.
void TestFeedReader::titles_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("expected");
    QTest::newRow("escaped") << "<title>A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;</title>"
                             << "A & B <C> \"D\" 'E'";
    QTest::newRow("numeric") << "<title>&#20013;&#x6587;&#X41;</title>"
                             << "中文A";
    QTest::newRow("decoded once") << "<title>&amp;lt;</title>"
                                  << "&lt;";
    QTest::newRow("cdata literal") << "<title><![CDATA[A &amp; B]]></title>"
                                   << "A &amp; B";
    QTest::newRow("lone ampersand") << "<title>AT&T & co</title>"
                                    << "AT&T & co";
    QTest::newRow("unknown entity") << "<title>&copy;&foo;</title>"
                                    << "&copy;&foo;";
    QTest::newRow("no character") << "<title>&#0;&#xD800;&#x110000;&#xZZ;</title>"
                                  << "&#0;&#xD800;&#x110000;&#xZZ;";
    QTest::newRow("far semicolon") << "<title>&amp and then;</title>"
                                   << "&amp and then;";
}

void TestFeedReader::titles()
{
    QFETCH(QString, element);
    QFETCH(QString, expected);
    QCOMPARE(RssTitle(element), expected);
    QCOMPARE(AtomTitle(element), expected);
}

void TestFeedReader::atomIsAFeedForTheCheck()
{
    QVERIFY(LooksLikeFeed(fixtureText(QStringLiteral("rss/atom.xml"))));
    QVERIFY(!LooksLikeFeed(QStringLiteral("<html><body><feed>没有条目</feed></body></html>")));
}

QTEST_GUILESS_MAIN(TestFeedReader)
#include "test_feed_reader.moc"
