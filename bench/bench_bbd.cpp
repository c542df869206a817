// The BBD tab receiving a whole day: 242 index points and 242 BBD points as messages (with their
// end markers), or a living day: 241 index minutes and 240 minutes of main-force net inflow with the
// title and the line's name, as the living sources' workers post them. Measures the time from the first
// message until both lines are drawn, and the longest single pass of the user-interface event loop meanwhile
// (the longest stall). "stream": a worker thread posts the messages as the feeds do; "burst": all of them are
// queued before the event loop gets to run.
#include "bbd_chart_view.h"
#include "frame_bbd.h"
#include "messages.h"
#include "records.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{

void postPoint(QObject *to, int message, int wParam, double value, const QString &text, int index)
{
    auto p = std::make_unique<TChartPoint>();
    p->Value = value;
    p->Text = text;
    p->Index = index;
    PostMessage(to, message, wParam, std::move(p));
}

void postDay(QObject *to)
{
    for (int i = 0; i < 242; ++i)
        postPoint(to, WM_BBD_INDEX, 0, 2031.5 + (i % 37) * 0.7, QString(), i);
    PostMessage(to, WM_BBD_INDEX, 1);
    for (int i = 0; i < 242; ++i)
        postPoint(to, WM_BBD_DATA, 3, (i % 53) / 40.0 - 0.6, QString::number(i * 1.25, 'f', 3), i);
    PostMessage(to, WM_BBD_DATA, 1);
}

void postLivingDay(QObject *to)
{
    for (int i = 0; i < 241; ++i)
        postPoint(to, WM_BBD_INDEX, 0, 2962.28 + (i % 37) * 0.7, QString(), i == 0 ? 0 : i + 1);
    PostMessage(to, WM_BBD_INDEX, 1);
    PostMessage(
        to, WM_BBD_DATA, 2,
        std::make_unique<TShortTextRecord>(QStringLiteral("2024-01-05 上证指数 主力净流入: -123.45亿元")));
    for (int i = 1; i < 242; ++i) {
        if (i == 121)
            continue; // 13:00 has no flow minute
        const double v = (i % 53) / 4.0 - 6;
        postPoint(to, WM_BBD_DATA, 3, v, QString::number(v, 'f', 2) + QStringLiteral("亿"), i);
    }
    PostMessage(to, WM_BBD_DATA, 10, std::make_unique<TShortTextRecord>(QStringLiteral("主力净流入(亿元)")));
    PostMessage(to, WM_BBD_DATA, 1);
}

void runDay(benchmark::State &state, bool fromThread, bool living = false)
{
    const int indexPoints = living ? 241 : 242;
    const int bbdPoints = living ? 240 : 242;
    double totalDrawn = 0, worstStall = 0, totalStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFrameBBD frame;
        frame.resize(1260, 700);
        frame.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QThread> poster;
        if (fromThread) {
            poster.reset(
                QThread::create([&frame, living] { living ? postLivingDay(&frame) : postDay(&frame); }));
            poster->start();
        } else {
            living ? postLivingDay(&frame) : postDay(&frame);
        }
        double stall = 0;
        while (frame.Chart1.Series2->count() < indexPoints || frame.Chart1.Series3->count() < bbdPoints) {
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents();
            stall = std::max(stall, pass.nsecsElapsed() / 1e6);
        }
        // The pass that paints the finished lines.
        QElapsedTimer pass;
        pass.start();
        frame.Chart1View->viewport()->repaint();
        stall = std::max(stall, pass.nsecsElapsed() / 1e6);
        const double drawn = clock.nsecsElapsed() / 1e6;
        if (poster)
            poster->wait();

        state.PauseTiming();
        totalDrawn += drawn;
        totalStall += stall;
        worstStall = std::max(worstStall, stall);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["drawn_ms"] = totalDrawn / n;
    state.counters["stall_ms_mean"] = totalStall / n;
    state.counters["stall_ms_worst"] = worstStall;
}

void BM_BbdDayStream(benchmark::State &state)
{
    runDay(state, true);
}
BENCHMARK(BM_BbdDayStream)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BbdDayBurst(benchmark::State &state)
{
    runDay(state, false);
}
BENCHMARK(BM_BbdDayBurst)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BbdLivingDayStream(benchmark::State &state)
{
    runDay(state, true, true);
}
BENCHMARK(BM_BbdLivingDayStream)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
