#pragma once

#include <QStringList>
#include <QVariant>

class QHeaderView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// List views are QTreeWidgets without a root decoration; trees are QTreeWidgets.

// Item data role under which rows and nodes keep their data, and the picture index.
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kImageIndexRole = Qt::UserRole + 1;

// Replaces the list's columns by the stored layout of the class. alignment 0 = left, 1 = right.
// Stored widths are scaled to the list's font and widened to their captions; the column that
// takes the rest starts its text at its left edge (kFillColumnProperty names it), so no empty band
// opens between it and the column before.
void SetupListColumns(QTreeWidget *list, int cls, int alignment, int availableWidth);

// The list property holding the index of the column that takes the rest of the width.
constexpr const char *kFillColumnProperty = "tarselFillColumn";

// How much wider the widget's font draws than the design font the stored pixel sizes were made
// for (CJK glyphs 12 pixels wide): 1 or more.
double LayoutScale(const QWidget *w);
// The narrowest section of the header that shows text whole.
int HeaderLeastWidth(const QHeaderView *header, const QString &text);

// Appends one row: the first string is the caption, each further string a column.
QTreeWidgetItem *AddListRow(QTreeWidget *list, const QStringList &strings, const QVariant &data,
                            int imageIndex);

// Adds a child node under parent (at the top level without one).
QTreeWidgetItem *AddTreeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                             const QVariant &data, int imageIndex);
