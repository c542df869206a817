#pragma once

#include <QTreeWidget>
#include <QTreeWidgetItem>

// A row of the market-data lists: every column right-aligned; rows compare by their caption,
// case-insensitively (the lists sort descending).
class DataRowItem : public QTreeWidgetItem
{
public:
    explicit DataRowItem(const QStringList &strings);
    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem &other) const override;
};

// Puts item into a list kept in descending order of its rows (operator<), after the rows that
// equal it, as a stable sort of the rows in arrival order would. A binary search: no list is sorted
// again, so a long list takes each row in little time.
void InsertDescending(QTreeWidget *list, QTreeWidgetItem *item);
