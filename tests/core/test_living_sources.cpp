// The sources file, request addresses, and the generic reader on recorded data-centre replies.
#include "fixture_files.h"
#include "living_reader.h"
#include "living_sources.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets LivingStatus be used as a column type in addColumn, QFETCH and QTEST.
Q_DECLARE_METATYPE(LivingStatus)

using fixture_files::fixtureText;

namespace
{

// A record as a test writes it: one service on a local address and the requests given.
LivingSources sourcesOf(const QByteArray &requests)
{
    // Wraps the given requests object in a record with the one service "Test", which has two local
    // hosts and a Referer header. The tests in this file only read reply text, so no request is
    // sent to those hosts.
    LivingSources s;
    QString error;
    const QByteArray json = R"({"services":{"Test":{"hosts":["http://127.0.0.1:9","http://127.0.0.1:10"],)"
                            R"("headers":["Referer: https://data.eastmoney.com/"]}},"requests":)" +
                            requests + "}";
    // qFatal ends the whole test program, because an unparsable record would make every later
    // check meaningless.
    if (!s.Parse(json, &error))
        qFatal("test record does not parse: %s", qPrintable(error));
    return s;
}

QStringList column(const LivingReply &reply, int index)
{
    // row.value gives an empty string past a row's end, so short rows add empty cells instead of
    // failing.
    QStringList cells;
    for (const QStringList &row : reply.rows)
        cells.append(row.value(index));
    return cells;
}

} // namespace

class TestLivingSources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bundledFileHasEveryRequest();
    void datacenterReplies_data();
    void datacenterReplies();
    void cellsOfAwkwardRows();
    void textRowsAndThrottledKlines_data();
    void textRowsAndThrottledKlines();
    void objectRowsOfLongPages_data();
    void objectRowsOfLongPages();
    void placeholdersStayOneQueryValue();
    void recordsThatAreRefused_data();
    void recordsThatAreRefused();
    void userCopyOverridesOneRequest();
    void unreadableUserCopyKeepsTheBundledFile();
};

void TestLivingSources::bundledFileHasEveryRequest()
{
    QString note;
    // An empty note means loading gave no warning.
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    QVERIFY(note.isEmpty());
    for (const char *name :
         {"eastmoney.billboard",           "eastmoney.billboard_stock",   "eastmoney.seats_buy",
          "eastmoney.seats_sell",          "eastmoney.institutions_buy",  "eastmoney.institutions_sell",
          "eastmoney.blocktrade",          "eastmoney.blocktrade_stock",  "eastmoney.insider",
          "eastmoney.insider_stock",       "eastmoney.margin_stock",      "eastmoney.stock_rank",
          "eastmoney.hotmoney_buy",        "eastmoney.hotmoney_sell",     "eastmoney.hotmoney_buy_stock",
          "eastmoney.hotmoney_sell_stock", "eastmoney.branch_history",    "eastmoney.margin_day",
          "eastmoney.branch_rank_active",  "eastmoney.branch_rank_amount"}) {
        // QVERIFY2 reports the name of a request that is missing or has no hosts.
        const LivingRequest *q = bundled.Request(QString::fromLatin1(name));
        QVERIFY2(q, name);
        QCOMPARE(q->service, QStringLiteral("EastmoneyDatacenter"));
        QVERIFY2(!LivingRequestHosts(bundled, *q).isEmpty(), name);
    }
    // Headers come from the request's service. The Referer must match exactly, while only the
    // start of the User-Agent is checked.
    const QStringList headers =
        LivingRequestHeaders(bundled, *bundled.Request(QStringLiteral("eastmoney.billboard")));
    QVERIFY(headers.contains(QStringLiteral("Referer: https://data.eastmoney.com/")));
    QVERIFY(std::any_of(headers.cbegin(), headers.cend(), [](const QString &h) {
        return h.startsWith(QLatin1String("User-Agent: Mozilla/5.0"));
    }));
}

void TestLivingSources::datacenterReplies_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<LivingStatus>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("why");
    // billboard.json gives three rows and three pages.
    QTest::newRow("rows") << "billboard.json" << LivingStatus::Rows << 3 << 3 << QString();
    // The same data wrapped in a callback call gives the same result.
    QTest::newRow("JSONP wrapped") << "billboard.jsonp" << LivingStatus::Rows << 3 << 3 << QString();
    QTest::newRow("9201 is no rows, not a failure")
        << "no_rows.json" << LivingStatus::NoRows << 0 << 0 << QString();
    QTest::newRow("9501: the report is gone")
        << "report_gone.json" << LivingStatus::Failed << 0 << 0 << QStringLiteral("报表已下线");
}

void TestLivingSources::datacenterReplies()
{
    QFETCH(QString, fixture);
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    // ReadLivingReply reads the given text directly, without a network request.
    const LivingReply reply = ReadLivingReply(*bundled.Request(QStringLiteral("eastmoney.billboard")),
                                              fixtureText(QStringLiteral("eastmoney_datacenter/") + fixture));
    QTEST(reply.status, "status");
    QTEST(int(reply.rows.size()), "rows");
    QTEST(reply.pages, "pages");
    QTEST(reply.why, "why");
}

void TestLivingSources::cellsOfAwkwardRows()
{
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    const LivingRequest &billboard = *bundled.Request(QStringLiteral("eastmoney.billboard"));
    const LivingReply reply =
        ReadLivingReply(billboard, fixtureText(QStringLiteral("eastmoney_datacenter/billboard.json")));
    QCOMPARE(reply.rows.size(), 3);
    // In the order of the dragon-tiger list's columns; the service has no volume.
    QCOMPARE(reply.rows.at(0),
             QStringList({"000504", "南华生物", "2026-09-24", "13.73", "7.60", "日振幅值达到15%的前5只证券",
                          "", "35.00", "152509", "2家机构买入，成功率42.58%"}));
    // A row lacking members gets empty cells; a number given as text is read, "-" and null are empty.
    QCOMPARE(reply.rows.at(1), QStringList({"200505", "京粮B", "2026-09-24", "", "", "B股", "", "", "", ""}));
    QCOMPARE(reply.rows.at(2),
             QStringList({"600000", "浦发银行", "2026-09-24", "10.50", "", "", "", "", "2500", ""}));

    const LivingReply seats =
        ReadLivingReply(*bundled.Request(QStringLiteral("eastmoney.seats_buy")),
                        fixtureText(QStringLiteral("eastmoney_datacenter/seats_buy.json")));
    // Seat names are read in the request's column order.
    QCOMPARE(column(seats, 0), QStringList({"机构专用", "东方财富证券股份有限公司拉萨团结路第二证券营业部"}));
    QCOMPARE(column(seats, 1), QStringList({"2365.00", "812.00"}));
    // Column 4 keeps a zero as "0" and gives the other value as a whole number.
    QCOMPARE(column(seats, 4), QStringList({"0", "10030826"}));
}

void TestLivingSources::textRowsAndThrottledKlines_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<LivingStatus>("status");
    QTest::addColumn<QStringList>("firstColumn");
    QTest::addColumn<QStringList>("lastColumn");
    const QStringList none;
    // Each kline string is split on commas. 1.5e8 divided by 100000000 and formatted "0.00" gives
    // 1.50. "-3" formatted as int stays -3. The second line has only two fields, so its third cell
    // is empty.
    QTest::newRow("klines")
        << R"({"rc":0,"rt":17,"data":{"code":"000001","klines":["2026-09-24,1.5e8,-3","2026-09-25,oops"]}})"
        << LivingStatus::Rows << QStringList{"2026-09-24", "2026-09-25"} << QStringList{"-3", ""};
    // An empty klines list, data null, an empty body or a body of only blanks all count as no rows
    // rather than failure.
    QTest::newRow("throttled: empty klines")
        << R"({"rc":0,"rt":17,"data":{"code":"000001","klines":[]}})" << LivingStatus::NoRows << none << none;
    QTest::newRow("data null") << R"({"rc":0,"data":null})" << LivingStatus::NoRows << none << none;
    QTest::newRow("empty body") << "" << LivingStatus::NoRows << none << none;
    QTest::newRow("blank body") << " \r\n" << LivingStatus::NoRows << none << none;
    // A body that is not JSON, or rows that are not a list, make the reply Failed.
    QTest::newRow("not JSON") << "<html>busy</html>" << LivingStatus::Failed << none << none;
    QTest::newRow("rows are no list")
        << R"({"rc":0,"data":{"klines":"x"}})" << LivingStatus::Failed << none << none;
    // The number 1 and the null are skipped, leaving one row whose last cell is 6.
    QTest::newRow("rows that are no text are skipped")
        << R"({"rc":0,"data":{"klines":[1,null,"2026-09-26,5,6"]}})" << LivingStatus::Rows
        << QStringList{"2026-09-26"} << QStringList{"6"};
}

void TestLivingSources::textRowsAndThrottledKlines()
{
    QFETCH(QString, body);
    const LivingSources s =
        sourcesOf(R"({"k":{"service":"Test","url":"/k?secid={secid}","rows":"data.klines","split":",",)"
                  R"("columns":[{"field":0,"column":"date"},)"
                  R"({"field":1,"column":"net","format":"0.00","divisor":100000000},)"
                  R"({"field":2,"column":"last","format":"int"}]}})");
    const LivingReply reply = ReadLivingReply(*s.Request(QStringLiteral("k")), body);
    QTEST(reply.status, "status");
    QTEST(column(reply, 0), "firstColumn");
    QTEST(column(reply, 2), "lastColumn");
    // Only the klines row has two rows. Its second cell shows the divisor and the format applied.
    if (reply.rows.size() == 2)
        QCOMPARE(reply.rows.at(0).at(1), QStringLiteral("1.50"));
}

// Object rows are read in place, the rest of the reply apart: the same cells as a document gives.
void TestLivingSources::objectRowsOfLongPages_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<LivingStatus>("status");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("pages");
    QTest::newRow("escapes, text numbers, nulls and elements that are no rows")
        << R"(cb({"result":{"pages":"2","data":[{"N\u0041ME":"\u6d66\u53d1","D":"2026-09-24 00:00:00","V":"1.5e4"},)"
           R"(7,null,[1],{"NAME":"a\"b","D":null,"V":null,"X":{"D":"1999"}},{}]},"code":0});)"
        << LivingStatus::Rows
        << QList<QStringList>{{"浦发", "2026-09-24", "1.50"}, {"a\"b", "", ""}, {"", "", ""}} << 2;
    // success false together with code 9501 makes the reply Failed even though rows are present.
    // It then has no rows and 0 pages.
    QTest::newRow("the reply's own failure beside its rows")
        << R"({"result":{"data":[{"NAME":"x"}]},"success":false,"code":9501})" << LivingStatus::Failed
        << QList<QStringList>{} << 0;
    // A trailing comma in the row list fails the whole reply rather than keeping the first row.
    QTest::newRow("a broken row list is no answer") << R"({"result":{"data":[{"NAME":"x"},]},"code":0})"
                                                    << LivingStatus::Failed << QList<QStringList>{} << 0;
    // A missing rows member means no rows, not failure.
    QTest::newRow("no rows member") << R"({"result":{"count":0},"code":0})" << LivingStatus::NoRows
                                    << QList<QStringList>{} << 0;
}

void TestLivingSources::objectRowsOfLongPages()
{
    QFETCH(QString, body);
    const LivingSources s = sourcesOf(
        R"({"o":{"service":"Test","url":"/o","rows":"result.data","pages":"result.pages",)"
        R"("failures":[{"path":"code","equals":9501,"message":"gone"}],)"
        R"("columns":[{"field":"NAME","column":"name"},{"field":"D","column":"date","format":"date"},)"
        R"({"field":"V","column":"v","format":"0.00","divisor":10000}]}})");
    const LivingReply reply = ReadLivingReply(*s.Request(QStringLiteral("o")), body);
    QTEST(reply.status, "status");
    QTEST(reply.rows, "rows");
    QTEST(reply.pages, "pages");
}

void TestLivingSources::placeholdersStayOneQueryValue()
{
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    const LivingRequest &q = *bundled.Request(QStringLiteral("eastmoney.billboard_stock"));
    QString error;
    // {code} is filled in between the template's quotes and {page} in pageNumber.
    const QString address = LivingRequestAddress(q, QStringLiteral("http://127.0.0.1:8"),
                                                 {{"code", "600000"}, {"page", "2"}}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(address.startsWith(QLatin1String(
                 "http://127.0.0.1:8/api/data/v1/get?reportName=RPT_DAILYBILLBOARD_DETAILSNEW&")),
             qPrintable(address));
    // The quote of the filter goes out as %22, and the value is between the quotes.
    QVERIFY2(address.contains(QLatin1String("&filter=(SECURITY_CODE=%22600000%22)&pageNumber=2&")),
             qPrintable(address));
    // "<" and ">" of a template are encoded, its "'" stays.
    const QString byDates = LivingRequestAddress(
        *bundled.Request(QStringLiteral("eastmoney.billboard")), QStringLiteral("http://h"),
        {{"date_from", "2026-09-01"}, {"date_to", "2026-09-24"}, {"page", "1"}}, &error);
    // The dates lie between the kept single quotes, with >= and <= sent as %3E= and %3C=.
    QVERIFY2(
        byDates.contains(QLatin1String("&filter=(TRADE_DATE%3E='2026-09-01')(TRADE_DATE%3C='2026-09-24')&")),
        qPrintable(byDates));

    // A value can neither end its parameter, add one, nor reach another host.
    const QString hostile =
        LivingRequestAddress(q, QStringLiteral("http://127.0.0.1:8"),
                             {{"code", "1\")&reportName=X#@evil.example/ 中"}, {"page", "1"}}, &error);
    // The quote, bracket, &, =, #, @, slash and space are all percent-encoded, and 中 goes out as
    // its UTF-8 bytes. The value therefore stays inside SECURITY_CODE's quotes.
    QVERIFY2(hostile.contains(QLatin1String(
                 "SECURITY_CODE=%221%22%29%26reportName%3DX%23%40evil.example%2F%20%E4%B8%AD%22")),
             qPrintable(hostile));
    // Only the template's own reportName appears in the address.
    QCOMPARE(hostile.count(QLatin1String("reportName=")), 1);

    // Cleared so that the check below reads only the message from the next call.
    error.clear();
    // Without a page value, no address is built at all, and the error names the placeholder that
    // is missing.
    QCOMPARE(LivingRequestAddress(q, QStringLiteral("http://127.0.0.1:8"), {{"code", "600000"}}, &error),
             QString());
    QVERIFY2(error.contains(QLatin1String("{page}")), qPrintable(error));
}

void TestLivingSources::recordsThatAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    // why only needs to be part of the error text.
    QTest::addColumn<QString>("why");
    const QByteArray service = R"({"services":{"S":{"hosts":["https://a.example"]}},"requests":{"r":)";
    // The record is cut off after "services", so it is not complete JSON.
    QTest::newRow("not JSON") << QByteArray("{\"services\":") << QString("sources");
    // An absolute url pointing at a host outside the service is refused, and so is a url that
    // starts with // and has no scheme.
    QTest::newRow("another host") << service + R"({"service":"S","url":"https://evil.example/x"}}})"
                                  << QString("not a host of its service");
    QTest::newRow("a host without its scheme")
        << service + R"({"service":"S","url":"//evil.example/x"}}})" << QString("starting with /");
    // Placeholders are allowed only in the query part of a url.
    QTest::newRow("placeholder in the path")
        << service + R"({"service":"S","url":"/{code}/x"}}})" << QString("belong in the query");
    // A service host must be only a scheme and a host: a path, a query or an ftp scheme is
    // refused.
    QTest::newRow("host with a path")
        << QByteArray(R"({"services":{"S":{"hosts":["https://a.example/x?y"]}}})")
        << QString("scheme://host");
    QTest::newRow("ftp host") << QByteArray(R"({"services":{"S":{"hosts":["ftp://a.example"]}}})")
                              << QString("scheme://host");
    // A header containing a line break would add a second header line, so it is refused.
    QTest::newRow("header with a line break")
        << QByteArray(R"({"services":{"S":{"hosts":["https://a.example"],"headers":["A: b\r\nC: d"]}}})")
        << QString("header line");
    // A request whose service is not in the record is refused.
    QTest::newRow("unknown service") << QByteArray(R"({"requests":{"r":{"service":"T","url":"/x"}}})")
                                     << QString("unknown service");
    QTest::newRow("unknown format")
        << service + R"({"service":"S","url":"/x","columns":[{"field":"A","column":"a","format":"%n"}]}}})"
        << QString("unknown format");
}

void TestLivingSources::recordsThatAreRefused()
{
    QFETCH(QByteArray, json);
    LivingSources s;
    QString error;
    QVERIFY(!s.Parse(json, &error));
    QFETCH(QString, why);
    QVERIFY2(error.contains(why), qPrintable(error));
    // A record that fails to parse leaves the object empty, with nothing half-read.
    QVERIFY(s.IsEmpty());
}

void TestLivingSources::userCopyOverridesOneRequest()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("sources.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A local mirror for one request: its own plain-http host and a renamed report.
    file.write(
        R"({"requests":{"eastmoney.blocktrade":{"service":"EastmoneyDatacenter","hosts":["http://127.0.0.1:8123"],)"
        R"("url":"/api/data/v1/get?reportName=RPT_DATA_BLOCKTRADE_NEW&pageNumber={page}","rows":"result.data",)"
        R"("columns":[{"field":"SECURITY_CODE","column":"code"}]}}})");
    file.close();
    QString note;
    const LivingSources merged = LivingSources::Load(file.fileName(), &note);
    QVERIFY2(note.isEmpty(), qPrintable(note));
    const LivingRequest &block = *merged.Request(QStringLiteral("eastmoney.blocktrade"));
    QCOMPARE(LivingRequestHosts(merged, block), QStringList{"http://127.0.0.1:8123"});
    // The address is the host followed by the template, with {page} filled in.
    QCOMPARE(LivingRequestAddress(block, QStringLiteral("http://127.0.0.1:8123"), {{"page", "1"}}),
             QStringLiteral(
                 "http://127.0.0.1:8123/api/data/v1/get?reportName=RPT_DATA_BLOCKTRADE_NEW&pageNumber=1"));
    // The service's headers still go with it, and every other request is the bundled one.
    QVERIFY(
        LivingRequestHeaders(merged, block).contains(QStringLiteral("Referer: https://data.eastmoney.com/")));
    // Every other request keeps the bundled service's first host.
    QCOMPARE(LivingRequestHosts(merged, *merged.Request(QStringLiteral("eastmoney.billboard"))).value(0),
             QStringLiteral("https://datacenter-web.eastmoney.com"));
}

void TestLivingSources::unreadableUserCopyKeepsTheBundledFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("sources.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The url points at another host, so the user copy is refused as a whole.
    file.write(
        R"({"requests":{"eastmoney.billboard":{"service":"EastmoneyDatacenter","url":"https://evil.example/"}}})");
    file.close();
    QString note;
    const LivingSources loaded = LivingSources::Load(file.fileName(), &note);
    // The note names the rejected file and says that the built-in sources are used instead.
    QVERIFY2(note.contains(file.fileName()) && note.contains(QStringLiteral("使用内置数据源")),
             qPrintable(note));
    // The request named in the rejected file keeps its bundled host.
    QCOMPARE(LivingRequestHosts(loaded, *loaded.Request(QStringLiteral("eastmoney.billboard"))).value(0),
             QStringLiteral("https://datacenter-web.eastmoney.com"));
}

// Only text and files are handled here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestLivingSources)
#include "test_living_sources.moc"
