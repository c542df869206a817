/*
 * Reads the whole-market quote list page by page into one snapshot and shares it between workers.
 * FetchMarketSnapshot asks the sources request for each page in turn and learns the page count
 * from the first page's total and row count. It skips codes already seen, and stops with a partial
 * snapshot and a reason on a stop, an unanswered or unreadable page, or an empty page.
 * MarketSnapshotCache allows one fetch at a time: Get returns a fresh complete snapshot, waits on
 * a running fetch by watching m_generation, or runs the fetch itself with its mutex released.
 */
#include "market_snapshot.h"

#include "fetch_canceller.h"
#include "living_fetch.h"

#include <QSet>

#include <chrono>

namespace
{

// Caps the page count however large the reported total, so one snapshot never makes more than 200
// requests.
constexpr int kMaxPages = 200;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool cancelled()
{
    return FetchCanceller::forCurrentThread().isCancelled();
}

const QString &cancelledText()
{
    static const QString text = QStringLiteral("已取消");
    return text;
}

} // namespace

MarketSnapshot FetchMarketSnapshot()
{
    MarketSnapshot snap;
    const QString request = QLatin1String(kSnapshotRequest);
    QSet<QString> seen;
    int pageRows = 0;
    // The bound is read afresh each turn: 1 until the first page sets snap.pages, then whatever
    // later pages raise it to.
    for (int page = 1; page <= (snap.pages ? snap.pages : 1); ++page) {
        const auto pageFailed = [&](const QString &why) {
            snap.why = snap.pages ? QStringLiteral("第 %1/%2 页: %3").arg(page).arg(snap.pages).arg(why)
                                  : QStringLiteral("第 1 页: %1").arg(why);
        };
        if (cancelled()) {
            pageFailed(cancelledText());
            return snap;
        }
        const LivingText text = FetchLivingText(request, {{QStringLiteral("page"), QString::number(page)}});
        if (!text.answered) {
            pageFailed(text.why); // booked by the fetch
            return snap;
        }
        const SnapshotPage got = ReadSnapshotPage(text.body);
        if (!got.answered) {
            RecordLivingReplyFault(request, "应答无法读取");
            pageFailed(QStringLiteral("应答无法读取"));
            return snap;
        }
        if (page == 1) {
            pageRows = int(got.stocks.size());
            if (pageRows == 0 || got.total <= 0) {
                RecordLivingReplyFault(request, "行情列表为空");
                pageFailed(QStringLiteral("行情列表为空"));
                return snap;
            }
            // Rounds up: a total of 5 500 with 100 rows on page 1 gives (5500 + 99) / 100 = 56
            // pages.
            snap.pages = qMin(kMaxPages, (got.total + pageRows - 1) / pageRows);
        } else if (got.total > 0) {
            // A listing added while the pages are read pushes the last row onto a further page.
            snap.pages = qBound(snap.pages, (got.total + pageRows - 1) / pageRows, kMaxPages);
        }
        if (page > 1 && got.stocks.isEmpty()) {
            // The list shrank while it was read, or the service stopped serving pages: either way
            // the stocks after this page are missing.
            RecordLivingReplyFault(request, "行情列表缺页");
            pageFailed(QStringLiteral("缺页"));
            return snap;
        }
        for (const SnapshotStock &s : got.stocks) {
            if (seen.contains(s.code))
                continue; // a row pushed onto the next page by a new listing
            seen.insert(s.code);
            snap.stocks.append(s);
        }
        snap.pagesRead = page;
    }
    snap.complete = true;
    snap.taken = QDateTime::currentDateTime();
    return snap;
}

MarketSnapshotCache &MarketSnapshotCache::instance()
{
    static MarketSnapshotCache cache;
    return cache;
}

MarketSnapshotPtr MarketSnapshotCache::Cached(int freshMs) const
{
    std::lock_guard lock(m_mutex);
    // Age is measured on the steady clock, so a change of the wall clock neither refreshes nor
    // ages the snapshot.
    if (m_lastComplete && steadyMs() - m_completeAtMs < freshMs)
        return m_lastComplete;
    return nullptr;
}

int MarketSnapshotCache::FetchCount() const
{
    std::lock_guard lock(m_mutex);
    return m_fetches;
}

MarketSnapshotPtr MarketSnapshotCache::Get(int freshMs)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_lastComplete && steadyMs() - m_completeAtMs < freshMs)
            return m_lastComplete;
        if (!m_fetching)
            break;
        // Every finished fetch bumps m_generation, so the inner loop ends as soon as the fetch
        // running now ends, whatever its outcome.
        const quint64 waitingFor = m_generation;
        while (m_generation == waitingFor) {
            if (cancelled()) {
                auto gaveUp = std::make_shared<MarketSnapshot>();
                gaveUp->why = cancelledText();
                return gaveUp;
            }
            // Waits in 100 ms steps rather than only on the notify, so a stop of this caller's
            // worker is noticed within 100 ms.
            m_done.wait_for(lock, std::chrono::milliseconds(100));
        }
        // The fetch this caller waited for was stopped with its worker: this one is still wanted.
        if (m_lastResult && !m_lastResult->complete && m_lastResult->why.endsWith(cancelledText()))
            continue;
        return m_lastResult;
    }
    m_fetching = true;
    ++m_fetches;
    // The fetch takes about a minute, so it runs unlocked; m_fetching makes other Get callers wait
    // instead of starting a second fetch.
    lock.unlock();
    auto result = std::make_shared<const MarketSnapshot>(FetchMarketSnapshot());
    lock.lock();
    m_fetching = false;
    ++m_generation;
    m_lastResult = result;
    // Only a complete result becomes the cached snapshot; a partial one goes only to this caller
    // and those that waited on it.
    if (result->complete) {
        m_lastComplete = result;
        m_completeAtMs = steadyMs();
    }
    lock.unlock();
    m_done.notify_all();
    return result;
}

void MarketSnapshotCache::Clear()
{
    std::lock_guard lock(m_mutex);
    // m_generation and m_fetching are kept, so a fetch running now still ends the waits on it.
    m_lastComplete.reset();
    m_lastResult.reset();
    m_completeAtMs = 0;
    m_fetches = 0;
}
