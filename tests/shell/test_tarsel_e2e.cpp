// The real tarsel binary with a temporary XDG folder and every service on the fixture server.
#include "config.h"
#include "fixture_server.h"
#include "single_instance.h"
#include "store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <unistd.h>

class TestTarselE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void secondStartWakesFirstAndExits();
    void startAfterCrashRuns();
    void closesQuicklyDuringStalledFetches();
    void crashLeavesReportThatNextStartNames();
    void watchListFetchesQuotesAtStart();
    void watchListFallsBackToSinaWhenNeteaseIsGone();
    void runsWithoutStore_data();
    void runsWithoutStore();

private:
    std::unique_ptr<QProcess> start();
    bool waitUntilListening(int timeoutMs);
    void stop(QProcess &p);

    QTemporaryDir m_home;
    FixtureServer m_server;
    QProcessEnvironment m_env;
};

// Runs once before all slots. It starts the fixture server and lays out config, data and runtime
// folders under the temporary home. It writes a tarsel.ini that sends every service to the server,
// and builds the environment that each start passes to the program.
void TestTarselE2e::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Tests that need real answers add routes, which the server tries before this fallback.
    m_server.setFallback(FixtureReply{.stall = true}); // every fetch hangs
    QVERIFY(m_server.start());

    const QString config = m_home.filePath("config");
    const QString runtime = m_home.filePath("runtime");
    QVERIFY(QDir().mkpath(config + "/tarsel"));
    QVERIFY(QDir().mkpath(m_home.filePath("data")));
    QVERIFY(QDir().mkpath(runtime));
    // The runtime folder is limited to its owner, the mode the XDG base directory rules ask of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QFile ini(config + "/tarsel/tarsel.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    const QByteArray base = m_server.baseUrl().toUtf8();
    ini.write("[Web]\nOwnService=" + base + "/1/\nPublicSite=" + base + "/\n[Services]\n");
    // One line for each Service value from 0 up to Service::Count, all pointing at the same base.
    for (int i = 0; i < int(Service::Count); ++i)
        ini.write(QByteArray(TarselConfig::serviceKey(Service(i))) + "=" + base + "\n");
    ini.close();

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("XDG_CONFIG_HOME", config);
    m_env.insert("XDG_DATA_HOME", m_home.filePath("data"));
    m_env.insert("XDG_RUNTIME_DIR", runtime);
    m_env.insert("QT_QPA_PLATFORM", "offscreen");
    m_env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Proxy settings of the calling shell are dropped, so only the proxy set below applies.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "no_proxy",
                             "NO_PROXY"})
        m_env.remove(name);
    // Addresses that are not service bases (the seeded feeds) reach the fixture server too.
    m_env.insert("http_proxy", m_server.baseUrl());
    m_env.insert("no_proxy", "127.0.0.1");
    // The test runs with the same display as the program, so it finds the same instance key.
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

// Starts the program with the prepared environment. Its stderr goes straight to the test's own,
// while its stdout stays readable through the QProcess. Waiting for the start is left to the
// caller.
std::unique_ptr<QProcess> TestTarselE2e::start()
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(m_env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(TARSEL_BIN, {});
    return p;
}

// Tries to connect a local socket to the instance key, each try taking up to 100 ms and followed
// by a 50 ms pause, until one connects or timeoutMs passes. A connection means some instance of
// the program is listening.
bool TestTarselE2e::waitUntilListening(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QLocalSocket s;
        s.connectToServer(SingleInstance::defaultKey());
        if (s.waitForConnected(100))
            return true;
        QTest::qWait(50);
    }
    return false;
}

// Asks the process to end with SIGTERM and gives it 10 s; only after that is it killed, so a hung
// shutdown cannot stall the suite.
void TestTarselE2e::stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(10000);
    }
}

void TestTarselE2e::secondStartWakesFirstAndExits()
{
    auto first = start();
    QVERIFY(first->waitForStarted());
    QVERIFY(waitUntilListening(30000));
    // The second copy starts only once the first has created User.db.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home.filePath("data/tarsel/User.db")), 30000);

    auto second = start();
    // The second copy must end by itself with exit code 0 while the first keeps running.
    QVERIFY(second->waitForFinished(30000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QCOMPARE(first->state(), QProcess::Running);
    stop(*first);
}

void TestTarselE2e::startAfterCrashRuns()
{
    auto first = start();
    QVERIFY(waitUntilListening(30000));
    ::kill(pid_t(first->processId()), SIGKILL);
    // SIGKILL gives the first instance no chance to clean up, so whatever it left for the
    // single-instance check stays behind for the next start.
    QVERIFY(first->waitForFinished(10000));

    auto next = start();
    QVERIFY(waitUntilListening(30000));
    // The short wait shows the new instance keeps running instead of exiting as a second copy
    // would.
    QTest::qWait(300);
    QCOMPARE(next->state(), QProcess::Running);
    stop(*next);
}

void TestTarselE2e::closesQuicklyDuringStalledFetches()
{
    m_server.clearRequests(); // earlier tests' requests must not count as this start's
    auto p = start();
    QVERIFY(waitUntilListening(30000));
    // The result is not checked: the shutdown is timed whether or not a request arrived within 3
    // s.
    m_server.waitForRequests(1, 3000); // the workers' first fetches, left hanging
    QElapsedTimer t;
    t.start();
    p->terminate(); // SIGTERM closes the window through the normal shutdown
    QVERIFY(p->waitForFinished(10000));
    // Timed from the SIGTERM to the end of the process.
    const qint64 ms = t.elapsed();
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    // Milliseconds when every fetch is aborted; waiting out a fetch would take its 15 s time-out.
    QVERIFY2(ms < 5000, qPrintable(QString("shutdown took %1 ms").arg(ms)));
    qInfo("shutdown with %d stalled fetches: %lld ms", int(m_server.requests().size()), ms);
}

void TestTarselE2e::crashLeavesReportThatNextStartNames()
{
    QDir data(m_home.filePath("data/tarsel"));
    // The instance answers before the crash handler is installed: wait for the painted window.
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = m_env;
    env.insert("TARSEL_STARTUP_PROBE", "1");
    p->setProcessEnvironment(env);
    p->start(TARSEL_BIN, {});
    QByteArray out;
    // Output read on each poll is appended, so a marker split across two reads still matches.
    QTRY_VERIFY_WITH_TIMEOUT((out += p->readAllStandardOutput()).contains("first-paint"), 30000);
    ::kill(pid_t(p->processId()), SIGSEGV);
    QVERIFY(p->waitForFinished(30000));
    // The program must die of the signal and leave exactly one new report in the data folder.
    QCOMPARE(p->exitStatus(), QProcess::CrashExit);
    const QStringList pending = data.entryList({"crash-new-*.txt"}, QDir::Files);
    QCOMPARE(pending.size(), 1);
    QFile report(data.filePath(pending.first()));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY(text.contains("signal: Segmentation fault"));
    QVERIFY(text.contains("backtrace:"));

    // The next start names the report once and marks it as told.
    auto next = std::make_unique<QProcess>();
    next->setProcessEnvironment(m_env);
    // stderr is kept apart here so the test can read it and find the report's name.
    next->setProcessChannelMode(QProcess::SeparateChannels);
    next->start(TARSEL_BIN, {});
    QVERIFY(waitUntilListening(30000));
    QByteArray said;
    // Gathered across polls like stdout above, until a crash report's name appears.
    QTRY_VERIFY_WITH_TIMEOUT((said += next->readAllStandardError()).contains("crash-"), 30000);
    QVERIFY(said.contains(data.absolutePath().toUtf8()));
    // No file remains under the new-report name, yet one crash report is still there, so marking
    // it kept the file under another name.
    QVERIFY(data.entryList({"crash-new-*.txt"}, QDir::Files).isEmpty());
    QCOMPARE(data.entryList({"crash-*.txt"}, QDir::Files).size(), 1);
    stop(*next);
}

// The shipped watch list asks for the futures and the index quotes as soon as the window is up.
void TestTarselE2e::watchListFetchesQuotesAtStart()
{
    const QString fixtures = QStringLiteral(TARSEL_FIXTURES_DIR);
    auto fixture = [&](const QString &name) {
        QFile f(fixtures + "/" + name);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("missing fixture %s", qPrintable(f.fileName()));
        return f.readAll();
    };
    // These are exact targets, query included; the server tries a route on the full target before
    // one on the bare path.
    const QByteArray futures = "/rn=11111&list=hf_CL,hf_GC,hf_CAD";
    const QByteArray quotes = "/data/feed/0000001,1399001,1399006,money.api?11111";
    m_server.route(futures, {.body = fixture("sina/futures_good.txt")});
    m_server.route(quotes, {.body = fixture("netease/money_feed_watch.js")});
    // Requests from earlier starts are dropped, so the check below sees only this run.
    m_server.clearRequests();

    auto p = start();
    QElapsedTimer t;
    t.start();
    auto requested = [&](const QByteArray &target) {
        for (const RecordedRequest &r : m_server.requests())
            if (r.target == target)
                return true;
        return false;
    };
    // Both requests must be seen within 30 s; the log line tells how long they took.
    QTRY_VERIFY_WITH_TIMEOUT(requested(futures) && requested(quotes), 30000);
    qInfo("quotes requested %lld ms after start", t.elapsed());
    stop(*p);
}

void TestTarselE2e::watchListFallsBackToSinaWhenNeteaseIsGone()
{
    QFile sina(QStringLiteral(TARSEL_FIXTURES_DIR "/sina/quotes_watch.txt"));
    QVERIFY(sina.open(QIODevice::ReadOnly));
    const QByteArray quotes = "/data/feed/0000001,1399001,1399006,money.api?11111";
    const QByteArray sinaList = "/list=sh000001,sz399001,sz399006";
    // NetEase answers 404 here, so the program is expected to turn to Sina.
    m_server.route(quotes, {.status = 404, .body = "<html>gone</html>"});
    m_server.route(sinaList, {.body = sina.readAll()});
    m_server.clearRequests();

    auto p = start();
    auto find = [&](const QByteArray &target) -> std::optional<RecordedRequest> {
        for (const RecordedRequest &r : m_server.requests())
            if (r.target == target)
                return r;
        return std::nullopt;
    };
    // Waiting for the Sina request first means the NetEase one, which precedes it, is already
    // recorded.
    QTRY_VERIFY_WITH_TIMEOUT(find(sinaList).has_value(), 10000);
    QVERIFY(find(quotes).has_value()); // NetEase first, then Sina in the same cycle
    // Only the Sina request carries a Referer; the NetEase request has none.
    QCOMPARE(find(sinaList)->header("Referer"), QByteArray("https://finance.sina.com.cn/"));
    QCOMPARE(find(quotes)->header("Referer"), QByteArray());
    stop(*p);
}

// Each row names one way the store can fail to open; runsWithoutStore builds that case before
// starting the program.
void TestTarselE2e::runsWithoutStore_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("wrong password") << "other-key";
    QTest::newRow("random bytes") << "random";
    QTest::newRow("no read permission") << "unreadable";
    QTest::newRow("folder in its place") << "folder";
}

// A store that will not open is reported once; the window still comes up, the program ends
// normally, and the file is left exactly as it was.
void TestTarselE2e::runsWithoutStore()
{
    QFETCH(QString, setup);
    // root reads files regardless of permissions, so this case would not fail to open.
    if (setup == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads a file without read permission");

    // A data folder of its own, so the shared home's User.db stays untouched.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    QVERIFY(QDir().mkpath(data.filePath("tarsel")));
    const QString path = data.filePath("tarsel/User.db");
    if (setup == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + "/inside"));
    } else if (setup == QLatin1String("random")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same 64 KiB every run; fillRange counts 32-bit words, hence size
        // divided by 4.
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        f.write(bytes);
    } else {
        // The other two cases build a real store with one row: "other-key" opens it under a
        // different password, and "unreadable" uses the right one, so only the permission keeps it
        // from opening.
        TMyDm dm;
        const QByteArray key = setup == QLatin1String("other-key") ? QByteArray("not-the-password")
                                                                   : TarselConfig().databasePassword;
        QVERIFY(dm.Open(path, key));
        QVERIFY(dm.ExecuteSql("INSERT INTO Stock(Code,Url) VALUES (?,?)", {"0600000", "x"}));
        dm.Disconnect();
    }
    // Reads the store's bytes, or a fixed marker when it cannot be read, for the before and after
    // comparison.
    auto bytesOf = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    // Taken before read permission is dropped, so the unreadable case still compares the file's
    // real bytes later.
    const QByteArray before = bytesOf();
    if (setup == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));

    QProcessEnvironment env = m_env;
    env.insert("XDG_DATA_HOME", data.path());
    env.insert("TARSEL_STARTUP_PROBE", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(TARSEL_BIN, {});
    QByteArray out, err;
    // Stops waiting early if the program exits, so a crash fails on the message below instead of
    // on a timeout.
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("first-paint") ||
                                 p.state() == QProcess::NotRunning,
                             30000);
    QVERIFY2(out.contains("first-paint"), "the window was not shown");
    QTest::qWait(300);
    QCOMPARE(p.state(), QProcess::Running);
    p.terminate();
    QVERIFY(p.waitForFinished(10000));
    err += p.readAllStandardError();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The warning must appear exactly once in stderr.
    QCOMPARE(int(err.count("tarsel: 数据库 User.db 无法")), 1);

    if (setup == QLatin1String("folder")) {
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFileInfo(path + "/inside").isDir());
    } else {
        if (setup == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(bytesOf(), before);
    }
    // Nothing else was made in its place.
    QCOMPARE(QDir(data.filePath("tarsel")).entryList({"*User.db*"}, QDir::AllEntries | QDir::Hidden).size(),
             1);
}

QTEST_GUILESS_MAIN(TestTarselE2e)
#include "test_tarsel_e2e.moc"
