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

// What one fetch step of the quote worker yields. A step that finds nothing usable just has no
// rows; a failed step (an unreadable number, a missing member) also ends the rest of the cycle,
// after the rows it read before the failure have been posted.
struct QuoteStep {
    QList<QuoteRow> rows;
    bool failed = false;
};
