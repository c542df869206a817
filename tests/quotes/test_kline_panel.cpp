// The K线 tab against the fixture server: what it fetches when the period or adjustment changes,
// "无数据", every source failing, and reading the chart with mouse and keys.
#include "config.h"
#include "fetch_health.h"
#include "fixture_files.h"
#include "fixture_server.h"
#include "frame_test_support.h"
#include "kline_chart.h"
#include "kline_paint.h"
#include "kline_panel.h"
#include "kline_source.h"
#include "living_sources.h"
#include "service_gate.h"
#include "shell.h"
#include "source_failure_line.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QtTest>

#include <cmath>

namespace
{

// A random walk of count daily bars from 2010 on, the same every run.
QList<KlineBar> walk(int count, double start = 20)
{
    QList<KlineBar> bars;
    // The seed is fixed, so every call with the same count and start returns the same bars; the
    // panel tests rely on exact counts such as 30 and 4000.
    quint32 seed = 12345;
    // A linear congruential step modulo 2^32; the top 24 bits divided by 2^24 give a value in [0,
    // 1).
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    double close = start;
    QDate day(2010, 1, 4);
    for (int i = 0; i < count; ++i) {
        KlineBar b;
        // Saturdays and Sundays (dayOfWeek 6 and 7) are skipped, so bars fall on weekdays only and
        // each date is later than the one before.
        while (day.dayOfWeek() > 5)
            day = day.addDays(1);
        b.date = day;
        day = day.addDays(1);
        // The open lies within ±1% of the previous close, because (next() - 0.5) * 0.02 spans
        // -0.01 to +0.01.
        b.open = close * (1 + (next() - 0.5) * 0.02);
        // The close moves by -2.94% to +3.06%, a slight upward drift. It is floored at 1.0, so
        // even a 4000-bar walk never reaches zero or below.
        close = std::max(1.0, close * (1 + (next() - 0.49) * 0.06));
        b.close = close;
        // High and low reach up to 2% beyond the open and close, so low <= open, close <= high
        // holds for every bar; KlineBarsFromRows drops rows whose close is above the high.
        b.high = std::max(b.open, b.close) * (1 + next() * 0.02);
        b.low = std::min(b.open, b.close) * (1 - next() * 0.02);
        // Volume lies between 20000 and 100000, and the amount is volume × 100 × close.
        b.volume = 20000 + next() * 80000;
        b.amount = b.volume * 100 * b.close;
        bars.append(b);
    }
    return bars;
}

// Builds the JSON body the eastmoney source returns. Each bar is one quoted, comma-separated
// string of date, open, close, high, low, volume and amount, followed by fixed trailing fields.
// Prices keep two decimals and volume none. An empty list gives "klines":[], which the panel shows
// as 无数据.
QByteArray eastmoneyReply(const QList<KlineBar> &bars)
{
    QByteArray lines;
    for (const KlineBar &b : bars) {
        // Only the first entry lacks a leading comma, which gives "a","b" rather than ,"a","b".
        lines += (lines.isEmpty() ? "\"" : ",\"") + b.date.toString(Qt::ISODate).toLatin1() + ',' +
                 QByteArray::number(b.open, 'f', 2) + ',' + QByteArray::number(b.close, 'f', 2) + ',' +
                 QByteArray::number(b.high, 'f', 2) + ',' + QByteArray::number(b.low, 'f', 2) + ',' +
                 QByteArray::number(b.volume, 'f', 0) + ',' + QByteArray::number(b.amount, 'f', 2) +
                 ",1.00,-,-,0.50\"";
    }
    return R"({"rc":0,"rt":17,"svr":1,"lt":1,"full":0,"dlmkts":"","data":{"code":"000001","market":0,)"
           R"("name":"x","decimal":2,"dktotal":1,"preKPrice":1,"klines":[)" +
           lines + "]}}";
}

// The exact target a query sends to a source.
QByteArray targetOf(const QString &source, const KlineQuery &query)
{
    QString request;
    QHash<QString, QString> values;
    // KlineRequestOf names the request record and fills the values its address template needs,
    // such as secid, klt and fqt.
    KlineRequestOf(source, query, &request, &values);
    const QString address =
        LivingRequestAddress(*LivingSources::Current()->Request(request), QStringLiteral("http://h"), values);
    return address.mid(8).toLatin1();
}

} // namespace

// Drives TKlinePanel and TKlineChart against two local FixtureServers that answer as the hosts of
// the two kline services.
class TestKlinePanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void switchingFetchesOnlyWhatIsNew();
    void anIndexHasNoAdjustment();
    void anEmptyPeriodSaysNoData();
    void everySourceFailing();
    void readingWithKeysAndMouse();
    void reachedFromOtherPanels();
    void screenshots();

private:
    quotes_test::TempStore m_store;
    FixtureServer m_east;
    FixtureServer m_tencent;
};

void TestKlinePanel::initTestCase()
{
    // Proxy variables are cleared so that requests to the local fixture servers go to them
    // directly.
    for (const char *name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QVERIFY(m_east.start());
    QVERIFY(m_tencent.start());
    // The bundled records are loaded first. A set naming only the two kline services' hosts is
    // then parsed and merged over them, so every kline request lands on m_east or m_tencent.
    LivingSources local = LivingSources::Load(QString(), nullptr);
    LivingSources moved;
    QString error;
    const QByteArray json = R"({"services":{"EastmoneyKline":{"hosts":[")" + m_east.baseUrl().toUtf8() +
                            R"("]},"TencentKline":{"hosts":[")" + m_tencent.baseUrl().toUtf8() + R"("]}}})";
    QVERIFY2(moved.Parse(json, &error, &local), qPrintable(error));
    local.MergeFrom(moved);
    LivingSources::Install(local);
    // A minimum interval of 0 ms keeps the tests' back-to-back fetches from waiting on each other.
    TarselConfig c;
    c.setMinIntervalMs(QString(), 0);
    TarselConfig::install(c);
}

void TestKlinePanel::init()
{
    // Each test starts with empty request logs and a 404 fallback, so any target a test has not
    // routed fails instead of returning data.
    for (FixtureServer *srv : {&m_east, &m_tencent}) {
        srv->clearRequests();
        srv->setFallback(FixtureReply{404, {}, "<html>not found</html>"});
    }
    // Clearing the gate keeps state left by the previous test from affecting this test's fetches.
    ServiceGate::instance().Clear();
    // A fetch asks first the source that last answered, so the recalled source is set back to
    // eastmoney; without this, a test could begin at tencent.
    RememberSource(QStringLiteral("Kline"), QStringLiteral("eastmoney"));
}

// Each distinct query is fetched once and kept. Going back to a period or adjustment reuses its
// bars, and only a query not yet seen reaches the server.
void TestKlinePanel::switchingFetchesOnlyWhatIsNew()
{
    const QByteArray day = fixture_files::fixtureBytes("eastmoney_kline/600519_day_qfq.json");
    const QByteArray week = fixture_files::fixtureBytes("eastmoney_kline/600519_week_qfq.json");
    m_east.route(targetOf("eastmoney", {"sh600519", KlinePeriod::Day, KlineAdjust::None}), {200, {}, day});
    m_east.route(targetOf("eastmoney", {"sh600519", KlinePeriod::Week, KlineAdjust::None}), {200, {}, week});
    m_east.route(targetOf("eastmoney", {"sh600519", KlinePeriod::Day, KlineAdjust::Forward}), {200, {}, day});
    TKlinePanel panel;
    panel.resize(800, 500);
    panel.OpenCode(QStringLiteral("600519"));
    // The daily fixture holds five bars and the weekly fixture two.
    QTRY_COMPARE(panel.Chart()->Series().size(), 5);
    QCOMPARE(m_east.requests().size(), 1);
    // The default query is daily (klt=101) with no adjustment (fqt=0).
    QVERIFY(m_east.requests().at(0).target.contains("klt=101&fqt=0&"));

    panel.PeriodBox()->setCurrentIndex(1); // 周K
    QTRY_COMPARE(panel.Chart()->Series().size(), 2);
    QCOMPARE(m_east.requests().size(), 2);
    QVERIFY(m_east.requests().at(1).target.contains("klt=102&fqt=0&"));

    // Compared without QTRY because the kept daily series comes back at once, with no request.
    panel.PeriodBox()->setCurrentIndex(0); // back: already here
    QCOMPARE(panel.Chart()->Series().size(), 5);
    // Forward adjustment is a new query, so a third request goes out with fqt=1.
    panel.AdjustBox()->setCurrentIndex(1); // 前复权: new
    QTRY_COMPARE(m_east.requests().size(), 3);
    QVERIFY(m_east.requests().at(2).target.contains("klt=101&fqt=1&"));
    QTRY_COMPARE(panel.Chart()->Series().size(), 5);
    // Both of these queries were seen already, so FetchesStarted stays at 3.
    panel.AdjustBox()->setCurrentIndex(0);
    panel.PeriodBox()->setCurrentIndex(1);
    QCOMPARE(panel.FetchesStarted(), 3);
    // Waiting 100 ms confirms that no late request arrives. Tencent is never asked because
    // eastmoney answered every time.
    QTest::qWait(100);
    QCOMPARE(m_east.requests().size(), 3);
    QVERIFY(m_tencent.requests().isEmpty());
}

void TestKlinePanel::anIndexHasNoAdjustment()
{
    // The fallback answers every target with 30 bars starting near 3000.
    m_east.setFallback({200, {}, eastmoneyReply(walk(30, 3000))});
    TKlinePanel panel;
    panel.OpenCode(QStringLiteral("0000001")); // the Shanghai index as the watch list holds it
    QTRY_COMPARE(panel.Chart()->Series().size(), 30);
    QCOMPARE(panel.Query().symbol, QStringLiteral("sh000001"));
    // An index takes no adjustment. The box is disabled, and changing it neither fetches nor
    // changes the series.
    QVERIFY(!panel.AdjustBox()->isEnabled());
    panel.AdjustBox()->setCurrentIndex(2);
    QCOMPARE(panel.Chart()->Series().size(), 30);
    QCOMPARE(panel.FetchesStarted(), 1);
    // The secid is the Shanghai market prefix 1 followed by the index's six digits.
    QVERIFY(m_east.requests().at(0).target.contains("secid=1.000001&"));
}

void TestKlinePanel::anEmptyPeriodSaysNoData()
{
    // An empty klines list is a reply with no rows, not a failure: the chart shows 无数据 and the
    // failure line stays empty.
    m_east.setFallback({200, {}, eastmoneyReply({})});
    TKlinePanel panel;
    panel.resize(600, 400);
    panel.OpenCode(QStringLiteral("SZ300750"));
    QTRY_COMPARE(panel.Chart()->EmptyText(), QStringLiteral("无数据"));
    QCOMPARE(panel.Chart()->Series().size(), 0);
    QVERIFY(panel.FailureLine()->PlainText().isEmpty());
    // Keys and the wheel on an empty chart do nothing.
    QTest::keyClick(panel.Chart(), Qt::Key_Left);
    QTest::keyClick(panel.Chart(), Qt::Key_Up);
    QCOMPARE(panel.Chart()->Cross(), -1);
    // An empty chart still paints, so grab() returns a non-null pixmap.
    QVERIFY(!panel.grab().isNull());
}

void TestKlinePanel::everySourceFailing()
{
    // Eastmoney fails at the HTTP level, while tencent answers 200 with an error code. The failure
    // line must therefore give each source's own reason: the status for one and the msg text for
    // the other.
    m_east.setFallback({403, {}, "forbidden"});
    m_tencent.setFallback({200, {}, R"({"code":1,"msg":"bad params"})"});
    TKlinePanel panel;
    panel.OpenCode(QStringLiteral("600000"));
    QTRY_VERIFY(!panel.FailureLine()->PlainText().isEmpty());
    const QString line = panel.FailureLine()->PlainText();
    QVERIFY2(line.contains(QStringLiteral("eastmoney (HTTP 403)")), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("tencent (bad params)")), qPrintable(line));
    QCOMPARE(panel.Chart()->Series().size(), 0);
    // A failure is not kept: asking again asks again.
    panel.PeriodBox()->setCurrentIndex(1);
    panel.PeriodBox()->setCurrentIndex(0);
    // There are three fetches: the first open, the weekly period, and daily again. Daily is
    // fetched anew because the failed daily query was not kept.
    QCOMPARE(panel.FetchesStarted(), 3);
}

void TestKlinePanel::readingWithKeysAndMouse()
{
    TKlineChart chart;
    chart.resize(864, 500); // plots 800 wide: 120 bars of 6.67 px
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // 4000 bars open on the newest 120 that fit, so first = 4000 - 120 = 3880.
    chart.SetSeries(MakeKlineSeries(walk(4000)));
    QCOMPARE(chart.Window(), (KlineWindow{3880, 120}));
    QCOMPARE(chart.Cross(), -1);

    QTest::keyClick(&chart, Qt::Key_Right); // shows the crosshair on the last bar
    QCOMPARE(chart.Cross(), 3999);
    // Each Left moves the crosshair one bar back: 3999 → 3997.
    QTest::keyClick(&chart, Qt::Key_Left);
    QTest::keyClick(&chart, Qt::Key_Left);
    QCOMPARE(chart.Cross(), 3997);
    QTest::keyClick(&chart, Qt::Key_Up); // zoom in around the crosshair: it stays in view
    // Up scales the count by 0.8 (120 → 96), and each Down undoes one such step (96 → 120 → 150).
    QCOMPARE(chart.Window().count, 96);
    QVERIFY(chart.Window().first <= 3997 && 3997 <= chart.Window().last());
    QTest::keyClick(&chart, Qt::Key_Down);
    QTest::keyClick(&chart, Qt::Key_Down);
    QCOMPARE(chart.Window().count, 150);
    // Home moves the window to the first bar and takes the crosshair with it.
    QTest::keyClick(&chart, Qt::Key_Home);
    QCOMPARE(chart.Window().first, 0);
    QCOMPARE(chart.Cross(), 0);
    QTest::keyClick(&chart, Qt::Key_Left); // at the first bar: stays
    QCOMPARE(chart.Cross(), 0);
    // End brings the newest bar back to the right edge and puts the crosshair on it.
    QTest::keyClick(&chart, Qt::Key_End);
    QCOMPARE(chart.Window().last(), 3999);
    QCOMPARE(chart.Cross(), 3999);
    // Walking left past the view pans it.
    const KlineWindow before = chart.Window();
    // Starting at bar 3999 with count bars shown, count Left presses take the crosshair past the
    // left edge. With 150 shown, the window began at 3850; the crosshair ends on 3849, which
    // becomes the new first bar.
    for (int i = 0; i < before.count; ++i)
        QTest::keyClick(&chart, Qt::Key_Left);
    QCOMPARE(chart.Cross(), 3999 - before.count);
    QCOMPARE(chart.Window().first, 3999 - before.count);

    // The mouse: the crosshair on the bar under it.
    QTest::keyClick(&chart, Qt::Key_End);
    // Bar positions come from the same layout and KlineBarX functions the chart paints with, so
    // the pointer lands on bar first + 10.
    const KlinePlots plots = KlineLayout(QRectF(chart.rect()));
    const KlineWindow w = chart.Window();
    const int x = int(KlineBarX(w.first + 10, w, plots.price.left(), plots.price.width()));
    QTest::mouseMove(&chart, QPoint(x, 100));
    QTRY_COMPARE(chart.Cross(), w.first + 10);
    // The readout has nine lines: the bar's ISO date first, and the volume line, prefixed 成交量, at
    // index 6.
    const QStringList readout = KlineReadout(chart.Series(), chart.Cross());
    QCOMPARE(readout.size(), 9);
    QCOMPARE(readout.at(0), chart.Series().bars.at(chart.Cross()).date.toString(Qt::ISODate));
    QVERIFY(readout.at(6).startsWith(QStringLiteral("成交量 ")));

    // The wheel zooms around the crosshair.
    QWheelEvent up(QPointF(x, 100), chart.mapToGlobal(QPointF(x, 100)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &up);
    // One notch scales the count by kZoomStep, rounded to the nearest bar, and the bar under the
    // pointer stays in view.
    QCOMPARE(chart.Window().count, int(std::lround(w.count * TKlineChart::kZoomStep)));
    QVERIFY(chart.Window().first <= w.first + 10 && w.first + 10 <= chart.Window().last());

    // A drag to the right by 20 bars shows 20 older bars.
    const KlineWindow z = chart.Window();
    // The slot width is the price plot's width per bar in the zoomed window, so a move of 20 slots
    // is a drag of exactly 20 bars.
    const double slot = KlineSlotWidth(z, plots.price.width());
    QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    // The move reports LeftButton as held, as it would be between the press and the release of a
    // real drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(400 + 20 * slot, 200),
                     chart.mapToGlobal(QPointF(400 + 20 * slot, 200)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(int(400 + 20 * slot), 200));
    // Dragging right by 20 bars moves the window 20 bars older and leaves the count unchanged.
    QCOMPARE(chart.Window().first, z.first - 20);
    QCOMPARE(chart.Window().count, z.count);
}

void TestKlinePanel::reachedFromOtherPanels()
{
    m_east.setFallback({200, {}, eastmoneyReply(walk(10))});
    // The panel is created with sheet as its parent, so it is destroyed with sheet at the end of
    // the test.
    QWidget sheet;
    MainTab shown = MainTab::Browse;
    bool created = false;
    QWidget *panel = nullptr;
    // Registration must come before the hook looks up MainPanelFactory(MainTab::Kline).
    RegisterKlinePanel();
    // The hook records the tab asked for. The first time creation is requested, it builds the
    // panel through the registered factory.
    Shell().showMainTab = [&](MainTab tab, bool create) {
        shown = tab;
        if (create && !created) {
            created = true;
            panel = MainPanelFactory(MainTab::Kline)(&sheet);
        }
    };
    OpenStockKline(QStringLiteral("SZ002594"));
    // The hook captures this function's locals by reference, so it is removed before they go out
    // of scope.
    Shell().showMainTab = nullptr;
    QCOMPARE(shown, MainTab::Kline);
    auto *kline = qobject_cast<TKlinePanel *>(panel);
    QVERIFY(kline);
    // The market prefix is lower-cased in the query symbol.
    QCOMPARE(kline->Query().symbol, QStringLiteral("sz002594"));
    QTRY_COMPARE(kline->Chart()->Series().size(), 10);
}

// With KLINE_SHOTS=<folder>, a daily and a monthly chart with the crosshair are saved there.
void TestKlinePanel::screenshots()
{
    const QString folder = qEnvironmentVariable("KLINE_SHOTS");
    if (folder.isEmpty())
        QSKIP("KLINE_SHOTS not set");
    QDir().mkpath(folder);
    const QList<KlineBar> days = walk(4000, 12);
    // The daily and monthly forward-adjusted queries for sz000001 each get their own route; any
    // other target hits the 404 fallback.
    m_east.route(targetOf("eastmoney", {"sz000001", KlinePeriod::Day, KlineAdjust::Forward}),
                 {200, {}, eastmoneyReply(days)});
    QList<KlineBar> months; // the days' months, as the service sums them
    for (const KlineBar &d : days) {
        // A day whose month differs from the last bar's starts a new monthly bar, which keeps that
        // day's open.
        if (months.isEmpty() || months.last().date.month() != d.date.month()) {
            months.append(d);
            continue;
        }
        // Later days of the same month widen the high and low, replace the close and date, and add
        // to the volume and amount.
        KlineBar &m = months.last();
        m.high = std::max(m.high, d.high);
        m.low = std::min(m.low, d.low);
        m.close = d.close;
        m.volume += d.volume;
        m.amount += d.amount;
        m.date = d.date;
    }
    m_east.route(targetOf("eastmoney", {"sz000001", KlinePeriod::Month, KlineAdjust::Forward}),
                 {200, {}, eastmoneyReply(months)});
    TKlinePanel panel;
    panel.resize(1000, 640);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Forward adjustment is set before the code is opened, so the first fetch is already the
    // forward-adjusted daily query routed above and no plain query is made.
    panel.AdjustBox()->setCurrentIndex(1);
    panel.OpenCode(QStringLiteral("000001"));
    QTRY_COMPARE(panel.Chart()->Series().size(), 4000);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(panel.Chart(), Qt::Key_Left);
    QTest::mouseMove(panel.Chart(), QPoint(300, 150));
    QVERIFY(panel.grab().save(folder + QStringLiteral("/kline-daily.png")));
    // Index 2 is the monthly period, and its bar count must match the months built above.
    panel.PeriodBox()->setCurrentIndex(2);
    QTRY_COMPARE(panel.Chart()->Series().size(), int(months.size()));
    QTest::mouseMove(panel.Chart(), QPoint(500, 250));
    QVERIFY(panel.grab().save(folder + QStringLiteral("/kline-monthly.png")));
}

QTEST_MAIN(TestKlinePanel)
#include "test_kline_panel.moc"
