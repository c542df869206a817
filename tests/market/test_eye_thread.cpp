// The screens worker against the fixture server: what it asks and what it posts.
#include "eye_request.h"
#include "eye_thread.h"
#include "messages.h"
#include "records.h"
#include "stock_directory.h"
#include "text_codec.h"

#include "../quotes/quotes_test_support.h"

#include <QtTest>

using namespace quotes_test;

namespace
{

// Stands in for the panel a worker posts to. It keeps eye results and passes every other event on
// to QObject, so the tests read back exactly what arrived and in what order.
class Sink : public QObject
{
public:
    // One entry per posted row, as "code|name|condition|screen", for example
    // "sh600000|浦发银行|...|活跃股".
    QStringList got;
    // The WParam of every eye result, in arrival order, answers and ends included, so a test can
    // check the shape of a run and not only its rows.
    QList<int> wParams;
    QStringList failures; // of the answers that end a run

protected:
    // One message is checked for both record kinds. A failure is kept only when its answer is
    // marked done, so an answer that carries text but is not done is not counted. Returning true
    // keeps handled results from reaching QObject::event.
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_EYE_RESULT)
            return QObject::event(e);
        const auto *m = static_cast<TMessageEvent *>(e);
        wParams << m->WParam;
        if (const auto *a = m->Record<TEyeAnswer>(); a && a->Done && !a->Failure.isEmpty())
            failures << a->Failure;
        if (const auto *r = m->Record<TEyeRecord>())
            got << QStringList{r->StockCode, r->StockName, r->Condition, r->ScreenName}.join(
                QLatin1Char('|'));
        return true;
    }
};

// Waits, running the event loop, until the worker object is destroyed, and fails the test if that
// takes more than ten seconds.
void runWorker(QObject *panel, const QString &address, int screen)
{
    QPointer<TEyeThread> w = StartOneShot<TEyeThread>(panel, address, screen);
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    // The worker's queued posts are delivered only by the event loop; without this the sink could
    // still be empty when the test compares.
    QCoreApplication::processEvents();
}

} // namespace

class TestEyeThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void screenRowsPosted();
    void investorByName();
    void longConditionCut();
    void failedAnswerPostsOnlyWhy_data();
    void failedAnswerPostsOnlyWhy();
    void goneReceiverGetsNothing();

private:
    // Made in init and dropped in cleanup, so routes and recorded requests never carry over from
    // one test to the next.
    std::unique_ptr<FixtureServer> m_srv;
    // Shared by all tests; init empties its three lists instead of making a new sink.
    Sink m_sink;
};

void TestEyeThread::init()
{
    m_srv = std::make_unique<FixtureServer>();
    QVERIFY(m_srv->start());
    TarselConfig c;
    c.setServiceBase(Service::TencentSmartstock, m_srv->baseUrl());
    // A base of its own under "/hx" keeps the investor queries apart from the smartstock ones on
    // the same server.
    c.setServiceBase(Service::Hx591, m_srv->baseUrl() + "/hx");
    // The smartstock service alone: the screens worked out from living data are tested apart.
    c.setSourceOrder(QStringLiteral("Screens"), {QStringLiteral("tencent")});
    TarselConfig::install(c);
    // The directory holds a single stock, so only SH600000 can be matched to a known name.
    StockNames().Clear();
    StockNames().Append(QStringList{"SH600000=浦发银行"});
    m_sink.got.clear();
    m_sink.wParams.clear();
    m_sink.failures.clear();
}

void TestEyeThread::cleanup()
{
    m_srv.reset();
    StockNames().Clear();
}

void TestEyeThread::screenRowsPosted()
{
    EyeChoices c;
    // Ten choices, one per combo. For screen 1 the first three become hs_hsl, hs_zf and hs_lb, as
    // the expected target shows: "20%" as 0.20, "8%" as 0.08 and "10" as 10.00.
    c.combo = {"20%", "8%", "10", "3%", "10%", "1", "5%", "15%", "-2", QString()};
    m_srv->route("/get.php", fixtureReply("smartstock/filter.js"));
    runWorker(&m_sink, EyeScreenAddress(1, c), 1);

    const QList<RecordedRequest> requests = m_srv->requests();
    QCOMPARE(requests.size(), 1);
    // Compared byte for byte, so any change in parameter order, number format or the fixed
    // trailing values fails here.
    QCOMPARE(requests.at(0).target,
             QByteArray("/get.php?_page=1&_func=filter&_pagesize=80&hs_hsl=0.20&hs_zf=0.08"
                        "&hs_lb=10.00&_default=0&_du_r_t=0.15275661951855185"));
    QCOMPARE(m_sink.got, (QStringList{"sh600000|浦发银行|换手率:23.45%, 涨幅: 8.12%, 量比:10.50|活跃股",
                                      "sz000001|平安银行|换手率: 5.00%, 涨幅:-3.10%, 量比: 3.00|活跃股"}));
    QCOMPARE(m_sink.wParams, (QList<int>{0, 1, 1, 0})); // the answer, its rows, the end
}

void TestEyeThread::investorByName()
{
    EyeChoices c;
    // Only the last choice is set; for screen 10 it is the name sent in the query,
    // percent-encoded.
    c.combo[9] = QStringLiteral("刘某");
    m_srv->route("/hx/gr", fixtureReply("591hx/gr.js"));
    runWorker(&m_sink, EyeScreenAddress(10, c), 10);

    QCOMPARE(m_srv->requests().size(), 1);
    QCOMPARE(m_srv->requests().at(0).target,
             QByteArray("/hx/gr?s=%E5%88%98%E6%9F%90&callback=jsonp1332753691953"));
    // Codes keep the case the service sends, and the second row is posted with an empty code.
    QCOMPARE(m_sink.got, (QStringList{"SH600000|浦发银行|2011-12-31, 1200万, 新进, 0.85%|牛散股",
                                      "|无此股票|2011-12-31, 300, 增持, 0.10%|牛散股"}));
}

void TestEyeThread::longConditionCut()
{
    m_srv->route("/get.php", fixtureReply("smartstock/lhb_many_branches.js"));
    EyeChoices c;
    c.combo[6] = "5%";
    runWorker(&m_sink, EyeScreenAddress(4, c), 4);

    QString full;
    // Builds the text the fixture's twenty branches should give. "Branch01:1.00%" is 14 characters
    // for each of the first nine, and "Branch10:10.00%" is 15 for each of the rest, so 9×14 +
    // 11×15 = 291 in all.
    for (int i = 1; i <= 20; ++i)
        full += QStringLiteral("Branch%1:%2.00%").arg(i, 2, 10, QLatin1Char('0')).arg(i);
    // Guards that the fixture really goes past the limit, so the cut below is exercised.
    QVERIFY(full.size() > 255);
    QCOMPARE(m_sink.got, QStringList{"sz000858|五粮液|" + full.left(255) + "|敢死队股"});
}

void TestEyeThread::failedAnswerPostsOnlyWhy_data()
{
    // Each row gives the reply status and body, the WParams expected in order, and the failure
    // text, which is empty when none is expected.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("posted");
    QTest::addColumn<QString>("failure");
    QTest::newRow("empty body") << 200 << QByteArray() << QList<int>{0} << "数据源无响应: tencent (空回复)";
    QTest::newRow("error page") << 500 << QByteArray("<html>error</html>") << QList<int>{0}
                                << "数据源无响应: tencent (HTTP 500)";
    QTest::newRow("no data array") << 200 << QByteArray(R"(var v={"code":-1,"msg":"busy"};)") << QList<int>{0}
                                   << "数据源无响应: tencent (回复无法识别)";
    // An answer without stocks is still an answer: it empties the screen's rows.
    QTest::newRow("empty data array")
        << 200 << QByteArray(R"(var v={"data":[]};)") << QList<int>{0, 0} << QString();
}

void TestEyeThread::failedAnswerPostsOnlyWhy()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, posted);
    QFETCH(QString, failure);
    // The reply is built from the row itself, not from a fixture file.
    m_srv->route("/get.php", FixtureReply{.status = status, .body = body});
    EyeChoices c;
    runWorker(&m_sink, EyeScreenAddress(5, c), 5);
    QCOMPARE(m_srv->requests().size(), 1);
    // None of these replies may give a row, whatever else is posted.
    QVERIFY(m_sink.got.isEmpty());
    QCOMPARE(m_sink.wParams, posted);
    QCOMPARE(m_sink.failures, failure.isEmpty() ? QStringList() : QStringList{failure});
}

void TestEyeThread::goneReceiverGetsNothing()
{
    m_srv->route("/get.php", fixtureReply("smartstock/filter.js"));
    auto *sink = new Sink;
    QPointer<TEyeThread> w = StartOneShot<TEyeThread>(sink, EyeScreenAddress(5, EyeChoices{}), 7);
    // Deleted straight after the start, before the reply can have been posted to it.
    delete sink;
    // A new receiver, likely at the freed address: a post meant for the old one must not reach it.
    auto next = std::make_unique<Sink>();
    QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);
    QCoreApplication::processEvents(); // the queued posts find no receiver and free their records
    QCOMPARE(next->got, QStringList());
    // The same answer to a receiver that stays brings rows.
    runWorker(next.get(), EyeScreenAddress(5, EyeChoices{}), 7);
    QVERIFY(!next->got.isEmpty());
}

// There are no widgets here, so a core application is enough to run the event loop.
QTEST_GUILESS_MAIN(TestEyeThread)
#include "test_eye_thread.moc"
