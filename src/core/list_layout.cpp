/*
 * Reads the column rows of ReportTitle for a class, in rowid order, and fits their widths to a
 * view. ReadLayout returns name and width pairs, and FitLayoutWidths scales them and hands the
 * leftover width to a zero-width column. TitleRowHtml and ReadPoolNames read the same query, for a
 * header row and a list of names. Without MyDm nothing is read.
 */
#include "list_layout.h"

#include "store.h"

#include <algorithm>
#include <cmath>

namespace
{
const QString kLayoutSql = QStringLiteral("SELECT * FROM ReportTitle WHERE Class=? ORDER BY rowid");
}

QList<LayoutColumn> ReadLayout(int cls)
{
    QList<LayoutColumn> columns;
    if (!MyDm)
        return columns;
    TDataSet &ds = MyDm->GetDs(kLayoutSql, {cls});
    while (!ds.Eof()) {
        columns.append({ds.FieldByName(QStringLiteral("Name")).toString(),
                        ds.FieldByName(QStringLiteral("Width")).toInt()});
        ds.Next();
    }
    ds.Close();
    return columns;
}

qsizetype FitLayoutWidths(QList<LayoutColumn> &columns, int availableWidth, double scale,
                          const QList<int> &least)
{
    int sum = 0;
    qsizetype fill = -1;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int narrowest = least.value(i, 0);
        // A width of 0 marks the column that takes up the rest. Only the last such column is
        // filled; earlier ones keep 0.
        if (columns[i].width == 0) {
            fill = i;
            continue;
        }
        // A scale below 1 never shrinks a column.
        columns[i].width = std::max(int(std::lround(columns[i].width * std::max(scale, 1.0))), narrowest);
        sum += columns[i].width;
    }
    if (fill < 0)
        return fill;
    // Example: widths 100, 0 and 50 with scale 1.5 and 600 available become 150 and 75, so the
    // fill column gets 600 - 225 - 23 = 352. When the result is not positive, the fill column gets
    // 200 instead.
    const int rest = availableWidth - sum - 23;
    columns[fill].width = std::max(rest > 0 ? rest : 200, least.value(fill, 0));
    return fill;
}

QString TitleRowHtml(int cls)
{
    QString cells;
    if (MyDm) {
        const auto query = MyDm->GetQuery(kLayoutSql, {cls});
        for (; !query->Eof(); query->Next())
            cells += QStringLiteral("<TD>") + query->FieldByName(QStringLiteral("Name")).toString() +
                     QStringLiteral("</TD>");
    }
    return QStringLiteral("<TR>") + cells + QStringLiteral("</TR>");
}

QStringList ReadPoolNames()
{
    QStringList names;
    if (!MyDm)
        return names;
    const auto query = MyDm->GetQuery(kLayoutSql, {kPoolNamesClass});
    for (; !query->Eof(); query->Next())
        names.append(query->FieldByName(QStringLiteral("Name")).toString());
    return names;
}
