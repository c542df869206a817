#include "feed_check.h"

#include "feed_reader.h"

#include "http_fetch.h"
#include "text_cut.h"

bool LooksLikeFeed(const QString &body)
{
    QString section = CutBetween(body, QStringLiteral("<channel>"), QStringLiteral("</channel>"));
    if (section.trimmed().isEmpty())
        section = CutBetween(body, QStringLiteral("<document>"), QStringLiteral("</document>"));
    return !section.isEmpty() || AtomSection(body).contains(QLatin1String("<entry"));
}

FeedCheck CheckFeedAddress(const QString &address)
{
    const QString body = HttpGetText(address);
    if (body.isEmpty())
        return FeedCheck::Unchecked;
    return LooksLikeFeed(body) ? FeedCheck::Feed : FeedCheck::Page;
}

bool IsFeedAddress(const QString &address)
{
    return CheckFeedAddress(address) == FeedCheck::Feed;
}

void TFeedCheckThread::Execute()
{
    Q_EMIT Checked(int(CheckFeedAddress(FAddress)));
}
