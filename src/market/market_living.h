#pragma once

#include "config.h"
#include "source_chooser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The market-data lists from their panel kinds' sources: the living data centre and the Parts'
// services, asked in the chooser's order. Lines are the fields of one row joined by ",", in the
// order of the list's columns, as the Parts' readers give them. Workers only.

using LinesBatch = std::function<void(const QStringList &lines)>;
using RowsBatch = std::function<void(const QList<QStringList> &rows)>;

// Asks a kind's sources in the chooser's order: the living one ("eastmoney") through living, a
// Part's through part. False when every source failed; failures gets each one that did.
bool AskKindSources(const QString &kind, const std::function<SourceAnswer()> &living,
                    const std::function<SourceAnswer(const QString &source)> &part,
                    QList<SourceFailure> *failures);

// The living request and its values for a trade query of the lists ("start:…;end:…" or
// "symbol:…"): kind 1 dragon-tiger, 2 insider, 3 block trades. False for a query it cannot read.
bool TradeLivingRequest(int kind, const QString &query, QString *request, QHash<QString, QString> *values);

// Fetches every page of a living request (pages as the reply says, at most maxPages), handing
// each page's lines to batch as it arrives; stop ends it between pages. Answered unless the first
// page failed; a later page that fails keeps the lines before it.
SourceAnswer FetchLivingRows(const QString &request, QHash<QString, QString> values, const RowsBatch &batch,
                             const std::atomic<bool> *stop = nullptr, int maxPages = 40);
SourceAnswer FetchLivingLines(const QString &request, QHash<QString, QString> values, const LinesBatch &batch,
                              const std::atomic<bool> *stop = nullptr, int maxPages = 40);

// Fetches one page of a Part's service and reads it into rows; no rows is no answer ("回复无法识别").
SourceAnswer FetchPartRows(const QString &address,
                           const std::function<QList<QStringList>(const QString &body)> &read,
                           const RowsBatch &batch);

// Fetches one list of a Part's service and reads it, handing its lines to batch. Failed when the
// fetch failed (why, as the health line says), when the reply is empty ("空回复") or when read
// does not take it for an answer ("回复无法识别"); an answer may hold no lines.
SourceAnswer FetchPartLines(const QString &address,
                            const std::function<QStringList(const QString &body, bool *answered)> &read,
                            const LinesBatch &batch);

// The dragon-tiger (1), insider (2) or block-trade (3) list of a query from the MarketData
// sources. failures gets each source that failed; false when every source failed.
bool FetchTradeLines(int kind, const QString &query, const LinesBatch &batch, const std::atomic<bool> *stop,
                     QList<SourceFailure> *failures);

// One stock's margin history from the Margin sources.
bool FetchStockMarginLines(const QString &code, const LinesBatch &batch, const std::atomic<bool> *stop,
                           QList<SourceFailure> *failures);

// {date_from} and {date_to} of the last days of trading up to today: the Part counts trading days,
// a calendar week has five of them.
QHash<QString, QString> LastDaysRange(int days);

// The living request of a seat group ("eastmoney.institutions" or "eastmoney.hotmoney") on one
// side (1 buy, 2 sell) over the last days, with its values; with a code, that stock's alone.
QString SeatLivingRequest(const QString &group, int side, int days, const QString &code,
                          QHash<QString, QString> *values);

// The institutions' seats of the last days on one side (1 buy, 2 sell) from the Seats sources.
// Each line ends with the group's label, as the Part's lines do.
// With a code, only that stock's (the living source is then asked for that stock alone).
bool FetchInstitutionSeatLines(int side, int days, const LinesBatch &batch, const std::atomic<bool> *stop,
                               QList<SourceFailure> *failures, const QString &code = QString());
