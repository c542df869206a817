#include "news_lists.h"

#include "grid_line_delegate.h"
#include "list_builders.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace
{
constexpr int kPictureSize = 48;
constexpr int kPictureCount = 5;
constexpr int kRowHeight = 17;

// Rows of one fixed height, as dense as the lists were laid out.
class NewsRowDelegate : public GridLineDelegate
{
public:
    using GridLineDelegate::GridLineDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = GridLineDelegate::sizeHint(option, index);
        // The designed height is at the design font; a larger font needs taller rows.
        const int scaled = option.widget ? int(kRowHeight * LayoutScale(option.widget)) : kRowHeight;
        size.setHeight(std::max(scaled, option.fontMetrics.height()));
        return size;
    }
};

} // namespace

void SetupNewsList(QTreeWidget *list)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(false);
    list->setItemDelegate(new NewsRowDelegate(list));
    list->setColumnCount(4);
    list->setHeaderLabels(
        {QStringLiteral("时间"), QStringLiteral("标题"), QStringLiteral("来源"), QString()});
    // 130 pixels, or wide enough for a whole time text in the program's font.
    const int timeWidth = list->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16;
    list->setColumnWidth(0, std::max(130, timeWidth));
    list->setColumnWidth(1, 400);
    list->setColumnWidth(2, 100);
    list->setColumnHidden(3, true);
    list->header()->setStretchLastSection(false);
    list->header()->setSortIndicator(0, Qt::DescendingOrder);
    SortNewsList(list);
}

void SortNewsList(QTreeWidget *list)
{
    list->setSortingEnabled(true);
    // Enabling the sort also shows the indicator and makes the header clickable: undo both.
    list->header()->setSortIndicatorShown(false);
    list->header()->setSectionsClickable(false);
}

QTreeWidgetItem *AddNewsRow(QTreeWidget *list, const QStringList &strings)
{
    // The shared helper, with no data and picture 0; these lists carry no pictures.
    QTreeWidgetItem *row = AddListRow(list, strings, QVariant(), 0);
    row->setIcon(0, QIcon());
    return row;
}

void SetupExpertList(QListWidget *list)
{
    list->setViewMode(QListView::ListMode);
    list->setIconSize(QSize(kPictureSize, kPictureSize));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSpacing(2);
}

QIcon ExpertPicture(int k)
{
    if (k < 0 || k >= kPictureCount)
        return QIcon();
    static const std::array<QColor, kPictureCount> colours = {
        QColor(0xC0, 0x39, 0x2B), QColor(0x29, 0x80, 0xB9), QColor(0x27, 0xAE, 0x60),
        QColor(0x8E, 0x44, 0xAD), QColor(0xD3, 0x54, 0x00)};
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours[size_t(k)].lighter(170));
    p.drawRoundedRect(QRectF(0.5, 0.5, kPictureSize - 1, kPictureSize - 1), 6, 6);
    // A head and shoulders.
    p.setBrush(colours[size_t(k)]);
    p.drawEllipse(QRectF(16, 8, 16, 16));
    QPainterPath body;
    body.moveTo(8, 46);
    body.cubicTo(8, 28, 40, 28, 40, 46);
    body.closeSubpath();
    p.drawPath(body);
    return QIcon(pixmap);
}
