// StopWorker on a long-running worker that is blocked in a fetch the server never answers.
#include "config.h"
#include "fixture_server.h"
#include "http_fetch.h"
#include "thread_base.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "qt_benchmark_main.h"

#include <atomic>

namespace
{

class StalledWorker : public TThreadBase
{
public:
    explicit StalledWorker(QString address) : m_address(std::move(address)) {}

protected:
    // Each cycle fetches the address once; against the stall route the server does not answer that
    // request.
    void Cycle() override { HttpGetText(m_address); }
    int PeriodMs() const override { return 10000; }

private:
    QString m_address;
};

void BM_StopWorkerInStalledFetch(benchmark::State &state)
{
    FixtureServer server;
    server.route("/stall", FixtureReply{.stall = true});
    server.start();
    TarselConfig::install(TarselConfig());
    // The server lives across iterations and counts requests cumulatively, so the target grows by
    // one each time. Waiting for it means this iteration's fetch has reached the server before
    // timing resumes.
    int expected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *w = new StalledWorker(server.baseUrl() + QStringLiteral("/stall"));
        w->Start();
        server.waitForRequests(++expected, 5000);
        state.ResumeTiming();
        // Only the stop is timed; creating the worker, starting it and waiting for its request all
        // fall in the paused part.
        StopWorker(w);
    }
}

void BM_StopWorkerWaiting(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto *w = new StalledWorker(QString()); // empty address: the cycle ends at once
        w->Start();
        // Gives the new thread time to start and run its first cycle, which has an empty address,
        // before the stop is timed.
        QThread::msleep(5);
        state.ResumeTiming();
        StopWorker(w);
    }
}

} // namespace

// Uses real time because the stop is spent waiting on the worker's thread, which this thread's CPU
// time would not show.
BENCHMARK(BM_StopWorkerInStalledFetch)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_StopWorkerWaiting)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

TARSEL_QT_BENCHMARK_MAIN()
