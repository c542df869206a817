#pragma once

#include <QStringList>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

// List views are QTreeWidgets without a root decoration; trees are QTreeWidgets.

// Item data role under which rows and nodes keep their data, and the picture index.
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kImageIndexRole = Qt::UserRole + 1;

// Replaces the list's columns by the stored layout of the class. alignment 0 = left, 1 = right.
void SetupListColumns(QTreeWidget *list, int cls, int alignment, int availableWidth);

// Appends one row: the first string is the caption, each further string a column.
QTreeWidgetItem *AddListRow(QTreeWidget *list, const QStringList &strings, const QVariant &data,
                            int imageIndex);

// Adds a child node under parent (at the top level without one).
QTreeWidgetItem *AddTreeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                             const QVariant &data, int imageIndex);
