#pragma once

#include <QList>
#include <QString>

// The user's feed and favourites tree, kept as [Type] rows: folders (IsRss 0), feeds (1) and web
// pages (any other value; the add dialog writes 2). Every value is bound, so names and addresses
// with quotes are stored as typed. Without a store reads find nothing and writes do nothing.

constexpr int kTypeFolder = 0;
constexpr int kTypeFeed = 1;
constexpr int kTypePage = 2;

struct TypeRow {
    int id = 0;
    QString name;
    QString url;
    int isRss = 0;
};

// Children of a folder (0: the top level): folders first, then feeds, then pages, each newest first.
QList<TypeRow> TypeChildren(int parentId);

// One node of the stored tree, children in the order of TypeChildren.
struct TypeNode {
    TypeRow row;
    QList<TypeNode> children;
};
// The whole stored tree under the top level. A folder whose parents loop back to it is shown once.
QList<TypeNode> LoadTypeTree();

bool RenameTypeRow(int id, const QString &name);
bool UpdateTypeEntry(int id, const QString &name, const QString &url, int parentId, int isRss);
// The new row's ID, or 0 when nothing was stored.
int InsertTypeEntry(const QString &name, const QString &url, int parentId, int isRss);
int InsertTypeFolder(const QString &name, int parentId);
// Deletes the row, every row under it (for a folder) and the stored feed items of all of them.
// Returns the IDs deleted; empty when nothing was.
QList<int> DeleteTypeRow(int id);
