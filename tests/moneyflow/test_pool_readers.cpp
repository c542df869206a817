// Readers of the pool service and DDX site replies: page rows, the page count and the two cards.
#include "ddx_card.h"
#include "pool_card.h"
#include "pool_page.h"
#include "pool_reply.h"
#include "text_codec.h"

#include <QFile>
#include <QtTest>

namespace
{

// Pool names indexed by the pool type number in a reply: type 0 is the first and type 2 the last,
// so the rows below with type 3 or with a non-integer type fall outside the list and are rejected.
const QStringList kNames = {QStringLiteral("全部股池"), QStringLiteral("DDX强势池"),
                            QStringLiteral("主力增仓池")};

// Reads a file under the build-defined fixtures directory and turns its bytes into text through
// DecodeReplyBody. A missing file stops the whole run with qFatal rather than failing a single
// row.
QString fixture(const QString &relativePath)
{
    QFile f(QStringLiteral(TARSEL_FIXTURES_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(f.fileName()));
    return DecodeReplyBody(f.readAll());
}

// Wraps row markup in the exact table and header that the pool card reader is expected to emit, so
// a card can be compared as one whole string. With empty rows it gives the header-only card.
QString table(const QString &rows)
{
    return QStringLiteral("<TABLE width=480 style='border:1px #666666 solid;' cellpadding=3 cellspacing=0>"
                          "<TR><TD>股池类型</TD><TD>进池时间</TD><TD>进入价格</TD><TD>收益</TD></TR>") +
           rows + QStringLiteral("</TABLE>");
}

// A full DDX reply with fields 6 and 7 as given and the others plain numbers.
QString ddxReply(const QString &f6 = QStringLiteral("12.5"), const QString &f7 = QStringLiteral("10.25"))
{
    // Field 0 is the code and fields 1 to 19 hold i*10, so field 2 is 20 and field 19 is 190.
    // Later rows edit the reply by searching for ",20," and ",190", which each occur once.
    QStringList fields = {QStringLiteral("SZ000001")};
    for (int i = 1; i < 20; ++i)
        fields << QString::number(i * 10);
    // With the defaults, 12.5 and 10.25 go into fields 6 and 7, and the card's 单数差 becomes 12.5 -
    // 10.25 = 2.25, shown as "单数差:2.25%".
    fields[6] = f6;
    fields[7] = f7;
    return fields.join(QLatin1Char(','));
}

// Name lookup handed to ParsePoolPage. Only SH600000 has a name and every other code gets an empty
// one, so the tests can see that a name in the reply itself is never shown.
QString nameOf(const QString &code)
{
    return code == QLatin1String("SH600000") ? QStringLiteral("浦发银行") : QString();
}

} // namespace

class TestPoolReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void poolCard_data();
    void poolCard();
    void ddxCardValues_data();
    void ddxCardValues();
    void ddxCardNotBuilt_data();
    void ddxCardNotBuilt();
    void ddxCardFillsEveryPlaceholder();
    void ddxCardEscapes();
    void pageCount_data();
    void pageCount();
    void pageFixtureRows();
    void pageEndsAtBadRow_data();
    void pageEndsAtBadRow();
    void addresses();
};

// Each reply is a call whose parenthesised text holds [type, date, price, return] arrays. Price
// and return are printed with two decimals, and return also gets a percent sign: 3.456 gives
// 3.46%. A "no card" row still expects a value, the empty string, whereas built false expects no
// value at all.
void TestPoolReaders::poolCard_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("card");

    QTest::newRow("type 2, date, 10.5, 3.456")
        << R"(x(["2","2010-03-12","10.5","3.456"]);)" << true
        << table("<TR><TD>主力增仓池</TD><TD>2010-03-12</TD><TD>10.50</TD><TD>3.46%</TD></TR>");
    // A line break inside the date field is copied into the cell unchanged. A ",\r\n" between two
    // arrays still separates the rows.
    QTest::newRow("two rows, one across a line break")
        << "x([\"0\",\"2010-03-12\r\n10:15\",\"8\",\"-1.5\"],\r\n[\"1\",\"d\",\"1\",\"0\"])" << true
        << table("<TR><TD>全部股池</TD><TD>2010-03-12\r\n10:15</TD><TD>8.00</TD><TD>-1.50%</TD></TR>"
                 "<TR><TD>DDX强势池</TD><TD>d</TD><TD>1.00</TD><TD>0.00%</TD></TR>");
    QTest::newRow("no row: header only") << "x(nothing)" << true << table(QString());
    QTest::newRow("no parentheses: no card") << "[\"2\",\"d\",\"1\",\"2\"]" << true << QString();
    QTest::newRow("empty parentheses: no card") << "x()" << true << QString();
    QTest::newRow("empty reply") << "" << true << QString();
    QTest::newRow("html in a field is escaped")
        << R"(x(["1","<img src=x onerror=alert(1)>","1","2"]))" << true
        << table(QString()); // the ")" in the tag ends the parenthesised text: no whole row
    QTest::newRow("html without parenthesis")
        << R"(x(["1","<b>&","1","2"]))" << true
        << table("<TR><TD>DDX强势池</TD><TD>&lt;b&gt;&amp;</TD><TD>1.00</TD><TD>2.00%</TD></TR>");
    // In this row and the next four, one bad field in any row drops the whole card, even when an
    // earlier row was fine.
    QTest::newRow("price not a number") << R"(x(["2","d","停牌","3.4"]))" << false << QString();
    QTest::newRow("return not a number") << R"(x(["2","d","1","--"]))" << false << QString();
    QTest::newRow("pool type beyond the names") << R"(x(["3","d","1","2"]))" << false << QString();
    QTest::newRow("pool type not an integer") << R"(x(["A","d","1","2"]))" << false << QString();
    QTest::newRow("bad second row: no card")
        << R"(x(["2","d","1","2"],["x","d","1","2"]))" << false << QString();
}

// The card text is compared only when one was built, because dereferencing an empty optional is
// undefined.
void TestPoolReaders::poolCard()
{
    QFETCH(QString, reply);
    QFETCH(bool, built);
    QFETCH(QString, card);
    const std::optional<QString> result = PoolCardFromReply(reply, kNames);
    QCOMPARE(result.has_value(), built);
    if (built)
        QCOMPARE(*result, card);
}

// Each row lists substrings the card must contain rather than the whole card. Field 1 is shown as
// 涨跌幅, field 2 as 量比, field 5 as 5日换手率 and field 19 as 卖单数. 单数差 is field 6 minus field 7 at two
// decimals: 1.004 - 2.01 = -1.006 gives -1.01, and 3 - 3.001 = -0.001 gives 0.00 rather than
// -0.00.
void TestPoolReaders::ddxCardValues_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("contains");

    QTest::newRow("difference of fields 6 and 7")
        << ddxReply() << "9.80"
        << "平安银行" << QStringList{"单数差:2.25%",   "代码:SZ000001",   "名称:平安银行", "最新价:9.80",
                                     "特大买入:12.5%", "特大卖出:10.25%", "涨跌幅:10%"};
    QTest::newRow("negative and rounding") << ddxReply("1.004", "2.01") << ""
                                           << "" << QStringList{"单数差:-1.01%"};
    QTest::newRow("equal values show 0.00") << ddxReply("3", "3.001") << ""
                                            << "" << QStringList{"单数差:0.00%"};
    // An empty price or name leaves its value empty, so the label runs straight into the closing
    // cell tag.
    QTest::newRow("empty price") << ddxReply() << ""
                                 << "平安银行" << QStringList{"最新价:</td>"};
    QTest::newRow("code not in the directory") << ddxReply() << "1"
                                               << "" << QStringList{"名称:</td>"};
    QTest::newRow("fixture: every difference")
        << fixture("ddx/ddx_SZ000001.txt") << ""
        << "" << QStringList{"单数差:2.25%", "单数差:1.80%", "单数差:-1.20%",   "单数差:-2.85%", "差值:22.00",
                             "差值:1300.00", "差值:-30.00",  "吃货量(手):5600", "卖单数:910"};
    // Fields after field 19 are skipped, so 卖单数 still reads 190.
    QTest::newRow("extra fields are ignored") << ddxReply() + ",99,98"
                                              << ""
                                              << "" << QStringList{"卖单数:190"};
    QTest::newRow("text field as it comes") << ddxReply().replace(",20,", ",停牌,") << ""
                                            << "" << QStringList{"量比:停牌"};
}

// Every row here expects a card, and the code passed in is always SZ000001.
void TestPoolReaders::ddxCardValues()
{
    QFETCH(QString, reply);
    QFETCH(QString, price);
    QFETCH(QString, name);
    QFETCH(QStringList, contains);
    const std::optional<QString> card = DDXCardFromReply(reply, QStringLiteral("SZ000001"), price, name);
    QVERIFY(card.has_value());
    for (const QString &part : contains)
        QVERIFY2(card->contains(part), qPrintable(part));
}

// A reply with no comma at all comes back as the card itself with its markup escaped, and an empty
// reply gives an empty card. Fewer than 20 fields, or a non-number in field 6 or field 19, gives
// no value. The "19 fields" row keeps sections 0 to 18.
void TestPoolReaders::ddxCardNotBuilt_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("card");

    QTest::newRow("empty reply: no card") << "" << true << "";
    QTest::newRow("no comma: the reply itself") << "no data" << true << "no data";
    QTest::newRow("no comma, markup shown as text") << "<b>err</b>" << true << "&lt;b&gt;err&lt;/b&gt;";
    QTest::newRow("one comma") << "SZ000001,1.2" << false << "";
    QTest::newRow("19 fields") << ddxReply().section(QLatin1Char(','), 0, 18) << false << "";
    QTest::newRow("field 6 not a number") << ddxReply("x") << false << "";
    // A trailing line break after field 19 still builds a card. The "x" marks a row whose content
    // is not compared.
    QTest::newRow("line break after field 19") << ddxReply() + "\r\n" << true << "x"; // any card
    QTest::newRow("field 19 not a number") << ddxReply().replace(",190", ",--") << false << "";
}

void TestPoolReaders::ddxCardNotBuilt()
{
    QFETCH(QString, reply);
    QFETCH(bool, built);
    QFETCH(QString, card);
    const std::optional<QString> result =
        DDXCardFromReply(reply, QStringLiteral("SZ000001"), QString(), QString());
    QCOMPARE(result.has_value(), built);
    // Skips the comparison for the "x" row, where only whether a card was built matters.
    if (built && card != QLatin1String("x"))
        QCOMPARE(*result, card);
}

// With a full fixture reply, the absence of any "{" shows that each placeholder of the card
// template was filled. The start and end checks confirm the outer table.
void TestPoolReaders::ddxCardFillsEveryPlaceholder()
{
    const std::optional<QString> card =
        DDXCardFromReply(fixture("ddx/ddx_SH600000.txt"), QStringLiteral("SH600000"), "10.50", "浦发银行");
    QVERIFY(card.has_value());
    QVERIFY(card->startsWith("<table width=480 height=178"));
    QVERIFY(card->endsWith("</table>"));
    QVERIFY2(!card->contains(QLatin1Char('{')), qPrintable(*card));
}

void TestPoolReaders::ddxCardEscapes()
{
    // A field holding another placeholder stays as it is; markup in any text is shown as text.
    QString reply = ddxReply();
    // One replace sets field 1 to "{5}" and field 2 to "<i>". Field 5 keeps its value of 50, which
    // lets the card show whether "{5}" was expanded a second time.
    reply.replace(QStringLiteral("SZ000001,10,20,30,40,50,"), QStringLiteral("SZ000001,{5},<i>,30,40,50,"));
    // The code, price and name arguments are escaped like the fields: "&" becomes &amp; and the
    // quotes become &quot;.
    const std::optional<QString> card =
        DDXCardFromReply(reply, QStringLiteral("SZ<1>"), QStringLiteral("&"), QStringLiteral("\"名\""));
    QVERIFY(card.has_value());
    QVERIFY(card->contains("涨跌幅:{5}%"));
    QVERIFY(card->contains("5日换手率:50%"));
    QVERIFY(card->contains("量比:&lt;i&gt;"));
    QVERIFY(card->contains("代码:SZ&lt;1&gt;"));
    QVERIFY(card->contains("最新价:&amp;"));
    QVERIFY(card->contains("名称:&quot;名&quot;"));
}

// The page count is the record count divided by 30 and rounded up: 61 gives 3, 60 gives 2, 31
// gives 2 and 0 gives 0. It is -1 when no count is found, when the semicolon is missing, when the
// value is not a number, when it overflows, or when it is above 300000. In the last row the
// non-numeric "x" is passed over, 31 is used, and the later 1 is ignored.
void TestPoolReaders::pageCount_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("pages");

    QTest::newRow("61 records: 3 pages") << "x();recCount=61;" << 3;
    QTest::newRow("60 records: 2 pages") << "recCount=60;" << 2;
    QTest::newRow("1 record") << "recCount=1;" << 1;
    QTest::newRow("none") << "recCount=0;" << 0;
    QTest::newRow("no count") << "x([\"0\"])" << -1;
    QTest::newRow("count without semicolon") << "recCount=61" << -1;
    QTest::newRow("count not a number") << "recCount=abc;" << -1;
    QTest::newRow("garbled huge count") << "recCount=99999999999999999999999;" << -1;
    QTest::newRow("beyond any market") << "recCount=300001;" << -1;
    QTest::newRow("first count wins") << "recCount=x;recCount=31;recCount=1;" << 2;
}

void TestPoolReaders::pageCount()
{
    QFETCH(QString, reply);
    QFETCH(int, pages);
    QCOMPARE(ParsePoolPage(reply, kNames, nameOf).pages, pages);
}

// Six captions are passed so that the fixture's third row, with pool type 5, maps to 超跌反弹池. With
// the three-name kNames, that row would end the page. Each row has 12 columns: caption, code,
// looked-up name, date, price, return, then six further values.
void TestPoolReaders::pageFixtureRows()
{
    const QStringList captions = {"全部股池", "DDX强势池", "主力增仓池", "c3", "c4", "超跌反弹池"};
    const PoolPage page = ParsePoolPage(fixture("ddx_pool/page_type0_p1.js"), captions, nameOf);
    QCOMPARE(page.pages, 3);
    QVERIFY(page.complete);
    QCOMPARE(page.rows.size(), 3);
    QCOMPARE(page.rows.at(0), (QStringList{"主力增仓池", "SH600000", "浦发银行", "2010-03-12", "10.50",
                                           "3.46%", "9.80", "7.14%", "0.52", "1.30", "2.75", "5"}));
    // A code missing from the directory gets an empty name, not the reply's.
    QCOMPARE(page.rows.at(1), (QStringList{"全部股池", "SZ000001", "", "2010-03-11", "15.20", "-1.20%",
                                           "14.90", "2.01%", "-0.30", "0.25", "-1.10", "6"}));
    QCOMPARE(page.rows.at(2).at(0), QStringLiteral("超跌反弹池"));
}

// Rows read before a bad row are kept and complete turns false. Short rows are accepted as they
// are. An empty reply or one with no parentheses gives zero rows but stays complete, because no
// row failed. In the DDZ row, the non-number sits in field 10.
void TestPoolReaders::pageEndsAtBadRow_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("complete");

    QTest::newRow("price 停牌 in row 2") << fixture("ddx_pool/page_bad_row.js") << 1 << false;
    QTest::newRow("pool type beyond the captions") << R"(x(["1","SH600000"],["3","SH600000"]))" << 1 << false;
    QTest::newRow("pool type negative") << R"(x(["-1","SH600000"]))" << 0 << false;
    QTest::newRow("short rows are shown as they are") << R"(x(["1","SH600000"],["2"]))" << 2 << true;
    QTest::newRow("DDZ not a number") << R"(x(["1","a","b","c","1","2","3","4","5","6","x"]))" << 0 << false;
    QTest::newRow("empty reply") << "" << 0 << true;
    QTest::newRow("without parentheses") << R"(["1","SH600000"])" << 0 << true;
}

void TestPoolReaders::pageEndsAtBadRow()
{
    QFETCH(QString, reply);
    QFETCH(int, rows);
    QFETCH(bool, complete);
    const PoolPage page = ParsePoolPage(reply, kNames, nameOf);
    QCOMPARE(page.rows.size(), rows);
    QCOMPARE(page.complete, complete);
}

// The page path carries the page number and pool type (pt) together with fixed sort and random
// query values, so the exact targets are predictable. A code is percent-encoded as one value: &
// becomes %26, = becomes %3D, a space becomes %20 and # becomes %23.
void TestPoolReaders::addresses()
{
    QCOMPARE(PoolPagePath(2, 5), QStringLiteral("/pool/getpools.asp?page=2&sortid=1&sortby=-1&pt=5"
                                                "&rnd=0.07817125229122018&randNum=0.8103424118060823"));
    QCOMPARE(PoolCardPath("SH600000"),
             QStringLiteral("/pool/getPOOLforCode.asp?code=SH600000&randNum=0.4303910918161875"));
    QCOMPARE(DDXCardPath("SZ000001"),
             QStringLiteral("/script/DDEscript_stock.asp?code=SZ000001&randNum=0.7606158492734951"));
    // A code from a reply is one query value.
    QCOMPARE(DDXCardPath("SZ0&x=1 #"),
             QStringLiteral("/script/DDEscript_stock.asp?code=SZ0%26x%3D1%20%23&randNum=0.7606158492734951"));
    QCOMPARE(PoolCardPath("SH6&a"),
             QStringLiteral("/pool/getPOOLforCode.asp?code=SH6%26a&randNum=0.4303910918161875"));
}

// No application object is created, since the reader functions under test need no event loop.
QTEST_APPLESS_MAIN(TestPoolReaders)
#include "test_pool_readers.moc"
