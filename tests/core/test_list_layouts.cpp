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
    QTemporaryDir m_dir;
    TMyDm m_dm;
};

using Widths = QList<int>;

void TestListLayouts::initTestCase()
{
    QString error;
    QVERIFY2(m_dm.Open(m_dir.filePath("User.db"), "tsl", &error), qPrintable(error));
    MyDm = &m_dm;
    // The store comes with the delivered pool list; these tests bring their own.
    QVERIFY(m_dm.ExecuteSql("DELETE FROM ReportTitle WHERE Class=?", {kPoolNamesClass}));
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
    QTest::addColumn<Widths>("stored");
    QTest::addColumn<int>("available");
    QTest::addColumn<Widths>("expected");
    QTest::newRow("no zero column keeps widths") << Widths{60, 80} << 1000 << Widths{60, 80};
    QTest::newRow("zero column takes the rest") << Widths{60, 0, 80} << 500 << Widths{60, 337, 80};
    QTest::newRow("too wide gives 200") << Widths{600, 0} << 500 << Widths{600, 200};
    QTest::newRow("exactly nothing left gives 200") << Widths{477, 0} << 500 << Widths{477, 200};
    QTest::newRow("last zero column wins") << Widths{0, 50, 0} << 400 << Widths{0, 50, 327};
    QTest::newRow("empty layout") << Widths{} << 400 << Widths{};
}

void TestListLayouts::fitLayoutWidths()
{
    QFETCH(Widths, stored);
    QFETCH(int, available);
    QFETCH(Widths, expected);
    QList<LayoutColumn> columns;
    for (int w : stored)
        columns.append({QString(), w});
    FitLayoutWidths(columns, available);
    Widths result;
    for (const LayoutColumn &c : columns)
        result.append(c.width);
    QCOMPARE(result, expected);
}

void TestListLayouts::setupListColumns()
{
    QTreeWidget list;
    AddListRow(&list, {"old"}, QVariant(), 0);
    SetupListColumns(&list, 900, 1, 500);
    QCOMPARE(list.topLevelItemCount(), 0);
    QCOMPARE(list.columnCount(), 3);
    QCOMPARE(list.headerItem()->text(0), QString("代码"));
    QCOMPARE(list.headerItem()->text(2), QString("价格"));
    QCOMPARE(list.columnWidth(0), 60);
    QCOMPARE(list.columnWidth(1), 500 - 140 - 23);
    QCOMPARE(list.columnWidth(2), 80);
    QVERIFY(list.headerItem()->textAlignment(0) & Qt::AlignRight);
}

void TestListLayouts::classWithoutRowsHasNoColumns()
{
    QTreeWidget list;
    SetupListColumns(&list, 900, 0, 500);
    SetupListColumns(&list, 999, 0, 500);
    QCOMPARE(list.columnCount(), 0);
}

void TestListLayouts::addListRow()
{
    QTreeWidget list;
    SetupListColumns(&list, 900, 0, 500);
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
    QTreeWidgetItem *root = AddTreeNode(&tree, nullptr, "博客", 0, 12);
    QTreeWidgetItem *child = AddTreeNode(&tree, root, "feed", 5, 5);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(child->text(0), QString("feed"));
    QCOMPARE(child->data(0, kItemDataRole).toInt(), 5);
}

void TestListLayouts::titleRowAndPoolNames()
{
    QCOMPARE(TitleRowHtml(902), QString("<TR><TD>日期</TD><TD>说明</TD></TR>"));
    QCOMPARE(TitleRowHtml(901), QString("<TR><TD>Caption \"quoted\"</TD></TR>"));
    QCOMPARE(TitleRowHtml(999), QString("<TR></TR>"));
    QCOMPARE(ReadPoolNames(), QStringList({"池一", "池二"}));
}

QTEST_MAIN(TestListLayouts)
#include "test_list_layouts.moc"
