/*
 * Builds the Tencent request path and reads each v_ line of the reply into a QuoteRow. Each line's
 * key is matched back to a watched code through a MarketFormIndex, and its '~'-separated fields
 * are cut only as far as the percent.
 */
#include "tencent_quotes.h"

#include "decimal_text.h"
#include "quote_lines.h"
#include "quote_name.h"

namespace
{

// Positions of the fields in a line's '~'-separated value.
constexpr int kName = 1;
constexpr int kPrice = 3;
constexpr int kPreviousClose = 4;
constexpr int kPercent = 32;

} // namespace

QString TencentQuotesRequestPath(const QStringList &quoteCodes)
{
    return QStringLiteral("/q=") + MarketFormList(quoteCodes);
}

QuoteStep ParseTencentQuotes(const QString &body, const QStringList &quoteCodes)
{
    QuoteStep step;
    if (body.isEmpty() || quoteCodes.isEmpty())
        return step;
    const MarketFormIndex index(quoteCodes);
    ForEachQuotedLine(body, u"v_", [&](QStringView key, QStringView value) {
        const QString *code = index.find(key);
        if (!code)
            return;
        // Fields up to the percent only; the rest of the line is not split.
        QStringView fields[kPercent + 1];
        // fields holds kPercent + 1 slots, so a line must reach the percent field to be read.
        if (!CutFields(value, QLatin1Char('~'), fields))
            return;
        const auto price = ReadDecimal(fields[kPrice]);
        const auto previousClose = ReadDecimal(fields[kPreviousClose]);
        const auto percent = ReadDecimal(fields[kPercent]);
        if (!price || !previousClose || !percent || fields[kName].trimmed().isEmpty())
            return;
        QuoteRow row{*code, QuoteDisplayName(fields[kName].trimmed().toString()), *price, *percent};
        // A suspended stock reports price 0. With a previous close of 10.5, the row shows 10.5 and
        // 0 %.
        if (*price == 0) {
            row.price = *previousClose;
            row.percent = 0;
        }
        step.rows.append(row);
    });
    return step;
}
