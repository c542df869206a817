// The market-data panel: reading a dragon-tiger reply of 10 000 rows, and those rows reaching the
// panel one message each (time until all are shown, and the longest time the user-interface thread
// went without turning its event loop), on a quiet machine and with another process keeping one
// core busy, as a user's desktop does.
#include "config.h"
#include "data_row.h"
#include "frame_data.h"
#include "living_reader.h"
#include "living_sources.h"
#include "store.h"
#include "trade_list.h"
#include "worker_priority.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <thread>

#include <time.h>

namespace
{

constexpr int kRows = 10000;

QString dragonTigerReply(int rows)
{
    QString body = QStringLiteral("callback_1940704981({\"page\":0,\"count\":10000,\"list\":[");
    for (int i = 0; i < rows; ++i)
        body += QStringLiteral("%1{\"NO\":%2,\"SYMBOL\":\"%3\",\"SNAME\":\"股票%2\",\"TDATE\":\"2012-07-%4\","
                               "\"TCLOSE\":\"%5\",\"PCHG\":%6,\"SMEBTSTOCK1\":\"日涨幅偏离值达7%的证券\","
                               "\"VOTURNOVER\":\"%7\",\"SCSTC27\":\"%8\",\"VATURNOVER\":%9,"
                               "\"SMEBTSTOCK11\":\"买入\"}")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(600000 + i)
                    .arg(10 + i % 20)
                    .arg(10 + i % 90 / 10.0)
                    .arg(i % 2000 / 99.9)
                    .arg(i * 12.5)
                    .arg(i % 7)
                    .arg(i * 101.25);
    return body + QStringLiteral("]})");
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A second process that keeps one core busy while it lives.
class BusyCore
{
public:
    BusyCore()
    {
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        m_process.waitForStarted(5000);
    }
    ~BusyCore()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

// Rows reach the panel as the dragon-tiger worker posts them: the reply read, each line split and
// posted as one message. Argument 1: with one core kept busy by another process.
void BM_DragonTiger10000Shown(benchmark::State &state)
{
    std::unique_ptr<BusyCore> busy;
    if (state.range(0) == 1) {
        busy = std::make_unique<BusyCore>();
        if (!busy->running()) {
            state.SkipWithError("no busy process");
            return;
        }
    }
    QTemporaryDir dir;
    TMyDm dm;
    if (!dm.Open(dir.filePath(QStringLiteral("User.db")), "bench")) {
        state.SkipWithError("no store");
        return;
    }
    MyDm = &dm;
    TarselConfig c;
    for (Service s : {Service::NeteaseMarketData, Service::Ifeng, Service::Jqka10, Service::Hexun})
        c.setServiceBase(s, QStringLiteral("http://127.0.0.1:9")); // refused at once
    // No pause between the refused requests: the opening query must end long before the program
    // does, or its worker would outlive what it uses.
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
    // The opening seats query asks the data centre first: refused at once too, never the real one.
    QString note;
    LivingSources sources = LivingSources::Load(QString(), &note);
    LivingSources local;
    if (local.Parse(R"({"services":{"EastmoneyDatacenter":{"hosts":["http://127.0.0.1:9"]}}})", &note,
                    &sources))
        sources.MergeFrom(local);
    LivingSources::Install(sources);
    const QString reply = dragonTigerReply(kRows);

    QWidget window;
    window.resize(1000, 700);
    auto *frame = new TFrameData(&window);
    frame->resize(1000, 700);
    frame->Init();
    window.show();
    QApplication::processEvents();
    frame->sPageControl2->setCurrentIndex(TFrameData::TrackPage);

    // A zero timer fires once per turn of the event loop: the longest gap between two is the
    // longest stall the user would feel.
    QElapsedTimer beat;
    qint64 worstGapNs = 0;
    // The window thread's own work in a gap, apart from the time the system gave its core to
    // others: a long gap with little work of ours is the scheduler's, not the list's.
    qint64 beatCpuNs = threadCpuNs();
    qint64 worstGapCpuNs = 0;
    bool measuring = false;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (measuring) {
            worstGapNs = std::max(worstGapNs, beat.nsecsElapsed());
            worstGapCpuNs = std::max(worstGapCpuNs, threadCpuNs() - beatCpuNs);
        }
        beat.restart();
        beatCpuNs = threadCpuNs();
    });
    ticker.start();

    for (auto _ : state) {
        frame->PrepareLists(7);
        QApplication::processEvents();
        const QPointer<QObject> panel(frame);
        const qint32 request = frame->Request();
        beat.start();
        beatCpuNs = threadCpuNs();
        measuring = true;
        QElapsedTimer clock;
        clock.start();
        std::thread worker([&reply, panel, request] {
            LowerWorkerThreadPriority(); // as every worker of the program does
            for (const QString &line : ReadTradeList(1, reply))
                PostDataRow(panel, 9, DataRowOf(line.split(QLatin1Char(',')), request));
        });
        while (frame->sListView1->topLevelItemCount() < kRows)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents(); // the repaint that shows them
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        measuring = false;
        worker.join();
    }
    state.counters["longest_stall_ms"] = double(worstGapNs) / 1e6;
    state.counters["longest_stall_own_work_ms"] = double(worstGapCpuNs) / 1e6;
    MyDm = nullptr;
}
BENCHMARK(BM_DragonTiger10000Shown)
    ->ArgName("one_core_busy")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Reading, quiet and with one core kept busy: the worker reads while the machine does other work.
void BM_ReadDragonTiger10000(benchmark::State &state)
{
    std::unique_ptr<BusyCore> busy;
    if (state.range(0) == 1)
        busy = std::make_unique<BusyCore>();
    const QString reply = dragonTigerReply(kRows);
    for (auto _ : state) {
        const QStringList lines = ReadTradeList(1, reply);
        if (lines.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadDragonTiger10000)->ArgName("one_core_busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A data-centre reply of the daily dragon-tiger report with every member the service sends.
QString dataCentreReply(int rows)
{
    QString body = QStringLiteral("{\"version\":\"b1f2\",\"result\":{\"pages\":1,\"data\":[");
    for (int i = 0; i < rows; ++i)
        body += QStringLiteral(
                    "%1{\"SECURITY_CODE\":\"%2\",\"SECUCODE\":\"%2.SH\",\"SECURITY_NAME_ABBR\":"
                    "\"股票%3\",\"TRADE_DATE\":\"2026-09-%4 00:00:00\",\"EXPLAIN\":\"2家机构买入，成功率"
                    "42.58%\",\"CLOSE_PRICE\":%5,\"CHANGE_RATE\":%6,\"BILLBOARD_NET_AMT\":%7,"
                    "\"BILLBOARD_BUY_AMT\":%8,\"BILLBOARD_SELL_AMT\":117324554,\"BILLBOARD_DEAL_AMT\":"
                    "351727941,\"ACCUM_AMOUNT\":%9,\"DEAL_NET_RATIO\":7.68,\"DEAL_AMOUNT_RATIO\":23.06,"
                    "\"TURNOVERRATE\":35.0013,\"FREE_MARKET_CAP\":4518850524.54,\"EXPLANATION\":"
                    "\"日振幅值达到15%的前5只证券\"}")
                    .arg(i ? "," : "")
                    .arg(600000 + i)
                    .arg(i)
                    .arg(10 + i % 20)
                    .arg(10 + i % 90 / 10.0)
                    .arg(i % 2000 / 99.9)
                    .arg(i * 1170.5)
                    .arg(i * 2344.25)
                    .arg(i * 15250.75);
    return body + QStringLiteral("],\"count\":%1},\"success\":true,\"message\":\"ok\",\"code\":0}").arg(rows);
}

// The generic reader on a 5 000-row data-centre page, as the bundled record reads it.
void BM_ReadDataCentre5000(benchmark::State &state)
{
    constexpr int kDataCentreRows = 5000;
    const LivingSources bundled = LivingSources::Load(QString(), nullptr);
    const LivingRequest *request = bundled.Request(QStringLiteral("eastmoney.billboard"));
    if (!request) {
        state.SkipWithError("no bundled request");
        return;
    }
    const QString reply = dataCentreReply(kDataCentreRows);
    for (auto _ : state) {
        const LivingReply read = ReadLivingReply(*request, reply);
        if (read.rows.size() != kDataCentreRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadDataCentre5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
