/*
 * Builds the sandbox that benchmarks start the real program in, then times and measures that
 * program. The constructor starts the fixture server and writes tarsel.ini and sources.json under
 * the temporary home, so that every configured service and every bundled living service points at
 * that server. It also fills env with the home's XDG folders and with proxies aimed at the same
 * server. StartUntil copies env, launches a program and polls its output for a marker, and Stop
 * ends it. The /proc readers take a pid list, usually from ProcessTree, and sum over it. A process
 * that has vanished adds nothing, because readProc then returns empty bytes.
 */
#include "tarsel_session.h"

#include "config.h"
#include "living_sources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <map>
#include <unistd.h>

TarselSession::TarselSession(bool stall)
{
    server.setFallback(stall ? FixtureReply{.stall = true} : FixtureReply{.status = 404, .body = "no"});
    server.start();
    QDir().mkpath(home.filePath("config/tarsel"));
    QDir().mkpath(home.filePath("runtime"));
    // Qt expects the runtime directory to be owner-only (0700) and warns about any other mode.
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(home.filePath("config/tarsel/tarsel.ini"));
    ini.open(QIODevice::WriteOnly);
    const QByteArray base = server.baseUrl().toUtf8();
    // The own service and the public site end with a slash; each [Services] key below gets the
    // bare base with no slash.
    ini.write("[Web]\nOwnService=" + base + "/1/\nPublicSite=" + base + "/\n[Services]\n");
    for (int i = 0; i < int(Service::Count); ++i)
        ini.write(QByteArray(TarselConfig::serviceKey(Service(i))) + "=" + base + "\n");
    ini.close();
    // The living services too: a user copy of the sources file sends them to the same server.
    QString note;
    // An empty path loads the bundled sources; the note is not read.
    const LivingSources bundled = LivingSources::Load(QString(), &note);
    QByteArray services;
    // Writes one JSON member per name, with a comma before every member but the first; with no
    // names the file is {"services":{}}.
    for (const QString &name : bundled.ServiceNames())
        services +=
            (services.isEmpty() ? "" : ",") + ("\"" + name.toUtf8() + "\":{\"hosts\":[\"" + base + "\"]}");
    QFile sources(home.filePath("config/tarsel/sources.json"));
    sources.open(QIODevice::WriteOnly);
    sources.write("{\"services\":{" + services + "}}");
    sources.close();
    // Starts from the caller's environment so PATH and the rest still reach the program.
    env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    // Lets the program run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("TARSEL_STARTUP_PROBE", "1");
    // Feeds with plain http addresses go to the server too.
    env.insert("http_proxy", server.baseUrl());
    env.insert("https_proxy", server.baseUrl());
}

QString TarselProgram()
{
    return qEnvironmentVariable("TARSEL_BENCH_PROGRAM", QStringLiteral(TARSEL_BIN));
}

double StartUntil(QProcess &p, const TarselSession &s, const QString &program, const QByteArray &line,
                  const QStringList &extraEnv, int timeoutMs, QByteArray *rest)
{
    // A copy, so extra entries never change the session shared by later starts.
    QProcessEnvironment env = s.env;
    // Splits at the first '=' only: "A=b=c" gives A with value "b=c", and an entry with no '='
    // gives the name with an empty value.
    for (const QString &kv : extraEnv)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    // The start-up trace goes to standard error; the rest of what the programs say there does not.
    if (env.contains(QStringLiteral("TARSEL_STARTUP_TRACE")))
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        p.setStandardErrorFile(QProcess::nullDevice());
    // Started before the launch, so process start-up is part of the measured time.
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    QByteArray out;
    // Both an early exit and the timeout end here and return -1.
    while (p.state() != QProcess::NotRunning && t.elapsed() < timeoutMs) {
        out += p.readAllStandardOutput();
        // Searches all output gathered so far, so a marker split across two reads is still found;
        // no match counts until its newline has arrived.
        const qsizetype at = out.indexOf(line);
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        if (end >= 0) {
            if (rest)
                *rest = out.mid(at + line.size(), end - at - line.size()).trimmed();
            return t.nsecsElapsed() / 1e6;
        }
        // Bounded at 200 ms so the timeout is rechecked even when the program prints nothing.
        p.waitForReadyRead(200);
    }
    return -1;
}

double Stop(QProcess &p)
{
    QElapsedTimer t;
    t.start();
    // On Unix this sends SIGTERM.
    p.terminate();
    // The kill and its 3 s wait count toward the returned time.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(3000);
    }
    return t.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // v is a copy, so sorting leaves the caller's order alone: [1,2,3,9] gives (2+3)/2 = 2.5,
    // [5,1,3] gives 3, and an empty list gives 0.
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace
{

QByteArray readProc(const QString &path)
{
    QFile f(path);
    // A process that ended between listing and reading yields empty bytes here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fields of a stat line after the command name (which may hold spaces): field 3 first.
QList<QByteArray> statFields(const QByteArray &stat)
{
    // The last ')' is used because the command name may itself contain ')'. The +2 skips ") ", so
    // "12 (a b) S 1 …" gives ["S","1",…], with f[1] as the parent pid.
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 2).split(' ');
}

} // namespace

std::vector<qint64> ProcessTree(qint64 pid)
{
    std::multimap<qint64, qint64> children;
    // Non-numeric entries such as "self" fail toLongLong and are skipped.
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 child = name.toLongLong(&ok);
        if (!ok)
            continue;
        const QList<QByteArray> f = statFields(readProc(QStringLiteral("/proc/%1/stat").arg(child)));
        // Keyed by parent pid, so equal_range below gives all children of one process.
        if (f.size() > 1)
            children.emplace(f[1].toLongLong(), child);
    }
    // Breadth-first walk over a vector that grows while being read. Indexing rather than iterators
    // keeps this valid across push_back reallocation. pid is included even if it no longer exists.
    std::vector<qint64> tree{pid};
    for (size_t i = 0; i < tree.size(); ++i) {
        auto [from, to] = children.equal_range(tree[i]);
        for (auto it = from; it != to; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

long PssKiB(const std::vector<qint64> &pids)
{
    long total = 0;
    for (qint64 pid : pids)
        for (const QByteArray &line : readProc(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').value(0).toLong();
    return total;
}

int RendererCount(const std::vector<qint64> &pids)
{
    // The engine's zygote forks the renderers, which keep its command line.
    const auto isZygote = [](qint64 pid) {
        // cmdline is NUL-separated, so this matches the raw bytes.
        return readProc(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains("--type=zygote");
    };
    int n = 0;
    for (qint64 pid : pids) {
        const QList<QByteArray> f = statFields(readProc(QStringLiteral("/proc/%1/stat").arg(pid)));
        // Needs both the process and its parent to carry the zygote flag, so the zygote itself,
        // whose parent lacks the flag, is not counted.
        n += f.size() > 1 && isZygote(pid) && isZygote(f[1].toLongLong()) ? 1 : 0;
    }
    return n;
}

double CpuMs(const std::vector<qint64> &pids)
{
    // At 100 ticks per second one tick is 10 ms.
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double ms = 0;
    for (qint64 pid : pids) {
        const QList<QByteArray> f = statFields(readProc(QStringLiteral("/proc/%1/stat").arg(pid)));
        // f starts at field 3, so indices 11 and 12 hold utime and stime; for example 250 + 50
        // ticks at 100 Hz gives 3000 ms.
        if (f.size() > 12) // utime and stime: fields 14 and 15
            ms += (f[11].toDouble() + f[12].toDouble()) * tick;
    }
    return ms;
}

std::vector<ThreadWakeups> Wakeups(const std::vector<qint64> &pids)
{
    std::vector<ThreadWakeups> out;
    for (qint64 pid : pids) {
        const QString process =
            QString::fromUtf8(readProc(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed());
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            // switches stays 0 when the status file has no matching line.
            ThreadWakeups w{process, QString::fromUtf8(readProc(tasks + "/" + tid + "/comm").trimmed()), 0};
            for (const QByteArray &line : readProc(tasks + "/" + tid + "/status").split('\n'))
                if (line.startsWith("voluntary_ctxt_switches:"))
                    w.switches = line.mid(24).trimmed().toLong();
            // The tid keeps threads of the same name apart, e.g. "worker [1234]".
            w.thread += QStringLiteral(" [%1]").arg(tid);
            out.push_back(w);
        }
    }
    return out;
}
