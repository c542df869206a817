#pragma once

// ThreadSanitizer only sees locks built with it. Qt from the distribution is not, so a record
// handed to another thread through Qt's event queue or QThread::wait looks unsynchronised to it.
// These marks tell it where such a hand-over happens; they cost nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#define TARSEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARSEL_TSAN 1
#endif
#endif

#ifdef TARSEL_TSAN
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

// The sending side: everything written before this is visible after the matching MarkTakeOver.
inline void MarkHandOver([[maybe_unused]] const void *key)
{
#ifdef TARSEL_TSAN
    __tsan_release(const_cast<void *>(key));
#endif
}

// The receiving side of a hand-over with the same key.
inline void MarkTakeOver([[maybe_unused]] const void *key)
{
#ifdef TARSEL_TSAN
    __tsan_acquire(const_cast<void *>(key));
#endif
}

// The key of everything that reaches the user-interface thread through Qt's event queue: posted
// messages, and queued signals such as a worker's finished.
inline const void *PostedEventsKey()
{
    static const char key = 0;
    return &key;
}
