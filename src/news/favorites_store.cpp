#include "favorites_store.h"

#include "store.h"

#include <QSet>

namespace
{

void LoadChildren(int parentId, QList<TypeNode> &into, QSet<int> &seen)
{
    for (const TypeRow &row : TypeChildren(parentId)) {
        if (seen.contains(row.id))
            continue;
        seen.insert(row.id);
        TypeNode node{row, {}};
        if (row.isRss == kTypeFolder)
            LoadChildren(row.id, node.children, seen);
        into.append(node);
    }
}

// IDs of the row and of everything under it, parents before children.
QList<int> Subtree(int id)
{
    QList<int> ids{id};
    QSet<int> seen{id};
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto ds = MyDm->GetQuery(QStringLiteral("SELECT ID FROM [Type] WHERE ParentID=?"), {ids[i]});
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int child = ds->Field(0).toInt();
            if (!seen.contains(child)) {
                seen.insert(child);
                ids.append(child);
            }
        }
    }
    return ids;
}

int NewestId(const QString &sql, const QVariantList &params)
{
    const auto ds = MyDm->GetQuery(sql, params);
    return ds->Eof() ? 0 : ds->Field(0).toInt();
}

} // namespace

QList<TypeRow> TypeChildren(int parentId)
{
    QList<TypeRow> rows;
    if (!MyDm)
        return rows;
    const auto ds = MyDm->GetQuery(
        QStringLiteral("SELECT ID, [Name], Url, IsRss FROM [Type] WHERE ParentID=? ORDER BY IsRss, ID DESC"),
        {parentId});
    for (ds->First(); !ds->Eof(); ds->Next())
        rows.append(
            {ds->Field(0).toInt(), ds->Field(1).toString(), ds->Field(2).toString(), ds->Field(3).toInt()});
    return rows;
}

QList<TypeNode> LoadTypeTree()
{
    QList<TypeNode> top;
    QSet<int> seen;
    LoadChildren(0, top, seen);
    return top;
}

bool RenameTypeRow(int id, const QString &name)
{
    return MyDm && MyDm->ExecuteSql(QStringLiteral("UPDATE [Type] SET [Name]=? WHERE ID=?"), {name, id});
}

bool UpdateTypeEntry(int id, const QString &name, const QString &url, int parentId, int isRss)
{
    return MyDm && MyDm->ExecuteSql(
                       QStringLiteral("UPDATE [Type] SET [Name]=?, Url=?, ParentID=?, IsRss=? WHERE ID=?"),
                       {name, url, parentId, isRss, id});
}

int InsertTypeEntry(const QString &name, const QString &url, int parentId, int isRss)
{
    if (!MyDm)
        return 0;
    int id = 0;
    MyDm->Transaction([&] {
        if (!MyDm->ExecuteSql(
                QStringLiteral("INSERT INTO [Type] ([Name], Url, ParentID, IsRss) VALUES (?,?,?,?)"),
                {name, url, parentId, isRss}))
            return false;
        id = NewestId(QStringLiteral("SELECT ID FROM [Type] WHERE ParentID=? ORDER BY ID DESC LIMIT 1"),
                      {parentId});
        return id != 0;
    });
    return id;
}

int InsertTypeFolder(const QString &name, int parentId)
{
    if (!MyDm)
        return 0;
    int id = 0;
    MyDm->Transaction([&] {
        if (!MyDm->ExecuteSql(QStringLiteral("INSERT INTO [Type] ([Name], ParentID) VALUES (?,?)"),
                              {name, parentId}))
            return false;
        id = NewestId(QStringLiteral("SELECT ID FROM [Type] ORDER BY ID DESC LIMIT 1"), {});
        return id != 0;
    });
    return id;
}

QList<int> DeleteTypeRow(int id)
{
    QList<int> deleted;
    if (!MyDm)
        return deleted;
    MyDm->Transaction([&] {
        const QList<int> ids = Subtree(id);
        for (int each : ids) {
            if (!MyDm->ExecuteSql(QStringLiteral("DELETE FROM [Type] WHERE ID=?"), {each}) ||
                !MyDm->ExecuteSql(QStringLiteral("DELETE FROM Rss WHERE TypeID=?"), {each}))
                return false;
        }
        deleted = ids;
        return true;
    });
    return deleted;
}
