// Readers of the index minutes, the level-2 page, the BBD minute file and the history file.
#include "bbd_history_file.h"
#include "bbd_level2_page.h"
#include "bbd_minute_file.h"
#include "bbd_test_support.h"
#include "sh_index_feed.h"

#include <QtTest>

using namespace bbd_test;

// The tests feed the parsers directly, with fixture text or inline bodies, and start no server.
class TestBbdFeeds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void indexBody_data();
    void indexBody();
    void indexFixtureGivesWholeDay();
    void indexBadValueEndsAtIt();
    void level2Paths_data();
    void level2Paths();
    void minuteFileForms_data();
    void minuteFileForms();
    void minuteFileRetries_data();
    void minuteFileRetries();
    void minuteFileBadItemKeepsEarlier();
    void minuteFileNeedsClear_data();
    void minuteFileNeedsClear();
    void historyFile();
    void historyOtherColourDropsOnlyThatSection();
    void historyBadValueEndsRead();
};

void TestBbdFeeds::indexBody_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("first");
    // day is ShIndexDayKey's result: the date line when the body has one, otherwise the first
    // minute's time and value.
    QTest::addColumn<QString>("day"); // what tells this series' day from the next
    QTest::newRow("empty") << QString() << 0 << 0.0 << "";
    // A minute line with nothing after it gives no point. The same body with a closing line, in
    // the next row, gives one.
    QTest::newRow("three lines") << "a\nb\n0930 2031.56 1\n" << 0 << 0.0 << "";
    QTest::newRow("four lines") << "a\nb\n0930 2031.56 1\n\";" << 1 << 2031.56 << "0930 2031.56";
    // CRLF breaks are read like LF: two minutes, the first 2031.56, and the key drops the third
    // field, giving "0930 2031.56".
    QTest::newRow("crlf, trailing break") << "a\r\nb\r\n0930 2031.56 1\r\n0931 2032.00 1\r\n\";\r\n"
                                          << 2 << 2031.56 << "0930 2031.56";
    // Runs of blanks between fields count as one separator: "0930    12.5 1" gives 12.5 and the
    // key "0930 12.5".
    QTest::newRow("blank-padded value") << "a\nb\n0930    12.5 1\nz" << 1 << 12.5 << "0930 12.5";
    // A line with only a time and a value still makes a point.
    QTest::newRow("short line") << "a\nb\n0930 7\nz" << 1 << 7.0 << "0930 7";
    // In the escaped script-string form with a date line, the date "121206" becomes the key
    // instead of the first minute.
    QTest::newRow("dated") << "min_data=\"\\n\\\ndate:121206\\n\\\n0930 2040.00 1\\n\\\n\";" << 1 << 2040.0
                           << "121206";
    // The date key is present even before any minute arrives, so a new day can be told apart
    // early.
    QTest::newRow("dated, no minutes yet") << "min_data=\"\\n\\\ndate:121206\\n\\\n\";\n"
                                           << 0 << 0.0 << "121206";
}

void TestBbdFeeds::indexBody()
{
    QFETCH(QString, body);
    QFETCH(int, points);
    QFETCH(double, first);
    QFETCH(QString, day);
    const ShIndexBody parsed = ParseShIndexBody(body);
    // Every row here counts as complete, the empty body included; only a bad value clears it, as
    // indexBadValueEndsAtIt shows.
    QVERIFY(parsed.complete);
    QCOMPARE(int(parsed.points.size()), points);
    QCOMPARE(ShIndexDayKey(parsed), day);
    if (points) {
        // Points are indexed from 0 in reading order.
        QCOMPARE(parsed.points.front().index, 0);
        QCOMPARE(parsed.points.front().value, first);
    }
}

void TestBbdFeeds::indexFixtureGivesWholeDay()
{
    const QString body = fixtureText("tencent/flashdata/hushen/minute/sh000001.js?maxage=10");
    // The fixture's 245 lines give 242 points, so three of its lines are not minutes.
    QCOMPARE(SplitReplyLines(body).size(), 245);
    const ShIndexBody parsed = ParseShIndexBody(body);
    QVERIFY(parsed.complete);
    QCOMPARE(int(parsed.points.size()), 242);
    for (int i = 0; i < 242; ++i)
        QCOMPARE(parsed.points[size_t(i)].index, i);
    QCOMPARE(parsed.points.front().value, 2031.38);
}

void TestBbdFeeds::indexBadValueEndsAtIt()
{
    const ShIndexBody parsed = ParseShIndexBody(fixtureText("tencent/sh000001_bad_value.js"));
    // A bad value stops the read: the 100 points before it are kept and complete is false.
    QVERIFY(!parsed.complete);
    QCOMPARE(int(parsed.points.size()), 100);
}

void TestBbdFeeds::level2Paths_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("bbd");
    QTest::addColumn<QString>("history");
    const QString full = fixtureText("gzvip/level2/?do=level2_net&enter=trade&code=1A0001&css=level2");
    // Paths come back relative, exactly as written in the page.
    QTest::newRow("both") << full << "data/bbd_1A0001.xml" << "data/his_1A0001.xml";
    QTest::newRow("no history path") << fixtureText("gzvip/level2_no_history_path.htm") << "data/bbd_1A0001.xml"
                                     << QString();
    // Renaming the datapath_bbd marker hides only the BBD path; the history path is still found.
    QTest::newRow("no bbd path") << QString(full).replace("datapath_bbd", "datapath_x") << QString()
                                 << "data/his_1A0001.xml";
    QTest::newRow("empty page") << QString() << QString() << QString();
}

void TestBbdFeeds::level2Paths()
{
    QFETCH(QString, page);
    QFETCH(QString, bbd);
    QFETCH(QString, history);
    const Level2Paths paths = ParseLevel2Paths(page);
    QCOMPARE(paths.bbd, bbd);
    QCOMPARE(paths.history, history);
    // found() holds only when both paths were found.
    QCOMPARE(paths.found(), !bbd.isEmpty() && !history.isEmpty());
}

void TestBbdFeeds::minuteFileForms_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("firstAmount");
    QTest::newRow("attributes") << fixtureText("gzvip/level2/data/bbd_1A0001.xml") << 242 << QString();
    QTest::newRow("child elements") << fixtureText("gzvip/bbd_child_elements.xml") << 3 << QString();
    // ddje is rounded to three decimals: "2.34567" becomes "2.346".
    QTest::newRow("single item") << "<data><header>h</header><items><item ddjc=\"1.5\" ddje=\"2.34567\"/></items></data>"
                                 << 1 << "2.346";
    // Attribute and child-element forms may be mixed within one file and within one item.
    // "-0.0001" comes out as "0.000", with no minus sign.
    QTest::newRow("mixed forms") << "<data><items><item ddjc=\"1\"><ddje>-0.0001</ddje></item>"
                                    "<item><ddjc>2</ddjc><ddje>3</ddje></item></items></data>"
                                 << 2 << "0.000";
    // Without an items element, hasItems is false and both counts are zero, yet the file is
    // complete and no retry is asked for.
    QTest::newRow("no items") << "<data><header>h</header></data>" << -1 << QString();
}

void TestBbdFeeds::minuteFileForms()
{
    QFETCH(QString, body);
    QFETCH(int, items);
    QFETCH(QString, firstAmount);
    const BbdMinuteFile file = ParseBbdMinuteFile(body);
    QVERIFY(!file.retry);
    QVERIFY(file.complete);
    QCOMPARE(file.hasItems, items >= 0);
    QCOMPARE(int(file.items.size()), std::max(items, 0));
    QCOMPARE(file.itemCount, std::max(items, 0));
    if (!firstAmount.isEmpty())
        QCOMPARE(file.items.front().ddje, firstAmount);
    for (const BbdMinuteItem &it : file.items)
        QVERIFY2(it.ddje.contains('.') && it.ddje.section('.', 1).size() == 3, qPrintable(it.ddje));
}

void TestBbdFeeds::minuteFileRetries_data()
{
    QTest::addColumn<QString>("body");
    // An error marker, whether element or attribute, an empty body or non-XML all ask for a retry
    // and keep no items, even when items are present.
    QTest::newRow("error member") << fixtureText("gzvip/bbd_error.xml");
    QTest::newRow("error attribute") << "<data error=\"1\"><items><item ddjc=\"1\" ddje=\"1\"/></items></data>";
    QTest::newRow("empty") << QString();
    QTest::newRow("not xml") << "<html>busy";
}

void TestBbdFeeds::minuteFileRetries()
{
    QFETCH(QString, body);
    const BbdMinuteFile file = ParseBbdMinuteFile(body);
    QVERIFY(file.retry);
    QVERIFY(file.items.empty());
}

void TestBbdFeeds::minuteFileBadItemKeepsEarlier()
{
    // The CDATA header is kept verbatim with its markup; the non-numeric ddjc in the second item
    // stops the read.
    const BbdMinuteFile file = ParseBbdMinuteFile(
        "<data><header><![CDATA[<b>上证</b> BBD]]></header><items><item ddjc=\"1\" ddje=\"1\"/>"
        "<item ddjc=\"x\" ddje=\"1\"/><item ddjc=\"3\" ddje=\"3\"/></items></data>");
    QCOMPARE(file.header, QString("<b>上证</b> BBD"));
    QVERIFY(!file.complete);
    // itemCount is the number of items in the file (3), while items holds only the one read before
    // the bad item.
    QCOMPARE(file.itemCount, 3);
    QCOMPARE(int(file.items.size()), 1);
}

void TestBbdFeeds::minuteFileNeedsClear_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("clear");
    // A clear is needed when the file holds at least two fewer items than the line: 120 against
    // 200 and 240 against 242 clear, 241 against 242 does not, and equal counts, zero included,
    // never do.
    QTest::newRow("new day: 120 against 200") << 120 << 200 << true;
    QTest::newRow("one more point held") << 241 << 242 << false;
    QTest::newRow("two more held") << 240 << 242 << true;
    QTest::newRow("same") << 242 << 242 << false;
    QTest::newRow("empty line") << 0 << 0 << false;
}

void TestBbdFeeds::minuteFileNeedsClear()
{
    QFETCH(int, items);
    QFETCH(int, held);
    QFETCH(bool, clear);
    QCOMPARE(BbdLineNeedsClear(items, held), clear);
}

void TestBbdFeeds::historyFile()
{
    const BbdHistoryFile file = ParseBbdHistoryFile(fixtureText("gzvip/level2/data/his_1A0001.xml"));
    QVERIFY(file.complete);
    // Six sections of 110 points each, numbered 1 to 6, so perSection has seven slots with slot 0
    // unused.
    QCOMPARE(int(file.points.size()), 6 * 110);
    int perSection[7] = {};
    for (const BbdHistoryPoint &p : file.points) {
        // Each point's index counts from 0 within its own section.
        QCOMPARE(p.index, perSection[p.section]);
        ++perSection[p.section];
        // Only points of section 2 carry text labels.
        QCOMPARE(p.text.isEmpty(), p.section != 2);
    }
    QCOMPARE(file.points[110].section, 2);
    QCOMPARE(file.points[110].text, QString("20120705"));
    QCOMPARE(file.points[1].value, 0.001);
}

void TestBbdFeeds::historyOtherColourDropsOnlyThatSection()
{
    // The fixture recolours section 3. That section is dropped whole while the others keep all 110
    // points, and the file still counts as complete.
    const BbdHistoryFile file = ParseBbdHistoryFile(fixtureText("gzvip/history_three_day_recoloured.xml"));
    QVERIFY(file.complete);
    int perSection[7] = {};
    for (const BbdHistoryPoint &p : file.points)
        ++perSection[p.section];
    QCOMPARE(perSection[3], 0);
    for (int k : {1, 2, 4, 5, 6})
        QCOMPARE(perSection[k], 110);
}

void TestBbdFeeds::historyBadValueEndsRead()
{
    QString body = fixtureText("gzvip/level2/data/his_1A0001.xml");
    // A non-numeric set element is inserted right after section 3's opening tag.
    const QString tag = BbdHistoryOpenTag(3);
    const qsizetype at = body.indexOf(tag);
    QVERIFY(at > 0);
    body.insert(at + tag.size(), "\n<set value=\"n/a\" />");
    const BbdHistoryFile file = ParseBbdHistoryFile(body);
    QVERIFY(!file.complete);
    // The read stops at the bad value: sections 1 and 2 survive, everything from section 3 on is
    // lost, and complete is false.
    QCOMPARE(int(file.points.size()), 2 * 110); // sections 1 and 2 only
}

QTEST_GUILESS_MAIN(TestBbdFeeds)
#include "test_bbd_feeds.moc"
