#include "bbd_readout.h"

#include "bbd_intraday.h"
#include "bbd_time_axis.h"
#include "quote_code.h"

#include <cmath>

BbdReadoutDraw TBbdReadout::Move(const TBbdIntraday &day, double minuteX)
{
    if (!std::isfinite(minuteX) || std::abs(minuteX) > 1e6)
        return {};
    const int a = int(std::lround(minuteX));
    const BbdLine &index = day.IndexLine();
    const BbdLine &bbd = day.BbdMinutes();
    if (a < 0 || a >= kBbdMinutes || a >= int(index.size()))
        return {};
    const double v = ReadoutValueAt(index, a);
    const double w = ReadoutValueAt(bbd, a);
    const QString netAmount = a < int(bbd.size()) ? bbd[size_t(a)].label : QString();
    m_c2 = QStringLiteral("净差: %1 净额: %2").arg(FormatFixed3(w), 6).arg(netAmount);
    m_c1 = QStringLiteral("时间: %1 指数: %2").arg(BbdMinuteLabels().at(a), 6).arg(FormatFixed2(v));
    return {true, m_c1, m_c2};
}
