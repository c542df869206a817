#pragma once

#include "quote_row.h"

#include <QStringList>

// Path on Sina's quote service for the watched stocks (quote codes): "/list=sh600000,sz000001".
QString SinaQuotesRequestPath(const QStringList &quoteCodes);

// Reads Sina's reply, lines var hq_str_sh600000="名称,今开,昨收,现价,最高,最低,...";
// For every line of a requested code: name (field 0), price (field 3) and the change against the
// previous close (field 2) in percent. A price of 0 (suspended, before the open) shows the previous
// close and 0 %. An empty value (unknown code), a line with unreadable numbers and a line cut off
// at the end of the reply are skipped. Never fails: rows are what could be read.
QuoteStep ParseSinaQuotes(const QString &body, const QStringList &quoteCodes);
