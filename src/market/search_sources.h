#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a source gave: its value, or why it could not be had (the fetch failed, or the reply was
// not what the source answers). A plain value converts to an answer.
template <class T> struct SourceResult {
    SourceResult() = default;
    SourceResult(T v) : value(std::move(v)) {} // NOLINT: an answer
    static SourceResult Failed(const QString &why)
    {
        SourceResult r;
        r.failure = why.isEmpty() ? QStringLiteral("无回复") : why;
        return r;
    }
    bool failed() const { return !failure.isEmpty(); }

    T value;
    QString failure; // empty: answered (maybe with nothing in it)
};
using SourceLines = SourceResult<QStringList>;
using SourceReply = SourceResult<QString>;

// Where the cross-source search takes its data from. Each source blocks (workers only) and says
// when it failed. Tests put fakes in; the program uses DefaultSearchSources.
struct SearchSources {
    // The stock's DDX card and pool card, for its market code (nothing or empty: no card).
    std::function<std::optional<QString>(const QString &marketCode)> ddxCard;
    std::function<std::optional<QString>(const QString &marketCode)> poolCard;
    // The own service's reply about the stock's rumours.
    std::function<SourceReply(const QString &code)> rumours;
    // Dragon-tiger (1), insider (2) and block (3) trades for a query such as "symbol:600000".
    std::function<SourceLines(int kind, const QString &query)> tradeList;
    // The stock's margin-trading history.
    std::function<SourceLines(const QString &code)> stockMargin;
    // Seats of a group ("jgzz", "gsdzz") on a side ("buy", "sell") over the last days; code names
    // the stock searched for, which a source may ask for alone.
    std::function<SourceLines(const QString &group, const QString &side, int days, const QString &code)>
        seatList;
    // The title row of a layout class.
    std::function<QString(int cls)> titleRow;
};

// The own service's address of the rumours about a stock.
QString RumourAddress(const QString &code);

// The sources the program searches.
SearchSources DefaultSearchSources();
