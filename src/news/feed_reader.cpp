#include "feed_reader.h"

#include "text_cut.h"

#include <QRegularExpression>
#include <QSet>

#include <array>

QString TagText(const QString &fragment, const QString &tag)
{
    QString text = CutBetween(fragment, QStringLiteral("<%1>").arg(tag), QStringLiteral("</%1>").arg(tag));
    if (!text.isEmpty() && text.contains(QLatin1String("<![CDATA[")))
        text = CutBetween(text, QStringLiteral("<![CDATA["), QStringLiteral("]]>"));
    return text;
}

QString MonthNumber(const QString &monthName)
{
    static const std::array<const char *, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (size_t i = 0; i < names.size(); ++i) {
        if (monthName == QLatin1String(names[i]))
            return QStringLiteral("%1").arg(int(i) + 1, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

QStringList SplitText(const QString &text, const QString &separator)
{
    QString lines = text;
    if (!separator.isEmpty())
        lines.replace(separator, QStringLiteral("\n"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList parts = lines.split(lineBreak);
    // Like a list of lines: a final line break closes the last line rather than opening one.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

namespace
{

// "yyyy-mm-dd", optionally followed by "hh:mm" or "hh:mm:ss"; fields may have fewer digits.
QDateTime convertDateText(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(TrimControls(text));
    if (!m.hasMatch())
        return QDateTime();
    int year = m.captured(1).toInt();
    if (m.captured(1).size() <= 2) {
        // Two-digit years fall within 50 years either side of now.
        const int now = QDate::currentDate().year();
        year += now / 100 * 100;
        if (year > now + 50)
            year -= 100;
        else if (year < now - 50)
            year += 100;
    }
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

} // namespace

QDateTime ParseFeedDate(const QString &text, const QDateTime &now)
{
    QString dateText = text;
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1String("GMT"))) {
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        dateText = TrimControls(comma >= 0 ? text.mid(comma + 1) : text);
        // Runs of blanks count as one: feeds pad the day or the time with an extra blank.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList parts = dateText.split(blanks, Qt::SkipEmptyParts);
        if (parts.size() >= 4)
            dateText = QStringLiteral("%1-%2-%3 %4").arg(parts[2], MonthNumber(parts[1]), parts[0], parts[3]);
    }
    const QDateTime dt = convertDateText(dateText);
    return dt.isValid() ? dt : now;
}

QString AtomSection(const QString &body)
{
    // "<feed" with or without attributes (Atom always declares its namespace on it).
    static const QRegularExpression open(QStringLiteral("<feed[\\s>]"));
    const QRegularExpressionMatch m = open.match(body);
    if (!m.hasMatch())
        return QString();
    const qsizetype close = body.lastIndexOf(QLatin1String("</feed>"));
    const qsizetype from = m.capturedEnd() - 1;
    return close > from ? body.mid(from, close - from) : body.mid(from);
}

QString AtomTagText(const QString &fragment, const QString &tag)
{
    // Atom's text elements may carry attributes (type="html"), unlike the RSS ones.
    const QRegularExpression re(QStringLiteral("<%1(?:\\s[^>]*)?>(.*?)</%1>").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    QString text = re.match(fragment).captured(1);
    if (text.contains(QLatin1String("<![CDATA[")))
        text = CutBetween(text, QStringLiteral("<![CDATA["), QStringLiteral("]]>"));
    return text;
}

QString AtomLink(const QString &entry)
{
    // The alternate link (a link without rel is one); else the first link with an address.
    static const QRegularExpression link(QStringLiteral("<link\\b([^>]*)>"));
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*[\"']([^\"']*)[\"']"));
    static const QRegularExpression rel(QStringLiteral("\\brel\\s*=\\s*[\"']([^\"']*)[\"']"));
    QString first;
    for (QRegularExpressionMatchIterator it = link.globalMatch(entry); it.hasNext();) {
        const QString attributes = it.next().captured(1);
        const QString address = href.match(attributes).captured(1);
        if (address.isEmpty())
            continue;
        const QString kind = rel.match(attributes).captured(1);
        if (kind.isEmpty() || kind == QLatin1String("alternate"))
            return address;
        if (first.isEmpty())
            first = address;
    }
    return first;
}

QDateTime ParseAtomDate(const QString &text, const QDateTime &now)
{
    // RFC 3339, shown in local time; a time without a zone is taken as local.
    const QDateTime dt = QDateTime::fromString(TrimControls(text), Qt::ISODateWithMs);
    if (dt.isValid())
        return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    return ParseFeedDate(text, now);
}

namespace
{

QList<FeedEntry> readAtomEntries(const QString &section, QSet<QString> &seen, const QDateTime &now)
{
    QList<FeedEntry> entries;
    static const QRegularExpression entryOpen(QStringLiteral("<entry[\\s>]"));
    qsizetype pos = 0;
    for (;;) {
        const QRegularExpressionMatch m = entryOpen.match(section, pos);
        if (!m.hasMatch())
            break;
        const qsizetype close = section.indexOf(QLatin1String("</entry>"), m.capturedEnd());
        if (close < 0)
            break;
        const QString entry = section.mid(m.capturedEnd(), close - m.capturedEnd());
        pos = close + 8;
        const QString link = AtomLink(entry);
        if (seen.contains(link))
            continue;
        seen.insert(link);
        QString date = AtomTagText(entry, QStringLiteral("published"));
        if (TrimControls(date).isEmpty())
            date = AtomTagText(entry, QStringLiteral("updated"));
        entries.append(
            FeedEntry{link, AtomTagText(entry, QStringLiteral("title")), ParseAtomDate(date, now)});
    }
    return entries;
}

} // namespace

QList<FeedEntry> ReadFeedItems(const QString &body, const QStringList &storedUrls, const QDateTime &now)
{
    QList<FeedEntry> entries;
    QString section = CutBetween(body, QStringLiteral("<channel>"), QStringLiteral("</channel>"));
    if (TrimControls(section).isEmpty())
        section = CutBetween(body, QStringLiteral("<document>"), QStringLiteral("</document>"));
    QSet<QString> seen(storedUrls.begin(), storedUrls.end());
    if (TrimControls(section).isEmpty()) {
        const QString atom = AtomSection(body);
        if (!atom.isEmpty())
            return readAtomEntries(atom, seen, now);
    }
    const QString start = QStringLiteral("<item");
    const QString end = QStringLiteral("</item>");
    // Walks the section as repeated PopBetween calls would, without copying the rest each time.
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = section.indexOf(start, pos);
        if (open < 0)
            break;
        const qsizetype from = open + start.size();
        const qsizetype close = section.indexOf(end, from);
        if (close < 0)
            break;
        const QString item = section.mid(from, close - from);
        pos = close + end.size();
        if (TrimControls(item).isEmpty())
            break;
        const QString link = TagText(item, QStringLiteral("link"));
        if (seen.contains(link))
            continue;
        seen.insert(link);
        entries.append(FeedEntry{link, TagText(item, QStringLiteral("title")),
                                 ParseFeedDate(TagText(item, QStringLiteral("pubDate")), now)});
    }
    return entries;
}

QString FeedTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
