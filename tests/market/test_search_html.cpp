// The pieces of the search page: blocks of lines, rumours, seat lines and engine addresses.
#include "search_html.h"

#include <QTest>

namespace
{

// The title row handed to the list block. It appears only when there is at least one line.
const QString kTitle8 = QStringLiteral("<TR><TD>代码</TD><TD>名称</TD></TR>");

// Wraps rows in the shared table frame, so expectations read as the rows they contain.
QString table(const QString &rows)
{
    return SearchTableHtml(rows);
}

// Lines differ only in their last field (1, 2, ...), so a result shows exactly which lines were
// kept.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("600000,浦发银行,%1").arg(i);
    return lines;
}

} // namespace

class TestSearchHtml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tableFrame();
    void listBlock_data();
    void listBlock();
    void rumourBlock_data();
    void rumourBlock();
    void seatLines_data();
    void seatLines();
    void seatBlock();
    void engineAddress_data();
    void engineAddress();
    void engineFlag_data();
    void engineFlag();
    void hintTexts();
};

void TestSearchHtml::tableFrame()
{
    // The exact frame markup. Every expectation built with table() depends on it.
    QCOMPARE(table("<TR></TR>"), QStringLiteral("<TABLE style='border:1px #666666 solid;' cellpadding=3 "
                                                "cellspacing=0 bordercolor=#666666 bordercolordark=#CCC>"
                                                "<TR></TR></TABLE>"));
    // The first page holds an empty hint element in a body with a fixed background colour.
    QVERIFY(SearchInitialPage().contains("<body bgcolor=\"#F3F7F8\"><div id=hint></div></body>"));
}

void TestSearchHtml::listBlock_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");

    // Built from the first five lines only, because listBlock passes a limit of 5.
    QString five;
    for (const QString &line : numberedLines(5))
        five += SearchRowHtml(line);
    // With no lines even the title row is left out, giving a bare frame.
    QTest::newRow("no lines: an empty frame without title row") << QStringList() << table(QString());
    // Eight lines in, five rows out, all under one title row.
    QTest::newRow("eight lines: five rows under the title") << numberedLines(8) << table(kTitle8 + five);
    // Each comma starts a new cell, so an empty field still gets an empty cell.
    QTest::newRow("one line, a cell per comma")
        << QStringList{"2012-07-20,,9.80"}
        << table(kTitle8 + "<TR><TD>2012-07-20</TD><TD></TD><TD>9.80</TD></TR>");
    // Reply text is HTML-escaped, so angle brackets and ampersands arrive as entities and no
    // markup from the reply takes effect.
    QTest::newRow("reply text is escaped")
        << QStringList{"<script>x</script>,A&B"}
        << table(kTitle8 + "<TR><TD>&lt;script&gt;x&lt;/script&gt;</TD><TD>A&amp;B</TD></TR>");
}

void TestSearchHtml::listBlock()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QCOMPARE(SearchListBlock(lines, kTitle8, 5), expected);
}

void TestSearchHtml::rumourBlock_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("block");
    QTest::addColumn<QString>("rows");

    // Each rumour becomes one row holding its date, a line break, then its escaped text, in the
    // order of the array.
    QTest::newRow("two rumours")
        << QStringLiteral(
               R"({"msg":[{"date":"2012-07-20","msg":"传增持"},{"date":"2012-07-18","msg":"传<b>重组</b>"}]})")
        << true
        << QStringLiteral("<TR><TD>日期：2012-07-20<br>传增持</TD></TR>"
                          "<TR><TD>日期：2012-07-18<br>传&lt;b&gt;重组&lt;/b&gt;</TD></TR>");
    // An empty array still gives a block, an empty frame, which is distinct from the no-value
    // cases below.
    QTest::newRow("empty array: empty table") << QStringLiteral(R"({"msg":[]})") << true << QString();
    // A reply without an array under "msg", a top-level array, a non-JSON page or an empty reply
    // gives no block at all.
    QTest::newRow("msg not an array") << QStringLiteral(R"({"msg":"none"})") << false << QString();
    QTest::newRow("array, not object") << QStringLiteral(R"([{"msg":[]}])") << false << QString();
    QTest::newRow("error page") << QStringLiteral("<html>Server Error</html>") << false << QString();
    QTest::newRow("empty reply") << QString() << false << QString();
}

void TestSearchHtml::rumourBlock()
{
    QFETCH(QString, reply);
    QFETCH(bool, block);
    QFETCH(QString, rows);
    const std::optional<QString> html = SearchRumourBlock(reply);
    QCOMPARE(html.has_value(), block);
    if (block)
        QCOMPARE(*html, table(rows));
}

void TestSearchHtml::seatLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("kept");

    // own holds 600000 as its code field, inside holds those digits only inside a larger amount,
    // and other holds neither.
    const QString own = "2012-07-20,600000,浦发银行,1000,500,200,300,1.5%,机构";
    const QString inside = "2012-07-19,601398,工商银行,1600000.5,500,200,300,2.1%,机构";
    const QString other = "2012-07-19,601398,工商银行,1000,500,200,300,2.1%,机构";
    QTest::newRow("the code's own line") << QStringList{other, own} << "600000" << QStringList{own};
    // 600000 inside the amount 1600000.5 is another stock's line.
    QTest::newRow("the code inside another field") << QStringList{inside, other} << "600000" << QStringList();
    // A market prefix before the code still counts as holding it.
    QTest::newRow("a market prefix") << QStringList{"2012-07-20,SH600000,浦发银行,1,2,3,4,5%,机构", own}
                                     << "600000"
                                     << QStringList{"2012-07-20,SH600000,浦发银行,1,2,3,4,5%,机构", own};
    // A field longer than the code does not match, even though it starts with the same digits.
    QTest::newRow("a longer code") << QStringList{"2012-07-20,6000001,x,1,2,3,4,5%,机构"} << "600000"
                                   << QStringList();
    QTest::newRow("none holds it") << QStringList{other} << "000001" << QStringList();
    // An empty code matches no line, rather than being found in every one.
    QTest::newRow("an empty code is in no line") << QStringList{own, other} << "" << QStringList();
}

void TestSearchHtml::seatLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, code);
    QFETCH(QStringList, kept);
    QCOMPARE(SeatLinesHolding(lines, code), kept);
}

void TestSearchHtml::seatBlock()
{
    // No lines give a bare frame, without the seat title row.
    QCOMPARE(SearchSeatBlock({}), table(QString()));
    // Every line is kept, not only five.
    const QStringList seven = numberedLines(7);
    const QString html = SearchSeatBlock(seven);
    // chopped(8) removes the closing "</TABLE>", leaving the frame and title row as the prefix the
    // seat block must start with.
    QVERIFY(html.startsWith(table(SeatTitleRow()).chopped(8)));
    // Eight rows: the title plus all seven lines. The seat block has no five-line limit, unlike
    // the list block.
    QCOMPARE(html.count("<TR>"), 8);
    QVERIFY(SeatTitleRow().contains("<TD>时间</TD><TD>股票代码</TD>"));
    QVERIFY(SeatTitleRow().endsWith("<TD>百分比</TD><TD>类型</TD></TR>"));
}

void TestSearchHtml::engineAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("address");

    // "[%]" is the placeholder. With prefixing on, a code starting 0 gets "SZ" and one starting 6
    // gets "SH".
    QTest::newRow("IsAdd true, Shenzhen") << "http://e/S/[%]"
                                          << "000001" << true << "http://e/S/SZ000001";
    QTest::newRow("IsAdd false") << "http://e/S/[%]"
                                 << "000001" << false << "http://e/S/000001";
    QTest::newRow("IsAdd true, Shanghai") << "http://e/[%].html"
                                          << "600000" << true << "http://e/SH600000.html";
    // Only the first placeholder is replaced; later ones stay as written.
    QTest::newRow("only the first placeholder") << "http://e/[%]/[%]"
                                                << "600000" << false << "http://e/600000/[%]";
    QTest::newRow("no placeholder") << "http://e/home"
                                    << "600000" << false << "http://e/home";
    // Typed text is percent-encoded, with "&" becoming %26 and "=" becoming %3D, so it cannot add
    // query parameters to the engine address.
    QTest::newRow("typed text cannot add parameters") << "http://e/s?wd=[%]"
                                                      << "1&x=2" << false << "http://e/s?wd=1%26x%3D2";
}

void TestSearchHtml::engineAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, code);
    QFETCH(bool, prefix);
    QFETCH(QString, address);
    QCOMPARE(SearchEngineAddress(url, code, prefix), address);
}

void TestSearchHtml::engineFlag_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    // 1 and the text "True" give "True". 0 and an empty QVariant give "False".
    QTest::newRow("1") << QVariant(1) << "True";
    QTest::newRow("0") << QVariant(0) << "False";
    QTest::newRow("null") << QVariant() << "False";
    QTest::newRow("text True") << QVariant(QStringLiteral("True")) << "True";
}

void TestSearchHtml::engineFlag()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QCOMPARE(EngineFlagText(stored), text);
}

void TestSearchHtml::hintTexts()
{
    // Index 1 is the rumour step, and its hint is built from that category.
    QCOMPARE(SearchHintText(SearchStepCategories().at(1)),
             QStringLiteral("正在查询市场传闻,时间较长,请耐心等侯...."));
    // Seven categories, one per search step, whose first and last entries are fixed.
    QCOMPARE(SearchStepCategories().size(), 7);
    QCOMPARE(SearchStepCategories().first(), QStringLiteral("股票池数据"));
    QCOMPARE(SearchStepCategories().last(), QStringLiteral("席位数据,时间较长"));
    QCOMPARE(SearchDoneText(), QStringLiteral("查询完成."));
}

QTEST_GUILESS_MAIN(TestSearchHtml)
#include "test_search_html.moc"
