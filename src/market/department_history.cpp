#include "department_history.h"

#include "config.h"
#include "data_cells.h"
#include "text_codec.h"

#include <QUrl>

QString DepartmentAddress(const QString &branch)
{
    return ServiceUrl(Service::Jqka10, QStringLiteral("//datacenter/Trade/Longhu/?stype=organ&organ=") +
                                           QString::fromLatin1(ToGbk(branch).toPercentEncoding()));
}

QList<QStringList> ReadDepartmentHistory(const QString &page, const std::atomic<bool> *stop)
{
    QList<QStringList> rows;
    const QList<DataCell> cells = MatchDataCells(page);
    qsizetype i = 0;
    while (i < cells.size() && cells.at(i).text != QStringLiteral("日期"))
        ++i;
    // Cells in row order land in these fields (the first cell's text goes to the third).
    static const int kField[9] = {3, 1, 2, 4, 5, 6, 7, 8, 9};
    QStringList row;
    for (int counter = 0; i < cells.size(); ++i, ++counter) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        QString text = cells.at(i).text;
        if (text == QStringLiteral("日期")) {
            // A header row: its nine cells are passed over, the counter stays.
            i += 9;
            if (i >= cells.size())
                break;
            text = cells.at(i).text;
        }
        const int r = counter % 9;
        if (r == 0)
            row = QStringList(9);
        row[kField[r] - 1] = text;
        if (r == 8)
            rows << row;
    }
    return rows;
}
