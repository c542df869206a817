#include "thread_base.h"

#include <QCoreApplication>
#include <QMetaObject>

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
    ScopedFetchCanceller bind(m_canceller);
    try {
        Execute();
    } catch (...) {
        // A failure that escapes a worker ends that worker silently.
    }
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
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

bool StopWorker(TThreadBase *worker, int timeoutMs)
{
    if (!worker)
        return true;
    worker->Terminate();
    worker->Canceller().cancel();
    worker->SetEvent();
    if (worker->wait(QDeadlineTimer(timeoutMs))) {
        delete worker;
        return true;
    }
    std::fprintf(stderr, "tarsel: a worker did not stop within %d ms; left to end on its own\n", timeoutMs);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    return false;
}

void Synchronize(const std::function<void()> &fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}
