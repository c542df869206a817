#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One column of a stored list layout (a ReportTitle row of a layout class).
struct LayoutColumn {
    QString caption;
    int width = 0; // 0: the column that takes the remaining width
};

// The columns of a layout class, in table order, read through the shared query (errors reach the caller).
QList<LayoutColumn> ReadLayout(int cls);

// Stored widths are pixels at the design font (CJK glyphs 12 pixels wide); scale is the current
// font's size against it (1 or more), and least[i], where given, the narrowest column i may be (its
// caption). Each width becomes the larger of the two; then the last zero-width column gets what is
// left of availableWidth (less 23 pixels for the scroll bar and frame), or 200 pixels when nothing
// is left. Returns the index of that column, or -1.
qsizetype FitLayoutWidths(QList<LayoutColumn> &columns, int availableWidth, double scale = 1.0,
                          const QList<int> &least = {});

// One HTML table row with the captions of the class's layout. Safe from worker threads.
QString TitleRowHtml(int cls);

// The stock pools' names in pool order. Safe from worker threads.
QStringList ReadPoolNames();

// Class number of the stock-pool list rows.
constexpr int kPoolNamesClass = 18;
