#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// 10jqka's market-wide margin-trading page of one day: the Shenzhen table, then the Shanghai one.
// A row gives nine fields (Col1 to Col9): cells 2 to 6 and 8 to 11 of its twelve cells.

// The page of the day, written "yyyy-MM-dd".
QString FinanceDayAddress(const QDate &day);

// The rows of both tables, Shenzhen first. A table without its header cell "偿还量" gives no rows;
// a trailing incomplete row is left out. Reading stops early once stop is set.
QList<QStringList> ReadFinanceTables(const QString &page, const std::atomic<bool> *stop = nullptr);
