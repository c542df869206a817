/*
 * Rewrites the dates inside reply bodies so that recorded fixtures look current. Each DateForm
 * pairs a regex with a read that turns a match into a QDate, giving nothing when out of range, and
 * a write that prints the moved date in the same shape. eachDate applies the forms one after
 * another over the whole text, each pass working on the previous pass's output. ShiftReplyDates
 * and ShiftReplyWeekdays move every date found, LatestReplyDate only collects, and
 * ReplyMovedToToday shifts everything by the weekdays between the newest date not after today and
 * today.
 */
#include "reply_dates.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>

#include <cstdlib>
#include <functional>

namespace
{

using Mover = std::function<QDate(const QDate &)>;

// Each form: a pattern over the reply read as Latin-1 (one character per byte, so other encodings
// pass through untouched), the date it holds, and its text once moved.
struct DateForm {
    QRegularExpression pattern;
    std::function<std::optional<QDate>(const QRegularExpressionMatch &)> read;
    std::function<QString(const QRegularExpressionMatch &, const Mover &move)> write;
};

std::optional<QDate> dateOf(int year, int month, int day)
{
    const QDate date(year, month, day);
    // Impossible dates such as month 13, and years outside 1990–2099, give nullopt, and such text
    // is left untouched.
    if (!date.isValid() || year < 1990 || year > 2099)
        return std::nullopt;
    return date;
}

// The day of a Unix time in seconds or milliseconds, in China's time.
QDate unixDate(const QRegularExpressionMatch &m)
{
    const qint64 n = m.captured(2).toLongLong();
    // Thirteen digits are read as milliseconds and ten as seconds; the pattern allows only those
    // lengths.
    const qint64 ms = m.captured(2).size() == 13 ? n : n * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone(8 * 3600)).date();
}

// Weekdays later (or earlier, when negative); a weekend day first steps to the weekday before it
// would, so that Saturday + 1 is Monday.
QDate addWeekdays(const QDate &date, int weekdays)
{
    QDate d = date;
    const int step = weekdays < 0 ? -1 : 1;
    // Friday + 1 skips Saturday and Sunday and lands on Monday; Saturday − 1 lands on Friday.
    for (int left = std::abs(weekdays); left > 0;) {
        d = d.addDays(step);
        if (d.dayOfWeek() <= 5)
            --left;
    }
    return d;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

const QList<DateForm> &forms()
{
    static const QList<DateForm> all = {
        // 2024-05-10, 2024/05/10
        {QRegularExpression(QStringLiteral("(?<![0-9])((?:19|20)\\d\\d)([-/])(\\d\\d)\\2(\\d\\d)(?![0-9])")),
         [](const QRegularExpressionMatch &m) {
             return dateOf(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
         },
         [](const QRegularExpressionMatch &m, const Mover &move) -> QString {
             // eachDate calls write only after read returned a date, so dateOf has a value here.
             const QDate d = *dateOf(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
             const QDate moved = move(d);
             const QString sep = m.captured(2);
             return QString::number(moved.year()) + sep + twoDigits(moved.month()) + sep +
                    twoDigits(moved.day());
         }},
        // 20240510, 202405100930, 20240510093000; not the whole part of a decimal nor a fraction
        {QRegularExpression(QStringLiteral(
             "(?<![0-9.])((?:19|20)\\d\\d)(\\d\\d)(\\d\\d)(\\d{6}|\\d{4})?(?![0-9])(?!\\.[0-9])")),
         [](const QRegularExpressionMatch &m) {
             return dateOf(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
         },
         [](const QRegularExpressionMatch &m, const Mover &move) -> QString {
             const QDate d = *dateOf(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
             // The optional time digits are copied unchanged after the moved date.
             return move(d).toString(QStringLiteral("yyyyMMdd")) + m.captured(4);
         }},
        // date:240510
        {QRegularExpression(QStringLiteral("(date:)(\\d\\d)(\\d\\d)(\\d\\d)(?![0-9])")),
         [](const QRegularExpressionMatch &m) {
             return dateOf(2000 + m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
         },
         [](const QRegularExpressionMatch &m, const Mover &move) -> QString {
             const QDate d =
                 *dateOf(2000 + m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
             // The prefix is kept and the year is printed as two digits again.
             return m.captured(1) + move(d).toString(QStringLiteral("yyMMdd"));
         }},
        // "ctime":1715325300, "showTime":"1715325300000"
        {QRegularExpression(QStringLiteral("(time\"\\s*:\\s*\"?)(1\\d{9}|1\\d{12})(?![0-9])"),
                            QRegularExpression::CaseInsensitiveOption),
         [](const QRegularExpressionMatch &m) -> std::optional<QDate> { return unixDate(m); },
         [](const QRegularExpressionMatch &m, const Mover &move) -> QString {
             const qint64 n = m.captured(2).toLongLong();
             const QDate d = unixDate(m);
             // The number moves by whole days, which keeps its time of day and its unit; one day
             // later, 1715325300 becomes 1715411700.
             const qint64 days = d.daysTo(move(d));
             const qint64 step = days * 86400 * (m.captured(2).size() == 13 ? 1000 : 1);
             return m.captured(1) + QString::number(n + step);
         }},
    };
    return all;
}

// One pass over every form; each match is handed to visit, whose text (if any) replaces it.
QString eachDate(
    const QString &text,
    const std::function<std::optional<QString>(const DateForm &, const QRegularExpressionMatch &)> &visit)
{
    QString out = text;
    for (const DateForm &form : forms()) {
        QString next;
        next.reserve(out.size());
        qsizetype last = 0;
        auto it = form.pattern.globalMatch(out);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // A match that read refuses stays as it is and never reaches visit.
            if (!form.read(m))
                continue;
            const std::optional<QString> replaced = visit(form, m);
            if (!replaced)
                continue;
            // The text between matches is copied, then the replacement, so unmatched parts keep
            // their exact characters.
            next += QStringView(out).mid(last, m.capturedStart() - last);
            next += *replaced;
            last = m.capturedEnd();
        }
        next += QStringView(out).mid(last);
        out = next;
    }
    return out;
}

QByteArray moveDates(const QByteArray &reply, const Mover &move)
{
    const QString moved =
        eachDate(QString::fromLatin1(reply), [&move](const DateForm &form, const QRegularExpressionMatch &m) {
            return std::optional<QString>(form.write(m, move));
        });
    // Latin-1 maps each byte to one character and back, so the bytes outside the dates come back
    // unchanged.
    return moved.toLatin1();
}

} // namespace

QByteArray ShiftReplyDates(const QByteArray &reply, int days)
{
    if (days == 0)
        return reply;
    return moveDates(reply, [days](const QDate &d) { return d.addDays(days); });
}

QByteArray ShiftReplyWeekdays(const QByteArray &reply, int weekdays)
{
    if (weekdays == 0)
        return reply;
    return moveDates(reply, [weekdays](const QDate &d) { return addWeekdays(d, weekdays); });
}

std::optional<QDate> LatestReplyDate(const QByteArray &reply, const QDate &notAfter)
{
    std::optional<QDate> latest;
    eachDate(QString::fromLatin1(reply), [&](const DateForm &form, const QRegularExpressionMatch &m) {
        const std::optional<QDate> d = form.read(m);
        // Dates after notAfter, such as a future schedule, never become the anchor.
        if (d && *d <= notAfter && (!latest || *d > *latest))
            latest = d;
        return std::optional<QString>();
    });
    return latest;
}

int WeekdaysToLatestWeekday(const QDate &anchor, const QDate &today)
{
    // Both ends on a weekday: a weekend counts as the Friday before it.
    const auto weekday = [](QDate d) {
        while (d.dayOfWeek() > 5)
            d = d.addDays(-1);
        return d;
    };
    QDate from = weekday(anchor);
    const QDate to = weekday(today);
    // From a Wednesday to the next Monday, the loop counts Thursday, Friday and Monday, which
    // gives 3; an earlier today gives a negative count.
    const int step = from <= to ? 1 : -1;
    int weekdays = 0;
    while (from != to) {
        from = from.addDays(step);
        if (from.dayOfWeek() <= 5)
            weekdays += step;
    }
    return weekdays;
}

QByteArray ReplyMovedToToday(const QByteArray &reply, const QDate &today)
{
    const std::optional<QDate> anchor = LatestReplyDate(reply, today);
    // A reply with no usable date is returned unchanged.
    if (!anchor)
        return reply;
    return ShiftReplyWeekdays(reply, WeekdaysToLatestWeekday(*anchor, today));
}
