#include "worker_priority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace
{
// About a third of the window thread's share when both want the same core.
constexpr int kNiceSteps = 5;
} // namespace

void LowerWorkerThreadPriority()
{
#ifdef __linux__
    // On Linux a nice value belongs to the thread (the id gettid gives), not to the process.
    const id_t thread = id_t(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        setpriority(PRIO_PROCESS, thread, current + kNiceSteps);
#endif
}
