#include "report_options.h"

#include "store.h"

QList<ReportOption> ReadReportOptions()
{
    QList<ReportOption> options;
    if (!StoreConnected())
        return options;
    TDataSet &ds = MyDm->GetDs(QStringLiteral("SELECT [Type], [Name] FROM SysOption ORDER BY [Name], rowid"));
    for (ds.First(); !ds.Eof(); ds.Next())
        options.append({ds.FieldByName(QStringLiteral("Type")).toInt(),
                        ds.FieldByName(QStringLiteral("Name")).toString()});
    ds.Close();
    return options;
}

QString ReportOptionCode(int type, const QString &name)
{
    if (!StoreConnected())
        return QString();
    return MyDm
        ->GetFieldValue(QStringLiteral("SELECT Code FROM SysOption WHERE [Type]=? AND [Name]=?"),
                        {type, name})
        .trimmed();
}
