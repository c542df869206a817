#include "sh_index_feed.h"

#include "decimal_text.h"

#include <QLocale>

QString ShIndexRequestPath()
{
    return QStringLiteral("/flashdata/hushen/minute/sh000001.js?maxage=10");
}

// Lines break at "\n", "\r" or "\r\n", so "a\r\nb\n" gives "a" and "b". A final break adds no
// empty line, but an empty line between two breaks is kept.
QStringList SplitReplyLines(const QString &body)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(body.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && body.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(body.mid(start));
    return lines;
}

ShIndexBody ParseShIndexBody(const QString &body)
{
    ShIndexBody result;
    const QStringList lines = SplitReplyLines(body);
    if (lines.size() >= 2 && lines.at(1).startsWith(QLatin1String("date:"))) {
        const QString &dateLine = lines.at(1);
        // The date is the run of digits right after "date:", up to the first non-digit.
        qsizetype end = 5;
        while (end < dateLine.size() && dateLine.at(end).isDigit())
            ++end;
        result.date = dateLine.mid(5, end - 5);
    }
    // The first two lines are header and date, and the last line is never read as a point, so
    // fewer than four lines gives no points.
    if (lines.size() < 4)
        return result;
    result.points.reserve(size_t(lines.size() - 3));
    for (qsizetype i = 2; i < lines.size() - 1; ++i) {
        // The value comes from characters 4 to 11 of the line. A line that does not read as a
        // number ends the points there.
        const std::optional<double> value = ReadDecimal(lines.at(i).mid(4, 8));
        if (!value) {
            result.complete = false;
            break;
        }
        result.points.push_back(ShIndexPoint{int(i - 2), *value});
    }
    return result;
}

QString ShIndexDayKey(const ShIndexBody &body)
{
    if (!body.date.isEmpty())
        return body.date;
    // Without a date, the key is built from the opening value at position 0. Two bodies with the
    // same first value then get the same key.
    if (!body.points.empty() && body.points.front().index == 0)
        return QLatin1String("0930 ") +
               QString::number(body.points.front().value, 'g', QLocale::FloatingPointShortest);
    return QString();
}
