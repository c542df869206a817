/*
 * Builds the address of 10jqka's market-wide margin page for one day and reads that page into
 * rows. Each of the two div blocks is cut out of the page and its cells are walked in cycles of
 * twelve after the header cell "偿还量". Both tables append to one list, Shenzhen's first.
 */
#include "finance_table.h"

#include "config.h"
#include "data_cells.h"
#include "text_cut.h"

namespace
{

bool stopped(const std::atomic<bool> *stop)
{
    // A null stop never ends the reading.
    return stop && stop->load(std::memory_order_relaxed);
}

void readTable(const QString &table, QList<QStringList> &rows, const std::atomic<bool> *stop)
{
    const QList<DataCell> cells = MatchDataCells(table);
    qsizetype i = 0;
    while (i < cells.size() && cells.at(i).text != QStringLiteral("偿还量"))
        ++i;
    QStringList row;
    // The pre-increment steps past the header cell, so counter 0 is the cell after "偿还量". With no
    // header, i already equals the size and nothing is read. Example: counter 13 gives r 1 and
    // starts a new row.
    for (int counter = 0; ++i < cells.size() && !stopped(stop); ++counter) {
        const int r = counter % 12;
        const QString &text = cells.at(i).text;
        if (r == 1)
            row = QStringList{text};
        else if ((r >= 2 && r <= 5) || (r >= 7 && r <= 10))
            row << text;
        else if (r == 11 && row.size() == 9)
            rows << row; // this cell's own text is not kept
    }
}

} // namespace

QString FinanceDayAddress(const QDate &day)
{
    return ServiceUrl(Service::Jqka10, QStringLiteral("//datacenter/Trade/Profit/?stype=time&starttime=") +
                                           day.toString(QStringLiteral("yyyy-MM-dd")));
}

QList<QStringList> ReadFinanceTables(const QString &page, const std::atomic<bool> *stop)
{
    QList<QStringList> rows;
    readTable(CutBetween(page,
                         QStringLiteral("<div class=\"tablewg\" id=\"rzrqlistsz\" style=\"display:none\">"),
                         QStringLiteral("</div>")),
              rows, stop);
    readTable(CutBetween(page, QStringLiteral("<div class=\"tablewg\" id=\"rzrqlistsh\">"),
                         QStringLiteral("</div>")),
              rows, stop);
    return rows;
}
