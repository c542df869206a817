#pragma once

#include <condition_variable>
#include <mutex>

// A manual-reset event: stays signalled until reset; every waiter wakes while it is signalled.
class ManualResetEvent
{
public:
    explicit ManualResetEvent(bool initiallySignalled) : m_signalled(initiallySignalled) {}

    void set()
    {
        {
            std::lock_guard lock(m_mutex);
            m_signalled = true;
        }
        m_cond.notify_all();
    }
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }
    // True when signalled within ms, false on time-out.
    bool wait(int ms)
    {
        std::unique_lock lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled; });
    }
    bool isSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_signalled;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_signalled;
};
