#pragma once

// Quote rows and posted quotes as one comparable line each, for the quote tests.

#include "quote_code.h"
#include "quote_row.h"
#include "quotes_test_support.h"

namespace quotes_test
{

// Rows as "code|name|price|percent" with two decimals, so that a mismatch shows every field.
inline QStringList showRows(const QList<QuoteRow> &rows)
{
    QStringList out;
    for (const QuoteRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.code, r.name, QString::number(r.price, 'f', 2), QString::number(r.percent, 'f', 2));
    return out;
}

// Collects the quotes posted to it, as "code|name|price|percent".
class QuoteSink : public QObject
{
public:
    QStringList rows;

    // The rows of watched stocks: a futures row has its code as its name.
    QStringList stockRows() const
    {
        QStringList out;
        for (const QString &row : rows) {
            const QStringList f = row.split(QLatin1Char('|'));
            if (f.value(0) != f.value(1))
                out << row;
        }
        return out;
    }

protected:
    bool event(QEvent *e) override
    {
        if (int(e->type()) != WM_STOCK_QUOTES)
            return QObject::event(e);
        if (const auto *q = static_cast<TMessageEvent *>(e)->Record<TStockQuote>())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q->Code, q->Name, FormatFixed2(q->Price), FormatFixed2(q->Percent));
        return true;
    }
};

} // namespace quotes_test
