#pragma once

#include "config.h"

#include <QDateTime>
#include <QList>
#include <QString>

// How a site writes an item's time (see ParseLiveTime).
enum class LiveTimeRule { A, B, C, D, E, F };

// One of the six live-broadcast sites whose list pages are scraped.
struct TLiveSite {
    int index;             // FIndex, 1 to 6
    const char *author;    // source name shown with every item (UTF-8)
    Service service;       // host, from the configuration
    const char *path;      // the list page on that host
    const char *startMark; // the list section lies between these marks
    const char *endMark;
    bool singleQuotedLinks; // href='…' rather than href="…"
    LiveTimeRule timeRule;
};

// The site with FIndex index (1 to 6), or null.
const TLiveSite *LiveSite(int index);
constexpr int kLiveSiteCount = 6;
// The address of the site's list page.
QString LiveSiteAddress(const TLiveSite &site);

// One item found on a list page, as matched (no tag stripping, no entity decoding).
struct LiveItem {
    QString url;
    QString title;
    QString dt;
};

// The site's time text of one list item (the whole "<li…>…</li>" match). Where a site gives
// month and day only, the year is the one that puts the date nearest to now without passing it
// (a day's grace for the sites' clocks and time zone).
QString ParseLiveTime(const QString &itemText, LiveTimeRule rule, const QDateTime &now);
// Address and title of the item's first link; false when it has none.
bool ParseLiveLink(const QString &itemText, bool singleQuoted, QString *url, QString *title);
// Every item of the list page that has a link, in document order. Empty when either mark is missing.
QList<LiveItem> ReadLiveItems(const QString &body, const TLiveSite &site, const QDateTime &now);

// The address the browser pane opens for a row: a relative address of a live site is resolved
// against that site's list page (found by the row's source name). Only http and https addresses
// are opened; anything else (javascript:, file:, …) gives the empty text.
QString LiveRowAddress(const QString &author, const QString &url);
