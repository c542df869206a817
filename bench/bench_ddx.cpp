// The DDX ranking: reading a home page, and a ranking of 500 rows (the DDX site's) or 5 000 rows
// (the living quote list with every A share) reaching the panel (time until shown and sorted, and
// the longest single event the user-interface thread spent on it).
#include "config.h"
#include "ddx_post.h"
#include "ddx_rank_reader.h"
#include "flat_tabs.h"
#include "frame_dde.h"
#include "living_sources.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace
{

// Times every event the application hands out, to find the longest stall.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    qint64 longestNs = 0;
    bool notify(QObject *receiver, QEvent *e) override
    {
        if (depth > 0)
            return QApplication::notify(receiver, e);
        ++depth;
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, e);
        longestNs = std::max(longestNs, t.nsecsElapsed());
        --depth;
        return done;
    }

private:
    int depth = 0;
};

TimedApplication *g_app = nullptr;

QString homePage(int sections, int rowsPerSection)
{
    QString page = QStringLiteral("<html><body>\n");
    for (int s = 1; s <= sections; ++s) {
        page += QStringLiteral("<div class=\"HomePageTitle\"><ul class=\"h\"><li>序</li><li>股票</li></ul>");
        for (int r = 0; r < rowsPerSection; ++r)
            page += QStringLiteral(
                        "<ul><li>%1</li><li class=\"n\"><a href=\"/stockData/x/SH6%2%3.htm\">股票%1</a>"
                        "</li><li>10.%1</li><li>1.%1%</li><li>0.%1</li></ul>")
                        .arg(r)
                        .arg(s, 2, 10, QLatin1Char('0'))
                        .arg(r, 3, 10, QLatin1Char('0'));
        page += QStringLiteral("</div>\n");
    }
    return page + QStringLiteral("</body></html>");
}

void BM_ReadDdxHomePage(benchmark::State &state)
{
    const QString page = homePage(58, 10);
    for (auto _ : state) {
        const auto rows = ReadDdxHomePage(page, 0);
        if (rows.size() != 60)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ReadDdxHomePage)->Unit(benchmark::kMicrosecond);

// Every living service at a refusing local address, so the panel's own workers reach no host.
void refuseLivingServices()
{
    QString note;
    LivingSources sources = LivingSources::Load(QString(), &note);
    QByteArray json = "{\"services\":{";
    const QStringList names = sources.ServiceNames();
    for (const QString &name : names)
        json += "\"" + name.toUtf8() + "\":{\"hosts\":[\"http://127.0.0.1:9\"]}" +
                (name == names.last() ? "" : ",");
    json += "}}";
    LivingSources local;
    if (local.Parse(json, &note, &sources))
        sources.MergeFrom(local);
    LivingSources::Install(sources);
}

void BM_RankingShownAndSorted(benchmark::State &state)
{
    const int rows = int(state.range(0));
    TarselConfig c;
    c.setServiceBase(Service::DdxData, QStringLiteral("http://127.0.0.1:9")); // refused at once
    c.setMinIntervalMs(QString(), 0); // the panel's own requests never wait their turn here
    TarselConfig::install(c);
    refuseLivingServices();
    TFrameDDE frame;
    frame.resize(900, 700);
    frame.Init();
    frame.show();
    QApplication::processEvents();
    qint64 worstNs = 0;
    int tab = 0;
    for (auto _ : state) {
        frame.sTabControl1->setCurrentIndex(tab = (tab + 1) % 9);
        const qint32 request = frame.RankRequest();
        QApplication::processEvents();
        g_app->longestNs = 0;
        QElapsedTimer clock;
        clock.start();
        // As the worker delivers them: one record per row, then the end marker.
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_unique<TDDXRankRow>();
            row->Code = QStringLiteral("SH%1").arg(600000 + i);
            row->Name = QStringLiteral("股票%1").arg(i);
            row->Price = QStringLiteral("10.00");
            row->Change = QStringLiteral("1.00%");
            row->Value =
                i % 50 == 7 ? QStringLiteral("--") : QString::number((i * 419) % rows / 50.0, 'f', 2);
            row->Request = request;
            PostToPanel(&frame, WM_DDX_RANK, 0, std::move(row));
        }
        PostToPanel(&frame, WM_DDX_RANK, 1, std::make_unique<TDDXRequestMark>(request));
        // Sorted once the first row posted (value 0.00) has left the top.
        while (frame.sListView3->topLevelItemCount() < rows ||
               frame.sListView3->topLevelItem(0)->text(0) == QStringLiteral("SH600000"))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents(); // the repaint that shows it
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        worstNs = std::max(worstNs, g_app->longestNs);
    }
    state.counters["longest_stall_ms"] = double(worstNs) / 1e6;
}
BENCHMARK(BM_RankingShownAndSorted)
    ->Arg(500)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TimedApplication app(argc, argv);
    g_app = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
