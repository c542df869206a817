#include "profit.h"

#include "decimal_text.h"
#include "quote_code.h"

#include <limits>

namespace
{

// Share counts beyond any market stop at the limit rather than wrap around.
qint64 addShares(qint64 held, qint64 shares)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(held, shares, &sum))
        return shares > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

qint64 subtractShares(qint64 held, qint64 shares)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(held, shares, &difference))
        return shares > 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return difference;
}

} // namespace

ProfitFigures ComputeProfit(const QList<TradeRow> &trades, double currentPrice)
{
    double bought = 0; // B: paid for buys, fees included
    double sold = 0;   // S: received for sells, fees deducted
    qint64 held = 0;   // N
    for (const TradeRow &t : trades) {
        const double amount = double(t.shares) * t.price;
        const double fee = t.feeRate * amount / 1000;
        if (t.buy) {
            bought += amount + fee;
            held = addShares(held, t.shares);
        } else {
            sold += amount - fee;
            held = subtractShares(held, t.shares);
        }
    }

    ProfitFigures f;
    f.held = held;
    if (held >= 1) {
        const double cost = (bought - sold) / double(held);
        f.marketValue = FormatFixed2(double(held) * currentPrice);
        f.averageCost = FormatFixed2(cost);
        f.perShare = FormatFixed2(currentPrice - cost);
        // From the unrounded figures: rounding the per-share profit first is off by up to
        // 0.005 for every share held.
        const double total = double(held) * currentPrice - (bought - sold);
        f.total = FormatFixed2(total);
        // Nothing paid (trades stored at price 0) gives no rate rather than an infinite one.
        f.rate = bought > 0 ? FormatPercent2(total / bought * 100) : QStringLiteral("-");
        f.gain = cost < currentPrice;
    } else {
        const QString none = QStringLiteral("-");
        f.marketValue = f.averageCost = f.perShare = f.rate = none;
        f.total = FormatFixed2(sold - bought);
    }
    return f;
}

TradeInputProblem CheckTradeInput(const QString &sharesText, const QString &priceText)
{
    const std::optional<double> shares = ReadDecimal(sharesText);
    if (!shares || *shares <= 0)
        return {QStringLiteral("股数不能为空或小于等于0!"), TradeInputProblem::Shares};
    // An empty or unreadable price counts as 0, as a calculator box reads it.
    const std::optional<double> price = ReadDecimal(priceText);
    if (!price || *price <= 0)
        return {QStringLiteral("价格不能小于等于0!"), TradeInputProblem::Price};
    return {};
}
