/*
 * Builds a stock's pool-history card. BuildPoolCard fetches the reply, PoolReplyRows splits it
 * into rows, and cellText formats each field by its position before the rows go between a fixed
 * table head and tail. A single field that cannot be read abandons the whole card.
 */
#include "pool_card.h"

#include "config.h"
#include "decimal_text.h"
#include "http_fetch.h"
#include "list_layout.h"
#include "pool_reply.h"
#include "quote_code.h"

#include <QUrl>

namespace
{

const QString kCardHead = QStringLiteral(
    "<TABLE width=480 style='border:1px #666666 solid;' cellpadding=3 cellspacing=0><TR><TD>股池类型</TD>"
    "<TD>进池时间</TD><TD>进入价格</TD><TD>收益</TD></TR>");
const QString kCardTail = QStringLiteral("</TABLE>");

// One cell's text for field n (counted from 1), or nothing when a numeric field is not a number.
std::optional<QString> cellText(int n, const QString &field, const QStringList &poolNames)
{
    switch (n) {
    case 1: {
        const int k = PoolTypeIndex(field, poolNames.size());
        if (k < 0)
            return std::nullopt;
        return poolNames.at(k).toHtmlEscaped();
    }
    case 3:
    case 4: {
        const std::optional<double> value = ReadDecimal(field);
        if (!value)
            return std::nullopt;
        return n == 3 ? FormatFixed2(*value) : FormatPercent2(*value);
    }
    default:
        return field.toHtmlEscaped();
    }
}

} // namespace

std::optional<QString> PoolCardFromReply(const QString &reply, const QStringList &poolNames)
{
    bool hasText = false;
    const QList<QStringList> rows = PoolReplyRows(reply, &hasText);
    // This separates a reply with no parenthesised part, which gives an empty text, from one with
    // no rows, which gives the header-only table.
    if (!hasText)
        return QString();
    QString html = kCardHead;
    for (const QStringList &fields : rows) {
        html += QStringLiteral("<TR>");
        // The field is passed as i + 1 because cellText counts fields from 1.
        for (int i = 0; i < fields.size(); ++i) {
            const std::optional<QString> cell = cellText(i + 1, fields.at(i), poolNames);
            // A single bad cell discards the rows already built, and no card is returned.
            if (!cell)
                return std::nullopt;
            html += QStringLiteral("<TD>") + *cell + QStringLiteral("</TD>");
        }
        html += QStringLiteral("</TR>");
    }
    return html + kCardTail;
}

QString PoolCardPath(const QString &marketCode)
{
    return QStringLiteral("/pool/getPOOLforCode.asp?code=%1&randNum=0.4303910918161875")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(marketCode)));
}

std::optional<QString> BuildPoolCard(const QString &marketCode)
{
    const QString reply =
        HttpGetText(ServiceUrl(Service::DdxPool, PoolCardPath(marketCode)), PoolRefererHeader());
    // An empty reply, as from a failed fetch, gives an empty text (no card) rather than a
    // header-only table.
    if (reply.isEmpty())
        return QString();
    return PoolCardFromReply(reply, ReadPoolNames());
}
