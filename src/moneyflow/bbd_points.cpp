#include "bbd_points.h"

#include <cmath>

double LowestOf(const BbdLine &line)
{
    if (line.empty())
        return 0;
    double v = line.front().y;
    for (const BbdPoint &p : line)
        v = std::min(v, p.y);
    return v;
}

double HighestOf(const BbdLine &line)
{
    if (line.empty())
        return 0;
    double v = line.front().y;
    for (const BbdPoint &p : line)
        v = std::max(v, p.y);
    return v;
}

BbdAxisRange AxisRangeOf(const BbdLine &line)
{
    return BbdAxisRange{std::trunc(LowestOf(line)) - 1, std::trunc(HighestOf(line)) + 1};
}

QString FormatFixed3(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text == QLatin1String("-0.000"))
        text.remove(0, 1);
    return text;
}
