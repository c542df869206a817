// The one line a panel shows when every source of a request failed, and its link.
#include "shell.h"
#include "source_failure_line.h"

#include <QTreeWidget>
#include <QtTest>

class TestSourceFailureLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void saysWhichServicesFailedAndOpensTheHealthWindow();
    void lineOverAListIsAsHighAsItsText();
};

void TestSourceFailureLine::saysWhichServicesFailedAndOpensTheHealthWindow()
{
    QWidget window;
    auto *line = new TSourceFailureLine(&window);
    window.show();
    QVERIFY(!line->isVisible());

    line->ShowFailures({{"eastmoney", "HTTP 403"}, {"netease", "连接失败"}, {"<b>x</b>", ""}});
    QVERIFY(line->isVisible());
    QCOMPARE(line->PlainText(),
             QStringLiteral("数据源无响应: eastmoney (HTTP 403), netease (连接失败), <b>x</b>"));
    // A service's text is shown as text, never as markup; the only link is ours.
    QVERIFY(line->text().contains(QLatin1String("&lt;b&gt;x&lt;/b&gt;")));
    QCOMPARE(line->text().count(QLatin1String("<a ")), 1);

    QWidget *openedOver = nullptr;
    Shell().showSourceHealth = [&openedOver](QWidget *parent) { openedOver = parent; };
    Q_EMIT line->linkActivated(QStringLiteral("health"));
    QCOMPARE(openedOver, &window);
    Shell().showSourceHealth = nullptr;
    Q_EMIT line->linkActivated(QStringLiteral("health")); // no window to open: nothing happens

    line->Clear();
    QVERIFY(!line->isVisible());
    QCOMPARE(line->PlainText(), QString());
}

void TestSourceFailureLine::lineOverAListIsAsHighAsItsText()
{
    // Made while empty, then given text in a larger font: the height it had must not cut the text.
    QTreeWidget list;
    list.resize(300, 200);
    QFont font = list.font();
    font.setPixelSize(20);
    list.setFont(font);
    TSourceFailureLine *line = TSourceFailureLine::OverList(&list);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    line->ShowEmpty();
    QVERIFY(line->height() >= line->heightForWidth(line->width()));
    QCOMPARE(line->width(), list.viewport()->width());
    // A longer text that wraps at this width gets the lines it needs.
    line->ShowFailures({{"eastmoney", "HTTP 403"}, {"netease", "连接失败"}, {"tencent", "连接超时"}});
    QVERIFY(line->height() >= line->heightForWidth(line->width()));
}

QTEST_MAIN(TestSourceFailureLine)
#include "test_source_failure_line.moc"
