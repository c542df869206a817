#pragma once

#include "snapshot_page.h"
#include "start_figures.h"

#include <QList>
#include <QStringList>

// Reads the start page's market lists from the rows the living reader gives for the requests of
// start.json, in the order of their columns:
//   movers (gainers and losers): code, name, price, percent, previous close;
//   industries: name, main-force net inflow (yuan), percent;
//   breadth (one row per whole-market index): code, up, down, flat, turnover (yuan).
// A cell that is empty or no number ("-" for a suspended stock) leaves that row out.

// The first `limit` rows that have a price.
QList<StartMover> StartMoversFromRows(const QList<QStringList> &rows, int limit);
QList<StartIndustry> StartIndustriesFromRows(const QList<QStringList> &rows, int limit);
// Sums the indexes' counts and turnover; false when no row could be read.
bool StartBreadthFromRows(const QList<QStringList> &rows, StartBreadth *breadth);

// The day's limit price of a stock: the previous close moved by its board's limit (20 % on
// ChiNext and STAR, 30 % on the Beijing exchange, 5 % for an ST name, else 10 %), rounded to the
// fen. 0 for a stock without a limit (a new listing, its name beginning with N or C).
double StartLimitPrice(const QString &code, const QString &name, double previousClose, bool up);

// How many rows of a mover list stand at their limit. The list is sorted from the strongest move,
// so when it is full (pageSize rows) and its last row is still at the limit, *atLeast is set: the
// market holds more than the list shows.
int StartLimitCount(const QList<QStringList> &rows, bool up, int pageSize, bool *atLeast);

// The whole market as mover rows (code, name, price, percent, previous close), strongest move
// first: rising first when up, else falling first. Stocks without a price or change are left out.
// Read whole, the limit counts of these rows are exact.
QList<QStringList> StartMoverRowsOfSnapshot(const QList<SnapshotStock> &stocks, bool up);
