#pragma once

#include "thread_base.h"

#include <QString>

// Whether a fetched body is a feed: it has a non-blank "<channel>" section, or else a
// "<document>" section, or else an Atom "<feed>" with entries.
bool LooksLikeFeed(const QString &body);

// What an address turned out to be.
enum class FeedCheck : int {
    Feed,
    Page,
    Unchecked, // nothing came back (no server, no connection, an empty reply)
};
// Fetches the address and tells a feed from a page. Blocks on the network: call it off the
// user-interface thread.
FeedCheck CheckFeedAddress(const QString &address);
// CheckFeedAddress gave Feed.
bool IsFeedAddress(const QString &address);

// Runs CheckFeedAddress on a worker and reports the answer (a FeedCheck) with Checked, delivered on
// the thread that created the worker. Deletes itself when done; Cancel aborts the fetch in flight,
// after which Checked still comes (Unchecked).
class TFeedCheckThread : public TOneShotThread
{
    Q_OBJECT
public:
    explicit TFeedCheckThread(const QString &address) : FAddress(address) {}
    void Cancel() { Canceller().cancel(); }

Q_SIGNALS:
    void Checked(int result);

protected:
    void Execute() override;

private:
    const QString FAddress;
};
