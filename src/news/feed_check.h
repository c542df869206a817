#pragma once

#include "thread_base.h"

#include <QString>

// Whether a fetched body is a feed: it has a non-blank "<channel>" section, or else a
// "<document>" section.
bool LooksLikeFeed(const QString &body);
// Fetches the address and tells whether it is a feed; an address that cannot be fetched is not.
// Blocks on the network: call it off the user-interface thread.
bool IsFeedAddress(const QString &address);

// Runs IsFeedAddress on a worker and reports the answer with Checked, delivered on the thread
// that created the worker. Deletes itself when done; Cancel aborts the fetch in flight, after
// which Checked still comes (false).
class TFeedCheckThread : public TOneShotThread
{
    Q_OBJECT
public:
    explicit TFeedCheckThread(const QString &address) : FAddress(address) {}
    void Cancel() { Canceller().cancel(); }

Q_SIGNALS:
    void Checked(bool isFeed);

protected:
    void Execute() override;

private:
    const QString FAddress;
};
