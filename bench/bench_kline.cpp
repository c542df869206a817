// The K-line chart: a reply of 4 000 daily bars read, made into a series and drawn, then 100 zoom
// and pan steps, each a key, wheel or drag event followed by the repaint it causes. The figure
// that matters is the longest step: the time the user-interface thread is busy for one input.
#include "kline_chart.h"
#include "kline_series.h"
#include "kline_source.h"
#include "living_sources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kBars = 4000;
constexpr int kSteps = 100;

QString reply(int count)
{
    QString lines;
    double close = 12;
    QDate day(2008, 1, 2);
    quint32 seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        const double open = close * (1 + (next() - 0.5) * 0.02);
        close = std::max(1.0, close * (1 + (next() - 0.49) * 0.06));
        const double high = std::max(open, close) * (1 + next() * 0.02);
        const double low = std::min(open, close) * (1 - next() * 0.02);
        lines += QStringLiteral("%1\"%2,%3,%4,%5,%6,%7,%8,3.10,0.52,0.06,0.80\"")
                     .arg(i ? "," : "")
                     .arg(day.toString(Qt::ISODate))
                     .arg(open, 0, 'f', 2)
                     .arg(close, 0, 'f', 2)
                     .arg(high, 0, 'f', 2)
                     .arg(low, 0, 'f', 2)
                     .arg(int(20000 + next() * 80000))
                     .arg(close * 5e6, 0, 'f', 2);
        day = day.addDays(1);
    }
    return QStringLiteral(R"({"rc":0,"data":{"code":"000001","market":0,"klines":[)") + lines +
           QStringLiteral("]}}");
}

void send(QWidget *w, QEvent *e)
{
    QApplication::sendEvent(w, e);
}

// The paint an input asks for, done now into an image of the chart's size (an offscreen window
// is not always exposed, so a repaint() could paint nothing).
void draw(TKlineChart &chart, QImage &image)
{
    chart.render(&image);
}

// One input of the sequence: ↓ zooms out to every bar first, then drags, wheel notches and keys.
void step(TKlineChart &chart, QImage &image, int i)
{
    const QPointF at(chart.width() / 2.0, chart.height() / 3.0);
    if (i < 20) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        send(&chart, &key);
    } else if (i % 4 == 0) {
        QMouseEvent press(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        send(&chart, &press);
        const QPointF to = at + QPointF(i % 8 ? 150 : -150, 0);
        QMouseEvent move(QEvent::MouseMove, to, chart.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        send(&chart, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, chart.mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        send(&chart, &release);
    } else if (i % 4 == 1) {
        QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, i % 8 == 1 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        send(&chart, &wheel);
    } else {
        QKeyEvent key(QEvent::KeyPress, i % 4 == 2 ? Qt::Key_Left : Qt::Key_Up, Qt::NoModifier);
        send(&chart, &key);
    }
    draw(chart, image);
}

void BM_KlineLoadDrawZoomPan(benchmark::State &state)
{
    LivingSources::Install(LivingSources::Load(QString(), nullptr));
    const QString body = reply(kBars);
    double worstReadMs = 0;
    double worstLoadMs = 0;
    double worstStepMs = 0;
    double sumStepsMs = 0;
    int visibleAtMost = 0;
    int drawnAtLeast = kBars;
    for (auto _ : state) {
        TKlineChart chart;
        chart.resize(1000, 620);
        QImage image(chart.size(), QImage::Format_ARGB32_Premultiplied);
        // The program reads on a worker: timed apart from what the window's thread does.
        QElapsedTimer t;
        t.start();
        const QList<KlineBar> bars = ReadKlineReply(QStringLiteral("eastmoney"),
                                                    {"sz000001", KlinePeriod::Day, KlineAdjust::None}, body);
        worstReadMs = std::max(worstReadMs, t.nsecsElapsed() / 1e6);
        if (bars.size() != kBars) {
            state.SkipWithError("the reply did not read");
            return;
        }
        t.restart();
        chart.SetSeries(MakeKlineSeries(bars));
        draw(chart, image);
        worstLoadMs = std::max(worstLoadMs, t.nsecsElapsed() / 1e6);
        for (int i = 0; i < kSteps; ++i) {
            t.restart();
            step(chart, image, i);
            const double ms = t.nsecsElapsed() / 1e6;
            worstStepMs = std::max(worstStepMs, ms);
            sumStepsMs += ms;
            visibleAtMost = std::max(visibleAtMost, chart.Window().count);
            drawnAtLeast = std::min(drawnAtLeast, chart.Window().count);
        }
    }
    state.counters["read_reply_ms"] = worstReadMs;
    state.counters["series_and_first_draw_ms"] = worstLoadMs;
    state.counters["longest_step_ms"] = worstStepMs;
    state.counters["mean_step_ms"] = sumStepsMs / (double(state.iterations()) * kSteps);
    state.counters["most_bars_in_view"] = visibleAtMost;
    state.counters["fewest_bars_in_view"] = drawnAtLeast;
}
BENCHMARK(BM_KlineLoadDrawZoomPan)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
