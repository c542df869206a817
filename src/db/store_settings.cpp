/*
 * Reads and writes numbered settings through MyDm. A missing module, a failing statement and a
 * missing row are all treated as the default.
 */
#include "store.h"

// Numbered settings kept as ReportTitle rows.

int ReadSetting(int cls)
{
    if (!MyDm)
        return 1;
    const auto row = MyDm->GetQuery(QStringLiteral("SELECT Width,Class FROM ReportTitle WHERE Class=? "
                                                   "ORDER BY rowid LIMIT 1"),
                                    {cls});
    // A failed query also comes back empty, so it reads as 1 too.
    if (row->Eof())
        return 1;
    bool ok = false;
    const int value = row->Field(0).toInt(&ok);
    return ok ? value : 1;
}

QString ReadSettingName(int cls)
{
    if (!MyDm)
        return {};
    const auto row = MyDm->GetQuery(
        QStringLiteral("SELECT [Name] FROM ReportTitle WHERE Class=? ORDER BY rowid LIMIT 1"), {cls});
    return row->Eof() ? QString() : row->Field(0).toString();
}

bool SaveSetting(int value, int cls)
{
    TMyDm *dm = MyDm;
    if (!dm)
        return false;
    // The update and the insert run in one transaction, so no other thread can add a row for the
    // class in between. If either statement fails, false is returned and everything is rolled
    // back.
    return dm->Transaction([&] {
        int updated = 0;
        if (!dm->ExecuteSql(
                QStringLiteral("UPDATE ReportTitle SET Width=? WHERE rowid="
                               "(SELECT rowid FROM ReportTitle WHERE Class=? ORDER BY rowid LIMIT 1)"),
                {value, cls}, &updated))
            return false;
        return updated > 0 ||
               dm->ExecuteSql(QStringLiteral("INSERT INTO ReportTitle(Class,Width) VALUES (?,?)"),
                              {cls, value});
    });
}

bool UpdateSetting(int value, int cls)
{
    if (!MyDm)
        return false;
    int updated = 0;
    // Unlike SaveSetting, this changes every row of the class, not only the first.
    return MyDm->ExecuteSql(QStringLiteral("UPDATE ReportTitle SET Width=? WHERE Class=?"), {value, cls},
                            &updated) &&
           updated > 0;
}
