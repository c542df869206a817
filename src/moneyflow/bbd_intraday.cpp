/*
 * Holds the intraday chart's index line, BBD line and four marker maps. Points go in through
 * SetAtX, so each line stays in ascending X with one point per minute. A marker is stored under
 * its minute position from the minute-axis labels. It becomes drawable only once the index line
 * holds more points than that position, and it reads the index value at that rank. Clearing the
 * index also drops every marker.
 */
#include "bbd_intraday.h"

#include "bbd_time_axis.h"

namespace
{

bool isMarkerKind(int kind)
{
    return kind >= kMarkerHigh1 && kind <= kMarkerLow5;
}

} // namespace

bool TBbdIntraday::AddIndex(int x, double value)
{
    return SetAtX(m_index, BbdPoint{x, value, QString()});
}

bool TBbdIntraday::AddBbd(int x, double value, const QString &netAmount)
{
    return SetAtX(m_bbd, BbdPoint{x, value, netAmount});
}

void TBbdIntraday::ClearIndex()
{
    m_index.clear();
    for (auto &kind : m_markers)
        kind.clear();
}

bool TBbdIntraday::AddMarker(int kind, const QString &time)
{
    // BbdMinutePosition gives -1 for a label outside the axis, such as "12:00" in the lunch break,
    // and the check below then keeps nothing.
    const int position = BbdMinutePosition(time);
    if (!isMarkerKind(kind) || position < 0)
        return false;
    // The slot is kind - 5, so kMarkerLow5 (8) lands in slot 3; assigning through operator[]
    // replaces a marker already at that minute.
    m_markers[size_t(kind - kMarkerHigh1)][position] = time;
    return true;
}

std::vector<QPointF> TBbdIntraday::MarkerPoints(int kind) const
{
    std::vector<QPointF> points;
    if (!isMarkerKind(kind))
        return points;
    for (const auto &[position, label] : m_markers[size_t(kind - kMarkerHigh1)]) {
        // The position is a rank in the index line, not an X: a marker at position 130 waits until
        // the index line holds 131 points.
        if (position < int(m_index.size()))
            points.emplace_back(position, m_index[size_t(position)].y);
    }
    return points;
}

int TBbdIntraday::MarkerCount(int kind) const
{
    return isMarkerKind(kind) ? int(m_markers[size_t(kind - kMarkerHigh1)].size()) : 0;
}
