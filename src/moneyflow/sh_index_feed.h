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
    std::vector<ShIndexPoint> points;
    // False when a line's value could not be read: points holds the lines before it.
    bool complete = true;
};

// Lines 2 to the second-to-last are minutes; each value is the eight characters from the fifth
// on. A body of n lines (n >= 4) gives n - 3 points indexed from 0; a shorter body gives none.
ShIndexBody ParseShIndexBody(const QString &body);
