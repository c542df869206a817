#include "feed_tree_receiver.h"

#include <atomic>

namespace
{
std::atomic<QObject *> gFeedTree{nullptr};
}

QObject *FeedTreeReceiver()
{
    return gFeedTree.load(std::memory_order_acquire);
}

void SetFeedTreeReceiver(QObject *panel)
{
    gFeedTree.store(panel, std::memory_order_release);
}
