/*
 * Keeps one health record per fetch slot for the whole process. Record books each finished fetch
 * under that slot's own mutex, updating today's counts, the failure streak, the last success or
 * failure and a ring of recent durations. Slot copies a slot under its lock and works out the
 * median after releasing it. Snapshot and FailingSlots lock the slots one at a time, so they do
 * not see one single moment across all slots. Counts reset when a fetch of a later local day
 * arrives, and reads hide counts whose day has already passed.
 */
#include "fetch_health.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <mutex>

// durations is a ring of the latest kMedianWindow fetch times; durationNext is the index the next
// one is written to.
struct FetchHealth::SlotState {
    mutable std::mutex mutex;
    SlotHealth health;
    std::array<qint64, kMedianWindow> durations{};
    int durationCount = 0; // valid entries, up to kMedianWindow
    int durationNext = 0;
    qint64 dayStartMs = 0; // the local day the counts belong to: [dayStartMs, dayEndMs)
    qint64 dayEndMs = 0;
};

namespace
{

bool isFailure(FetchOutcome o)
{
    return o != FetchOutcome::Answered;
}

// The local day around t, as [start, end) in ms since the epoch.
std::pair<qint64, qint64> localDayAround(qint64 t)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(t).date();
    return {day.startOfDay().toMSecsSinceEpoch(), day.addDays(1).startOfDay().toMSecsSinceEpoch()};
}

} // namespace

// Each slot's health carries its own index, so Snapshot rows name their slot.
FetchHealth::FetchHealth() : m_slots(std::make_unique<std::array<SlotState, kFetchSlots>>())
{
    for (int i = 0; i < kFetchSlots; ++i)
        (*m_slots)[size_t(i)].health.slot = i;
}

FetchHealth::~FetchHealth() = default;

FetchHealth &FetchHealth::instance()
{
    static FetchHealth registry;
    return registry;
}

void FetchHealth::Record(const FetchRecord &r)
{
    // A slot number out of range is booked to kOtherSlot rather than rejected.
    const int slot = (r.slot >= 0 && r.slot < kFetchSlots) ? r.slot : kOtherSlot;
    SlotState &s = (*m_slots)[size_t(slot)];
    std::lock_guard lock(s.mutex);
    SlotHealth &h = s.health;
    // Counts are per local day; a fetch of a new day starts them afresh (one date look-up a day).
    if (r.startMs < s.dayStartMs || r.startMs >= s.dayEndMs) {
        const auto [start, end] = localDayAround(r.startMs);
        if (start > s.dayStartMs) {
            h.requestsToday = 0;
            h.failuresToday = 0;
        }
        if (start >= s.dayStartMs) {
            s.dayStartMs = start;
            s.dayEndMs = end;
        }
    }
    const bool counted = r.startMs >= s.dayStartMs; // a late report of yesterday's fetch is not today's
    const qint64 endMs = r.startMs + r.durationMs;
    if (counted)
        ++h.requestsToday;
    // Bytes, the streak and the last times are updated for every fetch, whatever its day.
    h.bytesTotal += r.bytes;
    if (isFailure(r.outcome)) {
        if (counted)
            ++h.failuresToday;
        ++h.failureStreak;
        h.lastFailureMs = endMs;
        h.lastFailure = r.outcome;
        h.lastFailureStatus = r.httpStatus;
        h.lastFailureDetail = r.detail;
    } else {
        h.failureStreak = 0;
        h.lastSuccessMs = endMs;
    }
    // Ring write: with kMedianWindow 32, the 33rd duration overwrites the first and durationCount
    // stays at 32.
    s.durations[size_t(s.durationNext)] = r.durationMs;
    s.durationNext = (s.durationNext + 1) % kMedianWindow;
    s.durationCount = std::min(s.durationCount + 1, int(kMedianWindow));
}

SlotHealth FetchHealth::Slot(int slot) const
{
    // An out-of-range slot number reads the nearest end slot.
    const SlotState &s = (*m_slots)[size_t(std::clamp(slot, 0, kFetchSlots - 1))];
    std::array<qint64, kMedianWindow> durations;
    int count = 0;
    SlotHealth h;
    {
        std::lock_guard lock(s.mutex);
        h = s.health;
        durations = s.durations;
        count = s.durationCount;
        // Counts of a day that has passed are not today's.
        if (s.dayEndMs && QDateTime::currentMSecsSinceEpoch() >= s.dayEndMs) {
            h.requestsToday = 0;
            h.failuresToday = 0;
        }
    }
    // Median of the copied ring. With count 5, mid is index 2, the middle value. With count 4 it
    // is also index 2, the upper of the two middle values.
    if (count > 0) {
        auto mid = durations.begin() + count / 2;
        std::nth_element(durations.begin(), mid, durations.begin() + count);
        h.medianMs = *mid;
    }
    return h;
}

std::vector<SlotHealth> FetchHealth::Snapshot() const
{
    std::vector<SlotHealth> all;
    all.reserve(kFetchSlots);
    for (int i = 0; i < kFetchSlots; ++i)
        all.push_back(Slot(i));
    return all;
}

std::vector<int> FetchHealth::FailingSlots() const
{
    std::vector<int> failing;
    for (int i = 0; i < kFetchSlots; ++i) {
        const SlotState &s = (*m_slots)[size_t(i)];
        std::lock_guard lock(s.mutex);
        // Any success resets the streak to 0, so this means the last kFailingStreak fetches all
        // failed.
        if (s.health.failureStreak >= kFailingStreak)
            failing.push_back(i);
    }
    return failing;
}

void FetchHealth::SetWatchQuoteSource(QuoteSource source)
{
    m_quoteSource.store(int(source));
}

std::optional<QuoteSource> FetchHealth::WatchQuoteSource() const
{
    const int v = m_quoteSource.load();
    if (v < 0)
        return std::nullopt;
    return QuoteSource(v);
}

void FetchHealth::Clear()
{
    for (int i = 0; i < kFetchSlots; ++i) {
        SlotState &s = (*m_slots)[size_t(i)];
        std::lock_guard lock(s.mutex);
        s.health = SlotHealth{};
        s.health.slot = i;
        s.durationCount = 0;
        s.durationNext = 0;
        s.dayStartMs = 0;
        s.dayEndMs = 0;
    }
    // -1 means no source has been reported, which WatchQuoteSource returns as nullopt.
    m_quoteSource.store(-1);
}

QString FetchOutcomeText(FetchOutcome outcome, int httpStatus, const char *detail)
{
    switch (outcome) {
    case FetchOutcome::Answered:
        return QStringLiteral("已响应");
    case FetchOutcome::Refused:
        return QStringLiteral("拒绝连接");
    case FetchOutcome::TimedOut:
        return QStringLiteral("超时");
    case FetchOutcome::Reset:
        return QStringLiteral("连接中断");
    case FetchOutcome::Aborted:
        return QStringLiteral("已取消");
    case FetchOutcome::SizeCap:
        return QStringLiteral("超出大小");
    case FetchOutcome::HttpError:
        return QStringLiteral("HTTP %1").arg(httpStatus);
    case FetchOutcome::Other:
        break;
    }
    // Other, and any value not listed, falls back to the client's detail text or to a generic
    // failure text.
    return detail ? QString::fromUtf8(detail) : QStringLiteral("失败");
}
