/*
 * Judges price alerts one quote cycle at a time and words their notices. StepAlert keeps the side
 * of the bound from the last usable quote in the alert, fires only on a move from Inside to Beyond
 * while armed, and then disarms. RearmAlert clears that side.
 */
#include "price_alert.h"

#include "quote_code.h"

#include <cmath>

bool IsUsableQuote(const QuoteSample &quote)
{
    return std::isfinite(quote.price) && quote.price > 0 && std::isfinite(quote.percent);
}

BoundSide SideOf(AlertKind kind, double value, const QuoteSample &quote)
{
    bool beyond = false;
    switch (kind) {
    case AlertKind::Above:
        beyond = quote.price >= value;
        break;
    case AlertKind::Below:
        beyond = quote.price <= value;
        break;
    case AlertKind::Change:
        // Change compares the size of the move, so a value of 5 is reached by +5.2 % and by -5.2 %
        // alike.
        beyond = std::fabs(quote.percent) >= value;
        break;
    }
    return beyond ? BoundSide::Beyond : BoundSide::Inside;
}

bool StepAlert(PriceAlert &alert, const std::optional<QuoteSample> &quote)
{
    if (!quote || !IsUsableQuote(*quote))
        return false;
    const BoundSide now = SideOf(alert.kind, alert.value, *quote);
    // Unknown never fires. After start or re-arming, a quote already beyond the bound only records
    // Beyond, and the alert waits for an Inside cycle first.
    const bool fire = alert.armed && alert.last == BoundSide::Inside && now == BoundSide::Beyond;
    alert.last = now;
    if (fire)
        alert.armed = false;
    return fire;
}

void RearmAlert(PriceAlert &alert)
{
    alert.armed = true;
    alert.last = BoundSide::Unknown;
}

QString BoundText(AlertKind kind, double value)
{
    switch (kind) {
    case AlertKind::Above:
        return QStringLiteral("价格 ≥ %1").arg(FormatFixed2(value));
    case AlertKind::Below:
        return QStringLiteral("价格 ≤ %1").arg(FormatFixed2(value));
    case AlertKind::Change:
        return QStringLiteral("涨跌幅 ≥ %1").arg(FormatPercent2(value));
    }
    return QString();
}

QString AlertMessage(const PriceAlert &alert, const QString &name, const QuoteSample &quote)
{
    // Built-in rows (futures) carry their name as the code.
    const QString shownCode = alert.code.size() == 7 ? SixDigitsOf(alert.code) : alert.code;
    const QString who =
        name.isEmpty() || name == alert.code ? alert.code : QStringLiteral("%1(%2)").arg(name, shownCode);
    return QStringLiteral("%1 价格 %2 (%3)，到达提醒 %4")
        .arg(who, FormatFixed2(quote.price), FormatPercent2(quote.percent),
             BoundText(alert.kind, alert.value));
}
