#include "data_row_item.h"

#include "image_list.h"
#include "list_builders.h"

DataRowItem::DataRowItem(const QStringList &strings) : QTreeWidgetItem(strings, QTreeWidgetItem::UserType)
{
    const QIcon icon = ImageList::shared().icon(0);
    QTreeWidgetItem::setData(0, kImageIndexRole, 0);
    if (!icon.isNull())
        setIcon(0, icon);
}

QVariant DataRowItem::data(int column, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        // The column that takes the rest starts at its left edge, next to the one before it.
        const QVariant fill = treeWidget() ? treeWidget()->property(kFillColumnProperty) : QVariant();
        if (fill.isValid() && fill.toInt() == column)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QTreeWidgetItem::data(column, role);
}

bool DataRowItem::operator<(const QTreeWidgetItem &other) const
{
    return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
}

void InsertDescending(QTreeWidget *list, QTreeWidgetItem *item)
{
    // The first row below the item: every row before it is greater or equal.
    int low = 0;
    int high = list->topLevelItemCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (*list->topLevelItem(mid) < *item)
            high = mid;
        else
            low = mid + 1;
    }
    list->insertTopLevelItem(low, item);
}
