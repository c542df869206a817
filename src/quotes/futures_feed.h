#pragma once

#include "quote_row.h"

#include <QStringList>

// Path on Sina's quote service of the three foreign futures contracts (crude oil, gold, copper);
// the query stands in the path, without "?".
QString FuturesRequestPath();

// Reads Sina's reply for the three contracts: three double-quoted value lists, price first and
// change in percent second. Row i takes entry i of watchCodes as its code and as its name.
// An empty body or fewer than three quoted lists: no rows. An unreadable value, a list with fewer
// than two values or a missing watch-list entry: failed, with the rows read before it.
QuoteStep ParseFuturesBody(const QString &body, const QStringList &watchCodes);
