// The research reports from Eastmoney's report list: recorded-shape replies through the bundled
// request, what each tab makes of them, and the Reports sources asked in turn on a local server.
#include "config.h"
#include "data_test_support.h"
#include "fixture_server.h"
#include "living_reader.h"
#include "report_living.h"

#include <QUrlQuery>
#include <QtTest>

using namespace data_test;

namespace
{

// Reads a fixture through the bundled "eastmoney.reports" request. If that request is missing, an
// empty list comes back, and the cell counts below fail.
QList<QStringList> fixtureCells(const QString &fixture)
{
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    const LivingRequest *q = bundled.Request(QStringLiteral("eastmoney.reports"));
    return q ? ReadLivingReply(*q, fixtureText(QStringLiteral("eastmoney_reports/") + fixture)).rows
             : QList<QStringList>();
}

// Each row as its fields joined by "|".
QStringList lines(const QList<TRowRecord> &rows, int fields)
{
    QStringList out;
    for (const TRowRecord &row : rows) {
        QStringList cells;
        // Col is counted from 1, so fields = 6 reads columns 1 to 6.
        for (int n = 1; n <= fields; ++n)
            cells << row.Col(n);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// All rows on separate lines, for comparing with one multi-line expected string.
QString rows(const QList<TRowRecord> &rows, int fields)
{
    return lines(rows, fields).join(QLatin1Char('\n'));
}

// Knows a code for only one institution and one industry. Any other name gets an empty code, which
// the "not asked" rows rely on.
QString lookup(int type, const QString &name)
{
    if (type == kReportInstitutions && name == QStringLiteral("西南证券"))
        return QStringLiteral("80000031");
    if (type == kReportIndustries && name == QStringLiteral("银行"))
        return QStringLiteral("474");
    return QString();
}

} // namespace

class TestReportLiving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void tabsReadTheList_data();
    void tabsReadTheList();
    void industryReportsNameWhatTheyAreAbout();
    void searchesTheListCanAnswer_data();
    void searchesTheListCanAnswer();
    void askedOnTheServiceThenThePart();
    void reportPageWithTheServiceReferer();
};

void TestReportLiving::cleanup()
{
    // Undoes PointReportsAt, so the next test reads reports from the bundled sources again.
    UseBundledSources();
}

void TestReportLiving::tabsReadTheList_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("expected");
    // The report without its code and the element that is no object are not listed anywhere.
    QTest::newRow("latest reports")
        << 1 << 6
        << "贵州茅台|2026年中报点评：茅台酒稳健，系列酒主动调整|2026-08-21|西南证券|朱会振,舒尚立|"
           "AP202608211828244348\n"
           "贵州茅台|茅台渠道改革效果显现|2026-08-01|中金公司|某分析师|AP202608010000000000\n"
           "平安银行|首次覆盖：零售转型见效|2026-08-20|中信证券|张三|AP202608200000000001";
    QTest::newRow("pool: forecasts, an EPS that is no number stays empty")
        << 4 << 12
        << "西南证券|朱会振,舒尚立|贵州茅台|白酒Ⅱ||69.83|75.11|18.59|17.28|买入|2026-08-21|"
           "AP202608211828244348\n"
           "中金公司|某分析师|贵州茅台|白酒Ⅱ|1800.00|68.21||||增持|2026-08-01|AP202608010000000000\n"
           "中信证券|张三|平安银行|银行Ⅱ|13.50|||||买入|2026-08-20|AP202608200000000001";
    // Only the report whose rating was lowered is listed, with the old and new rating side by
    // side.
    QTest::newRow("downgrades only") << 6 << 10
                                     << "贵州茅台|白酒Ⅱ|中金公司|某分析师|增持|买入|调低|1800.00|2026-08-01|"
                                        "AP202608010000000000";
    // The two reports on 600519 become one row with a count of 2, carrying the figures of the
    // newer report.
    QTest::newRow("most covered: one row a stock, the most reports first, newest figures")
        << 7 << 10
        << "贵州茅台|白酒Ⅱ|2||买入|69.83|75.11|18.59|17.28|600519\n"
           "平安银行|银行Ⅱ|1|13.50|买入|||||000001";
}

void TestReportLiving::tabsReadTheList()
{
    QFETCH(int, tag);
    QFETCH(int, fields);
    QFETCH(QString, expected);
    const QList<QStringList> cells = fixtureCells(QStringLiteral("list_stock.json"));
    QCOMPARE(cells.size(), 4);
    QCOMPARE(lines(LivingReportRows(cells, ReportTabAsk(tag)), fields), expected.split(QLatin1Char('\n')));
    // Rows of another request's shape (too few cells) are skipped, never read past their end.
    QCOMPARE(LivingReportRows({QStringList{"a", "b"}}, ReportTabAsk(tag)).size(), 0);
}

// The industry list names the industry each report is about, or a generic label where it has none.
void TestReportLiving::industryReportsNameWhatTheyAreAbout()
{
    ReportListAsk ask;
    ask.livingKind = kLivingIndustryReports;
    QCOMPARE(rows(LivingReportRows(fixtureCells(QStringLiteral("list_industry.json")), ask), 3),
             QStringLiteral("银行Ⅱ|银行行业快评报告：精准有效实施适度宽松的货币政策|2026-05-12\n"
                            "行业研究|宏观周报：出口韧性仍在|2026-05-11"));
}

void TestReportLiving::searchesTheListCanAnswer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("industry");
    QTest::addColumn<QString>("institution");
    QTest::addColumn<QString>("analyst");
    QTest::addColumn<int>("livingKind");
    QTest::addColumn<QString>("values"); // code|org|industry
    // The leading blank is trimmed to 600519, the institution becomes 80000031 through lookup, and
    // industry "*" stands for any.
    QTest::newRow("stock and institution") << int(ReportSearchChoice::Company) << " 600519"
                                           << ""
                                           << "西南证券"
                                           << "" << 0 << "600519|80000031|*";
    QTest::newRow("industry by its code") << int(ReportSearchChoice::Industry) << ""
                                          << "银行"
                                          << ""
                                          << "" << 1 << "||474";
    // Kind -1 means the list is not asked, because the institution has no code.
    QTest::newRow("institution without code: not asked") << int(ReportSearchChoice::Company) << ""
                                                         << ""
                                                         << "某证券"
                                                         << "" << -1 << "||*";
    QTest::newRow("analyst: the list cannot filter by one") << int(ReportSearchChoice::Company) << ""
                                                            << ""
                                                            << ""
                                                            << "张三" << -1 << "||*";
    QTest::newRow("other report types are the Part's") << int(ReportSearchChoice::Other) << ""
                                                       << ""
                                                       << ""
                                                       << "" << -1 << "||*";
}

void TestReportLiving::searchesTheListCanAnswer()
{
    QFETCH(int, kind);
    QFETCH(QString, stock);
    QFETCH(QString, industry);
    QFETCH(QString, institution);
    QFETCH(QString, analyst);
    QFETCH(int, livingKind);
    QFETCH(QString, values);
    ReportSearchChoice choice;
    choice.kind = ReportSearchChoice::Kind(kind);
    choice.stockCode = stock;
    choice.industry = industry;
    choice.institution = institution;
    choice.analyst = analyst;
    const ReportListAsk ask = ReportStructuredAsk(choice, lookup);
    QCOMPARE(ask.livingKind, livingKind);
    // Every choice, asked of the list or not, also carries an address for the Part.
    QVERIFY(!ask.partAddress.isEmpty());
    const QHash<QString, QString> v = LivingReportValues(ask);
    QCOMPARE(QStringList({v["code"], v["org"], v["industry"]}).join('|'), values);
}

void TestReportLiving::askedOnTheServiceThenThePart()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    TarselConfig c;
    c.setServiceBase(Service::TencentReports, srv.baseUrl());
    // A zero minimum interval keeps the several requests below from being spaced out.
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // Points the report list's requests at the local server.
    QVERIFY(PointReportsAt(srv.baseUrl()));

    // The living list answers: one request, with the tab's query and the service's Referer.
    srv.route("/report/list", FixtureReply{.body = fixtureBytes("eastmoney_reports/list_stock.json")});
    QList<TRowRecord> got;
    QString source;
    QList<SourceFailure> failures;
    // Tab 7 groups by stock, so the fixture's four reports give two rows.
    QVERIFY(FetchReportRows(ReportTabAsk(7), &got, &source, &failures));
    QCOMPARE(source, QStringLiteral("eastmoney"));
    QCOMPARE(got.size(), 2);
    QCOMPARE(srv.requests().size(), 1);
    // Exactly one request reached the list. Its query and Referer are then checked as received by
    // the server.
    const RecordedRequest asked = srv.requests().at(0);
    const QUrlQuery query(QUrl::fromEncoded("http://h" + asked.target).query());
    QCOMPARE(query.queryItemValue("qType"), QStringLiteral("0"));
    QCOMPARE(query.queryItemValue("pageSize"), QStringLiteral("500"));
    QCOMPARE(query.queryItemValue("industryCode", QUrl::FullyDecoded), QStringLiteral("*"));
    QCOMPARE(asked.header("Referer"), QByteArray("https://data.eastmoney.com/"));

    // It refuses: the Part's service answers, the failure stays on the way.
    srv.clearRequests();
    // A 403 from the list passes the ask on to the Part, and the refusal is kept in failures even
    // though rows arrive.
    srv.route("/report/list", FixtureReply{.status = 403, .body = "forbidden"});
    srv.route("/report/get_report_search.php",
              FixtureReply{.body = fixtureBytes("tencent_reports/search.js")});
    failures.clear();
    QVERIFY(FetchReportRows(ReportTabAsk(1), &got, &source, &failures));
    QCOMPARE(source, QStringLiteral("tencentreports"));
    QVERIFY(!got.isEmpty());
    QCOMPARE(SourceFailuresText(failures), QStringLiteral("数据源无响应: eastmoney (HTTP 403)"));

    // The service answers HTML and the Part fails: no rows, each failure said.
    srv.route("/report/list", FixtureReply{.body = "<html>busy</html>"});
    srv.route("/report/get_report_search.php", FixtureReply{.status = 500, .body = "x"});
    srv.route("/report/get_report_search_mh.php", FixtureReply{.status = 500, .body = "x"});
    failures.clear();
    QVERIFY(!FetchReportRows(ReportTabAsk(1), &got, &source, &failures));
    QVERIFY(got.isEmpty());
    QCOMPARE(failures.size(), 2);
    for (const SourceFailure &f : failures)
        QVERIFY2(!f.why.isEmpty(), qPrintable(f.source));

    // The keyword search is the Part's alone: the list is not asked.
    failures.clear();
    srv.clearRequests();
    // A keyword ask is never sent to the list: the list's failure is "无法查询", and the only request
    // made is the Part's.
    QVERIFY(!FetchReportRows(ReportKeywordAsk("茅台"), &got, &source, &failures));
    QCOMPARE(SourceFailuresText(failures),
             QStringLiteral("数据源无响应: eastmoney (无法查询), tencentreports (HTTP 500)"));
    QCOMPARE(srv.requests().size(), 1);
}

void TestReportLiving::reportPageWithTheServiceReferer()
{
    // Only addresses are built here, so no server needs to answer at this address.
    QVERIFY(PointReportsAt("http://127.0.0.1:9"));
    QStringList headers;
    // The code is percent-encoded, so "&x=1" stays inside infocode instead of becoming a parameter
    // of its own. The Referer line is added to headers.
    QCOMPARE(LivingReportPageAddress(LivingReportPageRequest(kReportShapeReports, kLivingStockReports),
                                     "AP2026&x=1", &headers),
             QStringLiteral("http://127.0.0.1:9/report/zw_stock.jshtml?infocode=AP2026%26x%3D1"));
    QVERIFY(headers.contains("Referer: https://data.eastmoney.com/"));
    QCOMPARE(LivingReportPageAddress(LivingReportPageRequest(kReportShapeReports, kLivingIndustryReports),
                                     "AP1", nullptr),
             QStringLiteral("http://127.0.0.1:9/report/zw_industry.jshtml?infocode=AP1"));
    // A code that is only a blank gives an empty address.
    QCOMPARE(LivingReportPageAddress("eastmoney.report_page_stock", " ", nullptr), QString());
}

QTEST_GUILESS_MAIN(TestReportLiving)
#include "test_report_living.moc"
