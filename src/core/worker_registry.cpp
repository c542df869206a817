/*
 * Holds one worker per WorkerSlot plus a list of blog watchers, all under gMutex. Registering a
 * slot again replaces its worker. StopAllWorkers takes every entry out under the lock, then
 * signals and stops the workers outside it.
 */
#include "worker_registry.h"

#include "thread_base.h"

#include <QList>

#include <array>
#include <mutex>

namespace
{

std::mutex gMutex;
std::array<TThreadBase *, size_t(WorkerSlot::Count)> gSlots{};
QList<TThreadBase *> gBlogWatchers;

} // namespace

void RegisterWorker(WorkerSlot slot, TThreadBase *worker)
{
    std::lock_guard lock(gMutex);
    gSlots[size_t(slot)] = worker;
}

TThreadBase *RegisteredWorker(WorkerSlot slot)
{
    std::lock_guard lock(gMutex);
    return gSlots[size_t(slot)];
}

void AddBlogWatcher(TThreadBase *worker)
{
    std::lock_guard lock(gMutex);
    gBlogWatchers.append(worker);
}

void StopAllWorkers()
{
    std::array<TThreadBase *, size_t(WorkerSlot::Count)> slots;
    QList<TThreadBase *> watchers;
    {
        std::lock_guard lock(gMutex);
        // The entries are copied and cleared under the lock, so Terminate and StopWorker run
        // without holding gMutex, and the registry is empty afterwards.
        slots = gSlots;
        gSlots.fill(nullptr);
        watchers.swap(gBlogWatchers);
    }
    // Abort every fetch at once, so that stopping one after the other costs no fetch time.
    for (TThreadBase *w : slots) {
        if (w) {
            w->Terminate();
            w->Canceller().cancel();
        }
    }
    for (TThreadBase *w : watchers) {
        w->Terminate();
        w->Canceller().cancel();
    }
    // Each slot entry is passed on, including null ones.
    for (TThreadBase *w : slots)
        StopWorker(w);
    for (TThreadBase *w : watchers)
        StopWorker(w);
    StopOneShotWorkers();
}
