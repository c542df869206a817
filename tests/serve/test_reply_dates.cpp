// Dates in recorded replies moved to another day, as the demo serves them.
#include "reply_dates.h"

#include <QtTest>

class TestReplyDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shifts_data();
    void shifts();
    void latestDate_data();
    void latestDate();
    void weekdays_data();
    void weekdays();
    void latestWeekday_data();
    void latestWeekday();
    void movedToToday();
};

void TestReplyDates::shifts_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("days");
    QTest::addColumn<QByteArray>("expected");

    // 2024-05-10 plus 3 days is 2024-05-13; the time of day is left as it was.
    QTest::newRow("dashed date") << QByteArray("\"TRADE_DATE\":\"2024-05-10 00:00:00\"") << 3
                                 << QByteArray("\"TRADE_DATE\":\"2024-05-13 00:00:00\"");
    // Going back one day from 2024-03-01 lands on the 29th of February, because 2024 is a leap
    // year.
    QTest::newRow("slashed, back in time") << QByteArray("2024/03/01") << -1 << QByteArray("2024/02/29");
    QTest::newRow("minute keeps its time")
        << QByteArray("[\"2024-01-05 09:31,0.0\"]") << 7 << QByteArray("[\"2024-01-12 09:31,0.0\"]");
    QTest::newRow("year end") << QByteArray("2024-12-31,1") << 1 << QByteArray("2025-01-01,1");
    QTest::newRow("compact day") << QByteArray("\"date\":\"20240510\"") << 2
                                 << QByteArray("\"date\":\"20240512\"");
    // The twelve-digit form is year, month, day, hour and minute; 2024-01-05 plus 10 days gives
    // 2024-01-15.
    QTest::newRow("compact minute") << QByteArray("{\"b\":202401050930}") << 10
                                    << QByteArray("{\"b\":202401150930}");
    QTest::newRow("compact second") << QByteArray("20240105093000;") << 1 << QByteArray("20240106093000;");
    // A six-digit year-month-day after "date:" is shifted too, and the escaped line break after it
    // is left as it was.
    QTest::newRow("minute file day") << QByteArray("date:121206\\n\\\n0930 2060.00") << 3
                                     << QByteArray("date:121209\\n\\\n0930 2060.00");
    // A unix time in a member named as a time moves by 86400 s per day: 1797124840 + 86400 =
    // 1797211240.
    QTest::newRow("unix seconds of a time member")
        << QByteArray("\"ctime\": 1797124840,") << 1 << QByteArray("\"ctime\": 1797211240,");
    // In milliseconds, one day back is 1797124840000 − 86400000 = 1797038440000, and the quotes
    // stay.
    QTest::newRow("unix milliseconds, quoted")
        << QByteArray("\"showTime\":\"1797124840000\"") << -1 << QByteArray("\"showTime\":\"1797038440000\"");
    QTest::newRow("every date of a row")
        << QByteArray("2024-05-09,2024-05-10") << 1 << QByteArray("2024-05-10,2024-05-11");

    // Left alone: what only looks like a date.
    QTest::newRow("not a month") << QByteArray("2024-13-45") << 5 << QByteArray("2024-13-45");
    // Digits on either side keep an eight-digit run from being read as a date.
    QTest::newRow("part of a longer number") << QByteArray("1202405101") << 5 << QByteArray("1202405101");
    QTest::newRow("whole part of a decimal") << QByteArray("20240510.25") << 5 << QByteArray("20240510.25");
    QTest::newRow("fraction of a decimal") << QByteArray("0.20240510") << 5 << QByteArray("0.20240510");
    QTest::newRow("stock code and price")
        << QByteArray("600519,1670.00") << 5 << QByteArray("600519,1670.00");
    // The same kind of number as in the ctime row is left alone when its member is not named as a
    // time.
    QTest::newRow("seconds of a member that is no time")
        << QByteArray("\"volume\":1797124840") << 5 << QByteArray("\"volume\":1797124840");
    // Dates before 1990 are not moved.
    QTest::newRow("before 1990") << QByteArray("1989-06-01") << 5 << QByteArray("1989-06-01");
    QTest::newRow("no move") << QByteArray("2024-05-10") << 0 << QByteArray("2024-05-10");
    QTest::newRow("empty") << QByteArray() << 5 << QByteArray();

    // The text around the dates keeps its bytes, GBK or UTF-8.
    QTest::newRow("gbk around") << QByteArray("\xc6\xd6\xb7\xa2 2024-05-10 \xd2\xf8\xd0\xd0") << 1
                                << QByteArray("\xc6\xd6\xb7\xa2 2024-05-11 \xd2\xf8\xd0\xd0");
    QTest::newRow("utf-8 around") << QByteArray("财联社 2024-05-10 电") << 1
                                  << QByteArray("财联社 2024-05-11 电");
}

void TestReplyDates::shifts()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, days);
    QFETCH(QByteArray, expected);
    QCOMPARE(ShiftReplyDates(reply, days), expected);
}

void TestReplyDates::weekdays_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("weekdays");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("friday + 1 is monday") << QByteArray("2024-01-05") << 1 << QByteArray("2024-01-08");
    QTest::newRow("monday - 1 is friday") << QByteArray("20240108") << -1 << QByteArray("20240105");
    // A Saturday plus one weekday is the next Monday, not the Sunday.
    QTest::newRow("saturday + 1 is monday") << QByteArray("2024/01/06") << 1 << QByteArray("2024/01/08");
    // Five weekdays take Wednesday 2024-01-03 to Wednesday 2024-01-10, and each date in the row
    // moves the same way.
    QTest::newRow("a week of trading days")
        << QByteArray("2024-01-03,2024-01-04") << 5 << QByteArray("2024-01-10,2024-01-11");
    // 2024-01-05 09:20:00 in China; three calendar days later.
    QTest::newRow("unix seconds over a weekend")
        << QByteArray("\"ctime\":1704417600") << 1 << QByteArray("\"ctime\":1704676800");
}

void TestReplyDates::weekdays()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, weekdays);
    QFETCH(QByteArray, expected);
    QCOMPARE(ShiftReplyWeekdays(reply, weekdays), expected);
}

void TestReplyDates::latestDate_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QDate>("latest"); // invalid: none

    const QDate none;
    // The expected day is later than every written date (05-09, 05-08 as 240508, and 05-07), so it
    // must come from the unix time member.
    QTest::newRow("latest of several forms")
        << QByteArray("2024-05-09 date:240508 \"time\":1715443200 20240507") << QDate(2024, 5, 12);
    QTest::newRow("dates after the day are passed over")
        << QByteArray("2024-05-09 2031-01-01") << QDate(2024, 5, 9);
    QTest::newRow("only later dates") << QByteArray("2031-01-01") << none;
    QTest::newRow("no date") << QByteArray("{\"rc\":0,\"data\":[600519,1670.00]}") << none;
}

void TestReplyDates::latestDate()
{
    QFETCH(QByteArray, reply);
    QFETCH(QDate, latest);
    // Every row uses the fixed reference day 2026-12-13, so the 2031 dates count as later than the
    // day.
    const std::optional<QDate> found = LatestReplyDate(reply, QDate(2026, 12, 13));
    QCOMPARE(found.value_or(QDate()), latest);
}

void TestReplyDates::latestWeekday_data()
{
    QTest::addColumn<QDate>("anchor");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("weekdays");

    // From Friday 2024-01-05 to Wednesday 2024-01-10 are Monday, Tuesday and Wednesday, which
    // makes 3.
    QTest::newRow("friday to wednesday") << QDate(2024, 1, 5) << QDate(2024, 1, 10) << 3;
    QTest::newRow("same day") << QDate(2024, 1, 10) << QDate(2024, 1, 10) << 0;
    // The latest weekday not after Saturday 2024-01-13 is Friday 2024-01-12, five weekdays after
    // 2024-01-05.
    QTest::newRow("saturday shows friday") << QDate(2024, 1, 5) << QDate(2024, 1, 13) << 5;
    // An anchor that is already today is not moved, even when today is a Sunday.
    QTest::newRow("a sunday's news on that sunday") << QDate(2026, 12, 13) << QDate(2026, 12, 13) << 0;
    QTest::newRow("years before") << QDate(2012, 12, 6) << QDate(2026, 12, 11) << 3656;
}

void TestReplyDates::latestWeekday()
{
    QFETCH(QDate, anchor);
    QFETCH(QDate, today);
    QFETCH(int, weekdays);
    QCOMPARE(WeekdaysToLatestWeekday(anchor, today), weekdays);
}

void TestReplyDates::movedToToday()
{
    // A day's minute chart recorded on a Friday, served on a Wednesday: its latest day is today
    // and the day before is the trading day before (Thursday to Tuesday, over the weekend).
    const QByteArray reply = "{\"klines\":[\"2024-01-04 15:00,1\",\"2024-01-05 09:31,2\"]}";
    // The latest date, 2024-01-05, reaches 2024-01-10 in three weekdays. Every date moves by the
    // same three weekdays, so 2024-01-04 becomes 2024-01-09.
    QCOMPARE(ReplyMovedToToday(reply, QDate(2024, 1, 10)),
             QByteArray("{\"klines\":[\"2024-01-09 15:00,1\",\"2024-01-10 09:31,2\"]}"));
    // Nothing dated: as recorded.
    QCOMPARE(ReplyMovedToToday("var x=1;", QDate(2024, 1, 10)), QByteArray("var x=1;"));
    // On a Sunday: Friday's trading.
    QCOMPARE(ReplyMovedToToday("[\"2024-01-03\",\"2024-01-04\"]", QDate(2024, 1, 14)),
             QByteArray("[\"2024-01-11\",\"2024-01-12\"]"));
}

QTEST_GUILESS_MAIN(TestReplyDates)
#include "test_reply_dates.moc"
