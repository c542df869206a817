#pragma once

#include <QString>
#include <QStringList>

// 10jqka's data centre: one stock's margin-trading history. Each line holds cells 2 to 7 of a
// seven-cell table row (the row number dropped), joined by commas.

QString StockMarginAddress(const QString &code);

// The lines of a page; a trailing incomplete row gives no line.
QStringList ReadStockMargin(const QString &page);

// Fetches and reads (blocks: workers only).
QStringList FetchStockMargin(const QString &code);
