#pragma once

#include "table_text.h"

#include <QString>

#include <functional>

class QAbstractItemView;
class QWidget;

// Export of every list and chart, reached from their context menus without code in any panel.
//
// List views (QTreeView without root decoration, QTableView) get "导出CSV…" and "复制" (Ctrl+C)
// appended to whatever context menu their panel shows, or a menu of their own when the panel has
// none; chart views get "保存图片…". One application-wide event filter does it.

// Whether the widget is a list view or a chart view that the menus serve.
bool IsExportableList(const QWidget *w);
bool IsExportableChart(const QWidget *w);

// The view's visible columns in shown order, with every row (or only the selected ones) as shown.
ShownTable ShownTableOf(const QAbstractItemView *view, bool selectedOnly = false);

// Writes the list as CSV to path; false with *error set when the file cannot be written.
bool ExportListCsv(const QAbstractItemView *view, const QString &path, QString *error = nullptr);
// Puts the selected rows on the clipboard as tab-separated text; false when none is selected.
bool CopySelectedRows(const QAbstractItemView *view);
// Saves what the chart view shows as PNG at the screen's pixel ratio.
bool SaveChartImage(QWidget *chart, const QString &path, QString *error = nullptr);

// Asks where to save (caption, suggested path, filter); empty when the user cancels. Tests replace it.
using SavePathAsker = std::function<QString(QWidget *parent, const QString &caption, const QString &suggested,
                                            const QString &filter)>;
SavePathAsker &ExportSavePathAsker();

// Installs the filter on the application once; later calls do nothing.
void InstallExportMenus();
