/*
 * Holds the six live sites' scraping rules and turns a fetched list page into items. ReadLiveItems
 * cuts out the section between a site's two marks and splits it into <li> matches. For each match
 * it takes the first link with ParseLiveLink and the time text with ParseLiveTime, which strips
 * the site's own wrapper and adds a year where the site gives none. The patterns are built once
 * and shared by every caller. LiveRowAddress uses the same table the other way round: it finds a
 * site by its source name to resolve a row's relative link.
 */
#include "live_sites.h"

#include "text_cut.h"

#include <QRegularExpression>
#include <QUrl>

#include <array>

namespace
{

// Ordered by index, so entry n-1 holds the site whose index is n; LiveSite depends on this. Each
// path is joined to the host that the configuration gives for the service.
const std::array<TLiveSite, kLiveSiteCount> kSites = {{
    {1, "搜狐财经", Service::LiveSohu, "/panmianzhiji/", "<h2>市场直击</h2>", "<div class=\"pages\"><p>",
     true, LiveTimeRule::A},
    {2, "新浪及时雨", Service::LiveSina, "/finance/zq1/gsjsy/index.shtml", "<ul class=\"list_009\">",
     "<!-- Main end -->", false, LiveTimeRule::B},
    {3, "中金在线", Service::LiveCnfol, "/1325/index_01.shtml", "<!--左边-->", "<!--右边开始-->", true,
     LiveTimeRule::C},
    {4, "东方财富", Service::LiveEastmoney, "/news/cgszb.html", "<div class=\"listBox\">",
     "<div class=\"PageBox\">", false, LiveTimeRule::D},
    {5, "和讯", Service::LiveHexun, "/broadcast/", "<h3><p>股市直播</p></h3>", "<div id='page2011nav'></div>",
     true, LiveTimeRule::E},
    {6, "金融街", Service::LiveJrj, "/invest/gszb.shtml", "<h3 class=\"ctit\"><strong>股市直播</strong></h3>",
     "<p class=\"page_newslib\">", false, LiveTimeRule::F},
}};

// Non-greedy and with dot matching newlines, so a list item spread over several lines is one match
// and two neighbouring items never merge.
const QRegularExpression &itemPattern()
{
    static const QRegularExpression re(QStringLiteral("<li.*?>(.*?)</li>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression &spanPattern()
{
    static const QRegularExpression re(QStringLiteral("<span.*?>(.*?)</span>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

const QRegularExpression &hexunPattern()
{
    static const QRegularExpression re(QStringLiteral("<div class=\"sgd02\">(.*?)</div>"),
                                       QRegularExpression::MultilineOption);
    return re;
}

// Both patterns are built on first use and then kept; the flag picks the quoting a site puts
// around its href values.
const QRegularExpression &linkPattern(bool singleQuoted)
{
    static const QRegularExpression single(QStringLiteral("<a.*href='(.*?)'.*>(.*?)</a>"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression twice(QStringLiteral("<a href=\"(.*?)\".*>(.*?)</a>"),
                                          QRegularExpression::MultilineOption);
    return singleQuoted ? single : twice;
}

// The sites' rewrites change only the first occurrence.
void replaceFirst(QString &text, QLatin1StringView from, const QString &to = QString())
{
    const qsizetype at = text.indexOf(from);
    if (at >= 0)
        text.replace(at, from.size(), to);
}

void replaceFirst(QString &text, const QString &from, const QString &to = QString())
{
    const qsizetype at = text.indexOf(from);
    if (at >= 0)
        text.replace(at, from.size(), to);
}

// Puts the year in front and seconds of 01 behind, so the site text "3-5 10:20" with year Y
// becomes "Y-3-5 10:20:01", the form the parse below reads.
QString yearForm(int year, const QString &text)
{
    return QStringLiteral("%1-%2:01").arg(year).arg(text);
}

// A month and day read in the current year would put an item of 31 December read on 1 January
// a year ahead, on top of the list for a year.
QString yearForm(const QDateTime &now, const QString &text)
{
    const int year = now.date().year();
    const QDateTime latest = now.addDays(1);
    // Years are tried newest first, and the first one that gives a real date no more than a day
    // past now wins. Text for the year's last evening, read on the next year's first morning,
    // lands months ahead under Y+1 and Y, so Y-1 is taken. Read on that same evening, Y is already
    // within the day's grace.
    for (int y : {year + 1, year, year - 1}) {
        const QString candidate = yearForm(y, text);
        const QDateTime dt = QDateTime::fromString(candidate, QStringLiteral("yyyy-M-d H:m:s"));
        if (dt.isValid() && dt <= latest)
            return candidate;
    }
    return yearForm(year, text); // not a date: as the site wrote it
}

} // namespace

const TLiveSite *LiveSite(int index)
{
    // Indices outside 1 to kLiveSiteCount, such as 0 or 7, give null instead of reading past the
    // table.
    return index >= 1 && index <= kLiveSiteCount ? &kSites[size_t(index - 1)] : nullptr;
}

QString LiveSiteAddress(const TLiveSite &site)
{
    return ServiceUrl(site.service, QString::fromUtf8(site.path));
}

QString ParseLiveTime(const QString &itemText, LiveTimeRule rule, const QDateTime &now)
{
    // Only rule E finds its time in a div; every other rule reads the item's first span, and with
    // no match the rule works on empty text.
    const QRegularExpression &re = rule == LiveTimeRule::E ? hexunPattern() : spanPattern();
    const QRegularExpressionMatch m = re.match(itemText);
    // The whole match is kept, tags included. Each rule below removes its own opening and closing
    // wrapper by exact text, so markup that differs from those strings stays in the result.
    QString t = m.hasMatch() ? m.captured(0) : QString();
    switch (rule) {
    case LiveTimeRule::A:
        replaceFirst(t, QLatin1StringView("<span> ("));
        replaceFirst(t, QLatin1StringView(")</span>"));
        replaceFirst(t, QLatin1StringView("/"), QStringLiteral("-"));
        return yearForm(now, t);
    case LiveTimeRule::B:
        replaceFirst(t, QLatin1StringView("<span>("));
        replaceFirst(t, QLatin1StringView(")</span>"));
        replaceFirst(t, QStringLiteral("月"), QStringLiteral("-"));
        replaceFirst(t, QStringLiteral("日"));
        return yearForm(now, t);
    case LiveTimeRule::C:
        replaceFirst(t, QLatin1StringView("<span class='date02'>("));
        replaceFirst(t, QLatin1StringView(")</span>"));
        return yearForm(now, t);
    case LiveTimeRule::D:
        replaceFirst(t, QLatin1StringView("<span>"));
        replaceFirst(t, QLatin1StringView("</span>"));
        // Rules D and F add no year: the text is used as the site wrote it, with only the seconds
        // appended.
        return t + QStringLiteral(":01");
    case LiveTimeRule::E:
        replaceFirst(t, QLatin1StringView("<div class=\"sgd02\">("));
        replaceFirst(t, QLatin1StringView(")</div>"));
        replaceFirst(t, QLatin1StringView("/"), QStringLiteral("-"));
        return yearForm(now, t);
    case LiveTimeRule::F:
        replaceFirst(t, QLatin1StringView("  "), QStringLiteral(" "));
        replaceFirst(t, QLatin1StringView("<span>"));
        replaceFirst(t, QLatin1StringView("</span>"));
        return t + QStringLiteral(":01");
    }
    return QString();
}

bool ParseLiveLink(const QString &itemText, bool singleQuoted, QString *url, QString *title)
{
    const QRegularExpressionMatch m = linkPattern(singleQuoted).match(itemText);
    if (!m.hasMatch())
        return false;
    *url = m.captured(1);
    *title = m.captured(2);
    return true;
}

QList<LiveItem> ReadLiveItems(const QString &body, const TLiveSite &site, const QDateTime &now)
{
    QList<LiveItem> items;
    const QString section =
        CutBetween(body, QString::fromUtf8(site.startMark), QString::fromUtf8(site.endMark));
    if (section.isEmpty())
        return items;
    QRegularExpressionMatchIterator it = itemPattern().globalMatch(section);
    while (it.hasNext()) {
        const QString itemText = it.next().captured(0);
        LiveItem item;
        // Matches without a link are dropped before their time is parsed, so every returned item
        // has an address to test against the shown set.
        if (!ParseLiveLink(itemText, site.singleQuotedLinks, &item.url, &item.title))
            continue;
        item.dt = ParseLiveTime(itemText, site.timeRule, now);
        items.append(item);
    }
    return items;
}

QString LiveRowAddress(const QString &author, const QString &url)
{
    if (url.trimmed().isEmpty())
        return QString();
    QUrl address(url.trimmed());
    // Only a relative address is resolved, against the list page of the first site whose source
    // name equals the author. With no such site it stays relative and has no scheme, so the check
    // below turns it into the empty text.
    if (address.isRelative()) {
        for (const TLiveSite &site : kSites) {
            if (author == QString::fromUtf8(site.author)) {
                address = QUrl(LiveSiteAddress(site)).resolved(address);
                break;
            }
        }
    }
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return address.toString();
}
