#include "ui_thread_call.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace
{

// One caller waiting for its job: released when the job ran, or when the queue closed first.
struct Waiter {
    std::mutex mutex;
    std::condition_variable cond;
    bool done = false;
    bool ran = false;
};

struct Job {
    std::function<void()> fn;
    std::shared_ptr<Waiter> waiter;
};

void Release(const std::shared_ptr<Waiter> &waiter, bool ran)
{
    if (!waiter)
        return;
    {
        std::lock_guard lock(waiter->mutex);
        waiter->done = true;
        waiter->ran = ran;
    }
    waiter->cond.notify_all();
}

constexpr auto kRunOneJob = static_cast<QEvent::Type>(QEvent::User + 900);

class UiJobQueue;
std::mutex g_mutex;
std::deque<Job> g_jobs;        // guarded by g_mutex
UiJobQueue *g_queue = nullptr; // guarded by g_mutex; lives on the user-interface thread

// Each queued job posts one event; each event runs the oldest job. The event carries nothing, so
// no job data passes through Qt's queue.
class UiJobQueue : public QObject
{
public:
    ~UiJobQueue() override
    {
        std::deque<Job> left;
        {
            std::lock_guard lock(g_mutex);
            if (g_queue == this)
                g_queue = nullptr;
            left.swap(g_jobs);
        }
        for (const Job &job : left)
            Release(job.waiter, false);
    }

protected:
    void customEvent(QEvent *) override
    {
        Job job;
        {
            std::lock_guard lock(g_mutex);
            if (g_jobs.empty())
                return;
            job = std::move(g_jobs.front());
            g_jobs.pop_front();
        }
        // Released even if fn throws, so that a waiting worker never hangs.
        struct ReleaseOnExit {
            const std::shared_ptr<Waiter> &waiter;
            ~ReleaseOnExit() { Release(waiter, true); }
        } release{job.waiter};
        if (job.fn)
            job.fn();
    }
};

void CreateQueue()
{
    auto *queue = new UiJobQueue;
    queue->setParent(QCoreApplication::instance());
    std::lock_guard lock(g_mutex);
    g_queue = queue;
}
Q_COREAPP_STARTUP_FUNCTION(CreateQueue)

bool OnUiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool Enqueue(Job job)
{
    std::lock_guard lock(g_mutex);
    if (!g_queue)
        return false;
    g_jobs.push_back(std::move(job));
    QCoreApplication::postEvent(g_queue, new QEvent(kRunOneJob));
    return true;
}

} // namespace

void RunOnUiThread(std::function<void()> fn)
{
    Enqueue(Job{std::move(fn), nullptr});
}

bool RunOnUiThreadAndWait(const std::function<void()> &fn)
{
    if (OnUiThread()) {
        fn();
        return true;
    }
    auto waiter = std::make_shared<Waiter>();
    // The caller waits until the job ran or was dropped, so fn may be used by reference.
    if (!Enqueue(Job{[&fn] { fn(); }, waiter}))
        return false;
    std::unique_lock lock(waiter->mutex);
    waiter->cond.wait(lock, [&] { return waiter->done; });
    return waiter->ran;
}
