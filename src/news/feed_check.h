#pragma once

#include "messages.h"
#include "thread_base.h"

#include <QString>

#include <optional>

// Whether a fetched body is a feed: it has a non-blank "<channel>" section, or else a
// "<document>" section, or else an Atom "<feed>" with entries.
bool LooksLikeFeed(const QString &body);

// What an address turned out to be.
enum class FeedCheck : int {
    Feed,
    Page,
    Unchecked, // nothing came back (no server, no connection, an empty reply)
};
// What a fetched body is: nothing (Unchecked), a feed, or a page.
FeedCheck CheckFeedBody(const QString &body);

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

// Every fetch of a subscribed feed is checked as CheckFeedBody checks it (no second request), and
// the latest result of each feed in this run is kept here by its id, so the feed tree can mark a
// feed that answers a page or nothing, also one whose check came before the tree was built.
// Nothing of it is stored. Any thread.
// True when the result differs from the feed's previous one, or is its first.
bool NoteFeedCheck(int feedId, FeedCheck result);
std::optional<FeedCheck> LastFeedCheck(int feedId);
void ClearFeedChecks(); // tests

// What the tree says of a feed whose check gave result: "" for a feed.
QString FeedCheckNote(FeedCheck result);

// Posted to the feed tree with WM_FAVORITES_UPDATE, wParam 1, when a feed's check changed.
struct TFeedCheckMark : TPayload {
    int FeedId = 0;
    FeedCheck Result = FeedCheck::Unchecked;
};
