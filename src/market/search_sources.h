#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the cross-source search takes its data from. Each source blocks (workers only) and gives
// an empty result when its fetch fails. Tests put fakes in; the program uses DefaultSearchSources.
struct SearchSources {
    // The stock's DDX card and pool card, for its market code (nothing or empty: no card).
    std::function<std::optional<QString>(const QString &marketCode)> ddxCard;
    std::function<std::optional<QString>(const QString &marketCode)> poolCard;
    // The own service's reply about the stock's rumours.
    std::function<QString(const QString &code)> rumours;
    // Dragon-tiger (1), insider (2) and block (3) trades for a query such as "symbol:600000".
    std::function<QStringList(int kind, const QString &query)> tradeList;
    // The stock's margin-trading history.
    std::function<QStringList(const QString &code)> stockMargin;
    // Seats of a group ("jgzz", "gsdzz") on a side ("buy", "sell") over the last days.
    std::function<QStringList(const QString &group, const QString &side, int days)> seatList;
    // The title row of a layout class.
    std::function<QString(int cls)> titleRow;
};

// The own service's address of the rumours about a stock.
QString RumourAddress(const QString &code);

// The sources the program searches.
SearchSources DefaultSearchSources();
