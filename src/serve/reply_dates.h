#pragma once

// Moving the dates inside a recorded reply, so that old replies look like today's.

#include <QByteArray>
#include <QDate>

#include <optional>

// The reply with every date in it moved by days: "2024-05-10" and "2024/05/10" (with or without a
// time after them), bare digit runs "20240510", "202405100930" and "20240510093000", "date:240510"
// (Tencent's minute file), and Unix times in seconds or milliseconds of a member whose name ends in
// "time" ("ctime":1715325300). Times of day stay as they are. Other bytes, GBK or UTF-8, are kept;
// a run that is not a real date (2024-13-45, part of a longer number) is left alone.
QByteArray ShiftReplyDates(const QByteArray &reply, int days);

// The same, each date moved by weekdays (Saturdays and Sundays are not counted), so that a trading
// day stays one: Friday + 1 is Monday.
QByteArray ShiftReplyWeekdays(const QByteArray &reply, int weekdays);

// The latest date in the reply, in any of those forms, that is not after notAfter.
std::optional<QDate> LatestReplyDate(const QByteArray &reply, const QDate &notAfter);

// Weekdays to move a reply whose latest date is anchor so that it lands on the latest weekday not
// after today (markets are shut at weekends: a Saturday shows Friday's trading). A weekend
// anchor counts as its Friday.
int WeekdaysToLatestWeekday(const QDate &anchor, const QDate &today);

// The reply as a demo serves it today: its dates moved by weekdays, its latest to the latest
// weekday.
QByteArray ReplyMovedToToday(const QByteArray &reply, const QDate &today);
