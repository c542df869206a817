/*
 * Helpers shared by the pool card and page readers. They split a reply into rows, check a
 * pool-type field against the number of names, and give the Referer line sent with each request.
 */
#include "pool_reply.h"

#include "config.h"
#include "text_cut.h"

#include <QRegularExpression>

QList<QStringList> PoolReplyRows(const QString &reply, bool *hasText)
{
    static const QRegularExpression kRow(QStringLiteral("\\[(.+?)\\]"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<QStringList> rows;
    const QString inner = CutBetween(reply, QStringLiteral("("), QStringLiteral(")"));
    if (hasText)
        *hasText = !inner.isEmpty();
    if (inner.isEmpty())
        return rows;
    for (auto it = kRow.globalMatch(inner); it.hasNext();) {
        // captured(0) still holds the brackets. For a row ["1","600000"], removing them and the
        // quotes leaves 1,600000, which splits into "1" and "600000".
        QString row = it.next().captured(0);
        row.remove(row.indexOf(QLatin1Char('[')), 1);
        row.remove(row.indexOf(QLatin1Char(']')), 1);
        row.remove(QLatin1Char('"'));
        rows.append(row.split(QLatin1Char(',')));
    }
    return rows;
}

int PoolTypeIndex(const QString &field, qsizetype nameCount)
{
    bool ok = false;
    // Surrounding spaces are ignored. With three names, "2" gives 2 while "3" and "-1" give -1.
    const int k = field.trimmed().toInt(&ok);
    return ok && k >= 0 && k < nameCount ? k : -1;
}

QString PoolRefererHeader()
{
    return QStringLiteral("Referer: ") + ServiceUrl(Service::DdxPool, QStringLiteral("/Proxy.html"));
}
