/*
 * Finds a line's lowest and highest values, derives an axis range from them, and prints values
 * with three decimals.
 */
#include "bbd_points.h"

#include <cmath>

namespace
{

bool lowerY(const BbdPoint &a, const BbdPoint &b)
{
    return a.y < b.y;
}

} // namespace

double LowestOf(const BbdLine &line)
{
    return line.empty() ? 0.0 : std::min_element(line.begin(), line.end(), lowerY)->y;
}

double HighestOf(const BbdLine &line)
{
    return line.empty() ? 0.0 : std::max_element(line.begin(), line.end(), lowerY)->y;
}

BbdAxisRange AxisRangeOf(const BbdLine &line)
{
    // Example: lowest -2.7 and highest 3.4 truncate to -2 and 3, giving -3 to 4; an empty line
    // gives -1 to 1.
    return BbdAxisRange{std::trunc(LowestOf(line)) - 1, std::trunc(HighestOf(line)) + 1};
}

QString FormatFixed3(double value)
{
    QString text = QString::number(value, 'f', 3);
    // Example: -0.0004 prints as "-0.000" and loses its sign, while -0.0006 prints as "-0.001" and
    // keeps it.
    if (text == QLatin1String("-0.000"))
        text.remove(0, 1);
    return text;
}
