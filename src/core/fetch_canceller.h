#pragma once

#include <atomic>
#include <mutex>

// Lets another thread abort the fetch that a thread has in flight. A worker owns one and binds it to
// its thread; every fetch made on that thread registers with it. Cancelling is sticky: once cancelled,
// the fetch in flight ends within milliseconds and later fetches on that thread fail at once.
class FetchCanceller
{
public:
    FetchCanceller();
    ~FetchCanceller();
    FetchCanceller(const FetchCanceller &) = delete;
    FetchCanceller &operator=(const FetchCanceller &) = delete;

    void cancel();
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    // For the fetch code: the multi handle now in flight (or nullptr when the fetch ends).
    void attach(void *multiHandle);
    void detach();

    // The canceller bound to the calling thread; a thread without a worker gets a private one.
    static FetchCanceller &forCurrentThread();
    static void bindToCurrentThread(FetchCanceller *canceller);

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex;
    void *m_multi = nullptr;
};

// Binds a canceller to the current thread for the lifetime of the scope.
class ScopedFetchCanceller
{
public:
    explicit ScopedFetchCanceller(FetchCanceller &c) { FetchCanceller::bindToCurrentThread(&c); }
    ~ScopedFetchCanceller() { FetchCanceller::bindToCurrentThread(nullptr); }
};
