#include "crash_report.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Prepared at start-up: a signal handler may not allocate.
char gReportPath[4096];

void writeText(int fd, const char *text)
{
    [[maybe_unused]] const ssize_t n = ::write(fd, text, std::strlen(text));
}

// strsignal may take locale locks; a handler may only use what is safe in any state.
const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "Segmentation fault";
    case SIGBUS:
        return "Bus error";
    case SIGILL:
        return "Illegal instruction";
    case SIGFPE:
        return "Floating point exception";
    case SIGABRT:
        return "Aborted";
    default:
        return "unknown";
    }
}

void onCrash(int sig)
{
    // The unwinder takes the loader's lock: a crash inside the loader (libraries are still being
    // loaded during start-up) would hang here for ever. The alarm ends the process instead.
    alarm(5);
    const int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeText(fd, "Tarsel5.3 crash report\nsignal: ");
        writeText(fd, signalName(sig));
        writeText(fd, "\nbacktrace:\n");
        void *frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

constexpr const char *kPendingPrefix = "crash-new-";

} // namespace

void InstallCrashHandler(const QString &folder)
{
    const QString name = QStringLiteral("%1/%2%3-%4.txt")
                             .arg(folder, QLatin1String(kPendingPrefix))
                             .arg(std::time(nullptr))
                             .arg(::getpid());
    const QByteArray path = QFile::encodeName(name);
    if (path.size() >= qsizetype(sizeof gReportPath))
        return;
    std::memcpy(gReportPath, path.constData(), size_t(path.size()) + 1);
    // Load the unwinder now: the first backtrace() call may allocate.
    void *frame[1];
    backtrace(frame, 1);
    struct sigaction sa = {};
    sa.sa_handler = onCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        sigaction(sig, &sa, nullptr);
}

QString TakeUnannouncedCrashReport(const QString &folder)
{
    QDir dir(folder);
    const QStringList pending =
        dir.entryList({QLatin1String(kPendingPrefix) + QLatin1Char('*')}, QDir::Files, QDir::Name);
    QString announced;
    for (const QString &name : pending) {
        const QString seen = QStringLiteral("crash-") + name.mid(int(std::strlen(kPendingPrefix)));
        if (dir.rename(name, seen))
            announced = dir.filePath(seen);
    }
    return announced;
}
