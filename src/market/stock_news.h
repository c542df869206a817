#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A stock's latest news from Eastmoney's news search, standing in for the rumours of the program's
// own service when that does not answer.

// The search's param (JSON text) for the news about a keyword, the newest count items.
QString StockNewsSearchParam(const QString &keyword, int count);

// News rows (time, title, source) as the own service's rumour reply, {"msg":[{"date","msg"}]}:
// a title loses the search's highlight tags and gets its source after it; a row without its time or
// title is left out.
QString RumourReplyOfNews(const QList<QStringList> &rows);

// Fetches the news about a code (blocks: workers only). False with *why set when the search did not
// answer; an answer without news gives an empty list.
bool FetchStockNewsRumours(const QString &code, QString *reply, QString *why);
