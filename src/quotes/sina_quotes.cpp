/*
 * Builds Sina's request path from the watched codes and reads its reply back into rows. The codes
 * are indexed by market form, each complete quoted line is looked up by its key, and fields 0, 2
 * and 3 become a row.
 */
#include "sina_quotes.h"

#include "decimal_text.h"
#include "quote_lines.h"
#include "quote_name.h"

namespace
{

constexpr int kName = 0;
constexpr int kPreviousClose = 2;
constexpr int kPrice = 3;

} // namespace

QString SinaQuotesRequestPath(const QStringList &quoteCodes)
{
    return QStringLiteral("/list=") + MarketFormList(quoteCodes);
}

QuoteStep ParseSinaQuotes(const QString &body, const QStringList &quoteCodes)
{
    QuoteStep step;
    if (body.isEmpty() || quoteCodes.isEmpty())
        return step;
    const MarketFormIndex index(quoteCodes);
    ForEachQuotedLine(body, u"var hq_str_", [&](QStringView key, QStringView value) {
        const QString *code = index.find(key);
        if (!code || value.isEmpty())
            return;
        // Only the first four fields are read; the rest of the line is not split.
        QStringView fields[kPrice + 1];
        if (!CutFields(value, QLatin1Char(','), fields))
            return;
        const auto previousClose = ReadDecimal(fields[kPreviousClose]);
        const auto price = ReadDecimal(fields[kPrice]);
        // A blank name or an unreadable close or price drops the line, so that watch-list row
        // keeps its last value.
        if (!previousClose || !price || fields[kName].trimmed().isEmpty())
            return;
        QuoteRow row{*code, QuoteDisplayName(fields[kName].trimmed().toString()), *price, 0};
        if (*price == 0)
            row.price = *previousClose;
        else if (*previousClose > 0)
            row.percent = (*price - *previousClose) / *previousClose * 100;
        step.rows.append(row);
    });
    return step;
}
