#pragma once

#include <atomic>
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
    // Like wait, but also ends (returning false) once stop is true. Whoever sets stop must call
    // wake() afterwards, so that a waiter that checked stop just before cannot miss it.
    bool waitUnless(int ms, const std::atomic<bool> &stop)
    {
        std::unique_lock lock(m_mutex);
        m_cond.wait_for(lock, std::chrono::milliseconds(ms),
                        [&] { return m_signalled || stop.load(std::memory_order_acquire); });
        return m_signalled;
    }
    // Wakes every waiter to look again, without signalling.
    void wake()
    {
        // Taking the lock orders this after any waiter's check of its condition.
        {
            std::lock_guard lock(m_mutex);
        }
        m_cond.notify_all();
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
