/*
 * Adds CSV export, copying and image saving to list and chart views through one application-wide
 * event filter. A right press or context-menu event starts a gesture, and endGesture is scheduled
 * for the next event-loop turn. If a panel's menu shows in between, menuShown appends the entries
 * to it; otherwise endGesture pops up a menu of its own. Entries read the view through
 * ShownTableOf, which turns visible columns and rows into text, and file paths come from the
 * replaceable ExportSavePathAsker.
 */
#include "view_export.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace
{

// Only tree and table views have a column header. Other views give null, so ShownTableOf returns
// an empty table for them.
QHeaderView *columnHeader(const QAbstractItemView *view)
{
    if (const auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->header();
    if (const auto *table = qobject_cast<const QTableView *>(view))
        return table->horizontalHeader();
    return nullptr;
}

// The scroll area whose viewport w is, or w itself.
QWidget *viewOf(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return nullptr;
    // Mouse events arrive at the viewport, while the exportable checks need the scroll area
    // itself.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w)
        return area;
    return w;
}

QString suggestedPath(const QString &extension)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    // The name carries the current time to the second, so exports made in different seconds get
    // different names.
    return dir + QStringLiteral("/tarsel-") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) + extension;
}

void reportFailure(QWidget *parent, const QString &error)
{
    QMessageBox::warning(parent, QStringLiteral("提示"), error);
}

// Adds the export entries to a panel's menu for the gesture under way, or shows them in a menu of
// their own when the panel offered none.
class ExportMenuFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // A right press records the target and position but never asks for a menu of its own;
            // only the ContextMenu event does that.
            if (static_cast<QMouseEvent *>(e)->button() == Qt::RightButton)
                beginGesture(watched, static_cast<QMouseEvent *>(e)->globalPosition().toPoint(), false);
            break;
        case QEvent::ContextMenu:
            beginGesture(watched, static_cast<QContextMenuEvent *>(e)->globalPos(), true);
            break;
        case QEvent::Show:
            // Every menu shown anywhere in the application passes through here.
            if (auto *menu = qobject_cast<QMenu *>(watched))
                menuShown(menu);
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // ShortcutOverride is accepted, so the copy key reaches the view as a key press and no
            // other shortcut takes it. The copy runs only on KeyPress, and both events are
            // consumed.
            if (static_cast<QKeyEvent *>(e)->matches(QKeySequence::Copy)) {
                auto *view = qobject_cast<QAbstractItemView *>(watched);
                if (view && IsExportableList(view)) {
                    e->accept();
                    if (e->type() == QEvent::KeyPress)
                        CopySelectedRows(view);
                    return true;
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void beginGesture(QObject *watched, QPoint globalPos, bool wantsMenu)
    {
        QWidget *view = viewOf(watched);
        // Views that are neither a list nor a chart leave any pending gesture untouched.
        if (!view || !(IsExportableList(view) || IsExportableChart(view)))
            return;
        // A press and the context-menu event it brings are one gesture.
        if (m_target != view || !m_pending) {
            m_target = view;
            m_menuSeen = false;
        }
        m_at = globalPos;
        m_wantsMenu = m_wantsMenu || wantsMenu;
        if (!m_pending) {
            m_pending = true;
            // A zero-delay timer lets a panel's own context-menu handling, which runs in the same
            // event turn, show its menu first.
            QTimer::singleShot(0, this, [this] { endGesture(); });
        }
    }

    void endGesture()
    {
        m_pending = false;
        QWidget *view = m_target;
        // A menu of its own appears only when a ContextMenu came, no panel menu took the entries,
        // and the view still exists.
        const bool own = m_wantsMenu && !m_menuSeen && view;
        m_wantsMenu = false;
        if (!own)
            return;
        auto *menu = new QMenu(view);
        menu->setProperty("tarselExportMenu", true);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        addEntries(menu, view);
        menu->popup(m_at);
    }

    void menuShown(QMenu *menu)
    {
        if (menu->property("tarselExportMenu").toBool())
            return;
        // Our entries from an earlier gesture stay in a panel's menu; shown now for something else
        // (a button's menu), they go.
        for (QAction *a : menu->actions()) {
            if (a->property("tarselExport").toBool()) {
                menu->removeAction(a);
                a->deleteLater();
            }
        }
        // Entries go only into the first top-level menu shown while a gesture is pending.
        if (!m_pending || m_menuSeen || !m_target)
            return;
        if (qobject_cast<QMenu *>(menu->parentWidget()))
            return; // a submenu
        m_menuSeen = true;
        addEntries(menu, m_target);
    }

    static void addEntries(QMenu *menu, QWidget *view)
    {
        const auto mark = [](QAction *a) {
            a->setProperty("tarselExport", true);
            return a;
        };
        if (!menu->actions().isEmpty())
            mark(menu->addSeparator());
        // The actions hold a QPointer, so a view destroyed while the menu is open makes them do
        // nothing.
        QPointer<QWidget> target(view);
        if (auto *list = qobject_cast<QAbstractItemView *>(view); list && IsExportableList(list)) {
            mark(menu->addAction(QStringLiteral("导出CSV…"), menu, [target] {
                auto *list = qobject_cast<QAbstractItemView *>(target.data());
                if (!list)
                    return;
                const QString path = ExportSavePathAsker()(list, QStringLiteral("导出CSV"),
                                                           suggestedPath(QStringLiteral(".csv")),
                                                           QStringLiteral("CSV 文件 (*.csv)"));
                QString error;
                // An empty path means the dialog was cancelled, so nothing is reported.
                if (!path.isEmpty() && !ExportListCsv(list, path, &error))
                    reportFailure(list, error);
            }));
            QAction *copy = mark(menu->addAction(QStringLiteral("复制"), menu, [target] {
                if (auto *list = qobject_cast<QAbstractItemView *>(target.data()))
                    CopySelectedRows(list);
            }));
            // Shows the shortcut in the menu. WidgetShortcut limits it to the menu; the filter's
            // KeyPress branch does the copying.
            copy->setShortcut(QKeySequence::Copy);
            copy->setShortcutContext(Qt::WidgetShortcut);
            // Disabled without a selection, since CopySelectedRows would copy nothing then.
            copy->setEnabled(list->selectionModel() && list->selectionModel()->hasSelection());
        } else {
            mark(menu->addAction(QStringLiteral("保存图片…"), menu, [target] {
                if (!target)
                    return;
                const QString path = ExportSavePathAsker()(target, QStringLiteral("保存图片"),
                                                           suggestedPath(QStringLiteral(".png")),
                                                           QStringLiteral("PNG 图片 (*.png)"));
                QString error;
                if (!path.isEmpty() && !SaveChartImage(target, path, &error))
                    reportFailure(target, error);
            }));
        }
    }

    // The view of the current or last gesture. As a QPointer, it reads null once the view is
    // destroyed.
    QPointer<QWidget> m_target;
    QPoint m_at;
    // m_pending: endGesture is still to run. m_menuSeen: a panel menu took the entries.
    // m_wantsMenu: a ContextMenu arrived in this gesture.
    bool m_pending = false;
    bool m_menuSeen = false;
    bool m_wantsMenu = false;
};

QStringList rowTexts(const QAbstractItemModel *model, const QModelIndex &parent, int row,
                     const QList<int> &columns)
{
    QStringList cells;
    cells.reserve(columns.size());
    for (int c : columns)
        cells.append(model->index(row, c, parent).data(Qt::DisplayRole).toString());
    return cells;
}

} // namespace

bool IsExportableList(const QWidget *w)
{
    // A tree with root decoration is a real tree and is not exported; one without it counts as a
    // list view.
    if (const auto *tree = qobject_cast<const QTreeView *>(w))
        return !tree->rootIsDecorated();
    return qobject_cast<const QTableView *>(w) != nullptr;
}

bool IsExportableChart(const QWidget *w)
{
    // Matched by class name through the meta-object.
    return w && w->inherits("QChartView");
}

ShownTable ShownTableOf(const QAbstractItemView *view, bool selectedOnly)
{
    ShownTable table;
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    const QHeaderView *header = columnHeader(view);
    if (!model || !header)
        return table;
    QList<int> columns;
    // Walks visual positions, so columns come out in the order the user sees after moving
    // sections. Hidden sections are left out.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical)) {
            columns.append(logical);
            table.header.append(model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
        }
    }
    const QModelIndex root = view->rootIndex();
    QList<int> rows;
    if (selectedOnly) {
        if (const QItemSelectionModel *selection = view->selectionModel()) {
            // selectedIndexes gives one index per selected cell, so a row can appear once per
            // column. The contains check keeps each row once, and only rows directly under the
            // root count.
            for (const QModelIndex &index : selection->selectedIndexes()) {
                if (index.parent() == root && !rows.contains(index.row()))
                    rows.append(index.row());
            }
        }
        // Sorted so copied rows keep list order rather than selection order.
        std::sort(rows.begin(), rows.end());
    } else {
        for (int r = 0; r < model->rowCount(root); ++r)
            rows.append(r);
    }
    const auto *tree = qobject_cast<const QTreeView *>(view);
    const auto *tableView = qobject_cast<const QTableView *>(view);
    for (int r : rows) {
        // A row the list hides is not shown, so it is not exported either.
        if ((tree && tree->isRowHidden(r, root)) || (tableView && tableView->isRowHidden(r)))
            continue;
        table.rows.append(rowTexts(model, root, r, columns));
    }
    return table;
}

bool ExportListCsv(const QAbstractItemView *view, const QString &path, QString *error)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    if (file.open(QIODevice::WriteOnly) && file.write(CsvDocument(ShownTableOf(view))) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("无法写入 %1：%2!").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

bool CopySelectedRows(const QAbstractItemView *view)
{
    const ShownTable table = ShownTableOf(view, true);
    // The clipboard is left as it was when no shown row is selected.
    if (table.rows.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(TabSeparatedRows(table.rows));
    return true;
}

bool SaveChartImage(QWidget *chart, const QString &path, QString *error)
{
    // grab() renders at the widget's device pixel ratio, so the file has the screen's sharpness.
    const QPixmap picture = chart->grab();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("无法写入 %1：%2!").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

SavePathAsker &ExportSavePathAsker()
{
    // A function-local static, so tests can assign a replacement through the returned reference.
    static SavePathAsker asker = [](QWidget *parent, const QString &caption, const QString &suggested,
                                    const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    };
    return asker;
}

void InstallExportMenus()
{
    // A QPointer, so once the filter is gone with its application, a later call can install a new
    // one.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    // Parented to qApp, which deletes it.
    installed = new ExportMenuFilter(qApp);
    qApp->installEventFilter(installed);
}
