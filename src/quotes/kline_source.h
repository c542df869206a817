#pragma once

#include "kline_bar.h"
#include "living_reader.h"
#include "source_chooser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// Price history from the Kline sources: Eastmoney's k-line service (the whole history), Tencent's
// (the last bars only) as the fall-back. Both requests are records of the living sources file.

// A code as the panels hold it, as a market symbol: "sh600519" / "SH600519", a quote code with its
// market digit ("0600519" Shanghai, "1000001" Shenzhen), or six digits (the market guessed from
// the first digit). "" for anything else.
QString KlineSymbolOf(const QString &code);
// The six digits of a symbol.
QString KlineDigitsOf(const QString &symbol);
// Indexes have no adjustment: their query asks without one, so switching it refetches nothing.
bool KlineIsIndex(const QString &symbol);
KlineQuery NormalizedKlineQuery(KlineQuery query);

// The living request of a source ("eastmoney", "tencent") and its values for a query; false for a
// source without k-lines or a query it cannot ask.
bool KlineRequestOf(const QString &source, const KlineQuery &query, QString *request,
                    QHash<QString, QString> *values);

// Rows of the living reader (date, open, close, high, low, volume[, amount, change %, turnover %])
// as bars, oldest first. A row without a date or with a price that is no positive number, or
// whose high and low do not hold open and close, is skipped; of two rows of one date the later
// is kept. Volumes below zero count as none.
QList<KlineBar> KlineBarsFromRows(const QList<QStringList> &rows);

// A source's reply to a query, read with the request of the installed sources file. *status says
// whether it answered (Rows / NoRows) or failed (and *why).
QList<KlineBar> ReadKlineReply(const QString &source, const KlineQuery &query, const QString &body,
                               LivingStatus *status = nullptr, QString *why = nullptr);

// Fetches a query from the Kline sources in the chooser's order. Answered (possibly with no bars,
// "无数据") unless every source failed; failures gets each source that failed. Workers only.
bool FetchKlineBars(const KlineQuery &query, QList<KlineBar> *bars, QList<SourceFailure> *failures);
