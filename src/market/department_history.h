#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// 10jqka's data centre: the dragon-tiger history of one brokerage branch. A row gives nine fields
// (Col1 to Col9); the row's first cell (the date) becomes the third field, after its second and
// third cells (code and name).

// The branch's page; the name goes in percent-encoded in GBK, the site's own encoding.
QString DepartmentAddress(const QString &branch);

// The rows of a page; no rows without a header cell "日期"; a trailing incomplete row is left out.
// Reading stops early once stop is set.
QList<QStringList> ReadDepartmentHistory(const QString &page, const std::atomic<bool> *stop = nullptr);
