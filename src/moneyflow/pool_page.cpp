/*
 * Reads one page of the pool listing. ParsePoolPage turns the record count into a page count, then
 * formats each row from PoolReplyRows with formatRow, stopping at the first row that cannot be
 * shown while keeping the rows before it. PoolPagePath builds the address the page is fetched
 * from.
 */
#include "pool_page.h"

#include "decimal_text.h"
#include "pool_reply.h"
#include "quote_code.h"

#include <QRegularExpression>

namespace
{

constexpr int kMaxPages = 10000;

// Fields formatted as numbers, by position.
enum class FieldKind { AsIs, Fixed2, Percent2 };

// Positions count from 0 here: fields 4, 6, 8, 9 and 10 get two decimals, fields 5 and 7 a
// percent, and all others stay as they are.
FieldKind kindOf(int i)
{
    switch (i) {
    case 4:
    case 6:
    case 8:
    case 9:
    case 10:
        return FieldKind::Fixed2;
    case 5:
    case 7:
        return FieldKind::Percent2;
    default:
        return FieldKind::AsIs;
    }
}

// The row as the list shows it, or false when it cannot be shown.
bool formatRow(QStringList &fields, const QStringList &poolCaptions,
               const std::function<QString(const QString &)> &nameOf)
{
    const int k = PoolTypeIndex(fields.at(0), poolCaptions.size());
    if (k < 0)
        return false;
    fields[0] = poolCaptions.at(k);
    // Field 2 is replaced by the name looked up for the code in field 1. Without nameOf it is
    // blanked.
    if (fields.size() > 2)
        fields[2] = nameOf ? nameOf(fields.at(1)) : QString();
    // The loop starts at 3 because fields 0 to 2 are already handled.
    for (int i = 3; i < fields.size(); ++i) {
        const FieldKind kind = kindOf(i);
        if (kind == FieldKind::AsIs)
            continue;
        const std::optional<double> value = ReadDecimal(fields.at(i));
        if (!value)
            return false;
        fields[i] = kind == FieldKind::Fixed2 ? FormatFixed2(*value) : FormatPercent2(*value);
    }
    return true;
}

} // namespace

int PoolPageCount(qint64 recordCount)
{
    if (recordCount < 0)
        return -1;
    // The count is rounded up: 61 records give (61 + 29) / 30 = 3 pages, and 0 records give 0.
    const qint64 pages = (recordCount + kPoolPageSize - 1) / kPoolPageSize;
    return pages > kMaxPages ? -1 : int(pages);
}

PoolPage ParsePoolPage(const QString &reply, const QStringList &poolCaptions,
                       const std::function<QString(const QString &)> &nameOf)
{
    static const QRegularExpression kRecCount(QStringLiteral("recCount=(\\d+);"));
    PoolPage page;
    if (reply.isEmpty())
        return page;
    const QRegularExpressionMatch count = kRecCount.match(reply);
    if (count.hasMatch()) {
        bool ok = false;
        const qint64 n = count.captured(1).toLongLong(&ok);
        // A count too long for qint64 fails toLongLong and gives -1. A reply with no "recCount="
        // leaves pages at -1.
        page.pages = ok ? PoolPageCount(n) : -1;
    }
    for (QStringList fields : PoolReplyRows(reply)) {
        if (!formatRow(fields, poolCaptions, nameOf)) {
            page.complete = false;
            break;
        }
        page.rows.append(fields);
    }
    return page;
}

QString PoolPagePath(int page, int poolType)
{
    return QStringLiteral("/pool/getpools.asp?page=%1&sortid=1&sortby=-1&pt=%2&rnd=0.07817125229122018"
                          "&randNum=0.8103424118060823")
        .arg(page)
        .arg(poolType);
}
