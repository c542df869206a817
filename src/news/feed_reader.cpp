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

QString DecodeFeedEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // Entity names and numbers are short; a lone '&' stays as it is.
        if (semi < 0 || semi - i > 10) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
        char32_t code = 0;
        if (name == u"amp")
            code = '&';
        else if (name == u"lt")
            code = '<';
        else if (name == u"gt")
            code = '>';
        else if (name == u"quot")
            code = '"';
        else if (name == u"apos")
            code = '\'';
        else if (name == u"nbsp")
            code = ' ';
        else if (name.startsWith(u'#') && name.size() > 1) {
            const bool hex = name.at(1) == u'x' || name.at(1) == u'X';
            bool ok = false;
            const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Only characters a text may hold: no NUL, no surrogate halves, nothing past Unicode.
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = value;
        }
        if (code == 0) {
            out.append(c);
            ++i;
            continue;
        }
        out.append(QString::fromUcs4(&code, 1));
        i = semi + 1;
    }
    return out;
}

namespace
{

// CDATA is literal; other element text is escaped XML. Atom's type="html" escapes HTML inside that.
QString decodedTitle(const QString &raw, bool html)
{
    const QString text = raw.contains(QLatin1String("<![CDATA["))
                             ? CutBetween(raw, QStringLiteral("<![CDATA["), QStringLiteral("]]>"))
                             : DecodeFeedEntities(raw);
    return html ? DecodeFeedEntities(text) : text;
}

} // namespace

QString RssTitle(const QString &item)
{
    return decodedTitle(CutBetween(item, QStringLiteral("<title>"), QStringLiteral("</title>")), false);
}

QString AtomTitle(const QString &entry)
{
    static const QRegularExpression re(QStringLiteral("<title(\\s[^>]*)?>(.*?)</title>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression htmlType(QStringLiteral("\\btype\\s*=\\s*[\"']html[\"']"));
    const QRegularExpressionMatch m = re.match(entry);
    return decodedTitle(m.captured(2), htmlType.match(m.captured(1)).hasMatch());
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
        entries.append(FeedEntry{link, AtomTitle(entry), ParseAtomDate(date, now)});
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
        entries.append(
            FeedEntry{link, RssTitle(item), ParseFeedDate(TagText(item, QStringLiteral("pubDate")), now)});
    }
    return entries;
}

QString FeedTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
