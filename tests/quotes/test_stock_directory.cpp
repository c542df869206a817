// The stock-code directory: the script parser, lookups both ways, reading while it fills, and the
// loader's request.
#include "quotes_test_support.h"
#include "stock_code_thread.h"
#include "stock_directory.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace quotes_test;

// Q_DECLARE_METATYPE lets QTest carry FixtureReply as a data column, which
// failedLoadKeepsTheSavedCopyAndRetries_data needs.
Q_DECLARE_METATYPE(FixtureReply)

namespace
{

// The Part's script alone, as [Sources] Directory=ddx asks for it.
void useScriptServer(const FixtureServer &srv)
{
    useServer(srv);
    // Takes the config that is current once useServer has run and installs a copy that differs
    // only in listing ddx as the sole Directory source.
    TarselConfig c = TarselConfig::current();
    c.setSourceOrder(QStringLiteral("Directory"), {QStringLiteral("ddx")});
    TarselConfig::install(c);
}

} // namespace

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
    void failedLoadKeepsTheSavedCopyAndRetries_data();
    void failedLoadKeepsTheSavedCopyAndRetries();
    void failedLoadWithoutSavedCopyLeavesItEmpty();
};

void TestStockDirectory::parse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");
    // The fixture row expects a duplicated code to stay as its own line, and a third array element
    // to stay attached to the name together with its quote and comma; each line reads CODE=name.
    QTest::newRow("fixture") << fixtureText("ddx/stockCode.js")
                             << QStringList{"SH600000=浦发银行", "SZ000001=平安银行\",\"PAYH",
                                            "SZ000002=万科Ａ", "SH600000=重复的名字", "SH601398=工商银行"};
    // A match may span a line break: the expected line keeps the closing quote, the comma, the
    // newline and the opening quote between the two elements.
    QTest::newRow("a match across a line break")
        << "[\"SH600000\",\n\"浦发银行\"]" << QStringList{"SH600000\",\n\"浦发银行"};
    // An element with no name still gives a line, which holds only the code.
    QTest::newRow("one element") << "[\"SH600000\"]" << QStringList{"SH600000"};
    QTest::newRow("nothing to match") << "var stockCode=[];" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // An array with no closing bracket gives no line at all, not a partial one.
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
    // NameOf and CodeOf are checked independently in each row. The fixture holds SH600000 twice,
    // and NameOf answers with the name from the first line.
    QTest::newRow("first line wins") << "SH600000"
                                     << "浦发银行"
                                     << "浦发银行"
                                     << "SH600000";
    // Codes match in any letter case. The second name of SH600000 still maps back to it through
    // CodeOf, although NameOf never returns that name.
    QTest::newRow("any case") << "sh600000"
                              << "浦发银行"
                              << "重复的名字"
                              << "SH600000";
    // The name of SZ000001 keeps its trailing ","PAYH, so CodeOf finds nothing for the bare 平安银行.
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
    // A count of 5 includes the duplicate SH600000, so Count counts lines, not distinct codes.
    QCOMPARE(dir.Count(), 5);
    QCOMPARE(dir.NameOf(code), name);
    QCOMPARE(dir.CodeOf(byName), codeOfByName);
}

void TestStockDirectory::readersWhileItFills()
{
    StockDirectory dir;
    // 20000 codes arrive in 200 slices of 100, so the readers see the directory at many partial
    // sizes.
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
            // Each reader cycles through every code until the writer sets done. For example, i =
            // 123 gives SZ000123, whose only right name is 股票000123.
            while (!done) {
                const QString code = QStringLiteral("SZ%1").arg(i++ % kStocks, 6, 10, QLatin1Char('0'));
                const QString name = dir.NameOf(code);
                // Before its line arrives a code has no name; after, always the right one.
                if (!name.isEmpty() && name != QStringLiteral("股票") + code.mid(2))
                    ++wrong;
                // The result of the reverse lookup is not checked. The call is there so that
                // reverse lookups run while Append is filling the directory.
                dir.CodeOf(QStringLiteral("股票000001"));
            }
        });
    }
    writer.join();
    for (std::thread &t : readers)
        t.join();
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(dir.Count(), kStocks);
    // SZ019999 is the last code written, in the last slice, so it is present only after every
    // slice has been appended.
    QCOMPARE(dir.NameOf("SZ019999"), QStringLiteral("股票019999"));
    QCOMPARE(dir.CodeOf(QStringLiteral("股票000123")), QStringLiteral("SZ000123"));
}

void TestStockDirectory::loaderSendsRefererAndFills()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    useScriptServer(srv);
    srv.route("/js/stockCode.js", fixtureReply("ddx/stockCode.js"));
    QTemporaryDir data;
    const QString saved = data.filePath("stockCode.js");
    StockDirectory dir;
    // A line present before the load lets the test see that fresh lines replace what was there
    // rather than being added to it.
    dir.Append(QStringLiteral("OLD=stale"));

    auto *loader = StartWorker<TStockCodeThread>(&dir, saved);
    // Loaded is polled for up to five seconds, and StopWorker must succeed before the directory
    // and the saved file are inspected.
    QTRY_VERIFY_WITH_TIMEOUT(loader->Loaded(), 5000);
    QVERIFY(StopWorker(loader));

    QCOMPARE(dir.Count(), 5); // the fresh lines replace what was there
    QCOMPARE(dir.NameOf("OLD"), QString());
    QCOMPARE(dir.NameOf("SH601398"), QStringLiteral("工商银行"));
    QCOMPARE(srv.requests().size(), 1);
    const RecordedRequest r = srv.requests().first();
    QCOMPARE(r.target, QByteArray("/js/stockCode.js"));
    // The Referer is the server's base URL with /pool.asp appended. The raw-line check below also
    // pins its exact spelling.
    QCOMPARE(r.header("Referer"), (srv.baseUrl() + "/pool.asp").toUtf8());
    // One line, as the site expects it: no blank after the colon.
    QVERIFY(r.headerLines.contains("Referer:" + (srv.baseUrl() + "/pool.asp").toUtf8()));
    // Kept for the next start, readable by the user only.
    QFile copy(saved);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(copy.readAll()), fixtureText("ddx/stockCode.js"));
    // Any group or other read bit set on the saved copy fails this check; only the owner may read
    // it.
    QVERIFY(!(copy.permissions() & (QFile::ReadGroup | QFile::ReadOther)));
}

void TestStockDirectory::failedLoadKeepsTheSavedCopyAndRetries_data()
{
    QTest::addColumn<FixtureReply>("failure");
    // The two ways a load fails: a reset connection, and a reply whose body holds no stock array.
    QTest::newRow("no connection") << FixtureReply{.reset = true};
    QTest::newRow("an error page") << FixtureReply{.body = "<html>Service Unavailable</html>"};
}

// Names from the last good fetch are there while the site fails; the site is asked again, less
// and less often, and its first good answer replaces them and is kept.
void TestStockDirectory::failedLoadKeepsTheSavedCopyAndRetries()
{
    QFETCH(FixtureReply, failure);
    FixtureServer srv;
    QVERIFY(srv.start());
    useScriptServer(srv);
    srv.route("/js/stockCode.js", failure);
    QTemporaryDir data;
    const QString saved = data.filePath("stockCode.js");
    // The saved copy is seeded before the loader starts, so the five names from it must be
    // readable while every fetch fails.
    QVERIFY(QFile::copy(QStringLiteral(TARSEL_FIXTURES_DIR "/ddx/stockCode.js"), saved));
    StockDirectory dir;

    QElapsedTimer since;
    since.start();
    // The third argument, 50, is the first pause in milliseconds. The expected elapsed time
    // follows from that pause doubling.
    auto *loader = StartWorker<TStockCodeThread>(&dir, saved, 50);
    QVERIFY(srv.waitForRequests(4, 5000));
    // Pauses of 50, 100 and 200 ms lie between the first and the fourth request.
    QVERIFY2(since.elapsed() >= 340, qPrintable(QString::number(since.elapsed())));
    QVERIFY(!loader->Loaded());
    QCOMPARE(dir.Count(), 5);
    QCOMPARE(dir.NameOf("SH601398"), QStringLiteral("工商银行"));

    const QByteArray fresh = "var stockCode=[[\"SH600000\",\"浦发银行\"],[\"SH688981\",\"中芯国际\"]];";
    // Rerouting while the loader runs makes its next retry succeed. The ten-second timeout leaves
    // room for the longer pauses it has reached by then.
    srv.route("/js/stockCode.js", FixtureReply{.body = fresh});
    QTRY_VERIFY_WITH_TIMEOUT(loader->Loaded(), 10000);
    QVERIFY(StopWorker(loader));
    // Only the two fresh lines are left, so the five saved names were replaced, not merged with
    // the new ones.
    QCOMPARE(dir.Lines(), QStringList({"SH600000=浦发银行", "SH688981=中芯国际"}));
    QFile copy(saved);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), fresh);
}

void TestStockDirectory::failedLoadWithoutSavedCopyLeavesItEmpty()
{
    FixtureServer srv;
    QVERIFY(srv.start());
    useScriptServer(srv);
    srv.route("/js/stockCode.js", FixtureReply{.reset = true});
    QTemporaryDir data;
    StockDirectory dir;
    auto *loader = StartWorker<TStockCodeThread>(&dir, data.filePath("stockCode.js"), 50);
    // Two requests prove that a retry took place before the stop, so the empty directory is not
    // just the result of stopping early.
    QVERIFY(srv.waitForRequests(2, 5000));
    QVERIFY(StopWorker(loader));
    QCOMPARE(dir.Count(), 0);
    QCOMPARE(dir.NameOf("SH600000"), QString());
    QVERIFY(!QFile::exists(data.filePath("stockCode.js"))); // nothing good to keep
}

QTEST_GUILESS_MAIN(TestStockDirectory)
#include "test_stock_directory.moc"
