/*
 * Pulls table cells out of a page with a non-greedy pattern, pairing each whole match with its
 * tag-free text, and cuts a JSONP body out of a reply.
 */
#include "data_cells.h"

#include "text_cut.h"

#include <QRegularExpression>

QList<DataCell> MatchDataCells(const QString &page)
{
    static const QRegularExpression cell(QStringLiteral("<td.*?>(.*?)</td>"));
    QList<DataCell> cells;
    for (auto it = cell.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString raw = m.captured(0);
        cells.append({raw, StripTags(raw)});
    }
    return cells;
}

QString JsonpBody(const QString &reply)
{
    const qsizetype open = reply.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const qsizetype end = reply.size() - 1;
    // For "cb(x)", open is 2 and end is 4, so mid(3, 1) gives "x".
    return end > open ? reply.mid(open + 1, end - open - 1) : QString();
}
