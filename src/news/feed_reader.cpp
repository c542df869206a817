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

QList<FeedEntry> ReadFeedItems(const QString &body, const QStringList &storedUrls, const QDateTime &now)
{
    QList<FeedEntry> entries;
    QString section = CutBetween(body, QStringLiteral("<channel>"), QStringLiteral("</channel>"));
    if (TrimControls(section).isEmpty())
        section = CutBetween(body, QStringLiteral("<document>"), QStringLiteral("</document>"));
    QSet<QString> seen(storedUrls.begin(), storedUrls.end());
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
