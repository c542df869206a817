/*
 * Lets another thread end the curl transfer a thread has in flight. Cancel sets a sticky flag and
 * wakes the multi handle that the fetch code attached. Each thread finds its canceller through a
 * thread-local pointer.
 */
#include "fetch_canceller.h"

#include "service_gate.h"

#include <curl/curl.h>

namespace
{
thread_local FetchCanceller *tlsBound = nullptr;
} // namespace

FetchCanceller::FetchCanceller() = default;

FetchCanceller::~FetchCanceller() = default;

void FetchCanceller::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    {
        // The mutex makes detach wait until the wakeup has finished, and perform detaches before
        // it frees the handle.
        std::lock_guard lock(m_mutex);
        if (m_multi)
            curl_multi_wakeup(static_cast<CURLM *>(m_multi));
    }
    ServiceGate::instance().WakeAll(); // a worker waiting for its turn at a service gives up
}

void FetchCanceller::attach(void *multiHandle)
{
    std::lock_guard lock(m_mutex);
    m_multi = multiHandle;
}

void FetchCanceller::detach()
{
    std::lock_guard lock(m_mutex);
    m_multi = nullptr;
}

FetchCanceller &FetchCanceller::forCurrentThread()
{
    if (tlsBound)
        return *tlsBound;
    thread_local FetchCanceller own;
    return own;
}

void FetchCanceller::bindToCurrentThread(FetchCanceller *canceller)
{
    tlsBound = canceller;
}
