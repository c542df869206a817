// The charts' data without widgets: the collapsed time axis, markers on the index line, the
// one-move-behind read-out, the history bars and title.
#include "bbd_history.h"
#include "bbd_history_thread.h"
#include "bbd_intraday.h"
#include "bbd_readout.h"
#include "bbd_time_axis.h"

#include <QTimeZone>
#include <QtTest>

// Qt Test runs each private slot as one test, and a slot ending in _data supplies rows that its
// same-named slot reads with QFETCH. No slot needs a widget, so the class runs under
// QTEST_GUILESS_MAIN.
class TestBbdModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeAxis();
    void minutePosition_data();
    void minutePosition();
    void latestValueOfMinuteCounts();
    void newDayClearsIndexAndMarkers();
    void markers();
    void markerWaitsForIndexLine();
    void axisRange_data();
    void axisRange();
    void readoutRunsOneMoveBehind();
    void readoutNotDrawn_data();
    void readoutNotDrawn();
    void historyBars_data();
    void historyBars();
    void historyTitle();
    void historyRefreshAfterClose_data();
    void historyRefreshAfterClose();
    void historyRetryPauseGrows();
};

// The axis holds 17 labels. After kBbdLunchPosition it jumps from 11:30 straight to 13:15, so the
// lunch break takes no space on the axis.
void TestBbdModel::timeAxis()
{
    const QStringList &axis = BbdAxisLabels();
    QCOMPARE(axis.size(), 17);
    QCOMPARE(axis.front(), QString("09:30"));
    QCOMPARE(axis.at(kBbdLunchPosition), QString("11:30"));
    QCOMPARE(axis.at(kBbdLunchPosition + 1), QString("13:15"));
    QCOMPARE(axis.back(), QString("15:00"));
    // The minute labels count 242: 09:30 through 11:30 fill positions 0 to 120, and 13:00 through
    // 15:00 fill positions 121 to 241.
    const QStringList &minutes = BbdMinuteLabels();
    QCOMPARE(minutes.size(), 242);
    QCOMPARE(minutes.at(120), QString("11:30"));
    QCOMPARE(minutes.at(121), QString("13:00"));
    QCOMPARE(minutes.back(), QString("15:00"));
}

// Positions count whole minutes from the open, with lunch collapsed: 09:45 is 15, and 13:00 is 121
// because it comes right after 11:30 at 120. A lunch minute, an unpadded hour or a time after the
// close has no position and reads -1.
void TestBbdModel::minutePosition_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("position");
    QTest::newRow("open") << "09:30" << 0;
    QTest::newRow("09:45") << "09:45" << 15;
    QTest::newRow("morning close") << "11:30" << 120;
    QTest::newRow("afternoon open") << "13:00" << 121;
    QTest::newRow("close") << "15:00" << 241;
    QTest::newRow("lunch") << "12:00" << -1;
    QTest::newRow("unpadded") << "9:45" << -1;
    QTest::newRow("after close") << "15:01" << -1;
}

void TestBbdModel::minutePosition()
{
    QFETCH(QString, label);
    QFETCH(int, position);
    QCOMPARE(BbdMinutePosition(label), position);
}

// AddIndex and AddBbd return true only when the stored minute changes. A second write to an x
// replaces that point rather than adding one, so two index minutes remain and minute 0 ends at
// 2100.
void TestBbdModel::latestValueOfMinuteCounts()
{
    TBbdIntraday day;
    QVERIFY(day.AddIndex(0, 2000));
    QVERIFY(day.AddIndex(1, 2001));
    QVERIFY(day.AddIndex(0, 2100));
    QVERIFY(!day.AddIndex(0, 2100)); // the same value again changes nothing
    QVERIFY(day.AddBbd(0, 1, "1.000"));
    // The value 1 is the same in both calls, so only the changed label text makes this call return
    // true.
    QVERIFY(day.AddBbd(0, 1, "1.500")); // a new net amount alone is a change
    QVERIFY(!day.AddBbd(0, 1, "1.500"));
    QCOMPARE(day.IndexLine().size(), size_t(2));
    QCOMPARE(day.IndexLine().front().y, 2100.0);
    QCOMPARE(day.BbdMinutes().size(), size_t(1));
    QCOMPARE(day.BbdMinutes().front().label, QString("1.500"));
    // ClearBbd empties only the BBD minutes: the index line keeps its two points, and minute 0 can
    // be filled again afterwards.
    day.ClearBbd();
    QVERIFY(day.BbdMinutes().empty());
    QCOMPARE(day.IndexLine().size(), size_t(2));
    QVERIFY(day.AddBbd(0, 2, "2.000"));
}

// ClearIndex drops the index line and every marker together, but it leaves the BBD minutes in
// place.
void TestBbdModel::newDayClearsIndexAndMarkers()
{
    TBbdIntraday day;
    for (int i = 0; i < 242; ++i)
        day.AddIndex(i, 2000 + i);
    day.AddBbd(0, 1, "1.000");
    QVERIFY(day.AddMarker(kMarkerHigh1, "13:00"));
    day.ClearIndex();
    QVERIFY(day.IndexLine().empty());
    QCOMPARE(day.MarkerCount(kMarkerHigh1), 0);
    QCOMPARE(day.BbdMinutes().size(), size_t(1)); // the BBD line has its own new-day signal
    QVERIFY(day.AddIndex(0, 3000));
    QCOMPARE(day.IndexLine().front().y, 3000.0);
}

// With the index line at 2000 + i, a marker at 13:00 lands on position 121 at the height 2121. A
// lunch time such as 12:00 has no position and is refused, and so is marker kind 0.
void TestBbdModel::markers()
{
    TBbdIntraday day;
    for (int i = 0; i < 242; ++i)
        day.AddIndex(i, 2000 + i);
    QVERIFY(day.AddMarker(kMarkerHigh1, "13:00"));
    QVERIFY(!day.AddMarker(kMarkerHigh1, "12:00"));
    QVERIFY(!day.AddMarker(0, "13:00"));
    std::vector<QPointF> points = day.MarkerPoints(kMarkerHigh1);
    QCOMPARE(int(points.size()), 1);
    QCOMPARE(points.front(), QPointF(121, 2121));

    // Two of a kind at one minute leave one point, on the index line there.
    QVERIFY(day.AddMarker(kMarkerLow5, "14:12"));
    QVERIFY(day.AddMarker(kMarkerLow5, "14:12"));
    points = day.MarkerPoints(kMarkerLow5);
    QCOMPARE(int(points.size()), 1);
    QCOMPARE(points.front(), QPointF(BbdMinutePosition("14:12"), 2000 + BbdMinutePosition("14:12")));
    QCOMPARE(day.MarkerCount(kMarkerLow1), 0);
}

// A marker may arrive before the index line reaches its minute. It is accepted, but it has no
// point until minute 15 exists, and it then sits at (15, 3015).
void TestBbdModel::markerWaitsForIndexLine()
{
    TBbdIntraday day;
    QVERIFY(day.AddMarker(kMarkerHigh5, "09:45"));
    QVERIFY(day.MarkerPoints(kMarkerHigh5).empty());
    for (int i = 0; i <= 15; ++i)
        day.AddIndex(i, 3000 + i);
    QCOMPARE(day.MarkerPoints(kMarkerHigh5), std::vector<QPointF>{QPointF(15, 3015)});
}

// These rows pin the bounds AxisRangeOf must return. An empty line gives -1 to 1, and so does a
// small spread around zero. Values between 2029.01 and 2045.9 give 2028 to 2046. The all-negative
// values -2.7 and -1.2 give -3 to 0, so the top reaches zero.
void TestBbdModel::axisRange_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::newRow("empty") << QList<double>{} << -1.0 << 1.0;
    QTest::newRow("index") << QList<double>{2031.56, 2045.9, 2029.01} << 2028.0 << 2046.0;
    QTest::newRow("around zero") << QList<double>{-0.3, 0.5} << -1.0 << 1.0;
    QTest::newRow("negative: toward zero") << QList<double>{-2.7, -1.2} << -3.0 << 0.0;
}

void TestBbdModel::axisRange()
{
    QFETCH(QList<double>, values);
    QFETCH(double, min);
    QFETCH(double, max);
    BbdLine line;
    // Each value goes in at x = i, in the same form the intraday line uses, so the range is
    // computed over a real BbdLine.
    for (int i = 0; i < values.size(); ++i)
        SetAtX(line, BbdPoint{i, values[i], QString()});
    const BbdAxisRange r = AxisRangeOf(line);
    QCOMPARE(r.min, min);
    QCOMPARE(r.max, max);
}

// Move hands back the lines worked out on the previous move, while C1 already holds the line for
// the current x. That is why each check below reads one step back.
void TestBbdModel::readoutRunsOneMoveBehind()
{
    TBbdIntraday day;
    TBbdReadout readout;
    // Right after start (no points) the first move draws empty lines.
    BbdReadoutDraw d = readout.Move(day, 10);
    QVERIFY(d.draw);
    QVERIFY(d.timeLine.isEmpty() && d.bbdLine.isEmpty());

    // The index is 2000 + i*0.5 and the BBD value is i/100 - 1, labelled with i*2.5 to three
    // decimals. At minute 121 these come to 2060.50, 0.210 and 302.500.
    for (int i = 0; i < 242; ++i) {
        day.AddIndex(i, 2000 + i * 0.5);
        day.AddBbd(i, i / 100.0 - 1, FormatFixed3(i * 2.5));
    }
    // This call returns what the first move at x = 10 found: minute 10 is 09:40, and with no
    // points yet the index shows 0.00 and the net amount is blank.
    d = readout.Move(day, 121.3);
    QVERIFY(d.draw);
    // The lines of the first move, when there were no points yet.
    QCOMPARE(d.timeLine, QString("时间:  09:40 指数: 0.00"));
    QCOMPARE(d.bbdLine, QString("净差:  0.000 净额: "));
    // The 121.3 move lands on minute 121 (13:00) and is what comes back here. C1 meanwhile shows x
    // = 130: minute 130 is 13:09, where the index is 2000 + 65 = 2065.00.
    d = readout.Move(day, 130);
    QCOMPARE(d.timeLine, QString("时间:  13:00 指数: 2060.50"));
    QCOMPARE(d.bbdLine, QString("净差:  0.210 净额: 302.500"));
    QCOMPARE(readout.C1(), QString("时间:  13:09 指数: 2065.00"));
}

// Each x here must yield no drawing. The rows are a point that reads minute 0, x values beyond
// either end of the 0 to 241 axis, and NaN.
void TestBbdModel::readoutNotDrawn_data()
{
    QTest::addColumn<double>("x");
    QTest::newRow("first minute reads 0") << 0.2;
    QTest::newRow("left of the axis") << -0.6;
    QTest::newRow("right of the axis") << 241.6;
    QTest::newRow("not a number") << qQNaN();
}

// The move to 50 gives C1 a known line first. A refused move must return draw == false and also
// leave C1 untouched, so the read-out keeps showing the last good minute.
void TestBbdModel::readoutNotDrawn()
{
    QFETCH(double, x);
    TBbdIntraday day;
    for (int i = 0; i < 242; ++i)
        day.AddIndex(i, 2000 + i);
    TBbdReadout readout;
    readout.Move(day, 50);
    const QString kept = readout.C1();
    const BbdReadoutDraw d = readout.Move(day, x);
    QVERIFY(!d.draw);
    QCOMPARE(readout.C1(), kept);
}

// Only a value above zero draws a red bar: 0.001 is red, while exactly zero and negative values
// are green.
void TestBbdModel::historyBars_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("red");
    QTest::newRow("zero is green") << 0.0 << false;
    QTest::newRow("0.001 is red") << 0.001 << true;
    QTest::newRow("negative is green") << -0.5 << false;
}

void TestBbdModel::historyBars()
{
    QFETCH(double, value);
    QFETCH(bool, red);
    QCOMPARE(TBbdHistory::BarIsRed(value), red);
}

// Before any Add, TitleAt still returns a title, with "--" for the time and zeros everywhere else.
void TestBbdModel::historyTitle()
{
    TBbdHistory h;
    QCOMPARE(h.TitleAt(3).value(), QString("时间：-- 净差:0.000 三日：0.000 五日：0.000 十日：0.000 指数：0.00"));
    // There are 110 bars. Series 1, 3, 5 and 6 carry the numbers, and series 2 carries the date as
    // text, with day (j % 30) + 1 padded to two digits.
    for (int j = 0; j < 110; ++j) {
        h.Add(1, j, j * 0.1, QString());
        h.Add(2, j, 0, QString("201212%1").arg(j % 30 + 1, 2, 10, QChar('0')));
        h.Add(3, j, -j * 0.01, QString());
        h.Add(5, j, 1.2345, QString());
        h.Add(6, j, 2100 + j, QString());
    }
    // At 0.4 the title belongs to bar 0: it shows the date 2012-12-01 with every number at zero.
    QCOMPARE(h.TitleAt(0.4).value(), QString("时间：2012-12-01 净差:0.000 三日：0.000 五日：0.000 十日：0.000 指数：0.00"));
    // At bar 5 the title reads 5*0.1 = 0.500, -5*0.01 = -0.050, 1.2345 shown as 1.234 and 2100 + 5
    // = 2105.00. Series 4 was never filled, so its column stays at 0.000.
    QCOMPARE(h.TitleAt(5).value(), QString("时间：2012-12-06 净差:0.500 三日：-0.050 五日：0.000 十日：1.234 指数：2105.00"));
    // Positions from -0.6 and 109.6 outward fall off the 0 to 109 bars and give no title, while
    // 109.4 still reads the last bar.
    QVERIFY(!h.TitleAt(-0.6));
    QVERIFY(!h.TitleAt(109.6));
    QVERIFY(h.TitleAt(109.4));
    QCOMPARE(TBbdHistory::IdleTitle(), QString("上证A股历史BBD走势"));
}

// The next history refresh is always at 08:00 UTC, which is 16:00 at UTC+8. 23:30 UTC on the
// previous day is already the 14th at UTC+8, so it still waits for 08:00 that day. At exactly
// 08:00 or later, the next refresh moves to the following day.
void TestBbdModel::historyRefreshAfterClose_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("next");
    const QDate d(2026, 12, 14);
    auto utc = [](QDate day, int h, int m, int s = 0) { return QDateTime(day, QTime(h, m, s), Qt::UTC); };
    QTest::newRow("morning in Shanghai") << utc(d.addDays(-1), 23, 30) << utc(d, 8, 0);
    QTest::newRow("during the session") << utc(d, 3, 0) << utc(d, 8, 0);
    QTest::newRow("a second before") << utc(d, 7, 59, 59) << utc(d, 8, 0);
    QTest::newRow("at that moment: tomorrow") << utc(d, 8, 0) << utc(d.addDays(1), 8, 0);
    QTest::newRow("evening") << utc(d, 14, 0) << utc(d.addDays(1), 8, 0);
    // 15:30 at a fixed UTC+8 offset is 07:30 UTC, so the answer is the same day's 08:00 UTC. The
    // QDateTime comparison matches instants, not the zone a time was given in.
    QTest::newRow("given in another zone")
        << QDateTime(d, QTime(15, 30), QTimeZone(8 * 3600)) << utc(d, 8, 0);
}

void TestBbdModel::historyRefreshAfterClose()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, next);
    QCOMPARE(NextBbdHistoryRefresh(now), next);
}

// With a 50 ms base and a 300 ms cap, the schedule is due at first, and each failure doubles the
// pause: 50, 100, 200, then 300 twice once the cap is reached. Each pause is measured from the
// failure time t.
void TestBbdModel::historyRetryPauseGrows()
{
    const QDateTime t(QDate(2026, 12, 14), QTime(2, 0), Qt::UTC);
    BbdHistorySchedule s(50, 300);
    QVERIFY(s.Due(t));
    QList<qint64> pauses;
    for (int i = 0; i < 5; ++i) {
        s.Failed(t);
        QVERIFY(!s.Due(t));
        pauses << t.msecsTo(s.Next());
    }
    QCOMPARE(pauses, QList<qint64>({50, 100, 200, 300, 300}));
    QVERIFY(s.Due(s.Next()));
    // A success at 02:00 UTC moves Next to that day's 08:00 UTC, the refresh time after the close.
    s.Succeeded(t);
    QCOMPARE(s.Next(), QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC));
    s.Failed(t); // a good read starts the pauses over
    QCOMPARE(t.msecsTo(s.Next()), qint64(50));
}

QTEST_GUILESS_MAIN(TestBbdModel)
#include "test_bbd_model.moc"
