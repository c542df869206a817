#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Feed XML is read with plain text cuts, not an XML parser: feeds in the wild are often not
// well-formed, and only a few tags are needed.

// The text between "<tag>" and "</tag>"; inside a CDATA section, its content. Empty when missing
// (also when the opening tag carries attributes).
QString TagText(const QString &fragment, const QString &tag);
// "Jan" … "Dec" (exact case) give "01" … "12"; anything else the empty text.
QString MonthNumber(const QString &monthName);
// The text cut at every separator; adjacent separators give empty entries, a trailing one none.
QStringList SplitText(const QString &text, const QString &separator);
// A pubDate as a local date-time: RFC 822 ("Wed, 05 Dec 2012 14:30:00 GMT", the zone ignored, runs
// of blanks read as one) or "yyyy-mm-dd hh:mm:ss". Text that does not convert gives now.
QDateTime ParseFeedDate(const QString &text, const QDateTime &now = QDateTime::currentDateTime());

// One item of a fetched feed.
struct FeedEntry {
    QString link;
    QString title;
    QDateTime dt;
};

// Atom feeds: the part of the body inside "<feed …>", or empty when there is none; an element's
// text (its tag may carry attributes; CDATA unwrapped); an entry's page (its alternate link); and
// an RFC 3339 time in local time (other forms as ParseFeedDate reads them).
QString AtomSection(const QString &body);
QString AtomTagText(const QString &fragment, const QString &tag);
QString AtomLink(const QString &entry);
QDateTime ParseAtomDate(const QString &text, const QDateTime &now = QDateTime::currentDateTime());

// Titles as text to show: entities of escaped element text decoded (&amp; &lt; &gt; &quot; &apos;
// &nbsp; and numeric ones; anything else kept as written), CDATA taken as it stands, and an Atom
// title of type "html" decoded once more, since that is escaped HTML.
QString DecodeFeedEntities(const QString &text);
QString RssTitle(const QString &item);
QString AtomTitle(const QString &entry);

// The items of a feed body ("<channel>", else "<document>", else an Atom "<feed>" with its
// "<entry>" elements: link, title, published or else updated) whose link is not among storedUrls,
// in document order. Of two items with the same new link only the first is returned.
QList<FeedEntry> ReadFeedItems(const QString &body, const QStringList &storedUrls,
                               const QDateTime &now = QDateTime::currentDateTime());

// The stored form of an item time.
QString FeedTimeText(const QDateTime &dt);
