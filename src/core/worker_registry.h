#pragma once

class TThreadBase;

// The long-running workers, in the order shutdown stops them.
enum class WorkerSlot : int {
    BbdData = 0,       // TBBDThread
    Quotes = 1,        // TStockThread
    IndexBbd = 2,      // TSHThread
    FeedScheduler = 3, // TRssListThread
    LiveSites = 4,     // TLiveNewsThread
    StockCodes = 5,    // TStockCodeThread
    StartPage = 6,     // TStartPageThread
    Count
};

// Each panel registers the long-running workers it starts, so that shutdown can reach them.
void RegisterWorker(WorkerSlot slot, TThreadBase *worker);
TThreadBase *RegisteredWorker(WorkerSlot slot);
// One blog watcher per playlist entry; stopped after the slots.
void AddBlogWatcher(TThreadBase *worker);

// Stops every registered worker with StopWorker, slots in order, then the blog watchers, and
// forgets them. Every fetch in flight is aborted first, so this takes milliseconds.
void StopAllWorkers();
