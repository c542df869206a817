#pragma once

#include "bbd_points.h"

#include <QPointF>
#include <QString>

#include <array>
#include <map>
#include <vector>

// Marker kinds as the analyst scan sends them.
enum BbdMarkerKind : int {
    kMarkerHigh1 = 5, // 1-minute high
    kMarkerLow1 = 6,  // 1-minute low
    kMarkerHigh5 = 7, // 5-minute high: short-term sell point
    kMarkerLow5 = 8,  // 5-minute low: short-term buy point
};

// The intraday chart's data: the index line, the BBD line (each point labelled with its net
// amount) and four kinds of markers that sit on the index line at their minute.
class TBbdIntraday
{
public:
    // The latest value of each minute replaces an earlier one; true when the line changed.
    bool AddIndex(int x, double value);
    bool AddBbd(int x, double value, const QString &netAmount);
    void ClearBbd() { m_bbd.clear(); }
    // A new trading day: the index line and the markers that sat on it go.
    void ClearIndex();

    // A marker at the minute labelled time ("hh:nn"); false (nothing kept) when no minute has
    // that label. One marker per kind and minute: a second one replaces the first.
    bool AddMarker(int kind, const QString &time);
    // A kind's markers that can be drawn: each at its minute, on the index line's value at that
    // position. A marker whose position the index line has not reached yet waits for it.
    std::vector<QPointF> MarkerPoints(int kind) const;
    int MarkerCount(int kind) const;

    const BbdLine &IndexLine() const { return m_index; }
    const BbdLine &BbdMinutes() const { return m_bbd; }

private:
    BbdLine m_index;
    BbdLine m_bbd;
    std::array<std::map<int, QString>, 4> m_markers; // kinds 5 to 8: position -> time label
};
