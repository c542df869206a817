/*
 * Carries SIGTERM and SIGINT into the event loop: the handler only writes one byte into a socket
 * pair, and a notifier on the other end reads that byte and calls onTerminate on the loop's
 * thread.
 */
#include "termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int gSignalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // write is one of the few calls allowed inside a signal handler; its result is dropped because
    // nothing can be done about it there.
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

} // namespace

void HandleTerminationSignals(std::function<void()> onTerminate)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
        return;
    // Owned by the application, so that it goes with it also when main returns early.
    auto *notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onTerminate = std::move(onTerminate)] {
        char byte;
        // Reading the byte stops the notifier from firing again for the same signal; two signals
        // leave two bytes and give two calls.
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &byte, 1);
        onTerminate();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
