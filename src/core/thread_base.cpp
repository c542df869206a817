#include "thread_base.h"

#include "handover_marks.h"
#include "ui_thread_call.h"
#include "worker_priority.h"

#include <QCoreApplication>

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

TOneShotThread::TOneShotThread()
{
    // A one-shot worker started by another worker would otherwise be deleted by that worker's
    // event loop, which does not exist: hand it to the application's thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    DeleteWhenFinished();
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
