#pragma once

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

// One point of a chart line, kept in ascending X as the charts keep them; a point's position is
// its rank in that order.
struct BbdPoint {
    int x = 0;
    double y = 0;
    QString label;
};

using BbdLine = std::vector<BbdPoint>;

// Adds the point, or replaces the one with its X: a minute's latest value is the one that counts.
// True when the line changed.
inline bool SetAtX(BbdLine &line, BbdPoint point)
{
    const auto at =
        std::lower_bound(line.begin(), line.end(), point.x, [](const BbdPoint &p, int x) { return p.x < x; });
    if (at == line.end() || at->x != point.x) {
        line.insert(at, std::move(point));
        return true;
    }
    if (at->y == point.y && at->label == point.label)
        return false;
    *at = std::move(point);
    return true;
}

// Adds the point after every point of lower or equal X.
inline void AddByX(BbdLine &line, BbdPoint point)
{
    const auto at =
        std::upper_bound(line.begin(), line.end(), point.x, [](int x, const BbdPoint &p) { return x < p.x; });
    line.insert(at, std::move(point));
}

// The value at a position for a read-out; a position without a point reads as 0.
inline double ReadoutValueAt(const BbdLine &line, int position)
{
    return position >= 0 && position < int(line.size()) ? line[size_t(position)].y : 0.0;
}

// The value of the point at X; nothing when the line has none there.
inline std::optional<double> ValueAtX(const BbdLine &line, int x)
{
    const auto at =
        std::lower_bound(line.begin(), line.end(), x, [](const BbdPoint &p, int v) { return p.x < v; });
    if (at == line.end() || at->x != x)
        return std::nullopt;
    return at->y;
}

// Axis range from a line's values: whole part (toward zero) of the highest + 1 and of the
// lowest - 1; an empty line counts as 0 to 0.
struct BbdAxisRange {
    double min = -1;
    double max = 1;
};
BbdAxisRange AxisRangeOf(const BbdLine &line);
// Lowest and highest value; 0 and 0 for an empty line.
double LowestOf(const BbdLine &line);
double HighestOf(const BbdLine &line);

// "0.000": three decimals; a value that rounds to zero shows no minus sign.
QString FormatFixed3(double value);
