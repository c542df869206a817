#include "thread_base.h"

#include "handover_marks.h"
#include "ui_thread_call.h"
#include "worker_priority.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include <cstdio>

void TWorkerThread::Terminate()
{
    {
        std::lock_guard lock(m_pauseMutex);
        m_terminated.store(true, std::memory_order_release);
    }
    m_pauseCond.notify_all();
}

bool TWorkerThread::PauseUnlessTerminated(int ms)
{
    std::unique_lock lock(m_pauseMutex);
    return !m_pauseCond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Terminated(); });
}

void TWorkerThread::run()
{
    MarkTakeOver(this);
    LowerWorkerThreadPriority();
    {
        ScopedFetchCanceller bind(m_canceller);
        try {
            Execute();
        } catch (...) {
            // A failure that escapes a worker ends that worker silently.
        }
    }
    MarkHandOver(this);
    MarkHandOver(PostedEventsKey()); // finished reaches queued slots through the event queue
}

void TWorkerThread::StartMarked()
{
    MarkHandOver(this);
    start();
}

void TWorkerThread::DeleteWhenFinished()
{
    // finished comes from the worker's own thread; the slot runs on this object's thread.
    connect(this, &QThread::finished, this, [this] {
        MarkTakeOver(this);
        deleteLater();
    });
}

void TThreadBase::Execute()
{
    while (!Terminated()) {
        Cycle();
        if (Terminated())
            break;
        // The reset may erase a SetEvent of a StopWorker that came after the check above; the
        // wait therefore also watches the terminate flag itself.
        Event.reset();
        Event.waitUnless(PeriodMs(), TerminateFlag());
    }
}

void TThreadBase::Terminate()
{
    TWorkerThread::Terminate();
    Event.wake();
}

TThreadBase::~TThreadBase() = default;

namespace
{

struct LiveOneShots {
    std::mutex mutex;
    QList<TOneShotThread *> workers;
};

LiveOneShots &liveOneShots()
{
    static LiveOneShots live;
    return live;
}

} // namespace

TOneShotThread::TOneShotThread()
{
    {
        LiveOneShots &live = liveOneShots();
        std::lock_guard lock(live.mutex);
        live.workers.append(this);
    }
    // A one-shot worker started by another worker would otherwise be deleted by that worker's
    // event loop, which does not exist: hand it to the application's thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    DeleteWhenFinished();
}

TOneShotThread::~TOneShotThread()
{
    LiveOneShots &live = liveOneShots();
    std::lock_guard lock(live.mutex);
    live.workers.removeOne(this);
}

bool StopOneShotWorkers(int timeoutMs)
{
    // Called on the application's thread, where one-shot workers are deleted: none can go while
    // this runs, as nothing here turns the event loop.
    QList<QPointer<TOneShotThread>> running;
    {
        LiveOneShots &live = liveOneShots();
        std::lock_guard lock(live.mutex);
        for (TOneShotThread *w : std::as_const(live.workers))
            running.append(w);
    }
    for (const QPointer<TOneShotThread> &w : std::as_const(running)) {
        w->Terminate();
        w->Canceller().cancel();
    }
    const QDeadlineTimer deadline(timeoutMs);
    bool allStopped = true;
    for (const QPointer<TOneShotThread> &w : std::as_const(running)) {
        if (w && !w->wait(deadline))
            allStopped = false;
    }
    if (!allStopped)
        std::fprintf(stderr, "tarsel: a one-shot worker did not stop within %d ms\n", timeoutMs);
    return allStopped;
}

bool StopWorker(TThreadBase *worker, int timeoutMs)
{
    if (!worker)
        return true;
    worker->Terminate();
    worker->Canceller().cancel();
    worker->SetEvent();
    if (worker->wait(QDeadlineTimer(timeoutMs))) {
        MarkTakeOver(worker);
        delete worker;
        return true;
    }
    std::fprintf(stderr, "tarsel: a worker did not stop within %d ms; left to end on its own\n", timeoutMs);
    worker->DeleteWhenFinished();
    return false;
}

void Synchronize(const std::function<void()> &fn)
{
    if (!QCoreApplication::instance()) {
        fn();
        return;
    }
    RunOnUiThreadAndWait(fn);
}
