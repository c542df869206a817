#pragma once

#include "market_living.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The rankings, one branch's history and the market's margin trading of one day from their kinds'
// sources: the living data centre and the Parts' services, in the chooser's order. Rows carry the
// fields the panel's kinds show (Col1, Col2, ...). Workers only.

// The data centre's ranking rows numbered from first on: the rank goes in front; a branch
// ranking's net (its fifth cell, which the report does not give) is its buy less its sell.
QList<QStringList> NumberedRankingRows(const QList<QStringList> &rows, int first, bool branches);

// The stock ranking (order < 0) or the branch ranking by activity (0) or capital (1) of kind 3..5
// or 6..8 (month, quarter, year) from the Rankings sources. The living source's rankings are of
// the last month, three months and year; its first thousand places are listed.
bool FetchRankingRows(int order, int kind, const RowsBatch &batch, const std::atomic<bool> *stop,
                      QList<SourceFailure> *failures);

// Whether a branch name may go into the data centre's filter: a name is looked up as a whole, so
// it must not hold the filter's own quotes, brackets or backslash.
bool IsLivingBranchName(const QString &branch);

// One branch's dragon-tiger history, the branch named in full as the exchanges publish it, from
// the Branch sources.
bool FetchBranchHistoryRows(const QString &branch, const RowsBatch &batch, const std::atomic<bool> *stop,
                            QList<SourceFailure> *failures);

// The day a market-wide margin page of 10jqka is for (its starttime); invalid if it names none.
QDate FinanceDayOf(const QString &address);

// Every stock's margin trading on one day from the Margin sources; address is the Part's page of it.
bool FetchMarginDayRows(const QString &address, const RowsBatch &batch, const std::atomic<bool> *stop,
                        QList<SourceFailure> *failures);
