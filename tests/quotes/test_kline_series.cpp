// What the chart draws from the bars: moving averages and changes checked by hand, and the
// geometry of the view (zoom, pan, bar <-> x, price <-> y).
#include "fixture_files.h"
#include "kline_geometry.h"
#include "kline_series.h"
#include "kline_source.h"
#include "living_sources.h"

#include <QtTest>

#include <cmath>
#include <functional>

namespace
{

// Reads a fixture's text by its path under the fixtures directory, through fixture_files.
QString fixture(const QString &path)
{
    return fixture_files::fixtureText(path);
}

// Builds one bar from an ISO date (yyyy-MM-dd) and its four prices; volume defaults to 100 and
// every other KlineBar field keeps its default, so a test sets changePercent only on a bar whose
// figure should come from the source.
KlineBar bar(const char *date, double open, double close, double high, double low, double volume = 100)
{
    KlineBar b;
    b.date = QDate::fromString(QLatin1String(date), Qt::ISODate);
    b.open = open;
    b.close = close;
    b.high = high;
    b.low = low;
    b.volume = volume;
    return b;
}

// Builds count flat bars (open = close = high = low = close(i)) on consecutive days; the date
// string given to bar is replaced at once by 2020-01-01 plus i days, so bar 3 is dated 2020-01-04.
QList<KlineBar> closes(int count, const std::function<double(int)> &close)
{
    QList<KlineBar> bars;
    QDate day(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        const double c = close(i);
        bars.append(bar("2020-01-01", c, c, c, c));
        bars.last().date = day.addDays(i);
    }
    return bars;
}

} // namespace

class TestKlineSeries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void movingAverages();
    void changeAgainstTheBarBefore();
    void zoomAndPan_data();
    void zoomAndPan();
    void barsAndPricesOnScreen();
};

void TestKlineSeries::movingAverages()
{
    // Closes 1, 2, ..., 70: the average of n closes ending at bar i (0-based) is i + 1 - (n - 1) / 2.
    const KlineSeries s = MakeKlineSeries(closes(70, [](int i) { return i + 1.0; }));
    // The averages rows are 5, 10, 20 and 60 bars wide (index 0 to 3), as the worked values below
    // show; a bar before its first full window is NaN, and bar 3 has only 4 closes.
    QVERIFY(std::isnan(s.averages[0][3]));
    QCOMPARE(s.averages[0][4], 3.0);   // (1+2+3+4+5)/5
    QCOMPARE(s.averages[0][69], 68.0); // (66+...+70)/5
    // Row 1 is the 10-bar average: bar 9 gives 10 - 4.5 = 5.5, while bar 8 has only 9 closes.
    QVERIFY(std::isnan(s.averages[1][8]));
    QCOMPARE(s.averages[1][9], 5.5);
    // Row 2, 20 bars: bar 19 gives 20 - 9.5 = 10.5.
    QCOMPARE(s.averages[2][19], 10.5);
    // Row 3, 60 bars: NaN at bar 58, then 60 - 29.5 = 30.5 at bar 59 and 70 - 29.5 = 40.5 at bar
    // 69.
    QVERIFY(std::isnan(s.averages[3][58]));
    QCOMPARE(s.averages[3][59], 30.5);
    QCOMPARE(s.averages[3][69], 40.5);

    // The five recorded closes of 600519: MA5 by hand (1358.98 + 1328.36 + 1306.45 + 1308.55 +
    // 1309.22) / 5 = 1322.312.
    const KlineSeries real =
        MakeKlineSeries(ReadKlineReply("tencent", {"sh600519", KlinePeriod::Day, KlineAdjust::Forward},
                                       fixture("tencent_kline/sh600519_day_qfq.json")));
    // Compared within 1e-9 because a sum of these decimal prices is not exact in binary; the
    // 10-bar row is still NaN, since there are only five bars.
    QVERIFY(std::abs(real.averages[0][4] - 1322.312) < 1e-9);
    QVERIFY(std::isnan(real.averages[1][4]));

    // A long series stays exact where a plain running sum would drift.
    const KlineSeries many = MakeKlineSeries(closes(4000, [](int i) { return 1000.0 + (i % 7) * 0.01; }));
    // The reference sums the last 60 closes directly, bars 3940 to 3999, which is exactly the
    // 60-bar window ending at bar 3999.
    double sum = 0;
    for (int i = 3940; i < 4000; ++i)
        sum += 1000.0 + (i % 7) * 0.01;
    QVERIFY(std::abs(many.averages[3][3999] - sum / 60) < 1e-9);
    // No closes give an empty result rather than a row of NaN.
    QVERIFY(MovingAverage({}, 5).empty());
}

void TestKlineSeries::changeAgainstTheBarBefore()
{
    // Bar 1 against bar 0 gives (11 - 10) / 10 × 100 = 10; bar 2 would give (9.9 - 11) / 11 × 100
    // = -10.0, so the expected -10.01 shows that the figure set on the bar is kept.
    QList<KlineBar> bars{bar("2024-01-02", 10, 10, 10, 10), bar("2024-01-03", 10, 11, 11, 10),
                         bar("2024-01-04", 11, 9.9, 11, 9.9)};
    bars[2].changePercent = -10.01; // the source's own figure wins
    const KlineSeries s = MakeKlineSeries(bars);
    // Bar 0 has no bar before it, so its change is NaN.
    QVERIFY(std::isnan(s.changePercent[0]));
    QVERIFY(std::abs(s.changePercent[1] - 10.0) < 1e-9);
    QCOMPARE(s.changePercent[2], -10.01);
}

// Each row starts from a window {first, count} over total bars, applies one step and gives the
// window expected after it; zoomAndPan takes the step text apart.
void TestKlineSeries::zoomAndPan_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("step"); // zoom:<anchor>:<factor>, pan:<delta>, home, end
    QTest::addColumn<int>("newFirst");
    QTest::addColumn<int>("newCount");
    // 120 × 0.5 = 60 bars, and with the anchor on bar 3999 the window still ends at the last bar:
    // first = 4000 - 60 = 3940.
    QTest::newRow("zoom in on the last bar keeps it last")
        << 4000 << 3880 << 120 << "zoom:3999:0.5" << 3940 << 60;
    // Bar 1050 sits halfway through 1000..1099, so the 50-bar window keeps it halfway: 1050 - 25 =
    // 1025.
    QTest::newRow("zoom in in the middle keeps the anchor in place")
        << 4000 << 1000 << 100 << "zoom:1050:0.5" << 1025 << 50;
    // Doubling to 200 around bar 10 would start before bar 0, so first is held at 0.
    QTest::newRow("zoom out at the start stops at bar 0") << 4000 << 0 << 100 << "zoom:10:2" << 0 << 200;
    QTest::newRow("zoom out past everything shows everything")
        << 150 << 30 << 120 << "zoom:100:4" << 0 << 150;
    // 12 × 0.5 = 6 is below the 10-bar least, so count becomes 10 and first moves to 101, keeping
    // bar 105 inside.
    QTest::newRow("zoom in stops at the least") << 4000 << 100 << 12 << "zoom:105:0.5" << 101 << 10;
    // 10 × 1.04 = 10.4 would round back to 10; the expected 11 shows that any zoom moves by at
    // least one bar.
    QTest::newRow("a small step still changes") << 4000 << 100 << 10 << "zoom:105:1.04" << 99 << 11;
    // With only 4 bars the window shows all 4, and zooming in cannot shrink it.
    QTest::newRow("fewer bars than the least") << 4 << 0 << 4 << "zoom:2:0.5" << 0 << 4;
    QTest::newRow("pan back") << 4000 << 3880 << 120 << "pan:-100" << 3780 << 120;
    // 3880 + 120 already reaches bar 3999, so panning forward changes nothing.
    QTest::newRow("pan past the end stops") << 4000 << 3880 << 120 << "pan:50" << 3880 << 120;
    QTest::newRow("pan past the start stops") << 4000 << 20 << 120 << "pan:-50" << 0 << 120;
    QTest::newRow("home") << 4000 << 3880 << 120 << "home" << 0 << 120;
    QTest::newRow("end") << 4000 << 0 << 120 << "end" << 3880 << 120;
    // With no bars the window stays empty.
    QTest::newRow("nothing") << 0 << 0 << 0 << "zoom:0:0.5" << 0 << 0;
}

void TestKlineSeries::zoomAndPan()
{
    QFETCH(int, total);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, step);
    const QStringList parts = step.split(':');
    const KlineWindow w{first, count};
    KlineWindow out;
    // Any step other than zoom, pan or home (that is, end) goes to KlineToEnd; the QTEST lines
    // check the result against the row's expected columns.
    if (parts.at(0) == "zoom")
        out = KlineZoom(w, total, parts.at(1).toInt(), parts.at(2).toDouble());
    else if (parts.at(0) == "pan")
        out = KlinePan(w, total, parts.at(1).toInt());
    else if (parts.at(0) == "home")
        out = KlineToStart(w, total);
    else
        out = KlineToEnd(w, total);
    QTEST(out.first, "newFirst");
    QTEST(out.count, "newCount");
}

void TestKlineSeries::barsAndPricesOnScreen()
{
    const KlineWindow w{100, 50};
    // 50 slots of 10 px from x = 20: bar 100's centre at 25, bar 149's at 515.
    QCOMPARE(KlineBarX(100, w, 20, 500), 25.0);
    QCOMPARE(KlineBarX(149, w, 20, 500), 515.0);
    // Bar 100's slot runs from x 20 up to but not including 30, so 29.9 still maps to bar 100 and
    // 30 maps to bar 101.
    QCOMPARE(KlineIndexAtX(25, w, 20, 500), 100);
    QCOMPARE(KlineIndexAtX(29.9, w, 20, 500), 100);
    QCOMPARE(KlineIndexAtX(30, w, 20, 500), 101);
    QCOMPARE(KlineIndexAtX(-500, w, 20, 500), 100); // held to the view
    QCOMPARE(KlineIndexAtX(9999, w, 20, 500), 149);
    // An empty window has no bar under any x and gives -1.
    QCOMPARE(KlineIndexAtX(25, KlineWindow{}, 20, 500), -1);
    // Every bar's centre maps back to that same bar.
    for (int i = 100; i < 150; ++i)
        QCOMPARE(KlineIndexAtX(KlineBarX(i, w, 20, 500), w, 20, 500), i);

    const KlinePriceRange r{10, 20};
    // Prices map linearly onto y 5 to 105 with the high at the top: y = 5 + (20 - p) / (20 - 10) ×
    // 100, so 15 gives 55, and KlineYPrice inverts this.
    QCOMPARE(KlinePriceY(20, r, 5, 100), 5.0);
    QCOMPARE(KlinePriceY(10, r, 5, 100), 105.0);
    QCOMPARE(KlinePriceY(15, r, 5, 100), 55.0);
    QCOMPARE(KlineYPrice(55, r, 5, 100), 15.0);
    QCOMPARE(KlinePriceY(12, KlinePriceRange{12, 12}, 0, 100), 50.0); // flat: the middle

    // The range in view: lows and highs of the bars in it (and averages), 5 % room each side.
    QList<KlineBar> bars;
    // Bar i has high 10 + i, low 10 - 0.5 i and volume 100 i.
    for (int i = 0; i < 10; ++i)
        bars.append(bar("2024-01-02", 10, 10, 10 + i, 10 - i * 0.5, i * 100));
    const KlineSeries s = MakeKlineSeries(bars);
    const KlinePriceRange visible = KlineVisibleRange(s, {2, 3}); // bars 2..4: low 8, high 14
    // Bars 2..4 span 8 to 14; 5 % of that span of 6 is 0.3, which gives 7.7 and 14.3.
    QVERIFY(std::abs(visible.low - 7.7) < 1e-9);
    QVERIFY(std::abs(visible.high - 14.3) < 1e-9);
    // The highest volume among bars 2..4 is bar 4's 400.
    QCOMPARE(KlineVisibleMaxVolume(s, {2, 3}), 400.0);
    // An empty window gives a zero range, and an empty series gives a zero volume.
    QCOMPARE(KlineVisibleRange(s, {}).high, 0.0);
    QCOMPARE(KlineVisibleMaxVolume(MakeKlineSeries({}), {0, 120}), 0.0);
}

QTEST_GUILESS_MAIN(TestKlineSeries)
#include "test_kline_series.moc"
