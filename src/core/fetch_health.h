#pragma once

#include "fetch_target.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// How one fetch ended.
enum class FetchOutcome : quint8 {
    Answered,  // the whole body arrived with a status below 400
    Refused,   // nobody listens at the address
    TimedOut,  // no connection, or no byte, within the time-out
    Reset,     // the connection broke before the reply was complete
    Aborted,   // the program cancelled it (shutdown)
    SizeCap,   // the body passed the size limit
    HttpError, // a complete reply with a status of 400 or more
    Other,     // anything else (name lookup, a bad address, ...)
};

struct FetchRecord {
    int slot = kOtherSlot;
    qint64 startMs = 0; // wall clock, ms since the epoch
    qint64 durationMs = 0;
    qint64 bytes = 0;
    FetchOutcome outcome = FetchOutcome::Answered;
    int httpStatus = 0;           // 0 when no reply arrived
    const char *detail = nullptr; // static text for Other (the client's own message)
};

// What the registry knows about one slot, as of one moment.
struct SlotHealth {
    int slot = kOtherSlot;
    std::optional<qint64> lastSuccessMs;
    std::optional<qint64> lastFailureMs;
    FetchOutcome lastFailure = FetchOutcome::Answered;
    int lastFailureStatus = 0;
    const char *lastFailureDetail = nullptr;
    int requestsToday = 0;
    int failuresToday = 0;
    int failureStreak = 0;          // failures since the last success
    std::optional<qint64> medianMs; // of the latest requests
    qint64 bytesTotal = 0;
};

// One registry per process, written by every fetch of every thread and read by the health window.
// Recording takes one uncontended lock of the slot; nothing is allocated.
class FetchHealth
{
public:
    static constexpr int kFailingStreak = 3; // a slot that failed this many times in a row is failing
    static constexpr int kMedianWindow = 32; // durations kept per slot

    FetchHealth();
    ~FetchHealth();

    static FetchHealth &instance();

    void Record(const FetchRecord &r);
    SlotHealth Slot(int slot) const;
    std::vector<SlotHealth> Snapshot() const; // every slot, in slot order
    // Slots whose last kFailingStreak requests all failed, in slot order.
    std::vector<int> FailingSlots() const;

    // The source the watch list's quotes come from now.
    void SetWatchQuoteSource(QuoteSource source);
    std::optional<QuoteSource> WatchQuoteSource() const;

    void Clear(); // tests

private:
    struct SlotState;
    std::unique_ptr<std::array<SlotState, kFetchSlots>> m_slots;
    std::atomic<int> m_quoteSource{-1};
};

// "已响应", "拒绝连接", "超时", "连接中断", "已取消", "超出大小", "HTTP 503", or the detail.
QString FetchOutcomeText(FetchOutcome outcome, int httpStatus, const char *detail = nullptr);
