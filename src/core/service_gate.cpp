#include "service_gate.h"

#include "fetch_canceller.h"

#include <chrono>

namespace
{

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

ServiceGate &ServiceGate::instance()
{
    static ServiceGate gate;
    return gate;
}

bool ServiceGate::Enter(const QString &service, int minIntervalMs)
{
    const FetchCanceller &canceller = FetchCanceller::forCurrentThread();
    std::unique_lock lock(m_mutex);
    while (true) {
        // Looked up afresh after each wait: another service's first request may rehash the table.
        State &s = m_services[service];
        // Checked under the lock that WakeAll takes, so a stop cannot slip in unseen.
        if (canceller.isCancelled())
            return false;
        const qint64 now = steadyMs();
        if (!s.busy && now >= s.readyAtMs) {
            s.busy = true;
            s.intervalMs = minIntervalMs;
            return true;
        }
        if (s.busy)
            m_wake.wait(lock);
        else
            m_wake.wait_for(lock, std::chrono::milliseconds(s.readyAtMs - now));
    }
}

void ServiceGate::Leave(const QString &service)
{
    {
        std::lock_guard lock(m_mutex);
        State &s = m_services[service];
        s.busy = false;
        s.readyAtMs = steadyMs() + s.intervalMs;
    }
    m_wake.notify_all();
}

void ServiceGate::WakeAll()
{
    {
        std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
}

void ServiceGate::Clear()
{
    std::lock_guard lock(m_mutex);
    m_services.clear();
}
