// The BBD charts panel: what its messages draw, its read-outs under the pointer, and the whole
// tab inside the main window fed by its workers from the fixture server.
#include "bbd_chart_view.h"
#include "bbd_panel.h"
#include "bbd_test_support.h"
#include "bbd_time_axis.h"
#include "frame_bbd.h"
#include "legend_checks.h"
#include "main_window.h"
#include "records.h"
#include "sh_index_thread.h"
#include "shell.h"
#include "velbor_thread.h"
#include "worker_registry.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

using namespace bbd_test;

namespace
{

// Drives TFrameBBD, the panel of intraday and history BBD charts, by posting the same messages its
// workers post, then reading its series, axes, titles and read-outs once the event loop has
// delivered them. post wraps one TChartPoint (value, text, index) in a message, and postDay sends
// a full day of 242 index minutes and 242 BBD points. viewPointOf turns a chart value into a
// pointer position in the view, and settle lets layout catch up first. The last two tests run real
// workers against the fixture server: the index worker alone, then the whole tab inside
// TFormTarsel.
void post(QObject *to, int message, int wParam, double value = 0, const QString &text = QString(),
          int index = 0)
{
    auto p = std::make_unique<TChartPoint>();
    p->Value = value;
    p->Text = text;
    // Index gives the x position, the minute or day, at which the panel places the value.
    p->Index = index;
    PostMessage(to, message, wParam, std::move(p));
}

void postDay(TFrameBBD *f)
{
    // The index rises 0.5 a minute from 2000, so minute 241 reaches 2120.5.
    for (int i = 0; i < 242; ++i)
        post(f, WM_BBD_INDEX, 0, 2000 + i * 0.5, QString(), i);
    post(f, WM_BBD_INDEX, 0, 2002.75, QString(), 5); // a later value of minute 5 replaces the first
    PostMessage(f, WM_BBD_INDEX, 1);
    for (int i = 0; i < 242; ++i)
        post(f, WM_BBD_DATA, 3, i / 100.0 - 1, QStringLiteral("%1.000").arg(i), i);
    PostMessage(f, WM_BBD_DATA, 1);
}

// The view point over day or minute x of the series' axis, halfway up the plot.
QPoint viewPointOf(TFrameBBD *f, TBbdChartView *view, QChart *chart, QAbstractSeries *s, QPointF value)
{
    Q_UNUSED(f);
    // The value is mapped through the series' own axes, so x means a minute or a day on that
    // series.
    QPointF at = chart->mapToPosition(value, s);
    at.setY(chart->plotArea().center().y());
    // Chart coordinates go to scene and then to view coordinates, which is what QTest mouse events
    // on the viewport expect.
    return view->mapFromScene(chart->mapToScene(at));
}

// Lets the charts draw and lay out what arrived (new axis ranges move the plot area).
void settle()
{
    // Delivers the posted messages before the short wait gives layout a turn.
    QCoreApplication::processEvents();
    QTest::qWait(30);
}

} // namespace

class TestFrameBbd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void messagesDraw();
    void clearEmptiesBbdLineAndPublishesCount();
    void markers();
    void historyBarsAndLines();
    void livingNamesAndGaps();
    void intradayReadoutFollowsPointer();
    void historyReadoutInTitle();
    void historyLegendRefitsAndDatesFit();
    void indexLineStartsAgainOnANewDay();
    void tabInMainWindow();

private:
    FixtureServer m_srv;
};

void TestFrameBbd::initTestCase()
{
    // Static, so the directory outlives initTestCase and lasts the whole run. XDG_DATA_HOME sends
    // Qt's data locations there.
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QVERIFY(m_srv.start());
    useServer(m_srv); // nothing routed: the panel's own workers find nothing here
}

void TestFrameBbd::messagesDraw()
{
    TFrameBBD f;
    f.PrepareIntradayChart();
    // Until data arrives, the intraday chart shows its waiting title.
    QCOMPARE(f.Chart1.chart->title(), QString("请稍等..."));
    postDay(&f);
    auto title =
        std::make_unique<TShortTextRecord>(QStringLiteral("<font color=red>上证A股</font> BBD <b>1.23</b>"));
    // A title carrying HTML tags; the chart keeps only its plain text, as the compare below shows.
    PostMessage(&f, WM_BBD_DATA, 2, std::move(title));
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart1.Series2->count(), 242);
    // Minute 5 holds the later 2002.75, not the 2002.5 posted first.
    QCOMPARE(f.Chart1.Series2->at(5).y(), 2002.75);
    QCOMPARE(f.Chart1.Series3->count(), 242);
    // The index spans 2000 to 2120.5, and the axis leaves room on both sides: 1999 to 2121.
    QCOMPARE(f.Chart1.right->min(), 1999.0);
    QCOMPARE(f.Chart1.right->max(), 2121.0);
    QCOMPARE(f.Chart1.left->min(), -2.0); // trunc(-1) - 1
    QCOMPARE(f.Chart1.left->max(), 2.0);  // trunc(1.41) + 1
    QCOMPARE(f.Chart1.chart->title(), QString("上证A股 BBD 1.23"));
    // BbdLinePoints is an atomic counter that tracks how many points the BBD line holds.
    QCOMPARE(f.BbdLinePoints()->load(), 242);
}

void TestFrameBbd::clearEmptiesBbdLineAndPublishesCount()
{
    TFrameBBD f;
    postDay(&f);
    QCoreApplication::processEvents();
    // WM_BBD_DATA 9 empties the BBD line. The next point starts it again at one, and the counter
    // follows.
    PostMessage(&f, WM_BBD_DATA, 9);
    post(&f, WM_BBD_DATA, 3, 0.5, "1.000", 0);
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart1.Series3->count(), 1);
    QCOMPARE(f.BbdLinePoints()->load(), 1);
    QCOMPARE(f.Chart1.Series2->count(), 242); // the index line is never cleared
}

void TestFrameBbd::markers()
{
    TFrameBBD f;
    // Markers posted before any index point: the kind-5 marker still appears once the day arrives.
    // The 12:00 one on Series6 gives no point.
    post(&f, WM_BBD_DATA, 5, 0, "13:00");
    post(&f, WM_BBD_DATA, 6, 0, "12:00");
    postDay(&f);
    post(&f, WM_BBD_DATA, 8, 0, "14:12");
    post(&f, WM_BBD_DATA, 8, 0, "14:12");
    post(&f, WM_BBD_DATA, 0, 0, "10:00"); // no kind
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart1.Series5->count(), 1);
    // 13:00 maps to minute 121 and takes the index value there: 2000 + 121 × 0.5 = 2060.5.
    QCOMPARE(f.Chart1.Series5->at(0), QPointF(121, 2060.5));
    QCOMPARE(f.Chart1.Series6->count(), 0);
    QCOMPARE(f.Chart1.Series7->count(), 0);
    // The two identical 14:12 markers leave a single point.
    QCOMPARE(f.Chart1.Series8->count(), 1);
}

void TestFrameBbd::historyBarsAndLines()
{
    TFrameBBD f;
    const QList<double> net = {0, 0.001, -0.5, 2};
    for (int j = 0; j < net.size(); ++j) {
        // Kind 1 is the net bar, kind 2 the date text, kinds 3 to 6 the lines, with values k × 10
        // + j.
        post(&f, WM_BBD_HISTORY, 1, net[j], QString(), j);
        post(&f, WM_BBD_HISTORY, 2, 0, QStringLiteral("2012120%1").arg(j + 1), j);
        for (int k = 3; k <= 6; ++k)
            post(&f, WM_BBD_HISTORY, k, k * 10 + j, QString(), j);
    }
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart2.bars->count(), 4);
    QVERIFY(!f.Chart2.bars->isBarSelected(0)); // 0: green
    QVERIFY(f.Chart2.bars->isBarSelected(1));  // 0.001: red
    QVERIFY(!f.Chart2.bars->isBarSelected(2));
    QVERIFY(f.Chart2.bars->isBarSelected(3));
    for (int k = 2; k <= 6; ++k)
        QCOMPARE(f.Chart2.Line(k)->count(), 4);
    // Series10 is the zero line, one point per day at y 0.
    QCOMPARE(f.Chart2.Series10->at(2), QPointF(2, 0));
    // Read again (after the close), the history replaces what was drawn.
    PostMessage(&f, WM_BBD_HISTORY, 0);
    for (int j = 0; j < 3; ++j)
        post(&f, WM_BBD_HISTORY, 1, 1, QString(), j);
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart2.bars->count(), 3);
    QVERIFY(f.Chart2.bars->isBarSelected(0));
    QCOMPARE(f.Chart2.Line(6)->count(), 0);
    // Shown at start: bars, zero line and ten-day line; the others wait for their legend entry.
    QVERIFY(f.Chart2.Series13->isVisible());
    QVERIFY(!f.Chart2.Series11->isVisible() && !f.Chart2.Series12->isVisible() &&
            !f.Chart2.Series14->isVisible());
}

void TestFrameBbd::livingNamesAndGaps()
{
    TFrameBBD f;
    // The living source names the BBD line. The unit inside the brackets becomes the left axis
    // title.
    PostMessage(&f, WM_BBD_DATA, 10, std::make_unique<TShortTextRecord>(QStringLiteral("主力净流入(亿元)")));
    // Day 1 has no value: no bar stands there and the bars after it keep their days.
    post(&f, WM_BBD_HISTORY, 1, 1.5, QString(), 0);
    // Day 1 gets no kind-1 point. Its bar stands at 0 and is not selected, unlike a positive
    // value.
    post(&f, WM_BBD_HISTORY, 1, -2, QString(), 2);
    for (int j = 0; j < 3; ++j)
        post(&f, WM_BBD_HISTORY, 2, 0, QStringLiteral("2024010%1").arg(j + 2), j);
    post(&f, WM_BBD_HISTORY, 6, 3000, QString(), 0);
    // Kind 7 carries the names, split by '|'. The first labels the bars, later ones become legend
    // entries, and the chart title is built from the last and the first.
    PostMessage(&f, WM_BBD_HISTORY, 7,
                std::make_unique<TShortTextRecord>(QStringLiteral(
                    "主力净流入(亿元)|三日均值|五日均值|十日均值|上证指数")));
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart1.Series3->name(), QString("主力净流入(亿元)"));
    QCOMPARE(f.Chart1.left->titleText(), QString("亿元"));
    QCOMPARE(f.Chart2.bars->count(), 3);
    QCOMPARE(f.Chart2.bars->at(1), 0.0);
    QCOMPARE(f.Chart2.bars->at(2), -2.0);
    QVERIFY(f.Chart2.bars->isBarSelected(0) && !f.Chart2.bars->isBarSelected(1));
    QCOMPARE(f.Chart2.bars->label(), QString("主力净流入(亿元)"));
    QVERIFY(f.Legend2->Entry(QStringLiteral("三日均值")));
    QCOMPARE(f.Chart2.chart->title(), QString("上证指数历史主力净流入(亿元)"));
    // Once names have come from the living source, a missing value reads "-". Values are shown
    // with two decimals, as -2.00 below.
    QCOMPARE(*f.History().TitleAt(1),
             QString("时间：2024-01-03 主力净流入:- 三日：- 五日：- 十日：- 指数：-"));
    QCOMPARE(*f.History().TitleAt(2),
             QString("时间：2024-01-04 主力净流入:-2.00 三日：- 五日：- 十日：- 指数：-"));
}

void TestFrameBbd::intradayReadoutFollowsPointer()
{
    TFrameBBD f;
    f.resize(900, 700);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    TBbdChartView *view = f.Chart1View;
    // Taken before any point exists, when the axes still have their empty ranges.
    const QPoint at10 = viewPointOf(&f, view, f.Chart1.chart, f.Chart1.Series2, QPointF(10, 2000));
    // Before any point there is nothing under the pointer.
    QTest::mouseMove(view->viewport(), at10);
    QVERIFY(view->ReadoutLines().isEmpty());

    postDay(&f);
    settle();
    const QPoint at121 = viewPointOf(&f, view, f.Chart1.chart, f.Chart1.Series2, QPointF(121, 2000));
    QTest::mouseMove(view->viewport(), at121);
    const QPoint at130 = viewPointOf(&f, view, f.Chart1.chart, f.Chart1.Series2, QPointF(130, 2000));
    QTest::mouseMove(view->viewport(), at130);
    // Minute 130 gives BBD 130/100 − 1 = 0.300 with text "130.000", time 13:09, and index 2000 +
    // 130 × 0.5 = 2065.00.
    QCOMPARE(view->ReadoutLines(), QStringList({"净差:  0.300 净额: 130.000", "时间:  13:09 指数: 2065.00"}));
    // The read-out is drawn 15 pixels to the right of the pointer.
    QCOMPARE(view->ReadoutPoint(), at130 + QPoint(15, 0));

    QEvent leave(QEvent::Leave);
    // Leaving the view clears the read-out.
    QCoreApplication::sendEvent(view, &leave);
    QVERIFY(view->ReadoutLines().isEmpty());
}

void TestFrameBbd::historyReadoutInTitle()
{
    TFrameBBD f;
    f.resize(900, 700);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // 110 days. Dates are "2012" plus j + 1000, so day 0 is "20121000"; net is 1 + j and the index
    // is 2100 + j.
    for (int j = 0; j < 110; ++j) {
        post(&f, WM_BBD_HISTORY, 1, 1 + j, QString(), j);
        post(&f, WM_BBD_HISTORY, 2, 0, QStringLiteral("2012%1").arg(j + 1000), j);
        post(&f, WM_BBD_HISTORY, 6, 2100 + j, QString(), j);
    }
    settle();
    TBbdChartView *view = f.Chart2View;
    QTest::mouseMove(view->viewport(),
                     viewPointOf(&f, view, f.Chart2.chart, f.Chart2.Series10, QPointF(0, 0)));
    // Lines never posted read 0.000 here, not "-", because no living names were sent.
    QCOMPARE(f.Chart2.chart->title(),
             QString("时间：2012-10-00 净差:1.000 三日：0.000 五日：0.000 十日：0.000 指数：2100.00"));
    QTest::mouseMove(view->viewport(),
                     viewPointOf(&f, view, f.Chart2.chart, f.Chart2.Series10, QPointF(7, 0)));
    QCOMPARE(f.Chart2.chart->title(),
             QString("时间：2012-10-07 净差:8.000 三日：0.000 五日：0.000 十日：0.000 指数：2107.00"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view, &leave);
    // On leaving, the title returns to the chart's default title.
    QCOMPARE(f.Chart2.chart->title(), QString("上证A股历史BBD走势"));
}

void TestFrameBbd::historyLegendRefitsAndDatesFit()
{
    TFrameBBD f;
    f.resize(900, 700);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (int j = 0; j < 110; ++j) {
        // Net stays near 1 to 2.09 and the five-day line below 1.1, while the three-day line runs
        // 50 to 159. Only that line can push the left axis past 10.
        post(&f, WM_BBD_HISTORY, 1, 1 + j * 0.01, QString(), j);
        post(&f, WM_BBD_HISTORY, 2, 0, QStringLiteral("2012%1").arg(j + 1000), j);
        post(&f, WM_BBD_HISTORY, 3, 50 + j, QString(), j); // three-day line, far above the rest
        post(&f, WM_BBD_HISTORY, 5, j * 0.01, QString(), j);
        post(&f, WM_BBD_HISTORY, 6, 2100 + j, QString(), j);
    }
    settle();

    // The hidden three-day line takes no part in the range; its box brings it in and out.
    QCheckBox *three = f.Legend2->Entry(QStringLiteral("三日BBD"));
    QVERIFY(three && !three->isChecked());
    QVERIFY2(f.Chart2.left->max() < 10, qPrintable(QString::number(f.Chart2.left->max())));
    three->click();
    QVERIFY(f.Chart2.Series11->isVisible());
    // Showing it stretches the axis to at least its top value, 50 + 109 = 159.
    QVERIFY(f.Chart2.left->max() >= 159);
    three->click();
    QVERIFY(!f.Chart2.Series11->isVisible());
    QVERIFY(f.Chart2.left->max() < 10);
    // The index scale shows with the index line only.
    QVERIFY(!f.Chart2.right->isVisible());
    f.Legend2->Entry(QStringLiteral("上证指数"))->click();
    QVERIFY(f.Chart2.right->isVisible());
    QVERIFY(f.Chart2.right->min() <= 2100 && f.Chart2.right->max() >= 2209);
    QVERIFY(!f.Chart2.chart->legend()->isVisible()); // the check boxes stand in for it

    // As many dates as fit side by side: more than every fifteenth day, none overlapping.
    settle();
    // The date labels kept on the bottom axis after layout.
    const QStringList dates = f.Chart2.bottom->categoriesLabels();
    QVERIFY2(dates.size() > 8, qPrintable(dates.join(QLatin1Char(' '))));
    const double width =
        QFontMetricsF(f.Chart2.bottom->labelsFont()).horizontalAdvance(QStringLiteral("20121000"));
    for (int i = 1; i < dates.size(); ++i) {
        // A category's end value is its day's x, which is mapped to pixels through Series10.
        const double a =
            f.Chart2.chart
                ->mapToPosition(QPointF(f.Chart2.bottom->endValue(dates[i - 1]), 0), f.Chart2.Series10)
                .x();
        const double b =
            f.Chart2.chart->mapToPosition(QPointF(f.Chart2.bottom->endValue(dates[i]), 0), f.Chart2.Series10)
                .x();
        // Neighbouring labels must sit at least one eight-digit date's width apart.
        QVERIFY2(b - a >= width, qPrintable(dates[i]));
    }
    // A narrower window shows fewer.
    f.resize(500, 700);
    settle();
    QVERIFY(f.Chart2.bottom->categoriesLabels().size() < dates.size());
}

// The index worker against the panel: yesterday's minutes go when the feed names a new day.
void TestFrameBbd::indexLineStartsAgainOnANewDay()
{
    TFrameBBD f;
    // A marker posted before the worker starts, so it belongs to the first day's line.
    post(&f, WM_BBD_DATA, 5, 0, "09:45");
    m_srv.route(kIndexTarget, fixtureReply("tencent/flashdata/hushen/minute/sh000001.js?maxage=10"));
    auto *worker = StartWorker<TSHThread>(&f, 50);
    // The first fixture gives a full day of 242 minutes.
    QTRY_COMPARE_WITH_TIMEOUT(f.Chart1.Series2->count(), 242, 5000);
    QCOMPARE(f.Chart1.Series5->count(), 1);
    // The route switches to a later day. The worker's next fetch sees a new day, and the line
    // restarts with that day's 30 minutes.
    m_srv.route(kIndexTarget, fixtureReply("tencent/sh000001_next_day.js"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Chart1.Series2->count(), 30, 5000);
    // The worker is stopped before the checks, so no further fetch changes the line under them.
    QVERIFY(StopWorker(worker));
    QCoreApplication::processEvents();
    QCOMPARE(f.Chart1.Series2->at(0), QPointF(0, 2060.0));
    QCOMPARE(f.Chart1.Series2->at(29), QPointF(29, 2067.25));
    QCOMPARE(f.Chart1.Series5->count(), 0); // yesterday's marker went with its line
    // The right axis follows the new day's values alone, no longer the first day's range.
    QCOMPARE(f.Chart1.right->max(), 2068.0);
}

void TestFrameBbd::tabInMainWindow()
{
    // Requests that are not routed are answered from this fixture directory.
    m_srv.serveDirectory(QStringLiteral(TARSEL_FIXTURES_DIR "/gzvip"));
    m_srv.route(kIndexTarget, fixtureReply("tencent/flashdata/hushen/minute/sh000001.js?maxage=10"));
    const QDate today = QDate::currentDate();
    // The article list is built with today's date, so the worker takes the listed article as
    // today's.
    m_srv.route(
        VelborArticleListPath().toUtf8(),
        FixtureReply{.body = QStringLiteral("<li><a href=\"/s/today.html\">%1盘中同步分析提示</a></li>")
                                 .arg(VelborDates(today).plain)
                                 .toUtf8()});
    // The article body gives a 10:00 marker and a 13:30 marker, checked below at x 30 and 151.
    m_srv.route("/s/today.html", FixtureReply{.body = QByteArray("<!-- 正文开始 -->10:001分钟高 13:305分钟低"
                                                                 "<!-- 正文结束 -->")});
    // The panel must be registered before the window exists for its tab to create it.
    RegisterBbdPanel();

    TFormTarsel window;
    // An empty exit action, so closing the window cannot end the test run.
    window.setExitAction([] {});
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // FrameBBD stays null until the TarselK tab is first shown, which creates the panel and its
    // workers.
    QVERIFY(!FrameBBD);
    window.pcMain()->setCurrentIndex(int(MainTab::TarselK));
    QVERIFY(FrameBBD);
    TFrameBBD *f = FrameBBD;
    QVERIFY(RegisteredWorker(WorkerSlot::IndexBbd) && RegisteredWorker(WorkerSlot::BbdData));
    QTRY_VERIFY_WITH_TIMEOUT(f->Chart1.Series2->count() == 242 && f->Chart1.Series3->count() == 242 &&
                                 f->Chart2.bars->count() == 110 && f->Chart2.Series14->count() == 110 &&
                                 f->Chart1.Series5->count() == 1 && f->Chart1.Series8->count() == 1,
                             10000);
    QVERIFY(f->Chart1.chart->title().startsWith("上证A股 2012-12-05 大单净差"));
    // 10:00 is 30 minutes after 09:30. 13:30 lands on 151, that is 121 for 13:00 plus 30.
    QCOMPARE(f->Chart1.Series5->at(0).x(), 30.0);
    QCOMPARE(f->Chart1.Series8->at(0).x(), 151.0);
    settle();
    const QImage shot = window.grab().toImage();
    QVERIFY(!shot.isNull());
    // A screenshot is saved only when TARSEL_SHOT_DIR is set.
    if (qEnvironmentVariableIsSet("TARSEL_SHOT_DIR"))
        shot.save(qEnvironmentVariable("TARSEL_SHOT_DIR") + "/bbd_tab_test.png");

    // Both read-outs follow the pointer.
    TBbdChartView *v1 = f->Chart1View;
    // The pointer moves from minute 61 to minute 60 at the height of minute 60's value. Minute 60
    // reads 10:30.
    for (double x : {61.0, 60.0}) {
        QTest::mouseMove(v1->viewport(), viewPointOf(f, v1, f->Chart1.chart, f->Chart1.Series2,
                                                     QPointF(x, f->Chart1.Series2->at(60).y())));
    }
    QCOMPARE(v1->ReadoutLines().size(), 2);
    QVERIFY2(v1->ReadoutLines().at(1).startsWith("时间:  10:30 指数: "),
             qPrintable(v1->ReadoutLines().at(1)));
    QVERIFY(v1->ReadoutLines().at(0).startsWith("净差: "));
    TBbdChartView *v2 = f->Chart2View;
    QTest::mouseMove(v2->viewport(),
                     viewPointOf(f, v2, f->Chart2.chart, f->Chart2.Series10, QPointF(109, 0)));
    QVERIFY2(f->Chart2.chart->title().startsWith("时间：2012-12-05 净差:"),
             qPrintable(f->Chart2.chart->title()));

    // Stopping all workers empties their registry slots.
    StopAllWorkers();
    QVERIFY(!RegisteredWorker(WorkerSlot::IndexBbd));
}

QTEST_MAIN(TestFrameBbd)
#include "test_frame_bbd.moc"
