#include "favorites_search.h"

#include "config.h"
#include "pinyin_initials.h"
#include "url_encode.h"

#include <QUrl>

int PictureOfType(int isRss)
{
    switch (isRss) {
    case 0:
        return kPictureFolder;
    case 1:
        return kPictureFeed;
    default:
        return kPicturePage;
    }
}

QString FavoritesSearchText(const QString &boxText)
{
    return boxText.trimmed().toUpper();
}

bool IsSearchablePicture(int picture)
{
    return picture == kPictureLink || picture == kPictureFeed || picture == kPicturePage;
}

bool CaptionMatches(const QString &caption, const QString &searchText)
{
    if (searchText.isEmpty())
        return false;
    const QString text = caption.trimmed().toUpper();
    return text.contains(searchText) || PinyinInitials(text).contains(searchText);
}

QString FeedPageAddress(const QString &feedUrl)
{
    // The feed's address is one query value: its own "&", "+", "=", "#" and "%" are encoded, so
    // that a feed with a query of its own reaches the service whole. ":" and "/" may stay.
    if (!HasOwnService())
        return QString();
    return UrlEncode(SiteUrl(QStringLiteral("Rss.aspx?Url="))) +
           QString::fromLatin1(QUrl::toPercentEncoding(feedUrl, QByteArrayLiteral(":/")));
}
