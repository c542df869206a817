#include "sh_index_feed.h"

#include "decimal_text.h"

QString ShIndexRequestPath()
{
    return QStringLiteral("/flashdata/hushen/minute/sh000001.js?maxage=10");
}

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
    if (lines.size() < 4)
        return result;
    result.points.reserve(size_t(lines.size() - 3));
    for (qsizetype i = 2; i < lines.size() - 1; ++i) {
        const std::optional<double> value = ReadDecimal(lines.at(i).mid(4, 8));
        if (!value) {
            result.complete = false;
            break;
        }
        result.points.push_back(ShIndexPoint{int(i - 2), *value});
    }
    return result;
}
