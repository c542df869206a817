#pragma once

#include "market_living.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// The hot-money group of the seat lists (敢死队) from the data centre's seat details: every named
// branch that was among a listed stock's top seats, its amounts summed per stock and day.

// A named branch: not the institutions' seat (机构专用) nor a connect programme's (…股通专用).
bool IsHotMoneyBranch(const QString &branch);

// Lines "date,code,name,close,buy,sell,net,change,敢死队" (amounts in 万) from seat-detail rows of
// the cells date, code, name, close, buy, sell, net (yuan), change and branch name, in the order
// each stock and day first appears. Institutions' seats (机构专用) and the connect programmes'
// (沪股通专用, 深股通专用) are no hot money; a row without a date or code, or whose amounts are no
// numbers, is skipped.
QStringList HotMoneySeatLines(const QList<QStringList> &rows);

// The hot-money seats of the last days on one side (1 buy, 2 sell) from the Seats sources; with a
// code, only that stock's (the living source is then asked for that stock alone).
bool FetchHotMoneySeatLines(int side, int days, const QString &code, const LinesBatch &batch,
                            const std::atomic<bool> *stop, QList<SourceFailure> *failures);
