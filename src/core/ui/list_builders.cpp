#include "list_builders.h"

#include "image_list.h"
#include "list_layout.h"

#include <QHeaderView>
#include <QTreeWidget>

void SetupListColumns(QTreeWidget *list, int cls, int alignment, int availableWidth)
{
    list->clear();
    list->setColumnCount(0);
    list->setRootIsDecorated(false);
    QList<LayoutColumn> columns = ReadLayout(cls);
    FitLayoutWidths(columns, availableWidth);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const LayoutColumn &c : columns)
        captions.append(c.caption);
    list->setHeaderLabels(captions);
    const Qt::Alignment align = (alignment == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (int i = 0; i < columns.size(); ++i) {
        list->setColumnWidth(i, columns[i].width);
        list->headerItem()->setTextAlignment(i, align);
    }
    list->setProperty("tarselColumnAlignment", int(align));
}

QTreeWidgetItem *AddListRow(QTreeWidget *list, const QStringList &strings, const QVariant &data,
                            int imageIndex)
{
    auto *item = new QTreeWidgetItem(list);
    item->setData(0, kItemDataRole, data);
    item->setData(0, kImageIndexRole, imageIndex);
    const QIcon icon = ImageList::shared().icon(imageIndex);
    if (!icon.isNull())
        item->setIcon(0, icon);
    const QVariant align = list->property("tarselColumnAlignment");
    for (int i = 0; i < strings.size(); ++i) {
        item->setText(i, strings.at(i));
        if (align.isValid())
            item->setTextAlignment(i, Qt::Alignment(align.toInt()));
    }
    return item;
}

QTreeWidgetItem *AddTreeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                             const QVariant &data, int imageIndex)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, caption);
    node->setData(0, kItemDataRole, data);
    node->setData(0, kImageIndexRole, imageIndex);
    const QIcon icon = ImageList::shared().icon(imageIndex);
    if (!icon.isNull())
        node->setIcon(0, icon);
    return node;
}
