#pragma once

#include <QStyledItemDelegate>

// Report-style list cells: each cell gets a light line on its right and bottom edge. Drawn by the
// delegate rather than the style sheet, so a selected row keeps its colours and stays readable.
class GridLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
