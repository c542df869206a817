#pragma once

#include <QList>
#include <QString>

// One watch-list row as a feed reports it, before it becomes a posted TStockQuote.
struct QuoteRow {
    QString code;
    QString name;
    double price = 0;
    double percent = 0; // change in percent: 1.5 means +1.5 %

    bool operator==(const QuoteRow &) const = default;
};

// What one fetch step of the quote worker yields. A code that cannot be read gives no row, so
// its watch-list row keeps its last value; the other codes and the other steps go on.
struct QuoteStep {
    QList<QuoteRow> rows;
};
