#pragma once

#include "quote_row.h"

#include <QStringList>

// Path on Sina's quote service of the three foreign futures contracts (crude oil, gold, copper);
// the query stands in the path, without "?".
QString FuturesRequestPath();

// Reads Sina's reply for the three contracts: lines var hq_str_<contract>="<values>";, price first
// and change in percent second. The contract's row takes entry i of watchCodes (its place in the
// request) as its code and as its name. A contract that is missing, empty ("" is Sina's answer for
// a code it does not know), unreadable or without a watch-list entry gives no row; the others do.
QuoteStep ParseFuturesBody(const QString &body, const QStringList &watchCodes);
