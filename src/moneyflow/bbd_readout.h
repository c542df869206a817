#pragma once

#include <QString>

class TBbdIntraday;

// The intraday chart's read-out: the time, index, net BBD and net amount under the pointer.
struct BbdReadoutDraw {
    bool draw = false;
    QString timeLine; // C1: "时间: … 指数: …", drawn 15 pixels above …
    QString bbdLine;  // C2: "净差: … 净额: …"
};

class TBbdReadout
{
public:
    // minuteX: the pointer's X on the minute axis (0 to 241). Nothing is drawn, and the kept lines
    // stay, when the pointer is off the minute axis or over a minute the index has not reached.
    BbdReadoutDraw Move(const TBbdIntraday &day, double minuteX);

    const QString &C1() const { return m_c1; }
    const QString &C2() const { return m_c2; }

private:
    QString m_c1;
    QString m_c2;
};
