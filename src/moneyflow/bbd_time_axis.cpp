/*
 * Builds the day's quarter-hour and minute labels once each, starting at 09:30 with the lunch
 * break skipped. It also maps a minute label back to its position.
 */
#include "bbd_time_axis.h"

namespace
{

constexpr int kOpen = 34200; // 09:30, seconds after midnight

QString clockText(int seconds)
{
    // Hours are seconds / 3600 and minutes seconds / 60 mod 60, both zero-padded: 34200 gives
    // "09:30".
    return QStringLiteral("%1:%2")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

// count labels from 09:30 in steps; the first one reading skipAt jumps to resumeAt.
QStringList labels(int count, int step, const QString &skipAt, int resumeAt)
{
    QStringList out;
    out.reserve(count);
    int t = kOpen;
    for (int i = 0; i < count; ++i) {
        out.append(clockText(t));
        t += step;
        // Axis example: after "11:30" at index 8, t reaches 11:45, which matches skipAt, so the
        // next label is 13:15. The minute list jumps from 11:31 to 13:00 the same way.
        if (clockText(t) == skipAt)
            t = resumeAt;
    }
    return out;
}

} // namespace

const QStringList &BbdAxisLabels()
{
    static const QStringList list = labels(kBbdAxisLabels, 900, QStringLiteral("11:45"), 47700);
    return list;
}

const QStringList &BbdMinuteLabels()
{
    static const QStringList list = labels(kBbdMinutes, 60, QStringLiteral("11:31"), 46800);
    return list;
}

int BbdMinutePosition(const QString &label)
{
    // indexOf compares whole labels, so "9:30" and "11:31" both give -1.
    return int(BbdMinuteLabels().indexOf(label));
}
