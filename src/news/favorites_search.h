#pragma once

#include <QString>

// Pictures of the feed and favourites tree; a node's kind is told by its picture.
enum FavoritesPicture : int {
    kPictureLink = 0,     // a fetched feed item or one IE favourite: data is its address
    kPictureBlogRoot = 4, // "博客频道"
    kPictureFeed = 5,     // data is the [Type] ID
    kPictureIeRoot = 6,   // "IE收藏夹"
    kPictureFolder = 9,   // data is the [Type] ID; IE folders have none
    kPictureResults = 12, // "查询结果"
    kPicturePage = 45,    // data is the [Type] ID
};

// The picture of a [Type] row by its IsRss value.
int PictureOfType(int isRss);

// The text searched for: the box's text trimmed and upper-cased; empty means no search.
QString FavoritesSearchText(const QString &boxText);
// Whether a node with this picture takes part in a search (links, feeds and pages; no folders).
bool IsSearchablePicture(int picture);
// Whether the caption matches the search text (as FavoritesSearchText gives it): the caption,
// trimmed and upper-cased, contains it, or else its pinyin initials do.
bool CaptionMatches(const QString &caption, const QString &searchText);

// The address under which a feed is shown as a page by the own web service; the feed's address
// is its one query value "Url".
QString FeedPageAddress(const QString &feedUrl);
