#pragma once

#include "fetch_canceller.h"
#include "manual_reset_event.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Base of every worker: a terminate flag that the body polls, and a canceller through which
// the worker's fetch in flight can be aborted from another thread.
class TWorkerThread : public QThread
{
    Q_OBJECT
public:
    // Sets the terminate flag; a long-running worker waiting between cycles wakes at once.
    virtual void Terminate();
    bool Terminated() const { return m_terminated.load(std::memory_order_acquire); }
    FetchCanceller &Canceller() { return m_canceller; }
    // start(), with what the starting thread wrote before it visible to ThreadSanitizer.
    void StartMarked();
    // Deletes this object on its own thread once the body has returned.
    void DeleteWhenFinished();

protected:
    TWorkerThread() = default;
    // Waits ms, cut short by Terminate. False when the worker is to stop.
    bool PauseUnlessTerminated(int ms);
    // The worker's body. Fetches made here use this worker's canceller.
    virtual void Execute() = 0;
    const std::atomic<bool> &TerminateFlag() const { return m_terminated; }

private:
    void run() final;
    std::atomic<bool> m_terminated{false};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseCond;
    FetchCanceller m_canceller;
};

// A long-running worker: one cycle, then a wait on Event for PeriodMs (cut short by SetEvent or
// Terminate), until terminated. Stopped and deleted only by StopWorker. Call Start() after construction
// (a thread must not run before its derived part exists), unless created suspended.
class TThreadBase : public TWorkerThread
{
    Q_OBJECT
public:
    ~TThreadBase() override;
    void SetEvent() { Event.set(); }
    void Terminate() override;
    void Start() { StartMarked(); }

    ManualResetEvent Event{true};

protected:
    TThreadBase() = default;
    virtual void Cycle() = 0;
    virtual int PeriodMs() const = 0;

private:
    void Execute() final;
};

// A one-shot worker: runs its single job once and deletes itself when the body returns. Shutdown
// aborts the ones still running (StopOneShotWorkers), so none outlives what it uses.
class TOneShotThread : public TWorkerThread
{
    Q_OBJECT
public:
    ~TOneShotThread() override;

protected:
    TOneShotThread();
};

// Aborts every running one-shot worker's fetch (or its wait for a service's turn) and waits up to
// timeoutMs in all for them to return. False when one was still running then.
bool StopOneShotWorkers(int timeoutMs = 500);

class TThreadBase2 : public TOneShotThread
{
    Q_OBJECT
protected:
    explicit TThreadBase2(const QString &text) : FText(text) {}
    QString FText;
};

class TThreadBase3 : public TOneShotThread
{
    Q_OBJECT
protected:
    TThreadBase3(const QString &code, int index) : FCode(code), FIndex(index) {}
    QString FCode;
    qint32 FIndex;
};

class TThreadBase4 : public TOneShotThread
{
    Q_OBJECT
protected:
    TThreadBase4(int buy, int index) : FIndex(index), FBuy(buy) {}
    qint32 FIndex;
    qint32 FBuy; // -1, 0 or 1
};

// Creates a one-shot worker and starts it; it deletes itself when done.
template <class T, class... Args> T *StartOneShot(Args &&...args)
{
    T *worker = new T(std::forward<Args>(args)...);
    worker->StartMarked();
    return worker;
}

// Creates a long-running worker and starts it; stop it with StopWorker.
template <class T, class... Args> T *StartWorker(Args &&...args)
{
    T *worker = new T(std::forward<Args>(args)...);
    worker->Start();
    return worker;
}

// Stops and deletes a long-running worker: terminate flag, abort its fetch, wake it, wait up to
// timeoutMs. A worker that still runs then is left to end on its own (nothing is killed) and is
// deleted when it does. Returns true when it ended in time. No worker: returns at once.
constexpr int kStopWorkerTimeoutMs = 8000;
bool StopWorker(TThreadBase *worker, int timeoutMs = kStopWorkerTimeoutMs);

// Runs fn on the user-interface thread and waits until it returned (a worker's "synchronise").
// From the user-interface thread itself it just calls fn.
void Synchronize(const std::function<void()> &fn);
