#include "feed_check.h"

#include "feed_reader.h"

#include "http_fetch.h"
#include "text_cut.h"

#include <QHash>

#include <mutex>

namespace
{

struct Checks {
    std::mutex mutex;
    QHash<int, FeedCheck> latest;
};

Checks &checks()
{
    static Checks c;
    return c;
}

} // namespace

bool LooksLikeFeed(const QString &body)
{
    QString section = CutBetween(body, QStringLiteral("<channel>"), QStringLiteral("</channel>"));
    if (section.trimmed().isEmpty())
        section = CutBetween(body, QStringLiteral("<document>"), QStringLiteral("</document>"));
    return !section.isEmpty() || AtomSection(body).contains(QLatin1String("<entry"));
}

FeedCheck CheckFeedBody(const QString &body)
{
    if (body.trimmed().isEmpty())
        return FeedCheck::Unchecked;
    return LooksLikeFeed(body) ? FeedCheck::Feed : FeedCheck::Page;
}

FeedCheck CheckFeedAddress(const QString &address)
{
    return CheckFeedBody(HttpGetText(address));
}

bool NoteFeedCheck(int feedId, FeedCheck result)
{
    Checks &c = checks();
    std::lock_guard lock(c.mutex);
    const auto it = c.latest.constFind(feedId);
    if (it != c.latest.constEnd() && *it == result)
        return false;
    c.latest.insert(feedId, result);
    return true;
}

std::optional<FeedCheck> LastFeedCheck(int feedId)
{
    Checks &c = checks();
    std::lock_guard lock(c.mutex);
    const auto it = c.latest.constFind(feedId);
    if (it == c.latest.constEnd())
        return std::nullopt;
    return *it;
}

void ClearFeedChecks()
{
    Checks &c = checks();
    std::lock_guard lock(c.mutex);
    c.latest.clear();
}

QString FeedCheckNote(FeedCheck result)
{
    switch (result) {
    case FeedCheck::Feed:
        return QString();
    case FeedCheck::Page:
        return QStringLiteral("此地址回复的是网页，不是 RSS/Atom 订阅源");
    case FeedCheck::Unchecked:
        break;
    }
    return QStringLiteral("此订阅源没有回复");
}

bool IsFeedAddress(const QString &address)
{
    return CheckFeedAddress(address) == FeedCheck::Feed;
}

void TFeedCheckThread::Execute()
{
    Q_EMIT Checked(int(CheckFeedAddress(FAddress)));
}
