#include "margin_list.h"

#include "config.h"
#include "data_cells.h"
#include "http_fetch.h"

#include <QUrl>

QString StockMarginAddress(const QString &code)
{
    return ServiceUrl(Service::Jqka10,
                      QStringLiteral("//datacenter/Trade/Profit/?stype=code&stock=%1&sort=desc"
                                     "&value=tradedate")
                          .arg(QString::fromLatin1(QUrl::toPercentEncoding(code))));
}

QStringList ReadStockMargin(const QString &page)
{
    const QList<DataCell> cells = MatchDataCells(page);
    QStringList lines;
    QString line;
    // The first eight cells come before the data; the ninth is counted as 7, a row's first cell.
    int counter = 7;
    for (qsizetype i = 8; i < cells.size(); ++i, ++counter) {
        QString text = cells.at(i).text;
        if (text == QStringLiteral("序号")) {
            // A repeated header row: its seven cells are passed over, the counter stays.
            i += 7;
            if (i >= cells.size())
                break;
            text = cells.at(i).text;
        }
        const int r = counter % 7;
        if (r == 1) {
            line = text;
        } else if (r >= 2) {
            line += QLatin1Char(',') + text;
            if (r == 6)
                lines << line;
        }
    }
    return lines;
}

QStringList FetchStockMargin(const QString &code)
{
    return ReadStockMargin(HttpGetText(StockMarginAddress(code)));
}
