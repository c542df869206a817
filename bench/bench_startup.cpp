// The real tarsel against a bare window holding one web view: start to the first painted main
// window, started in turn (interleaved) so that both see the same load. Every service and site
// points at a local server that never answers, so nothing leaves this machine.
#include "tarsel_session.h"

#include <QThread>

#include "qt_benchmark_main.h"

namespace
{

constexpr int kRounds = 10;

TarselSession &session()
{
    static TarselSession s(/*stall=*/true);
    return s;
}

void BM_StartupRatioToBareWebWindow(benchmark::State &state)
{
    std::vector<double> tarsel, bare;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            for (const QString &program : {TarselProgram(), QStringLiteral(BASELINE_BIN)}) {
                QProcess p;
                const double ms = StartUntil(p, session(), program, "first-paint");
                (program == TarselProgram() ? tarsel : bare).push_back(ms);
                QThread::msleep(300);
                Stop(p);
            }
        }
    }
    state.counters["tarsel_ms"] = Median(tarsel);
    state.counters["bare_ms"] = Median(bare);
    state.counters["ratio"] = Median(tarsel) / Median(bare);
}

// One start with the start-up trace on: its steps go to standard error.
void BM_StartupSteps(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess p;
        const double ms = StartUntil(p, session(), TarselProgram(), "first-paint",
                                     {QStringLiteral("TARSEL_STARTUP_TRACE=1")});
        QThread::msleep(3000); // the steps after the first paint
        Stop(p);
        state.counters["first_paint_ms"] = ms;
    }
}

} // namespace

BENCHMARK(BM_StartupRatioToBareWebWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartupSteps)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

TARSEL_QT_BENCHMARK_MAIN()
