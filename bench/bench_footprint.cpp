// The real tarsel with every tab opened once (the probe clicks through both tab strips), against
// a bare window holding one web view: the proportional set size of each with its web-engine
// processes (every request answered at once), and tarsel's shutdown while every fetch hangs. Every
// service, site and living host points at a local server, so nothing leaves this machine.
#include "tarsel_session.h"

#include <QThread>

#include <algorithm>

#include "qt_benchmark_main.h"

namespace
{

constexpr int kRounds = 3;
constexpr int kSettleMs = 4000; // pages built, renderers started

// Every request answered at once (404), so that every page finishes loading.
TarselSession &answering()
{
    static TarselSession s(/*stall=*/false);
    return s;
}

// Every request hangs.
TarselSession &stalled()
{
    static TarselSession s(/*stall=*/true);
    return s;
}

struct Footprint {
    double pssMiB = 0;
    int processes = 0;
    int renderers = 0;
    int webViews = 0;
    double shutdownMs = 0;
};

// rest: the page-rest delays, "<freeze ms>,<discard ms>" (empty: the program's own).
Footprint measure(TarselSession &session, const QString &program, bool everyTab,
                  const QString &rest = QString())
{
    Footprint f;
    QProcess p;
    QByteArray views;
    const double ms = everyTab ? StartUntil(p, session, program, "all-tabs-open",
                                            {QStringLiteral("TARSEL_STARTUP_PROBE=all-tabs"),
                                             QStringLiteral("TARSEL_PAGE_REST=") + rest},
                                            60000, &views)
                               : StartUntil(p, session, program, "first-paint");
    if (ms < 0) {
        Stop(p);
        return f;
    }
    QThread::msleep(kSettleMs);
    const std::vector<qint64> tree = ProcessTree(p.processId());
    f.pssMiB = PssKiB(tree) / 1024.0;
    f.processes = int(tree.size());
    f.renderers = RendererCount(tree);
    f.webViews = views.toInt();
    f.shutdownMs = Stop(p);
    return f;
}

// PSS of tarsel with every tab opened once against the bare window's, interleaved. With argument 1
// the hidden panes' pages rest after 1 s and are discarded after 3 s hidden (the program's own
// delays are minutes), so the figure is the one after a while with those tabs hidden.
void BM_PssEveryTabRatioToBareWebWindow(benchmark::State &state)
{
    const QString rest = state.range(0) ? QStringLiteral("1000,3000") : QString();
    std::vector<double> tarsel, bare;
    Footprint last;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            last = measure(answering(), TarselProgram(), true, rest);
            tarsel.push_back(last.pssMiB);
            bare.push_back(measure(answering(), QStringLiteral(BASELINE_BIN), false).pssMiB);
        }
    }
    state.counters["tarsel_MiB"] = Median(tarsel);
    state.counters["bare_MiB"] = Median(bare);
    state.counters["ratio"] = Median(tarsel) / Median(bare);
    state.counters["processes"] = last.processes;
    state.counters["renderers"] = last.renderers;
    state.counters["web_views"] = last.webViews;
}

// Every tab opened once and every fetch stalled: the time from SIGTERM until the process ended.
void BM_ShutdownEveryTabEveryFetchStalled(benchmark::State &state)
{
    std::vector<double> shutdown;
    for (auto _ : state)
        for (int i = 0; i < kRounds; ++i)
            shutdown.push_back(measure(stalled(), TarselProgram(), true).shutdownMs);
    state.counters["shutdown_ms"] = Median(shutdown);
    state.counters["shutdown_max_ms"] = *std::max_element(shutdown.begin(), shutdown.end());
}

} // namespace

BENCHMARK(BM_PssEveryTabRatioToBareWebWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShutdownEveryTabEveryFetchStalled)->Unit(benchmark::kMillisecond)->Iterations(1);

TARSEL_QT_BENCHMARK_MAIN()
