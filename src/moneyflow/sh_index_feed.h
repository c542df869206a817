#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The Shanghai composite index's minutes of the day, from Tencent's minute data.
QString ShIndexRequestPath();

// A body split into lines as a text list does it: "\r\n", "\n" or "\r" end a line, and a line
// break at the very end does not start another (empty) line.
QStringList SplitReplyLines(const QString &body);

struct ShIndexPoint {
    int index = 0; // minute of the trading day, 0 = 09:30
    double value = 0;
};

struct ShIndexBody {
    QString date; // the trading day as the reply's "date:" line names it; empty without one
    std::vector<ShIndexPoint> points;
    // False when a line's value could not be read: points holds the lines before it.
    bool complete = true;
};

// Lines 2 to the second-to-last are minutes; each value is the eight characters from the fifth
// on. A body of n lines (n >= 4) gives n - 3 points indexed from 0; a shorter body gives none.
// The second line, "date:121205", names the day (any "\n\" after the digits is not part of it).
ShIndexBody ParseShIndexBody(const QString &body);

// What tells one trading day's series from the next: its date, or without one its first minute.
// Empty when the body gives neither.
QString ShIndexDayKey(const ShIndexBody &body);
