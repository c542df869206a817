#include "fetch_canceller.h"

#include <curl/curl.h>

#include <set>

namespace
{

thread_local FetchCanceller *tlsBound = nullptr;

std::atomic<bool> gAllCancelled{false};

// Every live canceller, so that shutdown can wake all fetches at once.
std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}
std::set<FetchCanceller *> &registry()
{
    static std::set<FetchCanceller *> r;
    return r;
}

} // namespace

FetchCanceller::FetchCanceller()
{
    std::lock_guard lock(registryMutex());
    registry().insert(this);
}

FetchCanceller::~FetchCanceller()
{
    std::lock_guard lock(registryMutex());
    registry().erase(this);
}

void FetchCanceller::cancel()
{
    m_cancelled.store(true, std::memory_order_release);
    std::lock_guard lock(m_mutex);
    if (m_multi)
        curl_multi_wakeup(static_cast<CURLM *>(m_multi));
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

void FetchCanceller::cancelAll()
{
    gAllCancelled.store(true, std::memory_order_release);
    std::lock_guard lock(registryMutex());
    for (FetchCanceller *c : registry())
        c->cancel();
}

bool FetchCanceller::allCancelled()
{
    return gAllCancelled.load(std::memory_order_acquire);
}
