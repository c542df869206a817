#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// NetEase's market-data service: dragon-tiger list (kind 1), insider trades (2) and block trades
// (3). Each line holds the fields of one element joined by commas: ten for kinds 1 and 3, twelve
// for kind 2.

// The query expressions the service reads: a date range, or one stock.
QString TradeQueryByDates(const QDate &from, const QDate &to); // "start:yyyy-MM-dd;end:yyyy-MM-dd"
QString TradeQueryByCode(const QString &code);                 // "symbol:600000"

// The address of a kind's request (percent-encoded); empty for an unknown kind.
QString TradeListAddress(int kind, const QString &query);

// The lines of a reply. An element that lacks a member ends the list; a reply that is not an
// object with a "list" array gives no lines, and answered (when given) false.
QStringList ReadTradeList(int kind, const QString &reply, bool *answered = nullptr);

// Fetches and reads (blocks: workers only). An empty reply gives no lines.
QStringList FetchTradeList(int kind, const QString &query);

// A member written with a number pattern: decimals 2 ("0.00") or 0 ("0"), halves rounded away
// from zero. A numeric text counts as its number; anything else as 0.
QString FormatTradeNumber(double value, int decimals);
