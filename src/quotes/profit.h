#pragma once

#include <QList>
#include <QString>

#include <optional>

// One trade of the profit calculator, as its list row reads.
struct TradeRow {
    bool buy = true;
    qint64 shares = 0;
    double price = 0;
    double feeRate = 0; // per mille
};

// What the calculator's read-outs show for the trades at the current price.
struct ProfitFigures {
    qint64 held = 0;
    QString marketValue; // "0.00", or "-" when nothing is held
    QString averageCost; // "0.00", or "-"
    QString perShare;    // "0.00", or "-"
    QString total;       // "0.00"
    QString rate;        // "0.00%", or "-"
    // True: a gain (draw red), false: no gain (green); nothing when nothing is held (colours stay).
    std::optional<bool> gain;
};

// Buys cost amount + fee, sells bring amount − fee, the fee being rate ‰ of the amount. With
// shares held: average cost (B − S) / N, per-share profit against the current price, total =
// N × C − (B − S) from the unrounded figures, rate = that total / B. Without: total S − B.
ProfitFigures ComputeProfit(const QList<TradeRow> &trades, double currentPrice);

// Why a trade's shares and price texts are refused, as the message the user sees, and which box
// to focus; an empty message when they are accepted.
struct TradeInputProblem {
    QString message;
    enum Field { None, Shares, Price } field = None;
};
TradeInputProblem CheckTradeInput(const QString &sharesText, const QString &priceText);
