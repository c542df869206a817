#pragma once

#include "quote_row.h"

#include <QStringList>

// Path on Tencent's quote service for the watched stocks (quote codes): "/q=sh600000,sz000001".
QString TencentQuotesRequestPath(const QStringList &quoteCodes);

// Reads Tencent's reply, lines v_sh600000="1~名称~600000~现价~昨收~今开~...";
// For every line of a requested code: name (field 1), price (field 3) and the change in percent
// (field 32). A price of 0 (suspended) shows the previous close (field 4) and 0 %. A line of an
// unknown code (v_pv_none_match="1";), one with too few fields or unreadable numbers and one cut
// off at the end of the reply are skipped. Never fails: rows are what could be read.
QuoteStep ParseTencentQuotes(const QString &body, const QStringList &quoteCodes);
