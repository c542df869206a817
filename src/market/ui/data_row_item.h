#pragma once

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
