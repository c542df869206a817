// The real tarsel: start to first painted main window, resident memory right after start, and
// shutdown time with every fetch hanging. Runs offscreen with a temporary XDG folder; every service
// and site points at a local server that never answers, so nothing leaves this machine.
#include "config.h"
#include "fixture_server.h"
#include "living_sources.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "qt_benchmark_main.h"

#include <algorithm>
#include <csignal>
#include <string_view>
#include <vector>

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
        ini.write("[Web]\nOwnService=" + base + "/1/\nPublicSite=" + base + "/\n[Services]\n");
        for (int i = 0; i < int(Service::Count); ++i)
            ini.write(QByteArray(TarselConfig::serviceKey(Service(i))) + "=" + base + "\n");
        ini.close();
        // The living services too: a user copy of the sources file sends them to the same server.
        QString note;
        const LivingSources bundled = LivingSources::Load(QString(), &note);
        QByteArray services;
        for (const QString &name : bundled.ServiceNames())
            services += (services.isEmpty() ? "" : ",") +
                        ("\"" + name.toUtf8() + "\":{\"hosts\":[\"" + base + "\"]}");
        QFile sources(home.filePath("config/tarsel/sources.json"));
        sources.open(QIODevice::WriteOnly);
        sources.write("{\"services\":{" + services + "}}");
        sources.close();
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

// Starts a program of the session and waits for its first paint; the time in milliseconds.
double startUntilPainted(QProcess &p, const QString &program)
{
    p.setProcessEnvironment(session().env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    QByteArray out;
    while (!(out += p.readAllStandardOutput()).contains("first-paint") && p.state() != QProcess::NotRunning &&
           t.elapsed() < 60000)
        p.waitForReadyRead(5000);
    return t.nsecsElapsed() / 1e6;
}

void stop(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// tarsel against a bare window with one web view, started in turn so that both see the same load;
// the medians and their ratio.
void BM_StartupRatioToBareWebWindow(benchmark::State &state)
{
    std::vector<double> tarsel, bare;
    for (auto _ : state) {
        for (int i = 0; i < 6; ++i) {
            for (const char *program : {TARSEL_BIN, BASELINE_BIN}) {
                QProcess p;
                const double ms = startUntilPainted(p, QString::fromUtf8(program));
                (program == std::string_view(TARSEL_BIN) ? tarsel : bare).push_back(ms);
                QThread::msleep(300);
                stop(p);
            }
        }
    }
    state.counters["tarsel_ms"] = median(tarsel);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(tarsel) / median(bare);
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

BENCHMARK(BM_StartupRatioToBareWebWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_StartToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

TARSEL_QT_BENCHMARK_MAIN()
