// The real tarsel with every tab opened once, left alone: the CPU it and its web-engine processes
// use over a minute, and which threads woke how often. Every request gets a quick 404 from a local
// server, so each worker's cycle runs and fails at once and nothing leaves this machine.
#include "tarsel_session.h"

#include <QThread>

#include "qt_benchmark_main.h"

#include <cstdio>
#include <map>

namespace
{

TarselSession &session()
{
    static TarselSession s(/*stall=*/false);
    return s;
}

int idleSeconds()
{
    const int s = qEnvironmentVariableIntValue("TARSEL_IDLE_SECONDS");
    return s > 0 ? s : 60;
}

void BM_IdleCpuEveryTab(benchmark::State &state)
{
    double percent = 0;
    for (auto _ : state) {
        QProcess p;
        if (StartUntil(p, session(), TarselProgram(), "all-tabs-open",
                       {QStringLiteral("TARSEL_STARTUP_PROBE=all-tabs"),
                        QStringLiteral("TARSEL_PROBE_LAST_TAB=") +
                            qEnvironmentVariable("TARSEL_PROBE_LAST_TAB")}) < 0) {
            Stop(p);
            state.SkipWithError("tarsel did not open its tabs");
            return;
        }
        QThread::msleep(5000); // the opening loads end
        const std::vector<qint64> tree = ProcessTree(p.processId());
        std::map<QString, long> before;
        for (const ThreadWakeups &w : Wakeups(tree))
            before[w.process + " / " + w.thread] = w.switches;
        const double cpu0 = CpuMs(tree);
        QThread::msleep(idleSeconds() * 1000);
        const std::vector<qint64> later = ProcessTree(p.processId());
        percent = (CpuMs(later) - cpu0) / (idleSeconds() * 10.0);
        // The threads that woke more than once every 10 s.
        for (const ThreadWakeups &w : Wakeups(later)) {
            const QString key = w.process + " / " + w.thread;
            const long n = w.switches - before[key];
            if (n * 10 > idleSeconds())
                std::fprintf(stderr, "  %6.2f wake-ups/s  %s\n", double(n) / idleSeconds(), qPrintable(key));
        }
        Stop(p);
    }
    state.counters["cpu_percent_of_core"] = percent;
    state.counters["seconds"] = idleSeconds();
}

} // namespace

BENCHMARK(BM_IdleCpuEveryTab)->Unit(benchmark::kMillisecond)->Iterations(1);

TARSEL_QT_BENCHMARK_MAIN()
