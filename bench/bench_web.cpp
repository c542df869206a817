// Browser panes: time from creating a pane to its first page loaded (loadFinished, the proxy for
// "first painted"), and the memory each further pane adds, in this process and in the engine's
// helper processes. Runs headless; pages come from a local fixture server.

#include "config.h"
#include "fixture_server.h"
#include "frame_web.h"
#include "frame_web_ex.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

FixtureServer *g_server = nullptr;

// A page of the size and kind the panes show: a table of quotes with Chinese text.
QByteArray quotePage()
{
    QByteArray html = "<html><head><meta charset='utf-8'><title>行情</title></head><body><table>";
    for (int i = 0; i < 200; ++i)
        html += "<tr><td>60" + QByteArray::number(1000 + i) +
                "</td><td>浦发银行</td><td>10.25</td><td>+1.23%</td></tr>";
    return html + "</table></body></html>";
}

bool waitLoaded(QWebEngineView *web, int timeoutMs = 15000)
{
    bool done = false;
    QEventLoop loop;
    auto c = QObject::connect(web, &QWebEngineView::loadFinished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return done;
}

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QWebEngineView *newPane(QWidget *parent, bool plain, const QString &address)
{
    return plain ? NewWeb(parent, address) : NewWebEx(parent, address);
}

// The first pane of the process, which also starts the browser engine.
void BM_EngineStartFirstPane(benchmark::State &state)
{
    const QString address = g_server->baseUrl() + QStringLiteral("/quotes.htm");
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!waitLoaded(newPane(&window, false, address)))
            state.SkipWithError("page did not load");
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_EngineStartFirstPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Time from creating a pane (in a shown window) to its page having loaded.
void BM_PaneFirstPage(benchmark::State &state)
{
    const bool plain = state.range(0) == 1;
    const QString address = g_server->baseUrl() + QStringLiteral("/quotes.htm");
    QWidget window;
    window.resize(800, 600);
    window.show();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QWebEngineView *web = newPane(&window, plain, address);
        if (!waitLoaded(web)) {
            state.SkipWithError("page did not load");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        delete web->parentWidget(); // the pane
        pause(50);
    }
    state.SetLabel(plain ? "TFrameWeb" : "TFrameWebEx");
}
BENCHMARK(BM_PaneFirstPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

long pageSizeKb()
{
    return sysconf(_SC_PAGESIZE) / 1024;
}

long selfRssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * pageSizeKb() : 0;
}

// Proportional set size of every process descended from this one (the engine's zygote,
// renderers and utilities), so pages shared between them count once.
long descendantsPssKb()
{
    std::multimap<long, long> children; // parent -> child
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const long pid = entry.toLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            children.emplace(rest.at(1).toLong(), pid);
    }
    long total = 0;
    std::vector<long> todo{long(getpid())};
    while (!todo.empty()) {
        const long parent = todo.back();
        todo.pop_back();
        for (auto [it, end] = children.equal_range(parent); it != end; ++it) {
            todo.push_back(it->second);
            QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(it->second));
            if (!rollup.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &l : rollup.readAll().split('\n')) {
                if (l.startsWith("Pss:"))
                    total += l.mid(4).trimmed().split(' ').first().toLong();
            }
        }
    }
    return total;
}

// Memory added per pane once the engine runs and one pane exists.
void BM_MemoryPerPane(benchmark::State &state)
{
    const bool plain = state.range(0) == 1;
    const int panes = 6;
    const QString address = g_server->baseUrl() + QStringLiteral("/quotes.htm");
    for (auto _ : state) {
        QWidget window;
        window.resize(800, 600);
        window.show();
        waitLoaded(newPane(&window, plain, address));
        pause(500);
        const long selfFirst = selfRssKb();
        const long childFirst = descendantsPssKb();
        for (int i = 0; i < panes; ++i)
            waitLoaded(newPane(&window, plain, address));
        pause(500);
        const long selfAfter = selfRssKb();
        const long childAfter = descendantsPssKb();
        state.counters["per_pane_self_kB"] = double(selfAfter - selfFirst) / panes;
        state.counters["per_pane_helpers_kB"] = double(childAfter - childFirst) / panes;
    }
    state.SetLabel(plain ? "TFrameWeb" : "TFrameWebEx");
}
BENCHMARK(BM_MemoryPerPane)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir data; // the profile keeps its files here, not in the user's data folder
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

    QApplication app(argc, argv);
    FixtureServer server;
    if (!server.start())
        return 1;
    server.route("/quotes.htm", FixtureReply{.body = quotePage(),
                                             .headers = {{"Content-Type", "text/html; charset=utf-8"}}});
    g_server = &server;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
