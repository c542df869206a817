#pragma once

// What the benchmarks that start the real tarsel share: a temporary XDG folder whose tarsel.ini
// and sources file send every service, site and living host to a local fixture server (so nothing
// leaves this machine), starting a program until it prints a line, and reading the footprint of a
// process with its children (the web engine's processes).
#include "fixture_server.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <vector>

struct TarselSession {
    QTemporaryDir home;
    FixtureServer server;
    QProcessEnvironment env;

    // stall: every request hangs (no reply ever); otherwise every request gets a quick 404.
    explicit TarselSession(bool stall);
};

// The tarsel to measure: TARSEL_BENCH_PROGRAM when set (an older build, to compare in one run),
// else the one built here.
QString TarselProgram();

// Starts program in the session's environment and waits (at most timeoutMs) until it prints a
// line beginning with line; the milliseconds that took, or a negative number when it never did.
// The rest of that line goes to *rest.
double StartUntil(QProcess &p, const TarselSession &s, const QString &program, const QByteArray &line,
                  const QStringList &extraEnv = {}, int timeoutMs = 60000, QByteArray *rest = nullptr);
// SIGTERM, then kill if it has not ended within 10 s; the milliseconds until it ended.
double Stop(QProcess &p);

double Median(std::vector<double> v);

// pid and every process below it.
std::vector<qint64> ProcessTree(qint64 pid);
// Proportional set size of the processes, in KiB.
long PssKiB(const std::vector<qint64> &pids);
// How many of the processes are the web engine's renderers.
int RendererCount(const std::vector<qint64> &pids);
// User and system CPU time of the processes so far, in milliseconds.
double CpuMs(const std::vector<qint64> &pids);

struct ThreadWakeups {
    QString process; // the process's command name
    QString thread;  // the thread's name
    long switches = 0;
};
// Voluntary context switches of every thread of the processes: how often each woke up.
std::vector<ThreadWakeups> Wakeups(const std::vector<qint64> &pids);
