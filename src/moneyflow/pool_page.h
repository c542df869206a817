#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Stocks a page of the pool listing holds.
constexpr int kPoolPageSize = 30;

// One page of the pool listing, read from the pool service's reply.
struct PoolPage {
    int pages = -1;          // from "recCount=n;": n / 30 rounded up; -1 when the reply has none
    QList<QStringList> rows; // list rows: the pool-type caption, then the sub-items
    bool complete = true;    // false when a bad row ended the reading (rows before it stay)
};

// Page count of a record count: 61 gives 3. Counts beyond any market (over 10 000 pages) give -1,
// so a garbled count never fills the page box with millions of entries.
int PoolPageCount(qint64 recordCount);

// Reads a page reply. Field 0 becomes poolCaptions[k] (a row whose field 0 is not such a position
// ends the reading), field 2 the name that nameOf gives for field 1, fields 4, 6, 8, 9 and 10 "0.00",
// fields 5 and 7 "0.00%" (a row where one of them is not a number ends the reading); the others
// stay as they come.
PoolPage ParsePoolPage(const QString &reply, const QStringList &poolCaptions,
                       const std::function<QString(const QString &)> &nameOf);

// The pool service's address of one page (from 1) of one pool type (from 0).
QString PoolPagePath(int page, int poolType);
