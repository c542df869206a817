/*
 * Maps a feed's name to the name the watch list shows; the name is cut before it is compared with
 * the two renamed names.
 */
#include "quote_name.h"

#include "text_codec.h"

namespace
{

constexpr int kNameBytes = 20;

} // namespace

QString QuoteDisplayName(const QString &feedName)
{
    const QString name = CutToGbkBytes(feedName, kNameBytes);
    if (name == QStringLiteral("当月连续"))
        return QStringLiteral("股指");
    if (name == QLatin1String("Hang Seng Index"))
        return QStringLiteral("恒生指数");
    return name;
}
