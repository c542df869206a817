#include "futures_feed.h"

#include "decimal_text.h"
#include "quote_lines.h"

#include <iterator>
#include <optional>

namespace
{

// In the order requested, which is the order of the futures rows of the watch list.
constexpr std::u16string_view kContracts[] = {u"hf_CL", u"hf_GC", u"hf_CAD"};
constexpr int kContractCount = int(std::size(kContracts));

} // namespace

QString FuturesRequestPath()
{
    return QStringLiteral("/rn=%1&list=hf_CL,hf_GC,hf_CAD").arg(QStringLiteral("11111"));
}

QuoteStep ParseFuturesBody(const QString &body, const QStringList &watchCodes)
{
    // Read by name, so that one contract Sina cannot give ("") costs only its own row.
    std::optional<QuoteRow> read[kContractCount];
    ForEachQuotedLine(body, u"hq_str_", [&](QStringView key, QStringView value) {
        for (int i = 0; i < kContractCount; ++i) {
            if (key != QStringView(kContracts[i]) || i >= watchCodes.size())
                continue;
            QStringView fields[2];
            if (!CutFields(value, QLatin1Char(','), fields))
                return;
            const std::optional<double> price = ReadDecimal(fields[0]);
            const std::optional<double> percent = ReadDecimal(fields[1]);
            if (price && percent)
                read[i] = QuoteRow{watchCodes.at(i), watchCodes.at(i), *price, *percent};
            return;
        }
    });
    QuoteStep step;
    for (const std::optional<QuoteRow> &row : read) {
        if (row)
            step.rows.append(*row);
    }
    return step;
}
