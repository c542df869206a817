#include "feed_check.h"

#include "http_fetch.h"
#include "text_cut.h"

bool LooksLikeFeed(const QString &body)
{
    QString section = CutBetween(body, QStringLiteral("<channel>"), QStringLiteral("</channel>"));
    if (section.trimmed().isEmpty())
        section = CutBetween(body, QStringLiteral("<document>"), QStringLiteral("</document>"));
    return !section.isEmpty();
}

bool IsFeedAddress(const QString &address)
{
    const QString body = HttpGetText(address);
    return !body.isEmpty() && LooksLikeFeed(body);
}

void TFeedCheckThread::Execute()
{
    Q_EMIT Checked(IsFeedAddress(FAddress));
}
