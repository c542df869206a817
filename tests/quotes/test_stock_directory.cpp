// The stock-code directory: the script parser, lookups both ways, reading while it fills, and the
// loader's request.
#include "quotes_test_support.h"
#include "stock_code_thread.h"
#include "stock_directory.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace quotes_test;

class TestStockDirectory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void lookups_data();
    void lookups();
    void readersWhileItFills();
    void loaderSendsRefererAndFills();
    void failedLoadLeavesItEmpty();
};

void TestStockDirectory::parse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fixture") << fixtureText("ddx/stockCode.js")
                             << QStringList{"SH600000=浦发银行", "SZ000001=平安银行\",\"PAYH",
                                            "SZ000002=万科Ａ", "SH600000=重复的名字", "SH601398=工商银行"};
    QTest::newRow("a match across a line break")
        << "[\"SH600000\",\n\"浦发银行\"]" << QStringList{"SH600000\",\n\"浦发银行"};
    QTest::newRow("one element") << "[\"SH600000\"]" << QStringList{"SH600000"};
    QTest::newRow("nothing to match") << "var stockCode=[];" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("unclosed") << "[[\"SH600000\",\"浦发" << QStringList{};
}

void TestStockDirectory::parse()
{
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    QCOMPARE(ParseStockDirectory(script), lines);
}

void TestStockDirectory::lookups_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("byName");
    QTest::addColumn<QString>("codeOfByName");
    QTest::newRow("first line wins") << "SH600000"
                                     << "浦发银行"
                                     << "浦发银行"
                                     << "SH600000";
    QTest::newRow("any case") << "sh600000"
                              << "浦发银行"
                              << "重复的名字"
                              << "SH600000";
    QTest::newRow("third element stays in the name") << "SZ000001"
                                                     << "平安银行\",\"PAYH"
                                                     << "平安银行"
                                                     << "";
    QTest::newRow("unknown") << "SH999999"
                             << ""
                             << "没有"
                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "";
}

void TestStockDirectory::lookups()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, byName);
    QFETCH(QString, codeOfByName);
    StockDirectory dir;
    dir.Append(ParseStockDirectory(fixtureText("ddx/stockCode.js")));
    QCOMPARE(dir.Count(), 5);
    QCOMPARE(dir.NameOf(code), name);
    QCOMPARE(dir.CodeOf(byName), codeOfByName);
}

void TestStockDirectory::readersWhileItFills()
{
    StockDirectory dir;
    constexpr int kStocks = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread writer([&] {
        for (int i = 0; i < kStocks; i += 100) {
            QStringList slice;
            for (int j = i; j < i + 100; ++j)
                slice << QStringLiteral("SZ%1=股票%1").arg(j, 6, 10, QLatin1Char('0'));
            dir.Append(slice);
        }
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            int i = 0;
            while (!done) {
                const QString code = QStringLiteral("SZ%1").arg(i++ % kStocks, 6, 10, QLatin1Char('0'));
                const QString name = dir.NameOf(code);
                // Before its line arrives a code has no name; after, always the right one.
                if (!name.isEmpty() && name != QStringLiteral("股票") + code.mid(2))
                    ++wrong;
                dir.CodeOf(QStringLiteral("股票000001"));
            }
        });
    }
    writer.join();
    for (std::thread &t : readers)
        t.join();
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(dir.Count(), kStocks);
    QCOMPARE(dir.NameOf("SZ019999"), QStringLiteral("股票019999"));
    QCOMPARE(dir.CodeOf(QStringLiteral("股票000123")), QStringLiteral("SZ000123"));
}

void TestStockDirectory::loaderSendsRefererAndFills()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    useServer(srv);
    srv.route("/js/stockCode.js", fixtureReply("ddx/stockCode.js"));
    StockDirectory dir;
    dir.Append(QStringLiteral("OLD=stale"));

    auto *loader = new TStockCodeThread(&dir);
    QCOMPARE(dir.Count(), 0); // emptied when the load begins
    bool ended = false;
    QObject here; // on this thread, so the slot runs here and not on the loader's thread
    connect(loader, &QThread::finished, &here, [&] { ended = true; });
    loader->StartMarked();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);

    QCOMPARE(dir.Count(), 5);
    QCOMPARE(dir.NameOf("SH601398"), QStringLiteral("工商银行"));
    QCOMPARE(srv.requests().size(), 1);
    const RecordedRequest r = srv.requests().first();
    QCOMPARE(r.target, QByteArray("/js/stockCode.js"));
    QCOMPARE(r.header("Referer"), (srv.baseUrl() + "/pool.asp").toUtf8());
    // One line, as the site expects it: no blank after the colon.
    QVERIFY(r.headerLines.contains("Referer:" + (srv.baseUrl() + "/pool.asp").toUtf8()));
}

void TestStockDirectory::failedLoadLeavesItEmpty()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    useServer(srv);
    srv.route("/js/stockCode.js", FixtureReply{.reset = true});
    StockDirectory dir;
    auto *loader = new TStockCodeThread(&dir);
    bool ended = false;
    QObject here; // on this thread, so the slot runs here and not on the loader's thread
    connect(loader, &QThread::finished, &here, [&] { ended = true; });
    loader->StartMarked();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 5000);
    QCOMPARE(dir.Count(), 0);
    QCOMPARE(dir.NameOf("SH600000"), QString());
}

QTEST_GUILESS_MAIN(TestStockDirectory)
#include "test_stock_directory.moc"
