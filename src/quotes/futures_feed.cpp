#include "futures_feed.h"

#include "decimal_text.h"

namespace
{

constexpr int kContracts = 3;

} // namespace

QString FuturesRequestPath()
{
    return QStringLiteral("/rn=%1&list=hf_CL,hf_GC,hf_CAD").arg(QStringLiteral("11111"));
}

QuoteStep ParseFuturesBody(const QString &body, const QStringList &watchCodes)
{
    QuoteStep step;
    if (body.isEmpty())
        return step;
    const QStringList pieces = body.split(QLatin1Char('"'));
    if (pieces.size() < 2 * kContracts)
        return step;
    for (int i = 1; i <= kContracts; ++i) {
        const QStringList values = pieces.at(2 * i - 1).split(QLatin1Char(','));
        const std::optional<double> price = values.size() >= 2 ? ReadDecimal(values.at(0)) : std::nullopt;
        const std::optional<double> percent = values.size() >= 2 ? ReadDecimal(values.at(1)) : std::nullopt;
        if (!price || !percent || watchCodes.size() < i) {
            step.failed = true;
            return step;
        }
        const QString code = watchCodes.at(i - 1);
        step.rows.append(QuoteRow{code, code, *price, *percent});
    }
    return step;
}
