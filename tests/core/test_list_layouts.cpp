/*
 * Checks the list-layout helpers against a store created in a temporary folder: fitting column
 * widths, building tree-widget columns from ReportTitle rows of one class, adding list rows and
 * tree nodes, title-row HTML and the pool names. initTestCase opens the store, points the global
 * MyDm at it, removes the stored pool rows and inserts a fixed set of ReportTitle rows. Every
 * later test reads those rows, so they depend on it having run first. fitLayoutWidths is
 * data-driven: each row of its table goes through FitLayoutWidths once.
 */
#include "list_builders.h"
#include "list_layout.h"
#include "store.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class TestListLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fitLayoutWidths_data();
    void fitLayoutWidths();
    void setupListColumns();
    void classWithoutRowsHasNoColumns();
    void addListRow();
    void addTreeNode();
    void titleRowAndPoolNames();

private:
    // Holds User.db for this run only, so each run starts from an empty store.
    QTemporaryDir m_dir;
    TMyDm m_dm;
};

using Widths = QList<int>;

void TestListLayouts::initTestCase()
{
    QString error;
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    // The helpers under test read ReportTitle through this global, so it has to point at the test
    // store before any of them runs.
    MyDm = &m_dm;
    // The store comes with the delivered pool list; these tests bring their own.
    QVERIFY(m_dm.ExecuteSql("DELETE FROM ReportTitle WHERE Class=?", {kPoolNamesClass}));
    // Each tuple is Name, Class, Width. Within one class, insertion order is column order: the
    // tests expect 代码 in column 0 and 价格 in column 2. A width of 0 marks the column that takes the
    // space left over.
    const QList<std::tuple<QString, int, int>> rows = {
        {"代码", 900, 60}, {"名称", 900, 0}, {"价格", 900, 80},  {"Caption \"quoted\"", 901, 50},
        {"池一", 18, 0},   {"池二", 18, 8},  {"日期", 902, 300}, {"说明", 902, 0},
    };
    for (const auto &[name, cls, width] : rows)
        QVERIFY(
            m_dm.ExecuteSql("INSERT INTO ReportTitle(Name,Class,Width) VALUES (?,?,?)", {name, cls, width}));
}

void TestListLayouts::fitLayoutWidths_data()
{
    // The table has these columns: stored widths, space available, font scale, least widths (one
    // per column, from the captions), expected widths, and the index of the filling column (-1 for
    // none).
    QTest::addColumn<Widths>("stored");
    QTest::addColumn<int>("available");
    QTest::addColumn<double>("scale");
    QTest::addColumn<Widths>("least");
    QTest::addColumn<Widths>("expected");
    QTest::addColumn<int>("fill");
    QTest::newRow("no zero column keeps widths")
        << Widths{60, 80} << 1000 << 1.0 << Widths{} << Widths{60, 80} << -1;
    // 500 - 60 - 80 = 360, and the filling column gets 23 less than that, so 337.
    QTest::newRow("zero column takes the rest")
        << Widths{60, 0, 80} << 500 << 1.0 << Widths{} << Widths{60, 337, 80} << 1;
    // 600 already exceeds 500, so there is nothing left and the filling column falls back to 200.
    QTest::newRow("too wide gives 200") << Widths{600, 0} << 500 << 1.0 << Widths{} << Widths{600, 200} << 1;
    // 477 + 23 = 500 leaves exactly 0, and 0 also gives the 200 fall-back.
    QTest::newRow("exactly nothing left gives 200")
        << Widths{477, 0} << 500 << 1.0 << Widths{} << Widths{477, 200} << 1;
    // Column 0 is also 0 but stays 0: only the last zero column fills, with 400 - 50 - 23 = 327.
    QTest::newRow("last zero column wins")
        << Widths{0, 50, 0} << 400 << 1.0 << Widths{} << Widths{0, 50, 327} << 2;
    // No columns gives no filling column, so -1.
    QTest::newRow("empty layout") << Widths{} << 400 << 1.0 << Widths{} << Widths{} << -1;
    // A larger font widens every stored width, and the filling column gets less.
    QTest::newRow("scaled to the font")
        << Widths{70, 0, 80} << 500 << 1.25 << Widths{} << Widths{88, 289, 100} << 1;
    // Scale only ever widens. In the row above, 70 × 1.25 = 87.5 becomes 88 and 80 × 1.25 = 100,
    // so the filling column gets 500 - 188 - 23 = 289. A scale of 0.8 leaves the widths as stored.
    QTest::newRow("a smaller font keeps widths")
        << Widths{70, 80} << 500 << 0.8 << Widths{} << Widths{70, 80} << -1;
    // A caption wider than its stored column widens it; the filling column never gets less than its own.
    QTest::newRow("caption widens its column")
        << Widths{40, 0, 80} << 300 << 1.0 << Widths{66, 30, 20} << Widths{66, 131, 80} << 1;
    // In the row above, column 0 grows from 40 to its caption's 66 and 80 stays because 20 is
    // smaller, so the filler gets 300 - 66 - 80 - 23 = 131. Here the remainder would give 200, but
    // the least width of 260 wins.
    QTest::newRow("filling column keeps its caption")
        << Widths{600, 0} << 500 << 1.0 << Widths{0, 260} << Widths{600, 260} << 1;
    // A zero column that is not the filler stays at 0 even though its least width is 40.
    QTest::newRow("hidden zero column stays hidden")
        << Widths{0, 50, 0} << 400 << 1.0 << Widths{40, 10, 10} << Widths{0, 50, 327} << 2;
}

// Columns get empty names and the stored widths. FitLayoutWidths changes their widths in place and
// returns the filling index, and the test checks both.
void TestListLayouts::fitLayoutWidths()
{
    QFETCH(Widths, stored);
    QFETCH(int, available);
    QFETCH(double, scale);
    QFETCH(Widths, least);
    QFETCH(Widths, expected);
    QFETCH(int, fill);
    QList<LayoutColumn> columns;
    for (int w : stored)
        columns.append({QString(), w});
    QCOMPARE(int(FitLayoutWidths(columns, available, scale, least)), fill);
    Widths result;
    for (const LayoutColumn &c : columns)
        result.append(c.width);
    QCOMPARE(result, expected);
}

void TestListLayouts::setupListColumns()
{
    QTreeWidget list;
    // A row added before setup shows that SetupListColumns clears the existing rows.
    AddListRow(&list, {"old"}, QVariant(), 0);
    // Class 900 holds 代码 60, 名称 0 and 价格 80, fitted into 500.
    SetupListColumns(&list, 900, 1, 500);
    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(list.columnCount(), 3);
    QCOMPARE(list.headerItem()->text(0), QString("代码"));
    QCOMPARE(list.headerItem()->text(2), QString("价格"));
    QCOMPARE(list.columnWidth(0), 60);
    // This is the same arithmetic as the fit table: 500 - (60 + 80) - 23 = 337.
    QCOMPARE(list.columnWidth(1), 500 - 140 - 23);
    QCOMPARE(list.columnWidth(2), 80);
    QVERIFY(list.headerItem()->textAlignment(0) & Qt::AlignRight);
    // The filling column starts at its left edge, its rows too: no band between it and column 0.
    QCOMPARE(list.property(kFillColumnProperty).toInt(), 1);
    QVERIFY(list.headerItem()->textAlignment(1) & Qt::AlignLeft);
    // A row added after setup takes the alignment of each column.
    const QTreeWidgetItem *row = AddListRow(&list, {"600000", "浦发银行", "10.00"}, QVariant(), 0);
    QVERIFY(row->textAlignment(1) & Qt::AlignLeft);
    QVERIFY(row->textAlignment(2) & Qt::AlignRight);

    // A caption wider than its stored width widens the column to show it whole.
    SetupListColumns(&list, 901, 0, 500);
    // Class 901 has a single column stored as 50 with a quoted caption. Its width must come out
    // wider than the caption measured in the header's font.
    const QString caption = list.headerItem()->text(0);
    QVERIFY2(list.columnWidth(0) > list.header()->fontMetrics().horizontalAdvance(caption),
             qPrintable(QString::number(list.columnWidth(0))));
    // Class 901 has no zero-width column, so the property holds -1.
    QCOMPARE(list.property(kFillColumnProperty).toInt(), -1);
}

void TestListLayouts::classWithoutRowsHasNoColumns()
{
    QTreeWidget list;
    SetupListColumns(&list, 900, 0, 500);
    // Class 999 has no rows. The columns left from class 900 must be removed rather than kept.
    SetupListColumns(&list, 999, 0, 500);
    QCOMPARE(list.columnCount(), 0);
}

void TestListLayouts::addListRow()
{
    QTreeWidget list;
    SetupListColumns(&list, 900, 0, 500);
    // With fewer texts than columns, the remaining cells are empty. 7 and 3 are stored under their
    // roles on column 0.
    QTreeWidgetItem *one = AddListRow(&list, {"600000"}, 7, 3);
    QCOMPARE(one->text(0), QString("600000"));
    QCOMPARE(one->text(1), QString());
    QCOMPARE(one->data(0, kItemDataRole).toInt(), 7);
    QCOMPARE(one->data(0, kImageIndexRole).toInt(), 3);
    QTreeWidgetItem *full = AddListRow(&list, {"000001", "平安银行", "10.00"}, QVariant(), 0);
    QCOMPARE(full->text(1), QString("平安银行"));
    QCOMPARE(full->text(2), QString("10.00"));
    QCOMPARE(list.topLevelItemCount(), 2);
}

void TestListLayouts::addTreeNode()
{
    QTreeWidget tree;
    // A null parent makes a top-level item, and the next call puts its child under it.
    QTreeWidgetItem *root = AddTreeNode(&tree, nullptr, "博客", 0, 12);
    QTreeWidgetItem *child = AddTreeNode(&tree, root, "feed", 5, 5);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(child->text(0), QString("feed"));
    QCOMPARE(child->data(0, kItemDataRole).toInt(), 5);
}

void TestListLayouts::titleRowAndPoolNames()
{
    // Cells come in insertion order.
    QCOMPARE(TitleRowHtml(902), QString("<TR><TD>日期</TD><TD>说明</TD></TR>"));
    // The caption's quotes come out unchanged.
    QCOMPARE(TitleRowHtml(901), QString("<TR><TD>Caption \"quoted\"</TD></TR>"));
    // A class without rows still gives the row tags.
    QCOMPARE(TitleRowHtml(999), QString("<TR></TR>"));
    // These are the two class-18 rows inserted by initTestCase, in insertion order.
    QCOMPARE(ReadPoolNames(), QStringList({"池一", "池二"}));
}

// QTEST_MAIN provides the application object that QTreeWidget needs.
QTEST_MAIN(TestListLayouts)
#include "test_list_layouts.moc"
