// The real tarsel: start to first painted main window, resident memory right after start, and
// shutdown time with every fetch hanging. Runs offscreen with a temporary XDG folder.
#include "fixture_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "qt_benchmark_main.h"

#include <csignal>

namespace
{

struct Session {
    QTemporaryDir home;
    FixtureServer server;
    QProcessEnvironment env;

    Session()
    {
        server.setFallback(FixtureReply{.stall = true});
        server.start();
        QDir().mkpath(home.filePath("config/tarsel"));
        QDir().mkpath(home.filePath("runtime"));
        QFile::setPermissions(home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile ini(home.filePath("config/tarsel/tarsel.ini"));
        ini.open(QIODevice::WriteOnly);
        const QByteArray base = server.baseUrl().toUtf8();
        ini.write("[Web]\nOwnService=" + base + "/1/\nPublicSite=" + base + "/\n");
        ini.close();
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.insert("TARSEL_STARTUP_PROBE", "1");
    }
};

Session &session()
{
    static Session s;
    return s;
}

long rssKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// One start: time to first paint; then the shutdown time is measured separately.
void BM_StartToFirstPaint(benchmark::State &state)
{
    long rss = 0;
    double shutdownMs = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(session().env);
        QElapsedTimer t;
        t.start();
        p.start(TARSEL_BIN, {});
        while (!p.readAllStandardOutput().contains("first-paint") && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(5000);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        QThread::msleep(300); // let the start-up workers reach their (hanging) fetches
        rss = rssKiB(p.processId());
        QElapsedTimer down;
        down.start();
        p.terminate();
        p.waitForFinished(10000);
        shutdownMs = down.nsecsElapsed() / 1e6;
    }
    state.counters["rss_MiB"] = double(rss) / 1024.0;
    state.counters["shutdown_ms"] = shutdownMs;
}

} // namespace

BENCHMARK(BM_StartToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

TARSEL_QT_BENCHMARK_MAIN()
