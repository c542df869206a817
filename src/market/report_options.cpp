/*
 * Reads and updates the report categories kept in the store's SysOption table. StoreReportOptions
 * writes a fetched list in one transaction and then records the fetch under a per-type source
 * kind, which ReportOptionsFetched checks.
 */
#include "report_options.h"

#include "source_chooser.h"
#include "store.h"

QList<ReportOption> ReadReportOptions()
{
    QList<ReportOption> options;
    if (!StoreConnected())
        return options;
    // Rows with the same name keep the order in which they were inserted, because rowid breaks
    // ties.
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

namespace
{

// The store remembers a category's fetch as the source that answered for it.
QString fetchKind(int type)
{
    return QStringLiteral("ReportOptions%1").arg(type);
}

} // namespace

bool ReportOptionsFetched(int type)
{
    return StoreConnected() && !RecalledSource(fetchKind(type)).isEmpty();
}

bool StoreReportOptions(int type, const QList<QPair<QString, QString>> &entries)
{
    if (!StoreConnected() || entries.isEmpty())
        return false;
    TMyDm *dm = MyDm;
    const bool stored = dm->Transaction([&] {
        // Only codeless rows of the type are removed first, so coded rows stay even when the new
        // list leaves them out.
        if (!dm->ExecuteSql(
                QStringLiteral("DELETE FROM SysOption WHERE [Type]=? AND trim(ifnull(Code,''))=''"), {type}))
            return false;
        for (const auto &[name, code] : entries) {
            int changed = 0;
            // An existing name has its code updated in place. When no row changes, the name is new
            // and gets inserted. Any failed statement returns false, which ends the transaction
            // unstored.
            if (!dm->ExecuteSql(QStringLiteral("UPDATE SysOption SET Code=? WHERE [Type]=? AND [Name]=?"),
                                {code, type, name}, &changed))
                return false;
            if (changed == 0 &&
                !dm->ExecuteSql(QStringLiteral("INSERT INTO SysOption ([Type],[Name],Code) VALUES (?,?,?)"),
                                {type, name, code}))
                return false;
        }
        return true;
    });
    // The category counts as fetched only after the whole transaction succeeds.
    if (stored)
        RememberSource(fetchKind(type), QStringLiteral("eastmoney"));
    return stored;
}
