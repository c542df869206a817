#pragma once

#include "snapshot_page.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

// Every A share's quote and money-flow figures at one moment, read from the quote list page by page.
struct MarketSnapshot {
    QList<SnapshotStock> stocks; // in the list's code order, each code once
    QDateTime taken;             // when its last page arrived (local time)
    bool complete = false;       // every page came; a partial one is never passed off as whole
    int pages = 0;               // pages the list had (0 when the first did not come)
    int pagesRead = 0;
    QString why; // when not complete: "第 12/56 页: 超时"
};
using MarketSnapshotPtr = std::shared_ptr<const MarketSnapshot>;

// The request of the sources file that reads one page ({page}) of the whole-market quote list.
inline constexpr const char *kSnapshotRequest = "eastmoney.snapshot";

// Reads the whole quote list, one page after another through the service's turn (so spaced as the
// service asks), every attempt booked to its health line; a page that arrives but is no list, or
// is empty before the last page, is booked as a fault and ends the snapshot as partial. Stops
// between pages when the calling worker is stopped. Workers only.
//
// Cost: the list gives at most 100 rows a page, so some 5 500 A shares take 56 requests; with the
// default spacing of 1 s between a reply and the next request that is about a minute per snapshot.
MarketSnapshot FetchMarketSnapshot();

// The shared snapshot: the screens and the start page ask it instead of reading the list
// themselves. A caller gets the last complete snapshot while it is younger than freshMs; otherwise
// one fetch is made, and callers that ask while it runs wait for it and get the same result
// (partial or not). A stopped worker gives up waiting at once (a partial result, "已取消").
class MarketSnapshotCache
{
public:
    static constexpr int kFreshMs = 60000;
    static MarketSnapshotCache &instance();

    // Workers only: may fetch (about a minute).
    MarketSnapshotPtr Get(int freshMs = kFreshMs);
    // The last complete snapshot when it is younger than freshMs, else null. Never fetches.
    MarketSnapshotPtr Cached(int freshMs = kFreshMs) const;
    // How many fetches were started (tests, and the start page's choice).
    int FetchCount() const;
    void Clear(); // tests

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_fetching = false;
    quint64 m_generation = 0; // fetches finished
    int m_fetches = 0;
    MarketSnapshotPtr m_lastComplete;
    qint64 m_completeAtMs = 0; // steady clock
    MarketSnapshotPtr m_lastResult;
};
