// The code directory from Eastmoney's quote list: the rows it keeps, paging, the copy in the store
// that serves suggestions at the next start without network, the daily refresh and the Part's
// script as the second source.
#include "directory_store.h"
#include "fetch_health.h"
#include "fetch_target.h"
#include "frame_test_support.h"
#include "living_hosts.h"
#include "living_reader.h"
#include "quotes_test_support.h"
#include "stock_code_thread.h"
#include "stock_directory.h"
#include "thread_base.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quotes_test;

namespace
{

// The service's address for one page, as the fixture server sees it.
QByteArray pageTarget(int page)
{
    const LivingRequest *request = LivingSources::Current()->Request(QStringLiteral("eastmoney.directory"));
    return LivingRequestAddress(*request, QString(), {{QStringLiteral("page"), QString::number(page)}})
        .toUtf8();
}

void useSources(const FixtureServer &srv, const QStringList &order)
{
    useServer(srv);
    QVERIFY(living_test::PointLivingServicesAt({QStringLiteral("EastmoneyQuoteList")}, srv.baseUrl()));
    TarselConfig c = TarselConfig::current();
    c.setSourceOrder(QStringLiteral("Directory"), order);
    TarselConfig::install(c);
}

// Runs one loader until it has a directory (or gave up once) and stops it.
void runLoader(StockDirectory &dir, const QString &savedCopy, bool expectLoaded = true)
{
    auto *loader = StartWorker<TStockCodeThread>(&dir, savedCopy, 60000);
    if (expectLoaded)
        QTRY_VERIFY_WITH_TIMEOUT(loader->Loaded(), 10000);
    else
        QTest::qWait(500);
    QVERIFY(StopWorker(loader));
}

} // namespace

class TestLivingDirectory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsBecomeLines();
    void storedDirectorySuggestsWithoutNetwork();
    void pagesUntilAShortPage();
    void staleStoreIsFetchedAgainAndKeptWhenNothingAnswers();
    void unreadableListFallsBackToTheScript();
    void suggestions_data();
    void suggestions();
};

void TestLivingDirectory::rowsBecomeLines()
{
    QString note;
    LivingSources::Install(LivingSources::Load(QString(), &note));
    const LivingRequest *request = LivingSources::Current()->Request(QStringLiteral("eastmoney.directory"));
    QVERIFY(request);
    const LivingReply reply =
        ReadLivingReply(*request, fixtureText(QStringLiteral("eastmoney_quote_list/clist_a_shares.json")));
    QCOMPARE(reply.status, LivingStatus::Rows);
    const QStringList lines = DirectoryLinesOfQuoteList(reply.rows);
    // Hong Kong, no code and no name are left out; Beijing codes get their own market.
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.first(), QStringLiteral("SH600000=浦发银行"));
    QVERIFY(lines.contains(QStringLiteral("SZ000001=平安银行")));
    QVERIFY(lines.contains(QStringLiteral("BJ430017=星昊医药")));
    QVERIFY(lines.contains(QStringLiteral("BJ920002=万达轴承")));
    QVERIFY(lines.contains(QStringLiteral("SZ300750=宁德时代")));
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("腾讯")));
}

// The directory fetched once is in the store; the next start, with every host refusing, has it
// at once and suggests by name, initials and code without asking anything.
void TestLivingDirectory::storedDirectorySuggestsWithoutNetwork()
{
    TempStore store;
    QTemporaryDir data;
    {
        FixtureServer srv;
        QVERIFY(srv.start());
        useSources(srv, {QStringLiteral("eastmoney"), QStringLiteral("ddx")});
        srv.route("/api/qt/clist/get",
                  fixtureReply(QStringLiteral("eastmoney_quote_list/clist_a_shares.json")));
        StockDirectory dir;
        runLoader(dir, data.filePath(QStringLiteral("stockCode.js")));
        QCOMPARE(dir.Count(), 14);
        QCOMPARE(srv.requests().size(), 1);
        const RecordedRequest r = srv.requests().first();
        QCOMPARE(r.target, pageTarget(1));
        QCOMPARE(r.header("Referer"), QByteArray("https://quote.eastmoney.com/center/gridlist.html"));
        QCOMPARE(LoadStoredDirectory().lines.size(), 14);
    }

    FixtureServer refusing;
    QVERIFY(refusing.start());
    useSources(refusing, {QStringLiteral("eastmoney"), QStringLiteral("ddx")});
    refusing.stop(); // every service now refuses
    StockDirectory next;
    runLoader(next, data.filePath(QStringLiteral("stockCode.js")));
    QCOMPARE(next.Count(), 14);
    QCOMPARE(next.Suggest(QStringLiteral("浦发"), 5), QStringList{QStringLiteral("600000 浦发银行")});
    QCOMPARE(next.Suggest(QStringLiteral("pfyh"), 5), QStringList{QStringLiteral("600000 浦发银行")});
    QCOMPARE(next.Suggest(QStringLiteral("600"), 5),
             QStringList({"600000 浦发银行", "600004 白云机场", "600006 东风汽车", "600007 中国国贸",
                          "600008 首创环保"}));
    QCOMPARE(next.NameOf(QStringLiteral("SH601398")), QStringLiteral("工商银行"));
}

void TestLivingDirectory::pagesUntilAShortPage()
{
    TempStore store;
    QTemporaryDir data;
    FixtureServer srv;
    QVERIFY(srv.start());
    useSources(srv, {QStringLiteral("eastmoney")});
    srv.route(pageTarget(1), fixtureReply(QStringLiteral("eastmoney_quote_list/clist_page1_of_2.json")));
    srv.route(pageTarget(2), fixtureReply(QStringLiteral("eastmoney_quote_list/clist_page2_of_2.json")));
    StockDirectory dir;
    runLoader(dir, data.filePath(QStringLiteral("stockCode.js")));
    QCOMPARE(dir.Count(), 103);
    QCOMPARE(srv.requests().size(), 2); // the short second page is the last
    QCOMPARE(dir.NameOf(QStringLiteral("SZ000002")), QStringLiteral("深股2"));
}

// A directory stored more than a day ago is asked for again; when no source answers, the stored
// one stays in use and in the store.
void TestLivingDirectory::staleStoreIsFetchedAgainAndKeptWhenNothingAnswers()
{
    TempStore store;
    QTemporaryDir data;
    const QStringList lines{QStringLiteral("SH600000=浦发银行"), QStringLiteral("SZ000001=平安银行")};
    QVERIFY(SaveStoredDirectory(lines, QDateTime::currentDateTimeUtc().addDays(-2)));
    FixtureServer srv;
    QVERIFY(srv.start());
    useSources(srv, {QStringLiteral("eastmoney"), QStringLiteral("ddx")});
    srv.route("/api/qt/clist/get", FixtureReply{.status = 503});
    srv.route("/js/stockCode.js", FixtureReply{.reset = true});
    StockDirectory dir;
    runLoader(dir, data.filePath(QStringLiteral("stockCode.js")), false);
    QVERIFY(srv.waitForRequests(2, 5000));
    QCOMPARE(dir.Lines(), lines);
    QCOMPARE(LoadStoredDirectory().lines, lines);
    QCOMPARE(dir.Suggest(QStringLiteral("PAYH"), 5), QStringList{QStringLiteral("000001 平安银行")});
}

void TestLivingDirectory::unreadableListFallsBackToTheScript()
{
    FetchHealth::instance().Clear();
    TempStore store;
    QTemporaryDir data;
    FixtureServer srv;
    QVERIFY(srv.start());
    useSources(srv, {QStringLiteral("eastmoney"), QStringLiteral("ddx")});
    srv.route("/api/qt/clist/get", FixtureReply{.body = "<html><body>系统繁忙</body></html>"});
    srv.route("/js/stockCode.js", fixtureReply(QStringLiteral("ddx/stockCode.js")));
    StockDirectory dir;
    runLoader(dir, data.filePath(QStringLiteral("stockCode.js")));
    QCOMPARE(dir.NameOf(QStringLiteral("SH601398")), QStringLiteral("工商银行"));
    QCOMPARE(LoadStoredDirectory().lines, dir.Lines());
    // The page that came but was no list is a failure on the service's health line.
    int failures = -1;
    for (const SlotHealth &h : FetchHealth::instance().Snapshot())
        if (FetchSlotName(h.slot) == QLatin1String("EastmoneyQuoteList"))
            failures = h.failuresToday;
    QCOMPARE(failures, 1);
}

void TestLivingDirectory::suggestions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("part of a name") << "机场" << QStringList{"600004 白云机场", "600009 上海机场"};
    QTest::newRow("initials, any case") << "GsYh" << QStringList{"601398 工商银行"};
    QTest::newRow("initials of a *ST name") << "st" << QStringList{"000004 *ST国华"};
    QTest::newRow("code anywhere but the start") << "0750" << QStringList{};
    QTest::newRow("Beijing code") << "920" << QStringList{"920002 万达轴承"};
    QTest::newRow("blank") << "  " << QStringList{};
}

void TestLivingDirectory::suggestions()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QString note;
    LivingSources::Install(LivingSources::Load(QString(), &note));
    const LivingReply reply =
        ReadLivingReply(*LivingSources::Current()->Request(QStringLiteral("eastmoney.directory")),
                        fixtureText(QStringLiteral("eastmoney_quote_list/clist_a_shares.json")));
    StockDirectory dir;
    dir.Replace(DirectoryLinesOfQuoteList(reply.rows));
    QCOMPARE(dir.Suggest(typed, 5), expected);
}

QTEST_GUILESS_MAIN(TestLivingDirectory)
#include "test_living_directory.moc"
