/*
 * Drives the export helpers through real widgets under a QApplication. ShownTableOf reads a list's
 * visible rows and columns in header order, and ExportListCsv writes them as CSV. Ctrl+C copies
 * the selected rows, and InstallExportMenus adds export entries to list and chart context menus.
 * initTestCase installs the menus once and replaces ExportSavePathAsker, so no file dialog opens
 * and saves land in the temporary directory. Each test builds a fresh fixture list with makeList.
 */
#include "view_export.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class TestViewExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shownColumnsInShownOrder();
    void exportWritesCsvFile();
    void ctrlCCopiesSelectedRows();
    void listWithoutMenuGetsOne();
    void panelMenuGainsEntries();
    void treesAreLeftAlone();
    void chartSavesPngAtPixelRatio();

private:
    std::unique_ptr<QTreeWidget> makeList();
    QStringList menuTextsAfterContextMenu(QAbstractScrollArea *view);
    QTemporaryDir m_dir;
};

void TestViewExport::initTestCase()
{
    InstallExportMenus();
    // The replacement picks out.csv or out.png by whether the filter mentions csv, so saves
    // started from a menu land at known paths in m_dir.
    ExportSavePathAsker() = [this](QWidget *, const QString &, const QString &, const QString &filter) {
        return m_dir.filePath(filter.contains("csv") ? "out.csv" : "out.png");
    };
}

// Columns 代码 名称 价格 百分比, shown as 百分比 代码 价格 (名称 hidden, 百分比 moved first).
std::unique_ptr<QTreeWidget> TestViewExport::makeList()
{
    auto list = std::make_unique<QTreeWidget>();
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({"代码", "名称", "价格", "百分比"});
    new QTreeWidgetItem(list.get(), {"600000", "浦发银行", "10.05", "-0.99%"});
    // A comma and quotes in one cell, and a newline in the next row, exercise CSV quoting through
    // the export path.
    new QTreeWidgetItem(list.get(), {"000001", "平安, \"银行\"", "1,234.50", "0.00%"});
    new QTreeWidgetItem(list.get(), {"000002", "万科\nA", "8.10", "2.50%"});
    // Hiding logical column 1 and moving logical column 3 to visual place 0 make the shown order
    // differ from the model order.
    list->header()->setSectionHidden(1, true);
    list->header()->moveSection(3, 0);
    list->resize(400, 200);
    // Shown so that the view lays itself out and can take focus and context-menu events.
    list->show();
    return list;
}

void TestViewExport::shownColumnsInShownOrder()
{
    auto list = makeList();
    const ShownTable all = ShownTableOf(list.get());
    QCOMPARE(all.header, QStringList({"百分比", "代码", "价格"}));
    QCOMPARE(all.rows.size(), 3);
    // Rows follow the same visual column order as the header.
    QCOMPARE(all.rows.at(1), QStringList({"0.00%", "000001", "1,234.50"}));

    // Row 2 is selected before row 0 to check that output follows list order, not selection order.
    list->topLevelItem(2)->setSelected(true);
    list->topLevelItem(0)->setSelected(true);
    list->setRowHidden(1, QModelIndex(), true); // a filtered-out row is not shown, so not exported
    const ShownTable selected = ShownTableOf(list.get(), true);
    QCOMPARE(selected.rows, QList<QStringList>({{"-0.99%", "600000", "10.05"}, {"2.50%", "000002", "8.10"}}));
    // The hidden row also drops out when no selection filter is asked for.
    QCOMPARE(ShownTableOf(list.get()).rows.size(), 2);
}

void TestViewExport::exportWritesCsvFile()
{
    auto list = makeList();
    // Unhiding the column brings it back at its visual place, third in the header.
    list->header()->setSectionHidden(1, false);
    const QString path = m_dir.filePath("list.csv");
    QVERIFY(ExportListCsv(list.get(), path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(bytes.mid(3)),
             QStringLiteral("百分比,代码,名称,价格\r\n"
                            "-0.99%,600000,浦发银行,10.05\r\n"
                            "0.00%,000001,\"平安, \"\"银行\"\"\",\"1,234.50\"\r\n"
                            "2.50%,000002,\"万科\nA\",8.10\r\n"));

    QString error;
    // A path inside a directory that does not exist fails, and the error text names the file.
    QVERIFY(!ExportListCsv(list.get(), m_dir.filePath("missing/list.csv"), &error));
    QVERIFY(error.contains("list.csv"));
}

void TestViewExport::ctrlCCopiesSelectedRows()
{
    auto list = makeList();
    // The list needs focus for the key click to reach its copy shortcut.
    list->activateWindow();
    list->setFocus();
    // A known text goes in first, so a Ctrl+C that copies nothing shows as an unchanged clipboard.
    QGuiApplication::clipboard()->setText("before");
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("before")); // nothing selected

    list->topLevelItem(1)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    QTest::keyClick(list.get(), Qt::Key_C, Qt::ControlModifier);
    // Copied rows use the shown columns, joined by tabs and \n.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("0.00%\t000001\t1,234.50\n2.50%\t000002\t8.10"));
}

// Sends a mouse context-menu event to the view's viewport and returns the texts of the menu that
// pops up (closed again), or nothing.
QStringList TestViewExport::menuTextsAfterContextMenu(QAbstractScrollArea *view)
{
    const QPoint at(10, 10);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &e);
    // Processing events lets the popped-up menu become the active popup.
    QCoreApplication::processEvents();
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
}

void TestViewExport::listWithoutMenuGetsOne()
{
    auto list = makeList();
    // A list with no menu of its own gets one holding the two export entries, left open for the
    // steps below.
    QCOMPARE(menuTextsAfterContextMenu(list.get()), QStringList({"导出CSV…", "复制"}));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QFile::remove(m_dir.filePath("out.csv"));
    // Triggering the export writes to out.csv through the replaced asker; the file is removed
    // first so a stale one cannot pass.
    menu->actions().first()->trigger();
    menu->close();
    QFile file(m_dir.filePath("out.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The export from the menu uses only the shown columns and leaves the hidden one out.
    QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF百分比,代码,价格\r\n"));
}

void TestViewExport::panelMenuGainsEntries()
{
    auto list = makeList();
    QMenu panelMenu;
    panelMenu.addAction("删除");
    // With a custom context menu the list emits a signal and the panel pops up its own menu, and
    // the export entries must be added to that menu.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list.get(), &QWidget::customContextMenuRequested, &panelMenu,
            [&](const QPoint &pos) { panelMenu.popup(list->viewport()->mapToGlobal(pos)); });
    QCOMPARE(menuTextsAfterContextMenu(list.get()), QStringList({"删除", "-", "导出CSV…", "复制"}));
    panelMenu.close();
    // Asked again, the entries are there once, not twice.
    QCOMPARE(menuTextsAfterContextMenu(list.get()), QStringList({"删除", "-", "导出CSV…", "复制"}));
    panelMenu.close();
    // Processing events lets the menu close fully before it is shown again.
    QCoreApplication::processEvents();
    // The same menu shown for something else (a button) has only the panel's entries.
    panelMenu.popup(QPoint(0, 0));
    // Shown for something other than the list, the menu has only the panel's own action.
    QCOMPARE(panelMenu.actions().size(), 1);
    panelMenu.close();
}

void TestViewExport::treesAreLeftAlone()
{
    QTreeWidget tree;
    tree.setHeaderLabels({"名称"});
    new QTreeWidgetItem(&tree, {"文件夹"});
    tree.show();
    // A plain tree widget is not an exportable list and gets no context menu.
    QVERIFY(!IsExportableList(&tree));
    QCOMPARE(menuTextsAfterContextMenu(&tree), QStringList());
}

void TestViewExport::chartSavesPngAtPixelRatio()
{
    auto *series = new QLineSeries;
    series->append(0, 1);
    series->append(1, 3);
    auto *chart = new QChart;
    chart->addSeries(series);
    QChartView view(chart);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.devicePixelRatioF(), 2.0); // main() runs the test at scale 2

    const QString path = m_dir.filePath("chart.png");
    QVERIFY(SaveChartImage(&view, path));
    QImage image(path);
    // The saved picture is in device pixels: 300×200 at ratio 2 gives 600×400.
    QCOMPARE(image.size(), QSize(600, 400));

    // A chart view gets a single save-picture entry.
    QCOMPARE(menuTextsAfterContextMenu(&view), QStringList({"保存图片…"}));
    if (QWidget *menu = QApplication::activePopupWidget())
        menu->close();
}

int main(int argc, char *argv[])
{
    // A screen at twice the pixel density, so that the chart picture shows it follows the screen.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestViewExport test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_view_export.moc"
