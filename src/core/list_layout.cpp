#include "list_layout.h"

#include "store.h"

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

void FitLayoutWidths(QList<LayoutColumn> &columns, int availableWidth)
{
    int sum = 0;
    qsizetype fill = -1;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].width == 0)
            fill = i;
        sum += columns[i].width;
    }
    if (fill < 0)
        return;
    const int rest = availableWidth - sum - 23;
    columns[fill].width = rest > 0 ? rest : 200;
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
