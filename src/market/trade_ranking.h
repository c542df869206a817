#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// hexun's dragon-tiger rankings of the month, quarter and year: of stocks, or of brokerage branches
// by activity (order 0) or capital strength (order 1). A row gives seven fields (Col1 to Col7):
// stocks: rank, code, name and four figures; branches: rank, branch name, four figures and the
// branch's identifier.

// The ranking page: the stock ranking when order is negative, else the branch ranking by order.
QString TradeRankingAddress(int order);

// The rows of the section of kind 3 to 5 (stock ranking of month, quarter, year) or 6 to 8 (branch
// ranking); a trailing incomplete row is left out. Reading stops early once stop is set.
QList<QStringList> ReadTradeRanking(const QString &page, int kind, bool stockRanking,
                                    const std::atomic<bool> *stop = nullptr);
