// The search's rumour step when the own service does not answer: the stock's latest news from
// Eastmoney's news search (recorded-shape reply on the fixture server).
#include "config.h"
#include "data_test_support.h"
#include "fixture_server.h"
#include "living_reader.h"
#include "search_html.h"
#include "search_sources.h"
#include "stock_news.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>

using namespace data_test;

namespace
{

// Points the news search at a local server, as a user's copy of the sources file would.
bool pointNewsSearchAt(const QString &base)
{
    // The note is passed to the loader and the parser but never read here; only Parse's result
    // decides.
    QString note;
    // The loaded sources are the base that the override is parsed against (the third argument) and
    // then merged into.
    LivingSources sources = LivingSources::Load(QString(), &note);
    LivingSources local;
    // The override gives EastmoneySearch one host, the local base, and a Referer header, which
    // rumourStep later checks on the recorded request. If Parse rejects the text, nothing is
    // installed and the caller's QVERIFY fails.
    if (!local.Parse(R"({"services":{"EastmoneySearch":{"hosts":[")" + base.toUtf8() +
                         R"("],"headers":["Referer: https://so.eastmoney.com/"]}}})",
                     &note, &sources))
        return false;
    // The merge changes only this copy; later lookups see the local host only after Install.
    sources.MergeFrom(local);
    LivingSources::Install(sources);
    return true;
}

} // namespace

// Two fixture servers: m_own answers as the own service and m_news as the news search. Each route
// is registered per test, so a source without a route stays silent.
class TestStockNews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newsBecomeRumourLines();
    void searchParamHoldsTheCodeAsText();
    void rumourStep_data();
    void rumourStep();

private:
    std::unique_ptr<FixtureServer> m_own;
    std::unique_ptr<FixtureServer> m_news;
};

void TestStockNews::init()
{
    // init runs before every test function, so the routes and recorded requests of one test never
    // reach the next.
    m_own = std::make_unique<FixtureServer>();
    m_news = std::make_unique<FixtureServer>();
    QVERIFY(m_own->start() && m_news->start());
    TarselConfig c;
    // The base ends in "/1/", which is why the own service's rumour route is registered as
    // "/1/Search.aspx".
    c.ownServiceBase = m_own->baseUrl() + "/1/";
    // A zero minimum interval keeps request pacing from slowing the tests.
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // QVERIFY returns from init on failure, so a rejected override stops the test before its body
    // runs.
    QVERIFY(pointNewsSearchAt(m_news->baseUrl()));
}

void TestStockNews::cleanup()
{
    // The bundled sources are reinstalled before the servers are freed, so no later test is left
    // pointing at a host that has gone away.
    UseBundledSources();
    m_news.reset();
    m_own.reset();
}

void TestStockNews::newsBecomeRumourLines()
{
    QString note;
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    // The recorded reply is parsed with the bundled "eastmoney.stock_news" request definition; the
    // recorded reply yields three rows.
    const LivingReply read = ReadLivingReply(*bundled.Request("eastmoney.stock_news"),
                                             fixtureText("eastmoney_search/stock_news.jsonp"));
    QCOMPARE(read.rows.size(), 3);
    // Highlight tags go, the source follows; the item without its time is left out.
    const std::optional<QString> block = SearchRumourBlock(RumourReplyOfNews(read.rows));
    QVERIFY(block);
    QVERIFY2(block->contains("日期：2026-12-12 19:02:11<br>浦发银行(600000)：董事会决议公告（东方财富网）"),
             qPrintable(*block));
    QVERIFY(block->contains("日期：2026-12-11 08:15:40<br>银行股早盘走强，浦发银行涨超3%（证券时报网）"));
    // The row without a time is dropped rather than shown with an empty date.
    QVERIFY(!block->contains("没有时间"));
    // With no rows the reply is still well formed: an empty msg array.
    QCOMPARE(RumourReplyOfNews({}), QStringLiteral(R"({"msg":[]})"));
}

void TestStockNews::searchParamHoldsTheCodeAsText()
{
    // A code containing a double quote checks that the keyword is JSON-escaped text; parsing the
    // parameter back must give the same string.
    const QJsonObject p = QJsonDocument::fromJson(StockNewsSearchParam("60\"0000", 10).toUtf8()).object();
    QCOMPARE(p.value("keyword").toString(), QStringLiteral("60\"0000"));
    QCOMPARE(p.value("type").toArray().at(0).toString(), QStringLiteral("cmsArticleWebOld"));
}

void TestStockNews::rumourStep_data()
{
    // The rows set whether each server has a route; shown is a substring expected either in the
    // rendered block or in the failure text.
    QTest::addColumn<bool>("ownAnswers");
    QTest::addColumn<bool>("newsAnswer");
    QTest::addColumn<QString>("shown"); // a part of the step's block, or of its failure
    // When the own service answers, its date "d" and message are used as they come.
    QTest::newRow("the own service answers") << true << true << "日期：d<br>传闻";
    QTest::newRow("the news stand in for it") << false << true << "董事会决议公告";
    // With neither routed, both servers answer 404, and the failure names each source with its
    // status in order.
    QTest::newRow("neither answers") << false << false
                                     << "数据源无响应: tarsel (HTTP 404), eastmoney (HTTP 404)";
}

void TestStockNews::rumourStep()
{
    QFETCH(bool, ownAnswers);
    QFETCH(bool, newsAnswer);
    if (ownAnswers)
        m_own->route("/1/Search.aspx", FixtureReply{.body = R"({"msg":[{"date":"d","msg":"传闻"}]})"});
    if (newsAnswer)
        m_news->route("/search/jsonp",
                      FixtureReply{.body = fixtureBytes("eastmoney_search/stock_news.jsonp")});
    // The own service is asked first and the news search only when it fails, as the request checks
    // below confirm.
    const SourceReply got = DefaultSearchSources().rumours("600000");
    QFETCH(QString, shown);
    // A failed reply is judged by its failure text; otherwise by the rendered block, or an empty
    // string if none is rendered.
    const QString text = got.failed() ? got.failure : SearchRumourBlock(got.value).value_or(QString());
    QVERIFY2(text.contains(shown), qPrintable(text));
    if (!ownAnswers) {
        // Exactly one request reaches the news search, so a failing own service does not cause
        // repeated news queries.
        QCOMPARE(m_news->requests().size(), 1);
        const RecordedRequest r = m_news->requests().first();
        QCOMPARE(r.header("Referer"), QByteArray("https://so.eastmoney.com/"));
        const QUrlQuery q(QUrl(QString::fromUtf8(r.target)).query());
        // The JSON parameter travels URL-encoded in the query, so it is fully decoded before it is
        // parsed.
        const QString param = q.queryItemValue("param", QUrl::FullyDecoded);
        QCOMPARE(QJsonDocument::fromJson(param.toUtf8()).object().value("keyword").toString(),
                 QStringLiteral("600000"));
    } else {
        // When the own service answers, the news search is never asked.
        QVERIFY(m_news->requests().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestStockNews)
#include "test_stock_news.moc"
