#include "startup_trace.h"

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace
{

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// When the kernel started the process (exec), on the same clock; in clock ticks (10 ms), so the
// time before main is known to that grain only.
double processStartMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces: the fields are counted after its closing bracket.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return nowMs();
    const char *p = text.c_str() + close + 2;
    unsigned long long start = 0;
    for (int field = 3; field <= 22 && *p; ++field) {
        if (field == 22)
            start = std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ')
            ++p;
        while (*p == ' ')
            ++p;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 && start > 0 ? double(start) * 1e3 / double(ticks) : nowMs();
}

struct Trace {
    bool on = qEnvironmentVariableIsSet("TARSEL_STARTUP_TRACE");
    double origin = on ? processStartMs() : 0;
    double last = origin;
    std::mutex mutex;
    std::set<std::string> told;
};

Trace &trace()
{
    static Trace t;
    return t;
}

// Runs before the executable's other static initialisers: every shared library has been loaded,
// relocated and initialised by then.
__attribute__((constructor(101))) void markLibrariesLoaded()
{
    StartupStep("shared libraries loaded, relocated, initialised");
}

} // namespace

bool StartupTraceOn()
{
    return trace().on;
}

void StartupStep(const char *what)
{
    Trace &t = trace();
    if (!t.on)
        return;
    const std::lock_guard lock(t.mutex);
    if (!t.told.insert(what).second)
        return;
    const double now = nowMs();
    std::fprintf(stderr, "startup %8.1f ms %+8.1f ms  %s\n", now - t.origin, now - t.last, what);
    std::fflush(stderr);
    t.last = now;
}

void StartupStepTook(const char *what, double ms)
{
    Trace &t = trace();
    if (!t.on)
        return;
    const std::lock_guard lock(t.mutex);
    if (!t.told.insert(what).second)
        return;
    std::fprintf(stderr, "startup %8.1f ms  (%6.1f ms beside)  %s\n", nowMs() - t.origin, ms, what);
    std::fflush(stderr);
}
