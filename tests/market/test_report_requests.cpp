// Addresses of the report service, the readers of its answers and pages, and the categories.
#include "report_options.h"
#include "report_reader.h"
#include "report_request.h"

#include "../quotes/frame_test_support.h"
#include "../quotes/quotes_test_support.h"

#include <QtTest>

using namespace quotes_test;

// Lets ReportSearchChoice be a QTest data column.
Q_DECLARE_METATYPE(ReportSearchChoice)

namespace
{

// The addresses in this file are only built and compared as strings; no request is sent.
const QString kBase = QStringLiteral("http://127.0.0.1:1");
const QString kSearch = kBase + "/report/get_report_search.php?n=80&seq=0&format=json&r=0.25551705614223974";

// Joins columns 1 to 12 of each row with '|' after dropping trailing empty columns. Inner empties
// stay: a row with only columns 1 and 6 set gives "a|||||1". A row with every column empty gives
// an empty string.
QStringList rowTexts(const QList<TRowRecord> &rows)
{
    QStringList texts;
    for (const TRowRecord &row : rows) {
        QStringList cols;
        for (int n = 1; n <= 12; ++n)
            cols << row.Col(n);
        while (!cols.isEmpty() && cols.last().isEmpty())
            cols.removeLast();
        texts << cols.join(QLatin1Char('|'));
    }
    return texts;
}

} // namespace

class TestReportRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void structuredSearch_data();
    void structuredSearch();
    void keywordSearch_data();
    void keywordSearch();
    void tabRequests_data();
    void tabRequests();
    void stockAndViewAddresses();
    void replyRows_data();
    void replyRows();
    void articleText_data();
    void articleText();
    void categoriesFromStore();
    void withoutStoreNoCategories();

private:
    // A fresh store per slot, so the codes set in init() never carry over.
    std::unique_ptr<TempStore> m_store;
};

// The pages base carries a /pages suffix, so view addresses show which base they are built from.
void TestReportRequests::init()
{
    TarselConfig c;
    c.setServiceBase(Service::TencentReports, kBase);
    c.setServiceBase(Service::TencentFinancePages, kBase + "/pages");
    TarselConfig::install(c);
    m_store = std::make_unique<TempStore>();
    // Codes a user has filled in; the seeded rows carry none.
    QVERIFY(m_store->dm().ExecuteSql("UPDATE SysOption SET Code=? WHERE [Type]=2 AND [Name]=?",
                                     {"801780", "银行"}));
    QVERIFY(m_store->dm().ExecuteSql("UPDATE SysOption SET Code=? WHERE [Type]=1 AND [Name]=?",
                                     {"77", "中信证券"}));
}

void TestReportRequests::cleanup()
{
    m_store.reset();
}

// The company kind sends an empty zqdm when the box is empty. The industry and other kinds send
// zqdm=0 even when a stock code is set. A category at 全部 sends type=0, and a name without a code
// sends 0.
void TestReportRequests::structuredSearch_data()
{
    QTest::addColumn<ReportSearchChoice>("choice");
    QTest::addColumn<QString>("query");

    QTest::newRow("company, every list 全部, empty box")
        << ReportSearchChoice{} << "&jgdm=0&zqdm=&type=0&hydm=0&fxs=";
    QTest::newRow("company with code, institution and analyst")
        << ReportSearchChoice{.stockCode = "600000", .institution = "中信证券", .analyst = "王明"}
        << "&jgdm=77&zqdm=600000&type=0&hydm=0&fxs=%E7%8E%8B%E6%98%8E";
    QTest::newRow("industry with its code")
        << ReportSearchChoice{.kind = ReportSearchChoice::Industry, .stockCode = "600000", .industry = "银行"}
        << "&jgdm=0&zqdm=0&type=1003&hydm=801780&fxs=";
    QTest::newRow("industry without a code is sent as 0")
        << ReportSearchChoice{.kind = ReportSearchChoice::Industry, .industry = "钢铁"}
        << "&jgdm=0&zqdm=0&type=1003&hydm=0&fxs=";
    QTest::newRow("industry 全部") << ReportSearchChoice{.kind = ReportSearchChoice::Industry}
                                   << "&jgdm=0&zqdm=0&type=0&hydm=0&fxs=";
    QTest::newRow("other type with its code")
        << ReportSearchChoice{.kind = ReportSearchChoice::Other, .otherType = "投资策略"}
        << "&jgdm=0&zqdm=0&type=1010&hydm=0&fxs=";
    QTest::newRow("institution without a code is sent as 0")
        << ReportSearchChoice{.institution = "海通证券"} << "&jgdm=0&zqdm=&type=0&hydm=0&fxs=";
    // Typed text is percent-encoded, so '&', '=', '#', '+' and spaces cannot open new parameters.
    QTest::newRow("typed text stays one value")
        << ReportSearchChoice{.stockCode = "6&type=9", .analyst = "A B#+"}
        << "&jgdm=0&zqdm=6%26type%3D9&type=0&hydm=0&fxs=A%20B%23%2B";
}

void TestReportRequests::structuredSearch()
{
    QFETCH(ReportSearchChoice, choice);
    QFETCH(QString, query);
    // The code lookup is passed in, so the same function can run against the store or without it.
    QCOMPARE(ReportStructuredAddress(choice, ReportOptionCode), kSearch + query);
}

void TestReportRequests::keywordSearch_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("Chinese as UTF-8") << "银行"
                                      << "%E9%93%B6%E8%A1%8C";
    QTest::newRow("ASCII") << "CPI"
                           << "CPI";
    // Spaces become %20, not '+', and '%' itself is escaped.
    QTest::newRow("query characters") << "a&b=c #1%"
                                      << "a%26b%3Dc%20%231%25";
}

void TestReportRequests::keywordSearch()
{
    QFETCH(QString, word);
    QFETCH(QString, encoded);
    QCOMPARE(ReportKeywordAddress(word),
             kBase + "/report/get_report_search_mh.php?n=80&seq=0&format=json&r=0.25551705614223974&word=" +
                 encoded);
}

// Tags 1 to 3 are searches with empty parameters and a fixed type. Tags 4 to 7 have their own
// endpoints. The shape picks the reply reader. An unknown tag gives an empty address with shape
// and layout 0.
void TestReportRequests::tabRequests_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("layoutClass");

    QTest::newRow("最新研报") << 1 << kSearch + "&jgdm=&zqdm=&type=&hydm=&fxs=" << 1 << 0;
    QTest::newRow("宏观经济") << 2 << kSearch + "&jgdm=&zqdm=&type=1002&hydm=&fxs=" << 1 << 0;
    QTest::newRow("投资策略") << 3 << kSearch + "&jgdm=&zqdm=&type=1010&hydm=&fxs=" << 1 << 0;
    QTest::newRow("机构股票池")
        << 4 << kBase + "/report/get_report_jggpc.php?n=80&seq=0&format=json&r=0.010948465806422502" << 2
        << 1;
    QTest::newRow("明星分析师荐股")
        << 5 << kBase + "/report/get_report_mxtj.php?n=80&seq=0&format=json&r=0.759966038362293" << 2 << 1;
    QTest::newRow("评级调低股")
        << 6 << kBase + "/report/get_report_tzpj.php?n=80&seq=0&format=json&type=l&r=0.6238974485611943" << 3
        << 2;
    // Tag 7 is the same followed-stocks list the panel loads on opening, read with shape 4.
    QTest::newRow("关注度最高股")
        << 7 << kBase + "/report/get_report_jggzzg.php?n=80&seq=0&format=json&r=0.24901585650210767" << 4
        << 0;
    QTest::newRow("unknown tag") << 8 << QString() << 0 << 0;
}

void TestReportRequests::tabRequests()
{
    QFETCH(int, tag);
    QFETCH(QString, address);
    QFETCH(int, shape);
    QFETCH(int, layoutClass);
    const ReportTabRequest r = ReportTabRequestFor(tag);
    QCOMPARE(r.address, address);
    QCOMPARE(r.shape, shape);
    QCOMPARE(r.layoutClass, layoutClass);
}

void TestReportRequests::stockAndViewAddresses()
{
    QCOMPARE(ReportStockAddress("000001"), kSearch + "&jgdm=&zqdm=000001&type=&hydm=&fxs=");
    QCOMPARE(ReportViewAddress("20100312A00123"), kBase + "/pages/finance/20100312A00123.html");
    // An identifier from the answer stays one file name.
    QCOMPARE(ReportViewAddress("../x?y"), kBase + "/pages/finance/..%2Fx%3Fy.html");
}

void TestReportRequests::replyRows_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QStringList>("rows");

    // Shapes 1 to 4 each have their own fixture.
    QTest::newRow("reports in GBK, a non-object element skipped, number and null as text")
        << fixtureText("tencent_reports/search.js") << 1
        << QStringList{"公司研究|浦发银行：息差回升，业绩超预期|2010-03-12|中信证券|王明|20100312A00123",
                       "行业研究|银行业2010年投资策略|2010-03-11|国泰君安||20100311B00456",
                       "宏观经济|三月宏观数据点评|2010-03-10|海通证券||77"};
    QTest::newRow("institutional pool")
        << fixtureText("tencent_reports/jggpc.js") << 2
        << QStringList{"招商证券|李华|万科A|房地产|12.00|0.88|1.05|10.1|8.5|强烈推荐|"
                       "2010-03-09|20100309C00789"};
    QTest::newRow("downgrades") << fixtureText("tencent_reports/tzpj.js") << 3
                                << QStringList{
                                       "贵州茅台|食品饮料|广发证券|张强|增持|买入|调低|180.00|2010-03-08|"
                                       "20100308D00321"};
    QTest::newRow("most-followed stocks, numbers as the reader renders them")
        << fixtureText("tencent_reports/jggzzg.js") << 4
        << QStringList{"浦发银行|银行|35|25.50|买入|1.62|1.95|13.2|11.0|600000",
                       "平安银行|银行|28||增持|0.98|1.20|15.5|12.7|000001"};
    // Reading with the wrong shape keeps the row count but fills every column with nothing.
    QTest::newRow("read with another shape's members")
        << fixtureText("tencent_reports/jggzzg.js") << 1 << QStringList{"|||||", "|||||"};
    QTest::newRow("report is not an array")
        << fixtureText("tencent_reports/wrong_shape.js") << 1 << QStringList();
    // A reply without an assignment prefix is still read as plain JSON.
    QTest::newRow("no equals sign") << R"({"data":{"report":[{"lxjc":"a","id":"1"}]}})" << 1
                                    << QStringList{"a|||||1"};
    QTest::newRow("data is an array") << R"(x={"data":[{"report":[]}]})" << 1 << QStringList();
    QTest::newRow("not JSON") << "x=<html>error</html>" << 1 << QStringList();
    QTest::newRow("empty") << QString() << 1 << QStringList();
    // An unknown shape gives no rows, even for a valid reply.
    QTest::newRow("unknown shape") << fixtureText("tencent_reports/search.js") << 5 << QStringList();
}

void TestReportRequests::replyRows()
{
    QFETCH(QString, reply);
    QFETCH(int, shape);
    QFETCH(QStringList, rows);
    // An all-empty row comes back from rowTexts as an empty string and is set to the separators
    // shape 1 would give.
    QStringList got = rowTexts(ParseReportReply(reply, shape));
    // Rows of empty members compare by their separators.
    for (QString &g : got)
        if (g.isEmpty())
            g = QStringLiteral("|||||");
    QCOMPARE(got, rows);
}

void TestReportRequests::articleText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    // Only the inner HTML of the article block is kept.
    QTest::newRow("article block")
        << fixtureText("tencent_reports/article.html")
        << "<p>公司2009年净利润同比增长12%，息差自四季度起回升。</p><p>维持“买入”评级。</p>";
    QTest::newRow("empty paragraph") << fixtureText("tencent_reports/article_empty.html") << "无内容!";
    QTest::newRow("no article block") << "<html><body>404</body></html>"
                                      << "无内容!";
    QTest::newRow("empty block") << "<div class=\"ArticleCnt\"></div>"
                                 << "无内容!";
    // An empty page gives an empty string, not the placeholder, and is not wrapped into HTML.
    QTest::newRow("empty page: nothing to show") << QString() << QString();
}

void TestReportRequests::articleText()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QCOMPARE(ReportArticleText(page), text);
    // The wrapping only adds a style block and a paragraph around the text.
    if (!text.isEmpty())
        QCOMPARE(
            ReportArticleHtml(text),
            "<style>P {font:14px \\5b8b\\4f53;line-height:20px;margin:10px 0px;text-indent:2em;}</style><P>" +
                text + "</P>");
}

void TestReportRequests::categoriesFromStore()
{
    const QList<ReportOption> options = ReadReportOptions();
    QMap<int, QStringList> byType;
    for (const ReportOption &o : options)
        byType[o.type] << o.name;
    // Exactly the three category types are read, and each list comes back sorted by name.
    QCOMPARE(byType.keys(), (QList<int>{1, 2, 3}));
    QVERIFY(byType[1].contains("中信证券"));
    QVERIFY(byType[2].contains("银行"));
    QCOMPARE(byType[3], (QStringList{"宏观经济", "投资策略"}));
    for (const QStringList &names : byType) {
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
    }
    QCOMPARE(ReportOptionCode(2, "银行"), "801780");
    QCOMPARE(ReportOptionCode(3, "宏观经济"), "1002");
    // Codes are looked up per type, so a name from another list has none.
    QCOMPARE(ReportOptionCode(2, "宏观经济"), QString()); // another list's name
    // A name full of quotes and SQL just finds no row.
    QCOMPARE(ReportOptionCode(1, "\" OR 1=1 --"), QString());
}

void TestReportRequests::withoutStoreNoCategories()
{
    m_store.reset();
    TMyDm *previous = MyDm;
    // No store at all: reading categories gives nothing and no code is found.
    MyDm = nullptr;
    QVERIFY(ReadReportOptions().isEmpty());
    QCOMPARE(ReportOptionCode(2, "银行"), QString());
    // Every category then goes out as 0.
    QCOMPARE(
        ReportStructuredAddress({.kind = ReportSearchChoice::Industry, .industry = "银行"}, ReportOptionCode),
        kSearch + "&jgdm=0&zqdm=0&type=1003&hydm=0&fxs=");
    // Restored by hand, after the last check.
    MyDm = previous;
}

QTEST_GUILESS_MAIN(TestReportRequests)
#include "test_report_requests.moc"
