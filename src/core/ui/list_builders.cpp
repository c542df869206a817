/*
 * Builds rows in QTreeWidgets from stored column layouts and the shared image list.
 * SetupListColumns has to run before rows are added: it reads the layout, sizes the columns, and
 * leaves the chosen alignment and fill column as properties on the list. AddListRow reads those
 * properties back for every row it appends. Tree nodes only carry a caption, data, a picture index
 * and an icon.
 */
#include "list_builders.h"

#include "image_list.h"
#include "list_layout.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeWidget>

#include <algorithm>

double LayoutScale(const QWidget *w)
{
    constexpr double kDesignGlyphWidth = 12.0;
    // The font's advance for a reference glyph over the 12-pixel design width, never below 1. A
    // glyph drawn 15 pixels wide gives 1.25; one drawn 10 wide gives 1.
    return std::max(1.0, QFontMetricsF(w->font()).horizontalAdvance(QChar(0x4E2D)) / kDesignGlyphWidth);
}

int HeaderLeastWidth(const QHeaderView *header, const QString &text)
{
    // What the style keeps around a caption: a wide section less the room its label gets.
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.state |= QStyle::State_Horizontal;
    // The probe is 1000 pixels wide so the label area is not squeezed. Its height is at least one
    // text line plus 6.
    opt.rect = QRect(0, 0, 1000, std::max(header->height(), header->fontMetrics().height() + 6));
    opt.text = text;
    const int label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header).width();
    // Text width plus the style's margins. For example, a label of 980 inside the 1000-pixel probe
    // adds 20 pixels.
    return header->fontMetrics().horizontalAdvance(text) + (opt.rect.width() - label);
}

void SetupListColumns(QTreeWidget *list, int cls, int alignment, int availableWidth)
{
    list->clear();
    list->setColumnCount(0);
    list->setRootIsDecorated(false);
    QList<LayoutColumn> columns = ReadLayout(cls);
    QList<int> least;
    for (const LayoutColumn &c : columns)
        least.append(HeaderLeastWidth(list->header(), c.caption));
    // least holds each caption's minimum width in column order. FitLayoutWidths sets the widths
    // and returns the index of the column that takes the rest.
    const qsizetype fill = FitLayoutWidths(columns, availableWidth, LayoutScale(list), least);
    list->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const LayoutColumn &c : columns)
        captions.append(c.caption);
    list->setHeaderLabels(captions);
    const Qt::Alignment align = (alignment == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (int i = 0; i < columns.size(); ++i) {
        list->setColumnWidth(i, columns[i].width);
        list->headerItem()->setTextAlignment(i, i == fill ? Qt::AlignLeft | Qt::AlignVCenter : align);
    }
    // Kept on the list so AddListRow can align cells without being passed the setting.
    list->setProperty("tarselColumnAlignment", int(align));
    list->setProperty(kFillColumnProperty, int(fill));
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
    // The value is -1 when SetupListColumns never ran, so no cell counts as the fill column.
    const int fill =
        list->property(kFillColumnProperty).isValid() ? list->property(kFillColumnProperty).toInt() : -1;
    for (int i = 0; i < strings.size(); ++i) {
        item->setText(i, strings.at(i));
        // Without the alignment property, the item keeps its default alignment.
        if (align.isValid())
            item->setTextAlignment(i, i == fill ? Qt::AlignLeft | Qt::AlignVCenter
                                                : Qt::Alignment(align.toInt()));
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
