// The watch list's quote sources: the Sina and Tencent readers, the order they are asked in, and
// the worker falling back from one to the next on the fixture server.
#include "decimal_text.h"
#include "fetch_health.h"
#include "quote_lines.h"
#include "quote_sink.h"
#include "quote_sources.h"
#include "quotes_test_support.h"
#include "sina_quotes.h"
#include "stock_thread.h"
#include "tencent_quotes.h"
#include "watch_codes.h"

#include <QtTest>

using namespace quotes_test;

// Registers QuoteSource as a metatype so it can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(QuoteSource)

namespace
{

const QStringList kFutures = {QStringLiteral("美原油"), QStringLiteral("美黄金"), QStringLiteral("伦铜")};
// Seven-digit codes mixing indices and stocks. 0000001 is the Shanghai index sh000001, while
// 1000001 is the Shenzhen stock sz000001.
const QStringList kStocks = {"0000001", "1399001", "1399006", "0600000", "1000001"};

// The exact targets each source must request for kFutures plus kStocks. The futures names are left
// out and watch order is kept; NetEase takes the seven-digit codes, while Sina and Tencent take
// the sh/sz forms.
const QByteArray kNeteaseTarget = "/data/feed/0000001,1399001,1399006,0600000,1000001,money.api?11111";
const QByteArray kSinaTarget = "/list=sh000001,sz399001,sz399006,sh600000,sz000001";
const QByteArray kTencentTarget = "/q=sh000001,sz399001,sz399006,sh600000,sz000001";

// Each source's fixture gives different prices for the same five codes, so a comparison shows
// which source the posted rows came from.
const QStringList kNeteaseRows = {"0000001|上证指数|3000.12|0.00", "1399001|深证成指|9500.50|-1.23",
                                  "1399006|创业板指|1900.01|2.15", "0600000|浦发银行|10.50|1.23",
                                  "1000001|平安银行|11.07|-0.45"};
const QStringList kSinaRows = {"0000001|上证指数|3010.00|0.67", "1399001|深证成指|9504.00|-1.00",
                               "1399006|创业板指|1900.00|0.00", "0600000|浦发银行|10.20|2.00",
                               "1000001|平安银行|10.89|-1.00"};
const QStringList kTencentRows = {"0000001|上证指数|3020.00|1.00", "1399001|深证成指|9408.00|-2.00",
                                  "1399006|创业板指|1900.00|0.00", "0600000|浦发银行|10.30|3.00",
                                  "1000001|平安银行|10.78|-2.00"};

// Turns a source order into its keys so chooser orders compare as readable strings.
QStringList names(const QList<QuoteSource> &sources)
{
    QStringList out;
    for (QuoteSource s : sources)
        out << QLatin1String(QuoteSourceKey(s));
    return out;
}

} // namespace

class TestQuoteSources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readers_data();
    void readers();
    void requests();
    void decimals_data();
    void decimals();
    void chooserKeepsTheSourceThatAnswered();
    void neteaseAnsweringIsTheOnlySourceAsked();
    void neteaseMissingFallsBackToSinaAndKeepsIt();
    void sinaEmptyTooFallsBackToTencent();
    void everySourceFailingKeepsTheRows();

private:
    void startWorker(int periodMs);
    QStringList quoteTargets() const; // requests other than the futures

    // A fresh server for each test, built in init and dropped in cleanup.
    std::unique_ptr<FixtureServer> m_srv;
    // The watch list the worker reads its codes from.
    WatchCodeList m_codes;
    // Receives the rows the worker posts; stockRows() is what the fallback tests compare.
    QuoteSink m_sink;
    TStockThread *m_worker = nullptr;
};

// init runs before every test slot. useServer sends the quote requests to this server, so the
// tests can route replies and read back the targets that were asked.
void TestQuoteSources::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    useServer(*m_srv);
    // FetchHealth is a single shared registry, so it is cleared here or failures and the chosen
    // source would carry over from the previous test.
    FetchHealth::instance().Clear();
    // The futures target always answers, so only the stock routes differ from test to test.
    // Targets with no route get the server's 404 page.
    m_srv->route(kFuturesTarget, fixtureReply("sina/futures_good.txt"));
    m_sink.rows.clear();
    m_codes.Reset(kFutures + kStocks);
}

// The worker is stopped before anything else so it posts no more rows. Rows it already queued to
// m_sink are then discarded so they cannot land in the next test. The server goes last, once
// nothing can request from it.
void TestQuoteSources::cleanup()
{
    StopWorker(m_worker);
    m_worker = nullptr;
    QCoreApplication::removePostedEvents(&m_sink);
    m_srv.reset();
}

void TestQuoteSources::startWorker(int periodMs)
{
    m_worker = StartWorker<TStockThread>(&m_sink, &m_codes, periodMs);
}

QStringList TestQuoteSources::quoteTargets() const
{
    // removeAll drops every futures request, leaving the stock-quote targets in the order they
    // arrived.
    QStringList targets = targetsOf(*m_srv);
    targets.removeAll(QString::fromLatin1(kFuturesTarget));
    return targets;
}

void TestQuoteSources::readers_data()
{
    QTest::addColumn<QuoteSource>("source");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("rows");
    const QuoteSource sina = QuoteSource::Sina;
    const QuoteSource tencent = QuoteSource::Tencent;

    QTest::newRow("sina: watch list, GBK names, index codes")
        << sina << fixtureText("sina/quotes_watch.txt") << kStocks << kSinaRows;
    // A suspended stock shows its previous close with a 0.00 change. The unknown code 1000003
    // gives no row, and the rows follow the order asked.
    QTest::newRow("sina: suspended shows the previous close, unknown code skipped")
        << sina << fixtureText("sina/quotes_edge.txt")
        << QStringList{"0600000", "1000003", "1000002", "0000001"}
        << QStringList{"0600000|浦发银行|10.37|0.00", "1000002|万科Ａ|7.35|5.00",
                       "0000001|上证指数|3010.00|0.67"};
    QTest::newRow("sina: a reply cut mid-line keeps the lines before it")
        << sina << fixtureText("sina/quotes_cut.txt") << QStringList{"0600000", "1000001"}
        << QStringList{"0600000|浦发银行|10.20|2.00"};
    // The index sh000001 and the stock sz000001 share the six digits 000001. Asking for 1000001
    // must pick the sz line only.
    QTest::newRow("sina: index sh000001 is not the stock sz000001")
        << sina << fixtureText("sina/quotes_watch.txt") << QStringList{"1000001"}
        << QStringList{"1000001|平安银行|10.89|-1.00"};
    QTest::newRow("sina: codes not asked for are skipped")
        << sina << fixtureText("sina/quotes_watch.txt") << QStringList{"0600000"}
        << QStringList{"0600000|浦发银行|10.20|2.00"};
    QTest::newRow("sina: a 404 page")
        << sina << QStringLiteral("<html>not found</html>") << kStocks << QStringList{};
    QTest::newRow("sina: empty") << sina << QString() << kStocks << QStringList{};
    // The first line has too few fields and the second has "--" where a number is needed; both
    // lines are dropped.
    QTest::newRow("sina: too few fields, unreadable price")
        << sina
        << QStringLiteral(
               "var hq_str_sh600000=\"浦发银行,10.0\";\nvar hq_str_sz000001=\"平安银行,1,1,--,1\";\n")
        << QStringList{"0600000", "1000001"} << QStringList{};
    // With a previous close of 0 the change cannot be divided out, so the row shows 0.00 instead
    // of failing.
    QTest::newRow("sina: a previous close of 0 gives 0 %")
        << sina << QStringLiteral("var hq_str_sh600000=\"新股,0,0,12.5\";") << QStringList{"0600000"}
        << QStringList{"0600000|新股|12.50|0.00"};
    // A quote character inside the value ends the string early, and what is left is not read as a
    // quote.
    QTest::newRow("sina: a quote inside the line ends it")
        << sina << QStringLiteral("var hq_str_sh600000=\"a\"b,1,1,1\";") << QStringList{"0600000"}
        << QStringList{};
    QTest::newRow("tencent: watch list, GBK names, index codes")
        << tencent << fixtureText("tencent/quotes_watch.txt") << kStocks << kTencentRows;
    QTest::newRow("tencent: suspended, unknown code, too few fields")
        << tencent << fixtureText("tencent/quotes_edge.txt") << QStringList{"0600000", "1000002", "1000004"}
        << QStringList{"0600000|浦发银行|10.37|0.00", "1000002|万科Ａ|7.35|5.00"};
    QTest::newRow("tencent: a reply cut mid-line keeps the lines before it")
        << tencent << fixtureText("tencent/quotes_cut.txt") << QStringList{"0600000", "1000001"}
        << QStringList{"0600000|浦发银行|10.30|3.00"};
    // A reply holding only a line that matches no watched code gives no rows.
    QTest::newRow("tencent: only unknown codes")
        << tencent << QStringLiteral("v_pv_none_match=\"1\";\n") << kStocks << QStringList{};
    QTest::newRow("tencent: empty") << tencent << QString() << kStocks << QStringList{};
}

void TestQuoteSources::readers()
{
    QFETCH(QuoteSource, source);
    QFETCH(QString, body);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, rows);
    // Both readers take the same body and codes and return a QuoteStep, so one table can drive
    // either.
    const QuoteStep step =
        source == QuoteSource::Sina ? ParseSinaQuotes(body, codes) : ParseTencentQuotes(body, codes);
    QCOMPARE(showRows(step.rows), rows);
}

void TestQuoteSources::requests()
{
    // WatchedStockCodes drops the futures names, "x", "2600000" and the second 0600000, keeping
    // the first-seen order. 2 is not a market digit the sh/sz forms accept.
    const QStringList watch =
        kFutures + QStringList{"0000001", "1399001", "0600000", "x", "2600000", "0600000"};
    QCOMPARE(SinaQuotesRequestPath(WatchedStockCodes(watch)),
             QStringLiteral("/list=sh000001,sz399001,sh600000"));
    QCOMPARE(TencentQuotesRequestPath(WatchedStockCodes(watch)),
             QStringLiteral("/q=sh000001,sz399001,sh600000"));
    // QuoteSourceAddress puts the server's base URL before the same path that MoneyFeedRequestPath
    // builds.
    QCOMPARE(QuoteSourceAddress(QuoteSource::Netease, kFutures + QStringList{"0600000"}),
             m_srv->baseUrl() + "/data/feed/0600000,money.api?11111");
    QCOMPARE(MarketFormOf("1399001"), QStringLiteral("sz399001"));
    // Eight digits are not a quote code, so no market form is given.
    QCOMPARE(MarketFormOf("06000000"), QString());
}

void TestQuoteSources::decimals_data()
{
    // value is only checked when readable is true; 0.0 fills the unreadable rows.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    // The reader allows blank padding, a single sign and an exponent. It rejects commas, hex, inf,
    // nan, full-width digits and any trailing text.
    QTest::newRow("plain") << "10.50" << true << 10.5;
    QTest::newRow("blanks") << " 3 " << true << 3.0;
    QTest::newRow("signs") << "-0.45" << true << -0.45;
    QTest::newRow("plus") << "+1.25" << true << 1.25;
    QTest::newRow("exponent") << "1.5e3" << true << 1500.0;
    QTest::newRow("two signs") << "+-1" << false << 0.0;
    QTest::newRow("dashes") << "--" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("trailing text") << "1.5x" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("full-width digit") << QStringLiteral("１") << false << 0.0;
}

// The quote-line reader and the one the other feeds use read every text alike.
void TestQuoteSources::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    // The QStringView and QString overloads of ReadDecimal must agree on every text, both on
    // whether it is readable and on its value.
    const std::optional<double> fast = ReadDecimal(QStringView(text));
    QCOMPARE(fast.has_value(), readable);
    QCOMPARE(ReadDecimal(text).has_value(), readable);
    if (readable) {
        QCOMPARE(*fast, value);
        QCOMPARE(*ReadDecimal(text), value);
    }
}

void TestQuoteSources::chooserKeepsTheSourceThatAnswered()
{
    // Answered does not just move one source to the front; it rotates the cycle to start there.
    // After Sina answers, the order is sina, tencent, netease, and after Tencent it is tencent,
    // netease, sina.
    QuoteSourceChooser chooser({QuoteSource::Netease, QuoteSource::Sina, QuoteSource::Tencent});
    QCOMPARE(names(chooser.CycleOrder()), QStringList({"netease", "sina", "tencent"}));
    chooser.Answered(QuoteSource::Sina);
    QCOMPARE(names(chooser.CycleOrder()), QStringList({"sina", "tencent", "netease"}));
    chooser.Answered(QuoteSource::Tencent);
    QCOMPARE(names(chooser.CycleOrder()), QStringList({"tencent", "netease", "sina"}));
    // An empty source list still cycles through netease alone.
    QuoteSourceChooser none({});
    QCOMPARE(names(none.CycleOrder()), QStringList{"netease"});
}

void TestQuoteSources::neteaseAnsweringIsTheOnlySourceAsked()
{
    m_srv->route(kNeteaseTarget, fixtureReply("netease/money_feed_watch.js"));
    m_srv->route(kSinaTarget, fixtureReply("sina/quotes_watch.txt"));
    // With NetEase and Sina both answering, the worker must stop at the first source that answers.
    startWorker(TStockThread::kPeriodMs);
    QTRY_COMPARE(m_sink.stockRows(), kNeteaseRows);
    // The short wait gives the worker time to send any extra request, so the next check would
    // catch a Sina request made after NetEase answered.
    QTest::qWait(100);
    QCOMPARE(quoteTargets(), QStringList{kNeteaseTarget});
    QVERIFY(FetchHealth::instance().WatchQuoteSource() == QuoteSource::Netease);
}

void TestQuoteSources::neteaseMissingFallsBackToSinaAndKeepsIt()
{
    // The fixture server answers the money feed with its 404 page.
    m_srv->route(kSinaTarget, fixtureReply("sina/quotes_watch.txt"));
    // A 60-second period keeps a second cycle from starting by itself; the second cycle is forced
    // with Run() below.
    startWorker(60000);
    QTRY_COMPARE(m_sink.stockRows(), kSinaRows);
    QCOMPARE(quoteTargets(), QStringList({kNeteaseTarget, kSinaTarget}));
    const RecordedRequest sina = m_srv->requests().last();
    QCOMPARE(sina.header("Referer"), QByteArray("https://finance.sina.com.cn/"));
    // Both the first and the last recorded requests must carry Sina's Referer.
    QCOMPARE(m_srv->requests().first().header("Referer"), QByteArray("https://finance.sina.com.cn/"));
    QVERIFY(FetchHealth::instance().WatchQuoteSource() == QuoteSource::Sina);

    // The next cycle asks Sina first, and only Sina.
    // A wake-up during a cycle is dropped by design: wait until the worker waits again.
    QTRY_VERIFY_WITH_TIMEOUT(!m_worker->Event.isSet(), 10000);
    // Requests and rows are cleared so the forced cycle is measured on its own.
    m_srv->clearRequests();
    m_sink.rows.clear();
    m_worker->Run();
    QTRY_COMPARE(m_sink.stockRows(), kSinaRows);
    QCOMPARE(quoteTargets(), QStringList{kSinaTarget});
}

void TestQuoteSources::sinaEmptyTooFallsBackToTencent()
{
    // A 503 from NetEase and an empty reply from Sina both count as no answer, so the worker tries
    // all three sources in one cycle.
    m_srv->route(kNeteaseTarget, {.status = 503});
    m_srv->route(kSinaTarget, FixtureReply{});
    m_srv->route(kTencentTarget, fixtureReply("tencent/quotes_watch.txt"));
    startWorker(60000);
    QTRY_COMPARE(m_sink.stockRows(), kTencentRows);
    QCOMPARE(quoteTargets(), QStringList({kNeteaseTarget, kSinaTarget, kTencentTarget}));
    QVERIFY(FetchHealth::instance().WatchQuoteSource() == QuoteSource::Tencent);
}

void TestQuoteSources::everySourceFailingKeepsTheRows()
{
    m_srv->route(kNeteaseTarget, fixtureReply("netease/money_feed_watch.js"));
    // A 100 ms period makes cycles follow each other quickly, so the failures below are seen
    // within the timeouts.
    startWorker(100);
    QTRY_VERIFY(m_sink.stockRows().size() >= kNeteaseRows.size());
    // At least one cycle has posted the NetEase rows before the sources start failing.
    QCOMPARE(m_sink.stockRows().mid(0, kNeteaseRows.size()), kNeteaseRows);

    // Then every source stops answering (Sina's futures too); after three cycles the registry names
    // all three services.
    m_srv->route(kFuturesTarget, {.reset = true});
    m_srv->route(kNeteaseTarget, {.status = 404});
    m_srv->route(kSinaTarget, {.reset = true});
    m_srv->route(kTencentTarget, {.status = 503});
    // FailingSlots must list these service ids in exactly this order.
    const std::vector<int> all{int(Service::SinaQuotes), int(Service::NeteaseMoneyFeed),
                               int(Service::TencentQuotes)};
    QTRY_COMPARE_WITH_TIMEOUT(FetchHealth::instance().FailingSlots(), all, 5000);
    QCOMPARE(FetchHealth::instance().Slot(int(Service::TencentQuotes)).lastFailureStatus, 503);
    QCOMPARE(FetchHealth::instance().Slot(int(Service::SinaQuotes)).lastFailure, FetchOutcome::Reset);
    // Nothing is posted any more: the rows keep their last values.
    const qsizetype posted = m_sink.stockRows().size();
    // Two more Tencent requests show the worker is still cycling, so the unchanged row count below
    // means the failed cycles posted nothing.
    const int asked = FetchHealth::instance().Slot(int(Service::TencentQuotes)).requestsToday;
    QTRY_VERIFY_WITH_TIMEOUT(
        FetchHealth::instance().Slot(int(Service::TencentQuotes)).requestsToday >= asked + 2, 5000);
    QCOMPARE(m_sink.stockRows().size(), posted);
    QCOMPARE(m_sink.stockRows().last(), kNeteaseRows.last());
}

QTEST_GUILESS_MAIN(TestQuoteSources)
#include "test_quote_sources.moc"
