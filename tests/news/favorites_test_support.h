#pragma once

// Shared pieces of the feed-tree tests: a store holding only the test's own [Type] rows.

#include "../quotes/frame_test_support.h"
#include "store.h"

namespace favorites_test
{

using quotes_test::TempStore;

// A fresh store without the delivered feeds and folders.
class TreeStore : public TempStore
{
public:
    TreeStore()
    {
        dm().ExecuteSql(QStringLiteral("DELETE FROM [Type]"));
        dm().ExecuteSql(QStringLiteral("DELETE FROM Rss"));
    }
    int add(const QString &name, int parentId, int isRss, const QString &url = QString())
    {
        dm().ExecuteSql(QStringLiteral("INSERT INTO [Type] ([Name], Url, ParentID, IsRss) VALUES (?,?,?,?)"),
                        {name, url, parentId, isRss});
        return dm().GetFieldValue(QStringLiteral("SELECT max(ID) FROM [Type]")).toInt();
    }
    void addItem(int typeId, const QString &url)
    {
        dm().ExecuteSql(
            QStringLiteral("INSERT INTO Rss (TypeID, Title, Url, Dt, Author) VALUES (?,?,?,?,?)"),
            {typeId, QStringLiteral("旧"), url, QStringLiteral("2012-12-05 14:30:00"), QStringLiteral("源")});
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return dm().GetFieldValue(sql, params).toInt();
    }
};

} // namespace favorites_test
