// The real tarsel with every tab opened once (the probe clicks through both tab strips), against
// a bare window holding one web view: the proportional set size of each with its web-engine
// processes, and tarsel's shutdown while every fetch hangs. Every service, site and living host
// points at a local server that never answers, so nothing leaves this machine.
#include "tarsel_session.h"

#include <QThread>

#include "qt_benchmark_main.h"

namespace
{

constexpr int kRounds = 3;
constexpr int kSettleMs = 4000; // pages built, renderers started

TarselSession &session()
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
Footprint measure(const QString &program, bool everyTab, const QString &rest = QString())
{
    Footprint f;
    QProcess p;
    QByteArray views;
    const double ms = everyTab ? StartUntil(p, session(), program, "all-tabs-open",
                                            {QStringLiteral("TARSEL_STARTUP_PROBE=all-tabs"), QStringLiteral("TARSEL_PAGE_REST=") + rest},
                                            60000, &views)
                               : StartUntil(p, session(), program, "first-paint");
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
    std::vector<double> tarsel, bare, shutdown;
    Footprint last;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            last = measure(TarselProgram(), true, rest);
            tarsel.push_back(last.pssMiB);
            shutdown.push_back(last.shutdownMs);
            bare.push_back(measure(QStringLiteral(BASELINE_BIN), false).pssMiB);
        }
    }
    state.counters["tarsel_MiB"] = Median(tarsel);
    state.counters["bare_MiB"] = Median(bare);
    state.counters["ratio"] = Median(tarsel) / Median(bare);
    state.counters["processes"] = last.processes;
    state.counters["renderers"] = last.renderers;
    state.counters["web_views"] = last.webViews;
    // Every fetch hangs: the time from SIGTERM until the process has ended.
    state.counters["shutdown_ms"] = Median(shutdown);
    state.counters["shutdown_max_ms"] = *std::max_element(shutdown.begin(), shutdown.end());
}

} // namespace

BENCHMARK(BM_PssEveryTabRatioToBareWebWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

TARSEL_QT_BENCHMARK_MAIN()
