// The report workers against the fixture server: what they request and what they hand over.
#include "fixture_server.h"
#include "report_reader.h"
#include "report_request.h"
#include "report_threads.h"

#include "../quotes/quotes_test_support.h"

#include <QtTest>

using namespace quotes_test;

// Registering FixtureReply as a metatype lets QTest::addColumn and QFETCH carry whole fixture
// replies as data columns in the failure tests below.
Q_DECLARE_METATYPE(FixtureReply)

namespace
{

// Collects what the list worker posts, as text lines.
class Sink : public QObject
{
public:
    // Each posted result adds lines of the form "WParam #Request Col1|Col(10)", one per row, so a
    // test can compare the receiver's view in one QCOMPARE, including row order.
    QStringList got;

protected:
    bool event(QEvent *e) override
    {
        // Events other than the report result go to QObject::event, so ordinary Qt events such as
        // deferred deletion keep working for this object.
        if (int(e->type()) != WM_REPORT_RESULT)
            return QObject::event(e);
        const auto *m = static_cast<TMessageEvent *>(e);
        // A message without a TReportRows record is still consumed but adds no line.
        if (const auto *r = m->Record<TReportRows>()) {
            // An empty row list gives exactly one line ending in the failure text. For an answer
            // that held no rows and had no failure, that text is empty, so the line reads "1 #1
            // none|".
            if (r->Rows.isEmpty())
                got << QStringLiteral("%1 #%2 none|%3").arg(m->WParam).arg(r->Request).arg(r->Failure);
            for (const TRowRecord &row : r->Rows)
                got << QStringLiteral("%1 #%2 %3|%4")
                           .arg(m->WParam)
                           .arg(r->Request)
                           .arg(row.Col1, row.Col(10));
        }
        // Returning true marks the custom event as handled, so Qt does not pass it on.
        return true;
    }
};

// Starts a one-shot worker and waits up to 10 s for its QPointer to go null, which happens only
// once the worker object has been deleted. It then runs one round of events so results the worker
// posted before it went away reach the receiver before the test inspects it.
template <class T, class... Args> void runWorker(Args &&...args)
{
    QPointer<T> w = StartOneShot<T>(std::forward<Args>(args)...);
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QCoreApplication::processEvents();
}

// The exact target the list worker must request for ReportTabAsk(7). Tests compare it byte for
// byte and also use it as the fixture route, so the query string here has to match what the worker
// builds.
const QByteArray kFollowed = "/report/get_report_jggzzg.php?n=80&seq=0&format=json&r=0.24901585650210767";

} // namespace

class TestReportThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listRequestPostsRowsAtOnce();
    void failedOrStrangeAnswerPostsNoRows_data();
    void failedOrStrangeAnswerPostsNoRows();
    void goneReceiverGetsNothing();
    void reportView_data();
    void reportView();
    void failedReportFetchSaysWhy_data();
    void failedReportFetchSaysWhy();

private:
    // The fixture server is made fresh in init and dropped in cleanup, so neither routes nor
    // recorded requests carry over from one test to the next.
    std::unique_ptr<FixtureServer> m_srv;
    // The sink lives as long as the test object, so init clears its lines before each test.
    Sink m_sink;
};

void TestReportThreads::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    // Both report services point at the fixture server, so every worker request in these tests
    // lands there and is recorded.
    c.setServiceBase(Service::TencentReports, m_srv->baseUrl());
    c.setServiceBase(Service::TencentFinancePages, m_srv->baseUrl());
    // The Part's service alone: its requests go out as they always did.
    c.setSourceOrder("Reports", {"tencentreports"});
    TarselConfig::install(c);
    m_sink.got.clear();
}

void TestReportThreads::cleanup()
{
    m_srv.reset();
}

void TestReportThreads::listRequestPostsRowsAtOnce()
{
    m_srv->route(kFollowed, fixtureReply("tencent_reports/jggzzg.js"));
    // Request id 12 comes back as "#12" in each line. The leading 4 is the WParam the worker
    // chooses, not an argument given here.
    runWorker<TReportThread>(&m_sink, 12, ReportTabAsk(7));
    // One request only: both rows come from a single fetch and are posted together.
    QCOMPARE(m_srv->requests().size(), 1);
    QCOMPARE(m_srv->requests().at(0).target, kFollowed);
    QCOMPARE(m_sink.got, (QStringList{"4 #12 浦发银行|600000", "4 #12 平安银行|000001"}));
}

void TestReportThreads::failedOrStrangeAnswerPostsNoRows_data()
{
    // The list says why it stays empty: the failure, or nothing for an answer without rows.
    QTest::addColumn<FixtureReply>("reply");
    QTest::addColumn<QString>("failure");
    // A default FixtureReply has an empty body. The failure text names the source, then the reason
    // in brackets.
    QTest::newRow("empty body") << FixtureReply{} << "数据源无响应: tencentreports (空回复)";
    QTest::newRow("error page") << FixtureReply{.status = 500, .body = "<html>error</html>"}
                                << "数据源无响应: tencentreports (HTTP 500)";
    // An answer whose report is no array gives no rows and no failure, so the expected line ends
    // right after "|".
    QTest::newRow("report not an array") << fixtureReply("tencent_reports/wrong_shape.js") << "";
    // The wording for a reset connection is not fixed, so this marker makes the test check only
    // the prefix up to the bracket.
    QTest::newRow("reset connection") << FixtureReply{.reset = true} << "RESET";
}

void TestReportThreads::failedOrStrangeAnswerPostsNoRows()
{
    QFETCH(FixtureReply, reply);
    QFETCH(QString, failure);
    // Ask 1 goes to the search script rather than the followed list, so only this route can answer
    // it.
    m_srv->route("/report/get_report_search.php", reply);
    runWorker<TReportThread>(&m_sink, 1, ReportTabAsk(1));
    QCOMPARE(m_srv->requests().size(), 1);
    QCOMPARE(m_sink.got.size(), 1);
    if (failure == QLatin1String("RESET"))
        QVERIFY(m_sink.got.at(0).startsWith(QStringLiteral("1 #1 none|数据源无响应: tencentreports (")));
    else
        QCOMPARE(m_sink.got.at(0), QStringLiteral("1 #1 none|") + failure);
}

void TestReportThreads::goneReceiverGetsNothing()
{
    // The 200 ms delay keeps the fetch in flight while the receiver is deleted.
    m_srv->route(kFollowed, FixtureReply{.body = fixtureBytes("tencent_reports/jggzzg.js"), .delayMs = 200});
    auto *receiver = new Sink;
    QPointer<TReportThread> w = StartOneShot<TReportThread>(receiver, 1, ReportTabAsk(7));
    delete receiver;
    // A new receiver, likely at the freed address: a post meant for the old one must not reach it.
    auto next = std::make_unique<Sink>();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QCoreApplication::processEvents(); // nothing reaches the deleted receiver
    QCOMPARE(next->got, QStringList());
    // The same answer to a receiver that stays brings rows.
    runWorker<TReportThread>(next.get(), 1, ReportTabAsk(7));
    QVERIFY(!next->got.isEmpty());
}

void TestReportThreads::reportView_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("shown");
    QTest::newRow("article") << "tencent_reports/article.html"
                             << "<P><p>公司2009年净利润同比增长12%";
    QTest::newRow("empty article") << "tencent_reports/article_empty.html"
                                   << "<P>无内容!</P>";
}

void TestReportThreads::reportView()
{
    QFETCH(QString, fixture);
    QFETCH(QString, shown);
    m_srv->route("/finance/20100312A00123.html", fixtureReply(fixture));
    // The callback receives the request id and the finished HTML. Here it is only recorded,
    // prefixed with "#id ".
    QObject context;
    QStringList got;
    runWorker<TReportViewThread>(&context, 3, "20100312A00123", [&](qint32 request, const QString &html) {
        got << QStringLiteral("#%1 ").arg(request) + html;
    });
    QCOMPARE(m_srv->requests().value(0).target, QByteArray("/finance/20100312A00123.html"));
    QCOMPARE(got.size(), 1);
    // Every view starts with the same style block right after the "#3 " added by the callback. The
    // shown text is checked separately so the style can stay as it is.
    QVERIFY2(got.at(0).startsWith("#3 <style>P {font:14px \\5b8b\\4f53;"), qPrintable(got.at(0)));
    QVERIFY2(got.at(0).contains(shown), qPrintable(got.at(0)));
}

void TestReportThreads::failedReportFetchSaysWhy_data()
{
    QTest::addColumn<FixtureReply>("reply");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("reason");
    // With serverUp false the server is stopped before the fetch, so the connection is refused.
    QTest::newRow("nobody listening") << FixtureReply{} << false << "拒绝连接";
    QTest::newRow("error page") << FixtureReply{.status = 404, .body = "<html>no such page</html>"} << true
                                << "HTTP 404";
    QTest::newRow("empty reply") << FixtureReply{} << true << "空回复";
}

void TestReportThreads::failedReportFetchSaysWhy()
{
    QFETCH(FixtureReply, reply);
    QFETCH(bool, serverUp);
    QFETCH(QString, reason);
    m_srv->route("/finance/x.html", reply);
    if (!serverUp)
        m_srv->stop();
    QObject context;
    QStringList got;
    runWorker<TReportViewThread>(&context, 1, "x", [&](qint32, const QString &html) { got << html; });
    // The callback gets exactly one page, the failure page built from the reason, and that page
    // must carry the reason after the failure label.
    QCOMPARE(got, QStringList{ReportFailureHtml(reason)});
    QVERIFY(got.at(0).contains("报告获取失败：" + reason));
}

QTEST_GUILESS_MAIN(TestReportThreads)
#include "test_report_threads.moc"
