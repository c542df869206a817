/*
 * Saves and loads the stock-code directory as one newline-joined row of ReportTitle, with its
 * fetch time in seconds kept in the Width column.
 */
#include "directory_store.h"

#include "setting_class.h"
#include "store.h"

StoredDirectory LoadStoredDirectory()
{
    StoredDirectory stored;
    if (!MyDm)
        return stored;
    // If more than one row of the directory class exists, the newest one wins.
    const auto row = MyDm->GetQuery(
        QStringLiteral("SELECT [Name], Width FROM ReportTitle WHERE Class=? ORDER BY rowid DESC LIMIT 1"),
        {int(SettingClass::StockDirectory)});
    if (row->Eof())
        return stored;
    stored.lines = row->Field(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Blank lines are dropped, and a time is set only when lines remain, so an invalid time marks
    // an empty result.
    if (!stored.lines.isEmpty())
        stored.fetched = QDateTime::fromSecsSinceEpoch(row->Field(1).toLongLong());
    return stored;
}

bool SaveStoredDirectory(const QStringList &lines, const QDateTime &fetched)
{
    TMyDm *dm = MyDm;
    if (!dm || lines.isEmpty())
        return false;
    // One row of about 100 KB: read and written in one statement each.
    return dm->Transaction([&] {
        // && skips the insert after a failed delete, and the false result goes back to
        // Transaction.
        return dm->ExecuteSql(QStringLiteral("DELETE FROM ReportTitle WHERE Class=?"),
                              {int(SettingClass::StockDirectory)}) &&
               dm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle([Name],Class,Width) VALUES (?,?,?)"),
                              {lines.join(QLatin1Char('\n')), int(SettingClass::StockDirectory),
                               fetched.toSecsSinceEpoch()});
    });
}
